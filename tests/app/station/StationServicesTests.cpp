/*
 * Tests StationServices through hand-written fakes: a clock the test moves, a password prompt with
 * queued answers, and an alarm panel and replay input that count their calls. The first fixture
 * passes pointers to these fakes and drives password periods, bar timeouts, automatic login and
 * object lifetimes without a server. The second fixture connects the services to simulated IO
 * servers, so that channel skips and operator activity can be read back from the channel status.
 * Both hand over their own settings object, so a test may change a setting after Make() and the
 * services follow. The services keep no clock of their own here: time passes where a test moves
 * the fake ticks.
 */
#include "SystemUtilities/CQORLog.h"
#include "app/FakeTextItems.h"
#include "app/desktop/IPasswordPrompt.h"
#include "app/desktop/UserActivity.h"
#include "app/station/IReplayInputFactory.h"
#include "app/station/ServerMachineFlags.h"
#include "app/station/StationIni.h"
#include "app/station/StationServices.h"
#include "app/station/StationSettings.h"
#include "app/system/ITickSource.h"
#include "connection/ChannelLineRules.h"
#include "connection/LocalDevices/IEasPanel.h"
#include "connection/LocalDevices/IReplayInput.h"
#include "platform/HeadlessMessageBox.h"

#include "app/AppTestFolder.h"
#include "connection/RoleMethodsFixture.h"

#include <atomic>
#include <deque>
#include <thread>

#include <unistd.h>

namespace {

// Stands in for the system's millisecond counter. The value is atomic because one test lets a
// second thread check the bar timeout while the main thread moves the clock.
class FakeTicks : public ITickSource {
public:
    uint32_t GetTickCount() const override { return now.load(); }
    // Seconds become milliseconds, the unit of the counter: 11 s adds 11000.
    void AdvanceSeconds(uint32_t seconds) { now += seconds * 1000; }
    // Starts at 100 s, not near 0, so that periods of some 10 s have already passed since the
    // counter began. A test of the early phase sets a lower value itself.
    std::atomic<uint32_t> now{100000};
};

// Answers from a queue (then refuses) and records the access indices.
class FakePasswordPrompt : public IPasswordPrompt {
public:
    PasswordAnswer Ask(int32_t value, PasswordMode mode) override
    {
        // Recorded before the answer is chosen, so refused prompts count in asked as well.
        asked.push_back(value);
        EXPECT_EQ(mode, PasswordMode::Action);
        // An empty queue refuses. A test that expects no further prompt therefore fails on the
        // result too if one appears, not only on the count.
        const bool accepted = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        // A refusal carries no level. The caller can tell two kinds of refusal apart by userFound,
        // which the test sets.
        return PasswordAnswer{accepted, userFound, accepted ? 1 : PasswordAnswer::kNoLevel};
    }
    void ShowWrongPassword() override {}
    std::vector<int32_t> asked;
    std::deque<bool> answers;
    // With false, a refusal leads to the message box; with true, it passes without one.
    // RefusedPasswordIsToldOnceAndAskedAgainAtOnce uses both.
    bool userFound = false;
};

// A panel that only remembers whether it runs and how often it was switched. Start() and Stop()
// count without looking at the running state, so a needless second call by the services shows up
// in the counters.
class StationEasPanel : public IEasPanel {
public:
    bool IsRunning() const override { return running; }
    bool IsLinkedToPanelPc() const override { return false; }
    int32_t GetPanelPcDimming() const override { return 0; }
    bool SwitchOnCommandChannel() override { return true; }
    bool SwitchOnStopHornChannel() override { return true; }
    void Start() override
    {
        running = true;
        ++starts;
    }
    void Stop() override
    {
        running = false;
        ++stops;
    }
    GroupTable GetCabinStateTable() const override { return {}; }

    bool running = false;
    int starts = 0;
    int stops = 0;
};

// Kept apart from the input because the services own and delete the input; after that, only this
// log can still tell what happened to it.
struct ReplayLog {
    int made = 0;
    int started = 0;
    int stopped = 0;
    int destroyed = 0;
    // Works in the other direction: the test sets it and the running input reports it.
    bool comError = false;
};

class FakeReplayInput : public IReplayInput {
public:
    explicit FakeReplayInput(ReplayLog& log)
        : _log(log)
    {
        ++_log.made;
    }
    // Counting the destructor shows that the services really delete the input and don't merely
    // stop it.
    ~FakeReplayInput() override { ++_log.destroyed; }
    bool Start() override
    {
        ++_log.started;
        return true;
    }
    void Stop() override { ++_log.stopped; }
    bool IsComError() const override { return _log.comError; }

private:
    ReplayLog& _log;
};

class FakeReplayInputFactory : public IReplayInputFactory {
public:
    explicit FakeReplayInputFactory(ReplayLog& log)
        : _log(log)
    {}
    // Each call makes a new input on the same log, so the counters run on across a stop and a new
    // start.
    std::unique_ptr<IReplayInput> CreateReplayInput() override { return std::make_unique<FakeReplayInput>(_log); }

private:
    ReplayLog& _log;
};

// The fixture for services without a server connection. The services hold plain pointers to the
// members here, so they have to go before the fixture does; as locals of the test body they do.
class StationServicesTest : public AppTestFolder {
protected:
    void SetUp() override
    {
        AppTestFolder::SetUp();
        // Only names the file. It does not exist until something is written, which lets tests
        // check for an untouched INI by the file's absence.
        ini = std::make_unique<StationIni>(_dir, "PC1", 1);
    }

    // Returned by value, so a test can change a field, such as the automatic login marker, before
    // it builds its own StationServices.
    StationServices::Services BaseServices()
    {
        StationServices::Services services;
        services.ini = ini.get();
        services.passwordPrompt = &prompt;
        services.messageBox = &messageBox;
        services.ticks = &ticks;
        services.easPanel = &easPanel;
        services.replayInputs = &replayInputs;
        return services;
    }

    std::unique_ptr<StationServices> Make()
    {
        // The text the refusal box looks up; without it the test could not recognise the message.
        texts.texts[10803] = u"Password refused";
        return std::make_unique<StationServices>(settings, texts, BaseServices());
    }

    std::string IniText() const { return ReadText(ini->FilePath()); }

    // Used by the services in place, not copied: EasPanelFollowsItsSetting changes it after Make()
    // and expects the new value to count.
    StationSettings settings;
    FakeTextItems texts;
    FakeTicks ticks;
    FakePasswordPrompt prompt;
    platform::HeadlessMessageBox messageBox;
    StationEasPanel easPanel;
    ReplayLog replayLog;
    // Bound to replayLog, which is declared first and so also outlives the factory.
    FakeReplayInputFactory replayInputs{replayLog};
    std::unique_ptr<StationIni> ini;
};

// The period runs from the last acknowledge, not from the last password entry.
TEST_F(StationServicesTest, AcknowledgePasswordIsAskedAgainOnlyAfterAPause)
{
    settings.passwordAcknowledge = 1;
    settings.refreshTimePasswordAck = 10;
    prompt.answers = {true, true};
    auto services = Make();

    EXPECT_TRUE(services->CheckAcknowledgePassword());
    EXPECT_EQ(prompt.asked, std::vector<int32_t>{19});
    // Acknowledges every 5 s keep extending the period.
    for (int i = 0; i < 6; ++i) {
        // Six steps of 5 s make 30 s, three times the period of 10 s, yet no single gap reaches
        // it, so the one prompt is enough.
        ticks.AdvanceSeconds(5);
        EXPECT_TRUE(services->CheckAcknowledgePassword()) << i;
    }
    EXPECT_EQ(prompt.asked.size(), 1u);
    // Now the gap itself is 11 s, more than the 10 s allowed, and the second queued answer is
    // used.
    ticks.AdvanceSeconds(11);
    EXPECT_TRUE(services->CheckAcknowledgePassword());
    EXPECT_EQ(prompt.asked, (std::vector<int32_t>{19, 19}));
    EXPECT_TRUE(messageBox.ShownBoxes().empty());
}

TEST_F(StationServicesTest, FirstAcknowledgeAsksEvenRightAfterTheCounterStarts)
{
    settings.passwordAcknowledge = 1;
    settings.refreshTimePasswordAck = 10;
    // Only 1 s after the counter's start. If "never entered" were stored as time 0 and compared
    // like a real time, 1 s would lie within the 10 s period and the password would be skipped.
    ticks.now = 1000;
    prompt.answers = {true};
    auto services = Make();
    EXPECT_TRUE(services->CheckAcknowledgePassword());
    EXPECT_EQ(prompt.asked.size(), 1u);
}

TEST_F(StationServicesTest, AcknowledgeWithoutPasswordSettingNeverAsks)
{
    settings.passwordAcknowledge = 0;
    auto services = Make();
    EXPECT_TRUE(services->CheckAcknowledgePassword());
    EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(StationServicesTest, RefusedPasswordIsToldOnceAndAskedAgainAtOnce)
{
    settings.passwordAcknowledge = 1;
    settings.refreshTimePasswordAck = 10;
    prompt.answers = {true, false};
    auto services = Make();
    EXPECT_TRUE(services->CheckAcknowledgePassword());
    ticks.AdvanceSeconds(11);
    EXPECT_FALSE(services->CheckAcknowledgePassword());
    const auto boxes = messageBox.ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u"Password refused");
    EXPECT_EQ(boxes[0].style, platform::kMbOk);

    // The refusal cleared the time: the next acknowledge asks, at once.
    ticks.AdvanceSeconds(1);
    // This prompt finds the answer queue empty and is refused too. Had the earlier refusal counted
    // as an entry, 1 s would be within the period and no third prompt would come.
    prompt.userFound = true;
    EXPECT_FALSE(services->CheckAcknowledgePassword());
    EXPECT_EQ(prompt.asked.size(), 3u);
    EXPECT_EQ(messageBox.ShownBoxes().size(), 1u); // a plain cancel: no word
}

// The fixture sets no connection and queues no answer, so the refusal must be settled before a
// channel is touched. Index 21 shows that skipping asks for a different access than acknowledging,
// which uses 19.
TEST_F(StationServicesTest, RefusedSkipPasswordSkipsNothing)
{
    settings.refreshTimeChangeSetupChannel = 10;
    auto services = Make();
    EXPECT_EQ(services->SetChannelSkipWithPassword(1001, 1), StationServices::SkipOutcome::kPasswordRefused);
    EXPECT_EQ(prompt.asked, std::vector<int32_t>{21});
    EXPECT_EQ(messageBox.ShownBoxes().size(), 1u);
}

TEST_F(StationServicesTest, BarsHideAfterTheTimeoutWithoutActivity)
{
    settings.useButtomBarsOnFsm = 1;
    settings.useButtomBarsOnFsmTimer = 10;
    auto services = Make();
    services->WriteBarSettings(true, false); // notes the time
    EXPECT_FALSE(std::filesystem::exists(ini->FilePath())) << "with the timer the flags are no setting";

    ticks.AdvanceSeconds(5);
    services->CheckBarTimeout();
    // Restarts the count at 5 s. The check 9 s later is 14 s after the bars were shown but still
    // inside the 10 s limit; 2 s more makes 11 s and hides both.
    services->MarkUserActivity();
    ticks.AdvanceSeconds(9);
    services->CheckBarTimeout();
    EXPECT_TRUE(services->GetBarFlags().bottom);
    ticks.AdvanceSeconds(2);
    services->CheckBarTimeout();
    EXPECT_FALSE(services->GetBarFlags().bottom);
    EXPECT_FALSE(services->GetBarFlags().top);
}

TEST_F(StationServicesTest, BarTimeoutStartsAtTheFirstCheckWhenNoTimeWasNoted)
{
    settings.useButtomBarsOnFsm = 1;
    settings.useButtomBarsOnFsmTimer = 10;
    settings.useTopDlgBarOnFsm = 1; // shown since start-up, nothing noted
    auto services = Make();
    // A minute has passed since start-up, but with no time noted the first check only starts the
    // count. Hiding here would take the bars away at once.
    ticks.AdvanceSeconds(60);
    services->CheckBarTimeout();
    EXPECT_TRUE(services->GetBarFlags().top);
    // Exactly 10 s after that first check: reaching the limit is enough to hide the bars.
    ticks.AdvanceSeconds(10);
    services->CheckBarTimeout();
    EXPECT_FALSE(services->GetBarFlags().top);

    // Shown again later: the old time is gone, so the count starts anew.
    services->WriteBarSettings(false, true);
    ticks.AdvanceSeconds(9);
    services->CheckBarTimeout();
    EXPECT_TRUE(services->GetBarFlags().top);
}

TEST_F(StationServicesTest, BarsWithoutTimerAreStoredWhenChanged)
{
    settings.useButtomBarsOnFsm = 1;
    settings.useButtomBarsOnFsmTimer = 0;
    auto services = Make();
    services->WriteBarSettings(true, false);
    EXPECT_NE(IniText().find("USEBOTTOMBARONFSM=1"), std::string::npos);
    // Only the flag that changed is written. The top bar was off and stays off, so its key does
    // not appear until the next call switches it on.
    EXPECT_EQ(IniText().find("USETOPDLGBARONFSM"), std::string::npos);
    services->WriteBarSettings(true, true);
    EXPECT_NE(IniText().find("USETOPDLGBARONFSM=1"), std::string::npos);

    // No timer: the bars stay.
    ticks.AdvanceSeconds(3600);
    services->CheckBarTimeout();
    EXPECT_TRUE(services->GetBarFlags().bottom);
    EXPECT_TRUE(services->GetBarFlags().top);
}

// With the option off, WriteBarSettings changes neither the flags nor the file.
TEST_F(StationServicesTest, BarsAreLeftAloneWithoutTheFullScreenOption)
{
    settings.useButtomBarsOnFsm = 0;
    auto services = Make();
    services->WriteBarSettings(true, true);
    EXPECT_FALSE(services->GetBarFlags().bottom);
    EXPECT_FALSE(std::filesystem::exists(ini->FilePath()));
}

TEST_F(StationServicesTest, BarTimeoutOnAnotherThreadSharesTheFlags)
{
    settings.useButtomBarsOnFsm = 1;
    settings.useButtomBarsOnFsmTimer = 1;
    auto services = Make();
    std::atomic<bool> done{false};
    // Checks without a pause, so that its reads and writes of the flags, the noted time and the
    // clock overlap with those of the main thread.
    std::thread checker([&] {
        while (!done.load())
            services->CheckBarTimeout();
    });
    for (int i = 0; i < 2000; ++i) {
        // The two remainders run through the flag combinations in a cycle of six. Nothing is
        // expected of the flags inside the loop, since the result depends on how the threads
        // interleave.
        services->WriteBarSettings(i % 2 == 0, i % 3 == 0);
        ticks.now += 700;
        services->MarkUserActivity();
        (void)services->GetBarFlags();
    }
    // Must be set before join(), or the checker would never leave its loop. After the join the
    // rest runs on one thread and has a definite result.
    done = true;
    checker.join();
    // Quiet for longer than the timeout: the next check hides them.
    services->WriteBarSettings(true, true);
    ticks.AdvanceSeconds(5);
    services->CheckBarTimeout();
    services->CheckBarTimeout();
    EXPECT_FALSE(services->GetBarFlags().bottom);
}

TEST_F(StationServicesTest, EasPanelFollowsItsSetting)
{
    auto services = Make();
    // Set after Make(): the setting alone starts nothing, so the panel is not active until
    // StartStopEasPanel() runs.
    settings.useMpcEasPanel = 1;
    EXPECT_FALSE(services->IsEasPanelActive());
    services->StartStopEasPanel();
    EXPECT_EQ(easPanel.starts, 1);
    EXPECT_TRUE(services->IsEasPanelActive());
    // A repeated call with an unchanged setting must not start the panel twice.
    services->StartStopEasPanel();
    EXPECT_EQ(easPanel.starts, 1);

    settings.useMpcEasPanel = 0;
    // The panel is still running at this point, but the cleared setting already makes it count as
    // inactive. The next call then really stops it, once.
    EXPECT_FALSE(services->IsEasPanelActive());
    services->StartStopEasPanel();
    EXPECT_EQ(easPanel.stops, 1);
    services->StartStopEasPanel();
    EXPECT_EQ(easPanel.stops, 1);
}

TEST_F(StationServicesTest, TheStationIniCannotSwitchAutoLoginOn)
{
    // The log path is shared by the whole program. It points to the test folder so the messages
    // can be read, and is cleared again below so that later tests don't write here.
    CQORLog::SetLogPath(_dir);
    StationServices::Services services = BaseServices();
    // The folder does not exist, so there can be no marker and the INI key is the only thing that
    // asks for automatic login.
    services.autoLoginMarker = _dir / "no-such-folder" / "autologin";
    ASSERT_TRUE(ini->WriteProfileInt("Settings", StationServices::kAutoLoginKey, 1));
    StationServices station(settings, texts, services);
    EXPECT_FALSE(station.IsAutoLoginMarked());
    std::string logs;
    for (const auto& entry : std::filesystem::directory_iterator(_dir)) {
        if (entry.path().extension() == ".log")
            logs += ReadText(entry.path());
    }
    CQORLog::SetLogPath({});
    EXPECT_NE(logs.find("Settings AUTOLOGIN of the station INI is refused"), std::string::npos) << logs;
    EXPECT_EQ(logs.find("Automatic login is on"), std::string::npos) << logs;
}

TEST_F(StationServicesTest, TheMachinesMarkSwitchesAutoLoginOn)
{
    // Root's own file in root's own folder; a test not run by root makes
    // the station user's file, which is no mark.
    const std::filesystem::path folder = _dir / "machine";
    std::filesystem::create_directory(folder);
    // Set explicitly, as the process's umask would otherwise decide the rights of the folder and,
    // below, of the file.
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
    const std::filesystem::path marker = folder / "autologin";
    WriteText(marker, "AutoLogin\n");
    std::filesystem::permissions(marker, std::filesystem::perms(0644));
    StationServices::Services services = BaseServices();
    services.autoLoginMarker = marker;
    StationServices station(settings, texts, services);
    // The same files give opposite results depending on who runs the test: their owner is the
    // effective user, and only root's ownership makes a mark.
    EXPECT_EQ(station.IsAutoLoginMarked(), ::geteuid() == 0);
    EXPECT_FALSE(std::filesystem::exists(ini->FilePath())) << "nothing is written back";
}

TEST_F(StationServicesTest, ReplayInputIsMadeOnceAndDeletedOnStop)
{
    settings.nmeaInReplayServerComPort = 0;
    auto services = Make();
    // Port 0 means no replay input, so the factory is not even asked.
    services->StartReplayInput();
    EXPECT_EQ(replayLog.made, 0);

    settings.nmeaInReplayServerComPort = 3;
    services->StartReplayInput();
    services->StartReplayInput();
    EXPECT_EQ(replayLog.made, 1);
    EXPECT_EQ(replayLog.started, 1);
    services->StopReplayInput();
    EXPECT_EQ(replayLog.stopped, 1);
    EXPECT_EQ(replayLog.destroyed, 1);
    EXPECT_FALSE(services->HasReplayInput());

    // Started again, it goes with its owner.
    services->StartReplayInput();
    // Deleting the services with the input still running has to stop it first and then delete it:
    // both counters go from 1 to 2.
    services.reset();
    EXPECT_EQ(replayLog.made, 2);
    EXPECT_EQ(replayLog.stopped, 2);
    EXPECT_EQ(replayLog.destroyed, 2);
}

// The replay-server dialog reads the running input's COM-error flag here.
TEST_F(StationServicesTest, TheReplayInputsComErrorIsTheRunningInputs)
{
    settings.nmeaInReplayServerComPort = 3;
    // Set before any input exists, so the first answer of false can only come from there being no
    // input.
    replayLog.comError = true;
    auto services = Make();
    EXPECT_FALSE(services->IsReplayInputComError()) << "no input runs yet";
    services->StartReplayInput();
    EXPECT_TRUE(services->IsReplayInputComError());
    replayLog.comError = false;
    EXPECT_FALSE(services->IsReplayInputComError());
    // Raised again before the stop, so that the final false shows the input is gone and not that
    // the error has cleared.
    replayLog.comError = true;
    services->StopReplayInput();
    EXPECT_FALSE(services->IsReplayInputComError());
}

// The same services against simulated IO servers.
class StationServicesServerTest : public RoleMethodsFixture {
protected:
    // Takes the connection's plain pointer once, so the tests call Start() before it. The INI,
    // panel and replay parts are not filled in here.
    std::unique_ptr<StationServices> Make()
    {
        StationServices::Services services;
        services.connection = connection.get();
        services.passwordPrompt = &prompt;
        services.messageBox = &messageBox;
        services.ticks = &ticks;
        services.serverMachine = &machine;
        return std::make_unique<StationServices>(settings, texts, services);
    }

    // Asks the server through the connection, which is itself an UpdateChannelData call. Tests
    // that count such calls clear the logs after using this.
    uint16_t StatusOf(int32_t channel)
    {
        _CHANUPDATERECORD record{};
        EXPECT_TRUE(connection->UpdateChannelData(channel, record));
        return record.status;
    }

    StationSettings settings;
    FakeTextItems texts;
    FakeTicks ticks;
    FakePasswordPrompt prompt;
    platform::HeadlessMessageBox messageBox;
    ServerMachineFlags machine;
};

TEST_F(StationServicesServerTest, AcceptedSkipPasswordSkipsTheChannel)
{
    Start({1});
    settings.refreshTimeChangeSetupChannel = 10;
    prompt.answers = {true};
    auto services = Make();
    ASSERT_EQ(StatusOf(1001) & kChannelStatusSkipped, 0);
    EXPECT_EQ(services->SetChannelSkipWithPassword(1001, 1), StationServices::SkipOutcome::kSkipped);
    EXPECT_NE(StatusOf(1001) & kChannelStatusSkipped, 0);
    EXPECT_EQ(StatusOf(1001) & kChannelStatusInhibited, 0) << "a skip is no inhibit";
    // Within the period no password is asked.
    ticks.AdvanceSeconds(5);
    // The value 0 takes the skip back, and kSkipped reports that this was carried out, not that
    // the channel is now skipped. Only one answer was queued, so a second prompt would have been
    // refused.
    EXPECT_EQ(services->SetChannelSkipWithPassword(1001, 0), StationServices::SkipOutcome::kSkipped);
    EXPECT_EQ(StatusOf(1001) & kChannelStatusSkipped, 0);
    EXPECT_EQ(prompt.asked, std::vector<int32_t>{21});
}

TEST_F(StationServicesServerTest, MouseActivityReachesTheChannelOnChangeOrPeriod)
{
    Start({1});
    constexpr int32_t kChannel = 1003; // digital
    ASSERT_TRUE(Server(1).SetChannelValue(kChannel, 0));
    settings.checkMouseMoveChannel = kChannel;
    auto services = Make();
    ClearCallLogs();

    // Setting the state and marking the change are separate steps; the mark is what makes the next
    // update act without waiting for the period.
    services->SetMouseMoving(true);
    services->MarkMouseMoveChange();
    services->UpdateMouseMoveChannel();
    EXPECT_EQ(StatusOf(kChannel) & kChannelStatusDigitalStateMask, 1);
    EXPECT_EQ(CallsOf(1, IoPosition::SetChannelData), 1);

    // Unmarked, the first period check finds its time long past.
    ticks.now += 3000;
    services->SetMouseMoving(false);
    services->UpdateMouseMoveChannel();
    EXPECT_EQ(StatusOf(kChannel) & kChannelStatusDigitalStateMask, 0);

    // Unmarked and within 2500 ms: nothing is read.
    ClearCallLogs();
    // 2000 ms after the last update the new state is held back. With 500 ms more the 2500 ms are
    // reached exactly, and that is enough for the update.
    ticks.now += 2000;
    services->SetMouseMoving(true);
    services->UpdateMouseMoveChannel();
    EXPECT_EQ(CallsOf(1, IoPosition::UpdateChannelData), 0);
    ticks.now += 500;
    services->UpdateMouseMoveChannel();
    EXPECT_EQ(StatusOf(kChannel) & kChannelStatusDigitalStateMask, 1);

    // A channel already in the state is not written.
    ClearCallLogs();
    // The mark forces a look at the channel, which already has state 1: one read and no write.
    services->MarkMouseMoveChange();
    services->UpdateMouseMoveChannel();
    EXPECT_EQ(CallsOf(1, IoPosition::UpdateChannelData), 1);
    EXPECT_EQ(CallsOf(1, IoPosition::SetChannelData), 0);
}

// The operator's activity reaches the channel at the next update, without
// waiting for the period.
TEST_F(StationServicesServerTest, UserActivityMarksTheChannelForTheNextUpdate)
{
    Start({1});
    constexpr int32_t kChannel = 1003; // digital
    ASSERT_TRUE(Server(1).SetChannelValue(kChannel, 0));
    settings.checkMouseMoveChannel = kChannel;
    auto services = Make();
    IUserActivitySink& sink = *services;
    // The active pass comes first because the channel starts at 0; the inactive pass then has a 1
    // to clear. The clock stands still throughout.
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active);
        sink.OnUserActivity(active);
        EXPECT_EQ(services->IsMouseMoving(), active);
        services->UpdateMouseMoveChannel();
        EXPECT_EQ(StatusOf(kChannel) & kChannelStatusDigitalStateMask, active ? 1 : 0);
    }
}

// Another program's activity message sets the one activity flag the idle
// check clears: 1500 ms after the operator's last activity the channel
// goes back to 0.
TEST_F(StationServicesServerTest, ActivitySetFromOutsideEndsAfterTheIdlePeriod)
{
    Start({1});
    constexpr int32_t kChannel = 1003; // digital
    ASSERT_TRUE(Server(1).SetChannelValue(kChannel, 0));
    settings.checkMouseMoveChannel = kChannel;
    auto services = Make();
    settings.userActionZentavialOnly = 1;
    settings.userActionCheckKeyPressZentavialOnly = 1;
    UserActivity activity(*services);
    activity.OnKeyOrWheel(1000);
    // Exactly one idle period after the key, which already ends the activity. The outside message
    // below therefore starts from an inactive state.
    activity.OnOtherMessage(1000 + UserActivity::kIdlePeriodMs);
    ASSERT_FALSE(services->IsMouseMoving());

    // As the registered message does it.
    services->SetMouseMoving(true);
    services->MarkMouseMoveChange();
    services->UpdateMouseMoveChannel();
    ASSERT_EQ(StatusOf(kChannel) & kChannelStatusDigitalStateMask, 1);
    // The activity object saw no new key, yet it reports active: it reads the flag held by the
    // services and keeps no copy that could disagree.
    EXPECT_TRUE(activity.IsActive());
    // Still measured from the key at 1000, since the outside message gave no time of its own.
    // Three periods later the idle check clears the flag and marks the channel.
    activity.OnOtherMessage(1000 + 3 * UserActivity::kIdlePeriodMs);
    EXPECT_FALSE(services->IsMouseMoving());
    services->UpdateMouseMoveChannel();
    EXPECT_EQ(StatusOf(kChannel) & kChannelStatusDigitalStateMask, 0);
}

// The Client Properties change the settings; the switches the activity
// asks for follow them at once.
TEST_F(StationServicesServerTest, TheActivitySwitchesFollowTheSettings)
{
    Start({1});
    settings.userActionZentavialOnly = 0;
    settings.userActionCheckKeyPressZentavialOnly = 1;
    settings.checkMouseMoveChannel = 1003;
    auto services = Make();
    UserActivity activity(*services);
    activity.OnKeyOrWheel(100);
    EXPECT_FALSE(services->IsMouseMoving());
    // The same activity object takes the next key, so the switches are asked for anew and not
    // stored when it is made.
    settings.userActionZentavialOnly = 1;
    activity.OnKeyOrWheel(200);
    EXPECT_TRUE(services->IsMouseMoving());
    struct Case {
        int32_t only;
        int32_t channel;
        int32_t keys;
        int32_t mouse;
        UserActivitySwitches switches;
    };
    // Tracking needs both the option and a channel: the second row lacks the channel, the third
    // the option. The key and mouse switches follow their own settings even when tracking is off.
    const Case cases[] = {
        {1, 1003, 1, 0, {true, true, false}}, {1, 0, 1, 1, {false, true, true}}, {0, 1003, 0, 1, {false, false, true}}};
    for (const Case& c : cases) {
        settings.userActionZentavialOnly = c.only;
        settings.checkMouseMoveChannel = c.channel;
        settings.userActionCheckKeyPressZentavialOnly = c.keys;
        settings.userActionCheckMouseMoveZentavialOnly = c.mouse;
        const UserActivitySwitches switches = services->ActivitySwitches();
        EXPECT_EQ(switches.tracking, c.switches.tracking);
        EXPECT_EQ(switches.keys, c.switches.keys);
        EXPECT_EQ(switches.mouse, c.switches.mouse);
    }
}

// The state is set and marked, which would normally force an update at once; channel 0 must still
// keep the server from being asked.
TEST_F(StationServicesServerTest, MouseActivityChannelIsNotUsedWithoutTheSetting)
{
    Start({1});
    settings.checkMouseMoveChannel = 0;
    auto services = Make();
    ClearCallLogs();
    services->SetMouseMoving(true);
    services->MarkMouseMoveChange();
    services->UpdateMouseMoveChannel();
    EXPECT_EQ(CallsOf(1, IoPosition::UpdateChannelData), 0);
}

TEST_F(StationServicesServerTest, ServerMachineNeedsItsServerActiveAndAnswering)
{
    Start({1});
    auto services = Make();
    ASSERT_TRUE(connection->IsSlotActive(1));
    EXPECT_FALSE(services->IsServerMachine());
    // Only server 1 is started, so the backup mark alone does not make this a server machine; the
    // main mark does.
    machine.backupServerPc = true;
    EXPECT_FALSE(services->IsServerMachine());
    machine.mainServerPc = true;
    EXPECT_TRUE(services->IsServerMachine());
    // The slot is still marked as the main server's, but a server that does not answer no longer
    // counts.
    connection->SetSlotAnswering(1, false);
    EXPECT_FALSE(services->IsServerMachine());
}

} // namespace
