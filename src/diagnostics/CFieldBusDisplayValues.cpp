/*
 * Shows the processor loads and message counters of each node, all taken from the node record that
 * ReadNodes fetches. The table of loads drives both the headings and the cells, so these two
 * cannot drift apart; the six columns after it are written by fixed number in FillRow. The error
 * percentage is worked out here from three of the counters.
 */
#include "diagnostics/CFieldBusDisplayValues.h"

#include "diagnostics/FieldBusRecords.h"

namespace fbr = FieldBusRecords;

namespace {

struct LoadColumn {
    const char* heading;
    std::size_t offset;
};

// The order here is the order on the screen, not that of the offsets in the record. The eight
// entries fill columns 2 to 9, so adding one shifts the fixed columns from 10 on and changes the
// column count of 16.
constexpr LoadColumn kLoadColumns[] = {
    {"FIQ", 337},       {"IRQ", 333},      {"Eth. Load", 357}, {"Event", 341},
    {"Event Max", 345}, {"IEC1131R", 325}, {"IEC1131G", 353},  {"User", 329},
};
constexpr std::size_t kLoopCount = 349;
// A percentage of exactly 2 is still shown as normal; only one above it gets the fault colour.
constexpr double kMostErrorShownPercent = 2.0;

} // namespace

CFieldBusDisplayValues::CFieldBusDisplayValues(IFieldBusServer& server, QWidget* parent)
    : CFieldBusDisplayBase(Description{.templateId = kTemplate,
                                       .caption = "FieldBus diagnostics  -  Display Communication",
                                       .columns = 16,
                                       .rows = 123,
                                       .panelRows = true,
                                       .resetButton = true,
                                       .scope = "fbd timer"},
                           server, parent)
{}

void CFieldBusDisplayValues::AddHeadings()
{
    int column = 0;
    AddNodeHeadings(column);
    for (const LoadColumn& load : kLoadColumns)
        AddColumnHeading(column, QString::fromLatin1(load.heading));
    for (const char* heading : {"Loops", "RX Total", "RX Errors", "RX M Errors", "Error %", "Tx Total"})
        AddColumnHeading(column, QString::fromLatin1(heading));
}

bool CFieldBusDisplayValues::ReadRecords() { return ReadNodes(); }

void CFieldBusDisplayValues::FillRow(int row, int record)
{
    const uint8_t* node = NodeRecord(record);
    SetPresenceCell(1, row, node);
    int column = 2;
    for (const LoadColumn& load : kLoadColumns)
        SetCell(column++, row, QString::asprintf("%.2f%%", static_cast<double>(fbr::Read<float>(node, load.offset))),
                kNormal);
    SetCell(10, row, QString::asprintf("%lu", static_cast<unsigned long>(fbr::Read<uint32_t>(node, kLoopCount))),
            kNormal);
    const int32_t total = fbr::Read<int32_t>(node, fbr::kRxTotal);
    const int32_t errors = fbr::Read<int32_t>(node, fbr::kRxErrors);
    const int32_t mErrors = fbr::Read<int32_t>(node, fbr::kRxMErrors);
    SetCell(11, row, QString::asprintf("%d", total), kNormal);
    SetCell(12, row, QString::asprintf("%d", errors), kNormal);
    SetCell(13, row, QString::asprintf("%d", mErrors), kNormal);
    // M errors count double. With 400 received, 4 errors and 3 M errors the result is (4 + 6) *
    // 100 / 400 = 2.50%, in the fault colour. The sum is made in double so that large counters
    // cannot overflow, and it is capped at 100. With nothing received the cell is blanked, which
    // avoids a division by zero and clears an older figure.
    if (total != 0) {
        const double percent = std::min(100.0,
                                        (static_cast<double>(errors) + 2.0 * static_cast<double>(mErrors)) * 100.0
                                            / static_cast<double>(total));
        SetCell(14, row, QString::asprintf("%.2f%%", percent), percent > kMostErrorShownPercent ? kFault : kNormal);
    } else {
        SetCell(14, row, QString(), kNormal);
    }
    SetCell(15, row, QString::asprintf("%d", fbr::Read<int32_t>(node, fbr::kTxTotal)), kNormal);
}
