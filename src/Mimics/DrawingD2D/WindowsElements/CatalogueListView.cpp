/*
 * Provides the base for lists whose columns come from a fixed catalogue and whose rows are read by
 * polling. A column's ID is its index in the catalogue; a bit mask records which are shown, and
 * the shown ones stand in rising ID order, which the position and geometry methods depend on.
 * While playing, a timer drives the polling cycle, which asks the derived class to query when the
 * period is up, the view has scrolled or it demands so, and then takes the answers. Changes of
 * size, font, language or column set lead to a new column layout.
 */
#include "Mimics/DrawingD2D/WindowsElements/CatalogueListView.h"

#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXList.h"
#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Elements/ListViewSubItem.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/IScheduler.h"
#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace Drawing::Windows {

// The other methods cast the list's columns to this class without a check, so no plain
// ListViewColumn may be inserted into a catalogue list.
CatalogueListColumn::CatalogueListColumn(ListView* list, const StringBuffer& headerText, HorzAlignment alignment,
                                         float width, uint32_t columnId)
    : ListViewColumn(list, headerText, alignment, width)
    , _columnId(columnId)
{}

CatalogueListView::CatalogueListView(std::span<const CatalogueColumnSpec> catalogue)
    : _catalogue(catalogue)
{
    SetSize(kDefaultWidth, kDefaultHeight, false);
}

CatalogueListView::~CatalogueListView() = default;

IEditorZentavialApplication* CatalogueListView::Host()
{
    // Gives null when the application is not of this kind, so callers must test the result.
    return dynamic_cast<IEditorZentavialApplication*>(Application);
}

bool CatalogueListView::IsColumnShown(uint32_t columnId) const noexcept
{
    // The mask has 32 bits, and shifting by 32 or more is undefined, so the range test must come
    // first. With mask 0b1011, column 1 is shown and column 2 is not.
    return columnId < 32 && (_shownColumns & (1u << columnId)) != 0;
}

ListView::Items CatalogueListView::BuildRows(uint32_t first, uint32_t count)
{
    Items items;
    items.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        items.push_back(BuildRow(first + i));
    return items;
}

ListView::Items CatalogueListView::CreateItems(uint32_t first, uint32_t count) { return BuildRows(first, count); }

// Shares the width left between the shown columns, using each one's catalogue weight and the least
// widths for its header alone and with a usual cell text. Needs and widths are matched by
// position, so both follow the order of GetColumns.
void CatalogueListView::LayoutColumns()
{
    // A width of 400 with borders of 1 and a scroll bar of 18 leaves 380; the bar's room is set
    // aside whether or not it is in view.
    const float usable = GetWidth() - 2.0f * GetBorderWidth() - GetVertScrollBarSize();
    std::vector<ColumnNeeds> needs;
    for (const std::unique_ptr<ListViewColumn>& column : GetColumns()) {
        const uint32_t id = static_cast<const CatalogueListColumn&>(*column).GetColumnId();
        needs.push_back({static_cast<float>(_catalogue[id].weight), LeastColumnWidth(*column, StringBuffer()),
                         LeastColumnWidth(*column, UsualCellText(id)), IsWholeText(id)});
    }
    const std::vector<float> widths = FitColumnWidths(usable, needs);
    for (std::size_t i = 0; i < widths.size(); ++i)
        GetColumns()[i]->SetWidth(widths[i]);
}

void CatalogueListView::SetColumnShown(uint32_t columnId, bool show, PropertyDescriptor* pd)
{
    if (IsColumnShown(columnId) == show)
        return;
    // The changing and changed notices must enclose the change, and the test above keeps a call
    // that alters nothing from raising them.
    OnPropertyChanging(pd, InvalidationMode::None);
    if (show)
        AddColumn(columnId);
    else
        RemoveColumn(columnId);
    OnPropertyChanged(pd, InvalidationMode::None);
}

uint32_t CatalogueListView::FindColumnPosition(uint32_t columnId) const
{
    const Columns& columns = GetColumns();
    const auto it = std::find_if(columns.begin(), columns.end(), [columnId](const std::unique_ptr<ListViewColumn>& c) {
        return static_cast<const CatalogueListColumn&>(*c).GetColumnId() == columnId;
    });
    // A missing column yields the column count, which is no valid position; callers compare
    // against it before indexing.
    DRAWING_CHECK_OR_RETURN(it != GetColumns().end(), static_cast<uint32_t>(columns.size()));
    return static_cast<uint32_t>(it - columns.begin());
}

void CatalogueListView::AddColumn(uint32_t columnId)
{
    DRAWING_CHECK_OR_RETURN(columnId < _catalogue.size());
    if (IsColumnShown(columnId))
        return;
    // Counts the shown columns with smaller IDs, which is the place that keeps the order. With
    // columns 1, 2 and 4 shown (0b10110), adding 3 keeps the bits 0b00110, so the count is 2 and
    // the column goes between 2 and 4.
    const uint32_t position = static_cast<uint32_t>(std::popcount(_shownColumns & ((1u << columnId) - 1u)));
    const CatalogueColumnSpec& spec = _catalogue[columnId];
    InsertColumn(position,
                 std::make_unique<CatalogueListColumn>(this, CaptionText(spec.captionType), spec.alignment,
                                                       kNewColumnWidth, columnId));
    _shownColumns |= 1u << columnId;
    // Replaces the provisional kNewColumnWidth and makes room by refitting the others.
    LayoutColumns();
}

void CatalogueListView::RemoveColumn(uint32_t columnId)
{
    DRAWING_CHECK_OR_RETURN(columnId < _catalogue.size());
    if (!IsColumnShown(columnId))
        return;
    const uint32_t position = FindColumnPosition(columnId);
    if (position >= GetColumns().size())
        return;
    // The qualified name selects the base's removal by position; unqualified, the call would come
    // back here and take the position for a column ID.
    ListView::RemoveColumn(position);
    _shownColumns &= ~(1u << columnId);
    LayoutColumns();
}

void CatalogueListView::OnPropertyChanged(PropertyDescriptor* pd, InvalidationMode mode)
{
    ListView::OnPropertyChanged(pd, mode);
    // These properties alter the usable width or the room the texts need; other changes leave the
    // widths as they are.
    if (pd == &VertScrollBarSizePD || pd == &FontPD || pd == &HeaderFontPD || pd == &HeaderVisiblePD)
        LayoutColumns();
}

void CatalogueListView::OnGeometryChanged()
{
    ListView::OnGeometryChanged();
    LayoutColumns();
}

void CatalogueListView::OnLanguageChanged()
{
    for (const std::unique_ptr<ListViewColumn>& column : GetColumns()) {
        const uint32_t id = static_cast<const CatalogueListColumn&>(*column).GetColumnId();
        column->SetHeaderText(CaptionText(_catalogue[id].captionType));
    }
    ListView::OnLanguageChanged();
    // Comes after the headers are replaced, because the new texts may need other widths.
    LayoutColumns();
}

// Fills the counter so that the next cycle with visible rows queries under the new period instead
// of waiting it out.
void CatalogueListView::OnTimeBaseChanged() { _tickCount = GetQueryPeriod(); }

void CatalogueListView::StartPlaying()
{
    ListView::StartPlaying();
    OnPlayStarted();
    // The first cycle after play starts queries at once.
    _tickCount = GetQueryPeriod();
    RunPollingCycle();
    IEditorZentavialApplication* host = Host();
    IScheduler* scheduler = host != nullptr ? host->GetScheduler() : nullptr;
    // An existing timer is kept, so a second start does not create another. Without a host or
    // scheduler the list gets its first cycle but no periodic ones.
    if (scheduler != nullptr && !_timer)
        _timer = scheduler->CreateTimer(&CatalogueListView::OnTimer, this, kPollIntervalMs, true);
}

void CatalogueListView::StopPlaying()
{
    // The timer goes before the base class stops.
    _timer.reset();
    ListView::StopPlaying();
}

void CatalogueListView::OnTimer(void* context, bool final)
{
    auto* list = static_cast<CatalogueListView*>(context);
    // On its final call the timer only gives up its handle, with no further cycle; the empty
    // handle lets StartPlaying create a new one.
    if (final) {
        list->_timer.reset();
        return;
    }
    list->RunPollingCycle();
}

uint32_t CatalogueListView::GetFirstVisibleRow()
{
    return static_cast<uint32_t>(std::max<int64_t>(0, GetScrollBar().GetPosition()));
}

void CatalogueListView::RunPollingCycle()
{
    // A cycle started from within Query returns at once, so queries do not nest.
    if (_busy)
        return;
    const uint32_t n = GetVisibleRowCount();
    if (n != 0) {
        ++_tickCount;
        _requestedFirstRow = GetFirstVisibleRow();
        // With a period of 10 the counter goes from 0 after a query to 10 on the tenth cycle,
        // which queries again; a scroll to another first row queries on the next cycle without
        // waiting. With no visible rows the counter stands still.
        if (_tickCount >= GetQueryPeriod() || _requestedFirstRow != _queriedFirstRow || MustQuery()) {
            _busy = true;
            // The row and counter are recorded before the query, so they describe the latest
            // request, not the latest answer.
            _queriedFirstRow = _requestedFirstRow;
            _tickCount = 0;
            Query(_requestedFirstRow, n);
            _busy = false;
        }
    }
    // Last: the list may tell the operator of a failed read, and its page
    // may go while it does.
    TakeReadAnswers();
}

bool CatalogueListView::IsInRowsArea(float x, float y) const
{
    const Rect r = GetRowsArea();
    // Left and top edges belong to the area, right and bottom ones do not: with y 20 and height
    // 100, 20 is inside and 120 is outside.
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

uint32_t CatalogueListView::RowPositionAt(float y) const
{
    const float offset = y - GetRowsArea().y;
    if (offset <= 0.0f || GetRowHeight() <= 0.0f)
        return 0;
    // Counts from the top of the rows area, not from the first record: with the area at 40 and
    // rows 20 high, y 95 gives 55 / 20, cut to 2. There is no upper limit, so callers must check
    // the result against the rows they have.
    return static_cast<uint32_t>(offset / GetRowHeight());
}

float CatalogueListView::ColumnLeft(uint32_t columnId) const
{
    float left = GetRect().x;
    for (const std::unique_ptr<ListViewColumn>& column : GetColumns()) {
        // Stopping at the first ID not below the wanted one relies on the rising order. For a
        // hidden column the result is where it would start: with columns 0 (width 30) and 2 shown,
        // column 1 gives the left edge plus 30.
        if (static_cast<const CatalogueListColumn&>(*column).GetColumnId() >= columnId)
            break;
        left += column->GetWidth();
    }
    return left;
}

float CatalogueListView::ColumnWidth(uint32_t columnId) const
{
    // A hidden column is not searched for, since FindColumnPosition treats a missing one as a
    // failed check; its width is 0.
    const uint32_t position = IsColumnShown(columnId) ? FindColumnPosition(columnId) : 0;
    return IsColumnShown(columnId) && position < GetColumns().size() ? GetColumns()[position]->GetWidth() : 0.0f;
}

ListViewSubItem* CatalogueListView::AddCell(ListViewItem& item, const StringBuffer& text, bool verticallyCentered)
{
    // The new cell takes the next free position and the width of the column there, so cells must
    // be added in the order of the shown columns. A cell beyond the last column gets width 0.
    const uint32_t position = item.GetSubItemCount();
    const Columns& columns = GetColumns();
    const float width = position < columns.size() ? columns[position]->GetWidth() : 0.0f;
    auto cell = std::make_unique<ListViewSubItem>(&item);
    cell->SetText(text, verticallyCentered, width);
    // Taken before the move, which leaves cell null. The item owns the cell, so the returned
    // pointer must not be deleted.
    ListViewSubItem* raw = cell.get();
    item.InsertSubItem(position, std::move(cell));
    return raw;
}

StringBuffer CatalogueListView::FormatNumber(const char16_t* format, int32_t value)
{
    return StringBuffer::MakeFormatted(format, value);
}

StringBuffer CatalogueListView::RecordText(const uint8_t* record, std::size_t offset, std::size_t units)
{
    std::u16string text;
    for (std::size_t i = 0; i < units; ++i) {
        // The offset is in bytes but units counts 16-bit characters: offset 8 with 4 units covers
        // bytes 8 to 15. A zero ends the text early; a completely filled field needs none.
        const auto unit = RecordValue<char16_t>(record, offset + 2 * i);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return StringBuffer(std::u16string_view(text));
}

// Keeps empty items, so positions stay meaningful: "a,,b" gives three items and an empty text
// gives one empty item. The views point into the caller's text and must not outlive it.
std::vector<std::u16string_view> CatalogueListView::SplitItems(std::u16string_view text)
{
    std::vector<std::u16string_view> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(u',', start);
        items.push_back(
            text.substr(start, comma == std::u16string_view::npos ? std::u16string_view::npos : comma - start));
        if (comma == std::u16string_view::npos)
            return items;
        start = comma + 1;
    }
}

// Skips leading blanks, takes one optional sign and reads digits up to the first other character:
// " -12x" gives -12. No digits or a value outside int32_t gives 0, which cannot be told from a
// real 0.
int32_t CatalogueListView::ParseNumber(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        // Stops long digit strings before value can overflow. The limit is one above the maximum
        // so that "-2147483648" gets through; the same digits without the minus are turned away by
        // the range test below.
        if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1)
            return 0;
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(value);
}

// Asks the channel list's captions first, so the English words below serve only types for which
// that gives an empty text. A type unknown to both stays empty.
StringBuffer CatalogueListView::CaptionText(uint32_t captionType)
{
    StringBuffer caption = ChannelXXXList::CaptionText(captionType);
    if (!caption.View().empty())
        return caption;
    // The English captions of the catalogues' own types.
    switch (captionType) {
    case 23:
        return StringBuffer(u"Pos");
    case 24:
        return StringBuffer(u"Group");
    case 25:
        return StringBuffer(u"Mimic");
    case 26:
        return StringBuffer(u"Log");
    case 27:
        return StringBuffer(u"ON");
    case 28:
        return StringBuffer(u"OFF");
    case 36:
        return StringBuffer(u"Subject");
    case 37:
        return StringBuffer(u"Sender");
    case 38:
        return StringBuffer(u"Message");
    case 39:
        return StringBuffer(u"Read");
    case 40:
        return StringBuffer(u"Done");
    case 41:
        return StringBuffer(u"Operator");
    case 42:
        return StringBuffer(u"Client ID");
    case 43:
        return StringBuffer(u"Level");
    default:
        return StringBuffer();
    }
}

} // namespace Drawing::Windows
