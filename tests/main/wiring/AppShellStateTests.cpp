#include "main/wiring/AppReplayServices.h"
#include "main/wiring/AppShellState.h"

#include "SystemUtilities/CQORLog.h"
#include "app/CZentavialApp.h"
#include "app/QuietServers.h"
#include "app/ShellLifecycle.h"
#include "app/ShellTestRoot.h"
#include "app/station/ScreenInstance.h"

#include <QPoint>
#include <QRect>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

std::string ReadShellStateLogFolder(const std::filesystem::path& folder)
{
    std::string content;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        content += text.str();
    }
    return content;
}

TEST(AppShellStateTest, ARefusedCommandIsLoggedAsAnErrorOfTheTimer)
{
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("shell-state-log-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    CZentavialApp app;
    AppShellState shell(app);
    CQORLog::SetLogPath(folder);
    shell.LogRefusedCommand(27, 1);
    CQORLog::SetLogPath({});

    const std::string content = ReadShellStateLogFolder(folder);
    std::filesystem::remove_all(folder);
    EXPECT_NE(content.find("\t0\tCMainFrame::HandleTimerPart3\tThe server refused the command\t27\t1\t0\t0\t\n"),
              std::string::npos)
        << content;
}

// A started station whose servers never answer.
class AppShellStateStartedTest : public ShellTestRoot {
protected:
    ShellEnvironment QuietEnvironment() { return quiet.Into(Environment()); }

    QuietServers quiet;
};

TEST_F(AppShellStateStartedTest, AMonitorTheFrameHandsOverIsTheScreensRectangle)
{
    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(QuietEnvironment()));
    AppShellState shell(app);

    shell.SetMonitorRect(1, QRect(100, 50, 1280, 1024));
    shell.SetMonitorRect(2, QRect(1380, 0, 1920, 1080));

    ScreenInstance::ScreenRect rect;
    ASSERT_TRUE(app.GetLifecycle()->Screen().GetScreenRect(rect));
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.top, 50);
    EXPECT_EQ(rect.right, 1380);
    EXPECT_EQ(rect.bottom, 1074);
    EXPECT_EQ(app.ExitInstance(0), 0);
}

// The return button lies at ReturnReplayDlgX and Y on the station's own
// screen, wherever that screen lies.
TEST_F(AppShellStateStartedTest, TheReturnButtonOfTheReplayLiesOnTheStationsScreen)
{
    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(QuietEnvironment()));
    AppShellState shell(app);
    AppReplayServices replay(app, messageBox);
    int32_t x = 0;
    int32_t y = 0;
    replay.ReturnButtonPosition(x, y);
    EXPECT_EQ(QPoint(x, y), QPoint(5, 5));

    shell.SetMonitorRect(1, QRect(1920, 200, 1280, 1024));
    replay.ReturnButtonPosition(x, y);
    EXPECT_EQ(QPoint(x, y), QPoint(1925, 205));
    EXPECT_EQ(app.ExitInstance(0), 0);
}

} // namespace
