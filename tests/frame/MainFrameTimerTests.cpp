#include "frame/CMainFrame.h"

#include "FakeFrameServices.h"
#include "TestSupport/QtApplication.h"
#include "app/desktop/ISoundPlayer.h"
#include "app/station/StationSettings.h"
#include "frame/bars/CBottomAlarmLine.h"
#include "frame/windows/CSplashView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records what the frame plays; any thread. A sound played to its end is
// held, when asked, until its stop or EndHeldSound.
class RecordingSound : public ISoundPlayer {
public:
    void Play(const std::string& file) override { Record("play:" + file); }
    void PlayLooping(const std::string& file) override { Record("loop:" + file); }
    void PlayToEnd(const std::string& file, std::stop_token stop) override
    {
        Record("end:" + file);
        if (!holdToEnd)
            return;
        std::stop_callback wake(stop, [this] {
            std::lock_guard inner(_mutex);
            _changed.notify_all();
        });
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [&] { return stop.stop_requested() || _heldEnded; });
    }
    // The held sound comes to its own end.
    void EndHeldSound()
    {
        {
            std::lock_guard lock(_mutex);
            _heldEnded = true;
        }
        _changed.notify_all();
    }

    std::vector<std::string> Calls() const
    {
        std::lock_guard lock(_mutex);
        return _calls;
    }
    // Waits for a call, with a bound far above any pause of the poller.
    bool WaitFor(const std::string& call)
    {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, std::chrono::seconds(30), [&] {
            for (const std::string& seen : _calls) {
                if (seen == call)
                    return true;
            }
            return false;
        });
    }

private:
    void Record(std::string call)
    {
        {
            std::lock_guard lock(_mutex);
            _calls.push_back(std::move(call));
        }
        _changed.notify_all();
    }

public:
    bool holdToEnd = false;

private:
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::string> _calls;
    bool _heldEnded = false;
};

class MainFrameTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        CSplashView::SetStartupDialogPending(true);
        settings.refreshTime = 500;
        settings.maxLinesLastAlarm = 2;
        settings.waveFile = "horn.wav";
    }
    void TearDown() override { CSplashView::SetStartupDialogPending(true); }

    std::unique_ptr<CMainFrame> MakeFrame()
    {
        fakes.settings.value = &settings;
        fakes.shell.startupComplete = true;
        return std::make_unique<CMainFrame>(fakes.Frame(&sound));
    }
    // A frame's alarm line fed once, then after a failed read of the newest alarms.
    void FailedLastAlarmsRead(bool emptied);

    StationSettings settings;
    FrameFakes::Services fakes;
    FrameFakes::AlarmState& alarms = fakes.alarms;
    RecordingSound sound;
};

TEST_F(MainFrameTimerTest, ARefusedLoggingCommandIsLoggedAsARefusal)
{
    settings.startStopLogChannel = 502;
    fakes.server.loggingKnown = true;
    fakes.server.refuse = true;
    fakes.channels.readChannelInt = [](int32_t, int32_t& value) {
        value = 1;
        return true;
    };
    auto frame = MakeFrame();
    frame->HandleTimerPart3();
    EXPECT_EQ(fakes.log.refused, (std::vector<std::pair<int32_t, int32_t>>{{CMainFrame::kLoggingCommand, 1}}));
    EXPECT_TRUE(fakes.log.lines.empty());
}

TEST_F(MainFrameTimerTest, NewAlarmsAndAFallenStatusBitSoundTheHorn)
{
    settings.operateLocalHorn = 1;
    AlarmCountRecord counts{};
    bool countsAnswer = true;
    alarms.countAlarms = [&](AlarmCountRecord& record) {
        record = counts;
        return countsAnswer;
    };
    uint8_t flagsA = 0;
    bool lastAnswer = true;
    int32_t capacityAsked = 0;
    alarms.getLastAlarms = [&](int32_t capacity, std::vector<AlarmListEntry>& entries, uint8_t& a, uint8_t& b) {
        capacityAsked = capacity;
        if (!lastAnswer)
            return false;
        entries.assign(static_cast<std::size_t>(capacity), AlarmListEntry{});
        entries[0].channelNumber = 1001;
        a = flagsA;
        b = 0;
        return true;
    };
    const std::vector<AlarmCountRecord>& stored = alarms.storedCounts;
    auto frame = MakeFrame();

    frame->HandleTimerPart2();
    EXPECT_FALSE(frame->IsClusterTimerRunning());
    EXPECT_EQ(capacityAsked, 2);
    ASSERT_EQ(frame->LastAlarms().size(), 2u);
    EXPECT_EQ(frame->LastAlarms()[0].channelNumber, 1001);
    EXPECT_EQ(frame->AlarmButtonState(), 0);

    // More new alarms than seen before: the horn.
    counts.entries[0].unacknowledged = 3;
    frame->HandleTimerPart2();
    EXPECT_TRUE(frame->IsClusterTimerRunning());
    EXPECT_EQ(sound.Calls(), std::vector<std::string>{"loop:horn.wav"});
    EXPECT_EQ(frame->AlarmButtonState(), 1);
    frame->StopClusterTimer();
    EXPECT_FALSE(frame->IsClusterTimerRunning());
    EXPECT_EQ(sound.Calls().back(), "play:");

    // The same count again is no new alarm; only acknowledged ones left.
    counts.entries[0].unacknowledged = 0;
    counts.entries[0].acknowledgedActive = 2;
    frame->HandleTimerPart2();
    EXPECT_FALSE(frame->IsClusterTimerRunning());
    EXPECT_EQ(frame->AlarmButtonState(), 2);

    // A failed count read is a round of zeros: with the servers lost the
    // indicator clears instead of showing the last alarms.
    countsAnswer = false;
    counts.entries[0].unacknowledged = 9;
    frame->HandleTimerPart2();
    EXPECT_EQ(frame->AlarmCounts().entries[0].unacknowledged, 0);
    EXPECT_EQ(frame->AlarmCounts().entries[0].acknowledgedActive, 0);
    EXPECT_EQ(frame->AlarmButtonState(), 0);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.back().entries[0].acknowledgedActive, 0);
    countsAnswer = true;
    counts.entries[0].unacknowledged = 0;

    // Bit 1 of a status byte: its rise is nothing, its fall sounds the horn,
    // and a failed read keeps the bytes.
    flagsA = 0x02;
    frame->HandleTimerPart2();
    EXPECT_FALSE(frame->IsClusterTimerRunning());
    lastAnswer = false;
    flagsA = 0;
    frame->HandleTimerPart2();
    EXPECT_FALSE(frame->IsClusterTimerRunning());
    lastAnswer = true;
    frame->HandleTimerPart2();
    EXPECT_TRUE(frame->IsClusterTimerRunning());
}

// The horn sounds for reasons: a new alarm, a system border of a kind from
// turning on to turning off, and the patrol timer's warning as the status
// bar fetched it, once a patrol border with its timer flag has shown. Stop
// Horn silences every reason present, a reason ending ends only its own,
// and a reason that stays on, or is told again, is no new one. The patrol
// warning is followed whichever page is shown: one that ends and starts
// again with its border's page away sounds.
TEST_F(MainFrameTimerTest, TheHornSoundsForItsReasonsUntilStopHornOrThatReasonEnds)
{
    enum class Step { kAlarm, kPatrolOn, kPatrolOff, kPatrolBorderShown, kServerOn, kServerOff, kStopHorn };
    struct Case {
        const char* name;
        std::vector<std::pair<Step, bool>> steps; // each with the horn after it
        // A patrol border with its timer flag showed before the steps.
        bool patrolBorderShown = true;
    };
    const Case cases[] = {
        {"a border turning off ends its own reason", {{Step::kPatrolOn, true}, {Step::kPatrolOff, false}}},
        {"a new alarm outlasts a border turning off",
         {{Step::kPatrolOn, true}, {Step::kAlarm, true}, {Step::kPatrolOff, true}, {Step::kStopHorn, false}}},
        {"a border outlasts another turning off",
         {{Step::kPatrolOn, true}, {Step::kServerOn, true}, {Step::kServerOff, true}, {Step::kPatrolOff, false}}},
        {"Stop Horn silences every reason; a border still on is no new one",
         {{Step::kAlarm, true},
          {Step::kPatrolOn, true},
          {Step::kStopHorn, false},
          {Step::kPatrolOn, false},
          {Step::kPatrolBorderShown, false},
          {Step::kPatrolOff, false},
          {Step::kPatrolOn, true}}},
        {"a border turning on after Stop Horn sounds it",
         {{Step::kAlarm, true}, {Step::kStopHorn, false}, {Step::kServerOn, true}}},
        {"a new alarm after Stop Horn sounds it",
         {{Step::kPatrolOn, true}, {Step::kStopHorn, false}, {Step::kAlarm, true}, {Step::kPatrolOff, true}}},
        {"a border told off stays silent", {{Step::kPatrolOff, false}}},
        {"without a patrol border the patrol warning sounds nothing",
         {{Step::kPatrolOn, false}, {Step::kPatrolOff, false}, {Step::kPatrolOn, false}},
         false},
        {"a patrol border showing while its warning is on sounds it",
         {{Step::kPatrolOn, false}, {Step::kPatrolBorderShown, true}, {Step::kPatrolBorderShown, true}},
         false},
        {"a patrol border before any fetch is no warning", {{Step::kPatrolBorderShown, false}}, false},
    };
    settings.operateLocalHorn = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSound played;
        fakes.settings.value = &settings;
        fakes.shell.startupComplete = true;
        auto frame = std::make_unique<CMainFrame>(fakes.Frame(&played));
        const auto sounding = [&played] {
            const std::vector<std::string> calls = played.Calls();
            return !calls.empty() && calls.back() == "loop:horn.wav";
        };
        // The border's own state is its page's reading of the record, which
        // a failed fetch left zeroed: it only makes the warning a reason.
        if (c.patrolBorderShown)
            frame->SetBorderHorn(CMainFrame::kPatrolTimerBorder, true);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            switch (c.steps[i].first) {
            case Step::kAlarm:
                frame->StartClusterTimer();
                break;
            case Step::kPatrolOn:
                frame->FollowPatrolWarning(true);
                break;
            case Step::kPatrolOff:
                frame->FollowPatrolWarning(false);
                break;
            case Step::kPatrolBorderShown:
                frame->SetBorderHorn(CMainFrame::kPatrolTimerBorder, true);
                break;
            case Step::kServerOn:
                frame->SetBorderHorn(1, true);
                break;
            case Step::kServerOff:
                frame->SetBorderHorn(1, false);
                break;
            case Step::kStopHorn:
                frame->StopLocalHorn();
                break;
            }
            EXPECT_EQ(sounding(), c.steps[i].second);
            EXPECT_EQ(frame->IsClusterTimerRunning(), c.steps[i].second);
        }
    }
}

// A failed count shows none but is no base for the next: the alarms the
// operator silenced before an outage or a switch-over are no new ones
// after it.
TEST_F(MainFrameTimerTest, AfterAFailedCountTheSameAlarmsAreNoNewOnes)
{
    settings.operateLocalHorn = 1;
    int32_t unacknowledged = 2;
    bool answer = true;
    alarms.countAlarms = [&](AlarmCountRecord& record) {
        record = AlarmCountRecord{};
        if (!answer)
            return false;
        record.entries[0].unacknowledged = unacknowledged;
        return true;
    };
    auto frame = MakeFrame();
    frame->HandleTimerPart2();
    ASSERT_TRUE(frame->IsClusterTimerRunning());
    frame->StopLocalHorn();

    answer = false;
    frame->HandleTimerPart2();
    EXPECT_EQ(frame->AlarmCounts().entries[0].unacknowledged, 0);
    answer = true;
    frame->HandleTimerPart2();
    EXPECT_FALSE(frame->IsClusterTimerRunning()) << "the silenced alarms sounded again";
    EXPECT_EQ(sound.Calls().back(), "play:");

    // One more than before the outage is a new alarm.
    answer = false;
    frame->HandleTimerPart2();
    unacknowledged = 3;
    answer = true;
    frame->HandleTimerPart2();
    EXPECT_TRUE(frame->IsClusterTimerRunning());
    EXPECT_EQ(sound.Calls().back(), "loop:horn.wav");
}

// A failed group or count read stores zeros only with every server lost;
// while a server is usable the last counts stay, and the alarm button with
// them.
TEST_F(MainFrameTimerTest, AFailedCountReadClearsTheCountsOnlyWithTheServersLost)
{
    for (const bool lost : {true, false}) {
        SCOPED_TRACE(lost ? "servers lost" : "a server usable");
        alarms.connectionLost = lost;
        bool answer = true;
        alarms.getAlarmGroups = [&](AlarmGroupTable& table) {
            table = AlarmGroupTable{};
            table.groups[3].unacknowledged = answer ? 4 : 0;
            return answer;
        };
        alarms.countAlarms = [&](AlarmCountRecord& record) {
            record = AlarmCountRecord{};
            record.entries[0].acknowledgedActive = answer ? 2 : 0;
            return answer;
        };
        alarms.storedCounts.clear();
        auto frame = MakeFrame();
        frame->HandleTimerPart2();
        ASSERT_EQ(frame->AlarmButtonState(), 2);
        ASSERT_EQ(alarms.storedGroups.groups[3].unacknowledged, 4);

        answer = false;
        frame->HandleTimerPart2();
        const int32_t kept = lost ? 0 : 2;
        EXPECT_EQ(frame->AlarmCounts().entries[0].acknowledgedActive, kept);
        EXPECT_EQ(alarms.storedCounts.back().entries[0].acknowledgedActive, kept);
        EXPECT_EQ(frame->AlarmButtonState(), lost ? 0 : 2);
        EXPECT_EQ(alarms.storedGroups.groups[3].unacknowledged, lost ? 0 : 4);
    }
}

// A failed read of the newest alarms keeps the two status bytes; the alarms
// stay while a server is usable (a failed call is no "no alarms"), and with
// every server lost the alarm line shows none as current.
TEST_F(MainFrameTimerTest, AFailedLastAlarmsReadEmptiesTheAlarmLineOnlyWithTheServersLost)
{
    for (const bool lost : {true, false}) {
        SCOPED_TRACE(lost ? "servers lost" : "a server usable");
        alarms.connectionLost = lost;
        FailedLastAlarmsRead(lost);
    }
}

void MainFrameTimerTest::FailedLastAlarmsRead(bool emptied)
{
    bool answer = true;
    alarms.getLastAlarms = [&](int32_t capacity, std::vector<AlarmListEntry>& entries, uint8_t& a, uint8_t& b) {
        // Zeros, as the server client leaves a failed call's outputs.
        entries.assign(static_cast<std::size_t>(capacity), AlarmListEntry{});
        a = 0;
        b = 0;
        if (!answer)
            return false;
        entries[0].eventTime = 1700000000000;
        entries[0].channelNumber = 1001;
        return true;
    };
    auto frame = MakeFrame();
    frame->HandleTimerPart2();
    ASSERT_TRUE(frame->GetBottomAlarmLine()->HasLine(0));

    answer = false;
    frame->HandleTimerPart2();
    EXPECT_EQ(frame->LastAlarms().empty(), emptied);
    EXPECT_EQ(frame->GetBottomAlarmLine()->HasLine(0), !emptied);
}

// Timer 1 obeys the activate-page channel before it follows the
// independent-servers channels.
TEST_F(MainFrameTimerTest, TimerOneReadsTheActivatePageChannelBeforeTheServerChannels)
{
    settings.activateMimicStatusChannel = 601;
    settings.activateMimicNrChannel = 602;
    settings.independentServersLogin = 1;
    settings.independentServersSwitchChannel = 701;
    settings.independentServersStatusChannel = 702;
    std::vector<int32_t> read;
    fakes.channels.readChannelInt = [&read](int32_t channel, int32_t& value) {
        if (channel == 601 || channel == 701 || channel == 702)
            read.push_back(channel);
        value = 0;
        return true;
    };
    auto frame = MakeFrame();
    PageCycle::PageTable pages{};
    PageCycle::GroupPositions groups{};
    frame->SetPageCycleTables(pages, groups, nullptr);
    frame->OnTimer(1);
    EXPECT_EQ(read, (std::vector<int32_t>{601, 701, 702}));
}

// The group table of a failed round is stored as zeros: the group buttons
// clear instead of keeping the last alarms.
TEST_F(MainFrameTimerTest, AFailedGroupReadStoresAnEmptyGroupTable)
{
    AlarmGroupTable groups{};
    groups.groups[3].unacknowledged = 2;
    bool answer = true;
    alarms.getAlarmGroups = [&](AlarmGroupTable& table) {
        table = groups;
        return answer;
    };
    auto frame = MakeFrame();
    frame->HandleTimerPart2();
    EXPECT_EQ(alarms.storedGroups.groups[3].unacknowledged, 2);
    answer = false;
    frame->HandleTimerPart2();
    EXPECT_EQ(alarms.storedGroups.groups[3].unacknowledged, 0);
}

TEST_F(MainFrameTimerTest, ClusterPollerStopsTheHornWhenTheClusterDid)
{
    settings.operateLocalHorn = 1;
    settings.clusterName = "ENGINE-ROOM-CLUSTER-WITH-A-VERY-LONG-NAME";
    settings.clusterFlag = 1;
    std::atomic<int> asked{0};
    std::atomic<bool> stopped{false};
    std::mutex nameMutex;
    std::string askedName;
    alarms.getClusterStopHornOff = [&](const std::string& name, int32_t& answer, const std::atomic<int32_t>&) {
        {
            std::lock_guard lock(nameMutex);
            askedName = name;
        }
        ++asked;
        answer = stopped.load() ? 1 : 0;
        return true;
    };
    auto frame = MakeFrame();
    frame->StartClusterTimer();
    EXPECT_TRUE(frame->IsClusterTimerRunning());
    // Starting again while it runs changes nothing.
    frame->StartClusterTimer();
    stopped = true;
    ASSERT_TRUE(sound.WaitFor("play:"));
    frame.reset();
    EXPECT_EQ(sound.Calls().front(), "loop:horn.wav");
    EXPECT_GE(asked.load(), 1);
    std::lock_guard lock(nameMutex);
    EXPECT_EQ(askedName, settings.clusterName.substr(0, CMainFrame::kClusterNameMaxLength));
}

TEST_F(MainFrameTimerTest, TheLocalHornSoundsUntilTheOperatorStopsIt)
{
    settings.operateLocalHorn = 1;
    auto frame = MakeFrame();
    // Nothing sounds yet to play a sound over.
    EXPECT_FALSE(frame->PlayOverLocalHorn("off.wav"));
    frame->StartClusterTimer();
    frame->StopLocalHorn();
    EXPECT_FALSE(frame->IsClusterTimerRunning());
    EXPECT_FALSE(frame->PlayOverLocalHorn("off.wav"));
    EXPECT_EQ(sound.Calls(), (std::vector<std::string>{"loop:horn.wav", "play:"}));
    // Without OPERATELOCALHORN the station's horn stays silent.
    settings.operateLocalHorn = 0;
    frame->StartClusterTimer();
    EXPECT_FALSE(frame->PlayOverLocalHorn("off.wav"));
    frame->StopClusterTimer();
}

// A sound played over the horn (a scheme change's backlight sound) hands
// back to the horn; a stop meanwhile, the operator's or the cluster's, ends
// both, and the horn stays silent after the sound has run out.
TEST_F(MainFrameTimerTest, AStopDuringASoundOverTheHornKeepsTheHornSilent)
{
    enum class Stop { kOperator, kCluster };
    for (const Stop stop : {Stop::kOperator, Stop::kCluster}) {
        SCOPED_TRACE(stop == Stop::kOperator ? "operator" : "cluster");
        RecordingSound held;
        held.holdToEnd = true;
        settings.operateLocalHorn = 1;
        settings.clusterName = "C1";
        settings.clusterFlag = 1;
        std::atomic<bool> clusterStopped{false};
        alarms.getClusterStopHornOff = [&](const std::string&, int32_t& answer, const std::atomic<int32_t>&) {
            answer = clusterStopped.load() ? 1 : 0;
            return true;
        };
        fakes.settings.value = &settings;
        fakes.shell.startupComplete = true;
        auto frame = std::make_unique<CMainFrame>(fakes.Frame(&held));
        frame->StartClusterTimer();
        ASSERT_TRUE(frame->PlayOverLocalHorn("off.wav"));
        ASSERT_TRUE(held.WaitFor("end:off.wav"));
        if (stop == Stop::kOperator) {
            frame->StopLocalHorn();
        } else {
            clusterStopped = true;
            ASSERT_TRUE(held.WaitFor("play:"));
        }
        // The backlight sound runs out after the stop, as a long one would.
        held.EndHeldSound();
        frame.reset();
        const std::vector<std::string> calls = held.Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), "loop:horn.wav");
        const auto stopped = std::find(calls.begin(), calls.end(), "play:");
        ASSERT_NE(stopped, calls.end());
        EXPECT_EQ(std::find(stopped, calls.end(), "loop:horn.wav"), calls.end()) << "the horn sounded again";
    }
}

TEST_F(MainFrameTimerTest, ClusterPollerKeepsPollingUntilStopped)
{
    settings.clusterName = "C1";
    settings.clusterFlag = 1;
    std::mutex mutex;
    std::condition_variable polled;
    int asked = 0;
    alarms.getClusterStopHornOff = [&](const std::string&, int32_t& answer, const std::atomic<int32_t>&) {
        answer = 0;
        {
            std::lock_guard lock(mutex);
            ++asked;
        }
        polled.notify_all();
        return true;
    };
    auto frame = MakeFrame();
    frame->StartClusterTimer();
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(polled.wait_for(lock, std::chrono::seconds(30), [&] { return asked >= 2; }));
    }
    EXPECT_TRUE(frame->IsClusterTimerRunning());
    frame->StopClusterTimer();
    EXPECT_FALSE(frame->IsClusterTimerRunning());
    // Without OPERATELOCALHORN nothing was played, only the stop.
    EXPECT_EQ(sound.Calls(), std::vector<std::string>{"play:"});
    // "none" is no cluster: no poller, the flag alone.
    settings.clusterName = "None";
    settings.clusterFlag = 0;
    const int before = asked;
    frame->StartClusterTimer();
    EXPECT_TRUE(frame->IsClusterTimerRunning());
    frame->StopClusterTimer();
    std::lock_guard lock(mutex);
    EXPECT_EQ(asked, before);
}

TEST_F(MainFrameTimerTest, SaveChangesWordsReloadWhatChangedAndRetryFailures)
{
    SaveChangesStatus status{};
    // Any usable server, the local one included, is enough: no main or
    // back-up needs to be active.
    bool& connected = fakes.server.usableConnection;
    fakes.server.activeServer = false;
    std::vector<std::string> done;
    bool textsLoad = false;
    bool& configurationLoads = fakes.reloads.configurationLoads;
    fakes.reloads.done = &done;
    fakes.reloads.getSaveChangesStatus = [&](SaveChangesStatus& answer) {
        answer = status;
        return true;
    };
    fakes.reloads.loadTextTablesFromServer = [&] {
        done.push_back("texts");
        return textsLoad ? 1 : 0;
    };
    auto frame = MakeFrame();

    status = {1, 1, 0, 1, 1, 1};
    frame->HandleTimerPart4();
    EXPECT_TRUE(done.empty()) << "no connection, no check";

    connected = true;
    frame->HandleTimerPart4();
    EXPECT_EQ(done, (std::vector<std::string>{"rebuild", "texts", "table", "groups", "pages"}));
    // The texts failed to load: tried again on every tick until they load.
    done.clear();
    frame->HandleTimerPart4();
    EXPECT_EQ(done, std::vector<std::string>{"texts"});
    textsLoad = true;
    done.clear();
    frame->HandleTimerPart4();
    EXPECT_EQ(done, std::vector<std::string>{"texts"});
    done.clear();
    frame->HandleTimerPart4();
    EXPECT_TRUE(done.empty());

    // A configuration change reloads all from the copy and nothing else;
    // a failed copy is retried.
    status.configuration = 5;
    status.pages = 2;
    frame->HandleTimerPart4();
    EXPECT_EQ(done, std::vector<std::string>{"configuration"});
    configurationLoads = true;
    done.clear();
    frame->HandleTimerPart4();
    EXPECT_EQ(done, std::vector<std::string>{"configuration"});
    done.clear();
    frame->HandleTimerPart4();
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(frame->SaveChangesSnapshotWord(5), 2);
}

// Whichever word's reload fails, the station keeps what it had and the
// next check tries again, until a reload succeeds.
TEST_F(MainFrameTimerTest, EachWordsFailedReloadIsTriedAgainUntilItLoads)
{
    struct Word {
        const char* reload;
        int32_t SaveChangesStatus::*number;
    };
    const Word words[] = {{"rebuild", &SaveChangesStatus::texts},
                          {"table", &SaveChangesStatus::tableConfiguration},
                          {"groups", &SaveChangesStatus::groupsAndButtons},
                          {"pages", &SaveChangesStatus::pages}};
    SaveChangesStatus status{};
    fakes.server.usableConnection = true;
    std::vector<std::string> done;
    fakes.reloads.done = &done;
    fakes.reloads.getSaveChangesStatus = [&](SaveChangesStatus& answer) {
        answer = status;
        return true;
    };
    auto frame = MakeFrame();
    frame->HandleTimerPart4();
    for (const Word& word : words) {
        SCOPED_TRACE(word.reload);
        fakes.reloads.failing = {word.reload};
        fakes.reloads.groupsLoad = std::string(word.reload) != "groups";
        status.*word.number += 1;
        done.clear();
        frame->HandleTimerPart4();
        frame->HandleTimerPart4();
        EXPECT_EQ(done, (std::vector<std::string>{word.reload, word.reload}));

        fakes.reloads.failing.clear();
        fakes.reloads.groupsLoad = true;
        done.clear();
        frame->HandleTimerPart4();
        frame->HandleTimerPart4();
        EXPECT_EQ(done, std::vector<std::string>{word.reload});
    }
}

// The top buttons read again for a language and failing: the last whole
// tables stay, the failure is logged, and the configuration's word is tried
// at the next check until it loads.
TEST_F(MainFrameTimerTest, AFailedButtonReadIsTriedAgainWithTheConfiguration)
{
    FrameFakes::BarServicesOverride bars;
    bool buttonsLoad = false;
    bars.loadTopButtonConfig = [&buttonsLoad] { return buttonsLoad; };
    fakes.settings.value = &settings;
    fakes.shell.startupComplete = true;
    fakes.server.usableConnection = true;
    std::vector<std::string> done;
    fakes.reloads.done = &done;
    fakes.reloads.getSaveChangesStatus = [](SaveChangesStatus& answer) {
        answer = {};
        return true;
    };
    CMainFrame frame(fakes.Frame(bars.Services(), &sound));
    frame.HandleTimerPart4();
    EXPECT_TRUE(done.empty());

    frame.RefreshBarsAndView();
    EXPECT_EQ(fakes.log.errors.size(), 1u);
    buttonsLoad = true;
    fakes.reloads.configurationLoads = true;
    frame.HandleTimerPart4();
    EXPECT_EQ(done, std::vector<std::string>{"configuration"});
    done.clear();
    frame.HandleTimerPart4();
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(fakes.log.errors.size(), 1u);
}

// The change numbers start-up loaded with are the ones timer 4 compares
// with: its first tick reloads only what changed since.
TEST_F(MainFrameTimerTest, StartupChangeNumbersAreTheFirstTicksSnapshot)
{
    SaveChangesStatus status{0, 0, 0, 4, 5, 6};
    fakes.server.usableConnection = true;
    std::vector<std::string> done;
    fakes.reloads.done = &done;
    fakes.reloads.getSaveChangesStatus = [&](SaveChangesStatus& answer) {
        answer = status;
        return true;
    };
    auto frame = MakeFrame();
    frame->SetSaveChangesNumber(12, 4);
    frame->SetSaveChangesNumber(16, 5);
    frame->SetSaveChangesNumber(20, 6);
    frame->HandleTimerPart4();
    EXPECT_TRUE(done.empty());
    status.groupsAndButtons = 9;
    frame->HandleTimerPart4();
    EXPECT_EQ(done, std::vector<std::string>{"groups"});

    // A group reload that failed is tried again until it succeeds.
    fakes.reloads.groupsLoad = false;
    status.groupsAndButtons = 10;
    done.clear();
    frame->HandleTimerPart4();
    frame->HandleTimerPart4();
    EXPECT_EQ(done, (std::vector<std::string>{"groups", "groups"}));
    fakes.reloads.groupsLoad = true;
    done.clear();
    frame->HandleTimerPart4();
    frame->HandleTimerPart4();
    EXPECT_EQ(done, std::vector<std::string>{"groups"});
}

// DIMMING holds the operator's scheme number; the store's form turns it into
// an index, whatever DEFAULTCOLORSCHEMA was saved as since start-up.
TEST_F(MainFrameTimerTest, DimmingCheckComparesSchemeNumbersInTheStoresForm)
{
    const struct {
        bool tinted;
        int setting;
        int32_t count;
        int32_t index;
        int32_t dimming;
        std::vector<std::string> selected;
    } cases[] = {
        {true, 1, 7, 3, 3, {}},           {true, 0, 7, 3, 3, {}},
        {true, 0, 7, 6, 6, {}},           {true, 0, 7, 3, 2, {"scheme 2"}},
        {true, 1, 7, 3, 7, {"scheme 0"}}, // beyond the sixth: the day
        {false, 1, 6, 2, 3, {}},          {false, 0, 6, 2, 7, {"scheme 0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tinted) + " " + std::to_string(c.setting) + " " + std::to_string(c.index) + " "
                     + std::to_string(c.dimming));
        settings.useScreenSaver = 0;
        settings.dimmingChannel = 0;
        settings.defaultColorSchema = c.setting;
        fakes.schemes.tinted = c.tinted;
        fakes.schemes.count = c.count;
        fakes.schemes.index = c.index;
        fakes.schemes.dimming = c.dimming;
        std::vector<std::string> calls;
        fakes.schemes.calls = &calls;
        auto frame = MakeFrame();
        frame->HandleTimerPart3();
        std::vector<std::string> selected;
        for (const std::string& call : calls) {
            if (call.starts_with("scheme "))
                selected.push_back(call);
        }
        EXPECT_EQ(selected, c.selected);
        fakes.schemes.calls = nullptr;
    }
}

TEST_F(MainFrameTimerTest, DimmingAndLoggingChannelsAndTheLocalTimeFlag)
{
    settings.useScreenSaver = 0;
    fakes.schemes.dimming = 2; // scheme 1 wanted
    settings.dimmingChannel = 501;
    settings.startStopLogChannel = 502;
    std::map<int32_t, int32_t> channels{{501, 1}, {502, 1}};
    std::vector<std::pair<int32_t, double>>& writes = fakes.channels.writes;
    std::vector<std::pair<int32_t, int32_t>>& commands = fakes.server.forced;
    const int& screenSaverOff = fakes.shell.screenSaverOffs;
    int32_t& schemeIndex = fakes.schemes.index;
    schemeIndex = 1;
    fakes.schemes.count = 3;
    fakes.localTime.serverFlagKnown = true;
    fakes.localTime.serverFlag = 1;
    const int32_t& localTime = fakes.localTime.localTime;
    bool& logging = fakes.server.loggingOn;
    fakes.server.loggingKnown = true;
    fakes.channels.readChannelInt = [&](int32_t channel, int32_t& value) {
        value = channels[channel];
        return true;
    };
    auto frame = MakeFrame();

    frame->HandleTimerPart3();
    EXPECT_EQ(screenSaverOff, 1);
    EXPECT_TRUE(writes.empty()) << "the wanted scheme is shown: the channel leads";
    EXPECT_EQ(localTime, 1);
    EXPECT_EQ(commands, (std::vector<std::pair<int32_t, int32_t>>{{CMainFrame::kLoggingCommand, 1}}));

    // Another scheme shown than the one wanted: the wanted one goes to the
    // channel, and the scheme command it runs writes it there again.
    schemeIndex = 2;
    logging = true;
    channels[502] = 1;
    commands.clear();
    frame->HandleTimerPart3();
    EXPECT_EQ(writes, (std::vector<std::pair<int32_t, double>>{{501, 1.0}, {501, 1.0}}));
    EXPECT_TRUE(commands.empty());
    channels[502] = 0;
    frame->HandleTimerPart3();
    EXPECT_EQ(commands, (std::vector<std::pair<int32_t, int32_t>>{{CMainFrame::kLoggingCommand, 0}}));

    // The operator's own choice is left alone once.
    writes.clear();
    frame->SkipNextDimmingSync();
    frame->HandleTimerPart3();
    EXPECT_TRUE(writes.empty());
}

TEST_F(MainFrameTimerTest, StartingTheTimersChecksTheLanguageFirstAndStartsTheAutomaticReplayLast)
{
    std::vector<std::string>& asked = fakes.reloads.asked;
    fakes.reloads.loadTextTablesFromServer = [&] {
        asked.emplace_back("texts");
        return 1;
    };
    auto frame = MakeFrame();
    fakes.reloads.asked.clear();

    frame->StartTimers();

    EXPECT_EQ(asked, (std::vector<std::string>{"language at start", "EAS panel", "texts"}));
    EXPECT_EQ(fakes.server.autoReplayStarts, 1);
    EXPECT_GT(frame->TimerIntervalMs(1), 0);
}

TEST_F(MainFrameTimerTest, TheSplashPageRunsTheTimersAndTheServerChecksWaitForTheFirstServer)
{
    std::vector<std::string>& asked = fakes.reloads.asked;
    fakes.reloads.loadTextTablesFromServer = [&] {
        asked.emplace_back("texts");
        return 1;
    };
    CSplashView::SetStartupDialogPending(true);
    auto frame = MakeFrame();
    asked.clear();

    ASSERT_TRUE(frame->OpenSplashPage());
    EXPECT_GT(frame->TimerIntervalMs(1), 0);
    EXPECT_TRUE(asked.empty()) << "no server answers yet";
    EXPECT_EQ(fakes.server.autoReplayStarts, 0);

    frame->StartOperation();
    EXPECT_EQ(asked, (std::vector<std::string>{"language at start", "EAS panel", "texts"}));
    EXPECT_EQ(fakes.server.autoReplayStarts, 1);
}

TEST_F(MainFrameTimerTest, TheStationChannelsAreServicedOnEveryTimerOneTickWithTheStateKept)
{
    auto frame = MakeFrame();
    frame->OnTimer(1);
    frame->OnTimer(2);
    frame->OnTimer(1);
    EXPECT_EQ(fakes.stationChannels.shutdownStates.size(), 2u);
    EXPECT_EQ(fakes.stationChannels.mouseUpdates, 2);
}

} // namespace
