/*
 * Builds a real play area window over a small in-memory page, so that tests can send it Qt events
 * and check what comes out. The fixture owns the fake application, the fake project, a parent
 * widget and the window, and its helpers send mouse and wheel events, given in window pixels,
 * straight to the window's widget. Probes put on the page write what reaches them, in page units,
 * into one shared log. Texts meant for the message box are collected in the fixture, and the
 * window reads its time from a plain field that tests move by hand.
 */
#pragma once

#include "Mimics/DrawingD2D/PlayArea.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakeProject.h"
#include "TestSupport/QtApplication.h"
#include "platform/IMessageBox.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace PlayAreaTests {

// What probes saw, in order: "<name> <event> <x> <y>".
struct ProbeLog {
    std::vector<std::string> events;
};

// The casts cut toward zero, so 12.5 is logged as 12 and tests can compare whole numbers as text.
inline std::string Point(float x, float y)
{
    return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
}

// A rectangle that logs what reaches it and captures presses inside it.
class Probe final : public Drawing::Rectangle {
public:
    std::string name;
    // Not owned, and must be set before the first event or draw, because the overrides use it
    // unchecked.
    ProbeLog* log = nullptr;
    bool takesWheel = false;
    bool shown = true;
    // Runs after a press was taken, as an element's actions would.
    std::function<void(Drawing::IPlayWindow*)> onDown;

    // A press outside the bounds logs nothing and leaves capture as it was. Inside, capture is set
    // before onDown runs, so it already names this probe when the action calls back into the
    // window.
    void OnMouseDown(Drawing::IPlayWindow* window, bool, float x, float y, Drawing::Element*& capture) override
    {
        if (!GetRect().Contains(x, y))
            return;
        log->events.push_back(name + " down " + Point(x, y));
        capture = this;
        if (onDown)
            onDown(window);
    }
    void OnCaptureLost(Drawing::IPlayWindow*) override { log->events.push_back(name + " lost"); }
    void OnMouseUp(Drawing::IPlayWindow*, bool, float x, float y) override
    {
        log->events.push_back(name + " up " + Point(x, y));
    }
    void OnMouseMove(Drawing::IPlayWindow*, bool, float x, float y) override
    {
        log->events.push_back(name + " move " + Point(x, y));
    }
    // Has no bounds check of its own, so an entry shows which element the window picked. Answering
    // true keeps the window from zooming.
    bool OnMouseWheel(Drawing::IPlayWindow*, bool, float x, float y, int32_t) override
    {
        log->events.push_back(name + " wheel " + Point(x, y));
        return takesWheel;
    }
    void Draw(Drawing::IRenderer& renderer, const Drawing::DrawContext& context) override
    {
        log->events.push_back(name + " draw");
        Rectangle::Draw(renderer, context);
    }
    // Only logs and does not call the base, so the entry marks the place of the overlay in the
    // drawing order.
    void DrawLockOverlay(Drawing::IRenderer&, const Drawing::DrawContext&) override
    {
        log->events.push_back(name + " lock");
    }
    bool IsShown() const override { return shown; }
};

// The log must outlive the probe, which keeps only its address. The bounds are x, y, width and
// height in page units.
inline Drawing::ObjectRef<Probe> MakeProbe(const std::string& name, ProbeLog& log, const Drawing::Rect& bounds)
{
    auto probe = Drawing::MakeObject<Probe>();
    probe->name = name;
    probe->log = &log;
    probe->SetBounds(bounds, false);
    return probe;
}

class RecordingMessageBox final : public platform::IMessageBox {
public:
    explicit RecordingMessageBox(std::vector<std::u16string>& shown)
        : _shown(shown)
    {}
    // Answers OK at once, so no modal box holds up the test. The text is copied, since a view need
    // not outlive the call.
    int Show(std::u16string_view text, unsigned) override
    {
        _shown.emplace_back(text);
        return platform::kIdOk;
    }

private:
    std::vector<std::u16string>& _shown;
};

// The page view's permission check is not the play area's: allow all.
class TestPlayArea final : public Drawing::Windows::PlayArea {
public:
    using PlayArea::PlayArea;
    int32_t CheckUserActionPermission(Drawing::IContainer*, Drawing::Element*) override { return 1; }
    // Paint() in the fixture waits for this counter to move.
    void OnPaint() override
    {
        ++paints;
        PlayArea::OnPaint();
    }
    // Lets a test walk the element tree with a renderer of its own, without a paint event.
    void DrawTree(Drawing::Element* element, Drawing::IRenderer& renderer) { DrawElement(element, renderer); }
    int paints = 0;
};

// The window is reference counted, so its holder gives up a reference instead of calling delete.
struct ReleaseArea {
    void operator()(TestPlayArea* area) const { area->Release(); }
};
using AreaHolder = std::unique_ptr<TestPlayArea, ReleaseArea>;

// A play area of 400 x 200 pixels over a page of 200 x 100 shown at zoom 2.
class PlayAreaFixture {
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 200;

    explicit PlayAreaFixture(const std::string& children = "", bool playing = true)
        : project("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ProjectRootElement Width=\"200\" Height=\"100\">"
                  "<Children>"
                      + children + "</Children></ProjectRootElement>",
                  playing)
    {
        // Qt needs the application object before the first widget is made.
        TestSupport::EnsureQtApplication();
        parent = std::make_unique<QWidget>();
        parent->resize(kWidth, kHeight);
        // The window deletes itself with its last reference.
        area.reset(new TestPlayArea(
            parent.get(), Drawing::PixelRect{0, 0, kWidth, kHeight}, &application, &project, [this] { return now; },
            std::make_unique<RecordingMessageBox>(messages)));
        // Qt sends no paint events to a hidden widget or to the children of one.
        parent->show();
        // 400 / 200 and 200 / 100 both give 2, so the page fills the window without margins.
        area->ZoomToRect(Drawing::Rect(0, 0, 200, 100), 0, 0, false);
    }
    ~PlayAreaFixture()
    {
        // The window goes before its parent, and both go before the members whose addresses the
        // window was given.
        area.reset();
        parent.reset();
    }

    void Paint()
    {
        // Pumps events until one more paint has run. The limit of 200 rounds lets a window that
        // does not repaint fail the checks that follow instead of hanging the test.
        const int before = area->paints;
        for (int i = 0; i < 200 && area->paints == before; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    // Delivery is synchronous, so the effects can be checked as soon as this returns.
    bool Send(QEvent& event) { return QCoreApplication::sendEvent(area->GetHwnd(), &event); }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Qt reports the buttons still down after the event, so a released button is not among
        // them, while a press or a drag reports its own.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        const QPointF position(at);
        QMouseEvent event(type, position, position, button, held, Qt::NoModifier);
        Send(event);
    }
    void Click(QPoint at)
    {
        Mouse(QEvent::MouseButtonPress, at);
        Mouse(QEvent::MouseButtonRelease, at);
    }
    void Wheel(QPoint at, int delta)
    {
        // delta is in eighths of a degree, as Qt counts it: 120 is one notch of a common wheel.
        const QPointF position(at);
        QWheelEvent event(position, position, QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        Send(event);
    }
    float Zoom() { return area->GetZoomTransform().m11; }

    // In milliseconds. The window reads it through a lambda that captures this fixture, so the
    // fixture must stay at its address.
    int64_t now = 1000;
    TestSupport::FakeDrawingApplication application;
    TestSupport::FakeProject project;
    std::vector<std::u16string> messages;
    std::unique_ptr<QWidget> parent;
    AreaHolder area;
};

} // namespace PlayAreaTests
