/*
 * Builds one table row per node from the raw bytes that ReadNodes fetches. AddHeadings lays out
 * the columns, and FillRow then decodes the node's PCB number and walks its module entries. The
 * two depend on the same column order: two node columns, the PCB, the panel and eight boards, 12
 * in total, so a column added in one must be added in the other and in the column count.
 */
#include "diagnostics/CFieldBusDisplayDetectedHW.h"

#include "diagnostics/CFieldBusDisplayGrid.h"
#include "diagnostics/FieldBusRecords.h"

namespace fbr = FieldBusRecords;

namespace {

bool IsAsciiLetter(unsigned value) { return (value >= 'A' && value <= 'Z') || (value >= 'a' && value <= 'z'); }

// Unpacks the number from its low byte upwards. For example 0x02410385 gives 133, 3, 0, A, 2: bits
// 0-7, bits 8-14, bit 15, the letter byte and the top byte. A letter byte that is no ASCII letter
// is left out, so the text then has four parts.
QString PcbText(uint32_t id)
{
    if (id == 0)
        return QStringLiteral("UnKnown");
    const int low = static_cast<int>(id & 0xFF);
    const int middle = static_cast<int>((id >> 8) & 0x7F);
    const int flag = static_cast<int>((id >> 15) & 0x01);
    const unsigned letter = (id >> 16) & 0xFF;
    const int high = static_cast<int>((id >> 24) & 0xFF);
    if (IsAsciiLetter(letter))
        return QString::asprintf("%d, %d, %d, %c, %d", low, middle, flag, static_cast<char>(letter), high);
    return QString::asprintf("%d, %d, %d, %d", low, middle, flag, high);
}

} // namespace

CFieldBusDisplayDetectedHW::CFieldBusDisplayDetectedHW(IFieldBusServer& server, QWidget* parent)
    : CFieldBusDisplayBase(Description{.templateId = kTemplate,
                                       .caption = "FieldBus diagnostics  -  Display Detected HardWare",
                                       .columns = 12,
                                       .rows = 123,
                                       .panelRows = true,
                                       .scope = "fbd d timer"},
                           server, parent)
{}

void CFieldBusDisplayDetectedHW::AddHeadings()
{
    int column = 0;
    AddNodeHeadings(column);
    AddColumnHeading(column, QStringLiteral("Det PCB HW"));
    AddColumnHeading(column, QStringLiteral("Panel"));
    for (int board = 1; board <= 8; ++board)
        AddColumnHeading(column, QString::asprintf("IOMod: %d", board));
}

bool CFieldBusDisplayDetectedHW::ReadRecords() { return ReadNodes(); }

void CFieldBusDisplayDetectedHW::FillRow(int row, int record)
{
    const uint8_t* node = NodeRecord(record);
    SetPresenceCell(1, row, node);
    const uint8_t* panel = fbr::ModuleEntry(node, 0);
    // The PCB cell turns to the fault colour when the node is absent, or when entry 0, the panel,
    // has neither a processor type nor an accepted mark.
    const bool fault = node[fbr::kPresent] == 0
        || (fbr::Read<uint16_t>(panel, fbr::kMicroprocessorType) == 0 && panel[fbr::kAccepted] == 0);
    SetCell(2, row, PcbText(fbr::Read<uint32_t>(node, fbr::kPcbIdentification)), fault ? kFault : kNormal);
    for (int k = 0; k < fbr::ModuleEntries(node); ++k) {
        const uint8_t* module = fbr::ModuleEntry(node, k);
        QString text = FormatModule(module[fbr::kKind], 0);
        const uint16_t processor = fbr::Read<uint16_t>(module, fbr::kMicroprocessorType);
        if (processor != 0)
            text += QString::fromUtf8(" \xC2\xB5Pt:%1").arg(processor);
        if (IsAsciiLetter(module[fbr::kHardwareVersion]))
            text += QString::asprintf(" HwV: %c", static_cast<char>(module[fbr::kHardwareVersion]));
        // The entry itself decides which of its two version fields is shown; a zero version adds
        // no text.
        const uint32_t version = fbr::UsesSecondVersion(module) ? fbr::Read<uint32_t>(module, fbr::kSecondVersion)
                                                                : fbr::Read<uint32_t>(module, fbr::kVersion);
        if (version != 0)
            text += FormatVersion(version);
        // Entry 0 is the panel in column 3, so board k lands in column 3 + k.
        SetCell(3 + k, row, text, ModuleColour(node, k));
    }
}
