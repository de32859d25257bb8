/*
 * Shows a fixed run of rows, each standing for one position of the page cycle. The page numbers
 * are fetched when playing starts, the descriptions anew at each query, and BuildRow joins the two
 * by page number. A press on a description is remembered by row, and a release on the same row in
 * play mode displays that page. Presses and releases elsewhere go on to ListView.
 */
#include "Mimics/DrawingD2D/WindowsElements/MimicOverviewList.h"

#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Elements/ListViewSubItem.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialPlayWindow.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"
#include "platform/ProgramInfo.h"

namespace Drawing::Windows {

namespace {

constexpr CatalogueColumnSpec kColumns[MimicOverviewList::kColumnCount] = {
    {1, HorzAlignment::Right, 15},
    {23, HorzAlignment::Right, 50},
    {25, HorzAlignment::Right, 50},
    {7, HorzAlignment::Left, 200},
};

constexpr std::size_t kMimicDescriptionUnits = 52;

// The column is a template argument because the accessors are functions named at compile time, so
// each column gets a pair of its own.
template <uint32_t Id>
ValueAccessors<BoolPDTraits> ShowAccessors()
{
    return FreeAccessors<BoolPDTraits, &GetCatalogueColumn<MimicOverviewList, Id>,
                         &SetCatalogueColumn<MimicOverviewList, Id>>();
}

StaticValuePropertyDescriptor<BoolPDTraits> MakeShowPD(const char16_t* name, const char16_t* description, bool value,
                                                       ValueAccessors<BoolPDTraits> accessors)
{
    return StaticValuePropertyDescriptor<BoolPDTraits>(
        {.name = name, .description = description, .category = u"COMMON"}, value, accessors);
}

} // namespace

// The position in the array is the column id, which ShowPD and the constructor use as index. The
// default of ShowIndex is settled once, when this array is initialized.
StaticValuePropertyDescriptor<BoolPDTraits> MimicOverviewList::ShowPDs[kColumnCount] = {
    MakeShowPD(u"ShowIndex", u"True to show the Index column, False to hide it.",
               platform::ProgramInfo::IsDebuggerPresent(), ShowAccessors<0>()),
    MakeShowPD(u"ShowPos", nullptr, true, ShowAccessors<1>()),
    MakeShowPD(u"ShowMimic", u"True to show the Mimic column, False to hide it.", true, ShowAccessors<2>()),
    MakeShowPD(u"ShowDescription", u"True to show the Description column, False to hide it.", true, ShowAccessors<3>()),
};

namespace {
PropertyDescriptor* const kMimicOverviewListPDs[] = {
    &MimicOverviewList::ShowPDs[0],
    &MimicOverviewList::ShowPDs[1],
    &MimicOverviewList::ShowPDs[2],
    &MimicOverviewList::ShowPDs[3],
};
} // namespace

// The parent named here is ListView, although the class derives from CatalogueListView.
const TypeDescriptor MimicOverviewList::StaticType(u"MimicOverviewList", nullptr, &ListView::StaticType,
                                                   &MimicOverviewList::Create, kMimicOverviewListPDs);

Object* MimicOverviewList::Create() { return CreateObject<MimicOverviewList>(); }

MimicOverviewList::MimicOverviewList()
    : CatalogueListView(kColumns)
{
    for (uint32_t id = 0; id < kColumnCount; ++id) {
        // The debugger is asked for again, so a list made after one was attached shows the Index
        // column even if the default was settled without it.
        const bool show = ShowPDs[id].GetDefaultValue() || (id == kIndex && platform::ProgramInfo::IsDebuggerPresent());
        SetColumnShown(id, show, &ShowPDs[id]);
    }
}

MimicOverviewList::~MimicOverviewList() = default;

const TypeDescriptor* MimicOverviewList::GetType() const { return &StaticType; }

PropertyDescriptor* MimicOverviewList::ShowPD(uint32_t columnId)
{
    // An id out of range gets the property of the Index column, so the result is never null.
    return columnId < kColumnCount ? &ShowPDs[columnId] : &ShowPDs[0];
}

void MimicOverviewList::OnPlayStarted()
{
    // Cleared before the host is looked for: without a host the list has no entries rather than
    // those of the last run.
    _records.clear();
    if (IEditorZentavialApplication* host = Host())
        host->GetMimicOverviewEntries(_records);
}

void MimicOverviewList::Query(uint32_t, uint32_t)
{
    IEditorZentavialApplication* host = Host();
    DRAWING_CHECK_OR_RETURN(host != nullptr);
    // The host fills without clearing: a page gone from the server goes here.
    _mimics.clear();
    host->EnumMimics(_mimics);
    // The count is the fixed 640, however many entries or mimics the host gave.
    ScrollToRow(kRowCount, false);
}

std::unique_ptr<ListViewItem> MimicOverviewList::BuildRow(uint32_t index)
{
    const uint32_t n = GetVisibleRowCount();
    // Only rows in view are built: with the first at 20 and 10 visible, rows 20 to 29 give an item
    // and the others null.
    if (index < _requestedFirstRow || index >= _requestedFirstRow + n)
        return nullptr;
    auto item = std::make_unique<ListViewItem>(this);
    // A row past the last entry counts as page 0, and only positive pages are looked up. Such a
    // row, like one whose page the host did not list, still shows its index and position but
    // leaves number and description blank.
    const int32_t page = index < _records.size() ? _records[index].number : 0;
    const auto mimic = page > 0 ? _mimics.find(page) : _mimics.end();
    const bool known = mimic != _mimics.end();
    if (IsColumnShown(kIndex))
        AddCell(*item, FormatNumber(u"%d", static_cast<int32_t>(index)));
    // Positions count from 1, the index from 0.
    if (IsColumnShown(kPos))
        AddCell(*item, FormatNumber(u"%d", static_cast<int32_t>(index + 1)));
    if (IsColumnShown(kMimic))
        AddCell(*item, known ? FormatNumber(u"%03d", page) : StringBuffer());
    if (IsColumnShown(kDescription))
        AddCell(*item, known ? RecordText(mimic->second.carried, 0, kMimicDescriptionUnits) : StringBuffer());
    return item;
}

bool MimicOverviewList::IsOnDescription(float x, float y) const
{
    if (!IsColumnShown(kDescription) || !IsInRowsArea(x, y))
        return false;
    const float left = ColumnLeft(kDescription);
    // The right edge belongs to the next column: with the left at 100 and a width of 200, x = 299
    // is inside and 300 is not.
    return x >= left && x < left + ColumnWidth(kDescription);
}

void MimicOverviewList::OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut)
{
    if (IsColumnShown(kDescription) && IsInRowsArea(x, y)) {
        // An earlier press may have been released off the descriptions and left its mark, so each
        // new press among the rows starts without one.
        _pressedOnDescription = 0;
        if (IsOnDescription(x, y)) {
            // A press on a description never changes the selection.
            _pressedOnDescription = kPressedOnDescription;
            _pressedRow = RowPositionAt(y);
            capturingElementOut = this;
            return;
        }
    }
    ListView::OnMouseDown(window, playMode, x, y, capturingElementOut);
}

void MimicOverviewList::OnMouseUp(IPlayWindow* window, bool playMode, float x, float y)
{
    if (IsOnDescription(x, y) && _pressedOnDescription == kPressedOnDescription) {
        _pressedOnDescription = 0;
        // A release on another row than the pressed one displays nothing, yet it is used up here
        // and does not reach ListView. The pressed row is a position in view, so the first row is
        // added: position 3 with the first row at 20 displays entry 23.
        if (playMode && RowPositionAt(y) == _pressedRow)
            ShowMimic(window, _requestedFirstRow + _pressedRow);
        return;
    }
    ListView::OnMouseUp(window, playMode, x, y);
}

void MimicOverviewList::ShowMimic(IPlayWindow* window, uint32_t row)
{
    // Only a window that can display pages is of use here; with another kind the click ends at the
    // check.
    auto* pageWindow = dynamic_cast<IEditorZentavialPlayWindow*>(window);
    DRAWING_CHECK_OR_RETURN(pageWindow != nullptr);
    // An empty entry holds page 0, which the main window answers with its default page.
    pageWindow->DisplayPage(row < _records.size() ? _records[row].number : 0);
}

} // namespace Drawing::Windows
