/*
 * Shows one row of network figures per node, decoded from a packed record that lies in the works
 * order block, from kNetworkBase on. ReadRecords therefore needs both the node and the works order
 * read to succeed. ShowsRow drops nodes without network data, and FillRow turns the bytes of the
 * rest into text through the small formatting functions above it. Headings and cells share a fixed
 * order: nine leading columns, then six for each of the four ports, 33 in total.
 */
#include "diagnostics/CFieldBusDisplayNetworkDiagnostics.h"

#include "diagnostics/CFieldBusDisplayGrid.h"
#include "diagnostics/FieldBusRecords.h"

#include <QHeaderView>

namespace fbr = FieldBusRecords;

namespace {

constexpr int kPorts = 4;
constexpr int kPortColumns = 6;
constexpr int kFirstPortColumn = 9;
// A record starts with one byte of version and features, four 32-bit counters at 1 to 16 and the
// 32-bit age at 17; the ports follow at 21, 12 bytes each.
constexpr std::size_t kFirstPortOffset = 21;
constexpr std::size_t kPortBytes = 12;

// The unit changes at one and a half of the next one: 89 gives "89Sec", 90 gives "1.50Min", 5400
// gives "1.50Hour" and 129600 gives "1.500Day".
QString AgeText(uint32_t seconds)
{
    if (seconds <= 89)
        return QString::asprintf("%uSec", seconds);
    if (seconds <= 5399)
        return QString::asprintf("%.2fMin", seconds / 60.0);
    if (seconds <= 129599)
        return QString::asprintf("%.2fHour", seconds / 3600.0);
    return QString::asprintf("%.3fDay", seconds / 86400.0);
}

// Bits 0 and 1 select the speed and bit 2 the duplex, so 0x07 reads "1G-FD". Speed 0 gives an
// empty text whatever the duplex bit says.
QString LinkText(uint8_t link)
{
    static const char* const kSpeeds[] = {"", "10M", "100M", "1G"};
    const int speed = link & 0x03;
    if (speed == 0)
        return {};
    return QString::fromLatin1(kSpeeds[speed]) + QStringLiteral("-")
        + ((link & 0x04) != 0 ? QStringLiteral("FD") : QStringLiteral("HD"));
}

// Uses the bits of the same byte that LinkText leaves alone: bit 3 as a digit, bits 4 to 6 as
// letters. A clear bit leaves a blank so that letters keep their place; 0x58 gives "1E M".
QString FlagsText(uint8_t link)
{
    return QString::asprintf("%u%c%c%c", (link >> 3) & 1u, (link & 0x10) != 0 ? 'E' : ' ',
                             (link & 0x20) != 0 ? 'I' : ' ', (link & 0x40) != 0 ? 'M' : ' ');
}

// The role is in bits 0-2 and the state in bits 3-5. 0x1A gives "ROOT-FORWARD"; values past the
// four named ones are shown as numbers, so 0x25 gives "Role 5-State 4" instead of reading beyond
// the arrays.
QString RoleStateText(uint8_t value)
{
    static const char* const kRoles[] = {"UNKNOWN", "ALT_BACKUP", "ROOT", "DESIGNATED"};
    static const char* const kStates[] = {"BLOCK", "LISTEN", "LEARN", "FORWARD"};
    const unsigned role = value & 0x07;
    const unsigned state = (value >> 3) & 0x07;
    const QString roleText = role < 4 ? QString::fromLatin1(kRoles[role]) : QString::asprintf("Role %u", role);
    const QString stateText = state < 4 ? QString::fromLatin1(kStates[state]) : QString::asprintf("State %u", state);
    return roleText + QStringLiteral("-") + stateText;
}

QString MacText(const uint8_t* mac)
{
    if (std::all_of(mac, mac + 6, [](uint8_t byte) { return byte == 0; }))
        return QStringLiteral("_");
    return QString::asprintf("%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
}

} // namespace

CFieldBusDisplayNetworkDiagnostics::CFieldBusDisplayNetworkDiagnostics(IFieldBusServer& server, QWidget* parent)
    : CFieldBusDisplayBase(Description{.templateId = kTemplate,
                                       .caption = "FieldBus diagnostics  -  Display NetworkDiagnostics",
                                       .columns = 33,
                                       .rows = 138,
                                       .panelRows = true,
                                       .scope = "fbd n timer"},
                           server, parent)
{}

void CFieldBusDisplayNetworkDiagnostics::AddHeadings()
{
    CFieldBusDisplayGrid& grid = Grid();
    grid.SetHeadingRows(2);
    grid.SetHeadingHeight(2 * DefaultRowHeight());
    int column = 0;
    AddNodeHeadings(column);
    for (const char* heading : {"Version", "Features", "CPU_Rx", "CPU_Tx", "CPU_Ovr", "STP_TC_Count", "STP_TC_Since"})
        AddColumnHeading(column, QString::fromLatin1(heading));
    for (int port = 1; port <= kPorts; ++port) {
        // AddColumnHeading moves column on, so the port's first column is kept here for the joined
        // title above its six headings, such as "Port: 1|A".
        const int first = column;
        for (const char* heading :
             {"Link speed&duplex", "Flags", "STP_Role&State", "STP_Neighbour_MAC", "BPDU_TX", "BPDU_RX"})
            AddColumnHeading(column, QString::fromLatin1(heading));
        grid.QuickSetText(first, -2, QString::asprintf("Port: %d|%c", port, 'A' + port - 1));
        grid.JoinCells(first, -2, first + kPortColumns - 1, -2);
    }
}

bool CFieldBusDisplayNetworkDiagnostics::ReadRecords() { return ReadNodes() && ReadWorksOrders(); }

// The node must report and its network record must hold at least one byte that is not zero;
// otherwise the record gets no row.
bool CFieldBusDisplayNetworkDiagnostics::ShowsRow(int record) const
{
    if (IsEmptyNode(record))
        return false;
    const uint8_t* network
        = WorksOrders() + fbr::kNetworkBase + fbr::kNetworkRecordBytes * static_cast<std::size_t>(record);
    return !std::all_of(network, network + fbr::kNetworkRecordBytes, [](uint8_t byte) { return byte == 0; });
}

void CFieldBusDisplayNetworkDiagnostics::FillRow(int row, int record)
{
    SetPresenceCell(1, row, NodeRecord(record));
    const uint8_t* network
        = WorksOrders() + fbr::kNetworkBase + fbr::kNetworkRecordBytes * static_cast<std::size_t>(record);
    // The low four bits are the version and the high four the features: 0x21 shows 1 and 2.
    SetCell(2, row, QString::asprintf("%u", network[0] & 0x0Fu), kNormal);
    SetCell(3, row, QString::asprintf("%u", (network[0] >> 4) & 0x0Fu), kNormal);
    for (int i = 0; i < 4; ++i)
        SetCell(4 + i, row, QString::asprintf("%u", fbr::Read<uint32_t>(network, 1 + 4 * static_cast<std::size_t>(i))),
                kNormal);
    SetCell(8, row, AgeText(fbr::Read<uint32_t>(network, 17)), kNormal);
    for (int port = 0; port < kPorts; ++port) {
        // Port 2 of a record, for example, starts at byte 21 + 12 = 33 and fills columns 15 to 20.
        // Within the entry, byte 0 holds role and state, byte 1 the link, bytes 2-7 the
        // neighbour's MAC, and two 16-bit counts follow at 8 and 10.
        const uint8_t* entry = network + kFirstPortOffset + kPortBytes * static_cast<std::size_t>(port);
        const int column = kFirstPortColumn + kPortColumns * port;
        SetCell(column, row, LinkText(entry[1]), kNormal);
        SetCell(column + 1, row, FlagsText(entry[1]), kNormal);
        SetCell(column + 2, row, RoleStateText(entry[0]), kNormal);
        SetCell(column + 3, row, MacText(entry + 2), kNormal);
        SetCell(column + 4, row, QString::asprintf("%u", unsigned{fbr::Read<uint16_t>(entry, 8)}), kNormal);
        SetCell(column + 5, row, QString::asprintf("%u", unsigned{fbr::Read<uint16_t>(entry, 10)}), kNormal);
    }
}
