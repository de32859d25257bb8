// The main window on the screen: its own size is the screen's available
// area, so it fills the screen where no window manager maximises it, and
// the program's name titles what has no title of its own.

#include "TestSupport/QtApplication.h"
#include "app/station/StationSettings.h"
#include "frame/CMainFrame.h"
#include "frame/FakeBarServices.h"
#include "frame/FakeFrameServices.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

namespace {

class MainFrameScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        settings.refreshTime = 500;
        fakes.settings.value = &settings;
        fakes.shell.startupComplete = true;
    }

    StationSettings settings;
    FrameFakes::Services fakes;
    FrameFakes::BarServicesOverride bars;
};

TEST_F(MainFrameScreenTest, TheWindowTakesTheAvailableScreenBeforeAndAfterItShows)
{
    CMainFrame frame(fakes.Frame(bars.Services()));
    const QRect available = frame.screen()->availableGeometry();
    EXPECT_EQ(frame.geometry(), available);
    frame.ShowMaximized();
    EXPECT_EQ(frame.geometry(), available);
}

TEST_F(MainFrameScreenTest, MessageBoxesCarryTheMainWindowsTitle)
{
    CMainFrame frame(fakes.Frame(bars.Services()));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Zentavial"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Zentavial"));
    frame.setWindowTitle(QStringLiteral("Zentavial - Bridge"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Zentavial - Bridge"));
}

} // namespace
