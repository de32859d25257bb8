#pragma once

#include "Mimics/DrawingLib/Elements/IKeyboardInputElement.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/Graphics/FontPDTraits.h"
#include "Mimics/DrawingLib/Graphics/HorzAlignmentPDTraits.h"
#include "Mimics/DrawingLib/Host/ITextLayout.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/ObjectCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/UserActionList.h"

#include <cstdint>

namespace Drawing {

// The entry box of channel-list pages: one centred, unwrapped line that
// the operator replaces with a channel number; its text-entered actions
// read the number and may write a new text back through SetText. Offers
// itself for keyboard input like a text box, without on-screen keyboard,
// scroll bar, masking or error flash. GUI thread only.
class ChannelListInputBox : public Rectangle, public IKeyboardInputElement {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ColorPDTraits> TextColorPD;
    static StaticValuePropertyDescriptor<FontPDTraits> FontPD;
    static StaticValuePropertyDescriptor<TranslatableStringPDTraits> TextPD;
    static StaticValuePropertyDescriptor<Int32PDTraits> TabIndexPD;
    static StaticValuePropertyDescriptor<HorzAlignmentPDTraits> HorzAlignmentPD;
    static ObjectCollectionPropertyDescriptor TextEnteredActionsPD;

    static Object* Create();

    ChannelListInputBox();
    ~ChannelListInputBox() override;
    ChannelListInputBox(const ChannelListInputBox&) = delete;
    ChannelListInputBox& operator=(const ChannelListInputBox&) = delete;

    const TypeDescriptor* GetType() const override;
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;

    void Draw(IRenderer& renderer, const DrawContext& context) override;
    void Invalidate() override;
    void OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut) override;
    // Centred in the element's rectangle whatever HorzAlignment says.
    Rect& GetTextBounds(Rect& bounds) override;

    ValuePropertyDescriptor* GetTextColorPD() override;
    ValuePropertyDescriptor* GetHorzAlignmentPD() override;
    ValuePropertyDescriptor* GetFontPD() override;
    ValuePropertyDescriptor* GetTextPD() override;

    bool CanReceiveKeyboardInput() override;
    bool GetUseDefaultOSK() override { return false; }
    IPlayWindow::KeyboardInputHandler GetTextEnteredHandler() override { return &ChannelListInputBox::OnTextEntered; }
    ValuePropertyDescriptor* GetTabIndexPD() override;

    ITextLayout* GetTextLayout() const noexcept { return _textLayout.Get(); }
    UserActionList& GetTextEnteredActions() noexcept { return _textEnteredActions; }

    Color GetTextColor() const noexcept { return _textColor; }
    void SetTextColor(Color value);
    Font GetFont() const;
    void SetFont(const Font& value);
    StringBuffer GetText() const;
    // Also for the text-entered actions, which write the box after an entry.
    void SetText(const StringBuffer& value);
    int32_t GetTabIndex() const noexcept { return _tabIndex; }
    void SetTabIndex(int32_t value);
    HorzAlignment GetHorzAlignment() const noexcept { return _horzAlignment; }
    void SetHorzAlignment(HorzAlignment value);

private:
    static void OnTextEntered(void* context, const char16_t* text, IPlayWindow* window);

    ObjectRef<ITextLayout> CreateLayout(const StringBuffer& text, const Font& font) const;
    StringBuffer GetDisplayedText() const;

    // The page's own text and its dictionary key; the layout shows its translation.
    StringBuffer _phrase;
    uint32_t _phraseHash;
    ObjectRef<ITextLayout> _textLayout;
    Color _textColor;
    int32_t _tabIndex;
    HorzAlignment _horzAlignment;
    UserActionList _textEnteredActions;
};

} // namespace Drawing
