/*
 * Shows the board counters of each processor, read as 32-bit numbers from the node record. One
 * table of headings and offsets drives both AddHeadings and FillRow, so a counter is added or
 * moved in one place. The column count in the constructor is the two node columns plus the fifteen
 * entries and must follow the table's length.
 */
#include "diagnostics/CFieldBusJyxunitDINDiagnostics.h"

#include "diagnostics/FieldBusRecords.h"

namespace fbr = FieldBusRecords;

namespace {

struct BoardCounter {
    const char* heading;
    std::size_t offset;
};

// Screen order from column 2 on. The offsets mostly rise in steps of four, but "LooPs" is read
// from 349, so they cannot be computed from the position.
constexpr BoardCounter kBoardCounters[] = {
    {"AnInpHw", 389},        {"VirtAn", 393},        {"AnOut", 397},          {"AVerage", 401},
    {"DigInp", 405},         {"DigOut", 409},        {"FuncBlocks", 413},     {"FuncProcessed", 417},
    {"PulseInputs", 421},    {"Messages Sent", 425}, {"ReqFromOther", 429},   {"LooPs", 349},
    {"CodeSysRetries", 437}, {"CANTxTimeouts", 441}, {"CBrdTxTimeouts", 445},
};

} // namespace

CFieldBusJyxunitDINDiagnostics::CFieldBusJyxunitDINDiagnostics(IFieldBusServer& server, QWidget* parent)
    : CFieldBusDisplayBase(Description{.templateId = kTemplate,
                                       .caption = "FieldBus diagnostics  -  Display JYX Diagnostics",
                                       .columns = 17,
                                       .rows = 99,
                                       .panelRows = false,
                                       .resetButton = true,
                                       .scope = "fbd x timer"},
                           server, parent)
{}

void CFieldBusJyxunitDINDiagnostics::AddHeadings()
{
    int column = 0;
    AddNodeHeadings(column);
    for (const BoardCounter& counter : kBoardCounters)
        AddColumnHeading(column, QString::fromLatin1(counter.heading));
}

bool CFieldBusJyxunitDINDiagnostics::ReadRecords() { return ReadNodes(); }

void CFieldBusJyxunitDINDiagnostics::FillRow(int row, int record)
{
    const uint8_t* node = NodeRecord(record);
    SetPresenceCell(1, row, node);
    int column = 2;
    for (const BoardCounter& counter : kBoardCounters) {
        const auto value = static_cast<unsigned long>(fbr::Read<uint32_t>(node, counter.offset));
        // Passing back the cell's present text colour means an update changes the number and
        // leaves the colour as it was.
        SetCell(column, row, QString::asprintf("%lu", value), GetCellTextColor(column, row));
        ++column;
    }
}
