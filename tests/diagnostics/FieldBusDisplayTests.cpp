// The fieldbus displays over a simulated IO server whose diagnostic blocks
// the tests script: presence and module colours, the texts of each display,
// the row layouts, the layout keeper and the reset command.

#include "TestSupport/QtApplication.h"
#include "connection/IoMethodTable.h"
#include "connection/RoleMethodsFixture.h"
#include "diagnostics/CFieldBusDisplayBRDValues.h"
#include "diagnostics/CFieldBusDisplayCRCValues.h"
#include "diagnostics/CFieldBusDisplayDetectedHW.h"
#include "diagnostics/CFieldBusDisplayGrid.h"
#include "diagnostics/CFieldBusDisplayNetworkDiagnostics.h"
#include "diagnostics/CFieldBusDisplayValues.h"
#include "diagnostics/CFieldBusDisplayWorksOrders.h"
#include "diagnostics/CFieldBusDisplayXEDiagnostics.h"
#include "diagnostics/CFieldBusJyxunitDINDiagnostics.h"
#include "diagnostics/CFieldBusResize.h"
#include "diagnostics/ConnectionFieldBusServer.h"
#include "diagnostics/FieldBusBlocks.h"
#include "diagnostics/FieldBusRecords.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);

// Notes each cell the display writes and passes the call on unchanged. The grid's contents cannot
// show that the same text was written twice; this set can, once a test has cleared it between two
// ticks.
template <class Display>
class Recording : public Display {
public:
    using Display::Display;
    void SetCell(int column, int row, const QString& text, const QColor& colour) override
    {
        written.insert({column, row});
        Display::SetCell(column, row, text, colour);
    }
    std::set<std::pair<int, int>> written;
};

// Runs the displays against simulated server 1. A test scripts the diagnostic blocks, opens
// displays and calls Tick, which reads the blocks and fills the grid before the cells are checked.
class FieldBusDisplayTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        RoleMethodsFixture::SetUp();
        Start({1});
        // The lambda looks the connection up at each call, so the server object keeps no pointer
        // of its own to it.
        server = std::make_unique<ConnectionFieldBusServer>([this] { return connection.get(); });
    }
    void TearDown() override
    {
        // The displays were built on *server, so they go before it is reset. A display that has
        // already deleted itself left a null QPointer here, and deleting null does nothing.
        for (const QPointer<QDialog>& display : displays)
            delete display.data();
        // No event loop runs at this point, so pending deleteLater calls are carried out by hand
        // while the server still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        server.reset();
        RoleMethodsFixture::TearDown();
    }

    // The display lives on the heap because closing it makes it delete itself; the QPointer in
    // displays notices that. The returned reference is valid only until then.
    template <class Display>
    Display& Open()
    {
        auto* display = new Display(*server);
        displays.emplace_back(display);
        display->show();
        return *display;
    }

    // Replaces the node reply for later reads. The bytes of the block as it is now are passed on,
    // so a test that changes its block afterwards scripts it again.
    void Script(const NodeBlock& nodes) { Server(1).SetScriptedReply(IoPosition::DiagnosticsGetJYXC, nodes.Bytes()); }
    void Script(const WorksOrderBlock& orders)
    {
        Server(1).SetScriptedReply(IoPosition::DiagnosticsGetWO, orders.Bytes());
    }

    static QString Text(CFieldBusDisplayBase& display, int column, int row)
    {
        const QORGridCell* cell = display.Grid().GetCell(column, row);
        // The marker keeps a missing cell apart from a cell that exists with empty text, which
        // several tests expect.
        return cell != nullptr ? cell->text : QStringLiteral("<none>");
    }
    static QColor Colour(CFieldBusDisplayBase& display, int column, int row)
    {
        return display.GetCellTextColor(column, row);
    }

    std::unique_ptr<ConnectionFieldBusServer> server;
    std::vector<QPointer<QDialog>> displays;
};

// Row i shows record i + 1, so case 0 goes into record 1. The cases also fix which flag wins: a
// present node that is downloading shows "Downl." although it is not enabled, and an absent,
// enabled node without a valid IP shows "INV. IPNR" although its download flag is set.
TEST_F(FieldBusDisplayTest, PresenceCellFollowsTheNodeFlags)
{
    struct Case {
        uint8_t present, download, enabled, ipValid;
        const char* text;
        QColor colour;
    };
    const Case cases[] = {
        {1, 1, 0, 0, "Downl.", kBlue},   {1, 0, 1, 0, "Present", kBlack},   {1, 0, 0, 1, "Present", kBlue},
        {0, 1, 1, 0, "INV. IPNR", kRed}, {0, 0, 1, 1, "NOT Present", kRed}, {0, 0, 0, 1, "NOT Enabled", kBlue},
    };
    NodeBlock nodes;
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const Case& c = cases[i];
        nodes.Set<uint8_t>(i + 1, 8, c.present).Set<uint8_t>(i + 1, 9, c.download);
        nodes.Set<uint8_t>(i + 1, 10, c.enabled).Set<uint8_t>(i + 1, 11, c.ipValid).Set<int32_t>(i + 1, 12, 1);
    }
    Script(nodes);
    auto& display = Open<CFieldBusDisplayValues>();
    display.Tick();
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        EXPECT_EQ(Text(display, 1, i), QString::fromLatin1(cases[i].text)) << i;
        EXPECT_EQ(Colour(display, 1, i), cases[i].colour) << i;
    }
}

// The same module entry is judged by two displays. They differ in one case: a module detected as
// expected on an absent node is red among the module values but black among the works orders.
TEST_F(FieldBusDisplayTest, ModuleColoursFollowStateAcceptanceAndPresence)
{
    struct Case {
        const char* what;
        uint8_t present, accepted, state, expectedKind, kind;
        QColor colour;
        QColor worksOrderColour;
    };
    // State 3 gives blue and the accepted flag gives black, both although the kinds differ. State
    // 2 gives black only when the detected kind equals the expected one, and state 0 without
    // acceptance is red even though the kinds are equal.
    const Case cases[] = {
        {"second version", 1, 0, 3, 1, 2, kBlue, kBlue},
        {"accepted", 0, 1, 0, 1, 2, kBlack, kBlack},
        {"detected as expected", 1, 0, 2, 4, 4, kBlack, kBlack},
        {"detected as expected, node absent", 0, 0, 2, 4, 4, kRed, kBlack},
        {"detected otherwise", 1, 0, 2, 4, 5, kRed, kRed},
        {"not detected", 1, 0, 0, 4, 4, kRed, kRed},
    };
    NodeBlock nodes;
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const Case& c = cases[i];
        // Byte 0 is the module count; at 0 no entry would be used and there would be no module to
        // colour.
        nodes.Set<uint8_t>(i + 1, 0, 1).Set<uint8_t>(i + 1, 8, c.present).Set<uint8_t>(i + 1, 11, 1);
        nodes.Module<uint8_t>(i + 1, 0, 0, c.expectedKind).Module<uint8_t>(i + 1, 0, 2, c.accepted);
        nodes.Module<uint8_t>(i + 1, 0, 3, c.kind).Module<uint8_t>(i + 1, 0, 5, c.state);
    }
    Script(nodes);
    // The works orders stay all zero, so the colours checked in that display come from the node
    // records alone.
    Script(WorksOrderBlock{});
    auto& modules = Open<CFieldBusDisplayBRDValues>();
    auto& orders = Open<CFieldBusDisplayWorksOrders>();
    modules.Tick();
    orders.Tick();
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        // The first module sits in column 3 here and in column 2 of the works orders display.
        EXPECT_EQ(Colour(modules, 3, i), cases[i].colour) << cases[i].what;
        EXPECT_EQ(Colour(orders, 2, i), cases[i].worksOrderColour) << cases[i].what;
    }
}

TEST_F(FieldBusDisplayTest, DetectedHardwareTexts)
{
    NodeBlock nodes;
    // The text takes the bytes from the low end: 05 gives 5, 80 gives "0, 1", 41 is the letter A
    // and 07 gives 7. In record 2 the third byte is 20, a space, and its place in the list is left
    // out: "5, 0, 0, 7".
    nodes.Present(1).Set<uint8_t>(1, 0, 2).Set<uint32_t>(1, 4, 0x07'41'80'05u);
    nodes.Module<uint16_t>(1, 0, 7, 12).Module<uint8_t>(1, 0, 2, 1).Module<uint8_t>(1, 0, 3, 129);
    // The version is printed from the low byte up, so 0x04030201 reads 1.2.3.4. The letter at
    // offset 6 becomes the HwV part.
    nodes.Module<uint8_t>(1, 1, 3, 1).Module<uint8_t>(1, 1, 6, 'C').Module<uint32_t>(1, 1, 13, 0x04030201u);
    nodes.Present(2).Set<uint32_t>(2, 4, 0x07'20'00'05u);
    Script(nodes);
    auto& display = Open<CFieldBusDisplayDetectedHW>();
    display.Tick();
    EXPECT_EQ(Text(display, 2, 0), QStringLiteral("5, 0, 1, A, 7"));
    EXPECT_EQ(Colour(display, 2, 0), kBlack);
    // The two escaped bytes are the micro sign in UTF-8, hence fromUtf8 and not a plain literal.
    EXPECT_EQ(Text(display, 3, 0), QString::fromUtf8("LOP-7 \xC2\xB5Pt:12"));
    EXPECT_EQ(Text(display, 4, 0), QStringLiteral("DI-16 HwV: C V:1.2.3.4"));
    EXPECT_EQ(Text(display, 2, 1), QStringLiteral("5, 0, 0, 7"));
    EXPECT_EQ(Colour(display, 2, 1), kRed);
    EXPECT_EQ(Text(display, 3, 1), QString());
}

// Nine entries of 33 bytes from byte 28 end at byte 325. A tenth would cover bytes 325 to 357,
// where other tests place the communication figures at 337 and 349, so the count byte must not be
// followed past nine.
TEST_F(FieldBusDisplayTest, AModuleCountBeyondTheRecordUsesNineEntries)
{
    NodeBlock nodes;
    nodes.Present(1).Set<uint8_t>(1, 0, 255);
    for (int k = 0; k < 9; ++k)
        nodes.Module<uint8_t>(1, k, 3, 1).Module<uint8_t>(1, k, 2, 1);
    Script(nodes);
    auto& display = Open<CFieldBusDisplayDetectedHW>();
    display.Tick();
    // Entry k is shown in column 3 + k, so the ninth, k = 8, is in column 11, the last of the 12.
    EXPECT_EQ(Text(display, 11, 0), QStringLiteral("DI-16"));
    EXPECT_EQ(display.Grid().GetNumberCols(), 12);
}

TEST_F(FieldBusDisplayTest, NetworkAgesAndPortTexts)
{
    // 89 and 90 fix the change from seconds to minutes: 90 / 60 = 1.50. Further up, 5400 / 3600 =
    // 1.50 hours and 129600 / 86400 = 1.500 days, the days with three decimals.
    const uint32_t ages[] = {89, 90, 5400, 129600};
    const char* const shown[] = {"89Sec", "1.50Min", "1.50Hour", "1.500Day"};
    NodeBlock nodes;
    WorksOrderBlock orders;
    for (int i = 0; i < 4; ++i) {
        nodes.Present(i + 1);
        // The first byte is shown as two digits, low half first: 0x21 gives 1 in column 2 and 2 in
        // column 3. Being nonzero, it also keeps the row visible.
        orders.Network<uint8_t>(i + 1, 0, 0x21).Network<uint32_t>(i + 1, 17, ages[i]);
    }
    // Port A: 100M full duplex, flags bit 3 and E, designated and forwarding,
    // a neighbour; port B: no link but flags, role and state.
    orders.Network<uint8_t>(1, 21, static_cast<uint8_t>(3 | (3 << 3)))
        .Network<uint8_t>(1, 22, 0x02 | 0x04 | 0x08 | 0x10);
    for (int b = 0; b < 6; ++b)
        orders.Network<uint8_t>(1, 23 + b, static_cast<uint8_t>(0xA0 + b));
    // Each port takes 12 bytes of the network record, port A from offset 21 and port B from 33,
    // and six columns of the grid, from 9 and from 15.
    orders.Network<uint16_t>(1, 29, 300).Network<uint16_t>(1, 31, 7);
    orders.Network<uint8_t>(1, 33, static_cast<uint8_t>(6 | (5 << 3))).Network<uint8_t>(1, 34, 0x40);
    // A node that reports with an all-zero network record has no row here.
    nodes.Present(5);
    Script(nodes);
    Script(orders);
    auto& display = Open<CFieldBusDisplayNetworkDiagnostics>();
    display.Tick();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Text(display, 8, i), QString::fromLatin1(shown[i])) << ages[i];
    EXPECT_EQ(Text(display, 2, 0), QStringLiteral("1"));
    EXPECT_EQ(Text(display, 3, 0), QStringLiteral("2"));
    EXPECT_EQ(Text(display, 9, 0), QStringLiteral("100M-FD"));
    // This is not the byte 0x1E in hex, though it looks like it. The text has four places: bit 3
    // as 0 or 1, then letters for set flags, with a space where a flag is clear. Port B's 0x40
    // therefore reads "0  M".
    EXPECT_EQ(Text(display, 10, 0), QStringLiteral("1E  "));
    EXPECT_EQ(Text(display, 11, 0), QStringLiteral("DESIGNATED-FORWARD"));
    EXPECT_EQ(Text(display, 12, 0), QStringLiteral("A0:A1:A2:A3:A4:A5"));
    EXPECT_EQ(Text(display, 13, 0), QStringLiteral("300"));
    EXPECT_EQ(Text(display, 14, 0), QStringLiteral("7"));
    EXPECT_EQ(Text(display, 15, 0), QString());
    EXPECT_EQ(Text(display, 16, 0), QStringLiteral("0  M"));
    // A role and state without names of their own are shown as numbers: 6 | (5 << 3) has 6 in the
    // low three bits and 5 in the next three.
    EXPECT_EQ(Text(display, 17, 0), QStringLiteral("Role 6-State 5"));
    EXPECT_EQ(Text(display, 18, 0), QStringLiteral("_"));
    EXPECT_GT(display.Grid().GetRowHeight(0), 0);
    EXPECT_EQ(display.Grid().GetRowHeight(4), 0);
    // Rows -1 and -2 hold the headings. With six columns a port, port 4 begins at 9 + 3 * 6 = 27.
    EXPECT_EQ(display.Grid().GetCell(9, -2)->text, QStringLiteral("Port: 1|A"));
    EXPECT_EQ(display.Grid().GetCell(27, -2)->text, QStringLiteral("Port: 4|D"));
}

TEST_F(FieldBusDisplayTest, CrcPairsAreColouredAndUnchangedCellsAreNotWritten)
{
    NodeBlock nodes;
    // Writes both sides of one CRC pair. In the pairs used here the node side lies 42 bytes after
    // the IO side: 491 and 449, 527 and 485.
    const auto pair = [&](int record, std::size_t node, std::size_t io, uint16_t nodeValue, uint16_t ioValue) {
        nodes.Set<uint16_t>(record, node, nodeValue).Set<uint16_t>(record, io, ioValue);
    };
    // Record 1: equal; record 2: differing, no alarm; record 3: differing
    // with the CRC alarm; record 4: the same while downloading; record 5:
    // node side blank; record 6: not enabled; record 7: VRAXIO from its
    // second pair, which is never red.
    for (int record = 1; record <= 7; ++record)
        nodes.Present(record).Set<uint8_t>(record, 3, 1);
    pair(1, 491, 449, 0x1234, 0x1234);
    pair(2, 491, 449, 0x1234, 0x1235);
    pair(3, 491, 449, 0x1234, 0x1235);
    // Bit 0 at offset 533 is the alarm that turns a differing pair from blue to red.
    nodes.Set<uint32_t>(3, 533, 1);
    pair(4, 491, 449, 0x1234, 0x1235);
    nodes.Set<uint32_t>(4, 533, 1).Set<uint8_t>(4, 9, 1);
    pair(5, 491, 449, 0x1234, 0x1235);
    // Byte 2 empties the node side. With nothing to compare, the IO value stays black despite the
    // difference and the alarm.
    nodes.Set<uint8_t>(5, 2, 1).Set<uint32_t>(5, 533, 1);
    pair(6, 491, 449, 0x1234, 0x1234);
    // Clearing the enabled byte makes even an equal pair blue.
    nodes.Set<uint8_t>(6, 10, 0);
    nodes.Set<uint8_t>(7, 3, 0).Set<uint32_t>(7, 533, 1);
    pair(7, 527, 485, 0x0001, 0x0002);
    nodes.Set<uint16_t>(1, 521, 0xBEEF);
    Script(nodes);
    auto& display = Open<Recording<CFieldBusDisplayCRCValues>>();
    display.Tick();
    struct Case {
        int row;
        const char* node;
        const char* io;
        QColor colour;
    };
    const Case cases[] = {
        {0, "1234", "1234", kBlack}, {1, "1234", "1235", kBlue}, {2, "1234", "1235", kRed},
        {3, "1234", "1235", kBlue},  {4, "", "1235", kBlack},    {5, "1234", "1234", kBlue},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(display, 2, c.row), QString::fromLatin1(c.node)) << c.row;
        EXPECT_EQ(Text(display, 3, c.row), QString::fromLatin1(c.io)) << c.row;
        EXPECT_EQ(Colour(display, 2, c.row), c.colour) << c.row;
        EXPECT_EQ(Colour(display, 3, c.row), c.colour) << c.row;
    }
    EXPECT_EQ(Text(display, 22, 6), QStringLiteral("0001"));
    EXPECT_EQ(Colour(display, 22, 6), kBlue);
    EXPECT_EQ(Text(display, 28, 0), QStringLiteral("BEEF"));
    // A pair with 0 on both sides is left empty and not shown as "0000".
    EXPECT_EQ(Text(display, 4, 0), QString()) << "both values 0";
    EXPECT_EQ(display.Grid().GetCell(2, -1)->text, QStringLiteral("Channels"));
    EXPECT_EQ(display.Grid().GetCell(3, -2)->text, QStringLiteral("IOS"));

    // The second tick reads the same reply, so the CRC cells have nothing new to show. Only the
    // presence cells in column 1 may be written again.
    display.written.clear();
    display.Tick();
    for (const auto& [column, row] : display.written)
        EXPECT_EQ(column, 1) << "column " << column << " row " << row << " written again";
}

TEST_F(FieldBusDisplayTest, CommunicationFiguresAndTheErrorPercentage)
{
    NodeBlock nodes;
    // 4000000000 is beyond the largest signed 32-bit value, 2147483647, so the display has to
    // treat this counter as unsigned.
    nodes.Present(1).Set<float>(1, 337, 12.5f).Set<uint32_t>(1, 349, 4000000000u);
    // The expected 2.20% is 22 in 1000, while 10 and 6 add up to only 16: the error figure is not
    // the plain sum of the two counters.
    nodes.Set<int32_t>(1, 12, 1000).Set<int32_t>(1, 16, 10).Set<int32_t>(1, 20, 6).Set<int32_t>(1, 24, 77);
    // Errors with a total of 0 at offset 12: there is nothing to divide by, and the percentage
    // cell stays empty.
    nodes.Present(2).Set<int32_t>(2, 16, 3);
    // 20 in 1000 is exactly 2.00% and must stay black; the 2.20% in row 0 is red.
    nodes.Present(3).Set<int32_t>(3, 12, 1000).Set<int32_t>(3, 16, 20);
    Script(nodes);
    auto& display = Open<CFieldBusDisplayValues>();
    display.Tick();
    EXPECT_EQ(Text(display, 2, 0), QStringLiteral("12.50%"));
    EXPECT_EQ(Text(display, 10, 0), QStringLiteral("4000000000"));
    EXPECT_EQ(Text(display, 14, 0), QStringLiteral("2.20%"));
    EXPECT_EQ(Colour(display, 14, 0), kRed);
    EXPECT_EQ(Text(display, 15, 0), QStringLiteral("77"));
    EXPECT_EQ(Text(display, 14, 1), QString());
    EXPECT_EQ(Text(display, 14, 2), QStringLiteral("2.00%"));
    EXPECT_EQ(Colour(display, 14, 2), kBlack);
}

TEST_F(FieldBusDisplayTest, CountersAndWorksOrders)
{
    NodeBlock nodes;
    // Record 99 is row 98, the last row of the 99-row layout. The counters at 389 and 445 are 56
    // bytes, or 14 values, apart, which matches columns 2 and 16.
    nodes.Present(99).Set<uint8_t>(99, 0, 2).Set<uint32_t>(99, 389, 5).Set<uint32_t>(99, 445, 9);
    WorksOrderBlock orders;
    // The second text has 17 characters for a 16-character field. The G falls into the following
    // field, and the display must stop before it.
    orders.Text(144 * 99, "WO-PANEL-0099").Text(144 * 99 + 16, "0123456789ABCDEFG");
    JyxeDiagnosticsBlock extended{};
    // Value 149 is the last of the 150 four-byte values in a 600-byte record. Low byte first,
    // these bytes are 0x80000001, or 2147483649 unsigned. Values start in column 2, hence column
    // 151, and the heading counts from 1, hence ID:150.
    std::memcpy(extended.data + 600 * 99 + 4 * 149, "\x01\x00\x00\x80", 4);
    Script(nodes);
    Script(orders);
    Server(1).SetScriptedReply(IoPosition::DiagnosticsGetJYXE,
                               std::vector<uint8_t>(extended.data, extended.data + sizeof extended.data));
    auto& counters = Open<CFieldBusJyxunitDINDiagnostics>();
    auto& works = Open<CFieldBusDisplayWorksOrders>();
    auto& es = Open<CFieldBusDisplayXEDiagnostics>();
    counters.Tick();
    works.Tick();
    es.Tick();
    EXPECT_EQ(Text(counters, 2, 98), QStringLiteral("5"));
    EXPECT_EQ(Text(counters, 16, 98), QStringLiteral("9"));
    EXPECT_EQ(Text(works, 2, 98), QStringLiteral("WO-PANEL-0099"));
    EXPECT_EQ(Text(works, 3, 98), QStringLiteral("0123456789ABCDEF"));
    EXPECT_EQ(Text(es, 151, 98), QStringLiteral("2147483649"));
    EXPECT_EQ(es.Grid().GetCell(151, -1)->text, QStringLiteral("ID:150"));
}

TEST_F(FieldBusDisplayTest, LayoutsOf99And123And138Rows)
{
    NodeBlock nodes;
    // Every record reports, including 0 and 100, which have no row in any layout. A row still
    // hidden below is therefore hidden by its layout and not for want of data.
    for (int record = 0; record < 125; ++record)
        nodes.Present(record);
    WorksOrderBlock orders;
    for (int record = 0; record < 125; ++record)
        orders.Network<uint8_t>(record, 0, 1);
    Script(nodes);
    Script(orders);
    auto& es = Open<CFieldBusJyxunitDINDiagnostics>();
    auto& hardware = Open<CFieldBusDisplayDetectedHW>();
    auto& network = Open<CFieldBusDisplayNetworkDiagnostics>();
    es.Tick();
    hardware.Tick();
    network.Tick();
    EXPECT_EQ(es.Grid().GetNumberRows(), 99);
    EXPECT_EQ(Text(es, 0, 98), QStringLiteral("JYX99"));
    EXPECT_GT(es.Grid().GetRowHeight(98), 0);
    EXPECT_EQ(hardware.Grid().GetNumberRows(), 123);
    EXPECT_EQ(Text(hardware, 0, 99), QStringLiteral("LOP01"));
    EXPECT_EQ(Text(hardware, 0, 122), QStringLiteral("LOP24"));
    EXPECT_GT(hardware.Grid().GetRowHeight(122), 0);
    // The 123 node rows are followed by 15 more, labelled U01 to U15. No node record belongs to
    // them, so they keep height 0.
    EXPECT_EQ(network.Grid().GetNumberRows(), 138);
    EXPECT_EQ(Text(network, 0, 123), QStringLiteral("U01"));
    EXPECT_EQ(Text(network, 0, 137), QStringLiteral("U15"));
    EXPECT_GT(network.Grid().GetRowHeight(122), 0);
    EXPECT_EQ(network.Grid().GetRowHeight(123), 0);
    EXPECT_EQ(network.Grid().GetRowHeight(137), 0);
    EXPECT_EQ(network.windowTitle(), QStringLiteral("FieldBus diagnostics  -  Display NetworkDiagnostics"));
}

// The row labels and presence cells, with their headings, stay at the left
// edge while the display's many columns scroll sideways.
TEST_F(FieldBusDisplayTest, TheFirstTwoColumnsStayWhenTheGridScrollsSideways)
{
    Script(NodeBlock{}.Present(1));
    JyxeDiagnosticsBlock extended{};
    Server(1).SetScriptedReply(IoPosition::DiagnosticsGetJYXE,
                               std::vector<uint8_t>(extended.data, extended.data + sizeof extended.data));
    auto& es = Open<CFieldBusDisplayXEDiagnostics>();
    es.Tick();
    // Lets the pending layout work run, since the checks below measure real positions.
    QCoreApplication::processEvents();
    CFieldBusDisplayGrid& grid = es.Grid();
    // A hidden row could give an empty rectangle, whose right edge is -1, and the scroll check
    // below would then pass without scrolling.
    ASSERT_GT(grid.GetRowHeight(0), 0);
    const QTableView* locked = grid.LockedView();
    ASSERT_NE(locked, nullptr);
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    ASSERT_FALSE(grid.grab().isNull());
    // A negative right edge means that column 1 has left the grid's own view; from here on only
    // the locked view can show it.
    EXPECT_LT(grid.visualRect(grid.model()->index(0, 1)).right(), 0) << "the grid scrolled";
    EXPECT_TRUE(locked->isVisible());
    EXPECT_EQ(locked->geometry().left(), grid.viewport()->geometry().left());
    EXPECT_EQ(locked->width(), grid.GetColWidth(0) + grid.GetColWidth(1));
    // Both views take indexes from the same model. In the locked one, column 0 starts at 0 and
    // column 1 directly after it, whatever the scroll position.
    for (int column : {0, 1})
        EXPECT_EQ(locked->visualRect(grid.model()->index(0, column)).left(), column == 0 ? 0 : grid.GetColWidth(0));
    EXPECT_TRUE(locked->isColumnHidden(2));
}

TEST_F(FieldBusDisplayTest, ARowShowsAgainWhenItsNodeReports)
{
    NodeBlock nodes;
    Script(nodes);
    auto& display = Open<CFieldBusDisplayBRDValues>();
    display.Tick();
    EXPECT_EQ(display.Grid().GetRowHeight(6), 0);
    nodes.Present(7);
    Script(nodes);
    display.Tick();
    EXPECT_EQ(display.Grid().GetRowHeight(6), display.DefaultRowHeight());
    // The empty block is scripted before the failure is forced. If the display used the reply of a
    // failed read, row 6 would disappear and the next check would notice.
    Script(NodeBlock{});
    Server(1).SetForcedStatus(IoPosition::DiagnosticsGetJYXC, 5, IoServerSimulator::ForcedMode::AfterApplying);
    display.Tick();
    EXPECT_EQ(display.Grid().GetRowHeight(6), display.DefaultRowHeight()) << "a failed read changes nothing";
    Server(1).ClearForcedStatus(IoPosition::DiagnosticsGetJYXC);
    // The same empty block, now read with success, hides the row again.
    display.Tick();
    EXPECT_EQ(display.Grid().GetRowHeight(6), 0);
}

TEST_F(FieldBusDisplayTest, EachDisplayRefreshesEvery500Ms)
{
    Script(NodeBlock{}.Present(1));
    Script(WorksOrderBlock{});
    // All eight displays stay open together, each with its own timer.
    std::vector<CFieldBusDisplayBase*> all{
        &Open<CFieldBusDisplayDetectedHW>(),  &Open<CFieldBusDisplayNetworkDiagnostics>(),
        &Open<CFieldBusDisplayWorksOrders>(), &Open<CFieldBusDisplayXEDiagnostics>(),
        &Open<CFieldBusDisplayBRDValues>(),   &Open<CFieldBusDisplayCRCValues>(),
        &Open<CFieldBusDisplayValues>(),      &Open<CFieldBusJyxunitDINDiagnostics>(),
    };
    for (CFieldBusDisplayBase* display : all) {
        EXPECT_TRUE(display->IsInitialised());
        EXPECT_TRUE(display->IsRefreshTimerRunning());
        EXPECT_EQ(display->RefreshIntervalMs(), 500);
        EXPECT_EQ(display->Grid().GetCell(0, -1)->text, QStringLiteral("JYXr"));
        EXPECT_EQ(display->Grid().GetCell(1, -1)->text, QStringLiteral("JYX Status"));
    }
    // The timers read the server by themselves.
    ClearCallLogs();
    // No Tick is called in this test, so each counted read comes from a timer. The count is a
    // total over the displays, and the 30 seconds only leave room for a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return CallsOf(1, IoPosition::DiagnosticsGetJYXC) >= 8; }, 30000));
    EXPECT_EQ(Text(*all.front(), 1, 0), QStringLiteral("Present"));
}

TEST_F(FieldBusDisplayTest, ResetAndEscSendCommand8InTheThreeCounterDisplays)
{
    std::vector<CFieldBusDisplayBase*> withReset{&Open<CFieldBusDisplayXEDiagnostics>(),
                                                 &Open<CFieldBusDisplayValues>(),
                                                 &Open<CFieldBusJyxunitDINDiagnostics>()};
    // Reads the last forced command as three words. They start at -1, so a missing or short
    // request cannot pass for 8, 0, 0.
    const auto lastCommand = [&] {
        const std::vector<uint8_t> request = LastRequest(1, IoPosition::ForceCommand);
        std::array<int32_t, 3> words{-1, -1, -1};
        if (request.size() >= sizeof words)
            std::memcpy(words.data(), request.data(), sizeof words);
        return words;
    };
    for (CFieldBusDisplayBase* display : withReset) {
        ASSERT_NE(display->ResetButton(), nullptr);
        ClearCallLogs();
        QTest::mouseClick(display->ResetButton(), Qt::LeftButton);
        EXPECT_EQ(lastCommand(), (std::array<int32_t, 3>{8, 0, 0})) << display->TemplateId();
        // Without this, the command sent by the click could be taken for the one sent by Esc.
        ClearCallLogs();
        QTest::keyClick(display, Qt::Key_Escape);
        EXPECT_EQ(lastCommand(), (std::array<int32_t, 3>{8, 0, 0})) << display->TemplateId();
        // Esc normally rejects a QDialog and so hides it; here it only sends the reset.
        EXPECT_TRUE(display->isVisible());
    }
    auto& hardware = Open<CFieldBusDisplayDetectedHW>();
    EXPECT_EQ(hardware.ResetButton(), nullptr);
}

TEST_F(FieldBusDisplayTest, ClosingPathsDeleteTheDisplay)
{
    QPointer<CFieldBusDisplayBase> byOk = &Open<CFieldBusDisplayValues>();
    QPointer<CFieldBusDisplayBase> byCloseBox = &Open<CFieldBusDisplayXEDiagnostics>();
    QPointer<CFieldBusDisplayBase> byRequest = &Open<CFieldBusDisplayCRCValues>();
    QTest::mouseClick(&byOk->OkButton(), Qt::LeftButton);
    byCloseBox->close();
    // The request is only noted: the display stays visible until its next Tick carries out the
    // closing.
    byRequest->RequestClose();
    EXPECT_TRUE(byRequest->isVisible());
    byRequest->Tick();
    // Deferred deletes need an event loop or this call. Only after it do the QPointers turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(byOk.isNull());
    EXPECT_TRUE(byCloseBox.isNull());
    EXPECT_TRUE(byRequest.isNull());
}

TEST_F(FieldBusDisplayTest, LayoutKeeperShrinksToTheScreenAndIgnoresSmallSizes)
{
    // Built without Open, so the display is not shown and the keeper captures its layout before
    // any window system resizing.
    auto* display = new CFieldBusDisplayValues(*server);
    displays.emplace_back(display);
    CFieldBusDisplayGrid& grid = display->Grid();
    grid.SetLayout(16, 123, false);
    grid.SetUp();
    const int gridX = grid.x();
    CFieldBusResize resize;
    // On a screen of 800 x 500 the display is cut to 750 x 400, that is 50 less in width and 100
    // less in height.
    resize.CaptureLayout(*display, grid, display->OkButton(), display->ResetButton(), QSize(800, 500));
    EXPECT_EQ(display->width(), 750);
    EXPECT_EQ(display->height(), 400);
    // Twice the gap to the right of a grid 880 wide in a display 900 wide. If gridX were 10, the
    // gap would be 10, marginX 20 and the grid below 800 - 20 - 50 = 730 wide.
    const int marginX = 2 * (900 - (gridX + 880));
    EXPECT_EQ(grid.width(), 800 - marginX - 50);
    EXPECT_EQ(grid.x(), gridX);
    // QRect::right() is left + width - 1, so a button ending 10 pixels before the edge of 750
    // reports 739.
    EXPECT_EQ(display->OkButton().geometry().right(), 750 - 10 - 1);

    display->resize(600, 300);
    resize.Resize(*display, grid, display->OkButton(), display->ResetButton());
    const QSize kept = grid.size();
    EXPECT_EQ(kept.width(), 600 - marginX);
    // The 16 columns share the client width by whole-number division, so a few pixels may remain
    // over.
    EXPECT_EQ(grid.GetColWidth(3), grid.ClientWidth() / 16);
    // Too narrow, too low, and both: one small side is enough for the keeper to leave the grid as
    // it was.
    for (const QSize small : {QSize(200, 300), QSize(600, 200), QSize(150, 150)}) {
        display->resize(small);
        resize.Resize(*display, grid, display->OkButton(), display->ResetButton());
        EXPECT_EQ(grid.size(), kept) << small.width() << " x " << small.height();
    }
    // At 300 pixels, 16 equal columns could have at most 18 pixels each; with the minimum switched
    // on they get 40.
    resize.SetMinColumnWidth();
    display->resize(300, 300);
    resize.Resize(*display, grid, display->OkButton(), display->ResetButton());
    EXPECT_EQ(grid.GetColWidth(3), 40);
}

TEST(FieldBusDisplayFormats, ModulesAndVersions)
{
    // Kind 0 is "Unknown" only while the version is 0 as well; with a version it names the IO
    // base. A kind without a name, such as 7, shows its number.
    EXPECT_EQ(CFieldBusDisplayBase::FormatModule(0, 0), QStringLiteral("Unknown"));
    EXPECT_EQ(CFieldBusDisplayBase::FormatModule(0, 0x01020304u), QStringLiteral("IO-Base V:4.3.2.1"));
    EXPECT_EQ(CFieldBusDisplayBase::FormatModule(255, 0), QStringLiteral("NoHW"));
    EXPECT_EQ(CFieldBusDisplayBase::FormatModule(7, 0), QStringLiteral("UnKnown:7"));
    EXPECT_EQ(CFieldBusDisplayBase::ModuleKindText(140), CFieldBusDisplayBase::ModuleKindText(144));
    // Rows 0 to 98 are records 1 to 99 and rows 99 to 122 are records 101 to 124, so records 0 and
    // 100 are skipped. From row 123 on there is no record, and -1 says so.
    EXPECT_EQ(CFieldBusDisplayBase::RecordOfRow(0), 1);
    EXPECT_EQ(CFieldBusDisplayBase::RecordOfRow(98), 99);
    EXPECT_EQ(CFieldBusDisplayBase::RecordOfRow(99), 101);
    EXPECT_EQ(CFieldBusDisplayBase::RecordOfRow(122), 124);
    EXPECT_EQ(CFieldBusDisplayBase::RecordOfRow(123), -1);
}

TEST(FieldBusDisplayFormats, ModuleEntriesStopAtTheNineTheRecordHolds)
{
    // 9 and 10 are the values on either side of the limit, and 255 is the largest the count byte
    // can hold.
    for (const auto& [count, used] : {std::pair{0, 0}, {1, 1}, {9, 9}, {10, 9}, {255, 9}}) {
        uint8_t node[537]{};
        node[0] = static_cast<uint8_t>(count);
        EXPECT_EQ(FieldBusRecords::ModuleEntries(node), used) << count;
    }
}

} // namespace
