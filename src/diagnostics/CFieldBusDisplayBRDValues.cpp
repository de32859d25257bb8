/*
 * Fills a grid that shows, for a node per row, its presence, its processor number and the kind and
 * version of its modules. The base display drives it: a tick calls ReadRecords to refresh the node
 * records, then FillRow for the rows being shown. The module colours come from the base's shared
 * rule.
 */
#include "diagnostics/CFieldBusDisplayBRDValues.h"

#include "diagnostics/FieldBusRecords.h"

namespace fbr = FieldBusRecords;

CFieldBusDisplayBRDValues::CFieldBusDisplayBRDValues(IFieldBusServer& server, QWidget* parent)
    : CFieldBusDisplayBase(Description{.templateId = kTemplate,
                                       .caption = "FieldBus diagnostics  -  Display JYX and IOModule Status",
                                       .columns = 12,
                                       .rows = 123,
                                       .panelRows = true,
                                       .scope = "fbd b timer"},
                           server, parent)
{}

void CFieldBusDisplayBRDValues::AddHeadings()
{
    int column = 0;
    AddNodeHeadings(column);
    AddColumnHeading(column, QString::fromUtf8("\xC2\xB5P Type"));
    AddColumnHeading(column, QStringLiteral("Panel"));
    for (int board = 1; board <= 8; ++board)
        AddColumnHeading(column, QString::asprintf("IOModule: %d", board));
}

bool CFieldBusDisplayBRDValues::ReadRecords() { return ReadNodes(); }

void CFieldBusDisplayBRDValues::FillRow(int row, int record)
{
    // The pointer leads into the block of the last successful read, so it must not be kept past
    // this call.
    const uint8_t* node = NodeRecord(record);
    SetPresenceCell(1, row, node);
    const uint8_t* panel = fbr::ModuleEntry(node, 0);
    const uint16_t processor = fbr::Read<uint16_t>(panel, fbr::kMicroprocessorType);
    // A processor number left over from an absent node is not shown; the text falls back to
    // Unknown, red while entry 0 is not accepted.
    if (node[fbr::kPresent] != 0 && processor != 0)
        SetCell(2, row, QString::number(processor), kNormal);
    else
        SetCell(2, row, QStringLiteral("Unknown"), panel[fbr::kAccepted] == 0 ? kFault : kNormal);
    // Entry 0 lands under Panel in column 3 and entry 1 under the first IOModule heading in column
    // 4, so the order of the headings must follow that of the entries.
    for (int k = 0; k < fbr::ModuleEntries(node); ++k) {
        const uint8_t* module = fbr::ModuleEntry(node, k);
        const uint32_t version = fbr::UsesSecondVersion(module) ? fbr::Read<uint32_t>(module, fbr::kSecondVersion)
                                                                : fbr::Read<uint32_t>(module, fbr::kVersion);
        SetCell(3 + k, row, FormatModule(module[fbr::kKind], version), ModuleColour(node, k));
    }
}
