#pragma once

#include "Mimics/DrawingLib/Elements/ContainerElement.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "Mimics/DrawingLib/Elements/Side.h"
#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/Graphics/FontPDTraits.h"
#include "Mimics/DrawingLib/Host/ITextLayout.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

#include <cstdint>
#include <functional>
#include <map>

namespace Drawing {

class TabPage;

// A container of TabPage elements that shows one page at a time, with a
// header of tabs along one side; pressing a tab selects its page. The header
// rectangle is kept in the panel's own coordinates and recomputed by
// UpdateHeader. GUI thread only.
class TabPanel : public MovableSizableRectangularElement, public IContainer {
public:
    // (tab index, outer rectangle, inner rectangle, selected, shown, stop):
    // setting *stop ends the walk after this tab.
    using TabCallback = std::function<void(uint32_t index, const Rect& outer, const Rect& inner, bool selected,
                                           bool shown, bool* stop)>;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<BoolPDTraits> HeaderVisiblePD;
    static StaticValuePropertyDescriptor<FontPDTraits> FontPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> AutoSizeFontPD;
    static StaticValuePropertyDescriptor<Int32PDTraits> SelectedPageIndexPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> MinTabSizePD;
    static StaticValuePropertyDescriptor<SidePDTraits> HeaderSidePD;
    static StaticValuePropertyDescriptor<ColorPDTraits> ActiveTabColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> InactiveTabColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> BorderColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> TextColorPD;

    static Object* Create();

    TabPanel();
    ~TabPanel() override;
    TabPanel(const TabPanel&) = delete;
    TabPanel& operator=(const TabPanel&) = delete;

    const TypeDescriptor* GetType() const override;
    // After the event, a change of the children recomputes the header.
    void RaisePropertyChangedEvent(const PropertyChange& change) override;
    // "LineColor" is the older name of "BorderColor".
    PropertyDescriptor* FindPropertyDescriptor(const char16_t* nameBegin, const char16_t* nameEnd) override;

    void Draw(IRenderer& renderer, const DrawContext& context) override;
    void Invalidate() override;
    // A shown tab under the point selects its page; otherwise the selected
    // page takes the press. No play-mode test: tabs switch while editing too.
    void OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut) override;
    IContainer* AsContainer() override { return this; }
    void OnGeometryChanging() override;
    void OnGeometryChanged() override;

    ValuePropertyDescriptor* GetLineColorPD() override;
    ValuePropertyDescriptor* GetTextColorPD() override;
    ValuePropertyDescriptor* GetFontPD() override;

    ContainerElement& GetContainerElement() override { return _containerElement; }
    Element* GetElement() override { return this; }
    // Only the selected page's children; the pages themselves never.
    void VisitChildren(bool enterFrames, const Visitor& visitor, bool* stop) override;
    bool CanInsert(const TypeDescriptor* type) override;
    // Puts a page's origin at the top-left corner of its page rectangle.
    Matrix GetChildTransform() const override;
    // The pages answer the panel's "ClipToBounds".
    bool GetClipToBounds() const override;
    void OnChildInserted(uint32_t index, Element* child) override;
    void OnChildRemoved(uint32_t index, Element* child) override;

    // A tab caption laid out in the header font; null without a host.
    ObjectRef<ITextLayout> CreateTabLayout(const StringBuffer& text) const;
    void UpdateHeader();
    void ForEachTab(const TabCallback& callback);
    // The page area with its border line, in the panel's coordinates.
    Rect GetPageArea() const;
    // The rectangle of every page, in the page's own coordinates.
    Rect GetPageRect() const;
    void InvalidateHeader();
    void DrawTabs(IRenderer& renderer, const DrawContext& context);
    void DrawTab(IRenderer& renderer, const DrawContext& context, uint32_t index, const Rect& outer, const Rect& inner,
                 bool selected, bool shown);

    const Rect& GetHeader() const noexcept { return _header; }
    TabPage* GetSelectedPage() const noexcept { return _selectedPage; }

    bool GetHeaderVisible() const noexcept { return _headerVisible; }
    void SetHeaderVisible(bool visible);
    Font GetFont() const { return _font; }
    void SetFont(const Font& font);
    bool GetAutoSizeFont() const noexcept { return _autoSizeFont; }
    void SetAutoSizeFont(bool autoSize);
    // -1 when no page is selected.
    int32_t GetSelectedPageIndex() const;
    // Negative: no page; past the last page: the last page.
    void SetSelectedPageIndex(int32_t index);
    float GetMinTabSize() const noexcept { return _minTabSize; }
    void SetMinTabSize(float size);
    Side GetHeaderSide() const noexcept { return _headerSide; }
    void SetHeaderSide(Side side);
    Color GetActiveTabColor() const noexcept { return _activeTabColor; }
    void SetActiveTabColor(Color color);
    Color GetInactiveTabColor() const noexcept { return _inactiveTabColor; }
    void SetInactiveTabColor(Color color);
    Color GetBorderColor() const noexcept { return _borderColor; }
    void SetBorderColor(Color color);
    Color GetTextColor() const noexcept { return _textColor; }
    void SetTextColor(Color color);

private:
    static void OnPagePropertyChanged(void* context, Object* sender, const PropertyChange& change);

    // The order every header-deciding setter follows.
    template <class T>
    void SetHeaderProperty(T& member, const T& value, PropertyDescriptor* pd, bool newLayouts);
    // Every page's tab layout again, from the text of its previous one.
    void RemakeTabLayouts();
    void SelectPage(TabPage* page);
    uint32_t LookUp(const DrawContext& context, Color color) const;

    ContainerElement _containerElement;
    bool _headerVisible;
    Font _font;
    bool _autoSizeFont;
    Rect _header;
    TabPage* _selectedPage = nullptr;
    float _minTabSize;
    Side _headerSide;
    Color _activeTabColor;
    Color _inactiveTabColor;
    Color _borderColor;
    Color _textColor;
    std::map<const TabPage*, EventConnection> _pageSubscriptions;
};

} // namespace Drawing
