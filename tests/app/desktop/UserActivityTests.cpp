/*
 * Feeds samples, keys and ticks by hand to UserActivity and MessagePreFilter and compares what
 * reaches a Recorder or a FakeMainFrame. Time comes in as a number with each call or event, so
 * idle periods are checked without waiting. The recorder is both the receiver of the reports and
 * the source of the switches, so one object links input, settings and result. The last test posts
 * status messages from other threads and shows that they are handed over when the Qt event loop
 * runs.
 */
#include "Mimics/DrawingLib/Host/VirtualKeys.h"
#include "app/desktop/UserActivity.h"

#include "TestSupport/QtApplication.h"
#include "app/FakeMainFrame.h"
#include "app/desktop/IUserActivitySink.h"
#include "app/desktop/MessagePreFilter.h"
#include "app/servers/ServerStatusForwarder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include <optional>
#include <thread>
#include <vector>

namespace {

// The list keeps each report in order, repeats included, while the flag keeps only the latest one.
// Tests that care about how often something was reported look at the list.
struct Recorder : IUserActivitySink {
    void OnUserActivity(bool active) override
    {
        reports.push_back(active);
        flag = active;
    }
    bool IsUserActive() const override { return flag; }
    UserActivitySwitches ActivitySwitches() const override { return switches; }
    std::vector<bool> reports;
    bool flag = false;
    UserActivitySwitches switches;
    // The switches are stored before the activity is built on this recorder, so they are in place
    // from the start. The activity refers back to this object, so a recorder must be declared
    // before its activity and outlive it.
    UserActivity Make(UserActivity::Switches made)
    {
        switches = made;
        return UserActivity(*this);
    }
};

// In order: tracking as a whole, keys, mouse moves.
constexpr UserActivity::Switches kAll{true, true, true};

TEST(UserActivity, MovesAboveFivePixelsCount)
{
    struct Case {
        int32_t x;
        int32_t y;
        bool activity;
    };
    // A fresh activity measures from 0,0. One axis is enough, but it must move by more than five:
    // 5,5 does not count although both axes moved, and 6,0 does. The negative rows show that the
    // size of the step decides, not its direction.
    const Case cases[] = {{5, 5, false}, {6, 0, true}, {0, 6, true}, {-6, 0, true}, {-5, -5, false}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Recorder recorder;
        UserActivity activity = recorder.Make(kAll);
        activity.OnPositionSample(c.x, c.y, 1000);
        EXPECT_EQ(activity.IsActive(), c.activity);
        // A step that is too small leaves no report at all, not a report of false.
        EXPECT_EQ(recorder.reports, c.activity ? std::vector<bool>{true} : std::vector<bool>{});
    }
}

TEST(UserActivity, PositionIsComparedWithTheLastMove)
{
    Recorder recorder;
    UserActivity activity = recorder.Make(kAll);
    activity.OnPositionSample(10, 10, 0);
    activity.OnPositionSample(14, 15, 10);
    // Only a counted move becomes the new reference. 14,15 is within five of 10,10 and is passed
    // over, so 16,10 is measured from 10,10, which makes six and counts. 21,10 is then five away
    // from 16,10 and does not.
    activity.OnPositionSample(16, 10, 20);
    activity.OnPositionSample(21, 10, 30);
    EXPECT_EQ(recorder.reports, (std::vector<bool>{true, true}));
}

TEST(UserActivity, EndsAfterTheIdlePeriodAcrossATickWrap)
{
    Recorder recorder;
    UserActivity activity = recorder.Make(kAll);
    // This is 256 ticks before the 32-bit counter wraps, so start + 1000 is already 744. The
    // unsigned difference is still 1000.
    const uint32_t start = 0xFFFFFF00u;
    activity.OnKeyOrWheel(start);
    // Other messages let the time be checked but do not renew the activity. Had this one restarted
    // the period, the next would come 998 ms too early to end it.
    activity.OnOtherMessage(start + 1000);
    EXPECT_TRUE(activity.IsActive());
    // 0xFFFFFF00 + 1500 wraps; the elapsed time still counts.
    activity.OnOtherMessage(start + UserActivity::kIdlePeriodMs + 2);
    EXPECT_FALSE(activity.IsActive());
    EXPECT_EQ(recorder.reports, (std::vector<bool>{true, false}));
}

TEST(UserActivity, SwitchesDecideWhatCounts)
{
    struct Case {
        const char* name;
        UserActivity::Switches switches;
        bool keyCounts;
        bool moveCounts;
    };
    // The first switch rules the other two: with it off, neither keys nor moves count although
    // both are on.
    const Case cases[] = {
        {"no activity channel", {false, true, true}, false, false},
        {"keys only", {true, true, false}, true, false},
        {"mouse only", {true, false, true}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder keys;
        UserActivity keyActivity = keys.Make(c.switches);
        keyActivity.OnKeyOrWheel(100);
        EXPECT_EQ(keyActivity.IsActive(), c.keyCounts);
        Recorder moves;
        UserActivity moveActivity = moves.Make(c.switches);
        moveActivity.OnPositionSample(50, 50, 100);
        EXPECT_EQ(moveActivity.IsActive(), c.moveCounts);
    }
}

// The Client Properties change the switches; the next message follows them.
TEST(UserActivity, SwitchesChangedByTheStationActAtOnce)
{
    Recorder recorder;
    UserActivity activity = recorder.Make({false, true, true});
    activity.OnKeyOrWheel(100);
    EXPECT_FALSE(activity.IsActive());
    // The change is made in the recorder, not in the activity. It takes effect because the
    // activity asks its sink for the switches again instead of keeping those it was made with.
    recorder.switches.tracking = true;
    activity.OnKeyOrWheel(200);
    EXPECT_TRUE(activity.IsActive());
    recorder.switches.keys = false;
    // Exactly one idle period after the key at 200, then a key 100 ms later. With the key switch
    // off that key cannot start the activity again.
    activity.OnOtherMessage(200 + UserActivity::kIdlePeriodMs);
    activity.OnKeyOrWheel(300 + UserActivity::kIdlePeriodMs);
    EXPECT_FALSE(activity.IsActive());
}

TEST(MessagePreFilter, DeskKeyboardKeysFollowTheModifiers)
{
    struct Case {
        int key;
        bool alt;
        bool control;
        std::optional<int32_t> forwarded;
    };
    // An empty result means the key is not one for the desk keyboard. In these rows digits pass
    // with or without Control but not with Alt, comma and period need Control, and arrows pass
    // only without it.
    const Case cases[] = {
        {Qt::Key_0, false, false, 0x30},
        {Qt::Key_9, false, true, 0x39},
        {Qt::Key_5, true, false, std::nullopt},
        {Qt::Key_Comma, false, true, Drawing::VirtualKeys::kOemComma},
        {Qt::Key_Comma, false, false, std::nullopt},
        {Qt::Key_Period, false, true, Drawing::VirtualKeys::kOemPeriod},
        {Qt::Key_Slash, false, false, std::nullopt},
        {Qt::Key_Left, false, false, Drawing::VirtualKeys::kLeft},
        {Qt::Key_Down, false, true, std::nullopt},
        {Qt::Key_A, false, false, std::nullopt},
        {Qt::Key_Shift, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(MessagePreFilter::DeskKeyboardKey(c.key, c.alt, c.control), c.forwarded);
    }
}

TEST(MessagePreFilter, KeyEventsReachTheMainFrameOnceAndAreNotConsumed)
{
    TestSupport::EnsureQtApplication();
    FakeMainFrame frame;
    Recorder recorder;
    UserActivity activity = recorder.Make(kAll);
    MessagePreFilter filter(activity,
                            {.mainWindow = {},
                             .mainFrame = [&frame] { return &frame; },
                             .ticks = nullptr,
                             .useDeskKeyboard = [] { return true; }});
    QObject target;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::ShiftModifier);
    press.setTimestamp(10);
    EXPECT_FALSE(filter.eventFilter(&target, &press));
    // The same event again on its way to a parent.
    EXPECT_FALSE(filter.eventFilter(&target, &press));
    // Held: the key's auto-repeat lets the button go and presses it again
    // at the repeat rate; it stays held.
    for (const QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
        QKeyEvent repeat(type, Qt::Key_Up, Qt::ShiftModifier, QString(), true);
        repeat.setTimestamp(10);
        EXPECT_FALSE(filter.eventFilter(&target, &repeat));
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::ShiftModifier);
    release.setTimestamp(11);
    filter.eventFilter(&target, &release);
    QKeyEvent controlArrow(QEvent::KeyPress, Qt::Key_Up, Qt::ControlModifier);
    controlArrow.setTimestamp(12);
    filter.eventFilter(&target, &controlArrow);
    // Six events leave two entries: the second pass, the two auto-repeat events and the arrow with
    // Control add none. The second value follows Shift, and the last is true for the press and
    // false for the release.
    EXPECT_EQ(frame.deskKeys,
              (std::vector<FakeMainFrame::DeskKey>{{Drawing::VirtualKeys::kUp, true, false, true},
                                                   {Drawing::VirtualKeys::kUp, true, false, false}}));
    EXPECT_TRUE(activity.IsActive());
}

// The desk keyboard's page switches USEDPKEYBOARD in the settings; the keys
// follow at once.
TEST(MessagePreFilter, TheDeskKeyboardSettingActsAtOnce)
{
    TestSupport::EnsureQtApplication();
    FakeMainFrame frame;
    Recorder recorder;
    UserActivity activity = recorder.Make(kAll);
    // Captured by reference, so the filter sees the new value at the next key without being built
    // again.
    bool useDeskKeyboard = false;
    MessagePreFilter filter(activity,
                            {.mainWindow = {},
                             .mainFrame = [&frame] { return &frame; },
                             .ticks = nullptr,
                             .useDeskKeyboard = [&useDeskKeyboard] { return useDeskKeyboard; }});
    QObject target;
    QKeyEvent first(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier);
    first.setTimestamp(10);
    filter.eventFilter(&target, &first);
    EXPECT_TRUE(frame.deskKeys.empty());
    useDeskKeyboard = true;
    QKeyEvent second(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier);
    second.setTimestamp(20);
    filter.eventFilter(&target, &second);
    EXPECT_EQ(frame.deskKeys, (std::vector<FakeMainFrame::DeskKey>{{0x35, false, false, true}}));
}

TEST(ServerStatusForwarder, MonitorMessagesReachTheMainFrameOnTheGuiThread)
{
    TestSupport::EnsureQtApplication();
    FakeMainFrame frame;
    IMainFrame* current = nullptr;
    ServerStatusForwarder forwarder([&current] { return current; });
    std::thread monitor([&forwarder] { forwarder.Post(1, 2); });
    // Joining first makes sure the message is already queued when the events are processed.
    monitor.join();
    QCoreApplication::processEvents();
    // No main window yet: the message is lost.
    EXPECT_TRUE(frame.statusMessages.empty());

    current = &frame;
    std::thread again([&forwarder] {
        forwarder.Post(IServerStatusSink::kNoneConnected, 3);
        forwarder.Post(IServerStatusSink::kConnectedSomeActive, 1);
    });
    again.join();
    // The posting thread has ended, yet nothing has arrived: delivery waits for this thread's
    // event loop, so the main frame is not called from the monitor's thread.
    EXPECT_TRUE(frame.statusMessages.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.statusMessages,
              (std::vector<std::pair<uint32_t, int32_t>>{{IServerStatusSink::kNoneConnected, 3},
                                                         {IServerStatusSink::kConnectedSomeActive, 1}}));
}

} // namespace
