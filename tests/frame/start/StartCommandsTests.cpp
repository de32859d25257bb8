/*
 * Checks how the main frame starts up and reacts to command lines, channel messages and server
 * status reports, and how server selection, settings commands and the clock and zone watches
 * behave on their own. The frame tests run a real CMainFrame over fakes: input enters through
 * OnTimer, OnChannelMessage or OnServerStatusMessage, and the outcome is read from the opened
 * pages, the notice, the asked questions and the bottom bar. There MakeFrame has to come before
 * StartUp, because the first tick already uses the services it installs. The later tests give one
 * object recording fakes that append to a shared call list, so the order of effects is checked
 * along with the effects.
 */
#include "frame/start/StartCommands.h"

#include "SystemUtilities/ITimeZoneSystem.h"
#include "TestSupport/QtApplication.h"
#include "app/station/StationSettings.h"
#include "app/station/TextTable.h"
#include "connection/TextRecords.h"
#include "frame/CMainFrame.h"
#include "frame/FakeBarServices.h"
#include "frame/FakeFrameServices.h"
#include "frame/PageDisplayFake.h"
#include "frame/bars/CBottomBarDlg.h"
#include "frame/bars/CZEVButton.h"
#include "frame/pages/PageDisplay.h"
#include "frame/start/CConnLostDlg.h"
#include "frame/start/ClientSettingsCommands.h"
#include "frame/start/ConnectionStateHandler.h"
#include "frame/start/IIndependentServerChannels.h"
#include "frame/start/IServerPreference.h"
#include "frame/start/IServerSwitchFollowUp.h"
#include "frame/start/ITimeChangeListener.h"
#include "frame/start/ServerSelection.h"
#include "frame/start/TimeChangeWatch.h"
#include "frame/start/ZoneChangeWatch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QToolButton>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Bounds the wait for a message from another process. The loop using it ends as soon as the page
// is opened, so the full time is spent only on a failure.
constexpr auto kWaitLimit = std::chrono::seconds(30);

// Goes through fs::path for the UTF-16 conversion, so that texts can be compared with plain
// literals and are readable in a failure report.
std::string Narrow(const std::u16string& text) { return fs::path(text).string(); }

// A main frame after start-up, with a page folder whose pages a fake server
// names, and the application side recorded.
class StartCommandsTest : public ::testing::Test {
protected:
    // The folder name holds the process id and the test's name, so tests running in parallel do
    // not delete each other's pages.
    void SetUp() override
    {
        // Qt widgets need an application object, so this has to come before MakeFrame builds the
        // frame.
        TestSupport::EnsureQtApplication();
        root = fs::temp_directory_path()
            / ("start-commands-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "MIMICS");
        settings.refreshTime = 500;
        settings.maxLinesLastAlarm = 1;
        // The negative numbers are the pages behind the start page words: ALARMPAGE ends at -3,
        // GROUPPAGE at -6 and GRAPHPAGE at -8 in the first test. Page 4 is reached through the
        // page cycle.
        for (const auto& [page, name] : std::map<int32_t, const char*>{{-3, "Alarms.vemx"},
                                                                       {-6, "Groups.vemx"},
                                                                       {-7, "Group.vemx"},
                                                                       {-8, "Default.vemx"},
                                                                       {4, "Engine.vemx"}})
            Answer(page, name);
    }
    void TearDown() override
    {
        // The frame goes before the folder, because its page display works on that folder.
        frame.reset();
        fs::remove_all(root);
    }

    // Makes a page known in both places a display needs: the fake server's answer by number, and a
    // file of that name in the page folder. The same number given again replaces the answer but
    // leaves the earlier file.
    void Answer(int32_t page, const char* name)
    {
        answers[page] = name;
        std::ofstream(root / "MIMICS" / name) << "<ProjectRootElement/>";
    }

    // Can be called repeatedly in one test. The fakes are kept, so flags and shown message boxes
    // carry over from one frame to the next. The services are filled in before the frame is
    // constructed from them, and the page display comes last because it needs the frame's pointer.
    void MakeFrame()
    {
        fakes.settings.value = &settings;
        fakes.shell.startupComplete = true;
        // Reads the member at the time of the call, so a test can set commandLine up to the tick
        // that uses it.
        fakes.shell.commandLine = [this] { return commandLine; };
        fakes.texts.texts = &texts;
        // The slot number becomes the last part of the text, so a question shows which slot it was
        // asked about.
        fakes.servers.serverAddress
            = [](int32_t slot) { return u"10.0.0." + fs::path(std::to_string(slot)).u16string(); };
        // Copies the fixture's descriptions at every read. A test that changes bottomButtons needs
        // a RefreshButtonTexts afterwards to see them on the bar.
        bars.readBottomButtons = [this](std::array<BottomButtonDescription, kBottomButtonCount>& buttons) {
            buttons = bottomButtons;
            return true;
        };
        frame = std::make_unique<CMainFrame>(fakes.Frame(bars.Services()));

        // Fails in two ways: kStatusNoServer while serverAnswers is off, whatever the page, and 5
        // for a page without an answer. The name is filled in only together with the result 0.
        pages.getFileName = [this](bool, int32_t page, std::u16string& name, int32_t& kind) {
            kind = page;
            const auto found = answers.find(page);
            if (!serverAnswers)
                return PageDisplay::kStatusNoServer;
            if (found == answers.end())
                return 5;
            name = fs::path(found->second).u16string();
            return 0;
        };
        // Nothing is really opened. The name is recorded without its folder, so expected values do
        // not depend on the temporary path.
        pages.openCurrentFormatPage = [this](const fs::path& path) {
            opened.push_back(path.filename().string());
            return true;
        };
        // The cycle counts from 0 and the command line from 1: /graphpage=2 asks for position 1,
        // gets page 4 and so opens Engine.vemx.
        pages.pageCyclePage = [](int32_t position) { return position == 1 ? 4 : 0; };
        pages.startPage = [this] { return startPage; };
        pages.hasActiveServer = [] { return true; };
        frame->SetPageDisplay(std::make_unique<PageDisplay>(root / "MIMICS", pages.Services(), frame.get()));
    }

    // The first tick runs the start logic.
    void StartUp() { frame->OnTimer(0); }

    CBottomBarDlg& Bar() const { return *frame->GetBottomBar(); }
    // The connection-lost questions asked so far.
    std::vector<std::string> Questions() const
    {
        std::vector<std::string> texts;
        for (const platform::HeadlessMessageBox::Shown& shown : fakes.messageBox.ShownBoxes())
            texts.push_back(Narrow(shown.text));
        return texts;
    }
    // Null while no problem is on show, so a test has to check the pointer before reading the
    // text.
    const CConnLostDlg* Notice() const { return frame->GetStartCommands().Connection().Notice(); }

    fs::path root;
    StationSettings settings;
    TextTable texts;
    std::string commandLine;
    std::string startPage = "ALARMPAGE";
    std::map<int32_t, std::string> answers;
    bool serverAnswers = true;
    std::array<BottomButtonDescription, kBottomButtonCount> bottomButtons{};
    std::vector<std::string> opened;
    FrameFakes::Services fakes;
    // This and the next member are references into fakes, which therefore has to stay declared
    // above them.
    int32_t& preferred = fakes.servers.preferred;
    std::vector<std::string>& logs = fakes.log.lines;
    PageDisplayFake pages;
    FrameFakes::BarServicesOverride bars;
    // Declared last so that it is destroyed first, while the settings, fakes and texts it was
    // given still exist.
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(StartCommandsTest, ACommandLineThatSelectsNothingLeavesTheStartupPage)
{
    // An empty number, no switch at all, or a switch other than /GRAPHPAGE leaves the start page's
    // word in force. The last two rows do give a number and override ALARMPAGE: 2 leads to page 4
    // of the cycle, 0 to the default page. Switches are accepted in lower case too.
    const struct {
        const char* commandLine;
        const char* startPage;
        const char* shown;
    } cases[] = {
        {"/GRAPHPAGE=", "ALARMPAGE", "Alarms.vemx"},   {"", "GROUPPAGE", "Groups.vemx"},
        {"/SCREEN2", "GRAPHPAGE", "Default.vemx"},     {"/screen2 /graphpage=2", "ALARMPAGE", "Engine.vemx"},
        {"/GRAPHPAGE=0", "ALARMPAGE", "Default.vemx"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.commandLine);
        commandLine = test.commandLine;
        startPage = test.startPage;
        opened.clear();
        MakeFrame();
        StartUp();
        // Compares the whole list, so opening the start page first and the selected page after it
        // would fail as well.
        EXPECT_EQ(opened, std::vector<std::string>{test.shown});
    }
}

TEST_F(StartCommandsTest, AStartSwitchFromASecondProcessOpensThePage)
{
    MakeFrame();
    StartUp();
    // Drops the start page, so that whatever is recorded from here on comes from the command
    // channel.
    opened.clear();
    // The run folder is not created by the fixture, so opening the channel has to succeed without
    // finding it there.
    const fs::path socket = root / "run" / "zentavial-screen1.sock";
    ASSERT_TRUE(frame->GetStartCommands().OpenCommandChannel(socket));

    QProcess sender;
    // A separate process sends the command, so the text really crosses the socket instead of being
    // handed over within the program.
    sender.start(QStringLiteral(ZV_COMMAND_CHANNEL_SEND),
                 {QString::fromStdString(socket.string()), QStringLiteral("COMMAND /SCREEN1 /GRAPHPAGE=2")});
    // Waiting here does not run this thread's event loop. Events still pending for the frame are
    // delivered by the loop below.
    ASSERT_TRUE(sender.waitForFinished(30000));
    ASSERT_EQ(sender.exitCode(), 0);
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    while (opened.empty() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(opened, std::vector<std::string>{"Engine.vemx"});
}

// Another program's mouse-move switch counts only while the station's
// settings name a mouse-move channel.
TEST_F(StartCommandsTest, TheMouseMoveSwitchFollowsTheChannelOfTheStationSettings)
{
    MakeFrame();
    const struct {
        int32_t channel;
        const char* argument;
        bool moving;
    } cases[] = {{0, "1", false}, {5, "1", true}, {0, "0", true}, {5, "0", false}};
    // One frame serves the four rows, so the state carries over. In row three the channel is 0 and
    // the "0" is ignored, which leaves the movement of row two on; row four sends the same "0"
    // with channel 5 and ends it.
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.channel) + " " + test.argument);
        // Changed after the frame was built: the channel has to be looked up when the message
        // arrives, not remembered from start-up.
        settings.checkMouseMoveChannel = test.channel;
        frame->GetStartCommands().OnChannelMessage({"WM_SWITCHMOUSEMOVE", test.argument, {77, 0}});
        EXPECT_EQ(fakes.mouse.moving, test.moving);
    }
}

TEST_F(StartCommandsTest, ConnectionProblemsWaitForTheFirstTickExceptAConfigurationError)
{
    // Before the first tick statuses 1 and 2 show nothing, while status 3 shows its notice at
    // once. The server's name follows the slot: 1 and 2 are named, 3 falls back to question marks.
    // Statuses 0 and 102 raise no notice even after start-up.
    const struct {
        bool started;
        uint32_t status;
        int32_t slot;
        const char* notice; // nullptr: none
    } cases[] = {
        {false, 1, 1, nullptr},
        {false, 2, 1, nullptr},
        {false, 3, 2, "Server_2 Has Error Loading Config.mdb."},
        {true, 1, 1, "Connection to server(s) lost."},
        {true, 2, 1, "NO Connection with Active Server."},
        {true, 3, 1, "Server_1 Has Error Loading Config.mdb."},
        {true, 3, 3, "??? Server Has Error Loading Config.mdb."},
        {true, 0, 0, nullptr},
        {true, 102, 1, nullptr},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.started) + " " + std::to_string(test.status));
        // A new frame for each row, so a notice from the row before cannot satisfy or spoil this
        // one.
        MakeFrame();
        if (test.started)
            StartUp();
        frame->OnServerStatusMessage(test.status, test.slot);
        if (test.notice == nullptr) {
            EXPECT_EQ(Notice(), nullptr);
        } else {
            ASSERT_NE(Notice(), nullptr);
            EXPECT_EQ(Narrow(Notice()->Text()), test.notice);
            EXPECT_TRUE(Notice()->isVisible());
        }
    }
}

TEST_F(StartCommandsTest, AConfigurationErrorDuringStartUpRaisesNoPanelPcAlarm)
{
    // The alarm depends on EnableServices and not on the first tick: with services on it is raised
    // before start-up as well as after. The notice appears in all three rows.
    const struct {
        bool enabled;
        bool started;
        bool alarm;
    } cases[] = {
        {false, false, false},
        {true, false, true},
        {true, true, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.enabled) + " " + std::to_string(test.started));
        MakeFrame();
        // The fakes outlive the frame, so an alarm raised in the previous row has to be cleared by
        // hand.
        fakes.servers.panelPcAlarm = false;
        if (test.enabled)
            frame->GetStartCommands().EnableServices();
        if (test.started)
            StartUp();
        frame->OnServerStatusMessage(ConnectionStateHandler::kStatusConfigError, 1);
        ASSERT_NE(Notice(), nullptr);
        EXPECT_EQ(fakes.servers.panelPcAlarm, test.alarm);
    }
}

TEST_F(StartCommandsTest, TheQuitButtonOfALostConnectionStaysAfterReconnecting)
{
    // The first button gets a function and a text to lose and regain. The eighth is left blank,
    // which is what lets it become Quit.
    bottomButtons[0].state = 1;
    std::u16string_view ack = u"Ack";
    // Copies three characters and no terminator. The text still ends properly because
    // bottomButtons is zeroed where it is declared.
    std::copy(ack.begin(), ack.end(), bottomButtons[0].text);
    MakeFrame();
    StartUp();
    // Brings the descriptions into the bar before the connection is lost, so that there is an Ack
    // button to disable and later restore.
    Bar().RefreshButtonTexts();
    // Starts from 1 so that both later values are real changes: 2 while the connection is lost and
    // 0 after it returns.
    frame->SetConnectionState(1);

    frame->OnServerStatusMessage(1, 1);
    // Here 7 is the button's index, counted from 0, and also the function number that Quit
    // carries.
    CZEVButton* eighth = Bar().FunctionButton(7);
    EXPECT_EQ(eighth->GetFunction(), 7);
    EXPECT_EQ(Narrow(eighth->GetButtonText()), "Quit");
    EXPECT_FALSE(Bar().FunctionButton(0)->IsButtonEnabled());
    EXPECT_TRUE(eighth->IsButtonEnabled());
    // Asks whether the icon would show if the bar did, so the result does not depend on the bar
    // being on screen.
    EXPECT_FALSE(Bar().IconButton(CBottomBarDlg::kPageUpId)->isVisibleTo(&Bar()));
    EXPECT_EQ(frame->ConnectionState(), 2);
    // A second problem only updates the notice.
    frame->OnServerStatusMessage(2, 1);
    EXPECT_EQ(Narrow(Notice()->Text()), "NO Connection with Active Server.");

    // Status 0 ends the problem. The notice goes and Ack and the page-up icon come back, but Quit
    // keeps its place, and the connection state becomes 0 rather than the 1 it had before the
    // loss.
    frame->OnServerStatusMessage(0, 1);
    EXPECT_EQ(Notice(), nullptr);
    EXPECT_EQ(eighth->GetFunction(), 7);
    EXPECT_EQ(Narrow(eighth->GetButtonText()), "Quit");
    EXPECT_TRUE(Bar().FunctionButton(0)->IsButtonEnabled());
    EXPECT_EQ(Narrow(Bar().FunctionButton(0)->GetButtonText()), "Ack");
    EXPECT_TRUE(Bar().IconButton(CBottomBarDlg::kPageUpId)->isVisibleTo(&Bar()));
    EXPECT_EQ(frame->ConnectionState(), 0);
}

TEST_F(StartCommandsTest, AButtonWithAFunctionIsNotTurnedIntoQuit)
{
    // A state of 3 gives the eighth button a function of its own. It must still report 3 after the
    // loss, in contrast to the blank button of the test above.
    bottomButtons[7].state = 3;
    MakeFrame();
    StartUp();
    Bar().RefreshButtonTexts();
    frame->OnServerStatusMessage(1, 1);
    EXPECT_EQ(Bar().GetButtonFunction(7), 3);
}

TEST_F(StartCommandsTest, LosingThePreferredServerOffersTheSwitchOverOnce)
{
    MakeFrame();
    StartUp();
    PageDisplay& display = *frame->GetPageDisplay();

    // Queued beforehand, because the question is asked and answered inside OnServerStatusMessage.
    fakes.messageBox.QueueAnswer(platform::kIdYes);
    // Slots count from 1 and preferred servers from 0, so slot 1 is the preferred server 0 and its
    // address appears in the question. After the switch-over the preferred server is 1, which is
    // slot 2; that is why slot 1 gives an empty address further down.
    frame->OnServerStatusMessage(101, 1);
    std::vector<std::string> questions = Questions();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Connection to server(s) lost. : 10.0.0.1\n");
    EXPECT_EQ(preferred, 1) << "Yes switches over to the back-up";
    EXPECT_TRUE(display.IsUsingLocalPageList());

    frame->OnServerStatusMessage(101, 2);
    EXPECT_EQ(Questions().size(), 1u) << "asked once while the local list is in use";

    // Status 100 ends the use of the local list. That also allows the question again, as the next
    // loss shows.
    frame->OnServerStatusMessage(100, 2);
    EXPECT_FALSE(display.IsUsingLocalPageList());

    // A slot that is not the preferred server's gives no address; No stays.
    fakes.messageBox.QueueAnswer(platform::kIdNo);
    frame->OnServerStatusMessage(101, 1);
    questions = Questions();
    // The shown boxes accumulate over the test, so the first question is still counted.
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1], "Connection to server(s) lost. : \n");
    EXPECT_EQ(preferred, 1);
}

TEST_F(StartCommandsTest, TheLocalPageListIsBuiltInIndependentModeAndUsedWhileTheServerIsAway)
{
    settings.independentServersLogin = 1;
    MakeFrame();
    StartUp();
    PageDisplay& display = *frame->GetPageDisplay();
    // Has to run while the server still answers: the link from page 4 to Engine.vemx is known only
    // from the fake server's replies.
    frame->GetStartCommands().BuildLocalPageListIfWanted();
    ASSERT_EQ(Narrow(display.FindLocalPageFile(false, 4)), "Engine.vemx");

    frame->OnServerStatusMessage(101, 1);
    // From here the server's answer would be kStatusNoServer, so the file opened below can have
    // come only from the local list.
    serverAnswers = false;
    opened.clear();
    frame->DisplayPage(4, false);
    EXPECT_EQ(opened, std::vector<std::string>{"Engine.vemx"});
}

TEST(ServerSelectionTest, SwitchOverGoesToTheNextServer)
{
    // Without a local server the choice swaps between 0 and 1, and 2 goes back to 0. With one it
    // runs round three servers: 0, 1, 2 and then 0 again.
    const struct {
        int32_t preferred;
        bool local;
        int32_t target;
    } cases[] = {
        {0, false, 1}, {1, false, 0}, {0, true, 1}, {1, true, 2}, {2, true, 0}, {2, false, 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.preferred) + " " + std::to_string(test.local));
        EXPECT_EQ(ServerSelection::SwitchOverTarget(test.preferred, test.local), test.target);
    }
}

// Plays all three roles a ServerSelection works with, so that one call list shows the order of
// calls across them. Reading calls are not recorded.
struct RecordingServers : IServerPreference, IServerSwitchFollowUp, IIndependentServerChannels {
    int32_t preferred = 0;
    bool local = false;
    int32_t switchChannel = 0;
    int32_t statusChannel = 0;
    std::map<int32_t, int32_t> channels;
    std::vector<std::string> calls;

    // The selection refers to this object in all three roles, so this object has to outlive it.
    ServerSelection Make(int32_t switchChannelNumber = 0, int32_t statusChannelNumber = 0)
    {
        switchChannel = switchChannelNumber;
        statusChannel = statusChannelNumber;
        return ServerSelection({.server = *this, .followUp = *this, .channels = *this});
    }

    int32_t PreferredServer() const override { return preferred; }
    void SetPreferredServer(const ServerSwitchKey&, int32_t server) override
    {
        // Stored as well as recorded, so the next switch-over starts from the new server.
        preferred = server;
        calls.push_back("prefer " + std::to_string(server));
    }
    bool HasLocalServer() const override { return local; }
    std::u16string ServerAddress(int32_t) const override { return {}; }
    void ReadDeskKeyboardSection(int32_t server) override { calls.push_back("keyboard " + std::to_string(server)); }
    void RaisePanelPcAlarm() override { calls.emplace_back("panel alarm"); }
    void RunTimerPart4() override { calls.emplace_back("timer 4"); }
    void RestartActiveOlderPage() override { calls.emplace_back("restart older page"); }
    void EndHeldControls() override { calls.emplace_back("end held"); }
    int32_t SwitchChannel() const override { return switchChannel; }
    int32_t StatusChannel() const override { return statusChannel; }
    // A channel missing from the map cannot be read: the result is false and value stays as it
    // was.
    bool ReadChannelInt(int32_t channel, int32_t& value) override
    {
        const auto found = channels.find(channel);
        if (found == channels.end())
            return false;
        value = found->second;
        return true;
    }
    // The value goes back into the map, so the next reading of the channel sees it and can find
    // the status already right.
    bool SetChannelData(int32_t channel, double value) override
    {
        channels[channel] = static_cast<int32_t>(value);
        calls.push_back("status " + std::to_string(static_cast<int32_t>(value)));
        return true;
    }
};

TEST(ServerSelectionTest, SwitchingOverWithoutALocalServerAlternates)
{
    RecordingServers servers;
    ServerSelection selection = servers.Make();
    std::vector<int32_t> seen;
    for (int i = 0; i < 4; ++i) {
        selection.SelectServer(ServerSelection::kSwitchOver);
        seen.push_back(servers.preferred);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 0, 1, 0}));
    // The loop above ended on server 0, so with a local server two more steps go from 0 to 1 and
    // then to 2.
    servers.local = true;
    selection.SelectServer(ServerSelection::kSwitchOver);
    selection.SelectServer(ServerSelection::kSwitchOver);
    EXPECT_EQ(servers.preferred, 2);
}

TEST(ServerSelectionTest, TheCurrentServerOrOneAboveTwoChangesNothing)
{
    // 0 is already the preferred server, 3 and 7 lie above the highest server 2, and -2 names
    // none. The empty list shows that not even the held controls are ended.
    for (const int32_t server : {0, 3, 7, -2}) {
        SCOPED_TRACE(server);
        RecordingServers servers;
        ServerSelection selection = servers.Make();
        selection.SelectServer(server);
        EXPECT_TRUE(servers.calls.empty());
    }
    RecordingServers servers;
    ServerSelection selection = servers.Make();
    selection.SelectServer(2);
    // What the operator held ends on the server that took the press, before
    // the writes go to the new one.
    EXPECT_EQ(servers.calls,
              (std::vector<std::string>{"end held", "prefer 2", "keyboard 2", "timer 4", "restart older page"}));
    // Choosing a server directly leaves the switch channel's remembered value alone; -1 means that
    // no reading has been taken yet.
    EXPECT_EQ(selection.SwitchChannelValue(), -1);
}

TEST(ServerSelectionTest, TheSwitchChannelChoosesOnAChangeAndTheStatusChannelFollows)
{
    constexpr int32_t kSwitch = 40;
    constexpr int32_t kStatus = 41;
    RecordingServers servers;
    // Both channels count servers from 1, so a status of 1 matches the preferred server 0 and
    // needs no write.
    servers.channels = {{kSwitch, 3}, {kStatus, 1}};
    ServerSelection selection = servers.Make(kSwitch, kStatus);

    selection.HandleIndependentServerChannels();
    EXPECT_EQ(servers.preferred, 0) << "the first reading is only remembered";
    EXPECT_EQ(selection.SwitchChannelValue(), 3);
    EXPECT_TRUE(servers.calls.empty()) << "the status channel already shows server 1";

    // The step from 3 to 2 is the first change after the remembered reading. The value 2 names
    // server 1, and the status channel then gets 1 + 1 = 2.
    servers.channels[kSwitch] = 2;
    selection.HandleIndependentServerChannels();
    EXPECT_EQ(servers.preferred, 1);
    EXPECT_EQ(servers.channels[kStatus], 2);

    // A value naming no server is remembered and changes nothing.
    servers.calls.clear();
    servers.channels[kSwitch] = 9;
    selection.HandleIndependentServerChannels();
    servers.channels[kSwitch] = 9;
    selection.HandleIndependentServerChannels();
    EXPECT_EQ(servers.preferred, 1);
    // Also shows that a status channel already holding 2 is not written again.
    EXPECT_TRUE(servers.calls.empty());
}

// The frame side of the settings commands, recording what they ask of it.
class RecordingSettingsTarget : public IClientSettingsTarget {
public:
    // The list belongs to the creator of this object and must outlive it.
    explicit RecordingSettingsTarget(std::vector<std::string>& calls)
        : _calls(calls)
    {}
    ActiveView CurrentView() const override { return view; }
    // The page that reappears as "display 5" and in the question about a page's language file.
    int32_t LastPage() const override { return 5; }
    void DisplayPage(int32_t page) override { _calls.push_back("display " + std::to_string(page)); }
    int32_t LoadCaptionTexts() override { return 0; }
    void RetryTextTables() override { _calls.emplace_back("retry tables"); }
    void RetryGroupTables() override { _calls.emplace_back("retry groups"); }
    void RefreshBarsAndView() override { _calls.emplace_back("refresh"); }
    // Not recorded, like LoadCaptionTexts, so the expected lists do not tell whether or when it is
    // called.
    void RedrawActiveView() override {}
    void AnnounceTimeBaseChange() override { _calls.emplace_back("announce"); }
    void SkipNextDimmingSync() override { _calls.emplace_back("skip sync"); }
    void RecolourBars() override { _calls.emplace_back("bars"); }
    int32_t OlderPageToRedisplay() const override { return 0; }

    ActiveView view = ActiveView::Other;

private:
    std::vector<std::string>& _calls;
};

// Groups reloaded are recorded among the calls.
class RecordingReloads : public FrameFakes::ConfigurationReloads {
public:
    explicit RecordingReloads(std::vector<std::string>& calls)
        : _calls(calls)
    {}
    // The attempt is recorded before the result is given, so a failing reload shows up in the list
    // too.
    bool ReloadGroups() override
    {
        _calls.emplace_back("groups");
        return groupsLoad;
    }

    bool groupsLoad = true;

private:
    std::vector<std::string>& _calls;
};

// Every call of the settings commands in one list.
struct SettingsCommandsRig {
    explicit SettingsCommandsRig(const StationSettings* settings = nullptr)
        : fakes(settings)
    {
        // These fakes write to the same list as target and reloads, which makes the order between
        // them visible. Forced commands and channel writes are kept in lists of their own.
        fakes.schemes.calls = &calls;
        fakes.language.calls = &calls;
        fakes.localTime.calls = &calls;
    }
    // The commands work on the rig's own target and fakes, so the rig has to outlive the object
    // returned.
    ClientSettingsCommands Make()
    {
        return ClientSettingsCommands(target,
                                      {.settings = fakes.settings,
                                       .texts = fakes.texts,
                                       .language = fakes.language,
                                       .reloads = reloads,
                                       .localTime = fakes.localTime,
                                       .server = fakes.server,
                                       .schemes = fakes.schemes,
                                       .channels = fakes.channels,
                                       .log = fakes.log});
    }
    // The forced commands and the channel writes as calls, in the order
    // each list holds them.
    std::vector<std::string> Forced() const
    {
        std::vector<std::string> forced;
        for (const auto& [command, argument] : fakes.server.forced)
            forced.push_back("command " + std::to_string(command) + " " + std::to_string(argument));
        return forced;
    }

    // Has to stay the first member, because target and reloads are given a reference to it when
    // they are constructed.
    std::vector<std::string> calls;
    FrameFakes::Services fakes;
    RecordingSettingsTarget target{calls};
    RecordingReloads reloads{calls};
};

TEST(ClientSettingsCommandsTest, AChosenSchemeGoesToTheDimmingChannelAndTheIni)
{
    StationSettings settings;
    settings.defaultColorSchema = 1;
    settings.dimmingChannel = 12;
    SettingsCommandsRig rig(&settings);
    rig.fakes.schemes.tinted = true;
    bool channelReadable = true;
    // Captures channelReadable by reference, so clearing it later makes the same channel
    // unreadable for the second command.
    rig.fakes.channels.readChannelInt = [&channelReadable](int32_t, int32_t& value) {
        value = 0;
        return channelReadable;
    };
    ClientSettingsCommands commands = rig.Make();
    // The command's offset is 35002 - 35000 = 2. The tinted store selects scheme 3 for it, the ini
    // gets 2 + 1 = 3, and the dimming channel gets the plain offset 2.
    commands.OnSelectColorScheme(35002);
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"scheme 3", "skip sync", "DIMMING=3", "system colours", "bars"}));
    EXPECT_EQ(rig.fakes.channels.writes, (std::vector<std::pair<int32_t, double>>{{12, 2.0}}));
    rig.calls.clear();
    rig.fakes.channels.writes.clear();
    // A dimming channel that cannot be read is not written either, while the scheme, the ini entry
    // and the recolouring go ahead. Offset 0 stays scheme 0 in the tinted store but is saved as
    // DIMMING=1.
    channelReadable = false;
    commands.OnSelectColorScheme(35000);
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"scheme 0", "skip sync", "DIMMING=1", "system colours", "bars"}));
    EXPECT_TRUE(rig.fakes.channels.writes.empty());
}

// The store's form chooses the index, not DEFAULTCOLORSCHEMA: the Dimming page
// saves the setting at once and the store keeps its form until the restart.
TEST(ClientSettingsCommandsTest, ColourCommandsSelectTheirSchemeInTheStoresForm)
{
    // An untinted store takes the offset as it is, so 35100 selects scheme 100. A tinted store
    // keeps 0 and moves the others up by one: 35001 selects 2 and 35005 selects 6. In the last
    // three rows the setting disagrees with the store, and the store decides.
    const struct {
        int32_t command;
        bool tinted;
        int setting;
        std::string selected;
    } cases[] = {
        {35000, true, 1, "scheme 0"},    {35001, true, 1, "scheme 2"},  {35002, true, 1, "scheme 3"},
        {35005, true, 1, "scheme 6"},    {35000, false, 0, "scheme 0"}, {35001, false, 0, "scheme 1"},
        {35100, false, 0, "scheme 100"}, {35001, true, 0, "scheme 2"},  {35003, true, 0, "scheme 4"},
        {35001, false, 1, "scheme 1"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.command) + " " + std::to_string(test.tinted) + " "
                     + std::to_string(test.setting));
        StationSettings settings;
        settings.defaultColorSchema = test.setting;
        SettingsCommandsRig rig(&settings);
        rig.fakes.schemes.tinted = test.tinted;
        rig.Make().OnSelectColorScheme(test.command);
        // Stops here on an empty list, since front() on an empty vector is undefined.
        ASSERT_FALSE(rig.calls.empty());
        EXPECT_EQ(rig.calls.front(), test.selected);
    }
}

TEST(ClientSettingsCommandsTest, TheLanguageReachesThePageAsItsFilesAllow)
{
    using View = ClientSettingsCommands::ActiveView;
    // A current page is told the language, unless the flag is set and the page has a language
    // file; then the engine gets the language and the page is displayed anew. An older page is
    // displayed anew under the same two conditions and otherwise left alone. The 1 in "tell 1" is
    // the language in use, not the flag, as the row with flag 0 shows.
    const struct {
        View view;
        int32_t flag;
        bool languageFile;
        std::vector<std::string> calls;
    } cases[] = {
        {View::CurrentPage, 0, true, {"tell 1"}},
        {View::CurrentPage, 1, false, {"tell 1"}},
        {View::CurrentPage, 1, true, {"engine 1", "display 5"}},
        {View::OlderPage, 1, true, {"display 5"}},
        {View::OlderPage, 0, true, {}},
        {View::OlderPage, 1, false, {}},
        {View::Other, 1, true, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(test.view)) + " " + std::to_string(test.flag));
        SettingsCommandsRig rig;
        rig.target.view = test.view;
        rig.fakes.texts.useAltLanguage = [] { return 1; };
        // The file exists for page 5 alone, so asking about any page but the target's last one
        // would fail the rows that expect a new display.
        rig.fakes.language.queryPageLanguage = [&test](int32_t page, int32_t& answer) {
            answer = page == 5 && test.languageFile ? 1 : 0;
            return true;
        };
        ClientSettingsCommands commands = rig.Make();
        commands.ApplyLanguageToActiveView(test.flag);
        EXPECT_EQ(rig.calls, test.calls);
    }
}

TEST(ClientSettingsCommandsTest, TheLanguageCommandNeedsTheServersPermission)
{
    for (const bool offered : {false, true}) {
        SCOPED_TRACE(offered);
        SettingsCommandsRig rig;
        // Refers to the value the language fake writes, and useAltLanguage reads it back below.
        // That closes the loop: the second command sees what the first one stored.
        int32_t& use = rig.fakes.language.written;
        use = 0;
        rig.fakes.texts.altLanguageOffered = offered;
        rig.fakes.texts.useAltLanguage = [&use] { return use; };
        ClientSettingsCommands commands = rig.Make();
        commands.OnUseAlternativeLanguage();
        EXPECT_EQ(use, offered ? 1 : 0);
        EXPECT_EQ(rig.calls,
                  offered ? (std::vector<std::string>{"retry tables", "refresh", "groups"})
                          : std::vector<std::string>{});
        // Toggles back from 1 to 0 where the language is offered; where it is not, the value has
        // been 0 throughout.
        commands.OnUseAlternativeLanguage();
        EXPECT_EQ(use, 0);
    }
}

// Groups the language switch cannot read again keep the last whole tables:
// the failure is logged and the groups' word is tried at the next check.
TEST(ClientSettingsCommandsTest, GroupsTheLanguageSwitchCannotReadAreTriedAgain)
{
    for (const bool load : {true, false}) {
        SCOPED_TRACE(load);
        SettingsCommandsRig rig;
        rig.reloads.groupsLoad = load;
        int32_t& use = rig.fakes.language.written;
        rig.fakes.texts.altLanguageOffered = true;
        rig.fakes.texts.useAltLanguage = [&use] { return use; };
        rig.Make().OnUseAlternativeLanguage();
        // The groups are tried in both cases. Only a failed load adds the retry at the end,
        // together with a single logged error.
        EXPECT_EQ(rig.calls,
                  load ? (std::vector<std::string>{"retry tables", "refresh", "groups"})
                       : (std::vector<std::string>{"retry tables", "refresh", "groups", "retry groups"}));
        EXPECT_EQ(rig.fakes.log.errors.size(), load ? 0u : 1u);
    }
}

TEST(ClientSettingsCommandsTest, ARefusedCommandIsLoggedAsARefusal)
{
    SettingsCommandsRig rig;
    rig.fakes.server.refuse = true;
    ClientSettingsCommands commands = rig.Make();
    commands.OnDisplayLocalTime();
    // The pair is the command and its argument, the argument being the new state of the time
    // display. A refusal goes to its own list and leaves no ordinary log line.
    EXPECT_EQ(rig.fakes.log.refused, (std::vector<std::pair<int32_t, int32_t>>{{21, 1}}));
    EXPECT_TRUE(rig.fakes.log.lines.empty());
}

TEST(ClientSettingsCommandsTest, TheTimeDisplayTogglesAndTellsTheServers)
{
    for (const bool serverMachine : {false, true}) {
        SCOPED_TRACE(serverMachine);
        SettingsCommandsRig rig;
        int32_t& local = rig.fakes.localTime.localTime;
        local = 1;
        rig.fakes.server.serverMachine = serverMachine;
        ClientSettingsCommands commands = rig.Make();
        commands.OnDisplayLocalTime();
        EXPECT_EQ(local, 0);
        EXPECT_EQ(rig.calls, (std::vector<std::string>{"zone check", "announce"}));
        // The argument is the new state: local time was 1, so the servers are sent 0. On a server
        // machine command 7 follows with the same value.
        std::vector<std::string> forced{"command 21 0"};
        if (serverMachine)
            forced.emplace_back("command 7 0");
        EXPECT_EQ(rig.Forced(), forced);
        commands.OnDisplayLocalTime();
        EXPECT_EQ(local, 1);
    }
}

TEST(TimeChangeWatchTest, OnlyACancelledReadIsAClockChange)
{
    TestSupport::EnsureQtApplication();
    int changes = 0;
    std::vector<std::string> logs;
    // Holds references to the two locals above, which are declared first and therefore outlive it
    // and the watch.
    struct Listener : ITimeChangeListener {
        Listener(int& changes, std::vector<std::string>& logs)
            : changes(changes)
            , logs(logs)
        {}
        void OnClockChanged() override { ++changes; }
        void LogClockWatch(const std::string& text) override { logs.push_back(text); }
        int& changes;
        std::vector<std::string>& logs;
    } listener(changes, logs);
    TimeChangeWatch watch(listener);
    // If the watch could not start, its first log line is shown as the reason.
    ASSERT_TRUE(watch.IsWatching()) << (logs.empty() ? "" : logs.front());
    // A read that delivers 8 bytes and one that fails with EAGAIN both leave the count at 0. A
    // failure with ECANCELED is the one that is reported as a change.
    EXPECT_FALSE(watch.OnReadResult(8, 0));
    EXPECT_FALSE(watch.OnReadResult(-1, EAGAIN));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(watch.OnReadResult(-1, ECANCELED));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(logs.empty());
}

// What the zone watch tells, counted.
struct ZoneListener : ITimeChangeListener {
    void OnClockChanged() override { ++clocks; }
    void OnZoneChanged() override { ++zones; }
    void LogClockWatch(const std::string&) override {}
    int clocks = 0;
    int zones = 0;
};

// A time-zone system that only keeps whom it tells of an applied zone.
struct ToldZones : ITimeZoneSystem {
    int32_t GetTimeZoneInformation(TimeZoneRecord&) override { return 0; }
    uint64_t TickCountMs() override { return 0; }
    int64_t UtcNowMs() override { return 0; }
    std::optional<KnownZone> FindZone(const TimeZoneRecord&) override { return std::nullopt; }
    uint32_t SetDynamicTimeZone(const DynamicTimeZoneRecord&, std::string&) override { return 0; }
    bool SetSystemTimeUtcMs(int64_t) override { return true; }
    // Calls the listener on the caller's own thread, which the last test relies on. Nothing
    // happens while no listener is set.
    void BroadcastTimeChange() override
    {
        if (listener)
            listener();
    }
    // Replaces the earlier listener; an empty function takes it away.
    void SetTimeChangeListener(std::function<void()> told) override { listener = std::move(told); }
    std::string ComputerName() override { return {}; }
    std::function<void()> listener;
};

// The machine's zone changed outside the program: the zone file is replaced
// by a link to another zone, or by another zone's copy; reading it again
// without a change tells nothing.
TEST(ZoneChangeWatchTest, AZoneFileReplacedIsAZoneChange)
{
    TestSupport::EnsureQtApplication();
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("zv-zone-watch-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Berlin") << "TZif berlin";
    std::ofstream(folder / "Kathmandu") << "TZif kathmandu";
    const std::filesystem::path zoneFile = folder / "localtime";
    std::filesystem::create_symlink(folder / "Berlin", zoneFile);
    ZoneListener listener;
    // Without a time-zone system the file is the watch's one source. Its state at construction is
    // the starting point, so the first check finds no change.
    ZoneChangeWatch watch(listener, nullptr, zoneFile);
    EXPECT_FALSE(watch.CheckZoneFile());

    // Builds the new file beside the old one and renames it over, which replaces it in one step.
    // Creating a link directly at zoneFile would fail because the name is taken, and the rename
    // moves the link itself, not the file it points to.
    const auto replaceBy = [&](const std::filesystem::path& target, bool asLink) {
        const std::filesystem::path next = folder / "localtime.new";
        if (asLink)
            std::filesystem::create_symlink(target, next);
        else
            std::filesystem::copy_file(target, next);
        std::filesystem::rename(next, zoneFile);
    };
    replaceBy(folder / "Kathmandu", true);
    EXPECT_TRUE(watch.CheckZoneFile());
    EXPECT_EQ(listener.zones, 1);
    // The check that reported the change also remembered the new state, so a second one finds
    // nothing new.
    EXPECT_FALSE(watch.CheckZoneFile());
    // This time the link gives way to a regular file holding Berlin's bytes, so a watch that
    // looked at link targets alone would not be enough.
    replaceBy(folder / "Berlin", false);
    EXPECT_TRUE(watch.CheckZoneFile());
    EXPECT_EQ(listener.zones, 2);
    // A change of zone must not be counted as a change of the clock as well.
    EXPECT_EQ(listener.clocks, 0);
    std::filesystem::remove_all(folder);
}

// A zone the program applied is told from the thread that applied it, the
// zone file changed or not; a watch gone is told nothing.
TEST(ZoneChangeWatchTest, AZoneAppliedOnAnotherThreadIsToldOnTheGuiThread)
{
    TestSupport::EnsureQtApplication();
    ToldZones zones;
    ZoneListener listener;
    {
        // The path does not exist, so a report can come only from the time-zone system. The inner
        // block ends the watch before zones and listener, which it refers to.
        ZoneChangeWatch watch(listener, &zones, "/nonexistent/localtime");
        ASSERT_TRUE(zones.listener);
        std::thread applying([&zones] { zones.BroadcastTimeChange(); });
        // Joined first, so the report has certainly been handed over before the count is read. A
        // count still at 0 then proves that it was queued and not delivered directly.
        applying.join();
        EXPECT_EQ(listener.zones, 0) << "not on the applying thread";
        // Delivers what was posted to objects of this thread without running a whole event loop.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(listener.zones, 1);
    }
    // The watch has to take its listener back when it is destroyed; otherwise a later broadcast
    // would call into an object that no longer exists.
    EXPECT_FALSE(zones.listener);
}

} // namespace
