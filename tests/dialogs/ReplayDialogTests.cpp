// The replay player against a simulated IO server on its manual clock: the
// commands it sends, the times it reads back and what its labels show.

#include "TestSupport/QtApplication.h"
#include "app/desktop/ScreenPlacement.h"
#include "connection/IoMethodTable.h"
#include "connection/RoleMethodsFixture.h"
#include "dialogs/CProSliderCtrl.h"
#include "dialogs/CReplayDialog.h"
#include "dialogs/CReturnReplayDlg.h"
#include "dialogs/ElidedLabel.h"
#include "dialogs/ReplayFakes.h"
#include "platform/QtPlatform/TimeBaseChange.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

// 2024-01-01 00:00:00 UTC.
constexpr int64_t kDayMs = 1704067200000;
// 3600 + 330 = 3930 seconds, shown as 01:05:30. The three lengths must equal end minus start of
// their files in kConfiguration: 1704071130000 - 1704067200000 = 3930000.
constexpr int64_t kFirstLengthMs = (3600 + 5 * 60 + 30) * 1000;
constexpr int64_t kSecondLengthMs = 10 * 60 * 1000;
constexpr int64_t kThirdLengthMs = 60 * 1000;

// The simulator's side of the replay: the server's own folder and, per file, its times. Only the
// first file has a bias, -120 minutes, which the local time tests show as TZ:+2, and a channel,
// whose value runs evenly from 10 at the start to 75.5 at the end.
const std::string kConfiguration = R"([paths]
8 = \\ioserver\REPLAYLOG

[replay file GMT_20240101_0000.QOR]
start = 1704067200000
end = 1704071130000
bias = -120
channel 1001 = 10 75.5

[replay file GMT_20240101_0200.QOR]
start = 1704074400000
end = 1704075000000

[replay file GMT_20240101_0300.QOR]
start = 1704078000000
end = 1704078060000
)";

const std::u16string kFirst = u"GMT_20240101_0000.QOR";
const std::u16string kSecond = u"GMT_20240101_0200.QOR";
const std::u16string kThird = u"GMT_20240101_0300.QOR";

// The player with the file dialog's answer given by the test: a name in
// the folder the dialog starts in, or in chosenFolder.
class TestPlayer : public CReplayDialog {
public:
    using CReplayDialog::CReplayDialog;
    std::u16string chosen;
    std::filesystem::path chosenFolder;

protected:
    bool ChooseLogFile(const std::filesystem::path& folder, std::filesystem::path& file) override
    {
        file = (chosenFolder.empty() ? folder : chosenFolder) / std::filesystem::path(chosen);
        return !chosen.empty();
    }
};

// Joins three parts: the player, the simulated server it commands through a
// ConnectionReplayServer, and a folder on disk where it finds the names of the files. The server's
// clock moves when a test advances it and the player's update is called by hand, so the expected
// times are exact.
class ReplayDialogTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        RoleMethodsFixture::SetUp();
        std::string error;
        ASSERT_TRUE(Server(1).LoadConfigurationText(kConfiguration, error)) << error;
        Start({1});
        station.folder = folder;
        station.replayFolder = folder / "REPLAYLOG";
        std::filesystem::create_directories(station.replayFolder);
        // Written out of order and with a text file among them, so the list the player builds
        // shows that it sorts and filters. The content does not matter; the times come from the
        // simulator.
        for (const auto& name : {kThird, kFirst, kSecond, std::u16string(u"notes.txt")})
            std::ofstream(station.replayFolder / std::filesystem::path(name)) << "log";
        server = std::make_unique<ConnectionReplayServer>(*connection);
        // Building the player already puts the server into replay mode, so each test starts from
        // there.
        player = std::make_unique<TestPlayer>(nullptr, *server, station);
    }
    void TearDown() override
    {
        // The player has to go while the connection it speaks through still stands.
        player.reset();
        RoleMethodsFixture::TearDown();
    }

    QString Text(int id) const { return player->Label(id)->text(); }
    void Click(int id) { QTest::mouseClick(player->Button(id), Qt::LeftButton); }
    void Open(const std::u16string& name)
    {
        player->chosen = name;
        Click(CReplayDialog::kOpen);
    }
    IoServerSimulator::ReplayControl Control() { return Server(1).ReplayControlState(); }
    // Reads the interval, item 2, in the simulator itself, so it proves what arrived there and not
    // what the player believes it sent.
    int64_t ServerInterval()
    {
        int64_t value = 0;
        int32_t state = 0;
        Server(1).GetReplayTime(2, &value, &state);
        return value;
    }
    // The clock moves before the player looks, so this tick already sees the new time. With 0 it
    // only lets the player take in the present state, as the tests do right after Play.
    void Tick(int64_t advanceMs = 0)
    {
        Server(1).AdvanceClockMs(advanceMs);
        player->OnTimer();
    }

    FakeReplayStation station;
    std::unique_ptr<ConnectionReplayServer> server;
    std::unique_ptr<TestPlayer> player;
};

TEST_F(ReplayDialogTest, StartingPutsTheServerIntoReplayModeWithAStoppedReplay)
{
    const auto control = Control();
    EXPECT_TRUE(control.replayMode);
    EXPECT_TRUE(control.singleFile);
    EXPECT_FALSE(control.running);
    EXPECT_FALSE(control.paused);
    EXPECT_TRUE(player->TimeLine()->IsLocked());
}

TEST_F(ReplayDialogTest, WithoutAFileNothingReacts)
{
    // Building the player has sent commands already; the counts below must start from zero.
    ClearCallLogs();
    for (int id : {CReplayDialog::kPlay, CReplayDialog::kStop, CReplayDialog::kNext, CReplayDialog::kPrevious})
        Click(id);
    const QRect channel = player->TimeLine()->ChannelRect();
    QTest::mouseClick(player->TimeLine(), Qt::LeftButton, {}, QPoint(channel.right(), channel.center().y()));
    // Nor do the keys: the locked time line does not move.
    player->TimeLine()->setFocus();
    QTest::keyClick(player->TimeLine(), Qt::Key_End);
    QTest::keyClick(player->TimeLine(), Qt::Key_Right);
    EXPECT_EQ(player->TimeLine()->value(), 0);
    EXPECT_EQ(CallsOf(1, IoPosition::ForceCommand), 0);
    EXPECT_EQ(CallsOf(1, IoPosition::SetReplayTime), 0);
    EXPECT_FALSE(player->IsPlaying());
}

// Open's file dialog stays off the bars the player keeps clear of: centred
// over the player, which sits right above them, it would cover them.
TEST_F(ReplayDialogTest, TheFileDialogStaysAboveTheBarsThePlayerKeepsClearOf)
{
    const QRect available = ScreenPlacement::AvailableGeometry(nullptr);
    ASSERT_TRUE(available.isValid());
    QWidget bars;
    // QRect::bottom() is the last row inside, so a strip of 90 rows at the screen's lower edge
    // starts at bottom() - 89.
    bars.setGeometry(available.left(), available.bottom() - 89, available.width(), 90);
    bars.show();
    // A plain CReplayDialog, because TestPlayer would answer without ever opening the file dialog.
    CReplayDialog shown(nullptr, *server, station);
    shown.adjustSize();
    ScreenPlacement::Keep(shown, nullptr, ScreenPlacement::Anchor::BottomCenter, {&bars});
    shown.show();
    QCoreApplication::processEvents();
    QRect fileDialog;
    QTimer watch;
    // The click below does not return while the modal dialog is open, so this timer, run by the
    // dialog's own event loop, has to measure and close it. Until the dialog is visible each
    // timeout just returns and the next one, 10 ms later, looks again.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible())
            return;
        fileDialog = dialog->frameGeometry();
        dialog->reject();
    });
    watch.start(10);
    QTest::mouseClick(shown.Button(CReplayDialog::kOpen), Qt::LeftButton);
    watch.stop();
    // A default QRect is invalid, so this fails if the timer never saw the dialog.
    ASSERT_TRUE(fileDialog.isValid()) << "the file dialog opened";
    EXPECT_LT(fileDialog.bottom(), bars.geometry().top())
        << fileDialog.x() << "," << fileDialog.y() << " " << fileDialog.width() << "x" << fileDialog.height();
    EXPECT_TRUE(available.contains(fileDialog));
}

TEST_F(ReplayDialogTest, LoadingSendsTheServersPathAndReadsTheFilesTimes)
{
    Open(kFirst);
    const auto control = Control();
    // The player finds the file in the local folder but has to name it to the server by the
    // server's own folder from kConfiguration.
    EXPECT_EQ(control.file, u"\\\\ioserver\\REPLAYLOG\\" + kFirst);
    EXPECT_TRUE(control.fileLoaded);
    EXPECT_TRUE(control.singleFile);
    EXPECT_FALSE(player->TimeLine()->IsLocked());
    // The time line counts half seconds: 2 * 3930000 / 1000 = 7860 steps.
    EXPECT_EQ(player->TimeLine()->maximum(), 2 * kFirstLengthMs / 1000);
    EXPECT_EQ(player->TimeLine()->ProgressMaximum(), 2 * kFirstLengthMs / 1000);
    EXPECT_EQ(player->FileList(), (std::vector<std::u16string>{kFirst, kSecond, kThird}));
    EXPECT_EQ(Text(CReplayDialog::kDateLabel), QStringLiteral("UT: 01.01.2024  00:00:00"));
    EXPECT_EQ(Text(CReplayDialog::kFileLabel), QString::fromStdU16String(kFirst));
}

TEST_F(ReplayDialogTest, DurationAndElapsedLabels)
{
    struct Case {
        const std::u16string& file;
        const char* duration;
        const char* elapsed;
    };
    // The first file lasts over an hour, so even its zero is written with hours; the second, 600
    // seconds long, uses the short form for both.
    const Case cases[] = {{kFirst, "01:05:30", "00:00:00"}, {kSecond, "10:00", "00:00"}};
    for (const Case& c : cases) {
        Open(c.file);
        EXPECT_EQ(Text(CReplayDialog::kDurationLabel), QString::fromLatin1(c.duration)) << c.duration;
        EXPECT_EQ(Text(CReplayDialog::kElapsedLabel), QString::fromLatin1(c.elapsed)) << c.duration;
    }
}

TEST_F(ReplayDialogTest, SpeedsDoubleAndHalveWithinOneToThirtyTwo)
{
    Open(kFirst);
    // At speed 1 this must change nothing, neither the speed nor the interval of 500 ms.
    Click(CReplayDialog::kSlower);
    EXPECT_EQ(player->Speed(), 1);
    EXPECT_EQ(ServerInterval(), 500);
    // 500 divided by 2, 4, 8, 16 and 32, rounded down: 500 / 8 = 62 and 500 / 32 = 15. The sixth
    // click finds the speed at its limit and leaves 15.
    const int64_t intervals[] = {250, 125, 62, 31, 15, 15};
    for (int64_t interval : intervals) {
        Click(CReplayDialog::kFaster);
        EXPECT_EQ(ServerInterval(), interval);
    }
    EXPECT_EQ(player->Speed(), 32);
    EXPECT_EQ(Text(CReplayDialog::kSpeedLabel), QStringLiteral("32.00 x"));
}

TEST_F(ReplayDialogTest, PlayingFollowsTheServersReplayClock)
{
    Open(kFirst);
    Click(CReplayDialog::kPlay);
    EXPECT_TRUE(Control().running);
    Tick();
    Tick(90 * 1000);
    // Under an hour elapsed: the short form, also in a file of an hour or more.
    EXPECT_EQ(Text(CReplayDialog::kElapsedLabel), QStringLiteral("01:30"));
    EXPECT_EQ(player->TimeLine()->value(), 180);
    EXPECT_EQ(Text(CReplayDialog::kDateLabel), QStringLiteral("UT: 01.01.2024  00:01:30"));
    EXPECT_EQ(Text(CReplayDialog::kStateLabel), QString());
    // The pages read the file's values meanwhile.
    _CHANUPDATERECORD record{};
    ASSERT_TRUE(connection->UpdateChannelData(1001, record));
    // The channel climbs 65.5 over 3930 seconds, so after 90 seconds it has gained 1.5 and stands
    // at 11.5.
    EXPECT_NEAR(record.value, 10 + 65.5 * 90.0 / 3930.0, 1e-6);
    EXPECT_EQ(static_cast<int64_t>(record.timeStamp), kDayMs + 90 * 1000);
    Click(CReplayDialog::kPause);
    EXPECT_TRUE(Control().paused);
    // The server's clock goes on for ten seconds, but a paused replay must not: the elapsed time
    // stays at 01:30.
    Tick(10 * 1000);
    EXPECT_EQ(Text(CReplayDialog::kStateLabel), QStringLiteral("StandBy"));
    EXPECT_EQ(Text(CReplayDialog::kElapsedLabel), QStringLiteral("01:30"));
}

TEST_F(ReplayDialogTest, TheKeysMoveTheReplayAsADragDoes)
{
    Open(kFirst);
    player->TimeLine()->setFocus();
    QTest::keyClick(player->TimeLine(), Qt::Key_End);
    EXPECT_EQ(Text(CReplayDialog::kElapsedLabel), QStringLiteral("01:05:30"));
    EXPECT_EQ(Text(CReplayDialog::kDateLabel), QStringLiteral("UT: 01.01.2024  01:05:30"));
    EXPECT_EQ(player->TimeLine()->Progress(), 2 * kFirstLengthMs / 1000);
    QTest::keyClick(player->TimeLine(), Qt::Key_Home);
    // After a move the form follows the elapsed time, so zero is short here, while the same file
    // shows 00:00:00 when just loaded.
    EXPECT_EQ(Text(CReplayDialog::kElapsedLabel), QStringLiteral("00:00"));
    EXPECT_EQ(Text(CReplayDialog::kDateLabel), QStringLiteral("UT: 01.01.2024  00:00:00"));
    // The server replays from where the keys put it.
    QTest::keyClick(player->TimeLine(), Qt::Key_End);
    Click(CReplayDialog::kPlay);
    Tick();
    // Playing from the very end, the half second more must not carry the elapsed time or the thumb
    // past the file's length.
    Tick(500);
    EXPECT_EQ(Text(CReplayDialog::kElapsedLabel), QStringLiteral("01:05:30"));
    EXPECT_EQ(player->TimeLine()->value(), 2 * kFirstLengthMs / 1000);
}

TEST_F(ReplayDialogTest, TimeGoingBackRunsTheTimeChangeHandlingOnce)
{
    Open(kFirst);
    Click(CReplayDialog::kPlay);
    Tick();
    // The first tick after starting always counts as a step back.
    EXPECT_EQ(station.timeChanges, 1);
    Tick(60 * 1000);
    EXPECT_EQ(station.timeChanges, 1);
    // Step 20 is 10 seconds into the file, behind the 60 already played, so the next tick sees
    // time going back.
    player->OnTimeLine(20);
    Tick();
    EXPECT_EQ(station.timeChanges, 2);
    Tick(1000);
    EXPECT_EQ(station.timeChanges, 2);
}

TEST_F(ReplayDialogTest, NextOnTheLastFilePausesARunningReplay)
{
    Open(kThird);
    Click(CReplayDialog::kPlay);
    Click(CReplayDialog::kNext);
    EXPECT_EQ(player->FileName(), kThird);
    EXPECT_TRUE(player->IsPaused());
    EXPECT_TRUE(Control().paused);
}

TEST_F(ReplayDialogTest, NextAndPreviousStepThroughTheFolder)
{
    Open(kSecond);
    Click(CReplayDialog::kNext);
    EXPECT_EQ(player->FileName(), kThird);
    EXPECT_EQ(Control().file, u"\\\\ioserver\\REPLAYLOG\\" + kThird);
    Click(CReplayDialog::kPrevious);
    Click(CReplayDialog::kPrevious);
    EXPECT_EQ(player->FileName(), kFirst);
    Click(CReplayDialog::kPrevious);
    EXPECT_EQ(player->FileName(), kFirst);
}

// A file picked from another folder is asked of the server where it lies,
// and previous and next step through that folder.
TEST_F(ReplayDialogTest, AFileFromAnotherFolderIsReplayedFromThere)
{
    Open(kFirst);
    // This folder lies beside REPLAYLOG, so what is \\ioserver\REPLAYLOG to the server makes this
    // one \\ioserver\ARCHIVE\2023.
    const std::filesystem::path other = folder / "ARCHIVE" / "2023";
    std::filesystem::create_directories(other);
    for (const std::u16string& name :
         std::vector<std::u16string>{u"GMT_20231231_2300.QOR", u"GMT_20231231_2200.QOR", kSecond})
        std::ofstream(other / std::filesystem::path(name)) << "log";
    player->chosenFolder = other;
    Open(kSecond);
    // kSecond exists in both folders, so only the path sent to the server tells which one was
    // taken.
    EXPECT_EQ(Control().file, u"\\\\ioserver\\ARCHIVE\\2023\\" + kSecond);
    EXPECT_EQ(player->FileList(),
              (std::vector<std::u16string>{u"GMT_20231231_2200.QOR", u"GMT_20231231_2300.QOR", kSecond}));
    Click(CReplayDialog::kPrevious);
    EXPECT_EQ(player->FileName(), u"GMT_20231231_2300.QOR");
    EXPECT_EQ(Control().file, u"\\\\ioserver\\ARCHIVE\\2023\\GMT_20231231_2300.QOR");
    // Back in the replay folder, its own list again.
    player->chosenFolder.clear();
    // With chosenFolder empty the name is looked up in the folder the dialog starts in, which must
    // be the replay folder again and not ARCHIVE.
    Open(kThird);
    EXPECT_EQ(Control().file, u"\\\\ioserver\\REPLAYLOG\\" + kThird);
    EXPECT_EQ(player->FileList(), (std::vector<std::u16string>{kFirst, kSecond, kThird}));
}

TEST_F(ReplayDialogTest, AutoNextLoadsTheNextFileAtTheEnd)
{
    Open(kSecond);
    Click(CReplayDialog::kAutoNext);
    Click(CReplayDialog::kPlay);
    Tick();
    // A jump over the full ten minutes reaches the end exactly; in that one tick the next file is
    // loaded and keeps playing.
    Tick(kSecondLengthMs);
    EXPECT_EQ(player->FileName(), kThird);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_FALSE(player->IsPaused());
    // At the end of the last file it pauses.
    Tick();
    Tick(kThirdLengthMs);
    EXPECT_EQ(player->FileName(), kThird);
    EXPECT_TRUE(player->IsPaused());
}

TEST_F(ReplayDialogTest, WithoutAutoNextTheEndPauses)
{
    Open(kSecond);
    Click(CReplayDialog::kPlay);
    Tick();
    Tick(kSecondLengthMs);
    EXPECT_EQ(player->FileName(), kSecond);
    EXPECT_TRUE(player->IsPaused());
    EXPECT_EQ(Text(CReplayDialog::kElapsedLabel), QStringLiteral("10:00"));
}

TEST_F(ReplayDialogTest, LocalTimeShowsTheFilesZoneAndTheLocalPrefix)
{
    station.displayLocal = 1;
    player->StartReplayMode();
    Open(kFirst);
    // The bias of -120 minutes is written with its sign turned, as two hours ahead, and moves
    // 00:00:00 UT to 02:00:00.
    EXPECT_EQ(Text(CReplayDialog::kFileLabel), QString::fromStdU16String(kFirst + u"  TZ:+2"));
    EXPECT_EQ(Text(CReplayDialog::kDateLabel), QStringLiteral("LT: 01.01.2024  02:00:00"));
}

// A switch of the time display writes the labels in the new base at once,
// the date label's moment too although the replay stands still.
TEST_F(ReplayDialogTest, ATimeBaseSwitchRelabelsAtOnce)
{
    player->StartReplayMode();
    Open(kFirst);
    ASSERT_EQ(Text(CReplayDialog::kDateLabel), QStringLiteral("UT: 01.01.2024  00:00:00"));
    station.displayLocal = 1;
    // Neither a tick nor a reload follows, so the announcement alone must bring the labels up to
    // date.
    platform::TimeBaseChange::Announce();
    EXPECT_EQ(Text(CReplayDialog::kFileLabel), QString::fromStdU16String(kFirst + u"  TZ:+2"));
    EXPECT_EQ(Text(CReplayDialog::kDateLabel), QStringLiteral("LT: 01.01.2024  02:00:00"));
    station.displayLocal = 0;
    platform::TimeBaseChange::Announce();
    EXPECT_EQ(Text(CReplayDialog::kFileLabel), QString::fromStdU16String(kFirst));
    EXPECT_EQ(Text(CReplayDialog::kDateLabel), QStringLiteral("UT: 01.01.2024  00:00:00"));
}

TEST_F(ReplayDialogTest, CloseStopsAndLeavesReplayMode)
{
    Open(kFirst);
    Click(CReplayDialog::kPlay);
    const int timeChanges = station.timeChanges;
    Click(CReplayDialog::kClose);
    // The views leave the replay clock's day for the station's.
    EXPECT_EQ(station.timeChanges, timeChanges + 1);
    const auto control = Control();
    EXPECT_FALSE(control.replayMode);
    EXPECT_FALSE(control.singleFile);
    EXPECT_FALSE(control.running);
    EXPECT_FALSE(player->IsReplayModeActive());
    EXPECT_FALSE(player->isVisible());
    // Leaving again at exit sends nothing more.
    ClearCallLogs();
    player->LeaveReplayMode();
    EXPECT_EQ(CallsOf(1, IoPosition::ForceCommand), 0);
}

TEST_F(ReplayDialogTest, LeavingReplayModeAtExitTurnsItOff)
{
    player->LeaveReplayMode();
    EXPECT_FALSE(Control().replayMode);
    EXPECT_FALSE(player->IsReplayModeActive());
}

TEST_F(ReplayDialogTest, WhileUnavailableOnlyStopHideAndCloseAct)
{
    Open(kFirst);
    Server(1).SetReplayUnavailable(true);
    // The player learns that the server is unavailable from a tick, so the buttons are tried only
    // after it.
    Tick();
    EXPECT_EQ(Text(CReplayDialog::kStateLabel), QStringLiteral("UnAvailable"));
    Click(CReplayDialog::kPlay);
    Click(CReplayDialog::kFaster);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->Speed(), 1);
}

// What the server refuses is not shown as taken: the speed, the file and its
// neighbours stay as they were, and the operator is told of a file refused.
TEST_F(ReplayDialogTest, ARefusedSpeedOrFileChangesNothingShown)
{
    // refused is the call the server turns down while act runs; messages is how many the operator
    // gets, none for a speed and one for a file.
    const struct {
        const char* name;
        int32_t refused;
        std::function<void()> act;
        std::size_t messages;
    } cases[] = {
        {"faster", IoPosition::SetReplayTime, [this] { Click(CReplayDialog::kFaster); }, 0},
        {"slower", IoPosition::SetReplayTime, [this] { Click(CReplayDialog::kSlower); }, 0},
        {"next file", IoPosition::SetReplayServerSingleFile, [this] { Click(CReplayDialog::kNext); }, 1},
        {"file opened", IoPosition::SetReplayServerSingleFile, [this] { Open(kThird); }, 1},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        player = std::make_unique<TestPlayer>(nullptr, *server, station);
        station.messages.clear();
        Open(kFirst);
        // At speed 2 both directions have room, so a refused step taken as done would show as 4 or
        // as 1.
        Click(CReplayDialog::kFaster);
        ASSERT_EQ(player->Speed(), 2);
        const std::vector<std::u16string> files = player->FileList();
        // Forced only now, because Open and Faster above need the same calls to succeed, and
        // cleared again right after the act.
        Server(1).SetForcedStatus(test.refused, 5, IoServerSimulator::ForcedMode::AfterApplying);
        test.act();
        Server(1).ClearForcedStatus(test.refused);
        EXPECT_EQ(player->Speed(), 2);
        EXPECT_EQ(Text(CReplayDialog::kSpeedLabel), QStringLiteral("2.00 x"));
        EXPECT_EQ(player->FileName(), kFirst);
        EXPECT_EQ(Text(CReplayDialog::kFileLabel), QString::fromStdU16String(kFirst));
        EXPECT_EQ(player->FileList(), files);
        EXPECT_EQ(station.messages.size(), test.messages);
    }
}

TEST_F(ReplayDialogTest, APathTooLongForTheServerIsRefused)
{
    Open(std::u16string(250, u'x') + u".QOR");
    EXPECT_EQ(station.messages.size(), 1u);
    EXPECT_TRUE(Control().file.empty());
    EXPECT_TRUE(player->TimeLine()->IsLocked());
}

TEST_F(ReplayDialogTest, HidingShowsTheReturnButtonWhichBringsThePlayerBack)
{
    player->show();
    Click(CReplayDialog::kHide);
    EXPECT_FALSE(player->isVisible());
    ASSERT_NE(player->ReturnButton(), nullptr);
    EXPECT_TRUE(player->ReturnButton()->isVisible());
    EXPECT_EQ(player->ReturnButton()->pos(), QPoint(5, 5));
    // The two take turns: the button shows while the player is hidden and goes when it is back.
    QTest::mouseClick(player->ReturnButton()->Button(), Qt::LeftButton);
    EXPECT_TRUE(player->isVisible());
    EXPECT_FALSE(player->ReturnButton()->isVisible());
}

TEST_F(ReplayDialogTest, TheBarWidensForTheWholeFileNameAsFarAsTheScreenAllows)
{
    // As the frame opens it: at the size its controls ask for.
    player->adjustSize();
    player->show();
    Open(kFirst);
    // Lets the pending layout and resize events run, so that the width and the drawn text below
    // are final.
    QCoreApplication::processEvents();
    const auto* label = dynamic_cast<const ElidedLabel*>(player->Label(CReplayDialog::kFileLabel));
    ASSERT_NE(label, nullptr);
    const int available = ScreenPlacement::AvailableGeometry(player.get()).width();
    EXPECT_EQ(player->width(), std::min(player->sizeHint().width(), available));
    // How wide the bar may get depends on the screen the test runs on, so both outcomes are
    // covered: the whole name, or one cut off with dots.
    if (player->sizeHint().width() <= available)
        EXPECT_EQ(label->DrawnText(), QString::fromStdU16String(kFirst));
    else
        EXPECT_TRUE(label->DrawnText().endsWith(QStringLiteral("..."))) << label->DrawnText().toStdString();
}

// The elapsed label by the seconds elapsed; at a file's start by the
// file's hours within a day.
TEST(ReplayElapsedLabel, ShortUnderAnHourLongFromAnHour)
{
    struct Case {
        int64_t seconds;
        const char16_t* elapsed;
        const char16_t* atStart;
    };
    // The elapsed time counts hours on past a day, while the start takes them modulo 24: 88200
    // seconds are 24:30:00, and 24 % 24 = 0 gives the short form; 90000 seconds are 25 hours, and
    // 25 % 24 = 1 gives the long one.
    const Case cases[]
        = {{0, u"00:00", u"00:00"},          {90, u"01:30", u"00:00"},         {3599, u"59:59", u"00:00"},
           {3600, u"01:00:00", u"00:00:00"}, {3930, u"01:05:30", u"00:00:00"}, {86400, u"24:00:00", u"00:00"},
           {88200, u"24:30:00", u"00:00"},   {90000, u"25:00:00", u"00:00:00"}};
    for (const Case& c : cases) {
        EXPECT_EQ(CReplayDialog::ElapsedText(c.seconds), c.elapsed) << c.seconds;
        EXPECT_EQ(CReplayDialog::StartText(c.seconds), c.atStart) << c.seconds;
    }
}

TEST(ReplayFileList, NamesGoBeforeTheFirstTheyPrecedeOrShareTheirLengthWith)
{
    std::vector<std::u16string> list;
    // GMT_A.QO arrives after GMT_A.QOR, which begins with it, and still has to go in front of it.
    // Capitals come before small letters by their codes, so gmt_a.QOR ends last.
    for (const std::u16string name : {u"GMT_B.QOR", u"GMT_A.QOR", u"GMT_C.QOR", u"GMT_A.QO", u"gmt_a.QOR"})
        CReplayDialog::InsertSorted(list, name);
    EXPECT_EQ(list, (std::vector<std::u16string>{u"GMT_A.QO", u"GMT_A.QOR", u"GMT_B.QOR", u"GMT_C.QOR", u"gmt_a.QOR"}));
}

} // namespace
