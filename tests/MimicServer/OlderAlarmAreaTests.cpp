/*
 * Runs the alarm area and the vertical slider against an in-process server simulator, from the
 * page's objects through the application's services to the requests the server receives. A test
 * calls Begin with the number of alarms, loads a page, and then alternates refreshes and clicks
 * with checks on the cells and on the counted calls. The facade's attached application and its
 * access check are static, so End has to undo them before the objects behind them go. The
 * refreshes share one rising tick, and alarm counts are stored before the area reads its list.
 */
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "MimicServer/CMOAlarmArea.h"
#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMOSlider.h"
#include "MimicServer/MimicTextLegibility.h"
#include "OlderPageTestSupport.h"
#include "app/CZentavialApp.h"
#include "app/FakeMainFrame.h"
#include "app/ServerCallFakes.h"
#include "app/TestAppServices.h"
#include "app/servers/AcknowledgeRequests.h"
#include "app/servers/EasState.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "connection/IoMethodTable.h"
#include "connection/RoleMethodsFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Alarm channels 2001.. (constant 50 over a high limit at 10, 5 s delay;
// when marked, 2001's delay marked by its unit byte and 2002 skipped), and
// 2090, a quiet one that a write puts into alarm.
std::string AlarmChannels(int count, bool marked = false)
{
    std::string text = "[server]\nstate = 3\ndesignation = A\nnumber = 1\n\n";
    // Channel numbers run from 2001 upwards, so count may be at most 89: a ninetieth alarm would
    // be a second channel 2090.
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(2001 + i);
        text += "[channel " + number + "]\ntag = AL" + number + "\nshortname = Alarm\ndescription = Alarm " + number
            + "\nformat = %4.1f\nunits = bar\nkind = 1\nlimittype = 1\nlimit1 = 10 high\nlimit1text = HIGH\n"
            + "range = 0 100\nprofile = constant 50\ndelay = 5\n" + (marked && i == 0 ? "delayunit = 1\n" : "")
            + (marked && i == 1 ? "status = 256\n" : "") + "\n";
    }
    // Its value 0 lies under the high limit of 10, so the channel adds nothing to the alarm total
    // until a test writes a higher value.
    text += "[channel 2090]\ntag = AL2090\nshortname = Alarm\ndescription = Late alarm\nformat = %4.1f\nkind = 1\n"
            "limittype = 1\nlimit1 = 10 high\nrange = 0 100\nprofile = constant 0\n\n";
    text += "[channel 3001]\ntag = SP3001\nshortname = Set\ndescription = Set point\nformat = %4.1f\nkind = 1\n"
            "range = 0 100\nprofile = constant 20\n";
    return text;
}

// A 20-row area without header over a 300-unit high box, with a scroll
// column.
const char* kArea = R"(<primitive x="10" y="10">
  <dynamic kind="plain" dataSource="20@0@1@1@1@1@1@1@1@1@0@0@0@0@0@0@0@0@0@0@0@@1@0@1@1@1@0@0@0@0@0"/>
  <rect name="MO:AA:0001" w="700" h="300" lineWidth="6"/>
 </primitive>)";

// The older controls live against the in-process simulator (slot 1): the
// facade attached to a started application, alarm counts stored as the
// frame's timer would.
class OlderLiveTest : public RoleMethodsFixture {
protected:
    // The fixture's own SetUp waits for Begin, because the channel text has to be loaded before
    // the connection starts and each test wants another number of alarms.
    void SetUp() override { TestSupport::EnsureQtApplication(); }
    // Builds the station from the bottom up: simulator and channels, permissions, the requests
    // that use them, the connection, the services and last the application that the facade is
    // attached to. Each step hands references or pointers to the ones after it, so the order has
    // to stay.
    void Begin(int alarms, bool marked = false)
    {
        RoleMethodsFixture::SetUp();
        // Set before the first assertion, so that a Begin that stops halfway still has the fixture
        // torn down by End.
        _begun = true;
        std::string error;
        ASSERT_TRUE(Server(1).LoadChannelText(AlarmChannels(alarms, marked), error)) << error;
        settings.allowAck = 1;
        permissions = std::make_unique<StationPermissions>(settings, connection.get());
        acknowledge = std::make_unique<AcknowledgeRequests>(
            settings, AcknowledgeRequests::Services{*connection, mainFrame, panel, *permissions, password});
        panel.running = false;
        Start({1});
        services = std::make_unique<TestAppServices>(connection.get());
        services->settings = &settings;
        services->permissions = permissions.get();
        services->acknowledge = acknowledge.get();
        services->mainFrame = &mainFrame;
        serverCalls = std::make_unique<ServerCallWrappers>(
            settings,
            ServerCallWrappers::Services{*connection, mainFrame, station.easPanel, station.panelPc, *permissions});
        // Every group is switched on, as in the table Refresh counts with, so that no alarm drops
        // out of the list or the count because of its group.
        GroupTable all{};
        std::fill(std::begin(all.entries), std::end(all.entries), 1);
        serverCalls->SetShowGroups(all);
        services->serverCalls = serverCalls.get();
        app = std::make_unique<CZentavialApp>();
        app->StartServices(services->Started());
        CMOClientEditorInterface::AttachApplication(app.get());
        // The start itself may make server calls; with the logs emptied here a test counts only
        // its own.
        ClearCallLogs();
    }
    void TearDown() override { End(); }
    // Takes down in the reverse order of Begin: the static facade lets go first, then the page,
    // then the application, and after it the services it was started with. It may run twice or
    // before any Begin, since resetting an empty pointer does nothing and _begun guards the
    // fixture's TearDown. The tests that loop rely on this when they call End ahead of each Begin.
    void End()
    {
        CMOClientEditorInterface::SetControlAccessCheck({});
        CMOClientEditorInterface::AttachApplication(nullptr);
        page.reset();
        app.reset();
        services.reset();
        serverCalls.reset();
        acknowledge.reset();
        permissions.reset();
        if (_begun)
            RoleMethodsFixture::TearDown();
        _begun = false;
    }
    // One refresh pass, the counts first as the frame's timer keeps them.
    bool Refresh(CMOAlarmArea* area, bool force = false)
    {
        GroupTable all{};
        std::fill(std::begin(all.entries), std::end(all.entries), 1);
        AlarmCountRecord counts{};
        // The count must succeed exactly when a server is active, so this also holds in the test
        // that loses its only server, where a failed count is the right answer.
        EXPECT_EQ(connection->CountAlarms(all, counts), connection->IsAnyServerActive());
        services->eas->SetAlarmCounts(counts);
        // Each pass is 500 ms later than the one before; the first runs at 100500.
        tick += 500;
        page->channels.context.tickCount = tick;
        return area->Refresh(&page->channels.context, force);
    }
    // The page owns the area, so the returned pointer holds until the next LoadArea or End.
    CMOAlarmArea* LoadArea()
    {
        page = std::make_unique<OlderPageTest::Page>();
        page->Load(kArea, "area");
        return page->Object<CMOAlarmArea>(u"MO:AA:0001");
    }
    std::string Cell(CMOAlarmArea* area, const char* name)
    {
        LxElement* element = area->Cells()->elementNamed(name);
        return element != nullptr ? element->string() : "<none>";
    }
    // The channel number is the first four bytes of the last acknowledge request. A missing or
    // shorter request gives 0, which is no channel of these tests. The bytes are copied because a
    // byte buffer promises no alignment for an integer.
    int32_t AcknowledgedChannel()
    {
        const std::vector<uint8_t> request = LastRequest(1, IoPosition::AcknowledgeChannel);
        int32_t channel = 0;
        if (request.size() >= sizeof channel)
            std::memcpy(&channel, request.data(), sizeof channel);
        return channel;
    }

    StationSettings settings;
    FakeMainFrame mainFrame;
    servercalls_test::FakeEasPanel panel;
    servercalls_test::FakeAcknowledgePassword password;
    std::unique_ptr<StationPermissions> permissions;
    std::unique_ptr<AcknowledgeRequests> acknowledge;
    servercalls_test::UnwatchedServices station;
    std::unique_ptr<ServerCallWrappers> serverCalls;
    std::unique_ptr<TestAppServices> services;
    std::unique_ptr<CZentavialApp> app;
    std::unique_ptr<OlderPageTest::Page> page;
    uint64_t tick = 100000;

private:
    bool _begun = false;
};

TEST_F(OlderLiveTest, TwentyRowsOfFiftyAlarmsScrollByThePage)
{
    Begin(50);
    CMOAlarmArea* area = LoadArea();
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(area->Rows(), 20);
    EXPECT_TRUE(Refresh(area));
    EXPECT_EQ(area->Source().Total(), 50);
    EXPECT_EQ(area->Source().Count(), 20);
    EXPECT_EQ(Cell(area, "TAG:00"), "AL2001");
    // Row 19 is the twentieth alarm, 2001 + 19 = 2020, written with five digits.
    EXPECT_EQ(Cell(area, "CHANNR:19"), "02020");
    EXPECT_EQ(Cell(area, "DESCR:00"), "Alarm 2001");

    LxElement* bar = area->Cells()->elementNamed("SCROLLBAR");
    LxElement* thumb = area->Cells()->elementNamed("SCROLLBARVAR");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(thumb, nullptr);
    // The thumb's share of the bar is the share of the alarms that is shown: 20 of 50, or 0.4 of
    // its height.
    EXPECT_NEAR(thumb->rheight(), bar->rheight() * 20 / 50, 1e-9);

    // Page down at the foot of the scroll column: by the page, then to the
    // last page once first + 2 x page reaches the total.
    const double foot = 10 + 300 - 5;
    // From first entry 0 the test 0 + 2 x 20 = 40 stays under 50, so the click moves a whole page
    // to 20. The second click finds 20 + 40 = 60, past the total, and goes to the last full page
    // at 50 - 20 = 30. A third one has nowhere to go and stays there.
    area->ScrollClick(foot);
    EXPECT_EQ(area->Source().FirstIndex(), 20);
    area->ScrollClick(foot);
    EXPECT_EQ(area->Source().FirstIndex(), 30);
    // The click sets the first entry; the cells and the thumb are compared after the refresh that
    // follows. Entry 30 is channel 2001 + 30 = 2031.
    Refresh(area);
    EXPECT_EQ(Cell(area, "TAG:00"), "AL2031");
    EXPECT_NEAR(thumb->ry(), bar->ry() + 30.0 / 50 * bar->rheight(), 1e-9);
    area->ScrollClick(foot);
    EXPECT_EQ(area->Source().FirstIndex(), 30);
    // Page up at the head.
    area->ScrollClick(area->ScrollTop() + 2);
    // A page back from 30 is 30 - 20 = 10, so the way up need not pass the same first entries as
    // the way down.
    EXPECT_EQ(area->Source().FirstIndex(), 10);

    // A new alarm: back to the first entry.
    const double high = 60;
    // The value 60 is over the limit of 10, which makes channel 2090 the fifty-first alarm. The
    // area stands at entry 10 here, so a return to 0 can come only from the new alarm.
    ASSERT_TRUE(CMOClientEditorInterface().WriteChannelValue(2090, &high));
    Refresh(area);
    EXPECT_EQ(area->Source().FirstIndex(), 0);
    EXPECT_EQ(area->Source().Total(), 51);
    EXPECT_EQ(Cell(area, "TAG:00"), "AL2001");
}

TEST_F(OlderLiveTest, DelayTimesCarryTheirUnitMarkAndStatusTextsTheClientsCaptions)
{
    Begin(3, true);
    // The caption has three characters to show that the cell takes just its first one. Captions
    // have to be in place before the refresh that reads them.
    mainFrame.captions[CMOClientEditorInterface::kTextMarker] = u"min";
    mainFrame.captions[10706] = u"Overgeslagen";
    CMOAlarmArea* area = LoadArea();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(Refresh(area));
    ASSERT_EQ(Cell(area, "TAG:00"), "AL2001");
    EXPECT_EQ(Cell(area, "DT:00"), "5.0m") << "the marker caption's first character";
    EXPECT_EQ(Cell(area, "DT:02"), "5.0 ") << "no unit byte: a blank";
    // The second channel has the skipped status, so row 01 shows the caption set for it in place
    // of a built-in text.
    ASSERT_EQ(Cell(area, "TAG:01"), "AL2002");
    EXPECT_EQ(Cell(area, "STATUS:01"), "Overgeslagen");
}

TEST_F(OlderLiveTest, AStatusReadsOnItsCellInBothFlashPhases)
{
    Begin(3, true);
    mainFrame.captions[10706] = u"Skipped";
    CMOAlarmArea* area = LoadArea();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(Refresh(area));
    ASSERT_EQ(Cell(area, "STATUS:01"), "Skipped");
    // The flash redraw colours the cell as a refresh does.
    for (const int32_t phase : {1, 0, 1, 0}) {
        // Each phase comes round twice, so colours that drift when a phase is entered again would
        // be found too. No refresh runs in between: SetFlashState alone has to leave the cells
        // readable.
        SCOPED_TRACE(phase);
        area->SetFlashState(phase);
        for (const char* row : {"00", "01", "02"}) {
            SCOPED_TRACE(row);
            const LxElement* text = area->Cells()->elementNamed((std::string("STATUS:") + row).c_str());
            const LxElement* box = area->Cells()->elementNamed((std::string("STATUSRECT:") + row).c_str());
            ASSERT_NE(text, nullptr);
            ASSERT_NE(box, nullptr);
            // A row without a status has no text to read, so only its block is checked against the
            // row.
            if (text->string()[0] != '\0') {
                EXPECT_GE(MimicTextLegibility::Ratio(text->foreground(), box->background()),
                          MimicTextLegibility::kMinTextRatio);
            }
            // A block in a colour of its own stands out 3:1 from its row.
            const LxElement* tag = area->Cells()->elementNamed((std::string("TAGRECT:") + row).c_str());
            ASSERT_NE(tag, nullptr);
            if (box->background() != tag->background()) {
                EXPECT_GE(MimicTextLegibility::Ratio(box->background(), tag->background()), 3.0);
            }
        }
    }
}

// The cells take the scheme's colours when they are built; the view's
// recolouring of a dimmed page maps every element once more, which the area
// sets back, but for the scroll column's fixed colours, dimmed once, and the
// rows' status cells, written on every refresh.
TEST_F(OlderLiveTest, TheCellsKeepTheSchemesColoursThroughThePagesRecolouring)
{
    Begin(3, true);
    CMOAlarmArea* area = LoadArea();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(Refresh(area));
    struct Colours {
        std::string name;
        uint32_t foreground;
        uint32_t background;
    };
    // Keeps each cell's colours as built, in the order of the walk. The second walk finds its
    // entry by position, so the area must neither add, remove nor reorder cells when it applies
    // its scheme.
    std::vector<Colours> built;
    LxPrimitive* cells = area->Cells();
    for (LxElement* element = cells->firstElement(); element != nullptr; element = cells->nextElement(element)) {
        built.push_back({element->name(), element->foreground(), element->background()});
        // Halves the three colour bytes at once; the mask drops the bit that a shift pushes from
        // one byte into the next. White 0xFFFFFF becomes 0x7FFFFF by the shift and 0x7F7F7F by the
        // mask.
        element->foreground((element->foreground() >> 1) & 0x7F7F7Fu);
        element->background((element->background() >> 1) & 0x7F7F7Fu);
    }
    EXPECT_TRUE(area->ApplyColorScheme());
    std::size_t k = 0;
    for (LxElement* element = cells->firstElement(); element != nullptr; element = cells->nextElement(element), ++k) {
        SCOPED_TRACE(built[k].name);
        // A row's status cell is written on every refresh.
        if (built[k].name.starts_with("STATUS") && built[k].name.find(':') != std::string::npos)
            continue;
        // The scroll column is expected to keep the halved colours, and every other cell that is
        // compared its built ones. A second halving of the column would fail here as much as a
        // reset to its first colour.
        const bool fixed = built[k].name.starts_with("BUTTONSCROLL") || built[k].name.starts_with("SCROLLBAR");
        const bool filled = built[k].name.find("RECT") != std::string::npos || built[k].name == "FOCUS";
        EXPECT_EQ(element->foreground(), fixed ? (built[k].foreground >> 1) & 0x7F7F7Fu : built[k].foreground);
        if (fixed || filled) {
            EXPECT_EQ(element->background(), fixed ? (built[k].background >> 1) & 0x7F7F7Fu : built[k].background);
        }
    }
}

TEST_F(OlderLiveTest, AClickAcknowledgesItsRowAndOnAnAcknowledgedRowAll)
{
    Begin(5);
    CMOAlarmArea* area = LoadArea();
    ASSERT_NE(area, nullptr);
    Refresh(area);
    ASSERT_EQ(area->Source().Count(), 5);
    // The middle of a row in window pixels, so that rounding to a whole pixel cannot land in the
    // row next to it.
    const auto rowY = [&](int row) {
        return static_cast<int32_t>(area->RowTop() + area->RowHeight() * row + area->RowHeight() / 2);
    };
    ClearCallLogs();
    // Row 2 is the third alarm, 2001 + 2 = 2003. A row not yet acknowledged sends its own channel
    // number and no command for all.
    EXPECT_TRUE(area->OnButtonDown(40, rowY(2)));
    EXPECT_EQ(CallsOf(1, IoPosition::AcknowledgeChannel), 1);
    EXPECT_EQ(AcknowledgedChannel(), 2003);
    EXPECT_EQ(CallsOf(1, IoPosition::ForceCommand), 0);

    // The area learns from this refresh that the row is acknowledged. Only then does the same
    // click turn from the single channel into the command for all alarms.
    Refresh(area);
    ClearCallLogs();
    area->OnButtonDown(40, rowY(2));
    EXPECT_EQ(CallsOf(1, IoPosition::AcknowledgeChannel), 0);
    EXPECT_EQ(CallsOf(1, IoPosition::ForceCommand), 1);

    // Below the last row nothing is sent.
    ClearCallLogs();
    area->OnButtonDown(40, rowY(30));
    EXPECT_EQ(CallsOf(1, IoPosition::AcknowledgeChannel) + CallsOf(1, IoPosition::ForceCommand), 0);
}

TEST_F(OlderLiveTest, TheAcknowledgeButtonAcknowledgesTheShownRows)
{
    Begin(3);
    CMOAlarmArea* area = LoadArea();
    ASSERT_NE(area, nullptr);
    Refresh(area);
    ClearCallLogs();
    // The three rows go out in one block request, not one request each.
    EXPECT_TRUE(area->AcknowledgeShownRows());
    EXPECT_EQ(CallsOf(1, IoPosition::AcknowledgeBlChnn), 1);
    // Brings in the acknowledged states; without it the next call would still see rows to
    // acknowledge and send the block request again.
    Refresh(area);
    // All shown rows acknowledged: the fallback.
    ClearCallLogs();
    area->AcknowledgeShownRows();
    EXPECT_EQ(CallsOf(1, IoPosition::AcknowledgeBlChnn), 0);
    EXPECT_EQ(CallsOf(1, IoPosition::ForceCommand), 1);
}

// A failed list call is no empty list: the rows shown stay. A row's new
// alarm whose details do not come is not shown with the texts of the row's
// alarm before, and its details are read again at the next refresh.
TEST_F(OlderLiveTest, AFailedReadKeepsTheRowsAndReadsTheDetailsAgain)
{
    Begin(50);
    CMOAlarmArea* area = LoadArea();
    ASSERT_NE(area, nullptr);
    Refresh(area);
    ASSERT_EQ(Cell(area, "TAG:00"), "AL2001");

    // Both list calls are made to fail, so the test does not depend on which of the two the area
    // uses.
    for (const int32_t position : {IoPosition::GetAlarmXXXList, IoPosition::GetAlarmXXXListCG})
        Server(1).SetForcedStatus(position, 5, IoServerSimulator::ForcedMode::AfterApplying);
    Refresh(area);
    EXPECT_EQ(area->Source().Count(), 20);
    EXPECT_EQ(Cell(area, "TAG:00"), "AL2001");
    for (const int32_t position : {IoPosition::GetAlarmXXXList, IoPosition::GetAlarmXXXListCG})
        Server(1).ClearForcedStatus(position);

    // The next page: every row takes another alarm.
    area->ScrollClick(10 + 300 - 5);
    ASSERT_EQ(area->Source().FirstIndex(), 20);
    // The list is read again this time and only the details fail: the rows know their new channels
    // but have no texts for them.
    Server(1).SetForcedStatus(IoPosition::GetBlockChannelData, 5, IoServerSimulator::ForcedMode::AfterApplying);
    Refresh(area);
    EXPECT_NE(Cell(area, "TAG:00"), "AL2001");
    Server(1).ClearForcedStatus(IoPosition::GetBlockChannelData);
    // The details arrive one refresh late, for entry 20, which is channel 2001 + 20 = 2021. They
    // have to be asked for again even though the row's alarm did not change since the refresh
    // before.
    Refresh(area);
    EXPECT_EQ(Cell(area, "TAG:00"), "AL2021");
}

// Rows that take other alarms show their values only from a whole value
// read: a failed or short one leaves their value and state blank (never the
// record of the channel that stood there, nor zeros), and a click on such a
// row acknowledges its own alarm, not every alarm.
TEST_F(OlderLiveTest, ARowShowsOnlyTheValueReadForItsOwnAlarm)
{
    enum class Answer { Failed, Short, Whole };
    for (const Answer answer : {Answer::Failed, Answer::Short, Answer::Whole}) {
        SCOPED_TRACE(static_cast<int>(answer));
        // Every answer starts from a new simulator and a new area, so nothing read in the pass
        // before can fill the rows. In the first pass End finds nothing begun.
        End();
        Begin(50);
        CMOAlarmArea* area = LoadArea();
        ASSERT_NE(area, nullptr);
        Refresh(area);
        ASSERT_EQ(Cell(area, "VALUE:00"), "50.0");
        area->ScrollClick(10 + 300 - 5);
        ASSERT_EQ(area->Source().FirstIndex(), 20);
        if (answer == Answer::Failed)
            Server(1).SetForcedStatus(IoPosition::UpdateBlockChannelData, 5,
                                      IoServerSimulator::ForcedMode::AfterApplying);
        if (answer == Answer::Short) {
            // One record of the twenty asked, a zeroed one.
            std::vector<uint8_t> reply(20 * sizeof(_CHANUPDATERECORD) + sizeof(int32_t), 0);
            // The count of records stands behind the room for all twenty, so the reply has its
            // full length and only this number says that one record came.
            const int32_t one = 1;
            std::memcpy(reply.data() + 20 * sizeof(_CHANUPDATERECORD), &one, sizeof one);
            Server(1).SetScriptedReply(IoPosition::UpdateBlockChannelData, reply);
        }
        Refresh(area, true);
        ASSERT_EQ(Cell(area, "TAG:00"), "AL2021");
        const bool whole = answer == Answer::Whole;
        // Row 05 is checked as well as row 00, because the short reply does hold a record for the
        // first row. That zeroed record must not show as 0.0 either.
        EXPECT_EQ(Cell(area, "VALUE:00"), whole ? "50.0" : "");
        EXPECT_EQ(Cell(area, "VALUE:05"), whole ? "50.0" : "");
        EXPECT_EQ(Cell(area, "DT:00"), whole ? "5.0 " : "");
        ClearCallLogs();
        const int32_t rowY = static_cast<int32_t>(area->RowTop() + area->RowHeight() / 2);
        // The click comes while the row has no value and no state. It has to go by the alarm's own
        // channel, 2021, and must not take the unread state for an acknowledged one, which would
        // acknowledge every alarm.
        EXPECT_TRUE(area->OnButtonDown(40, rowY));
        EXPECT_EQ(CallsOf(1, IoPosition::AcknowledgeChannel), 1);
        EXPECT_EQ(AcknowledgedChannel(), 2021);
        EXPECT_EQ(CallsOf(1, IoPosition::ForceCommand), 0);
        Server(1).ClearForcedStatus(IoPosition::UpdateBlockChannelData);
        Server(1).ClearScriptedReply(IoPosition::UpdateBlockChannelData);
        // With whole answers again one plain refresh is enough to fill the rows left blank.
        Refresh(area);
        EXPECT_EQ(Cell(area, "VALUE:00"), "50.0");
    }
}

TEST_F(OlderLiveTest, WithEveryServerLostTheRowsGo)
{
    Begin(50);
    CMOAlarmArea* area = LoadArea();
    ASSERT_NE(area, nullptr);
    Refresh(area);
    ASSERT_EQ(Cell(area, "TAG:00"), "AL2001");

    pinger.SetReachable(Address(1), false);
    // The connection notices a changed reachability only in its cycle, so the ping result is set
    // first and a cycle run after it, both when the server goes and when it returns.
    RunCycle(1);
    ASSERT_FALSE(connection->IsAnyServerActive());
    Refresh(area);
    // This is the opposite of a failed list call: with no server left the rows must go, since
    // nobody can confirm them any more.
    EXPECT_EQ(area->Source().Count(), 0);
    EXPECT_EQ(Cell(area, "TAG:00"), "");

    pinger.SetReachable(Address(1), true);
    RunCycle(1);
    ASSERT_TRUE(connection->IsAnyServerActive());
    Refresh(area);
    EXPECT_EQ(Cell(area, "TAG:00"), "AL2001");
}

TEST_F(OlderLiveTest, AnEmptyListIsBlankedOnTwoRefreshesAndThenLeftAlone)
{
    Begin(0);
    CMOAlarmArea* area = LoadArea();
    ASSERT_NE(area, nullptr);
    // Fetch returns whether the cells need writing. An empty list says so twice, then no longer,
    // which spares the later refreshes the blanking.
    EXPECT_TRUE(area->Source().Fetch(false, 1000));
    EXPECT_TRUE(area->Source().Fetch(false, 1500));
    EXPECT_FALSE(area->Source().Fetch(false, 2000));
    EXPECT_FALSE(area->Source().Fetch(false, 2500));

    // Through the area: a text put into a cell after the blanking stays.
    Refresh(area);
    Refresh(area);
    // A mark no refresh would write itself: if the area blanked the cell again, the text would be
    // gone.
    area->Cells()->elementNamed("TAG:00")->string("kept");
    Refresh(area);
    EXPECT_EQ(Cell(area, "TAG:00"), "kept");
}

// ------------------------------------------------------------------ slider

// A writable vertical slider over set point 3001 (range 0..100), its bar
// 100 units high.
const char* kSliderPage = R"(<layer index="0" name="800x600"/>
 <primitive x="100" y="100">
  <dynamic kind="color" dataSource="0@3001@20@80@1@255@65280@0" textFormat="%5.1f" min="0" max="100"/>
  <rect name="MO:VS:0001" w="40" h="100" fill="2" bg="#808080"/>
  <text name="VALUE" x="0" y="104"/>
 </primitive>)";

// The zoom of the page and the upward move in window pixels. At zoom 1.0 ten pixels are 10 units,
// at 0.8 sixteen are 16 / 0.8 = 20, so the written values are 30 and 40.
struct DragCase {
    double zoom;
    int upPixels;
};

TEST_F(OlderLiveTest, ADragWritesOneValueEqualToTheBarsValue)
{
    for (const DragCase& c : {DragCase{1.0, 10}, DragCase{0.8, 16}}) {
        SCOPED_TRACE(c.zoom);
        End();
        Begin(0);
        CMOClientEditorInterface::SetControlAccessCheck([](int32_t) { return true; });
        page = std::make_unique<OlderPageTest::Page>();
        page->Load(kSliderPage, "slider");
        page->mimic->FitZoom(800 * c.zoom, 600 * c.zoom, nullptr);
        auto* slider = page->Object<CMOVerticalSlider>(u"MO:VS:0001");
        ASSERT_NE(slider, nullptr);
        // The same value 20 as the simulator's set point. The page's channel here is the test's
        // own and does not follow the server, which is why the result is read back through the
        // facade.
        page->channels.Set({.number = 3001, .value = 20, .rangeLow = 0, .rangeHigh = 100});
        ASSERT_TRUE(slider->Refresh(&page->channels.context, true));
        ClearCallLogs();

        // Press on the bar (page 180..200), move up, release: client pixels.
        const double x = 120 * c.zoom;
        const double y = 190 * c.zoom;
        // The three events go through the graph, as a user's would, so the conversion from pixels
        // to page units is part of what is tested.
        page->Graph()->OnButtonDown(page->window.get(), x, y, 1, 0);
        EXPECT_TRUE(slider->IsDragging());
        page->Graph()->OnMotion(page->window.get(), x, y - c.upPixels, 1, 0);
        page->Graph()->OnButtonUp(page->window.get(), x, y - c.upPixels, 1, 0);
        // The view's own dispatch of the same release writes nothing more.
        slider->OnButtonUp(static_cast<int32_t>(x), static_cast<int32_t>(y - c.upPixels));

        EXPECT_EQ(CallsOf(1, IoPosition::SetChannelData), 1);
        _CHANUPDATERECORD read{};
        ASSERT_TRUE(CMOClientEditorInterface().UpdateChannelData(3001, read));
        EXPECT_DOUBLE_EQ(read.value, slider->DragValue());
        // The bar's top follows the pointer: pixels through the zoom.
        EXPECT_NEAR(read.value, 20 + c.upPixels / c.zoom, 1e-9);
    }
}

TEST_F(OlderLiveTest, APressRefusedByTheLockStartsNoDrag)
{
    Begin(0);
    CMOClientEditorInterface::SetControlAccessCheck([](int32_t) { return false; });
    page = std::make_unique<OlderPageTest::Page>();
    page->Load(kSliderPage, "refused");
    auto* slider = page->Object<CMOVerticalSlider>(u"MO:VS:0001");
    ASSERT_NE(slider, nullptr);
    page->channels.Set({.number = 3001, .value = 20, .rangeLow = 0, .rangeHigh = 100});
    slider->Refresh(&page->channels.context, true);
    ClearCallLogs();
    // The same spot on the bar that starts a drag in the test before, so only the refusing check
    // can stop it. The move and release that follow must not write either.
    page->Graph()->OnButtonDown(page->window.get(), 120, 190, 1, 0);
    EXPECT_FALSE(slider->IsDragging());
    page->Graph()->OnMotion(page->window.get(), 120, 150, 1, 0);
    page->Graph()->OnButtonUp(page->window.get(), 120, 150, 1, 0);
    EXPECT_EQ(CallsOf(1, IoPosition::SetChannelData), 0);
}

} // namespace
