#pragma once

#include "Mimics/DrawingLib/Elements/IKeyboardInputElement.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Elements/ScrollBar.h"
#include "Mimics/DrawingLib/Elements/TextType.h"
#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/Graphics/FontPDTraits.h"
#include "Mimics/DrawingLib/Graphics/HorzAlignmentPDTraits.h"
#include "Mimics/DrawingLib/Graphics/VertAlignment.h"
#include "Mimics/DrawingLib/Host/ITextLayout.h"
#include "Mimics/DrawingLib/Host/ITimerHandle.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/ObjectCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/TypedObjectPropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/UserActionList.h"

#include <cstdint>
#include <memory>

namespace Drawing {

class UserAction;

// The Text descriptor of a text box: a masked box never writes its text
// to a page file, so an entered password cannot land in one.
class TextBoxTextPD final : public StaticValuePropertyDescriptor<TranslatableStringPDTraits> {
public:
    using StaticValuePropertyDescriptor<TranslatableStringPDTraits>::StaticValuePropertyDescriptor;
    bool DiffersFromDefault(Object* object) const override;
    // Sets nothing its own way: the text read is handed over.
    bool SetValueFromText(Object* object, const char16_t* begin, const char16_t* end) override
    {
        return SetMovedFromText(object, begin, end);
    }
};

// A rectangle showing a text that the operator may replace: on a press in
// play mode the box offers itself to the play window, whose editor hands
// the confirmed text back to the box's handler. Wraps over several lines
// with a vertical scroll bar, turns the text by quarter turns, stays upright
// in a rotated container, masks passwords, and flashes its fill when an
// entry is rejected. GUI thread only.
class TextBox : public Rectangle, public IKeyboardInputElement {
public:
    static constexpr uint32_t kErrorFlashIntervalMs = 300;
    static constexpr int32_t kErrorFlashToggles = 4;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<HorzAlignmentPDTraits> HorzAlignmentPD;
    static StaticValuePropertyDescriptor<VertAlignmentPDTraits> VertAlignmentPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> TextColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> TextEnteredErrorColorPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> LeftRightPaddingPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> TopBottomPaddingPD;
    static StaticValuePropertyDescriptor<FontPDTraits> FontPD;
    static TextBoxTextPD TextPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> AutoSizePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> MultilinePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> KeepHorizontalPD;
    static TypedObjectPropertyDescriptor<UserAction> TextEnteredActionPD;
    static ObjectCollectionPropertyDescriptor TextEnteredActionsPD;
    static StaticValuePropertyDescriptor<Int32PDTraits> TabIndexPD;
    static StaticValuePropertyDescriptor<TextTypePDTraits> TextTypePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> ObfuscateTextsPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> UseDefaultOSKPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> RotationPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> VertScrollBarSizePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> EnableVertScrollBarPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> ScrollBarFillColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> ScrollButtonFillColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> ScrollArrowFillColorPD;

    static Object* Create();

    TextBox();
    ~TextBox() override;
    TextBox(const TextBox&) = delete;
    TextBox& operator=(const TextBox&) = delete;

    const TypeDescriptor* GetType() const override;
    bool IsIgnoredChildElement(const char16_t* nameBegin, const char16_t* nameEnd) const override;
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;

    bool GetDrawTestRect(Rect& rect) override;
    void Draw(IRenderer& renderer, const DrawContext& context) override;
    void Invalidate() override;
    void OnMouseMove(IPlayWindow* window, bool playMode, float x, float y) override;
    void OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut) override;
    void OnMouseUp(IPlayWindow* window, bool playMode, float x, float y) override;
    // A scroll-bar press whose release never comes ends where it is.
    void OnCaptureLost(IPlayWindow* window) override;
    bool OnMouseWheel(IPlayWindow* window, bool playMode, float x, float y, int32_t wheelDelta) override;
    Rect& GetTextBounds(Rect& bounds) override;
    void OnGeometryChanged() override;

    ValuePropertyDescriptor* GetTextColorPD() override;
    ValuePropertyDescriptor* GetHorzAlignmentPD() override;
    ValuePropertyDescriptor* GetVertAlignmentPD() override;
    ValuePropertyDescriptor* GetMultilinePD() override;
    ValuePropertyDescriptor* GetKeepHorizontalPD() override;
    ValuePropertyDescriptor* GetFontPD() override;
    ValuePropertyDescriptor* GetTextPD() override;
    ValuePropertyDescriptor* GetObfuscateTextsPD() override;

    bool CanReceiveKeyboardInput() override;
    bool GetUseDefaultOSK() override { return _useDefaultOSK; }
    IPlayWindow::KeyboardInputHandler GetTextEnteredHandler() override { return &TextBox::OnTextEntered; }
    ValuePropertyDescriptor* GetTabIndexPD() override;

    // Element coordinates: the rectangle the text is placed in, the scroll
    // bar's place against the right border, and the text's own box.
    Rect GetTextRect() const;
    Rect GetScrollBarRect() const;
    Rect GetAlignedTextBox() const;
    // The layout and the scroll range it gives are made on first use: a box
    // being read or made lays its text out once, when it is first drawn or
    // measured.
    ITextLayout* GetTextLayout() const { return EnsureLayout(); }
    ScrollBar& GetScrollBar()
    {
        EnsureLayout();
        return _scrollBar;
    }
    UserActionList& GetTextEnteredActions() noexcept { return _textEnteredActions; }
    bool IsInputRejected() const noexcept { return _inputRejected; }
    // The error colour shows while this is true.
    bool IsErrorColorShown() const noexcept { return _inputRejected && _errorPhase && _errorTogglesLeft > 0; }
    bool HasErrorTimer() const noexcept { return _errorTimer != nullptr; }

    HorzAlignment GetHorzAlignment() const noexcept { return _horzAlignment; }
    void SetHorzAlignment(HorzAlignment value);
    VertAlignment GetVertAlignment() const noexcept { return _vertAlignment; }
    void SetVertAlignment(VertAlignment value);
    Color GetTextColor() const noexcept { return _textColor; }
    void SetTextColor(Color value);
    Color GetTextEnteredErrorColor() const noexcept { return _textEnteredErrorColor; }
    void SetTextEnteredErrorColor(Color value);
    float GetLeftRightPadding() const noexcept { return _leftRightPadding; }
    void SetLeftRightPadding(float value);
    float GetTopBottomPadding() const noexcept { return _topBottomPadding; }
    void SetTopBottomPadding(float value);
    Font GetFont() const;
    void SetFont(const Font& value);
    StringBuffer GetText() const;
    void SetText(StringBuffer value);
    bool GetMultiline() const noexcept { return _multiline; }
    void SetMultiline(bool value);
    bool GetKeepHorizontal() const noexcept { return _keepHorizontal; }
    void SetKeepHorizontal(bool value);
    int32_t GetTabIndex() const noexcept { return _tabIndex; }
    void SetTabIndex(int32_t value);
    _TEXT_ENUM_TYPE GetTextType() const noexcept { return _textType; }
    void SetTextType(_TEXT_ENUM_TYPE value);
    bool GetObfuscateTexts() const noexcept { return _obfuscateTexts; }
    void SetObfuscateTexts(bool value);
    float GetRotation() const noexcept { return _rotation; }
    void SetRotation(float value);
    float GetVertScrollBarSize() const noexcept { return _vertScrollBarSize; }
    void SetVertScrollBarSize(float value);
    bool GetEnableVertScrollBar() const noexcept { return _enableVertScrollBar; }
    void SetEnableVertScrollBar(bool value);
    Color GetScrollBarFillColor() const noexcept { return _scrollBarFillColor; }
    void SetScrollBarFillColor(Color value);
    Color GetScrollButtonFillColor() const noexcept { return _scrollButtonFillColor; }
    void SetScrollButtonFillColor(Color value);
    Color GetScrollArrowFillColor() const noexcept { return _scrollArrowFillColor; }
    void SetScrollArrowFillColor(Color value);

private:
    // The descriptors' defaults, stored as constants when an element is
    // built.
    static constexpr bool kEnableVertScrollBarDefault = false;
    static constexpr HorzAlignment kHorzAlignmentDefault = HorzAlignment::Center;
    static constexpr bool kKeepHorizontalDefault = false;
    static constexpr float kLeftRightPaddingDefault = 3.0f;
    static constexpr bool kMultilineDefault = false;
    static constexpr bool kObfuscateTextsDefault = false;
    static constexpr float kRotationDefault = 0.0f;
    static constexpr Color kScrollArrowFillColorDefault = Color::Foreground;
    static constexpr Color kScrollBarFillColorDefault = Color::InactivePanelFace;
    static constexpr Color kScrollButtonFillColorDefault = Color::ButtonFill;
    static constexpr int32_t kTabIndexDefault = -1;
    static constexpr Color kTextColorDefault = Color::Foreground;
    static constexpr Color kTextEnteredErrorColorDefault = Color::Red;
    static constexpr float kTopBottomPaddingDefault = 0.0f;
    static constexpr bool kUseDefaultOSKDefault = true;
    static constexpr VertAlignment kVertAlignmentDefault = VertAlignment::Center;
    static constexpr float kVertScrollBarSizeDefault = 20.0f;

    static void OnTextEntered(void* context, const char16_t* text, IPlayWindow* window);
    static void OnErrorTimer(void* context, bool final);
    static void OnScrolled(void* context, ScrollBar* sender, int64_t oldPosition, int64_t newPosition);

    bool IsScrollBarUsed() const noexcept { return _multiline && _enableVertScrollBar; }
    // How far a layout still to be made goes: made as the constructor makes
    // it, or installed with its scroll range.
    enum class PendingLayout : uint8_t { None, Made, Installed };

    ObjectRef<ITextLayout> CreateLayout(const StringBuffer& text, const Font& font, float maxWidth) const;
    // Installs a layout of text at once on a page, else when it is first used.
    void SetLayout(StringBuffer text, const Font& font, float maxWidth);
    void InstallLayout(ObjectRef<ITextLayout> layout);
    ITextLayout* EnsureLayout() const;
    float GetLayoutMaxWidth() const;
    void SetScrollRange(int64_t position);
    void ApplyScrollRange(int64_t position, float textHeight);
    void ApplyDisplayedText(StringBuffer text);
    // What Invalidate redraws; false: nothing of the box shows, or no
    // window shows it.
    bool GetInvalidateArea(Rect& area);
    const StringBuffer& GetDisplayedText() const;
    void RebuildLayout();
    void OnScrollBarLayoutChanged();

    // The page's own text and its dictionary key; the layout shows its translation.
    StringBuffer _phrase;
    uint32_t _phraseHash;
    ObjectRef<ITextLayout> _textLayout;
    PendingLayout _pendingLayout = PendingLayout::None;
    float _pendingMaxWidth = 0.0f;
    // The text rectangle's height when the pending layout was installed.
    float _pendingTextHeight = 0.0f;
    StringBuffer _pendingText;
    Font _pendingFont;
    float _rotation;
    float _leftRightPadding;
    float _topBottomPadding;
    Color _textColor;
    Color _textEnteredErrorColor;
    HorzAlignment _horzAlignment;
    VertAlignment _vertAlignment;
    bool _multiline;
    bool _keepHorizontal;
    int32_t _tabIndex;
    _TEXT_ENUM_TYPE _textType;
    bool _obfuscateTexts;
    bool _useDefaultOSK;
    UserActionList _textEnteredActions;
    bool _inputRejected = false;
    bool _errorPhase = false;
    int32_t _errorTogglesLeft = 0;
    float _vertScrollBarSize;
    bool _enableVertScrollBar;
    ScrollBar _scrollBar;
    std::unique_ptr<ITimerHandle> _errorTimer;
    Color _scrollBarFillColor;
    Color _scrollButtonFillColor;
    Color _scrollArrowFillColor;
};

} // namespace Drawing
