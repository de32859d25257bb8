/*
 * Checks the monitor list against Qt's own screens and then the placing arithmetic against fixed
 * rectangles. Only the tests that touch screens or widgets start the application; the width and
 * centring checks work on plain QRect values.
 */
#include "frame/windows/CMonitors.h"

#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

TEST(Monitors, ListsTheApplicationsScreensInOrder)
{
    TestSupport::EnsureQtApplication();
    const CMonitors monitors;
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(monitors.Count(), static_cast<std::size_t>(screens.size()));
    for (int i = 0; i < screens.size(); ++i)
        EXPECT_EQ(monitors.Rect(static_cast<std::size_t>(i)), screens[i]->geometry());
    // Count() is one past the last valid index and must give a null rectangle instead of reading
    // beyond the list.
    EXPECT_TRUE(monitors.Rect(monitors.Count()).isNull());
}

TEST(Monitors, WidthsAndCentring)
{
    // Passing the rectangles in makes the result independent of the screens attached to the test
    // machine.
    const CMonitors monitors({QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024), QRect(3200, 0, 1920, 1200)});
    EXPECT_TRUE(monitors.WidthsDiffer(0, 1));
    EXPECT_FALSE(monitors.WidthsDiffer(0, 2));
    struct Case {
        QRect monitor;
        QRect rect;
        QRect centred;
    };
    // The offset is half the spare room, rounded towards zero: (1280 - 801) / 2 = 239 and (1024 -
    // 601) / 2 = 211. A window larger than its monitor is not shrunk but overhangs evenly, (100 -
    // 200) / 2 = -50.
    const Case cases[] = {
        {QRect(0, 0, 1920, 1080), QRect(5, 5, 800, 600), QRect(560, 240, 800, 600)},
        {QRect(1920, 0, 1280, 1024), QRect(0, 0, 801, 601), QRect(1920 + 239, 211, 801, 601)},
        {QRect(0, 0, 100, 100), QRect(0, 0, 200, 200), QRect(-50, -50, 200, 200)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CMonitors::CenterRect(c.monitor, c.rect), c.centred);
}

TEST(Monitors, PlacingMovesAndSizesByMode)
{
    TestSupport::EnsureQtApplication();
    const QRect monitor(100, 50, 1000, 800);
    QWidget window;
    window.resize(400, 300);
    // Mode 1 moves the window to the monitor's corner and keeps its size; mode 2 below also takes
    // over the monitor's size.
    CMonitors::PlaceWindow(window, monitor, 1);
    EXPECT_EQ(window.pos(), QPoint(100, 50));
    EXPECT_EQ(window.size(), QSize(400, 300));
    CMonitors::PlaceWindow(window, monitor, 2);
    EXPECT_EQ(window.geometry(), monitor);
    // No monitor: the window stays.
    CMonitors::PlaceWindow(window, QRect(), 2);
    EXPECT_EQ(window.geometry(), monitor);
}

} // namespace
