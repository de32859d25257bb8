/*
 * Shows a server-held panel page as list rows. Query fetches the requested window of raw records
 * into _records, and BuildRow later decodes one record into cells by fixed byte offsets. The two
 * are tied by _requestedFirstRow, the row number that the first fetched record stands for. Column
 * visibility goes through SetColumnShown, both from the constructor and from callers that pass
 * their own property descriptor.
 */
#include "Mimics/DrawingD2D/WindowsElements/EasPanelList.h"

#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Elements/ListViewSubItem.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"
#include "platform/ProgramInfo.h"

#include <algorithm>

namespace Drawing::Windows {

namespace {

constexpr CatalogueColumnSpec kColumns[MPCEASPanelList::kColumnCount] = {
    {1, HorzAlignment::Right, 15},
    {7, HorzAlignment::Left, 200},
    {12, HorzAlignment::Center, 50},
};

// The 124-byte row of the panel page.
constexpr std::size_t kFlashOffset = 9;
// Text is counted in two-byte units: 41 units from offset 10 end at 10 + 82 = 92, where the status
// starts, and its 16 units end at 92 + 32 = 124, the row size. Changing one length moves all that
// follows it.
constexpr std::size_t kDescriptionOffset = 10;
constexpr std::size_t kDescriptionUnits = 41;
constexpr std::size_t kStatusOffset = 92;
constexpr std::size_t kStatusUnits = 16;

// The column id is a template argument, so each property gets its own getter and setter pair with
// the id built in.
template <uint32_t Id>
ValueAccessors<BoolPDTraits> ShowAccessors()
{
    return FreeAccessors<BoolPDTraits, &GetCatalogueColumn<MPCEASPanelList, Id>,
                         &SetCatalogueColumn<MPCEASPanelList, Id>>();
}

} // namespace

StaticValuePropertyDescriptor<BoolPDTraits> MPCEASPanelList::ShowPDs[kColumnCount] = {
    StaticValuePropertyDescriptor<BoolPDTraits>({.name = u"ShowIndex",
                                                 .description = u"True to show the Index column, False to hide it.",
                                                 .category = u"COMMON",
                                                 .browsable = false},
                                                platform::ProgramInfo::IsDebuggerPresent(), ShowAccessors<0>()),
    StaticValuePropertyDescriptor<BoolPDTraits>(
        {.name = u"ShowDescription",
         .description = u"True to show the Description column, False to hide it.",
         .category = u"COMMON"},
        true, ShowAccessors<1>()),
    StaticValuePropertyDescriptor<BoolPDTraits>({.name = u"ShowStatus",
                                                 .description = u"True to show the Status column, False to hide it.",
                                                 .category = u"COMMON"},
                                                true, ShowAccessors<2>()),
};

namespace {
PropertyDescriptor* const kEasPanelListPDs[] = {
    &MPCEASPanelList::ShowPDs[0],
    &MPCEASPanelList::ShowPDs[1],
    &MPCEASPanelList::ShowPDs[2],
};
} // namespace

const TypeDescriptor MPCEASPanelList::StaticType(u"MPCEASPanelList", nullptr, &ListView::StaticType,
                                                 &MPCEASPanelList::Create, kEasPanelListPDs);

Object* MPCEASPanelList::Create() { return CreateObject<MPCEASPanelList>(); }

MPCEASPanelList::MPCEASPanelList()
    : CatalogueListView(kColumns)
{
    for (uint32_t id = 0; id < kColumnCount; ++id) {
        // The descriptor's default was fixed when the statics were initialised. Asking again here
        // also shows the index column in lists created after a debugger was attached later.
        const bool show = ShowPDs[id].GetDefaultValue() || (id == kIndex && platform::ProgramInfo::IsDebuggerPresent());
        SetColumnShown(id, show, &ShowPDs[id]);
    }
}

MPCEASPanelList::~MPCEASPanelList() = default;

const TypeDescriptor* MPCEASPanelList::GetType() const { return &StaticType; }

PropertyDescriptor* MPCEASPanelList::ShowPD(uint32_t columnId)
{
    return columnId < kColumnCount ? &ShowPDs[columnId] : &ShowPDs[0];
}

void MPCEASPanelList::SetColumnShown(uint32_t columnId, bool show, PropertyDescriptor* pd)
{
    OnPropertyChanging(pd, InvalidationMode::None);
    if (show)
        AddColumn(columnId);
    else
        RemoveColumn(columnId);
    OnPropertyChanged(pd, InvalidationMode::None);
}

void MPCEASPanelList::Query(uint32_t first, uint32_t count)
{
    IEditorZentavialApplication* host = Host();
    // Without a host the previous records stay in place, since _records is touched only by the
    // call below.
    DRAWING_CHECK_OR_RETURN(host != nullptr);
    int32_t total = 0;
    host->GetPanelEasPageData(static_cast<int32_t>(first), static_cast<int32_t>(count), total, _records);
    // Keeps the window to what was asked: with count 20 and 25 records returned, the last 5 are
    // dropped.
    if (_records.size() > count)
        _records.resize(count);
    // A negative total becomes 0 before the cast; -1 would otherwise turn into 4294967295 rows.
    ScrollToRow(static_cast<uint32_t>(std::max(0, total)), false);
}

std::unique_ptr<ListViewItem> MPCEASPanelList::BuildRow(uint32_t index)
{
    // The first test keeps the unsigned subtraction from wrapping. With first row 20 and 5
    // records, row 24 uses record 4, while rows 19 and 25 give null.
    if (index < _requestedFirstRow || index - _requestedFirstRow >= _records.size())
        return nullptr;
    const uint8_t* record = _records[index - _requestedFirstRow].data;
    auto item = std::make_unique<ListViewItem>(this);
    // Cells are appended in id order and hidden columns are skipped, so with the index hidden the
    // description is the first cell.
    if (IsColumnShown(kIndex))
        AddCell(*item, FormatNumber(u"%d", static_cast<int32_t>(index)));
    if (IsColumnShown(kDescription))
        AddCell(*item, RecordText(record, kDescriptionOffset, kDescriptionUnits));
    if (IsColumnShown(kStatus)) {
        ListViewSubItem* cell = AddCell(*item, RecordText(record, kStatusOffset, kStatusUnits));
        // Any non-zero flag byte sets flashing, on the status cell alone.
        if (record[kFlashOffset] != 0)
            cell->SetFlashMode(ListViewSubItem::kFlashWithPhase);
    }
    return item;
}

} // namespace Drawing::Windows
