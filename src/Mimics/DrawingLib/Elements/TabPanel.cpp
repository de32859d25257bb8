/*
 * Lays out, draws and hit-tests a strip of tabs along one side of a panel, and keeps track of
 * which child page is selected. The shared state is _header, the strip's rectangle: UpdateHeader
 * derives it from the pages' text layouts, ForEachTab places the tabs inside it, and drawing,
 * clicks and the page geometry read it. A change to the text or font therefore has to make the
 * layouts first, then update the header, then invalidate. Inserting and removing pages also moves
 * the selection, which is held as a page pointer and turned into an index on request.
 */
#include "Mimics/DrawingLib/Elements/TabPanel.h"

#include "Mimics/DrawingLib/Elements/DrawContext.h"
#include "Mimics/DrawingLib/Elements/ElementHelpers.h"
#include "Mimics/DrawingLib/Elements/TabPage.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace Drawing {

using ElementHelpers::EqualsName;

namespace {

constexpr float kMaxAutoFontSize = 20.0f;
constexpr float kAutoFontSizeDivisor = 10.0f;
// An unselected tab is this much shorter on the edge away from the page, so the selected one
// stands out.
constexpr float kUnselectedTabInset = 3.0f;
// A line one unit wide whose centre lies half a unit inside an edge covers exactly the outermost
// unit.
constexpr float kHalf = 0.5f;
constexpr float kLineWidth = 1.0f;

// Null when the child is not a TabPage; callers skip such children or treat them as having no
// layout.
TabPage* AsPage(const ObjectRef<Element>& child) { return dynamic_cast<TabPage*>(child.Get()); }

} // namespace

StaticValuePropertyDescriptor<BoolPDTraits> TabPanel::HeaderVisiblePD(
    {.name = u"HeaderVisible", .category = u"COMMON"}, true,
    MemberAccessors<BoolPDTraits, &TabPanel::GetHeaderVisible, &TabPanel::SetHeaderVisible>());
StaticValuePropertyDescriptor<FontPDTraits>
    TabPanel::FontPD({.name = u"Font", .description = u"Ignored if AutoSizeFont is True", .category = u"MISC"},
                     Font::GetDefaultControlFont(),
                     MemberAccessors<FontPDTraits, &TabPanel::GetFont, &TabPanel::SetFont>());
StaticValuePropertyDescriptor<BoolPDTraits> TabPanel::AutoSizeFontPD(
    {.name = u"AutoSizeFont",
     .description = u"When True, the size of the header font will be determined based on the size of the TabPanel, "
                    u"and the Font property will be ignored.",
     .category = u"COMMON"},
    true, MemberAccessors<BoolPDTraits, &TabPanel::GetAutoSizeFont, &TabPanel::SetAutoSizeFont>());
StaticValuePropertyDescriptor<Int32PDTraits> TabPanel::SelectedPageIndexPD(
    {.name = u"SelectedPageIndex",
     .description = u"Index of selected page, or -1 if no page is selected.",
     .category = u"COMMON"},
    -1, MemberAccessors<Int32PDTraits, &TabPanel::GetSelectedPageIndex, &TabPanel::SetSelectedPageIndex>());
StaticValuePropertyDescriptor<CoordPDTraits>
    TabPanel::MinTabSizePD({.name = u"MinTabSize",
                            .description = u"Minimum size of a tab, used for pages with short names.",
                            .category = u"MISC"},
                           5.0f, MemberAccessors<CoordPDTraits, &TabPanel::GetMinTabSize, &TabPanel::SetMinTabSize>());
StaticValuePropertyDescriptor<SidePDTraits>
    TabPanel::HeaderSidePD({.name = u"HeaderSide", .category = u"COMMON"}, Side::Top,
                           MemberAccessors<SidePDTraits, &TabPanel::GetHeaderSide, &TabPanel::SetHeaderSide>());
StaticValuePropertyDescriptor<ColorPDTraits> TabPanel::ActiveTabColorPD(
    {.name = u"ActiveTabColor", .category = u"MISC"}, Color::Background,
    MemberAccessors<ColorPDTraits, &TabPanel::GetActiveTabColor, &TabPanel::SetActiveTabColor>());
StaticValuePropertyDescriptor<ColorPDTraits> TabPanel::InactiveTabColorPD(
    {.name = u"InactiveTabColor", .category = u"MISC"}, Color::InactivePanelFace,
    MemberAccessors<ColorPDTraits, &TabPanel::GetInactiveTabColor, &TabPanel::SetInactiveTabColor>());
StaticValuePropertyDescriptor<ColorPDTraits>
    TabPanel::BorderColorPD({.name = u"BorderColor", .category = u"COMMON"}, Color::Foreground,
                            MemberAccessors<ColorPDTraits, &TabPanel::GetBorderColor, &TabPanel::SetBorderColor>());
StaticValuePropertyDescriptor<ColorPDTraits>
    TabPanel::TextColorPD({.name = u"TextColor", .category = u"COMMON"}, Color::Foreground,
                          MemberAccessors<ColorPDTraits, &TabPanel::GetTextColor, &TabPanel::SetTextColor>());

namespace {
PropertyDescriptor* const kTabPanelPDs[] = {
    &ContainerElement::ChildrenPD,
    &ContainerElement::GridSpacingPD,
    &ContainerElement::ClipToBoundsPD,
    &TabPanel::HeaderVisiblePD,
    &TabPanel::FontPD,
    &TabPanel::AutoSizeFontPD,
    &TabPanel::SelectedPageIndexPD,
    &TabPanel::MinTabSizePD,
    &TabPanel::HeaderSidePD,
    &TabPanel::ActiveTabColorPD,
    &TabPanel::InactiveTabColorPD,
    &TabPanel::BorderColorPD,
    &TabPanel::TextColorPD,
    &ContainerElement::PermissionLevelRequestedPD,
    &ContainerElement::UserActionPasswordTimeoutPD,
};
} // namespace

const TypeDescriptor TabPanel::StaticType(u"TabPanel", u"TabPanel", &MovableSizableRectangularElement::StaticType,
                                          &TabPanel::Create, kTabPanelPDs);

Object* TabPanel::Create() { return CreateObject<TabPanel>(); }

TabPanel::TabPanel()
    : _containerElement(this)
    , _headerVisible(HeaderVisiblePD.GetDefaultValue())
    , _font(FontPD.GetDefaultValue())
    , _autoSizeFont(AutoSizeFontPD.GetDefaultValue())
    , _minTabSize(MinTabSizePD.GetDefaultValue())
    , _headerSide(HeaderSidePD.GetDefaultValue())
    , _activeTabColor(ActiveTabColorPD.GetDefaultValue())
    , _inactiveTabColor(InactiveTabColorPD.GetDefaultValue())
    , _borderColor(BorderColorPD.GetDefaultValue())
    , _textColor(TextColorPD.GetDefaultValue())
{
    // Comes last because it reads the side, font and visibility set above. With no pages yet it
    // measures a sample letter.
    UpdateHeader();
}

TabPanel::~TabPanel()
{
    // While the panel is still whole, so the pages can leave it cleanly.
    _containerElement.RemoveAllChildren();
    // The handlers hold this panel as a plain context pointer, so no subscription may outlive it.
    _pageSubscriptions.clear();
}

const TypeDescriptor* TabPanel::GetType() const { return &StaticType; }

void TabPanel::RaisePropertyChangedEvent(const PropertyChange& change)
{
    MovableSizableRectangularElement::RaisePropertyChangedEvent(change);
    // A changed child list calls for a full measurement; OnChildRemoved merely subtracts the
    // length of one tab.
    if (change.pd == &ContainerElement::ChildrenPD)
        UpdateHeader();
}

PropertyDescriptor* TabPanel::FindPropertyDescriptor(const char16_t* nameBegin, const char16_t* nameEnd)
{
    // "LineColor" is accepted as a second name for the border colour, in line with GetLineColorPD.
    // Other names go to the base class.
    if (EqualsName(nameBegin, nameEnd, u"LineColor"))
        return &BorderColorPD;
    return MovableSizableRectangularElement::FindPropertyDescriptor(nameBegin, nameEnd);
}

ValuePropertyDescriptor* TabPanel::GetLineColorPD() { return &BorderColorPD; }
ValuePropertyDescriptor* TabPanel::GetTextColorPD() { return &TextColorPD; }
ValuePropertyDescriptor* TabPanel::GetFontPD() { return &FontPD; }

// Returns a null reference when there is no application or the layout cannot be made. The
// measuring and drawing code takes a null layout as zero size and draws no text for it.
ObjectRef<ITextLayout> TabPanel::CreateTabLayout(const StringBuffer& text) const
{
    DRAWING_CHECK_OR_RETURN(Application != nullptr, ObjectRef<ITextLayout>());
    Font font = _font;
    // The size is a tenth of the shorter side, at most 20: a panel of 150 by 300 gets 15, one of
    // 400 by 300 gets 20. The change is made to a local copy, so the Font property keeps its
    // value.
    if (_autoSizeFont)
        font._size = std::min(std::min(GetWidth(), GetHeight()) / kAutoFontSizeDivisor, kMaxAutoFontSize);
    ObjectRef<ITextLayout> layout;
    const HRESULT hr = Application->CreateTextFormat(layout, text.c_str(), -1, font, 0.0f, true);
    DRAWING_CHECK_OR_RETURN(SUCCEEDED(hr) && layout, ObjectRef<ITextLayout>());
    return layout;
}

void TabPanel::RemakeTabLayouts()
{
    const std::vector<ObjectRef<Element>> children = GetChildren();
    for (const ObjectRef<Element>& child : children) {
        TabPage* page = AsPage(child);
        if (page == nullptr)
            continue;
        ITextLayout* previous = page->GetTabLayout();
        // Reusing the text of the old layout keeps the caption as displayed, without a new
        // translation. It is copied out before SetTabLayout drops the page's reference to that
        // layout.
        const StringBuffer text = previous != nullptr ? previous->GetText() : page->GetCaption();
        page->SetTabLayout(CreateTabLayout(text));
    }
}

// Measures the strip in two stages: a seed rectangle with the full thickness but a length of one
// unit, then, if the header is visible, its union with the outer rectangles of the tabs. Needs the
// pages' layouts to be current.
void TabPanel::UpdateHeader()
{
    const std::vector<ObjectRef<Element>> children = GetChildren();
    ObjectRef<ITextLayout> reference;
    if (!children.empty()) {
        // The first child alone sets the thickness of a top or bottom strip. Without a layout
        // there, the text height counts as 0.
        if (TabPage* first = AsPage(children.front()))
            reference = ObjectRef<ITextLayout>(first->GetTabLayout());
    } else {
        reference = CreateTabLayout(StringBuffer(u"A"));
    }
    const float th = reference ? reference->GetHeight() : 0.0f;
    // A text height of 16 gives a thickness of 21 and an inset of min(floor(4.2), 6) = 4, so a
    // visible top header at panel origin (0, 0) is seeded as (4, 0, 1, 22).
    const float hh0 = std::ceil(th + 5.0f);
    const float inset = std::min(std::floor(hh0 / 5.0f), 6.0f);
    const float x = GetX();
    const float y = GetY();
    const float w = GetWidth();
    const float h = GetHeight();

    float hw0 = 0.0f;
    // A strip at the left or right is as thick as its widest caption plus 9, rounded up: widths of
    // 40.2 and 61.5 give 71. A child without a layout counts as 9.
    if (_headerSide == Side::Left || _headerSide == Side::Right) {
        float widest = 0.0f;
        bool any = false;
        for (const ObjectRef<Element>& child : children) {
            TabPage* page = AsPage(child);
            ITextLayout* layout = page != nullptr ? page->GetTabLayout() : nullptr;
            const float tw = layout != nullptr ? layout->GetWidth() : 0.0f;
            widest = any ? std::max(widest, tw + 9.0f) : tw + 9.0f;
            any = true;
        }
        hw0 = any ? std::ceil(widest) : 0.0f;
    }

    Rect seed;
    // A hidden header keeps a rectangle beside the panel, on the same side; at the top and left it
    // still overlaps the panel by one unit.
    switch (_headerSide) {
    case Side::Top:
        seed = _headerVisible ? Rect{x + inset, y, 1.0f, hh0 + 1.0f} : Rect{x + inset, y - hh0, 1.0f, hh0 + 1.0f};
        break;
    case Side::Bottom:
        seed = _headerVisible ? Rect{x + inset, y + h - (hh0 + 1.0f), 1.0f, hh0 + 1.0f}
                              : Rect{x + inset, y + h, 1.0f, hh0 + 1.0f};
        break;
    case Side::Left:
        seed = _headerVisible ? Rect{x, y + inset, hw0 + 1.0f, 1.0f} : Rect{x - hw0, y + inset, hw0 + 1.0f, 1.0f};
        break;
    case Side::Right:
        seed = _headerVisible ? Rect{x + w - (hw0 + 1.0f), y + inset, hw0 + 1.0f, 1.0f}
                              : Rect{x + w, y + inset, hw0 + 1.0f, 1.0f};
        break;
    default:
        DRAWING_ASSERT_TEXT("Not implemented.");
        return;
    }
    // Must be stored before the walk, since ForEachTab takes its starting point and the tab
    // thickness from it.
    _header = seed;
    if (!_headerVisible)
        return;
    ForEachTab(
        [this](uint32_t, const Rect& outer, const Rect&, bool, bool, bool*) { _header = Rect::Union(_header, outer); });
}

// Places the tabs one after another in child order and hands their rectangles to the callback. The
// index is the position in the child list, so skipped children that are not pages still count.
// Pages that are not visible are reported too, with shown false, and the callback has to deal with
// them. Setting the stop flag ends the walk.
void TabPanel::ForEachTab(const TabCallback& callback)
{
    // The callback may change the pages or the selection.
    const std::vector<ObjectRef<Element>> children = GetChildren();
    if (children.empty())
        return;
    const float x = GetX();
    const float y = GetY();
    const float w = GetWidth();
    const float h = GetHeight();
    // Read once, so a callback that enlarges _header, as UpdateHeader's does, cannot shift the
    // tabs that follow.
    float cx = _header.x;
    float cy = _header.y;
    for (uint32_t index = 0; index < children.size(); ++index) {
        TabPage* page = AsPage(children[index]);
        if (page == nullptr)
            continue;
        const bool shown = page->GetVisible();
        const bool selected = page == _selectedPage;
        ITextLayout* layout = page->GetTabLayout();
        const float tw = layout != nullptr ? layout->GetWidth() : 0.0f;
        const float th = layout != nullptr ? layout->GetHeight() : 0.0f;
        const float hx = _header.x;
        const float hw = _header.width;
        const float hh = _header.height;
        // Padding follows the strip's thickness up to a limit: with a height of 22, padX is
        // ceil(2.2) = 3, and a text width of 40 makes a tab 46 wide.
        const float padX = std::ceil(std::min(hh / 10.0f, 3.0f));
        const float padY = std::ceil(std::min(hw / 5.0f, 6.0f));
        float tabW = std::ceil(tw) + 2.0f * padX;
        // The minimum affects the width, which is used at the top and bottom; at the left and
        // right the tabs advance by tabH, which it does not touch. Zero turns it off.
        if (_minTabSize != 0.0f && _minTabSize > tabW)
            tabW = _minTabSize;
        const float tabH = std::ceil(th) + padY;
        const float g = selected ? 0.0f : kUnselectedTabInset;

        Rect outer;
        Rect inner;
        switch (_headerSide) {
        case Side::Left:
            outer = {hx + g, cy, hw + 1.0f - g, tabH + 1.0f};
            inner = {hx + g, cy, hw, tabH - 3.0f};
            break;
        case Side::Top: {
            // With the header hidden the strip moves up until one unit of it overlaps the panel:
            // for y = 100 and a height of 22 it starts at 79 and ends at 101.
            const float b = _headerVisible ? y : y - (hh - 1.0f);
            // The outer rectangle is one unit longer than the step to the next tab, so neighbours
            // share a border. With a step of 46, tabs starting at 4 and 50 are both 47 wide and
            // overlap from 50 to 51.
            outer = {cx, b + g, tabW + 1.0f, hh - g};
            inner = {cx, b + 3.0f, tabW, hh - 3.0f};
            break;
        }
        case Side::Right: {
            float b = x + w - hw;
            if (!_headerVisible)
                b += hw - 1.0f;
            outer = {b, cy, hw - g, tabH + 1.0f};
            inner = {b, cy, hw - 3.0f, tabH};
            break;
        }
        case Side::Bottom: {
            float b = y + h - hh;
            if (!_headerVisible)
                b += hh - 1.0f;
            outer = {cx, b, tabW + 1.0f, hh - g};
            inner = {cx, b, tabW, hh - 3.0f};
            break;
        }
        default:
            DRAWING_ASSERT_TEXT("Not implemented.");
            break;
        }
        bool stop = false;
        callback(index, outer, inner, selected, shown, &stop);
        if (stop)
            return;
        // A page that is not visible takes no room, so the next tab starts at the same point. Both
        // positions advance, though each side uses just one of them.
        if (shown) {
            cx += tabW;
            cy += tabH;
        }
    }
}

// Gives the page's rectangle in its own coordinates, starting at (0, 0) and lying inside the
// border lines. A 200 by 100 panel with a top header 22 high yields 198 by 77. GetChildTransform
// then moves it by (1, 22), which leaves one unit for the border at the left, right and bottom.
// The two methods must be changed together.
Rect TabPanel::GetPageRect() const
{
    const float w = GetWidth();
    const float h = GetHeight();
    if (_headerVisible) {
        switch (_headerSide) {
        case Side::Left:
        case Side::Right:
            return {0.0f, 0.0f, w - 1.0f - _header.width, h - 2.0f};
        case Side::Top:
        case Side::Bottom:
            return {0.0f, 0.0f, w - 2.0f, h - 1.0f - _header.height};
        default:
            DRAWING_ASSERT_TEXT("Not implemented.");
            break;
        }
    }
    // With the header hidden no border is drawn, so the page fills the panel.
    return {0.0f, 0.0f, w, h};
}

Matrix TabPanel::GetChildTransform() const
{
    const float x = GetX();
    const float y = GetY();
    if (_headerVisible) {
        switch (_headerSide) {
        case Side::Left:
            return Matrix::Translation(x + _header.width, y + 1.0f);
        case Side::Top:
            return Matrix::Translation(x + 1.0f, y + _header.height);
        case Side::Right:
        case Side::Bottom:
            // The header lies beyond the page at the right and bottom, so the offset is just the
            // border line.
            return Matrix::Translation(x + 1.0f, y + 1.0f);
        default:
            DRAWING_ASSERT_TEXT("Not implemented.");
            break;
        }
    }
    return Matrix::Translation(x, y);
}

// Unlike GetPageRect, this is in the panel's coordinates and includes the border lines. It
// overlaps the header by one unit, where the dividing edge runs: a top header 22 high in a panel
// 100 high gives an area from 21 to 100.
Rect TabPanel::GetPageArea() const
{
    const float x = GetX();
    const float y = GetY();
    const float w = GetWidth();
    const float h = GetHeight();
    const float hw = _header.width;
    const float hh = _header.height;
    switch (_headerSide) {
    case Side::Left:
        return {x + hw - 1.0f, y, w - hw + 1.0f, h};
    case Side::Top:
        return {x, y + hh - 1.0f, w, h - hh + 1.0f};
    case Side::Right:
        return {x, y, w - hw + 1.0f, h};
    case Side::Bottom:
        return {x, y, w, h - hh + 1.0f};
    default:
        DRAWING_ASSERT_TEXT("Not implemented.");
        return GetRect();
    }
}

// The panel's own ClipToBounds setting is applied by its pages, through TabPage::GetClipToBounds.
bool TabPanel::GetClipToBounds() const { return false; }

// Compares for the exact type, so a type derived from TabPage is refused as well.
bool TabPanel::CanInsert(const TypeDescriptor* type) { return type == &TabPage::StaticType; }

void TabPanel::VisitChildren(bool enterFrames, const Visitor& visitor, bool* stop)
{
    if (_selectedPage == nullptr)
        return;
    // Holds a reference for the whole visit, in case the visitor changes the selection or removes
    // the page.
    const ObjectRef<TabPage> page(_selectedPage);
    page->VisitChildren(enterFrames, visitor, stop);
}

uint32_t TabPanel::LookUp(const DrawContext& context, Color color) const
{
    return LookUpArgb(context, color, context.dimmed);
}

void TabPanel::InvalidateHeader()
{
    if (!_headerVisible)
        return;
    const auto corners = _header.GetCorners();
    InvalidatePolygon(0.0f, corners.data(), 4);
}

void TabPanel::Invalidate()
{
    InvalidateHeader();
    // The header is invalidated separately because a long row of tabs can reach past the panel.
    // When it is hidden, the page has the whole rectangle.
    const auto corners = (_headerVisible ? GetPageArea() : GetRect()).GetCorners();
    InvalidatePolygon(0.0f, corners.data(), 4);
}

// Draws the tabs and the border around the page area, each only if it touches the update region.
// With the header hidden it draws nothing.
void TabPanel::Draw(IRenderer& renderer, const DrawContext& context)
{
    if (_headerVisible) {
        const auto headerCorners = _header.GetCorners();
        if (renderer.IsInUpdateRegion(headerCorners.data(), 4))
            DrawTabs(renderer, context);
    }
    if (!_headerVisible)
        return;
    const auto areaCorners = GetPageArea().GetCorners();
    if (!renderer.IsInUpdateRegion(areaCorners.data(), 4))
        return;

    const uint32_t argb = LookUp(context, _borderColor);
    const auto line
        = [&](float x0, float y0, float x1, float y1) { renderer.DrawPlainLine(argb, x0, y0, x1, y1, kLineWidth); };
    const float x = GetX();
    const float y = GetY();
    const float w = GetWidth();
    const float h = GetHeight();
    const float hx = _header.x;
    const float hy = _header.y;
    const float hw = _header.width;
    const float hh = _header.height;
    // The position of the edge between header and page: a y for headers at the top or bottom, an x
    // for the other two. A top header 22 high at y = 0 gives 21.5.
    float e = 0.0f;
    // The three sides away from the header are drawn in full here; the fourth follows in pieces.
    switch (_headerSide) {
    case Side::Left:
        line(x + hw - kHalf, y + kHalf, x + w, y + kHalf);
        line(x + w - kHalf, y, x + w - kHalf, y + h);
        line(x + w, y + h - kHalf, x + hw - kHalf, y + h - kHalf);
        e = x + hw - kHalf;
        break;
    case Side::Top:
        line(x + kHalf, y + hh - kHalf, x + kHalf, y + h);
        line(x, y + h - kHalf, x + w, y + h - kHalf);
        line(x + w - kHalf, y + h, x + w - kHalf, y + hh - kHalf);
        e = y + hh - kHalf;
        break;
    case Side::Right:
        line(x, y + kHalf, x + w - hw + kHalf, y + kHalf);
        line(x + kHalf, y, x + kHalf, y + h);
        line(x, y + h - kHalf, x + w - hw + kHalf, y + h - kHalf);
        e = x + w - hw + kHalf;
        break;
    case Side::Bottom:
        line(x + kHalf, y, x + kHalf, y + h - hh + kHalf);
        line(x, y + kHalf, x + w, y + kHalf);
        line(x + w - kHalf, y, x + w - kHalf, y + h - hh + kHalf);
        e = y + h - hh + kHalf;
        break;
    default:
        DRAWING_ASSERT_TEXT("Not implemented.");
        return;
    }
    // The edge toward the header only beside the tabs: the selected tab opens into its page.
    if (_headerSide == Side::Top || _headerSide == Side::Bottom) {
        // For a panel from 0 to 200 and a header from 4 to 97, the pieces run from 0 to 5 and from
        // 96 to 200. If the tabs reach 230, past the panel, the second piece runs from 199 to 230
        // and closes the strip underneath.
        line(x, e, hx + 1.0f, e);
        line(std::min(x + w, hx + hw) - 1.0f, e, std::max(x + w, hx + hw), e);
    } else {
        line(e, y, e, hy + 1.0f);
        line(e, std::min(y + h, hy + hh) - 1.0f, e, std::max(y + h, hy + hh));
    }
}

void TabPanel::DrawTabs(IRenderer& renderer, const DrawContext& context)
{
    // All fills first, so that no fill covers a neighbour's outline.
    ForEachTab([&](uint32_t, const Rect& outer, const Rect&, bool selected, bool shown, bool*) {
        if (!shown)
            return;
        renderer.FillRectangle(LookUp(context, selected ? _activeTabColor : _inactiveTabColor), LightingStyle::None, 0,
                               FillPattern::Solid, 0, outer, 0.0f);
    });
    ForEachTab([&](uint32_t index, const Rect& outer, const Rect& inner, bool selected, bool shown, bool*) {
        if (shown)
            DrawTab(renderer, context, index, outer, inner, selected, shown);
    });
}

// Outlines one tab and centres its caption. The side toward the page is left open on the selected
// tab and closed on the others, which completes the dividing edge that Draw leaves out along the
// tabs.
void TabPanel::DrawTab(IRenderer& renderer, const DrawContext& context, uint32_t index, const Rect& outer,
                       const Rect& inner, bool selected, bool)
{
    const uint32_t argb = LookUp(context, _borderColor);
    const auto line
        = [&](float x0, float y0, float x1, float y1) { renderer.DrawPlainLine(argb, x0, y0, x1, y1, kLineWidth); };
    const float x = outer.x;
    const float y = outer.y;
    const float w = outer.width;
    const float h = outer.height;
    const float q = kHalf;
    switch (_headerSide) {
    case Side::Left:
    case Side::Right: {
        const bool left = _headerSide == Side::Left;
        line(x + q, y + q, x + w - q, y + q);
        line(x + q, y + h - q, x + w - q, y + h - q);
        const float far = left ? x + q : x + w - q;
        line(far, y, far, y + h);
        if (!selected) {
            // At the left the outer rectangle is one unit wider than the header, hence the extra
            // unit here: the line falls at the header's width less a half, the same place as the
            // edge in Draw.
            const float near = left ? x + w - q - 1.0f : x + q;
            line(near, y, near, y + h);
        }
        break;
    }
    case Side::Top:
    case Side::Bottom: {
        const bool top = _headerSide == Side::Top;
        line(x + q, y + q, x + q, y + h - q);
        line(x + w - q, y + q, x + w - q, y + h - q);
        const float far = top ? y + q : y + h - q;
        line(x, far, x + w, far);
        if (!selected) {
            const float near = top ? y + h - q : y + q;
            line(x, near, x + w, near);
        }
        break;
    }
    default:
        DRAWING_ASSERT_TEXT("Not implemented.");
        return;
    }
    const std::vector<ObjectRef<Element>>& children = GetChildren();
    // The index is looked up in the current list and checked against its size, so a list that has
    // become shorter gives a tab without text.
    TabPage* page = index < children.size() ? AsPage(children[index]) : nullptr;
    ITextLayout* layout = page != nullptr ? page->GetTabLayout() : nullptr;
    if (layout == nullptr)
        return;
    // A caption 40 wide in an inner rectangle 46 wide starts 3 units in.
    renderer.DrawTextLayout(layout, inner.x + (inner.width - layout->GetWidth()) / 2.0f, inner.y + 1.0f,
                            LookUp(context, _textColor), Matrix::Identity(), nullptr, HorzAlignment::Center);
}

// A press on a shown tab selects its page and makes the panel the capturing element, even if that
// page was selected already. A press elsewhere goes to the base class.
void TabPanel::OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut)
{
    if (_headerVisible) {
        bool taken = false;
        ForEachTab([&](uint32_t index, const Rect& outer, const Rect&, bool, bool shown, bool* stop) {
            // Where two tabs overlap, the first in child order wins, because the walk stops at the
            // first hit.
            if (!shown || !outer.Contains(x, y))
                return;
            SetSelectedPageIndex(static_cast<int32_t>(index));
            capturingElementOut = this;
            taken = true;
            *stop = true;
        });
        if (taken)
            return;
    }
    MovableSizableRectangularElement::OnMouseDown(window, playMode, x, y, capturingElementOut);
}

// The index is searched for at each call, so it follows insertions and removals without being
// stored.
int32_t TabPanel::GetSelectedPageIndex() const
{
    if (_selectedPage == nullptr)
        return -1;
    const std::vector<ObjectRef<Element>>& children = _containerElement.GetChildren();
    const auto it = std::find(children.cbegin(), children.cend(), static_cast<Element*>(_selectedPage));
    if (it == children.cend()) {
        DRAWING_ASSERT_TEXT("children.cend() != it");
        return -1;
    }
    return static_cast<int32_t>(it - children.cbegin());
}

// A negative index clears the selection and one past the end picks the last child: with three
// pages, 7 selects page 2. If the result is already selected, no event is raised.
void TabPanel::SetSelectedPageIndex(int32_t index)
{
    const std::vector<ObjectRef<Element>> children = GetChildren();
    TabPage* target = nullptr;
    if (index >= 0 && !children.empty())
        target = AsPage(static_cast<std::size_t>(index) < children.size() ? children[index] : children.back());
    if (target == _selectedPage)
        return;
    SelectPage(target);
}

void TabPanel::SelectPage(TabPage* target)
{
    const PropertyChange change = PropertyChange::ValueChange(&SelectedPageIndexPD);
    RaisePropertyChangingEvent(change);
    // These references keep both pages alive while event handlers run, since _selectedPage is a
    // plain pointer.
    const ObjectRef<TabPage> previous(_selectedPage);
    const ObjectRef<TabPage> next(target);
    // Set before the pages are notified, so that IsShown already answers false for the old page
    // and true for the new one.
    _selectedPage = target;
    if (previous)
        previous->OnShownChanged();
    if (next)
        next->OnShownChanged();
    RaisePropertyChangedEvent(change);
    InvalidateHeader();
}

// A renamed page has a new caption width. The context is the panel passed when OnChildInserted
// subscribed.
void TabPanel::OnPagePropertyChanged(void* context, Object*, const PropertyChange& change)
{
    if (change.pd == &TabPage::PageNamePD)
        static_cast<TabPanel*>(context)->UpdateHeader();
}

// Runs with the new child already in the list. The page is given a layout in the panel's font, and
// the selection then moves to it if it is the first page or lands at or before the selected one.
void TabPanel::OnChildInserted(uint32_t index, Element* child)
{
    auto* page = dynamic_cast<TabPage*>(child);
    if (page == nullptr) {
        DRAWING_ASSERT_TEXT("insertedTabPage");
        return;
    }
    _pageSubscriptions[page]
        = ConnectEventHandler<PropertyChangedEvent>(static_cast<Object*>(page), &TabPanel::OnPagePropertyChanged, this);
    // Must precede UpdateHeader, which measures this layout.
    page->SetTabLayout(CreateTabLayout(page->GetCaption()));

    const std::vector<ObjectRef<Element>> children = GetChildren();
    const PropertyChange change = PropertyChange::ValueChange(&SelectedPageIndexPD);
    if (children.size() == 1) {
        if (_selectedPage != nullptr)
            DRAWING_ASSERT_TEXT("!_selectedPage");
        RaisePropertyChangingEvent(change);
        _selectedPage = page;
        page->OnShownChanged();
        RaisePropertyChangedEvent(change);
    } else if (_selectedPage != nullptr) {
        const int32_t selected = GetSelectedPageIndex();
        // The selected page's number is taken after the insertion. With A and B present and B
        // selected, inserting C at 1 moves B to 2, and 2 >= 1 selects C. Inserting C at 2 leaves B
        // at 1 and selected.
        if (selected >= 0 && static_cast<uint32_t>(selected) >= index) {
            RaisePropertyChangingEvent(change);
            const ObjectRef<TabPage> previous(_selectedPage);
            _selectedPage = page;
            page->OnShownChanged();
            previous->OnShownChanged();
            RaisePropertyChangedEvent(change);
        }
    }
    UpdateHeader();
    Invalidate();
}

// Runs while the removed page is still in the list, as the index arithmetic below relies on. If
// that page was selected, the next one takes over, or the previous one when it was last.
void TabPanel::OnChildRemoved(uint32_t index, Element* child)
{
    auto* page = dynamic_cast<TabPage*>(child);
    _pageSubscriptions.erase(page);

    const std::vector<ObjectRef<Element>> children = GetChildren();
    const int32_t selected = GetSelectedPageIndex();
    const PropertyChange change = PropertyChange::ValueChange(&SelectedPageIndexPD);
    if (selected >= 0 && index < static_cast<uint32_t>(selected)) {
        // The selected page stays; only its number drops by one.
        RaisePropertyChangingEvent(change);
        RaisePropertyChangedEvent(change);
    } else if (selected >= 0 && index == static_cast<uint32_t>(selected)) {
        if (_selectedPage != child)
            DRAWING_ASSERT_TEXT("_selectedPage == child");
        if (index + 1 == children.size()) {
            RaisePropertyChangingEvent(change);
            // With A, B and C present, removing the selected C selects B. Removing the sole page
            // leaves none selected.
            _selectedPage = index == 0 ? nullptr : AsPage(children[index - 1]);
            RaisePropertyChangedEvent(change);
        } else {
            // The next page takes the same number: no event.
            _selectedPage = AsPage(children[index + 1]);
        }
        if (page != nullptr)
            page->OnShownChanged();
    }

    // The walk still finds the removed tab. Its length less the shared border unit comes off the
    // header: two tabs making 93, one of them 47 wide, leave 93 - 46 = 47.
    ForEachTab([&](uint32_t tab, const Rect& outer, const Rect&, bool, bool, bool* stop) {
        if (tab != index)
            return;
        if (_headerSide == Side::Left || _headerSide == Side::Right)
            _header.height -= outer.height - 1.0f;
        else
            _header.width -= outer.width - 1.0f;
        *stop = true;
    });
    Invalidate();
}

// Common path for properties that change the header's shape. An equal value returns early, without
// events or repainting.
template <class T>
void TabPanel::SetHeaderProperty(T& member, const T& value, PropertyDescriptor* pd, bool newLayouts)
{
    if (member == value)
        return;
    // The area is invalidated before and after the change because the header and the page may
    // occupy different places. The notifications therefore ask for no invalidation of their own.
    Invalidate();
    InvalidateChildren();
    OnPropertyChanging(pd, InvalidationMode::None);
    member = value;
    // New layouts come after the assignment, since CreateTabLayout reads the font members, and
    // before UpdateHeader, which measures them.
    if (newLayouts)
        RemakeTabLayouts();
    UpdateHeader();
    OnPropertyChanged(pd, InvalidationMode::None);
    InvalidateChildren();
    Invalidate();
}

void TabPanel::SetHeaderVisible(bool visible) { SetHeaderProperty(_headerVisible, visible, &HeaderVisiblePD, false); }

void TabPanel::SetFont(const Font& font) { SetHeaderProperty(_font, font, &FontPD, true); }

void TabPanel::SetAutoSizeFont(bool autoSize) { SetHeaderProperty(_autoSizeFont, autoSize, &AutoSizeFontPD, true); }

void TabPanel::SetHeaderSide(Side side) { SetHeaderProperty(_headerSide, side, &HeaderSidePD, false); }

void TabPanel::SetMinTabSize(float size) { SetNotified(_minTabSize, size, &MinTabSizePD, InvalidationMode::Subtree); }

// Colours leave the tab sizes alone, so these setters need no new measurement of the header.
void TabPanel::SetActiveTabColor(Color color)
{
    SetNotified(_activeTabColor, color, &ActiveTabColorPD, InvalidationMode::Element);
}

void TabPanel::SetInactiveTabColor(Color color)
{
    SetNotified(_inactiveTabColor, color, &InactiveTabColorPD, InvalidationMode::Element);
}

void TabPanel::SetBorderColor(Color color)
{
    SetNotified(_borderColor, color, &BorderColorPD, InvalidationMode::Element);
}

void TabPanel::SetTextColor(Color color) { SetNotified(_textColor, color, &TextColorPD, InvalidationMode::Element); }

void TabPanel::OnGeometryChanging()
{
    MovableSizableRectangularElement::OnGeometryChanging();
    // Covers the children at their old place; OnGeometryChanged repeats it for the new one.
    InvalidateChildren();
}

void TabPanel::OnGeometryChanged()
{
    MovableSizableRectangularElement::OnGeometryChanged();
    // The automatic font follows the panel's size: a shorter side growing from 100 to 150 takes it
    // from 10 to 15. The layouts are remade first, so the header is measured with the new text
    // sizes.
    if (_autoSizeFont) {
        RemakeTabLayouts();
        UpdateHeader();
    }
    InvalidateChildren();
}

} // namespace Drawing
