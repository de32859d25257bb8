/*
 * Shows a wide table of numbered counters for each processor. Presence comes from the node records
 * and the counters from the separate extended block, so both reads must succeed. A record keeps
 * the same index in both blocks, and counter ID n is found at byte 4 * (n - 1) of its extended
 * record.
 */
#include "diagnostics/CFieldBusDisplayXEDiagnostics.h"

#include "diagnostics/FieldBusRecords.h"

namespace fbr = FieldBusRecords;

// The 152 columns are the two node columns and the 150 counters. Sharing 1520 pixels would leave
// 10 for each, hence the request for a minimum width.
CFieldBusDisplayXEDiagnostics::CFieldBusDisplayXEDiagnostics(IFieldBusServer& server, QWidget* parent)
    : CFieldBusDisplayBase(Description{.templateId = kTemplate,
                                       .caption = "FieldBus diagnostics  -  Display JYX ES Diagnostics",
                                       .columns = 152,
                                       .rows = 99,
                                       .panelRows = false,
                                       .resetButton = true,
                                       .minColumnWidth = true,
                                       .scope = "fbd e timer"},
                           server, parent)
{}

void CFieldBusDisplayXEDiagnostics::AddHeadings()
{
    int column = 0;
    AddNodeHeadings(column);
    for (int id = 1; id <= fbr::kExtendedCounters; ++id)
        AddColumnHeading(column, QString::asprintf("ID:%02d", id));
}

bool CFieldBusDisplayXEDiagnostics::ReadRecords() { return ReadNodes() && ReadExtended(); }

void CFieldBusDisplayXEDiagnostics::FillRow(int row, int record)
{
    SetPresenceCell(1, row, NodeRecord(record));
    // The extended block has its own record count; a node beyond it shows its presence but no
    // counters, as reading on would leave the block.
    if (record >= fbr::kExtendedRecords)
        return;
    const uint8_t* counters = Extended() + fbr::kExtendedRecordBytes * static_cast<std::size_t>(record);
    for (int i = 0; i < fbr::kExtendedCounters; ++i) {
        const auto value = static_cast<unsigned long>(fbr::Read<uint32_t>(counters, 4 * static_cast<std::size_t>(i)));
        SetCell(2 + i, row, QString::asprintf("%lu", value), kNormal);
    }
}
