/*
 * Draws a table of text with column headers, an optional info line, striped rows, a selection
 * frame and a vertical scroll bar, and answers the mouse in play mode. Only the rows on screen
 * exist as items: ScrollToRow settles the first row, has CreateItems build that page and gives the
 * scroll bar the same position, so item i stands for row i plus that position. Draw and
 * GetShownTexts walk the same geometry, derived from border width, header height and row height.
 * The scroll bar holds its own bounds, values and colours, which the list hands to it. Separate
 * helpers share out column widths and shorten text.
 */
#include "Mimics/DrawingLib/Elements/ListView.h"

#include "Mimics/DrawingLib/Elements/DrawContext.h"
#include "Mimics/DrawingLib/Elements/ElementHelpers.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Graphics/DrawingUtilities.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Graphics/LightingStyle.h"
#include "Mimics/DrawingLib/Graphics/VertAlignment.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"
#include "platform/ProgramInfo.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace Drawing {

using ElementHelpers::EqualsName;

namespace {

constexpr float kInfoPaddingX = 4.0f;
constexpr float kInfoPaddingY = 0.0f;
// Measured from the top left corner of the list, not from its rows area.
constexpr float kDiagnosticsOffsetX = 40.0f;
constexpr float kDiagnosticsOffsetY = 30.0f;
constexpr uint32_t kOpaqueWhiteArgb = 0xFFFFFFFF;
constexpr uint32_t kOpaqueRedArgb = 0xFFFF0000;

// A function-local static, built on first call, so the font is ready when FontPD is initialised
// below.
const Font& DefaultCellFont()
{
    static const Font font(StringBuffer(u"Segoe UI"), 18.0f, false);
    return font;
}

// Works on a copy: name, size and the rest stay as they are, and the caller's font is untouched.
// SetFont derives the header font with it.
Font Bold(const Font& font)
{
    Font bold = font;
    bold._bold = true;
    return bold;
}

} // namespace

// The defaults given to these descriptors are also the constructor's initial values, so a new list
// and its declared defaults cannot drift apart. Changes made through a descriptor go through the
// named setter, with its clamping and redraw.
StaticValuePropertyDescriptor<BoolPDTraits> ListView::HeaderVisiblePD(
    {.name = u"HeaderVisible", .category = u"COMMON"}, true,
    MemberAccessors<BoolPDTraits, &ListView::GetHeaderVisible, &ListView::SetHeaderVisible>());
StaticValuePropertyDescriptor<ColorPDTraits> ListView::HeaderFillColorPD(
    {.name = u"HeaderFillColor", .category = u"COLOR"}, Color::ButtonFill,
    MemberAccessors<ColorPDTraits, &ListView::GetHeaderFillColor, &ListView::SetHeaderFillColor>());
StaticValuePropertyDescriptor<ColorPDTraits> ListView::HeaderTextColorPD(
    {.name = u"HeaderTextColor", .category = u"COLOR"}, Color::Foreground,
    MemberAccessors<ColorPDTraits, &ListView::GetHeaderTextColor, &ListView::SetHeaderTextColor>());
// The default header font is independent of the default cell font; only a later SetFont ties the
// two together.
StaticValuePropertyDescriptor<FontPDTraits>
    ListView::HeaderFontPD({.name = u"HeaderFont", .category = u"MISC"}, Font::GetDefaultControlFont(),
                           MemberAccessors<FontPDTraits, &ListView::GetHeaderFont, &ListView::SetHeaderFont>());
StaticValuePropertyDescriptor<ColorPDTraits>
    ListView::FillColorPD({.name = u"FillColor", .category = u"COLOR"}, Color::Background,
                          MemberAccessors<ColorPDTraits, &ListView::GetFillColor, &ListView::SetFillColor>());
// Painted behind every second row on screen. When it equals FillColor no stripe is drawn, as the
// background already shows that colour.
StaticValuePropertyDescriptor<ColorPDTraits> ListView::AlternateFillColorPD(
    {.name = u"AlternateFillColor", .category = u"COLOR"}, Color::InactivePanelFace,
    MemberAccessors<ColorPDTraits, &ListView::GetAlternateFillColor, &ListView::SetAlternateFillColor>());
StaticValuePropertyDescriptor<ColorPDTraits> ListView::HighlightColorPD(
    {.name = u"HighlightColor", .category = u"COLOR"}, Color::Foreground,
    MemberAccessors<ColorPDTraits, &ListView::GetHighlightColor, &ListView::SetHighlightColor>());
StaticValuePropertyDescriptor<ColorPDTraits>
    ListView::TextColorPD({.name = u"TextColor", .category = u"COLOR"}, Color::Foreground,
                          MemberAccessors<ColorPDTraits, &ListView::GetTextColor, &ListView::SetTextColor>());
StaticValuePropertyDescriptor<FontPDTraits>
    ListView::FontPD({.name = u"Font", .category = u"MISC"}, DefaultCellFont(),
                     MemberAccessors<FontPDTraits, &ListView::GetFont, &ListView::SetFont>());
StaticValuePropertyDescriptor<CoordPDTraits> ListView::VertScrollBarSizePD(
    {.name = u"VertScrollBarSize",
     .description = u"Width of the vertical scroll bar. Set to zero to hide it.",
     .category = u"COMMON"},
    24.0f, MemberAccessors<CoordPDTraits, &ListView::GetVertScrollBarSize, &ListView::SetVertScrollBarSize>());
// More than a line width: rows, columns and scroll bar are inset by it, separators are drawn with
// it, and the selection frame is drawn at twice its value.
StaticValuePropertyDescriptor<CoordPDTraits>
    ListView::BorderWidthPD({.name = u"BorderWidth",
                             .description = u"Width of Border Line and Optonal of the lines between the columns",
                             .category = u"COMMON"},
                            1.0f,
                            MemberAccessors<CoordPDTraits, &ListView::GetBorderWidth, &ListView::SetBorderWidth>());
StaticValuePropertyDescriptor<ColorPDTraits>
    ListView::BorderColorPD({.name = u"BorderColor",
                             .description = u"Color of View Border and optional of the lines between the columns",
                             .category = u"COLOR"},
                            Color::Foreground,
                            MemberAccessors<ColorPDTraits, &ListView::GetBorderColor, &ListView::SetBorderColor>());
StaticValuePropertyDescriptor<BoolPDTraits> ListView::ColumnSepLinesVisiblePD(
    {.name = u"ColumnSepLinesVisible",
     .description = u"True to show Line between columns, False to hide it.",
     .category = u"MISC"},
    true, MemberAccessors<BoolPDTraits, &ListView::GetColumnSepLinesVisible, &ListView::SetColumnSepLinesVisible>());
StaticValuePropertyDescriptor<ColorPDTraits> ListView::ScrollBarFillColorPD(
    {.name = u"ScrollBarFillColor", .category = u"COLOR"}, Color::InactivePanelFace,
    MemberAccessors<ColorPDTraits, &ListView::GetScrollBarFillColor, &ListView::SetScrollBarFillColor>());
StaticValuePropertyDescriptor<ColorPDTraits> ListView::ScrollButtonFillColorPD(
    {.name = u"ScrollButtonFillColor", .category = u"COLOR"}, Color::ButtonFill,
    MemberAccessors<ColorPDTraits, &ListView::GetScrollButtonFillColor, &ListView::SetScrollButtonFillColor>());
StaticValuePropertyDescriptor<ColorPDTraits> ListView::ScrollArrowFillColorPD(
    {.name = u"ScrollArrowFillColor", .category = u"COLOR"}, Color::Foreground,
    MemberAccessors<ColorPDTraits, &ListView::GetScrollArrowFillColor, &ListView::SetScrollArrowFillColor>());

namespace {
// The table handed to StaticType. It holds addresses only, so it needs none of the descriptors to
// have been constructed yet.
PropertyDescriptor* const kListViewPDs[] = {
    &ListView::HeaderVisiblePD,
    &ListView::HeaderFillColorPD,
    &ListView::HeaderTextColorPD,
    &ListView::HeaderFontPD,
    &ListView::FillColorPD,
    &ListView::AlternateFillColorPD,
    &ListView::HighlightColorPD,
    &ListView::TextColorPD,
    &ListView::FontPD,
    &ListView::VertScrollBarSizePD,
    &ListView::BorderWidthPD,
    &ListView::BorderColorPD,
    &ListView::ColumnSepLinesVisiblePD,
    &ListView::ScrollBarFillColorPD,
    &ListView::ScrollButtonFillColorPD,
    &ListView::ScrollArrowFillColorPD,
};
} // namespace

const TypeDescriptor ListView::StaticType(u"ListView", nullptr, &MovableSizableRectangularElement::StaticType, nullptr,
                                          kListViewPDs);

// Starts with no rows and no columns. The header height is therefore zero when the scroll bar gets
// its first bounds, and the bar has no page until ScrollToRow fills the list.
ListView::ListView()
    : _borderColor(BorderColorPD.GetDefaultValue())
    , _borderWidth(BorderWidthPD.GetDefaultValue())
    , _fillColor(FillColorPD.GetDefaultValue())
    , _alternateFillColor(AlternateFillColorPD.GetDefaultValue())
    , _headerFillColor(HeaderFillColorPD.GetDefaultValue())
    , _textColor(TextColorPD.GetDefaultValue())
    , _headerTextColor(HeaderTextColorPD.GetDefaultValue())
    , _highlightColor(HighlightColorPD.GetDefaultValue())
    , _font(FontPD.GetDefaultValue())
    , _headerFont(HeaderFontPD.GetDefaultValue())
    , _headerVisible(HeaderVisiblePD.GetDefaultValue())
    , _columnSepLinesVisible(ColumnSepLinesVisiblePD.GetDefaultValue())
    , _vertScrollBarSize(VertScrollBarSizePD.GetDefaultValue())
    , _scrollBar(this, 0, ScrollBar::kVertical)
    , _scrollBarFillColor(ScrollBarFillColorPD.GetDefaultValue())
    , _scrollButtonFillColor(ScrollButtonFillColorPD.GetDefaultValue())
    , _scrollArrowFillColor(ScrollArrowFillColorPD.GetDefaultValue())
{
    // Every row is as tall as one line of the cell font, measured on a sample letter. If no layout
    // can be made, the height keeps its earlier value.
    if (ObjectRef<ITextLayout> probe = CreateLayout(StringBuffer(u"A"), _font, 0.0f, true))
        _rowHeight = probe->GetHeight();
    _infoLayout = CreateLayout(StringBuffer(), _font, 0.0f, true);
    // The bar paints from its own colours, so the defaults have to be passed on here as the
    // setters do later.
    _scrollBar.SetTrackColor(_scrollBarFillColor);
    _scrollBar.SetFaceColor(_scrollButtonFillColor);
    _scrollBar.SetArrowColor(_scrollArrowFillColor);
    _scrollBar.SetBounds(GetScrollBarRect());
    // In order: minimum, maximum, position, small step and page size. A page size of zero makes
    // Draw leave the bar out.
    _scrollBar.SetValues(0, 0, 0, 1, 0, false);
    // No scroll handler: derived lists look at the first visible row on their own timers.
}

ListView::~ListView()
{
    // Rows are destroyed before the columns, whatever order the members are declared in.
    _items.clear();
    _columns.clear();
}

const TypeDescriptor* ListView::GetType() const { return &StaticType; }

// Accepts two further names for the border properties. They are not in kListViewPDs, so they are
// matched here before the base class does its ordinary lookup.
PropertyDescriptor* ListView::FindPropertyDescriptor(const char16_t* nameBegin, const char16_t* nameEnd)
{
    if (EqualsName(nameBegin, nameEnd, u"OutLineWidth"))
        return &BorderWidthPD;
    if (EqualsName(nameBegin, nameEnd, u"OutlineColor"))
        return &BorderColorPD;
    return MovableSizableRectangularElement::FindPropertyDescriptor(nameBegin, nameEnd);
}

// Gives an empty reference when there is no application, when the call fails or when it yields no
// layout, so callers must test the result before using it.
ObjectRef<ITextLayout> ListView::CreateLayout(const StringBuffer& text, const Font& font, float maxWidth,
                                              bool multiLine)
{
    DRAWING_CHECK_OR_RETURN(Application != nullptr, ObjectRef<ITextLayout>());
    ObjectRef<ITextLayout> layout;
    const HRESULT hr = Application->CreateTextFormat(layout, text.c_str(), -1, font, maxWidth, multiLine);
    DRAWING_CHECK_OR_RETURN(SUCCEEDED(hr) && layout, ObjectRef<ITextLayout>());
    return layout;
}

// Turns each carriage return and each line feed into a space of its own: "a\r\nb" becomes "a  b"
// with two spaces, and the length stays the same. Text without a break is returned as it is, with
// no string built.
StringBuffer ListView::OneLine(const StringBuffer& text)
{
    const std::u16string_view view = text.View();
    if (view.find_first_of(u"\r\n") == std::u16string_view::npos)
        return text;
    std::u16string line(view);
    std::replace_if(
        line.begin(), line.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
    return StringBuffer(std::u16string_view(line));
}

// Splits room by weight, but lets columns hold their least widths when those fit together. Room
// 100, weights 1, 1, 2 and least widths 40, 10, 10: the first shares are 25, 25, 50; the first
// column is raised to 40 and the remaining 60 is split 20 and 40. Negative weights count as zero,
// and without a positive weight all widths are zero.
std::vector<float> ListView::ShareColumnWidths(float room, const std::vector<float>& weights,
                                               const std::vector<float>& least)
{
    const std::size_t n = weights.size();
    std::vector<float> widths(n, 0.0f);
    float totalWeight = 0.0f;
    for (const float weight : weights)
        totalWeight += std::max(weight, 0.0f);
    // Written as a negation so that a sum that is not a number also ends here, before anything is
    // divided by it.
    if (n == 0 || !(totalWeight > 0.0f))
        return widths;
    float totalLeast = 0.0f;
    // The list of least widths may be shorter than the weights; columns past its end have no least
    // width.
    for (std::size_t i = 0; i < n && i < least.size(); ++i)
        totalLeast += std::max(least[i], 0.0f);
    // A column is pinned only after its index was checked against least, which is why shareOut can
    // read least for pinned columns without a check.
    std::vector<bool> pinned(n, false);
    // Each column's width while the pinned ones keep their least widths and
    // the others share what is left by weight.
    const auto shareOut = [&] {
        float left = room;
        float weight = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            if (pinned[i])
                left -= least[i];
            else
                weight += std::max(weights[i], 0.0f);
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (pinned[i])
                widths[i] = least[i];
            else
                widths[i] = weight > 0.0f ? left * std::max(weights[i], 0.0f) / weight : 0.0f;
        }
    };
    // With nothing pinned this is the plain split by weight, and it stands if the least widths do
    // not fit together. Room 100, weights 1 and 3, least widths 80 and 40: the sum 120 is too
    // much, so the result is 25 and 75.
    shareOut();
    if (totalLeast <= room) {
        // A column whose share falls short of its least width keeps that
        // width; the others share what is left, until no share falls short.
        for (bool changed = true; changed;) {
            // Pins are never taken back, so each further round has at least one more and the loop
            // ends after at most one round per column plus a last one without change.
            changed = false;
            for (std::size_t i = 0; i < n; ++i) {
                if (!pinned[i] && i < least.size() && widths[i] < least[i]) {
                    pinned[i] = true;
                    changed = true;
                }
            }
            // Raising one column shrinks the others, which can push another below its least width.
            // Room 100, weights 1, 1, 2, least widths 60, 20, 10: after the first column takes 60,
            // the second's share drops from 25 to about 13, so the next round pins it at 20 and
            // the third keeps 20.
            shareOut();
        }
    }
    return widths;
}

// Takes the wider of the header, if headers are shown, and the sample text in the cell font. With
// neither measured the result is zero, without padding, which means no least width at all.
float ListView::LeastColumnWidth(const ListViewColumn& column, const StringBuffer& sample) const
{
    float width = 0.0f;
    if (ITextLayout* header = column.GetHeaderLayout(); header != nullptr && _headerVisible)
        width = header->GetWidth();
    if (!sample.IsEmpty() && Application != nullptr) {
        if (ObjectRef<ITextLayout> layout = CreateLayout(sample, _font, 0.0f, false))
            width = std::max(width, layout->GetWidth());
    }
    // One unit more than the text: a width rounded on the screen still holds it.
    return width > 0.0f ? std::ceil(width) + 2.0f * kTextPaddingX + 1.0f : 0.0f;
}

// Tries three sets of least widths, each asking for no more than the one before, and shares the
// room with the first that fits. Take room 100 and equal weights, a whole column with header 30
// and usual 40, and another with header 50 and usual 80. Stage 0 needs 40 + 80 = 120, stage 1
// needs 40 + 50 = 90 and fits, so both get 50. With room 80 only stage 2 fits, with 40 + 0, and
// both get 40.
std::vector<float> ListView::FitColumnWidths(float room, const std::vector<ColumnNeeds>& columns)
{
    std::vector<float> weights;
    for (const ColumnNeeds& column : columns)
        weights.push_back(column.weight);
    // Stage 0 holds header and usual text in each column. Stage 1 lets columns not marked whole
    // fall back to their header, and stage 2 drops their claim and the headers of the whole ones.
    const auto least = [&columns](int stage) {
        std::vector<float> widths;
        for (const ColumnNeeds& c : columns) {
            const float both = std::max(c.header, c.usual);
            if (stage == 0)
                widths.push_back(both);
            else if (stage == 1)
                widths.push_back(c.whole ? both : c.header);
            else
                widths.push_back(c.whole ? c.usual : 0.0f);
        }
        return widths;
    };
    for (int stage = 0; stage < 3; ++stage) {
        const std::vector<float> widths = least(stage);
        float sum = 0.0f;
        for (const float width : widths)
            sum += width;
        if (sum <= room)
            return ShareColumnWidths(room, weights, widths);
    }
    // Not even the usual texts of the whole columns fit, so the weights alone decide.
    return ShareColumnWidths(room, weights, std::vector<float>(columns.size(), 0.0f));
}

// Returns the same layout when it fits or is empty; otherwise searches by halves for the longest
// beginning that fits with three dots added. The search relies on longer beginnings being wider.
// If even the dots alone are too wide they are still returned, so the result can exceed room.
ObjectRef<ITextLayout> ListView::FitLayout(const ObjectRef<ITextLayout>& full, float room)
{
    if (!full || full->GetWidth() <= room)
        return full;
    const std::u16string_view text = full->GetText().View();
    const Font font = full->GetFont();
    const auto shortened = [&](std::size_t length) {
        std::u16string shown(text.substr(0, length));
        // Spaces before the dots are dropped: "Tom Smith" cut after four characters shows
        // "Tom...".
        while (!shown.empty() && shown.back() == u' ')
            shown.pop_back();
        shown += u"...";
        return CreateLayout(StringBuffer(std::u16string_view(shown)), font, 0.0f, false);
    };
    // The longest beginning whose shortened form fits; a surrogate pair is
    // never cut.
    ObjectRef<ITextLayout> best = shortened(0);
    std::size_t low = 0;
    std::size_t high = text.size();
    while (low < high) {
        // Rounded up so that the search always advances. With low 3 and high 4 it tries 4; rounded
        // down it would try 3 again and never end.
        const std::size_t middle = low + (high - low + 1) / 2;
        std::size_t cut = middle;
        // A cut in front of a low surrogate would split its pair, so it moves back to before the
        // pair.
        if (cut < text.size() && text[cut] >= 0xDC00 && text[cut] <= 0xDFFF)
            --cut;
        // Stepping back may land on low, a length already settled. No layout is made then, and the
        // branch below lowers high to end the search.
        ObjectRef<ITextLayout> candidate = cut > low ? shortened(cut) : ObjectRef<ITextLayout>();
        if (candidate && candidate->GetWidth() <= room) {
            low = cut;
            best = std::move(candidate);
        } else {
            high = middle - 1;
        }
    }
    return best;
}

// Passes on the context's dimmed state, so colours looked up here follow the dimming of the whole
// drawing.
uint32_t ListView::LookUpColor(const DrawContext& context, Color color)
{
    return LookUpArgb(context, color, context.dimmed);
}

ListView::CellFill ListView::LookUpCellFill(const DrawContext& context, Color fill) const
{
    return {.argb = LookUpColor(context, fill)};
}

// The general line and fill properties of an element stand for the border and the cell background
// here; the font is that of the cells, not of the headers.
ValuePropertyDescriptor* ListView::GetLineColorPD() { return &BorderColorPD; }
ValuePropertyDescriptor* ListView::GetFillColorPD() { return &FillColorPD; }
ValuePropertyDescriptor* ListView::GetLineWidthPD() { return &BorderWidthPD; }
ValuePropertyDescriptor* ListView::GetFontPD() { return &FontPD; }

// The tallest header layout sets the height for all columns, and columns without a layout are
// passed over. Zero when headers are hidden or there are no columns, which also takes away the
// room of the info line.
float ListView::GetColumnHeaderHeight() const
{
    if (!_headerVisible || _columns.empty())
        return 0.0f;
    float height = 0.0f;
    for (const std::unique_ptr<ListViewColumn>& column : _columns) {
        if (ITextLayout* layout = column->GetHeaderLayout())
            height = std::max(height, layout->GetHeight());
    }
    return height;
}

// The info line takes one header height at the top and pushes the column headers down: with the
// list at 10 and headers 20 high they start at 30.
float ListView::GetHeaderTop() const
{
    const float top = GetRect().y;
    return _infoLineShown ? top + GetColumnHeaderHeight() : top;
}

// The offset runs from the list's left edge and already includes the border. The cell is cut at
// the right border: list width 200, border 1, offset 150 and a column of 80 give 199 - 150 = 49.
// The column index must be valid, as it is not checked.
Rect ListView::GetHeaderCell(std::size_t column, float offset) const
{
    const Rect r = GetRect();
    const float right = r.width - _borderWidth;
    return {r.x + offset, GetHeaderTop(), std::max(0.0f, std::min(_columns[column]->GetWidth(), right - offset)),
            GetColumnHeaderHeight()};
}

// Lists the texts as they appear, possibly shortened, each with the box it may fill, the place it
// is drawn and the whole text behind it. The loops repeat the conditions of Draw, so a change to
// the layout in one has to be made in the other. Empty texts are left out.
std::vector<ListView::ShownText> ListView::GetShownTexts() const
{
    std::vector<ShownText> texts;
    const auto add = [&texts](ITextLayout* shown, const Rect& box, const Rect& drawn, const StringBuffer& whole,
                              int32_t column, bool header) {
        if (shown != nullptr && !shown->GetText().IsEmpty())
            texts.push_back({shown->GetText(), box, drawn, whole, column, header});
    };
    const Rect r = GetRect();
    const float b = _borderWidth;
    if (_columns.empty())
        return texts;
    if (_headerVisible) {
        const float hh = GetColumnHeaderHeight();
        // Testing _infoLayout is enough to dereference the shown layout below, since
        // GetShownInfoLayout falls back to it.
        if (_infoLineShown && _infoLayout) {
            const Rect line{r.x, r.y, r.width, b + hh};
            ITextLayout* shown = GetShownInfoLayout(line);
            const Rect origin
                = AlignTextInRect(line, static_cast<int32_t>(HorzAlignment::Left),
                                  static_cast<int32_t>(VertAlignment::Center), kInfoPaddingX, kInfoPaddingY, *shown);
            // The info line belongs to no column and is reported with index -1.
            add(shown, {line.x + kInfoPaddingX, line.y, std::max(0.0f, line.width - 2.0f * kInfoPaddingX), line.height},
                {origin.x, origin.y, shown->GetWidth(), shown->GetHeight()}, _infoLayout->GetText(), -1, true);
        }
        float offset = b;
        for (std::size_t i = 0; i < _columns.size() && offset < r.width - b; ++i) {
            ITextLayout* shown = nullptr;
            Rect box;
            Rect drawn;
            if (_columns[i]->GetShownHeader(GetHeaderCell(i, offset), shown, box, drawn))
                add(shown, box, drawn, _columns[i]->GetHeaderText(), static_cast<int32_t>(i), true);
            // Advances by the full column width, not by the width of the cut cell, so the loop
            // ends once a column would start at or past the right border.
            offset += _columns[i]->GetWidth();
        }
    }
    float rowTop = r.y + b + GetHeaderSize();
    // A row that would be cut off at the bottom is left out. An empty entry is skipped but still
    // takes its height, so the rows after it keep their places.
    for (std::size_t i = 0; i < _items.size() && rowTop + _rowHeight <= r.y + r.height - b; ++i, rowTop += _rowHeight) {
        if (!_items[i])
            continue;
        const Rect row{r.x + b, rowTop, r.width - _vertScrollBarSize - 2.0f * b, _rowHeight};
        // Cells without a column and columns without a cell are both ignored.
        const uint32_t count = std::min<uint32_t>(_items[i]->GetSubItemCount(), static_cast<uint32_t>(_columns.size()));
        for (uint32_t k = 0; k < count; ++k) {
            const std::optional<Rect> cell = ListViewItem::GetCellRect(_columns, row, k);
            const ListViewSubItem* subItem = _items[i]->GetSubItem(k);
            // The first cell without a rectangle ends the row.
            if (!cell)
                break;
            ITextLayout* shown = nullptr;
            Rect box;
            Rect drawn;
            if (subItem != nullptr && subItem->GetShownText(_columns[k]->GetAlignment(), *cell, shown, box, drawn))
                add(shown, box, drawn, subItem->GetTextLayout()->GetText(), static_cast<int32_t>(k), false);
        }
    }
    return texts;
}

// Keeps the shortened info text until the room changes, so measuring is not repeated on each draw.
// The list owns the layout returned: the pointer holds only until the text or the width changes.
ITextLayout* ListView::GetShownInfoLayout(const Rect& line) const
{
    const float room = line.width - 2.0f * kInfoPaddingX;
    if (!_shownInfoLayout || _shownInfoRoom != room) {
        _shownInfoLayout = FitLayout(_infoLayout, room);
        _shownInfoRoom = room;
    }
    return _shownInfoLayout ? _shownInfoLayout.Get() : _infoLayout.Get();
}

// The info line is exactly as tall as the header row, so headers 20 high take 40 with it and 20
// without.
float ListView::GetHeaderSize() const
{
    const float h = GetColumnHeaderHeight();
    return _infoLineShown ? 2.0f * h : h;
}

// What is left inside the border, below the headers and beside the scroll bar. A list of 200 by
// 100 at the origin with border 1, bar 24 and headers 20 gives corners (1, 21) and (175, 99).
Rect ListView::GetRowsArea() const
{
    const Rect r = GetRect();
    const float b = _borderWidth;
    return Rect::FromCorners(r.x + b, r.y + b + GetHeaderSize(), r.x + r.width - _vertScrollBarSize - b,
                             r.y + r.height - b);
}

// Meets the rows area on its right and has the same height: in a list of 200 by 100 with border 1,
// bar 24 and headers 20 it starts at (175, 21) and is 78 high.
Rect ListView::GetScrollBarRect() const
{
    const Rect r = GetRect();
    const float b = _borderWidth;
    const float s = _vertScrollBarSize;
    const float hs = GetHeaderSize();
    return {r.x + r.width - b - s, r.y + b + hs, s, r.height - hs - 2.0f * b};
}

// Counts whole rows only: height 100, headers 20, border 1 and rows of 18 give 78 / 18, so 4. A
// list with no room or no valid row height has none, which also keeps the division and the
// unsigned cast in range.
uint32_t ListView::GetVisibleRowCount() const
{
    const float available = GetHeight() - GetHeaderSize() - 2.0f * _borderWidth;
    if (available <= 0.0f || !(_rowHeight > 0.0f))
        return 0;
    return static_cast<uint32_t>(std::floor(available / _rowHeight));
}

// Looks the type up by name, so the base class needs no include of the derived one. If no such
// type is found the answer is false.
bool ListView::IsChannelList() const
{
    static const char16_t kName[] = u"ChannelList";
    // The end pointer leaves out the terminating null, so 11 characters are compared.
    const TypeDescriptor* channelList
        = TypeDescriptor::FindTypeDescriptorByName(kName, kName + (sizeof kName / sizeof kName[0]) - 1);
    return channelList != nullptr && TypeDescriptor::IsSameOrDerivedFrom(GetType(), channelList);
}

// Rebuilds the visible page for a list of totalRows rows. Signed 64-bit values let n - v and p + v
// be computed without wrapping around.
void ListView::ScrollToRow(uint32_t totalRows, bool toEnd)
{
    const int64_t n = totalRows;
    const int64_t v = GetVisibleRowCount();
    int64_t p = _scrollBar.GetPosition();
    // A channel list goes to its end only when asked and otherwise keeps its position, or starts
    // at 0 if all rows fit with room to spare. Other lists ignore toEnd and are only pulled back
    // when the page would pass the end: 100 rows, 10 visible and position 95 give 90.
    if (IsChannelList()) {
        if (v > n)
            p = 0;
        else if (toEnd)
            p = n - v;
    } else if (p + v > n) {
        p = n > v ? n - v : 0;
    }
    // Destroys the old rows before new ones are made; assignment alone would keep both sets alive
    // until CreateItems returned.
    _items.clear();
    // Asks for a full page even when fewer rows exist: with 3 rows and room for 10 it is called
    // with 0 and 10.
    _items = CreateItems(static_cast<uint32_t>(p), static_cast<uint32_t>(v));
    // Has to carry the same p the items were built from, because drawing the selection and hit
    // testing add this position to the item index.
    _scrollBar.SetValues(0, n, p, 1, v, false);
    Invalidate();
}

// The zero page size also hides the scroll bar. The selected row number is kept.
void ListView::ClearItems()
{
    _items.clear();
    _scrollBar.SetValues(0, 0, 0, 1, 0, false);
    Invalidate();
}

// Hands back the bar's own values with only the position changed; it builds no rows itself.
void ListView::ScrollToTop()
{
    _scrollBar.SetValues(_scrollBar.GetMinimum(), _scrollBar.GetMaximum(), 0, _scrollBar.GetSmallStep(),
                         _scrollBar.GetPageSize(), true);
}

// Takes ownership. An index equal to the number of columns appends; a larger one is reported and
// the column is destroyed on return. The column must not be null, as the header code dereferences
// each one.
void ListView::InsertColumn(uint32_t index, std::unique_ptr<ListViewColumn> column)
{
    if (index > _columns.size()) {
        DRAWING_ASSERT_TEXT("index <= _columns.size()");
        return;
    }
    _columns.insert(_columns.begin() + index, std::move(column));
    Invalidate();
}

// Hands ownership to the caller, or returns null for an index out of range.
std::unique_ptr<ListViewColumn> ListView::RemoveColumn(uint32_t index)
{
    if (index >= _columns.size()) {
        DRAWING_ASSERT_TEXT("index < _columns.size()");
        return nullptr;
    }
    // Moved out first, because erase destroys whatever the slot still holds.
    std::unique_ptr<ListViewColumn> column = std::move(_columns[index]);
    _columns.erase(_columns.begin() + index);
    Invalidate();
    return column;
}

// Flattens the text to one line and lays it out in the header font; if that fails the former text
// stays. The first call, even with an empty text, also makes the info line visible.
void ListView::SetInfoText(const StringBuffer& text)
{
    if (ObjectRef<ITextLayout> layout = CreateLayout(OneLine(text), _headerFont, 0.0f, false)) {
        _infoLayout = std::move(layout);
        // The shortened copy came from the old text. Without this reset GetShownInfoLayout would
        // go on returning it as long as the width stayed the same.
        _shownInfoLayout = nullptr;
        _shownInfoRoom = -1.0f;
    }
    if (_infoLineShown)
        return;
    _infoLineShown = true;
    // The new line pushes headers and rows down, so the scroll bar needs new bounds.
    OnGeometryChanged();
}

void ListView::Invalidate()
{
    const auto corners = GetRect().GetCorners();
    InvalidatePolygon(0.0f, corners.data(), 4);
}

void ListView::OnGeometryChanged()
{
    MovableSizableRectangularElement::OnGeometryChanged();
    // The bar's bounds are in the same coordinates as the list's, not relative to it, so moving
    // the list matters as much as resizing it.
    _scrollBar.SetBounds(GetScrollBarRect());
}

void ListView::OnFlashTick(int32_t argument)
{
    MovableSizableRectangularElement::OnFlashTick(argument);
    Invalidate();
}

void ListView::OnLanguageChanged()
{
    for (const std::unique_ptr<ListViewColumn>& column : _columns)
        column->SetHeaderText(column->GetHeaderText());
    MovableSizableRectangularElement::OnLanguageChanged();
}

// Paints from back to front: background, headers, rows, separators, selection frame, scroll bar
// and finally the border. A list without columns shows just background and border.
void ListView::Draw(IRenderer& renderer, const DrawContext& context)
{
    const Rect rect = GetRect();
    const auto corners = rect.GetCorners();
    if (!renderer.IsInUpdateRegion(corners.data(), 4))
        return;
    const float x = rect.x;
    const float y = rect.y;
    const float w = rect.width;
    const float h = rect.height;
    const float b = _borderWidth;
    const float s = _vertScrollBarSize;
    FillBackground(renderer, context, b, _fillColor, FillPattern::Solid, Color::Transparent, LightingStyle::None, 0.0f);

    if (!_columns.empty()) {
        // Nothing of the list is drawn outside it.
        bool clipAxisAligned = false;
        // The flag set here must reach PopClip below, so nothing in between may return early.
        renderer.PushClipRect(rect, &clipAxisAligned);
        if (_headerVisible) {
            const float hh = GetColumnHeaderHeight();
            const uint32_t headerFill = LookUpColor(context, _headerFillColor);
            if (_infoLineShown) {
                // One fill covers the info line and the headers: with headers 20 high and border 1
                // it is 41 high, against 21 without the info line.
                if (!context.noFill)
                    renderer.FillRectangle(headerFill, LightingStyle::None, 0, FillPattern::Solid, 0,
                                           {x, y, w, 2.0f * hh + b}, 0.0f);
                if (_infoLayout) {
                    const Rect line{x, y, w, b + hh};
                    ITextLayout* shown = GetShownInfoLayout(line);
                    const Rect box = AlignTextInRect(line, static_cast<int32_t>(HorzAlignment::Left),
                                                     static_cast<int32_t>(VertAlignment::Center), kInfoPaddingX,
                                                     kInfoPaddingY, *shown);
                    renderer.DrawTextLayout(shown, box.x, box.y, LookUpColor(context, _headerTextColor),
                                            Matrix::Identity(), &line, HorzAlignment::Left);
                }
            } else if (!context.noFill) {
                renderer.FillRectangle(headerFill, LightingStyle::None, 0, FillPattern::Solid, 0, {x, y, w, b + hh},
                                       0.0f);
            }
            float offset = b;
            for (std::size_t i = 0; i < _columns.size() && offset < w - b; ++i) {
                _columns[i]->DrawHeader(renderer, context, _headerTextColor, GetHeaderCell(i, offset));
                offset += _columns[i]->GetWidth();
            }
        }

        // Only the items of the visible rows exist; each is drawn while it fits entirely.
        const int64_t position = _scrollBar.GetPosition();
        const bool alternate = !(_alternateFillColor == _fillColor);
        const uint32_t alternateArgb = LookUpColor(context, _alternateFillColor);
        // Remembered while the rows are drawn and framed afterwards, so that neither the next
        // row's fill nor a separator covers the frame. It stays empty when the selected row is
        // scrolled out of view.
        std::optional<Rect> highlight;
        float rowTop = y + b + GetHeaderSize();
        for (std::size_t i = 0; i < _items.size() && rowTop + _rowHeight <= y + h - b; ++i, rowTop += _rowHeight) {
            if (!_items[i])
                continue;
            const Rect row{x + b, rowTop, w - s - 2.0f * b, _rowHeight};
            // Stripes go by place on screen, not by row number, so they stand still while the list
            // scrolls.
            if (!context.noFill && i % 2 == 1 && alternate)
                renderer.FillRectangle(alternateArgb, LightingStyle::None, 0, FillPattern::Solid, 0, row, 0.0f);
            _items[i]->Draw(renderer, context, _textColor, _columns, row);
            if (static_cast<int64_t>(i) + position == _selectedRow)
                highlight = row;
        }

        if (_columnSepLinesVisible && _columns.size() >= 2) {
            const uint32_t lineArgb = LookUpColor(context, _borderColor);
            // The title line spans the columns: the separators begin below it.
            const float lineTop = _headerVisible && _infoLineShown ? y + b + GetColumnHeaderHeight() : y;
            // Each line is drawn before the next width is added, so none follows the last column.
            // Widths 50, 60, 70 with border 1 in a list at 0 give lines at 51 and 111.
            float lineX = x + b + _columns[0]->GetWidth();
            for (std::size_t k = 1; k < _columns.size() && lineX < x + w; ++k) {
                renderer.DrawPlainLine(lineArgb, lineX, lineTop, lineX, y + h, b);
                lineX += _columns[k]->GetWidth();
            }
        }

        if (highlight && !(highlight->width == 0.0f && highlight->height == 0.0f))
            renderer.DrawRectangle(LookUpColor(context, _highlightColor), LineStyle::Flat, 2.0f * b, *highlight, 0.0f);

        // The page size is zero before the first ScrollToRow, after ClearItems and when no whole
        // row fits.
        if (s > 0.0f && _scrollBar.GetPageSize() > 0)
            _scrollBar.Draw(renderer, context);
        if (s > 0.0f && platform::ProgramInfo::IsDebuggerPresent())
            DrawScrollDiagnostics(renderer, x, y);
        renderer.PopClip(clipAxisAligned);
    }

    // Drawn after the clip is removed and last of all, so the border lies over fills and
    // separators that reach the edge.
    DrawBorder(renderer, context, b, _borderColor, LineStyle::Flat, 0.0f);
}

// Shows the scroll bar's values over the list while a debugger is attached. The colours are fixed
// and not looked up, so dimming does not change them.
void ListView::DrawScrollDiagnostics(IRenderer& renderer, float x, float y) const
{
    // The format takes 32-bit numbers, so only the low half of each value is shown: 4294967301
    // appears as 5.
    const auto low32 = [](int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); };
    const StringBuffer text = StringBuffer::MakeFormatted(
        u"min=%d\r\nmax=%d\r\npos=%d\r\npageSize=%d", low32(_scrollBar.GetMinimum()), low32(_scrollBar.GetMaximum()),
        low32(_scrollBar.GetPosition()), low32(_scrollBar.GetPageSize()));
    const ObjectRef<ITextLayout> layout
        = CreateLayout(text, Font(StringBuffer(u"Microsoft Sans Serif"), 13.0f), 0.0f, true);
    if (!layout)
        return;
    const Rect box{x + kDiagnosticsOffsetX, y + kDiagnosticsOffsetY, layout->GetWidth(), layout->GetHeight()};
    renderer.FillRectangle(kOpaqueWhiteArgb, LightingStyle::None, 0, FillPattern::Solid, 0, box, 0.0f);
    renderer.DrawTextLayout(layout.Get(), box.x, box.y, kOpaqueRedArgb, Matrix::Identity(), nullptr,
                            HorzAlignment::Center);
}

// Takes a row number within the whole list, not a place on screen; -1 means no selection. The
// number is not checked against the row count.
void ListView::SetSelectedRow(int32_t row)
{
    if (_selectedRow == row)
        return;
    _selectedRow = row;
    Invalidate();
}

// The scroll bar is asked first, and a press on it leaves the selection alone. Elsewhere a press
// selects the row it hits, and one that hits no row, such as on the headers, clears the selection.
void ListView::OnMouseDown(IPlayWindow*, bool playMode, float x, float y, Element*& capturingElementOut)
{
    if (!playMode)
        return;
    if (_scrollBar.GetBounds().Contains(x, y)) {
        _scrollBar.OnMouseDown(x, y);
        // Captures the mouse only if the press took hold of a part of the bar.
        if (_scrollBar.GetPressedPart() != ScrollBar::kPartNone)
            capturingElementOut = this;
        return;
    }
    int64_t hit = -1;
    const Rect rows = GetRowsArea();
    if (rows.Contains(x, y) && _rowHeight > 0.0f) {
        // With rows starting at 21 and 18 high, a press at 60 gives 39 / 18, so item 2. Contains
        // has already ruled out points above the rows.
        hit = static_cast<int64_t>(std::floor((y - rows.y) / _rowHeight));
        // The strip below the last item lies in the rows area but belongs to no row.
        if (hit >= static_cast<int64_t>(_items.size()))
            hit = -1;
        capturingElementOut = this;
    }
    if (hit < 0) {
        SetSelectedRow(-1);
        return;
    }
    // Item 2 at scroll position 30 is row 32.
    const int64_t row = hit + _scrollBar.GetPosition();
    // A second press on the selected row deselects it.
    SetSelectedRow(row == _selectedRow ? -1 : static_cast<int32_t>(row));
}

void ListView::OnMouseMove(IPlayWindow*, bool playMode, float x, float y)
{
    if (playMode && _scrollBar.GetPressedPart() != ScrollBar::kPartNone)
        _scrollBar.OnMouseMove(x, y);
}

// The mode is not asked, so a part pressed in play mode is released even if the mode has changed
// since.
void ListView::OnMouseUp(IPlayWindow*, bool, float x, float y)
{
    if (_scrollBar.GetPressedPart() != ScrollBar::kPartNone)
        _scrollBar.OnMouseUp(x, y);
}

void ListView::OnCaptureLost(IPlayWindow*)
{
    // This event brings no position, so the press is ended as a release at the origin.
    if (_scrollBar.GetPressedPart() != ScrollBar::kPartNone)
        _scrollBar.OnMouseUp(0.0f, 0.0f);
}

// Only the sign of the delta counts: each event moves by kWheelRows, however large the delta.
// Without a scroll bar the event is declined.
bool ListView::OnMouseWheel(IPlayWindow*, bool playMode, float, float, int32_t wheelDelta)
{
    if (!playMode || _vertScrollBarSize == 0.0f)
        return false;
    if (wheelDelta > 0)
        _scrollBar.ScrollBackward(kWheelRows);
    else
        _scrollBar.ScrollForward(kWheelRows);
    return true;
}

void ListView::SetHeaderVisible(bool visible)
{
    // SetNotified is told not to redraw, since the bar must first get the bounds that go with the
    // new header height.
    if (SetNotified(_headerVisible, visible, &HeaderVisiblePD, InvalidationMode::None)) {
        _scrollBar.SetBounds(GetScrollBarRect());
        Invalidate();
    }
}

void ListView::SetVertScrollBarSize(float size)
{
    // A negative size becomes zero, which hides the bar and turns the wheel off.
    if (SetNotified(_vertScrollBarSize, std::max(size, 0.0f), &VertScrollBarSizePD, InvalidationMode::None)) {
        _scrollBar.SetBounds(GetScrollBarRect());
        Invalidate();
    }
}

// Also replaces the header font with a bold form of the new one, so a header font of one's own has
// to be set afterwards. Both properties are announced before either changes and reported once both
// have.
void ListView::SetFont(const Font& font)
{
    if (_font == font)
        return;
    OnPropertyChanging(&FontPD, InvalidationMode::None);
    OnPropertyChanging(&HeaderFontPD, InvalidationMode::None);
    _font = font;
    _headerFont = Bold(font);
    // The row height follows the cell font; if measuring fails the old height stays.
    if (ObjectRef<ITextLayout> probe = CreateLayout(StringBuffer(u"A"), font, 0.0f, true))
        _rowHeight = probe->GetHeight();
    OnPropertyChanged(&FontPD, InvalidationMode::None);
    OnPropertyChanged(&HeaderFontPD, InvalidationMode::None);
    Invalidate();
}

void ListView::SetHeaderFont(const Font& font)
{
    if (_headerFont == font)
        return;
    OnPropertyChanging(&HeaderFontPD, InvalidationMode::None);
    _headerFont = font;
    // The columns hold their own header layouts and need the font before the bar's bounds are
    // worked out, because the header height is read from those layouts.
    for (const std::unique_ptr<ListViewColumn>& column : _columns)
        column->SetHeaderFont(font);
    OnPropertyChanged(&HeaderFontPD, InvalidationMode::None);
    _scrollBar.SetBounds(GetScrollBarRect());
    Invalidate();
}

// A colour moves nothing, so the redraw requested through SetNotified is enough here and in the
// other plain colour setters.
void ListView::SetHeaderFillColor(Color color)
{
    SetNotified(_headerFillColor, color, &HeaderFillColorPD, InvalidationMode::Element);
}

void ListView::SetHeaderTextColor(Color color)
{
    SetNotified(_headerTextColor, color, &HeaderTextColorPD, InvalidationMode::Element);
}

void ListView::SetFillColor(Color color) { SetNotified(_fillColor, color, &FillColorPD, InvalidationMode::Element); }

void ListView::SetAlternateFillColor(Color color)
{
    SetNotified(_alternateFillColor, color, &AlternateFillColorPD, InvalidationMode::Element);
}

void ListView::SetHighlightColor(Color color)
{
    SetNotified(_highlightColor, color, &HighlightColorPD, InvalidationMode::Element);
}

void ListView::SetTextColor(Color color) { SetNotified(_textColor, color, &TextColorPD, InvalidationMode::Element); }

void ListView::SetBorderWidth(float width)
{
    SetNotified(_borderWidth, width, &BorderWidthPD, InvalidationMode::Element);
}

void ListView::SetBorderColor(Color color)
{
    SetNotified(_borderColor, color, &BorderColorPD, InvalidationMode::Element);
}

void ListView::SetColumnSepLinesVisible(bool visible)
{
    SetNotified(_columnSepLinesVisible, visible, &ColumnSepLinesVisiblePD, InvalidationMode::Element);
}

// Draw hands the bar no colours, so the new one is also stored in the bar itself. The same holds
// for the button and arrow colours below.
void ListView::SetScrollBarFillColor(Color color)
{
    SetNotified(_scrollBarFillColor, color, &ScrollBarFillColorPD, InvalidationMode::Element);
    _scrollBar.SetTrackColor(color);
}

void ListView::SetScrollButtonFillColor(Color color)
{
    SetNotified(_scrollButtonFillColor, color, &ScrollButtonFillColorPD, InvalidationMode::Element);
    _scrollBar.SetFaceColor(color);
}

void ListView::SetScrollArrowFillColor(Color color)
{
    SetNotified(_scrollArrowFillColor, color, &ScrollArrowFillColorPD, InvalidationMode::Element);
    _scrollBar.SetArrowColor(color);
}

} // namespace Drawing
