/*
 * Compares pairs of 16-bit CRC values held in one node record, the node's own and the I/O side's,
 * and shows them side by side as hexadecimal. The offset tables drive both the headings and the
 * cells, so their order fixes the columns. After a successful node read, FillRow works out texts
 * and a common colour for a pair and writes the cells if something differs. Three further values
 * have no counterpart and are shown without a comparison.
 */
#include "diagnostics/CFieldBusDisplayCRCValues.h"

#include "diagnostics/CFieldBusDisplayGrid.h"
#include "diagnostics/FieldBusRecords.h"

namespace fbr = FieldBusRecords;

namespace {

// The two offsets are byte positions within the node record. canShowRed tells whether a mismatch
// of this pair may be raised from blue to red.
struct CrcPair {
    const char* name;
    std::size_t node;
    std::size_t io;
    bool canShowRed;
};

constexpr CrcPair kCrcPairs[] = {
    {"Channels", 491, 449, true},      {"ConvTables", 493, 451, true}, {"Plugin", 495, 453, true},
    {"Pool Lists", 497, 455, true},    {"StatusText", 499, 457, true}, {"Unit", 501, 459, true},
    {"1131 Program", 503, 461, true},  {"Setup File", 511, 469, true}, {"1131 File", 513, 471, true},
    {"1131 Graph", 515, 473, true},    {"VRAXIO", 517, 475, true},     {"Retain File", 519, 477, true},
    {"Factory File", 531, 489, false},
};
// Index of the VRAXIO entry in kCrcPairs, counted from 0; it must be adjusted when entries are
// inserted before it or reordered.
constexpr int kVraxioPair = 10;
constexpr std::size_t kVraxioOtherNode = 527;
constexpr std::size_t kVraxioOtherIo = 485;

struct CrcSingle {
    const char* name;
    std::size_t offset;
};

constexpr CrcSingle kCrcSingles[] = {{"Loader", 521}, {"App", 523}, {"Language", 525}};
// Two node columns and 13 pairs of two come first: 2 + 13 * 2 = 28. A further pair moves this and
// the column count of 31 given to the base.
constexpr int kFirstSingleColumn = 28;

// Leading zeros are kept, so 0x1F reads 001F.
QString CrcText(uint16_t value) { return QString::asprintf("%04X", unsigned{value}); }

} // namespace

CFieldBusDisplayCRCValues::CFieldBusDisplayCRCValues(IFieldBusServer& server, QWidget* parent)
    : CFieldBusDisplayBase(Description{.templateId = kTemplate,
                                       .caption = "FieldBus diagnostics  -  Display CRC Values",
                                       .columns = 31,
                                       .rows = 123,
                                       .panelRows = true,
                                       .scope = "fbd crc timer"},
                           server, parent)
{}

void CFieldBusDisplayCRCValues::AddHeadings()
{
    CFieldBusDisplayGrid& grid = Grid();
    // Row -2 is the upper heading row, naming the side, and row -1 the lower one, naming the
    // value. The joined cells let one name span both columns of a pair.
    grid.SetHeadingRows(2);
    grid.SetHeadingHeight(2 * grid.HeadingHeight());
    int column = 0;
    AddNodeHeadings(column);
    grid.JoinCells(0, -2, 1, -2);
    for (const CrcPair& pair : kCrcPairs) {
        grid.QuickSetText(column, -2, QStringLiteral("JYXr"));
        grid.QuickSetText(column + 1, -2, QStringLiteral("IOS"));
        grid.QuickSetText(column, -1, QString::fromLatin1(pair.name));
        grid.JoinCells(column, -1, column + 1, -1);
        column += 2;
    }
    for (const CrcSingle& single : kCrcSingles)
        AddColumnHeading(column, QString::fromLatin1(single.name));
    grid.QuickSetText(kFirstSingleColumn, -2, QStringLiteral("JYXr"));
    grid.JoinCells(kFirstSingleColumn, -2, kFirstSingleColumn + 2, -2);
}

bool CFieldBusDisplayCRCValues::ReadRecords() { return ReadNodes(); }

void CFieldBusDisplayCRCValues::FillRow(int row, int record)
{
    const uint8_t* node = NodeRecord(record);
    SetPresenceCell(1, row, node);
    const bool nodeBlank = node[fbr::kNodeCrcBlank] != 0;
    const bool enabled = node[fbr::kEnabled] != 0;
    const bool alarm = fbr::Read<uint32_t>(node, fbr::kCrcAlarm) != 0;
    const bool downloading = node[fbr::kDownloading] != 0;
    for (int k = 0; k < static_cast<int>(std::size(kCrcPairs)); ++k) {
        // A copy, because the VRAXIO pair may switch to its other offsets for this record while
        // the table stays constant. With that source a mismatch stays blue.
        CrcPair pair = kCrcPairs[k];
        if (k == kVraxioPair && node[fbr::kCrcSource] == 0) {
            pair.node = kVraxioOtherNode;
            pair.io = kVraxioOtherIo;
            pair.canShowRed = false;
        }
        const uint16_t nodeValue = fbr::Read<uint16_t>(node, pair.node);
        const uint16_t ioValue = fbr::Read<uint16_t>(node, pair.io);
        QString nodeText;
        QString ioText;
        // Both cells stay empty when both values are 0. If one is set, the zero is printed as
        // 0000, except that a node marked blank keeps its own cell empty.
        if (nodeValue != 0 || ioValue != 0) {
            ioText = CrcText(ioValue);
            if (!nodeBlank)
                nodeText = CrcText(nodeValue);
        }
        // Blue is the starting point and remains for a node that is not enabled, even with equal
        // values. For an enabled one, equal or blank gives black; a mismatch turns red only with
        // the alarm set and no download running.
        QColor colour = kAttention;
        if (enabled && (nodeBlank || nodeValue == ioValue))
            colour = kNormal;
        else if (enabled && pair.canShowRed && alarm && !downloading)
            colour = kFault;
        // Pair 0 uses columns 2 and 3, pair 12 columns 26 and 27, just before the single values.
        const int column = 2 + 2 * k;
        const QORGridCell* nodeCell = Grid().GetCell(column, row);
        const QORGridCell* ioCell = Grid().GetCell(column + 1, row);
        if (nodeCell == nullptr || ioCell == nullptr)
            continue;
        // A change in either cell rewrites both, so the pair keeps one colour.
        if (nodeCell->text != nodeText || ioCell->text != ioText || nodeCell->textColor != colour
            || ioCell->textColor != colour) {
            SetCell(column, row, nodeText, colour);
            SetCell(column + 1, row, ioText, colour);
        }
    }
    for (int i = 0; i < static_cast<int>(std::size(kCrcSingles)); ++i) {
        const uint16_t value = fbr::Read<uint16_t>(node, kCrcSingles[i].offset);
        const QString text = value != 0 ? CrcText(value) : QString();
        const int column = kFirstSingleColumn + i;
        const QORGridCell* cell = Grid().GetCell(column, row);
        // The cell's present colour is passed back, since these values have no state of their own
        // to show.
        if (cell != nullptr && cell->text != text)
            SetCell(column, row, text, cell->textColor);
    }
}
