/*
 * Drives a D2DWindow inside a real QWidget and checks which areas a paint covers and what ends up
 * in the back buffer. A test invalidates areas, runs the event loop until OnPaint has counted one
 * more paint, then reads the rectangles ClearingWindow kept and the pixels it cleared. The static
 * merge and coarsen steps are also tested by themselves, without a window. Further tests cover the
 * flags, snapshots, overlay text, focus, tiny sizes and the lifetime of the widget.
 */
#include "Mimics/DrawingD2D/D2DWindow.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "platform/FatalErrorReporter.h"
#include "platform/IKeyboardFilter.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

using namespace Drawing;
using Drawing::Windows::D2DWindow;

// Clears what each paint repaints to the colour of the moment and keeps
// what the paint was asked to repaint.
class ClearingWindow final : public D2DWindow {
public:
    using D2DWindow::D2DWindow;

    void OnPaint() override
    {
        ++paints;
        // The update rectangles belong to the paint in progress, so they are kept here for the
        // test to compare after the event loop returns.
        rects = GetUpdateRects();
        full = IsFullRepaint();
        ClearBackground(color);
    }

    // Opaque black is what the first paint leaves behind; later tests switch colour and take black
    // pixels as untouched.
    uint32_t color = 0xFF000000u;
    // The waiting loops compare this count before and after, which is how they know that a paint
    // has happened.
    int paints = 0;
    std::vector<PixelRect> rects;
    bool full = false;
};

class D2DWindowTest : public ::testing::Test {
protected:
    // Qt must be up before the first widget is made. The window is created before its parent is
    // shown, and its first, full paint is used up here, so each test starts with a black buffer.
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        _parent = std::make_unique<QWidget>();
        _parent->resize(200, 100);
        _window = std::make_unique<ClearingWindow>(_parent.get(), PixelRect{0, 0, 200, 100});
        _parent->show();
        ASSERT_TRUE(PaintAgain());
    }

    // The window goes before its parent, because a QWidget deletes its children. The opposite
    // order has a test of its own.
    void TearDown() override
    {
        _window.reset();
        _parent.reset();
    }

    // Lets the pending repaint happen; false when none came.
    bool PaintAgain()
    {
        const int before = _window->paints;
        // AllEvents does not wait for new events, so the loop ends after at most 200 rounds. That
        // lets tests also assert that no paint comes.
        for (int i = 0; i < 200 && _window->paints == before; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        return _window->paints != before;
    }

    QRgb Pixel(int x, int y) const { return _window->GetBackBuffer().pixel(x, y); }

    TestSupport::RecordingFatalReporter _reports;
    std::unique_ptr<QWidget> _parent;
    std::unique_ptr<ClearingWindow> _window;
};

// Answers as an installed filter would; remembers that it was asked.
class RecordingKeyboardFilter final : public platform::IKeyboardFilter {
public:
    bool InstallKeyboardFilter() override
    {
        asked = true;
        return true;
    }
    bool asked = false;
};

TEST_F(D2DWindowTest, TakingTheFocusInstallsTheKeyboardFilter)
{
    RecordingKeyboardFilter filter;
    QFocusEvent focusIn(QEvent::FocusIn);
    // Sending the event straight to the widget is synchronous and does not depend on the desktop
    // granting the focus. With no filter registered yet, the first one must pass without asking.
    QCoreApplication::sendEvent(_window->GetHwnd(), &focusIn);
    EXPECT_FALSE(filter.asked);
    D2DWindow::SetKeyboardFilter(&filter);
    QCoreApplication::sendEvent(_window->GetHwnd(), &focusIn);
    // The filter is registered statically, not per window, so the pointer has to be withdrawn
    // before this local filter goes out of scope.
    D2DWindow::SetKeyboardFilter(nullptr);
    EXPECT_TRUE(filter.asked);
}

TEST(D2DWindowMergeTest, VerticallyAdjacentBandsJoin)
{
    struct Case {
        const char* name;
        std::vector<PixelRect> input;
        std::vector<PixelRect> expected;
    };
    // Rectangles are left, top, right, bottom, with right and bottom exclusive. Two join when
    // their left and right edges agree and one's bottom is the other's top: 0 to 5, 5 to 8 and 8
    // to 9 become 0 to 9. In "two columns" the partners are not neighbours in the list, and in
    // "gap" row 5 lies between them.
    const Case cases[] = {
        {"same edges", {{0, 0, 100, 10}, {0, 10, 100, 30}}, {{0, 0, 100, 30}}},
        {"different right", {{0, 0, 100, 10}, {0, 10, 50, 30}}, {{0, 0, 100, 10}, {0, 10, 50, 30}}},
        {"three bands", {{0, 0, 10, 5}, {0, 5, 10, 8}, {0, 8, 10, 9}}, {{0, 0, 10, 9}}},
        {"two columns",
         {{0, 0, 10, 5}, {20, 0, 30, 5}, {0, 5, 10, 8}, {20, 5, 30, 8}},
         {{0, 0, 10, 8}, {20, 0, 30, 8}}},
        {"gap", {{0, 0, 10, 5}, {0, 6, 10, 8}}, {{0, 0, 10, 5}, {0, 6, 10, 8}}},
        {"empty rectangle skipped", {{5, 0, 5, 5}, {0, 0, 10, 5}}, {{0, 0, 10, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(D2DWindow::MergeUpdateRects(c.input), c.expected);
    }
}

TEST(D2DWindowMergeTest, CoarsenedAreasAreTheTilesTheyTouch)
{
    struct Case {
        const char* name;
        std::vector<PixelRect> rects;
        std::vector<PixelRect> tiles;
    };
    // A 200 x 100 window: tiles of 64, the last column and row cut short.
    const Case cases[] = {
        {"one tile", {{10, 10, 20, 20}}, {{0, 0, 64, 64}}},
        {"across a tile edge", {{60, 10, 70, 20}}, {{0, 0, 128, 64}}},
        {"two apart", {{10, 10, 20, 20}, {150, 70, 160, 80}}, {{0, 0, 64, 64}, {128, 64, 192, 100}}},
        {"at the far corner", {{190, 90, 200, 100}}, {{128, 64, 200, 100}}},
        {"down two rows", {{10, 10, 20, 90}}, {{0, 0, 64, 100}}},
        {"everything", {{0, 0, 200, 100}}, {{0, 0, 200, 100}}},
        {"reaching outside", {{-50, -50, 10, 10}, {300, 10, 400, 20}}, {{0, 0, 64, 64}}},
        {"empty", {{10, 10, 10, 20}}, {}},
    };
    // Columns start at 0, 64, 128 and 192, rows at 0 and 64. The far corner's 190 to 200 touches
    // the last two columns, giving 128 to 200, and its rows 90 to 100 give 64 to 100. Parts
    // outside the window are cut off first, so 300 to 400 adds no tile.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(D2DWindow::CoarsenUpdateRects(c.rects, 200, 100), c.tiles);
    }
}

TEST_F(D2DWindowTest, FirstPaintIsFullAndClearsEverything)
{
    EXPECT_TRUE(_window->full);
    ASSERT_EQ(_window->rects.size(), 1u);
    EXPECT_EQ(_window->rects[0], (PixelRect{0, 0, 200, 100}));
    EXPECT_EQ(Pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(Pixel(199, 99), qRgb(0, 0, 0));
}

TEST_F(D2DWindowTest, RepaintsOnlyTheMergedDirtyRegion)
{
    _window->color = 0xFF00FF00u;
    const EdgeRect upper{10, 10, 50, 20};
    const EdgeRect lower{10, 20, 50, 40};
    _window->InvalidateDipsRect(&upper);
    _window->InvalidateDipsRect(&lower);
    ASSERT_TRUE(PaintAgain());

    EXPECT_FALSE(_window->full);
    ASSERT_EQ(_window->rects.size(), 1u);
    // The two areas share the edge at y = 20 and come back as one. Right and bottom are exclusive:
    // pixel (49, 39) is the last one cleared, and column 50 and row 40 stay black.
    EXPECT_EQ(_window->rects[0], (PixelRect{10, 10, 50, 40}));
    EXPECT_EQ(Pixel(10, 10), qRgb(0, 255, 0));
    EXPECT_EQ(Pixel(49, 39), qRgb(0, 255, 0));
    EXPECT_EQ(Pixel(9, 10), qRgb(0, 0, 0));
    EXPECT_EQ(Pixel(50, 20), qRgb(0, 0, 0));
    EXPECT_EQ(Pixel(20, 40), qRgb(0, 0, 0));
    EXPECT_EQ(Pixel(150, 80), qRgb(0, 0, 0));

    // Fractional window coordinates invalidate every pixel they touch.
    _window->color = 0xFFFF0000u;
    // Left and top round down, right and bottom round up: 100.5 to 100, 50.2 to 50, 110.1 to 111,
    // 60.9 to 61.
    const EdgeRect fractional{100.5f, 50.2f, 110.1f, 60.9f};
    _window->InvalidateDipsRect(&fractional);
    ASSERT_TRUE(PaintAgain());
    ASSERT_EQ(_window->rects.size(), 1u);
    EXPECT_EQ(_window->rects[0], (PixelRect{100, 50, 111, 61}));
}

// A box asks for its area before and after each change: asked twice it
// is repainted once, asked again after that paint it is repainted again.
TEST_F(D2DWindowTest, AreaAskedForAgainIsRepaintedByEachPaintAfterIt)
{
    const EdgeRect box{10, 10, 50, 20};
    const EdgeRect other{100, 50, 120, 60};
    for (const uint32_t color : {0xFF00FF00u, 0xFFFF0000u}) {
        SCOPED_TRACE(color);
        _window->color = color;
        _window->InvalidateDipsRect(&box);
        _window->InvalidateDipsRect(&box);
        _window->InvalidateDipsRect(&other);
        _window->InvalidateDipsRect(&box);
        ASSERT_TRUE(PaintAgain());
        // The areas come in the order they were first asked for; repeating the box after the other
        // area adds nothing.
        EXPECT_EQ(_window->rects, (std::vector<PixelRect>{{10, 10, 50, 20}, {100, 50, 120, 60}}));
        EXPECT_EQ(Pixel(10, 10), QColor::fromRgba(color).rgb());
        EXPECT_EQ(Pixel(119, 59), QColor::fromRgba(color).rgb());
    }
    EXPECT_FALSE(PaintAgain());
}

TEST_F(D2DWindowTest, AreasReachingFarBeyondTheWindowRepaintItsPartOfThem)
{
    struct Case {
        const char* name;
        EdgeRect area;
        PixelRect repainted;
    };
    // 2e9 still fits a 32-bit int, but 1e20 does not, and converting such a float to int is
    // undefined in C++. Both must come out limited to the 200 x 100 window.
    const Case cases[] = {
        {"within the pixel range", {-2e9f, 10, 2e9f, 20}, {0, 10, 200, 20}},
        {"beyond the pixel range", {10, -1e20f, 20, 1e20f}, {10, 0, 20, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _window->InvalidateDipsRect(&c.area);
        ASSERT_TRUE(PaintAgain());
        ASSERT_EQ(_window->rects.size(), 1u);
        EXPECT_EQ(_window->rects[0], c.repainted);
    }
}

TEST_F(D2DWindowTest, ManyAreasRepaintTheirTiles)
{
    _parent->resize(640, 256);
    ClearingWindow window(_parent.get(), PixelRect{0, 0, 640, 256});
    const auto paint = [&window] {
        const int before = window.paints;
        for (int i = 0; i < 200 && window.paints == before; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        return window.paints != before;
    };
    // The first full paint turns the buffer black, so the checks below can tell which pixels the
    // later paints reached.
    paint();
    const auto pixel = [&window](int x, int y) { return window.GetBackBuffer().pixel(x, y); };
    // More areas than the window keeps apart, one in every other tile of
    // each row: their tiles are repainted, which an opaque clear cannot tell
    // from repainting the areas alone; a see-through one clears only the
    // areas asked for.
    const auto askForMany = [&window] {
        // Twenty areas of 2 x 2 in a grid of five columns and four rows. For i = 7 the area starts
        // at x = 5 + 128 * 2 = 261 and y = 5 + 64 * 1 = 69.
        for (int i = 0; i < 20; ++i) {
            const float x = 5.0f + 128.0f * static_cast<float>(i % 5);
            const float y = 5.0f + 64.0f * static_cast<float>(i / 5);
            const EdgeRect area{x, y, x + 2.0f, y + 2.0f};
            window.InvalidateDipsRect(&area);
        }
    };
    window.color = 0xFF00FF00u;
    askForMany();
    ASSERT_TRUE(paint());
    EXPECT_FALSE(window.full);
    // The tiles of each column joined.
    ASSERT_EQ(window.rects.size(), 5u);
    EXPECT_EQ(window.rects[0], (PixelRect{0, 0, 64, 256}));
    EXPECT_EQ(window.rects[4], (PixelRect{512, 0, 576, 256}));
    // (6, 6) lies in an area asked for, (30, 30) just in its tile, and (100, 30) in the skipped
    // tile next to it.
    EXPECT_EQ(pixel(6, 6), qRgb(0, 255, 0));
    EXPECT_EQ(pixel(30, 30), qRgb(0, 255, 0));
    EXPECT_EQ(pixel(100, 30), qRgb(0, 0, 0));

    window.color = 0x80FF0000u;
    askForMany();
    ASSERT_TRUE(paint());
    // Half-transparent red blends with the green already there, so a pixel cleared without being
    // asked for would change. The first area ends at x = 7, so (8, 6) must keep its green.
    EXPECT_NE(pixel(6, 6), qRgb(0, 255, 0));
    EXPECT_EQ(pixel(8, 6), qRgb(0, 255, 0));
    EXPECT_EQ(pixel(30, 30), qRgb(0, 255, 0));
}

TEST_F(D2DWindowTest, UpdateRegionTestUsesTheLastPaint)
{
    const EdgeRect area{10, 10, 50, 20};
    _window->InvalidateDipsRect(&area);
    ASSERT_TRUE(PaintAgain());
    const Vector inside[] = {{20, 12}, {30, 15}};
    const Vector outside[] = {{120, 50}, {130, 60}};
    // Asked after the paint has finished: the renderer still answers from that paint's region.
    EXPECT_TRUE(_window->GetRenderer().IsInUpdateRegion(inside, 2));
    EXPECT_FALSE(_window->GetRenderer().IsInUpdateRegion(outside, 2));
}

TEST_F(D2DWindowTest, SetFlagRepaintsTheWholeWindowEachTime)
{
    // The second round sets a flag that is already set, and a full repaint must follow all the
    // same.
    for (int i = 0; i < 2; ++i) {
        _window->SetFlag(D2DWindow::kFlagShowUpdateRegion, true);
        ASSERT_TRUE(PaintAgain());
        EXPECT_TRUE(_window->full);
        EXPECT_TRUE(_window->HasFlag(D2DWindow::kFlagShowUpdateRegion));
    }
    _window->SetFlag(D2DWindow::kFlagShowUpdateRegion, false);
    ASSERT_TRUE(PaintAgain());
    EXPECT_FALSE(_window->HasFlag(D2DWindow::kFlagShowUpdateRegion));
}

TEST_F(D2DWindowTest, FrameRateBoxIsRepaintedWithEveryPaint)
{
    _window->SetFlag(D2DWindow::kFlagShowFps, true);
    ASSERT_TRUE(PaintAgain());
    // The corner is far from the pixel read below, so the box cannot owe its repaint to this area.
    const EdgeRect corner{0, 0, 5, 5};
    _window->InvalidateDipsRect(&corner);
    ASSERT_TRUE(PaintAgain());
    // The counter's paint follows: its box at the bottom right is yellowish.
    PaintAgain();
    const QRgb box = Pixel(60, 90);
    EXPECT_GT(qRed(box), 100);
    EXPECT_GT(qGreen(box), 100);
    EXPECT_LT(qBlue(box), 50);
}

TEST_F(D2DWindowTest, SnapshotIsWrittenByTheNextPaintOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("snap.png"));
    _window->color = 0xFF0000FFu;
    _window->RequestSnapshot(path.toStdU16String().c_str());
    _window->InvalidateDipsRect(nullptr);
    ASSERT_TRUE(PaintAgain());
    QImage written(path);
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.pixel(100, 50), qRgb(0, 0, 255));

    // With the file gone, a request that outlived its paint would show by creating it again.
    ASSERT_TRUE(QFile::remove(path));
    _window->InvalidateDipsRect(nullptr);
    ASSERT_TRUE(PaintAgain());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(D2DWindowTest, PaintDuringAFatalReportNeverReachesTheWindow)
{
    FatalReportActive = true;
    _window->InvalidateDipsRect(nullptr);
    const bool painted = PaintAgain();
    // Reset before the check and before TearDown, because the flag is global and would hold back
    // the paints of later tests.
    FatalReportActive = false;
    EXPECT_FALSE(painted);
}

TEST_F(D2DWindowTest, SmallWindowsKeepABufferOfAtLeastEightPixels)
{
    ClearingWindow empty(_parent.get(), PixelRect{0, 0, 0, 0});
    EXPECT_EQ(empty.GetBackBuffer().size(), QSize(8, 8));
    // The minimum applies to each dimension by itself: 3 x 200 gets a buffer of 8 x 200, while the
    // client size stays the true 3 x 200.
    empty.GetHwnd()->resize(3, 200);
    QCoreApplication::processEvents();
    EXPECT_EQ(empty.GetBackBuffer().size(), QSize(8, 200));
    EXPECT_EQ(empty.GetClientSizeInDips(), Vector(3, 200));
}

TEST_F(D2DWindowTest, OverlayTextIsDrawnByEveryPaint)
{
    _window->SetOverlayText(StringBuffer(u"Load error"));
    _window->InvalidateDipsRect(nullptr);
    ASSERT_TRUE(PaintAgain());
    // Red text inside the box that starts at the window's origin.
    int red = 0;
    // The background is cleared to black, so strongly red pixels can come just from the text.
    // Requiring more than ten leaves room for differences in glyph shapes.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x)
            if (qRed(Pixel(x, y)) > 128 && qGreen(Pixel(x, y)) < 64)
                ++red;
    EXPECT_GT(red, 10);
}

TEST_F(D2DWindowTest, WidgetDestroyedByItsParentFirst)
{
    auto parent = std::make_unique<QWidget>();
    ClearingWindow window(parent.get(), PixelRect{0, 0, 10, 10});
    // Deleting the parent deletes the child widget while the window object lives on. It must then
    // report no widget, and both the invalidation and its own destructor have to cope with that.
    parent.reset();
    EXPECT_EQ(window.GetHwnd(), nullptr);
    window.InvalidateDipsRect(nullptr);
}

} // namespace
