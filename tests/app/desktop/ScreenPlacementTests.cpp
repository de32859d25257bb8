#include "TestSupport/QtApplication.h"
#include "app/desktop/ScreenPlacement.h"

#include <gtest/gtest.h>

#include <vector>

#include <QCoreApplication>
#include <QDialog>
#include <QVBoxLayout>
#include <QWidget>

namespace {

TEST(ScreenPlacementTest, AWindowOffTheScreenIsMovedIn)
{
    const QRect screen(0, 0, 1280, 1024);
    const struct {
        QRect window;
        QRect expected;
    } cases[] = {
        {QRect(100, 100, 400, 300), QRect(100, 100, 400, 300)},  // inside: kept
        {QRect(516, 422, 810, 826), QRect(470, 198, 810, 826)},  // past the right and bottom edges
        {QRect(-163, 900, 1611, 120), QRect(0, 900, 1280, 120)}, // wider than the screen: cut to it
        {QRect(-50, -20, 200, 100), QRect(0, 0, 200, 100)},      // past the left and top edges
        {QRect(0, 0, 2000, 2000), QRect(0, 0, 1280, 1024)},      // larger both ways
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenPlacement::Clamp(c.window, screen), c.expected) << c.window.x() << "," << c.window.y();
    // A screen that does not start at the origin.
    EXPECT_EQ(ScreenPlacement::Clamp(QRect(0, 0, 100, 100), QRect(1280, 0, 1920, 1080)), QRect(1280, 0, 100, 100));
}

TEST(ScreenPlacementTest, PlacesByAnchorThenClamps)
{
    const QRect screen(0, 0, 1280, 1024);
    EXPECT_EQ(ScreenPlacement::Place(QSize(400, 300), QRect(0, 0, 1280, 1024), screen, ScreenPlacement::Anchor::Center),
              QRect(440, 362, 400, 300));
    EXPECT_EQ(ScreenPlacement::Place(QSize(1000, 80), QRect(), screen, ScreenPlacement::Anchor::BottomCenter),
              QRect(140, 944, 1000, 80));
    EXPECT_EQ(ScreenPlacement::Place(QSize(1611, 80), QRect(), screen, ScreenPlacement::Anchor::BottomCenter),
              QRect(0, 944, 1280, 80));
    // Centred over a window near the edge: still all on the screen.
    EXPECT_EQ(
        ScreenPlacement::Place(QSize(600, 600), QRect(1100, 900, 100, 100), screen, ScreenPlacement::Anchor::Center),
        QRect(680, 424, 600, 600));
}

// A pop-up menu opened on the bottom bar keeps its corner's column and rises
// above the bars; one clear of them stays where it is.
TEST(ScreenPlacementTest, AWindowInPlaceOnlyRisesAboveTheBars)
{
    const QRect area = ScreenPlacement::AreaAbove(QRect(0, 0, 1280, 1024), {QRect(0, 960, 1280, 64)});
    EXPECT_EQ(
        ScreenPlacement::Place(QSize(220, 300), QRect(500, 700, 220, 300), area, ScreenPlacement::Anchor::InPlace),
        QRect(500, 660, 220, 300));
    EXPECT_EQ(
        ScreenPlacement::Place(QSize(220, 300), QRect(500, 100, 220, 300), area, ScreenPlacement::Anchor::InPlace),
        QRect(500, 100, 220, 300));
}

TEST(ScreenPlacementTest, TheAreaEndsAboveTheBarsToKeepClear)
{
    const QRect screen(1280, 0, 1920, 1080);
    struct Case {
        const char* name;
        std::vector<QRect> clear;
        int bottom;
    };
    const Case cases[] = {
        {"none", {}, 1079},
        {"alarm line and bottom bar", {QRect(1280, 990, 1920, 24), QRect(1280, 1014, 1920, 66)}, 989},
        {"another screen's bar", {QRect(0, 900, 1280, 124)}, 1079},
        {"a bar below the screen", {QRect(1280, 1080, 1920, 40)}, 1079},
    };
    for (const Case& c : cases) {
        const QRect area = ScreenPlacement::AreaAbove(screen, c.clear);
        EXPECT_EQ(area.bottom(), c.bottom) << c.name;
        EXPECT_EQ(area.top(), screen.top()) << c.name;
        EXPECT_EQ(area.width(), screen.width()) << c.name;
    }
}

TEST(ScreenPlacementTest, ADialogThatGrowsAfterItShowsIsPlacedAgain)
{
    TestSupport::EnsureQtApplication();
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* content = new QWidget(&dialog);
    content->setMinimumSize(100, 100);
    layout->addWidget(content);
    dialog.move(5000, 5000);
    ScreenPlacement::Keep(dialog, nullptr, ScreenPlacement::Anchor::Center);
    const QRect available = ScreenPlacement::AvailableGeometry(&dialog);
    ASSERT_TRUE(available.isValid());
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(available.contains(dialog.frameGeometry())) << dialog.x() << "," << dialog.y();

    // Controls made on first show make it larger than it was when it first
    // showed; it stays on the screen.
    content->setMinimumSize(available.width() * 3 / 4, available.height() * 3 / 4);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_GE(dialog.width(), available.width() * 3 / 4);
    EXPECT_TRUE(available.contains(dialog.frameGeometry()))
        << dialog.x() << "," << dialog.y() << " " << dialog.width() << "x" << dialog.height();
    EXPECT_NEAR(dialog.geometry().center().x(), available.center().x(), 1);
}

} // namespace
