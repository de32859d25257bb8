// The logging and replay server dialog over a recording server: what it
// sends and when, the port list, and the NMEA values from another thread.

#include "TestSupport/QtApplication.h"
#include "TestSupport/TimeZoneGuard.h"
#include "connection/LocalDevices/CNMEA_inReplayLogHandler.h"
#include "connection/LocalDevices/IReplayCommands.h"
#include "dialogs/CReplayServerDlg.h"
#include "dialogs/ReplayFakes.h"
#include "platform/QtPlatform/TimeBaseChange.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int64_t kFirstMs = RecordingReplayServer::kFirstMs;
constexpr int64_t kLastMs = RecordingReplayServer::kLastMs;

// Each test starts with a new station, a new server and a dialog already on screen, with port 3
// and channel 42 as the saved settings. Changes made to the fakes in a test body therefore come
// after the opening and need OnRefresh, OnTimer or an announcement to show.
class ReplayServerDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is constructed.
        TestSupport::EnsureQtApplication();
        // Set before the dialog is built and shown, so that it opens with these values and holds
        // no unsaved change.
        station.comPort = 3;
        station.logChannel = 42;
        dialog = std::make_unique<CReplayServerDlg>(nullptr, server, station);
        dialog->show();
        // The tests send real clicks and keys, so the window has to be on screen first. The wait
        // gives false when its time runs out, which ends the test here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // Leaving the channel edit alone offers Apply; start elsewhere.
        dialog->Control(CReplayServerDlg::kRefresh)->setFocus();
        QApplication::processEvents();
        // The tests that expect Apply to appear or to stay away rely on it being hidden at the
        // start.
        ASSERT_FALSE(dialog->Control(CReplayServerDlg::kApply)->isVisible());
    }

    QString Text(int id) const { return dialog->Edit(id)->text(); }
    // Waits for a text that another thread's call brings; QTest's own
    // waiting checks would fail quietly under GoogleTest.
    ::testing::AssertionResult Shows(int id, const QString& text) const
    {
        // The wait runs the event loop, which lets updates posted from another thread reach the
        // widgets. It ends as soon as the text matches; ten seconds is just the bound. On failure
        // the message gives the text that stood there instead.
        if (QTest::qWaitFor([&] { return Text(id) == text; }, 10000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "shows \"" << Text(id).toStdString() << "\"";
    }
    // The cast is unchecked, so the id must be that of a push button.
    void Click(int id) { QTest::mouseClick(static_cast<QPushButton*>(dialog->Control(id)), Qt::LeftButton); }
    // Types into an edit and moves the focus on, as the operator does.
    void Type(QWidget* widget, const QString& text)
    {
        // A widget gets the keyboard focus only in the active window, so the window is activated
        // first.
        dialog->activateWindow();
        widget->setFocus();
        // With everything selected the typed text replaces the old one; otherwise typing 250 into
        // a field with 500 would mix the two. The port list is a combo box and has to be editable,
        // since its text is selected through its inner line edit.
        if (auto* line = qobject_cast<QLineEdit*>(widget))
            line->selectAll();
        if (auto* list = qobject_cast<QComboBox*>(widget))
            list->lineEdit()->selectAll();
        QTest::keyClicks(widget, text);
        // Leaving the field is what makes the dialog take the typed text. The events are then
        // processed, so that the effects are there when the caller checks.
        dialog->Control(CReplayServerDlg::kRefresh)->setFocus();
        QApplication::processEvents();
    }

    // The dialog is declared after the station and the server it refers to, and so is destroyed
    // before them.
    FakeReplayStation station;
    RecordingReplayServer server;
    std::unique_ptr<CReplayServerDlg> dialog;
};

// The intervals 500 and 1000 are the recording server's answers for items 2 and 4; the channel and
// the port come from the station. The times carry UT because displayLocal is 0.
TEST_F(ReplayServerDlgTest, OpeningShowsTheServersTimesAndTheSettings)
{
    EXPECT_EQ(Text(CReplayServerDlg::kFirstEdit), QStringLiteral("UT: 01.01.2024  00:00:00"));
    EXPECT_EQ(Text(CReplayServerDlg::kLastEdit), QStringLiteral("UT: 02.01.2024  00:00:00"));
    EXPECT_EQ(Text(CReplayServerDlg::kIntervalEdit), QStringLiteral("500"));
    EXPECT_EQ(Text(CReplayServerDlg::kLogIntervalEdit), QStringLiteral("1000"));
    EXPECT_EQ(Text(CReplayServerDlg::kChannelEdit), QStringLiteral("42"));
    EXPECT_EQ(Text(CReplayServerDlg::kNmeaSpeedEdit), QStringLiteral("1.000"));
    // Entry 0 stands for no port, so the index equals the port's number.
    EXPECT_EQ(dialog->PortList()->currentIndex(), 3);
    EXPECT_FALSE(dialog->Control(CReplayServerDlg::kApply)->isVisible());
}

// The station gives its format as %d.%m.%Y, while a Qt picker wants dd.MM.yyyy; the dialog has to
// translate between them.
TEST_F(ReplayServerDlgTest, ThePickersWriteTheDateAsTheStationDoes)
{
    for (int id : {CReplayServerDlg::kStartDate, CReplayServerDlg::kEndDate}) {
        const auto* picker = qobject_cast<const QDateEdit*>(dialog->Control(id));
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->displayFormat(), QStringLiteral("dd.MM.yyyy"));
    }
    EXPECT_EQ(qobject_cast<const QDateEdit*>(dialog->Control(CReplayServerDlg::kStartDate))->text(),
              QStringLiteral("01.01.2024"));
}

TEST_F(ReplayServerDlgTest, AChangedEndAloneSendsTheEndAndStartsTheReplay)
{
    auto* endDate = static_cast<QDateEdit*>(dialog->Control(CReplayServerDlg::kEndDate));
    // The last time is 2 January 00:00, so 3 January is exactly one day, 86400000 ms, more. The
    // start picker stays untouched, and item 0 must therefore be missing from what was sent.
    endDate->setDate(QDate(2024, 1, 3));
    Click(CReplayServerDlg::kStartReplay);
    EXPECT_EQ(server.times, (std::vector<std::pair<int32_t, int64_t>>{{1, kLastMs + 86400000}}));
    // Command 28 is the replay: argument 1 starts it and 0 stops it.
    EXPECT_EQ(server.commands, (std::vector<std::pair<int32_t, int32_t>>{{28, 1}}));
    // Sent once: the next start sends only the command.
    Click(CReplayServerDlg::kStartReplay);
    EXPECT_EQ(server.times.size(), 1u);
}

TEST_F(ReplayServerDlgTest, AStartTimeTypedAsLocalTimeGoesOutAsUtc)
{
    station.displayLocal = 1;
    station.localOffsetMs = 3600000;
    // The offset was changed behind the dialog's back; the refresh makes it read the times again
    // and show them in the new base.
    dialog->OnRefresh();
    auto* startTime = static_cast<QTimeEdit*>(dialog->Control(CReplayServerDlg::kStartTime));
    // The first time, 00:00 UTC, reads 01:00 with the offset of one hour. Setting 02:00 then means
    // 01:00 UTC, which is kFirstMs + 3600000.
    EXPECT_EQ(startTime->time(), QTime(1, 0, 0));
    startTime->setTime(QTime(2, 0, 0));
    Click(CReplayServerDlg::kStartReplay);
    EXPECT_EQ(server.times, (std::vector<std::pair<int32_t, int64_t>>{{0, kFirstMs + 3600000}}));
}

// The night Berlin's clock goes back: the server's first and last times lie
// in the second pass of 02:00-02:59. A picker set away and back again sends
// the moment it showed, not the first pass its reading also names; a reading
// typed anew names the first pass.
TEST_F(ReplayServerDlgTest, PickersInTheRepeatedHourKeepTheMomentTheyShowed)
{
    // Sets the process's zone, which the station reads once pcZone is true. A fixed offset could
    // not give a repeated hour.
    TestSupport::TimeZoneGuard zone("Europe/Berlin");
    constexpr int64_t kUtcMidnight = 1824940800000;         // 2027-10-31 00:00:00 UTC
    // 01:30 UTC at one hour ahead and 00:30 UTC at two hours ahead both read 02:30. The reading
    // alone cannot tell them apart, so the dialog has to keep the moment beside it.
    constexpr int64_t kSecondPass = kUtcMidnight + 5400000; // 02:30 winter time
    constexpr int64_t kFirstPass = kUtcMidnight + 1800000;  // 02:30 summer time
    station.displayLocal = 1;
    station.pcZone = true;
    server.firstMs = kSecondPass;
    // Ten minutes later, which is 02:40 in the second pass.
    server.lastMs = kSecondPass + 600000;
    dialog->OnRefresh();
    auto* startDate = static_cast<QDateEdit*>(dialog->Control(CReplayServerDlg::kStartDate));
    auto* startTime = static_cast<QTimeEdit*>(dialog->Control(CReplayServerDlg::kStartTime));
    auto* endTime = static_cast<QTimeEdit*>(dialog->Control(CReplayServerDlg::kEndTime));
    ASSERT_EQ(startDate->date(), QDate(2027, 10, 31));
    ASSERT_EQ(startTime->time(), QTime(2, 30, 0));
    EXPECT_EQ(Text(CReplayServerDlg::kFirstEdit), QStringLiteral("LT: 31.10.2027  02:30:00"));
    // Away and back marks the start as changed although it ends on the old reading. That is why
    // item 0 is sent at all, and it must carry kSecondPass.
    startDate->setDate(QDate(2027, 11, 1));
    startDate->setDate(QDate(2027, 10, 31));
    // A reading the picker did not show before. 02:50 names the first pass, 00:50 UTC, which is
    // kFirstPass plus 20 minutes, even though the server's last time lay in the second.
    endTime->setTime(QTime(2, 50, 0));
    Click(CReplayServerDlg::kStartReplay);
    EXPECT_EQ(server.times, (std::vector<std::pair<int32_t, int64_t>>{{0, kSecondPass}, {1, kFirstPass + 20 * 60000}}));
}

// The PC's zone changes while the dialog shows local time: the pickers show
// the moments they hold in the new zone, the one the operator set too, and
// Start sends those moments.
TEST_F(ReplayServerDlgTest, AZoneChangeShowsThePickersMomentsInTheNewZone)
{
    station.displayLocal = 1;
    station.localOffsetMs = 3600000;
    dialog->OnRefresh();
    auto* startTime = static_cast<QTimeEdit*>(dialog->Control(CReplayServerDlg::kStartTime));
    auto* endTime = static_cast<QTimeEdit*>(dialog->Control(CReplayServerDlg::kEndTime));
    ASSERT_EQ(startTime->time(), QTime(1, 0, 0));
    endTime->setTime(QTime(3, 0, 0)); // 02:00 UTC of the last day
    // Moves the zone from one hour ahead to five behind. The start, 00:00 UTC, now reads 19:00 of
    // the day before, and the end, 02:00 UTC, reads 21:00.
    station.localOffsetMs = -5 * 3600000;
    // Writing the offset tells nobody; the announcement is what makes the dialog redraw its
    // pickers.
    platform::TimeBaseChange::Announce();
    EXPECT_EQ(startTime->time(), QTime(19, 0, 0));
    EXPECT_EQ(endTime->time(), QTime(21, 0, 0));
    EXPECT_EQ(Text(CReplayServerDlg::kFirstEdit), QStringLiteral("LT: 31.12.2023  19:00:00"));
    Click(CReplayServerDlg::kStartReplay);
    // The start's reading changed too, but its moment did not, so redrawing must not mark it as
    // changed. The end goes out as 03:00 less the old offset of one hour.
    EXPECT_EQ(server.times, (std::vector<std::pair<int32_t, int64_t>>{{1, kLastMs + 2 * 3600000}}));
}

// A switch of the time display shows the pickers in the new base at once.
TEST_F(ReplayServerDlgTest, ATimeBaseSwitchShowsThePickersInTheNewBaseAtOnce)
{
    auto* startTime = static_cast<QTimeEdit*>(dialog->Control(CReplayServerDlg::kStartTime));
    ASSERT_EQ(startTime->time(), QTime(0, 0, 0));
    station.displayLocal = 1;
    station.localOffsetMs = 3600000;
    // No refresh is called here, so the picker has to follow from the announcement alone.
    platform::TimeBaseChange::Announce();
    EXPECT_EQ(startTime->time(), QTime(1, 0, 0));
}

TEST_F(ReplayServerDlgTest, AnIntervalTypedWhileReplayingGoesOutAtOnce)
{
    // The dialog learns of a running replay from the server's details, which it reads on its
    // timer. Calling OnTimer by hand avoids waiting for the next poll.
    server.details.replayFlag = 1;
    dialog->OnTimer();
    ASSERT_TRUE(dialog->IsReplayPending());
    EXPECT_EQ(Text(CReplayServerDlg::kStateEdit), QStringLiteral("Replay Pending"));
    Type(dialog->Edit(CReplayServerDlg::kIntervalEdit), QStringLiteral("250"));
    // Item 2 is the interval. Start Replay was not pressed, so the value was sent on leaving the
    // field.
    EXPECT_EQ(server.times, (std::vector<std::pair<int32_t, int64_t>>{{2, 250}}));
}

// Typed while replaying, an interval the server refuses stays changed and
// goes again with the next Start Replay; one it took does not.
TEST_F(ReplayServerDlgTest, AnIntervalRefusedWhileReplayingGoesAgainWithTheNextStart)
{
    // Both rounds use the same dialog. The second types 300 because 250 already stands in the
    // field after the first and would be no change.
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        server.times.clear();
        server.refuseTimes = refused;
        server.details.replayFlag = 1;
        dialog->OnTimer();
        Type(dialog->Edit(CReplayServerDlg::kIntervalEdit), refused ? QStringLiteral("300") : QStringLiteral("250"));
        // The refusal ends and the record is emptied before Start, so what is found afterwards was
        // sent by Start alone: nothing for the accepted 250, the interval again for the refused
        // 300.
        server.refuseTimes = false;
        server.times.clear();
        Click(CReplayServerDlg::kStartReplay);
        using Sent = std::vector<std::pair<int32_t, int64_t>>;
        EXPECT_EQ(server.times, (refused ? Sent{{2, 300}} : Sent{}));
    }
}

TEST_F(ReplayServerDlgTest, AnIntervalTypedWhileNotReplayingGoesWithTheNextStart)
{
    dialog->OnTimer();
    EXPECT_EQ(Text(CReplayServerDlg::kStateEdit), QStringLiteral("Normal"));
    Type(dialog->Edit(CReplayServerDlg::kIntervalEdit), QStringLiteral("250"));
    // With no replay running the interval just waits; leaving the field sends nothing.
    EXPECT_TRUE(server.times.empty());
    Click(CReplayServerDlg::kStartReplay);
    EXPECT_EQ(server.times, (std::vector<std::pair<int32_t, int64_t>>{{2, 250}}));
}

TEST_F(ReplayServerDlgTest, LoggingButtonsSendCommandTwentySeven)
{
    Click(CReplayServerDlg::kStartLog);
    Click(CReplayServerDlg::kStopLog);
    Click(CReplayServerDlg::kStopReplay);
    // Command 27 is the logging and 28 the replay, each with 1 to start and 0 to stop. No times go
    // along in this test, since no picker or interval was touched.
    EXPECT_EQ(server.commands, (std::vector<std::pair<int32_t, int32_t>>{{27, 1}, {27, 0}, {28, 0}}));
    // Set after the clicks to show that the state text comes from the server's details and not
    // from the buttons pressed.
    server.details.carried8 = 1;
    dialog->OnTimer();
    EXPECT_EQ(Text(CReplayServerDlg::kStateEdit), QStringLiteral("Logging Pending"));
}

TEST_F(ReplayServerDlgTest, AnUnknownPortTextRestoresTheSelection)
{
    QComboBox* ports = dialog->PortList();
    // COM99 is not in the list. The dialog falls back to the port chosen before, and as nothing
    // has changed Apply stays hidden.
    Type(ports, QStringLiteral("COM99"));
    EXPECT_EQ(ports->currentIndex(), 3);
    EXPECT_EQ(ports->currentText(), QStringLiteral("COM3"));
    EXPECT_FALSE(dialog->Control(CReplayServerDlg::kApply)->isVisible());
}

TEST_F(ReplayServerDlgTest, NoneDisablesTheNmeaFieldsAndApplySavesIt)
{
    QComboBox* ports = dialog->PortList();
    // Checked as enabled first; otherwise the later check could pass with fields that were
    // disabled from the start.
    for (int id : {CReplayServerDlg::kNmeaStateEdit, CReplayServerDlg::kNmeaDateEdit, CReplayServerDlg::kNmeaTimeEdit,
                   CReplayServerDlg::kNmeaSpeedEdit})
        EXPECT_TRUE(dialog->Control(id)->isEnabled()) << id;
    Type(ports, QStringLiteral("none"));
    EXPECT_EQ(dialog->PortIndex(), 0);
    for (int id : {CReplayServerDlg::kNmeaStateEdit, CReplayServerDlg::kNmeaDateEdit, CReplayServerDlg::kNmeaTimeEdit,
                   CReplayServerDlg::kNmeaSpeedEdit})
        EXPECT_FALSE(dialog->Control(id)->isEnabled()) << id;
    ASSERT_TRUE(dialog->Control(CReplayServerDlg::kApply)->isVisible());
    Click(CReplayServerDlg::kApply);
    EXPECT_EQ(station.comPort, 0);
    // Channel and port are saved in one call, so applying a new port must hand back the old
    // channel unchanged.
    EXPECT_EQ(station.logChannel, 42);
    EXPECT_FALSE(dialog->Control(CReplayServerDlg::kApply)->isVisible());
}

TEST_F(ReplayServerDlgTest, CloseSavesAChangedChannelAndHides)
{
    Type(dialog->Edit(CReplayServerDlg::kChannelEdit), QStringLiteral("1234"));
    // Apply is not pressed: closing has to save by itself, and exactly once.
    Click(CReplayServerDlg::kClose);
    EXPECT_EQ(station.logChannel, 1234);
    EXPECT_EQ(station.saves, 1);
    EXPECT_FALSE(dialog->isVisible());
}

// Closing hides the dialog; opening it again reads the station's refresh time
// as it stands then.
TEST_F(ReplayServerDlgTest, EachOpeningPollsAtHalfTheRefreshTimeOfThatMoment)
{
    // Timers of the child widgets are left out by looking at direct children alone. The size check
    // makes sure that timers[0] is the polling timer.
    const QList<QTimer*> timers = dialog->findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers[0]->interval(), 500);
    Click(CReplayServerDlg::kClose);
    ASSERT_FALSE(dialog->isVisible());
    // Changed while the dialog is hidden. An interval fixed at construction would stay at 500;
    // showing the dialog again must give 3000 / 2 = 1500.
    station.refreshTimeMs = 3000;
    dialog->show();
    EXPECT_TRUE(timers[0]->isActive());
    EXPECT_EQ(timers[0]->interval(), 1500);
}

TEST_F(ReplayServerDlgTest, NmeaValuesFromTheReaderThread)
{
    // Joining means the call has returned, not that the field shows it. The widgets may be touched
    // on the GUI thread alone, so the value arrives while Shows runs the event loop.
    std::thread([this] { dialog->ShowReplaySpeed(2.5); }).join();
    ASSERT_TRUE(Shows(CReplayServerDlg::kNmeaSpeedEdit, QStringLiteral("2.500")));
    EXPECT_EQ(Text(CReplayServerDlg::kNmeaStateEdit), QStringLiteral("Logging Active"));
    // Speed 0 means that no values are coming, so the state text is emptied as well.
    std::thread([this] { dialog->ShowReplaySpeed(0); }).join();
    ASSERT_TRUE(Shows(CReplayServerDlg::kNmeaSpeedEdit, QStringLiteral("0.000")));
    EXPECT_EQ(Text(CReplayServerDlg::kNmeaStateEdit), QString());
    // State first, time second: once the time is visible, the state sent before it can be checked
    // without another wait. 3723000 ms are 1 h 2 min 3 s, hence 01:02:03.
    std::thread([this] {
        dialog->ShowReplayState(true);
        dialog->ShowReplayTime(kFirstMs + 3723000);
    }).join();
    ASSERT_TRUE(Shows(CReplayServerDlg::kNmeaTimeEdit, QStringLiteral("01:02:03")));
    EXPECT_EQ(Text(CReplayServerDlg::kNmeaStateEdit), QStringLiteral("Replay Active"));
    EXPECT_EQ(Text(CReplayServerDlg::kNmeaDateEdit), QStringLiteral("UT: 01.01.2024"));
}

// Takes whatever the NMEA input asks for, so the error text can come from the port alone.
class AcceptingReplayCommands : public IReplayCommands {
public:
    bool SetReplayTime(int32_t, int64_t) override { return true; }
    bool ForceCommand(int32_t, int32_t, int32_t) override { return true; }
};

// The NMEA input on a port that cannot be opened: the state field shows the
// reader's "COMPort Error" while it lasts, then the state its values give.
TEST_F(ReplayServerDlgTest, AnNmeaPortThatCannotBeOpenedShowsComPortError)
{
    AcceptingReplayCommands commands;
    CNMEA_inReplayLogHandler::Settings settings;
    settings.comPort = 3;
    // A name in the temporary folder that should not exist, so opening fails whatever serial ports
    // the machine has.
    settings.devicePath = (std::filesystem::temp_directory_path() / "zv-replay-dialog-no-such-port").string();
    settings.stopSettleMs = 0;
    CNMEA_inReplayLogHandler input(commands, settings);
    // The dialog asks the station about the port error, so the station has to know the input
    // before it starts.
    station.nmeaInput = &input;
    input.SetView(dialog.get());
    // Start succeeds although the port cannot be opened; the error shows up later, from the
    // reader.
    ASSERT_TRUE(input.Start());
    EXPECT_TRUE(Shows(CReplayServerDlg::kNmeaStateEdit, QStringLiteral("COMPort Error")));
    std::thread([this] { dialog->ShowReplaySpeed(2.5); }).join();
    ASSERT_TRUE(Shows(CReplayServerDlg::kNmeaSpeedEdit, QStringLiteral("2.500")));
    // The speed reaches its own field, but the port error keeps the state field for as long as it
    // lasts. After Stop the state that the speed of 2.5 gave becomes visible.
    EXPECT_EQ(Text(CReplayServerDlg::kNmeaStateEdit), QStringLiteral("COMPort Error"));
    input.Stop();
    EXPECT_TRUE(Shows(CReplayServerDlg::kNmeaStateEdit, QStringLiteral("Logging Active")));
    // The input still holds the dialog as its view, so it is detached before the input goes out of
    // scope.
    input.SetView(nullptr);
}

} // namespace
