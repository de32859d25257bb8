// The frame's replay commands: the player and the replay-server dialog open
// after their passwords, and the exit leaves replay mode.

#include "TestSupport/QtApplication.h"
#include "app/desktop/ScreenPlacement.h"
#include "app/station/StationSettings.h"
#include "dialogs/CReplayDialog.h"
#include "dialogs/CReplayServerDlg.h"
#include "dialogs/ReplayFakes.h"
#include "frame/CMainFrame.h"
#include "frame/FakeBarServices.h"
#include "frame/FakeFrameServices.h"
#include "frame/commands/FrameCommands.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using Commands = std::vector<std::pair<int32_t, int32_t>>;

class FrameReplayCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        settings.refreshTime = 500;
        fakes.settings.value = &settings;
        fakes.shell.startupComplete = true;
        CMainFrame::Services services = fakes.Frame(bars.Services());
        services.replayServer = &server;
        services.replayStation = &station;
        frame = std::make_unique<CMainFrame>(std::move(services));
        // The whole screen, as the station's frame takes it.
        frame->setGeometry(frame->screen()->availableGeometry());
        frame->show();
    }

    StationSettings settings;
    FrameFakes::Services fakes;
    FrameFakes::BarServicesOverride bars;
    RecordingReplayServer server;
    FakeReplayStation station;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(FrameReplayCommandsTest, ThePlayerOpensAfterPasswordTwentyThree)
{
    fakes.password.passes = false;
    frame->OnCommand(FrameCommands::kReplayPlayer);
    EXPECT_EQ(frame->Commands().ReplayPlayer(), nullptr);
    EXPECT_TRUE(server.commands.empty());

    fakes.password.passes = true;
    frame->OnCommand(FrameCommands::kReplayPlayer);
    EXPECT_EQ(fakes.password.asked, (std::vector<int32_t>{23, 23}));
    CReplayDialog* player = frame->Commands().ReplayPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isVisible());
    EXPECT_EQ(server.commands, (Commands{{29, 1}, {30, 1}, {28, 0}, {31, 0}}));
    // Centred at the bottom of the screen, yet above the alarm line and the
    // bottom bar, which an operator needs in an alarm.
    const QRect screen = frame->screen()->geometry();
    const auto top = [](const QWidget* bar) { return bar->mapToGlobal(QPoint(0, 0)).y(); };
    ASSERT_TRUE(frame->BottomAlarmLine()->isVisible());
    EXPECT_LT(top(frame->BottomAlarmLine()), top(frame->BottomBar()));
    EXPECT_EQ(player->frameGeometry().bottom(), top(frame->BottomAlarmLine()) - 1);
    EXPECT_LE(std::abs(player->geometry().center().x() - screen.center().x()), 1);
    // Never wider than the screen, all of it on it.
    EXPECT_TRUE(frame->screen()->availableGeometry().contains(player->frameGeometry()));
    // A taller alarm line moves the bar up with it.
    frame->SetLastAlarmLines(3, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(player->frameGeometry().bottom(), top(frame->BottomAlarmLine()) - 1);

    // Closed and opened again, the same bar starts replay mode anew.
    player->Button(CReplayDialog::kClose)->click();
    EXPECT_FALSE(player->isVisible());
    server.commands.clear();
    frame->OnCommand(FrameCommands::kReplayPlayer);
    EXPECT_EQ(frame->Commands().ReplayPlayer(), player);
    EXPECT_TRUE(player->isVisible());
    EXPECT_EQ(server.commands, (Commands{{29, 1}, {30, 1}, {28, 0}, {31, 0}}));
}

TEST_F(FrameReplayCommandsTest, ExitLeavesReplayModeAndEndsSingleFileReplay)
{
    // A station that never opened the player sends nothing.
    frame->EndReplayOnExit();
    EXPECT_TRUE(server.commands.empty());
    fakes.password.passes = true;
    frame->OnCommand(FrameCommands::kReplayPlayer);
    server.commands.clear();
    frame->EndReplayOnExit();
    EXPECT_EQ(server.commands, (Commands{{29, 0}, {30, 0}}));
}

TEST_F(FrameReplayCommandsTest, TheServerDialogOpensAfterPasswordTwentyTwoAndTakesTheNmeaValues)
{
    fakes.password.passes = true;
    frame->OnCommand(FrameCommands::kReplayLog);
    EXPECT_EQ(fakes.password.asked, (std::vector<int32_t>{22}));
    CReplayServerDlg* dialog = frame->Commands().ReplayServerDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(station.nmeaView, dialog);
    // Centred over the frame, to the rounding of the two halves, and kept
    // inside the screen (the frame is larger than the test's screen).
    const QRect available = ScreenPlacement::AvailableGeometry(frame.get());
    const QRect expected
        = ScreenPlacement::Place(dialog->size(), frame->frameGeometry(), available, ScreenPlacement::Anchor::Center);
    EXPECT_LE((dialog->geometry().center() - expected.center()).manhattanLength(), 4);
    EXPECT_TRUE(available.contains(dialog->frameGeometry()));
    // The frame lets the NMEA input go of the dialog before it goes.
    frame.reset();
    EXPECT_EQ(station.nmeaView, nullptr);
}

} // namespace
