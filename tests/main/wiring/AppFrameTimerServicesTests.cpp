// The simulator fixture goes before Qt, whose "slots" it would otherwise meet.
#include "connection/RoleMethodsFixture.h"

#include "main/wiring/AppFrameTimerServices.h"

#include "TestSupport/QtApplication.h"
#include "app/CZentavialApp.h"
#include "app/FakeTextItems.h"
#include "app/ServerCallFakes.h"
#include "app/TestAppServices.h"
#include "app/desktop/IScreenSaverDesktop.h"
#include "app/servers/EasState.h"
#include "app/servers/PrintTexts.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/IColorSchemeStore.h"
#include "app/station/PickTemplates.h"
#include "app/station/StationMachineServices.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationServices.h"
#include "app/station/StationSettings.h"
#include "app/system/IAdapterAddressList.h"
#include "app/system/IMachinePower.h"
#include "frame/CMainFrame.h"
#include "frame/FakeFrameServices.h"
#include "frame/windows/CSplashView.h"
#include "main/wiring/AppShellState.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Four blank schemes, so the indexes 0 to 3 exist; a test sets current to say which one is shown.
class FixedSchemes : public IColorSchemeStore {
public:
    std::vector<Scheme> GetColorSchemes() const override { return std::vector<Scheme>(4); }
    int32_t GetCurrentColorSchemeIndex() const override { return current; }
    bool TintedSchemes() const override { return false; }

    int32_t current = 0;
};

// The machine as far as the shutdown channel reaches it: no adapters, no
// screen saver, a power switch that only counts.
class CountingMachine : public IAdapterAddressList, public IScreenSaverDesktop, public IMachinePower {
public:
    bool ListAddresses(std::vector<AdapterAddress>&) override { return false; }
    bool IsScreenSaverRunning() override { return false; }
    void CloseForegroundWindow() override {}
    bool GetScreenSaverActive(bool&) override { return false; }
    bool SetScreenSaverActive(bool, bool) override { return false; }
    bool EnableShutdownPrivilege() override { return true; }
    bool ShutdownForced() override
    {
        // Counted before the answer, so refused requests are in the number too: two refusals and
        // one acceptance give 3.
        ++shutdowns;
        return accepts;
    }

    int shutdowns = 0;
    bool accepts = true;
};

// The main window's timers wired to the application object over one
// simulated server (slot 1) showing group 1 (channels 1001..1003).
class AppFrameTimerServicesTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        // This flag belongs to no object and outlives the fixture, so TearDown sets it again for
        // whatever runs next in the same program.
        CSplashView::SetStartupDialogPending(true);
        RoleMethodsFixture::SetUp();
        std::string error;
        ASSERT_TRUE(Server(1).LoadConfigurationText("[server]\ndisplaylocaltime = 1\n", error)) << error;
        // Starting values other than zero: 5 makes 1002 count as set, and 3 in 1003 lets a later 0
        // be seen as written.
        ASSERT_TRUE(Server(1).SetChannelValue(1002, 5));
        ASSERT_TRUE(Server(1).SetChannelValue(1003, 3));
        Start({1});
        settings.refreshTime = 500;
        settings.maxLinesLastAlarm = 2;
        serverCalls = std::make_unique<ServerCallWrappers>(
            settings,
            ServerCallWrappers::Services{*connection, unwatched.mainFrame, unwatched.easPanel, unwatched.panelPc,
                                         permissions});
        GroupTable showGroups{};
        showGroups.entries[1] = 1;
        serverCalls->SetShowGroups(showGroups);
        eas = std::make_unique<EasState>(settings, EasState::Services{.connection = connection.get()});
        printTexts = std::make_unique<PrintTexts>(
            settings,
            PrintTexts::Services{unwatched.language, unwatched.mainFrame, unwatched.fonts, unwatched.serverDetails});
        startedServices = std::make_unique<TestAppServices>(connection.get());
        startedServices->settings = &settings;
        startedServices->serverCalls = serverCalls.get();
        startedServices->eas = eas.get();
        startedServices->printTexts = printTexts.get();
        startedServices->schemes = &schemes;
        pickTemplates = std::make_unique<PickTemplates>(connection.get());
        startedServices->pickTemplates = pickTemplates.get();
        // The constructor also takes the started services. startedServices is kept so that a test
        // can add a pointer to it and call Restart.
        app = std::make_unique<CZentavialApp>(startedServices->Started());
        timerServices = std::make_unique<AppFrameTimerServices>(*app);
        fakes.settings.value = &settings;
        fakes.shell.startupComplete = true;
        // Seven of the interfaces lead through timerServices to the application and the simulated
        // server; the others are fakes. What a timer part does can thus be read back from eas,
        // printTexts or the server.
        frame = std::make_unique<CMainFrame>(CMainFrame::Services{.settings = fakes.settings,
                                                                  .shell = fakes.shell,
                                                                  .texts = fakes.texts,
                                                                  .language = fakes.language,
                                                                  .log = fakes.log,
                                                                  .alarms = *timerServices,
                                                                  .reloads = *timerServices,
                                                                  .channels = *timerServices,
                                                                  .schemes = *timerServices,
                                                                  .localTime = *timerServices,
                                                                  .server = *timerServices,
                                                                  .stationChannels = *timerServices,
                                                                  .servers = fakes.servers,
                                                                  .configTool = fakes.configTool,
                                                                  .mouse = fakes.mouse,
                                                                  .messageBox = fakes.messageBox,
                                                                  .messageBoxes = fakes.messageBoxes,
                                                                  .password = fakes.password,
                                                                  .actions = fakes.actions,
                                                                  .eas = fakes.eas,
                                                                  .buttons = fakes.buttons,
                                                                  .bars = fakes.noBars.Services(),
                                                                  .sound = fakes.quietSound});
    }

    void TearDown() override
    {
        // Users go before what they use: the frame reaches the application through timerServices,
        // the application points at the services below, and serverCalls and eas were built over
        // the connection of the base fixture, which is torn down last.
        frame.reset();
        app.reset();
        pickTemplates.reset();
        printTexts.reset();
        eas.reset();
        serverCalls.reset();
        RoleMethodsFixture::TearDown();
        CSplashView::SetStartupDialogPending(true);
    }

    // The forced commands server 1 was sent, each as command and two arguments.
    std::vector<std::array<int32_t, 3>> ForcedCommands()
    {
        std::vector<std::array<int32_t, 3>> commands;
        for (const auto& call : Server(1).CallLog()) {
            std::array<int32_t, 3> sent{};
            // Three int32_t make 12 bytes. A request of another length is left out without a
            // message, so an empty result can also mean a changed layout.
            if (call.position == IoPosition::ForceCommand && call.request.size() == sizeof(sent)) {
                std::memcpy(sent.data(), call.request.data(), sizeof(sent));
                commands.push_back(sent);
            }
        }
        return commands;
    }

    // The application started again with what the case changed.
    void Restart() { app->StartServices(startedServices->Started()); }

    double ChannelValue(int32_t channel)
    {
        // A failed read fails the test but does not stop it; the value returned then means
        // nothing.
        _CHANUPDATERECORD record{};
        EXPECT_TRUE(connection->UpdateChannelData(channel, record));
        return record.value;
    }

    StationSettings settings;
    FixedSchemes schemes;
    servercalls_test::UnwatchedServices unwatched;
    StationPermissions permissions{settings, nullptr};
    std::unique_ptr<ServerCallWrappers> serverCalls;
    std::unique_ptr<EasState> eas;
    std::unique_ptr<PrintTexts> printTexts;
    std::unique_ptr<PickTemplates> pickTemplates;
    std::unique_ptr<TestAppServices> startedServices;
    std::unique_ptr<CZentavialApp> app;
    FrameFakes::Services fakes;
    std::unique_ptr<AppFrameTimerServices> timerServices;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(AppFrameTimerServicesTest, AlarmRefreshStoresTheCountsInTheApplication)
{
    ASSERT_TRUE(Server(1).SetChannelValue(1001, 90));
    AlarmCountRecord expected{};
    // The expected counts are asked of the server directly. The next assertion makes sure that the
    // unacknowledged count is not zero, since an entry left at zero would otherwise pass.
    ASSERT_TRUE(connection->CountAlarms(serverCalls->AlarmFilterGroups(), expected));
    ASSERT_NE(expected.entries[0].unacknowledged, 0);

    frame->HandleTimerPart2();

    AlarmGroupCounts stored{};
    eas->GetAlarmCountEntry(0, stored);
    EXPECT_EQ(stored.unacknowledged, expected.entries[0].unacknowledged);
    EXPECT_EQ(stored.acknowledgedActive, expected.entries[0].acknowledgedActive);
}

TEST_F(AppFrameTimerServicesTest, LocalTimeLoggingAndDimmingReachTheApplicationAndServer)
{
    // Set to the opposite of the server's flag, so that true afterwards can only come from the
    // timer pass.
    printTexts->SetLocalTime(false);
    settings.startStopLogChannel = 1002; // non-zero while the server does not log
    settings.dimmingChannel = 1003;
    settings.dimming = 1; // scheme 0 wanted while scheme 2 is shown
    schemes.current = 2;
    ClearCallLogs();

    frame->HandleTimerPart3();

    EXPECT_TRUE(printTexts->LocalTime()) << "the server's local-time flag did not reach the application";
    const std::vector<uint8_t> request = LastRequest(1, IoPosition::ForceCommand);
    int32_t sent[3] = {};
    ASSERT_EQ(request.size(), sizeof(sent));
    std::memcpy(sent, request.data(), sizeof(sent));
    EXPECT_EQ(sent[0], CMainFrame::kLoggingCommand);
    EXPECT_EQ(sent[1], 1);
    EXPECT_DOUBLE_EQ(ChannelValue(1003), 0.0) << "the wanted scheme was not written to the dimming channel";

    // The server now logs: the channel still set asks for nothing more.
    ClearCallLogs();
    frame->HandleTimerPart3();
    EXPECT_EQ(CallsOf(1, IoPosition::ForceCommand), 0);

    // A zero channel while the server reports no logging sends nothing.
    ASSERT_TRUE(Server(1).SetChannelValue(1002, 0));
    // Turns the server's logging off again, as the first pass turned it on. The log is cleared
    // after this call, which is itself a forced command and would be counted.
    ASSERT_TRUE(connection->ForceCommand(CMainFrame::kLoggingCommand, 0, 0));
    ClearCallLogs();
    frame->HandleTimerPart3();
    EXPECT_EQ(CallsOf(1, IoPosition::ForceCommand), 0);
}

TEST_F(AppFrameTimerServicesTest, TheAlarmCountsPatrolFieldIsThePatrolTimerValue)
{
    AlarmCountRecord counts{};
    counts.entries[2].unacknowledged = 0x00071234; // the high half is no part of it
    std::vector<uint8_t> reply(sizeof(counts));
    std::memcpy(reply.data(), &counts, sizeof(counts));
    // A scripted reply fixes the whole record, so the value does not depend on the alarms the
    // simulator would count.
    Server(1).SetScriptedReply(IoPosition::CountAlarms, reply);

    frame->HandleTimerPart2();

    // Starts at -1 so that a call which returns S_OK without writing the value is noticed.
    int32_t value = -1;
    EXPECT_EQ(app->GetPatrolTimerValue(0, value), S_OK);
    // 0x00071234 holds 0x0007 in its upper 16 bits and 0x1234 in its lower 16; just the lower ones
    // are the timer value.
    EXPECT_EQ(value, 0x1234);
    int32_t status = -1;
    EXPECT_EQ(app->GetPatrolTimerStatus(status), S_OK);
    EXPECT_EQ(status, 0) << "the record carries no status";
}

// With the channel at 1, the first tick notes the request, the second sends the command, and the
// third and fourth ask for power-off and are refused, which counts 2. The fifth is accepted, which
// counts 3, and the sixth asks for nothing more.
TEST_F(AppFrameTimerServicesTest, AShutdownChannelSendsCommand26AndThenPowersOff)
{
    CountingMachine machine;
    // One object plays the adapters, the desktop and the power switch. Restart then hands the new
    // service to the application, which SetUp started without it.
    StationMachineServices machineServices(
        settings,
        StationMachineServices::Services{
            .connection = *connection, .adapters = machine, .desktop = machine, .power = &machine});
    startedServices->machineServices = &machineServices;
    Restart();
    settings.systemShutdownChannel = 1003;
    // The command goes to the station's own server.
    connection->SetTimeZoneCheckSlot(1);
    ASSERT_TRUE(Server(1).SetChannelValue(1003, 0));
    ClearCallLogs();

    frame->OnTimer(1);
    EXPECT_TRUE(ForcedCommands().empty()) << "the channel does not ask for it";

    // Asks the application whether it is quitting. The answer must stay false until a power-off is
    // accepted, or a refusal would leave the station running with its carousel off.
    AppShellState shellState(*app);
    EXPECT_FALSE(shellState.IsQuitting());
    ASSERT_TRUE(Server(1).SetChannelValue(1003, 1));
    frame->OnTimer(1);
    EXPECT_TRUE(ForcedCommands().empty()) << "the command goes on the next tick";
    frame->OnTimer(1);
    EXPECT_EQ(ForcedCommands(),
              (std::vector<std::array<int32_t, 3>>{{StationMachineServices::kShutdownCommand, 0, 0}}));
    EXPECT_EQ(machine.shutdowns, 0);
    // Refused: the station runs on as it was, its carousel too.
    machine.accepts = false;
    frame->OnTimer(1);
    frame->OnTimer(1);
    EXPECT_EQ(machine.shutdowns, 2) << "a refused power-off is tried again";
    EXPECT_FALSE(shellState.IsQuitting()) << "a refused power-off turned the carousel off";
    machine.accepts = true;
    frame->OnTimer(1);
    EXPECT_EQ(machine.shutdowns, 3);
    EXPECT_TRUE(machineServices.IsPoweringOff());
    EXPECT_TRUE(shellState.IsQuitting()) << "the frame's carousel goes on while the machine is powered off";
    frame->OnTimer(1);
    EXPECT_EQ(machine.shutdowns, 3) << "an accepted power-off is not asked for again";
}

TEST_F(AppFrameTimerServicesTest, TheMouseActivityChannelFollowsTheOperator)
{
    settings.checkMouseMoveChannel = 1003;
    // With 0 at the start, the 1.0 read below has to have been written by the station.
    ASSERT_TRUE(Server(1).SetChannelValue(1003, 0));
    FakeTextItems texts;
    StationServices stationServices(settings, texts, StationServices::Services{.connection = connection.get()});
    startedServices->stationServices = &stationServices;
    Restart();

    stationServices.OnUserActivity(true);
    frame->OnTimer(1);
    EXPECT_DOUBLE_EQ(ChannelValue(1003), 1.0) << "the moving mouse was not written to its channel";
    stationServices.OnUserActivity(false);
    frame->OnTimer(1);
    EXPECT_DOUBLE_EQ(ChannelValue(1003), 0.0);
}

TEST_F(AppFrameTimerServicesTest, TheTimersStartTheAutomaticReplay)
{
    // Has to be set before StartTimers, which sends the replay commands at once: OnTimer is not
    // called here.
    serverCalls->SetAutoReplay(true);
    ClearCallLogs();

    frame->StartTimers();

    // The comparison takes in the order, the arguments and the number of commands, so one command
    // too many fails as well.
    EXPECT_EQ(ForcedCommands(), (std::vector<std::array<int32_t, 3>>{{28, 0, 0}, {30, 0, 0}, {32, 1, 0}, {28, 1, 0}}));
}

std::u16string PickTitle(const PickTemplates& templates, std::u16string_view name)
{
    PickTemplateDialogRecord record{};
    // The marker tells a name that is not stored from a template with an empty title. The
    // templates are const here, so this looks up what is stored and changes nothing.
    if (!templates.FindPickDialogTemplate(name, 0, record))
        return u"<none>";
    return std::u16string(record.title);
}

TEST_F(AppFrameTimerServicesTest, TheLanguageTimerLoadsThePickTemplatesThePagesMetAgain)
{
    std::string error;
    ASSERT_TRUE(Server(1).LoadConfigurationText("[pick template 1]\nname = ALARM\ntitle = Alarm\n"
                                                "[pick template 2]\nname = PUMPS\ntitle = Pumps\n",
                                                error))
        << error;
    // ALARM alone is loaded, which stands for the pages having met it; PUMPS is known to the
    // server but not asked for.
    pickTemplates->LoadPickDialogTemplate(u"ALARM", 0);
    ASSERT_EQ(PickTitle(*pickTemplates, u"ALARM"), u"Alarm");

    // The server's title changes while the stored one is still the old; the new title below
    // therefore shows that the timer part loaded it again.
    ASSERT_TRUE(Server(1).LoadConfigurationText("[pick template 1]\nname = ALARM\ntitle = Alarm list\n"
                                                "[pick template 2]\nname = PUMPS\ntitle = Pumps\n",
                                                error))
        << error;
    frame->HandleTimerPart4();

    EXPECT_EQ(PickTitle(*pickTemplates, u"ALARM"), u"Alarm list");
    // Only the templates the pages met come back.
    EXPECT_EQ(PickTitle(*pickTemplates, u"PUMPS"), u"<none>");
}

TEST_F(AppFrameTimerServicesTest, UsableConnectionAndSaveChangesStatusComeFromTheServer)
{
    AppFrameTimerServices services(*app);
    EXPECT_TRUE(services.HasActiveServer());
    SaveChangesStatus sent{};
    // Every byte is set to 0x11, so memcmp over the whole structure would notice a field left at
    // zero.
    std::memset(&sent, 0x11, sizeof(sent));
    Server(1).SetSaveChangesStatus(sent);
    SaveChangesStatus read{};
    ASSERT_TRUE(services.GetSaveChangesStatus(read));
    EXPECT_EQ(std::memcmp(&read, &sent, sizeof(read)), 0);
    // Without the lifecycle the reloads that need it refuse rather than fail.
    EXPECT_FALSE(services.ReloadServerConfiguration());
}

// A channel the server does not know is left out of the host's channel
// reads until the server's configuration changes: the frame's check of the
// save-changes words announces it, and the channel is asked for again.
TEST_F(AppFrameTimerServicesTest, AConfigurationChangeAsksAgainForTheChannelsTheServerDidNotKnow)
{
    app->SetAccessorContext({connection.get(), 0, 0, 0});
    const Drawing::IChannelReader::ChannelSet channels{1001, 4242};
    const std::atomic<bool> keepGoing{true};
    // The log is cleared first, so each count belongs to one read. 1001 is known to the server and
    // 4242 is not.
    const auto readCalls = [&] {
        Server(1).ClearCallLog();
        app->UpdateBlockChannelData(channels, &keepGoing, [](HRESULT, int32_t, const _CHANUPDATERECORD*) {});
        return CallsOf(1, IoPosition::UpdateBlockChannelData);
    };
    // Both asked, then each alone; then 1001 alone.
    EXPECT_EQ(readCalls(), 3);
    EXPECT_EQ(readCalls(), 1);
    SaveChangesStatus status{};
    Server(1).SetSaveChangesStatus(status);
    // This check meets words that are all zero and announces no change, so 4242 stays left out.
    // The 5 written next differs from what this check saw, and then the count goes back to 3.
    frame->HandleTimerPart4();
    EXPECT_EQ(readCalls(), 1);
    status.configuration = 5;
    Server(1).SetSaveChangesStatus(status);
    frame->HandleTimerPart4();
    EXPECT_EQ(readCalls(), 3);
}

// The server holds the cluster's horn question as long as a call may take:
// the poller's stop (Stop Horn, the border's, the exit) leaves the call in
// hand instead of holding the GUI thread until it ends.
class AppFrameTimerServicesLongCallTest : public AppFrameTimerServicesTest {
protected:
    // Ten minutes, far beyond the 60 seconds waitUntil allows, so a stop that waits for the call
    // misses its deadline. The call's own timeout is as long, so it does not end the call early
    // and hide the wait.
    static constexpr int64_t kLongCallMs = 600000;
    int64_t CallTimeoutMs() const override { return kLongCallMs; }
};

TEST_F(AppFrameTimerServicesLongCallTest, TheClusterPollersStopDoesNotWaitForTheCallInHand)
{
    const auto asked = [this] { return CallsOf(1, IoPosition::GetClusterStopHornOff) > 0; };
    const auto waitUntil = [](const std::function<bool()>& done) {
        // Gives up after 60 seconds instead of hanging. steady_clock is not moved by changes of
        // the system time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    };
    // Set before the timer starts, so the first question is already held.
    Server(1).SetMethodDelayMs(IoPosition::GetClusterStopHornOff, kLongCallMs);
    settings.clusterName = "C1";
    settings.clusterFlag = 1;
    frame->StartClusterTimer();
    // The stop is only worth testing with a call in hand. This assertion comes before the thread
    // is made, since leaving the test with an unjoined thread would end the program.
    ASSERT_TRUE(waitUntil(asked));

    std::atomic<bool> stopped{false};
    // StopClusterTimer runs on its own thread, so a stop that blocks shows up as a failed wait
    // instead of hanging the test. stopped is set only after it returns.
    std::thread stop([&] {
        frame->StopClusterTimer();
        stopped = true;
    });
    // EXPECT and not ASSERT, so that the test goes on to the release and the join even after a
    // failure.
    EXPECT_TRUE(waitUntil([&] { return stopped.load(); })) << "the stop waits for the call the server holds";
    EXPECT_FALSE(frame->IsClusterTimerRunning());
    // Before the join: if the stop does wait for the call, this lets the call end, so that join
    // can return.
    Server(1).ReleaseDelays();
    stop.join();
}

} // namespace
