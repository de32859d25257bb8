/*
 * Drives a ZoomableWindow with synthetic Qt events and checks its transform, announcements and
 * repaints. Time comes from the fixture's _now, so an animation advances only when a test moves
 * _now and then lets OnBeforePaint run, directly or through a paint. Wheel steps and animated fits
 * merely set a target at first, while a fit without animation and a pan step apply at once.
 * Expected matrices hold the scale in the first and fourth numbers and the offset in the last two:
 * Matrix(2, 0, 0, 2, 10, 20) puts page point (0, 0) at window point (10, 20).
 */
#include "Mimics/DrawingD2D/ZoomableWindow.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

using namespace Drawing;
using Drawing::Windows::ZoomableWindow;

constexpr QRgb kWhite = 0xFFFFFFFFu;

// Paints white, then a right shadow of (10, 10, 100, 40) in page units
// when asked; keeps what each paint repainted.
class PageWindow final : public ZoomableWindow {
public:
    using ZoomableWindow::ZoomableWindow;

    void OnPaint() override
    {
        ++paints;
        // Overwritten by each paint, so a test sees the areas of the latest one only.
        rects = GetUpdateRects();
        ClearBackground(0xFFFFFFFFu);
        if (drawShadow) {
            IRenderer& renderer = GetRenderer();
            // With the zoom as transform, the shadow's rectangle and width are given in page
            // units.
            renderer.SetTransform(GetZoomTransform());
            renderer.DrawShadow(Rect(10, 10, 100, 40), 0, 0, ShadowStyle::RightShadow, 6.0f, 0xFF000080u);
        }
    }
    void OnPanned() override { ++pans; }

    int paints = 0;
    int pans = 0;
    bool drawShadow = false;
    std::vector<PixelRect> rects;
};

class ZoomableWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt requires the application object before the first QWidget is created.
        TestSupport::EnsureQtApplication();
        _parent = std::make_unique<QWidget>();
        _parent->resize(200, 100);
        // The lambda reads _now at each call, so a test moves the window's clock by changing that
        // member.
        _window = std::make_unique<PageWindow>(_parent.get(), PixelRect{0, 0, 200, 100}, [this] { return _now; });
        // Shown, so that resizes reach the window at once.
        _parent->show();
        AddEventHandler<IZoomable::ZoomOrOriginChangedEvent>(_window->GetZoomOrOriginChangedEventSource(),
                                                             &ZoomableWindowTest::OnChanged, this);
    }

    void TearDown() override
    {
        // Removed with the same function and context as it was added, while the window that owns
        // the event source still exists. The window then goes before the parent it was created
        // with.
        RemoveEventHandler<IZoomable::ZoomOrOriginChangedEvent>(_window->GetZoomOrOriginChangedEventSource(),
                                                                &ZoomableWindowTest::OnChanged, this);
        _window.reset();
        _parent.reset();
    }

    // Static because the event takes a plain function; the fixture comes back through the context
    // pointer.
    static void OnChanged(void* context, IZoomable* sender)
    {
        auto* test = static_cast<ZoomableWindowTest*>(context);
        ++test->_changes;
        test->_lastSender = sender;
    }

    // sendEvent delivers before it returns, so a test can check the result without running the
    // event loop.
    bool Send(QEvent& event) { return QCoreApplication::sendEvent(_window->GetHwnd(), &event); }

    void Wheel(QPoint position, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF at(position);
        // The delta goes in as the vertical angle; the pixel delta stays empty.
        QWheelEvent event(at, at, QPoint(), QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        Send(event);
    }

    // button is the one that changed and buttons are those held at the time, so a move passes
    // NoButton for the first.
    void Mouse(QEvent::Type type, QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const QPointF at(position);
        QMouseEvent event(type, at, at, button, buttons, Qt::NoModifier);
        Send(event);
    }

    // Runs the animation to its end, as the paints would.
    void FinishAnimation()
    {
        _now += ZoomableWindow::kAnimationMs + 1;
        // One call is enough: the animation is timed from the request, not from the first paint.
        _window->OnBeforePaint();
    }

    // The horizontal scale; the zoom is uniform, so m22 would give the same.
    float Zoom() { return _window->GetZoomTransform().m11; }

    // Processes events until one more paint has happened. If none is due it gives up after 200
    // rounds without failing, so a test must check something the paint changes.
    void Paint()
    {
        const int before = _window->paints;
        for (int i = 0; i < 200 && _window->paints == before; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }

    int64_t _now = 1000;
    int _changes = 0;
    IZoomable* _lastSender = nullptr;
    TestSupport::RecordingFatalReporter _reports;
    std::unique_ptr<QWidget> _parent;
    std::unique_ptr<PageWindow> _window;
};

// Each case starts at zoom 1, takes one wheel event and must leave the page point that was under
// (50, 30) in the same place.
TEST_F(ZoomableWindowTest, WheelStepsKeepThePointUnderThePointer)
{
    struct Case {
        const char* name;
        int delta;
        Qt::KeyboardModifiers modifiers;
        float factor;
    };
    // The sign of the delta counts, not its size: 960 zooms by 1.5 just as 120 does. The coarse
    // factors undo each other, 1.5 * 0.6666667 = 1, but the fine ones do not: 1.05 * 0.9666667 is
    // about 1.015.
    const Case cases[] = {
        {"up", 120, Qt::NoModifier, 1.5f},
        {"down", -120, Qt::NoModifier, 0.6666667f},
        {"no delta zooms out", 0, Qt::NoModifier, 0.6666667f},
        {"any size is one step", 960, Qt::NoModifier, 1.5f},
        {"fine up", 120, Qt::ControlModifier, 1.05f},
        {"fine down", -120, Qt::ControlModifier, 0.9666667f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _window->ZoomToRect(Rect(0, 0, 200, 100), 0, 0, false);
        const float before = Zoom();
        const Vector pointer{50, 30};
        const Vector pagePoint = _window->WindowToPage(pointer);
        Wheel(QPoint(50, 30), c.delta, c.modifiers);
        FinishAnimation();
        EXPECT_FLOAT_EQ(Zoom(), before * c.factor);
        const Vector after = _window->PageToWindow(pagePoint);
        EXPECT_NEAR(after.x, pointer.x, 1e-3f);
        EXPECT_NEAR(after.y, pointer.y, 1e-3f);
    }
}

// Ten steps out would give about 0.017 without the lower limit of 0.1.
TEST_F(ZoomableWindowTest, ZoomOutStopsAtATenthAndInHasNoLimit)
{
    // Notches during the animation compound from its target.
    for (int i = 0; i < 10; ++i)
        Wheel(QPoint(100, 50), -120);
    FinishAnimation();
    EXPECT_FLOAT_EQ(Zoom(), 0.1f);

    for (int i = 0; i < 20; ++i)
        Wheel(QPoint(100, 50), 120);
    FinishAnimation();
    // Multiplied step by step in float, as the notches compound; the result is about 332.5.
    float expected = 0.1f;
    for (int i = 0; i < 20; ++i)
        expected *= 1.5f;
    EXPECT_FLOAT_EQ(Zoom(), expected);
}

TEST_F(ZoomableWindowTest, AnimationIsLinearOverItsTime)
{
    // A 100 by 50 page in the 200 by 100 window needs zoom 2.
    _window->ZoomToRect(Rect(0, 0, 100, 50), 0, 0, true);
    // The request alone changes nothing yet: zoom 2 is the target.
    EXPECT_EQ(_window->GetZoomTransform(), Matrix(1, 0, 0, 1, 0, 0));
    _window->OnBeforePaint();
    EXPECT_EQ(Zoom(), 1.0f);

    // Half of the 150 ms: 1 + 0.5 * (2 - 1) = 1.5.
    _now += 75;
    _window->OnBeforePaint();
    EXPECT_FLOAT_EQ(Zoom(), 1.5f);

    _now += 75;
    _window->OnBeforePaint();
    EXPECT_FLOAT_EQ(Zoom(), 2.0f);
    // Long past the end the zoom stays at its target and does not overshoot.
    _now += 500;
    _window->OnBeforePaint();
    EXPECT_EQ(_window->GetZoomTransform(), Matrix(2, 0, 0, 2, 0, 0));

    // An animated request that keeps the zoom leaves the origin alone.
    _window->ZoomToRect(Rect(-50, 0, 100, 50), 0, 0, true);
    FinishAnimation();
    // Applied directly, this rectangle would move dx to 50 * 2 = 100.
    EXPECT_EQ(_window->GetZoomTransform(), Matrix(2, 0, 0, 2, 0, 0));
}

TEST_F(ZoomableWindowTest, PaintsKeepComingUntilTheTargetIsReached)
{
    // Uses up the paint due from showing the window, so that the next ones belong to the wheel
    // step.
    Paint();
    Wheel(QPoint(100, 50), 120);
    Paint();
    // The clock has not moved since the request, so the first paint still shows the old zoom.
    EXPECT_EQ(Zoom(), 1.0f);
    _now += 75;
    Paint();
    // Halfway from 1 to 1.5.
    EXPECT_FLOAT_EQ(Zoom(), 1.25f);
    _now += 75;
    Paint();
    EXPECT_FLOAT_EQ(Zoom(), 1.5f);
    // Done: no further paint is asked for.
    const int paints = _window->paints;
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_EQ(_window->paints, paints);
}

TEST_F(ZoomableWindowTest, ChangesAreAnnouncedWithTheWindowAsSender)
{
    _window->ZoomToRect(Rect(0, 0, 100, 50), 0, 0, true);
    EXPECT_EQ(_changes, 1);
    _now += 50;
    _window->OnBeforePaint();
    _now += 200;
    _window->OnBeforePaint();
    _window->OnBeforePaint();
    // One for the request, one for the frame at 50 ms and one for the frame that reaches the
    // target; the last call finds nothing to do.
    EXPECT_EQ(_changes, 3);
    EXPECT_EQ(_lastSender, static_cast<IZoomable*>(_window.get()));
}

TEST_F(ZoomableWindowTest, MiddleButtonPans)
{
    Mouse(QEvent::MouseButtonPress, QPoint(10, 10), Qt::MiddleButton, Qt::MiddleButton);
    Mouse(QEvent::MouseMove, QPoint(30, 25), Qt::NoButton, Qt::MiddleButton);
    Mouse(QEvent::MouseMove, QPoint(40, 20), Qt::NoButton, Qt::MiddleButton);
    Mouse(QEvent::MouseButtonRelease, QPoint(40, 20), Qt::MiddleButton, Qt::NoButton);
    Mouse(QEvent::MouseMove, QPoint(90, 90), Qt::NoButton, Qt::NoButton);
    // The steps (20, 15) and (10, -5) add up to (30, 10). The move after the release adds nothing.
    EXPECT_EQ(_window->GetZoomTransform(), Matrix(1, 0, 0, 1, 30, 10));
    EXPECT_EQ(_window->pans, 2);
    EXPECT_EQ(_changes, 2);

    // Other buttons do not pan.
    Mouse(QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, QPoint(50, 50), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(_window->GetZoomTransform(), Matrix(1, 0, 0, 1, 30, 10));
}

TEST_F(ZoomableWindowTest, DisabledZoomIgnoresWheelAndPan)
{
    _window->SetZoomEnabled(false);
    Wheel(QPoint(50, 50), 120);
    Mouse(QEvent::MouseButtonPress, QPoint(10, 10), Qt::MiddleButton, Qt::MiddleButton);
    Mouse(QEvent::MouseMove, QPoint(30, 25), Qt::NoButton, Qt::MiddleButton);
    // Moves the clock past an animation's length, so a zoom wrongly started by the wheel would
    // show in the transform.
    FinishAnimation();
    EXPECT_EQ(_window->GetZoomTransform(), Matrix::Identity());
    EXPECT_EQ(_changes, 0);

    // Fitting still works.
    _window->ZoomToRect(Rect(0, 0, 400, 200), 0, 0, false);
    EXPECT_EQ(Zoom(), 0.5f);
}

TEST_F(ZoomableWindowTest, FitIntoTheClientArea)
{
    struct Case {
        const char* name;
        QSize client;
        Rect rect;
        float margin;
        float maxZoom;
        Matrix expected;
    };
    // A maximum of 0 means no limit. The page is centred in what is left: the wide page gets zoom
    // min(200 / 400, 100 / 100) = 0.5, is 50 high and so starts at y 25. With the margin cut to 10
    // the third page fits at (200 - 20) / 180 = 1. The maximum of 1.5 replaces a zoom of 4 and
    // leaves (200 - 75) / 2 = 62.5 at the side.
    const Case cases[] = {
        {"wide page", {200, 100}, Rect(0, 0, 400, 100), 0, 0, Matrix(0.5f, 0, 0, 0.5f, 0, 25)},
        {"offset page", {200, 100}, Rect(100, 50, 100, 100), 0, 0, Matrix(1, 0, 0, 1, -50, -50)},
        {"margin in whole units", {200, 100}, Rect(0, 0, 180, 80), 10.7f, 0, Matrix(1, 0, 0, 1, 10, 10)},
        {"odd client rounded down to even", {201, 101}, Rect(0, 0, 100, 50), 0, 0, Matrix(2, 0, 0, 2, 0, 0)},
        {"maximum zoom", {200, 100}, Rect(0, 0, 50, 25), 0, 1.5f, Matrix(1.5f, 0, 0, 1.5f, 62.5f, 31.25f)},
        // Smaller than twice the margin: the floor of 0.3, or a smaller maximum.
        {"margin too large", {200, 100}, Rect(0, 0, 100, 100), 60, 0, Matrix(0.3f, 0, 0, 0.3f, 85, 35)},
        {"margin too large, smaller maximum",
         {200, 100},
         Rect(0, 0, 100, 100),
         60,
         0.2f,
         Matrix(0.2f, 0, 0, 0.2f, 90, 40)},
        {"margin too large, larger maximum",
         {200, 100},
         Rect(0, 0, 100, 100),
         60,
         0.5f,
         Matrix(0.3f, 0, 0, 0.3f, 85, 35)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resized before the fit, which reads the client size.
        _window->GetHwnd()->resize(c.client);
        _window->ZoomToRect(c.rect, c.margin, c.maxZoom, false);
        const Matrix m = _window->GetZoomTransform();
        EXPECT_FLOAT_EQ(m.m11, c.expected.m11);
        EXPECT_FLOAT_EQ(m.m22, c.expected.m22);
        EXPECT_NEAR(m.dx, c.expected.dx, 1e-4f);
        EXPECT_NEAR(m.dy, c.expected.dy, 1e-4f);
    }
    // A margin too large for the window is a handled case and raises no report.
    EXPECT_TRUE(_reports.Empty());
}

TEST_F(ZoomableWindowTest, FitFollowsResizesUntilTheUserZooms)
{
    _window->ZoomToRect(Rect(0, 0, 400, 100), 0, 0, false);
    EXPECT_EQ(Zoom(), 0.5f);
    _window->GetHwnd()->resize(400, 200);
    // The fit is computed anew for 400 by 200: zoom min(1, 2) = 1, with (200 - 100) / 2 = 50 above
    // the page.
    EXPECT_EQ(_window->GetZoomTransform(), Matrix(1, 0, 0, 1, 0, 50));

    Wheel(QPoint(0, 0), 120);
    FinishAnimation();
    _window->GetHwnd()->resize(200, 100);
    // A fit still in force would have gone back to 0.5.
    EXPECT_EQ(Zoom(), 1.5f);

    // A pan step ends a fit too.
    _window->ZoomToRect(Rect(0, 0, 400, 100), 0, 0, false);
    Mouse(QEvent::MouseButtonPress, QPoint(10, 10), Qt::MiddleButton, Qt::MiddleButton);
    // A single pixel is enough; otherwise the resize below would bring the zoom to 1.
    Mouse(QEvent::MouseMove, QPoint(11, 10), Qt::NoButton, Qt::MiddleButton);
    _window->GetHwnd()->resize(400, 200);
    EXPECT_EQ(Zoom(), 0.5f);
}

TEST_F(ZoomableWindowTest, EmptyFitRectangleIsReported)
{
    _window->ZoomToRect(Rect(0, 0, 0, 100), 0, 0, false);
    // Compared with the expression's literal text, so rewording the check in the window breaks
    // this test.
    EXPECT_TRUE(_reports.HasExpression(u"(rect.size.x > 0) && (rect.size.y > 0)"));
    EXPECT_EQ(_window->GetZoomTransform(), Matrix::Identity());
}

TEST_F(ZoomableWindowTest, PageAndWindowMappings)
{
    _window->ZoomToRect(Rect(-5, -10, 100, 50), 0, 0, false);
    // The offset is the negated page corner times the zoom: 5 * 2 = 10 and 10 * 2 = 20. The
    // results below depend on it.
    ASSERT_EQ(_window->GetZoomTransform(), Matrix(2, 0, 0, 2, 10, 20));
    EXPECT_EQ(_window->GetVisiblePageRect(), Rect(-5, -10, 100, 50));
    EXPECT_EQ(_window->PageToWindow({1, 2}), Vector(12, 24));
    EXPECT_EQ(_window->WindowToPage({12, 24}), Vector(1, 2));
    // Sizes and lengths are only scaled; the offset applies to points.
    EXPECT_EQ(_window->PageToWindowSize({3, 4}), Vector(6, 8));
    EXPECT_EQ(_window->WindowToPageSize({6, 8}), Vector(3, 4));
    EXPECT_EQ(_window->PageToWindowLength(5), 10.0f);
    // The result holds edges, not a size: the right edge is (1 + 3) * 2 + 10 = 18 and the bottom
    // (2 + 4) * 2 + 20 = 32.
    EXPECT_EQ(_window->PageRectToWindowRect(Rect(1, 2, 3, 4)), (EdgeRect{12, 24, 18, 32}));
    const Vector page[] = {{0, 0}, {10, 5}};
    Vector window[2];
    _window->PageToWindowPoints(page, window, 2);
    EXPECT_EQ(window[0], Vector(10, 20));
    EXPECT_EQ(window[1], Vector(30, 30));
}

TEST_F(ZoomableWindowTest, InvalidatedPageRectangleIsRepaintedInWindowPixels)
{
    Paint();
    _window->ZoomToRect(Rect(-2.5f, 0, 100, 50), 0, 0, false);
    // Takes the repaint caused by the fit, so that the next paint covers just the invalidated
    // area.
    Paint();
    ASSERT_EQ(_window->GetZoomTransform(), Matrix(2, 0, 0, 2, 5, 0));
    const Rect area(10, 10, 20, 10);
    _window->InvalidatePageRect(&area);
    Paint();
    ASSERT_EQ(_window->rects.size(), 1u);
    // Left 10 * 2 + 5 = 25, top 20, right 30 * 2 + 5 = 65, bottom 40; the page rectangle's far
    // corner is (30, 20).
    EXPECT_EQ(_window->rects[0], (PixelRect{25, 20, 65, 40}));
}

TEST_F(ZoomableWindowTest, ShadowUnderZoom)
{
    _window->drawShadow = true;
    _window->GetHwnd()->resize(300, 150);
    _parent->resize(300, 150);
    Paint();
    // 300 / 150 gives zoom 2, and the left edge at -5 gives the offset of 10.
    _window->ZoomToRect(Rect(-5, 0, 150, 75), 0, 0, false);
    Paint();
    ASSERT_EQ(_window->GetZoomTransform(), Matrix(2, 0, 0, 2, 10, 0));
    const QImage& picture = _window->GetBackBuffer();
    // The right strip, page x 110 to 116, lies at window x 230 to 242.
    const QRgb strip = picture.pixel(236, 64);
    EXPECT_LT(qRed(strip), 110);
    EXPECT_GT(qBlue(strip), qRed(strip) + 50);
    EXPECT_EQ(picture.pixel(275, 64), kWhite);
    // Page point (70, 25), inside the rectangle itself: the right shadow leaves it unpainted.
    EXPECT_EQ(picture.pixel(150, 50), kWhite);
}

} // namespace
