/*
 * Runs a project's page in a window. Qt events enter through WindowProc, become button, key and
 * gesture calls in window pixels, and go on to the floating frames, the page's root element or the
 * keyboard input. An element that takes a press is kept as the captured element: moves and the
 * release go to it in its own coordinates, and a press cut short ends in OnCaptureLost instead.
 * Floating frames and keyboard input are created in OnPlayStarted and destroyed in OnPlayStopping,
 * so calls that need them require a playing project. Painting puts frames and keyboard input over
 * the page and a report of unresolved names on top.
 */
#include "Mimics/DrawingD2D/PlayArea.h"

#include "Mimics/DrawingD2D/FloatingFrameList.h"
#include "Mimics/DrawingD2D/KeyboardInput.h"
#include "Mimics/DrawingD2D/QtVirtualKeys.h"
#include "Mimics/DrawingLib/Bindings/Binding.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Elements/ElementTreeUtilities.h"
#include "Mimics/DrawingLib/Elements/FloatingFrame.h"
#include "Mimics/DrawingLib/Elements/RectangularElement.h"
#include "Mimics/DrawingLib/Elements/RootElement.h"
#include "Mimics/DrawingLib/Events/SelectedThemeChangedEvent.h"
#include "Mimics/DrawingLib/Geometry/Matrix.h"
#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Graphics/HorzAlignment.h"
#include "Mimics/DrawingLib/Graphics/LightingStyle.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/IProject.h"
#include "Mimics/DrawingLib/Host/ITextLayout.h"
#include "Mimics/DrawingLib/Host/VirtualKeys.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "platform/FatalErrorReporter.h"
#include "platform/IMessageBox.h"
#include "platform/QtPlatform/QtMessageBox.h"
#include "platform/QtPlatform/TimeBaseChange.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPanGesture>
#include <QPinchGesture>
#include <QWheelEvent>
#include <QWidget>

#include <cmath>
#include <ctime>
#include <utility>

namespace Drawing::Windows {

namespace {

// The events that reach page elements; paints and the rest never do.
bool IsElementInput(QEvent::Type type)
{
    // WindowProc shows an Exception raised by an event listed here to the operator as an error
    // box; one raised by another event passes through it.
    switch (type) {
    case QEvent::Wheel:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Gesture:
        return true;
    default:
        return false;
    }
}

// The channel collector's control that has every binding written again.
constexpr int32_t kChannelCollectionFullRefresh = 2;
constexpr float kReportMaxSize = 10000.0f;
// With a text 200 wide the third value of the box is 200 + 13 - 3 = 210. The text starts 8 - 3 = 5
// inside the box's left and top edges.
constexpr float kReportBoxInset = 3.0f;
constexpr float kReportBoxExtra = 13.0f;
constexpr float kReportTextInset = 8.0f;
constexpr uint32_t kReportBoxArgb = 0xBFFFFFFFu; // white at 75 %
constexpr uint32_t kReportTextArgb = 0xFFFF0000u;
constexpr float kReportFontSize = 14.0f;
constexpr uint32_t kReportReservedChars = 1024;
// Held-button flags of moves, as the elements take them.
constexpr int32_t kHeldLeft = 0x01;
constexpr int32_t kHeldRight = 0x02;
constexpr int32_t kHeldMiddle = 0x10;

// 0 stands for a button the elements don't get, the middle one included. RouteEvent then answers
// with the base window's result and leaves the captured element alone.
int32_t ButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return PlayArea::kLeftButton;
    case Qt::RightButton:
        return PlayArea::kRightButton;
    default:
        return 0;
    }
}

// The flags add up: left and middle held together give 0x01 | 0x10 = 0x11. Other buttons, such as
// the side ones, leave no trace.
int32_t HeldButtonsOf(Qt::MouseButtons buttons)
{
    int32_t held = 0;
    if (buttons & Qt::LeftButton)
        held |= kHeldLeft;
    if (buttons & Qt::RightButton)
        held |= kHeldRight;
    if (buttons & Qt::MiddleButton)
        held |= kHeldMiddle;
    return held;
}

bool IsPathSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// The name part of a file path, either separator.
std::u16string_view FileNameOf(std::u16string_view path)
{
    // i is one past the character looked at, so the unsigned counter can end at 0 without
    // wrapping. "a\b/c.x" gives "c.x", a path that ends in a separator gives an empty view, and
    // one without separators comes back whole. The result points into the caller's characters and
    // must not outlive them.
    for (std::size_t i = path.size(); i > 0; --i)
        if (IsPathSeparator(path[i - 1]))
            return path.substr(i);
    return path;
}

// Holds the window for the length of one event.
class EventScope {
public:
    EventScope(PlayArea& area, int32_t& depth)
        : _area(area)
        , _depth(depth)
    {
        _area.AddRef();
        // A count and not a flag, since an event can arrive while another is still being handled,
        // for instance a paint during a message box's own event loop.
        ++_depth;
    }
    ~EventScope()
    {
        --_depth;
        _area.Release();
    }
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

private:
    PlayArea& _area;
    int32_t& _depth;
};

} // namespace

// Without a message box of the caller's own, errors are shown through a QtMessageBox. The project
// must not be null: it is used straight away.
PlayArea::PlayArea(QWidget* parent, const PixelRect& rect, IEditorZentavialApplication* host, IProject* project,
                   Clock clock, std::unique_ptr<platform::IMessageBox> messageBox)
    : ZoomableWindow(parent, rect, std::move(clock))
    , _host(host)
    , _project(project)
    , _textFormat(StringBuffer(u"Arial"), kReportFontSize)
    , _messageBox(messageBox ? std::move(messageBox) : std::make_unique<platform::QtMessageBox>())
{
    // Given back as the destructor's last step, because removing the handlers, stopping play and
    // RemovePlayWindow all still use the project there.
    _project->AddRef();
    _project->AddPlayWindow(this);
    // When play is already under way, the frames and keyboard input are made here; otherwise
    // OnPlayStartedEvent makes them once play starts.
    if (_project->IsPlaying())
        OnPlayStarted();
    AddEventHandler<IProject::PlayStartedEvent>(_project->GetPlayEventSource(), &PlayArea::OnPlayStartedEvent, this);
    AddEventHandler<IProject::PlayStoppingEvent>(_project->GetPlayEventSource(), &PlayArea::OnPlayStoppingEvent, this);
    if (QWidget* widget = GetHwnd()) {
        // Strong focus lets the widget take the keyboard by click as well as by Tab. Qt sends
        // QEvent::Gesture just for gesture types a widget has grabbed, so RouteGesture depends on
        // the two grabs below.
        widget->setFocusPolicy(Qt::StrongFocus);
        widget->setAttribute(Qt::WA_AcceptTouchEvents);
        widget->grabGesture(Qt::PanGesture);
        widget->grabGesture(Qt::PinchGesture);
    }
    AddEventHandler<SelectedThemeChangedEvent>(_host->GetSelectedThemeChangedEventSource(),
                                               &PlayArea::OnSelectedThemeChanged, this);
}

PlayArea::~PlayArea()
{
    // Nothing counts the window any more: the station may not end its hold
    // through it. Its page's stop below lets the held element go.
    _hold.Drop();
    // Each removal names the same function and context as its registration in the constructor. The
    // three lists must be kept in step when a handler is added.
    RemoveEventHandler<SelectedThemeChangedEvent>(_host->GetSelectedThemeChangedEventSource(),
                                                  &PlayArea::OnSelectedThemeChanged, this);
    RemoveEventHandler<IProject::PlayStoppingEvent>(_project->GetPlayEventSource(), &PlayArea::OnPlayStoppingEvent,
                                                    this);
    RemoveEventHandler<IProject::PlayStartedEvent>(_project->GetPlayEventSource(), &PlayArea::OnPlayStartedEvent, this);
    // With the handlers gone no stopping event arrives here, so the stop is run by hand. It must
    // come before the project is released, as it tells held elements of the lost capture and
    // destroys frames and keyboard input built on the project.
    if (_project->IsPlaying())
        OnPlayStopping();
    _project->RemovePlayWindow(this);
    _gestureElement.Reset();
    _capturedElement.Reset();
    _project->Release();
}

// A count of 0 is final: a window whose last reference went can't be taken up again, even while
// its deletion is still queued. OnElementsLeaving tests for 0 first for that reason.
void PlayArea::AddRef()
{
    DRAWING_CHECK_OR_RETURN(_refCount > 0);
    ++_refCount;
}

void PlayArea::Release()
{
    DRAWING_CHECK_OR_RETURN(_refCount > 0);
    if (--_refCount != 0)
        return;
    if (_eventDepth == 0) {
        delete this;
        return;
    }
    // The last reference went inside an event of the window's own widget:
    // the widget may not be destroyed under its own event handler.
    if (QWidget* widget = GetHwnd())
        widget->hide();
    // Queued on the application object, the deletion runs from a later turn of the event loop and
    // doesn't depend on the hidden widget to receive it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [this] { delete this; }, Qt::QueuedConnection);
}

// The static handlers get the window back from context, the this pointer that was registered with
// them.
void PlayArea::OnPlayStartedEvent(void* context, IProject*) { static_cast<PlayArea*>(context)->OnPlayStarted(); }

void PlayArea::OnPlayStoppingEvent(void* context, IProject*) { static_cast<PlayArea*>(context)->OnPlayStopping(); }

void PlayArea::OnSelectedThemeChanged(void* context, int32_t)
{
    // A repaint is enough, since OnPaint asks the host for the selected theme each time. Without a
    // widget there is nothing to paint.
    auto* area = static_cast<PlayArea*>(context);
    if (area->GetHwnd() != nullptr)
        area->InvalidateDipsRect(nullptr);
}

// Every element of the page, its frames' pages and the floating frames hears
// of it; bindings that write a time as text write it again with the next
// full collection, and the page is painted whole.
void PlayArea::OnTimeBaseChanged()
{
    const IContainer::Visitor retime = [](Element* element, bool*) {
        element->OnTimeBaseChanged();
        for (uint32_t i = 0; i < element->GetBindingCount(); ++i) {
            if (Binding* binding = element->GetBindingAt(i))
                binding->OnTimeBaseChanged();
        }
    };
    if (RootElement* root = _project->GetRootElement(); root != nullptr && root->AsContainer() != nullptr)
        root->AsContainer()->VisitElements(true, retime);
    // The frames' pages are visited apart from the project's own page, and the list of frames
    // exists just while playing. The full collection is asked for last, after the bindings have
    // been told.
    if (_project->IsPlaying() && _floatingFrames != nullptr) {
        for (FloatingFrame* frame : _floatingFrames->GetFrames()) {
            RootElement* root = frame->GetRootElement();
            if (root != nullptr && root->AsContainer() != nullptr)
                root->AsContainer()->VisitElements(true, retime);
        }
        if (_host != nullptr)
            _host->SetChannelCollectionPause(kChannelCollectionFullRefresh);
    }
    if (GetHwnd() != nullptr)
        InvalidateDipsRect(nullptr);
}

// Both objects are built before either member changes, so an exception from a constructor leaves
// the window as it was. After the swaps, whatever the members held before is destroyed at the end
// of the function.
void PlayArea::OnPlayStarted()
{
    auto frames = std::make_unique<FloatingFrameList>(_host, this, this, _project);
    auto keyboard = std::make_unique<KeyboardInput>(_host, this, this, _project);
    std::swap(_floatingFrames, frames);
    std::swap(_keyboardInput, keyboard);
}

// Each member is emptied before its object is destroyed, so a call that comes back during the
// destruction finds null and not a half-destroyed object. The keyboard input goes first, which
// means OnCaptureLost has just the captured and gesture elements left to tell. They are told while
// the floating frames still exist, as they may lie in one.
void PlayArea::OnPlayStopping()
{
    std::unique_ptr<KeyboardInput> keyboard = std::move(_keyboardInput);
    keyboard.reset();
    OnCaptureLost();
    std::unique_ptr<FloatingFrameList> frames = std::move(_floatingFrames);
    frames.reset();
    InvalidateDipsRect(nullptr);
}

std::pair<bool, intptr_t> PlayArea::WindowProc(QEvent* event)
{
    const EventScope scope(*this, _eventDepth);
    if (!IsElementInput(event->type()))
        return RouteEvent(event);
    try {
        return RouteEvent(event);
    } catch (const Exception& error) {
        // An element's expected failure, such as a camera value the server
        // would not take, is told to the operator as an action's is; nothing
        // of it may leave through the widget's event handler.
        ShowError(error.GetMessage());
        // Reported as handled, so the event that failed isn't offered to anyone else.
        return {true, 0};
    }
}

// Answers whether the event was handled, with a result value. The base window sees an event first,
// except for the wheel, which the page may take before it zooms, and the time base change, which
// ends here. Outside play, the base window's answer is final for everything but those two.
std::pair<bool, intptr_t> PlayArea::RouteEvent(QEvent* event)
{
    constexpr std::pair<bool, intptr_t> kHandled{true, 0};
    if (event->type() == QEvent::Wheel) {
        const auto& wheel = *static_cast<QWheelEvent*>(event);
        const QPointF at = wheel.position();
        // Rounded down and not cut towards zero, so a position of -0.5, just outside the window,
        // becomes -1 and not 0.
        if (OnMouseWheel(wheel.angleDelta().y(), static_cast<int32_t>(std::floor(at.x())),
                         static_cast<int32_t>(std::floor(at.y()))))
            return kHandled;
        return ZoomableWindow::WindowProc(event);
    }
    if (event->type() == platform::TimeBaseChange::Type()) {
        OnTimeBaseChanged();
        return kHandled;
    }
    // A press, release, key or gesture the base window took (first is true) isn't passed on to the
    // elements. A mouse move is passed on in either case.
    const std::pair<bool, intptr_t> base = ZoomableWindow::WindowProc(event);
    if (!_project->IsPlaying())
        return base;
    switch (event->type()) {
    // Qt sends the second press of a double click as MouseButtonDblClick in place of a press, so
    // both must start a press or quick clicking would lose every other one.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto& mouse = *static_cast<QMouseEvent*>(event);
        const int32_t button = ButtonOf(mouse.button());
        if (base.first || button == 0)
            return base;
        const QPointF at = mouse.position();
        const bool taken
            = OnMouseDown(button, ModifierFlagsFromQt(mouse.modifiers()), static_cast<int32_t>(std::floor(at.x())),
                          static_cast<int32_t>(std::floor(at.y())));
        return taken ? kHandled : base;
    }
    case QEvent::MouseButtonRelease: {
        const auto& mouse = *static_cast<QMouseEvent*>(event);
        const int32_t button = ButtonOf(mouse.button());
        if (base.first || button == 0)
            return base;
        const QPointF at = mouse.position();
        const bool taken
            = OnMouseUp(button, ModifierFlagsFromQt(mouse.modifiers()), static_cast<int32_t>(std::floor(at.x())),
                        static_cast<int32_t>(std::floor(at.y())));
        return taken ? kHandled : base;
    }
    case QEvent::MouseMove: {
        const auto& mouse = *static_cast<QMouseEvent*>(event);
        const QPointF at = mouse.position();
        OnMouseMove(HeldButtonsOf(mouse.buttons()), static_cast<int32_t>(std::floor(at.x())),
                    static_cast<int32_t>(std::floor(at.y())));
        return kHandled;
    }
    // The widget lost its mouse grab, so the release may never come; the held element is let go
    // now.
    case QEvent::UngrabMouse:
        OnCaptureLost();
        return kHandled;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return RouteKeyEvent(*static_cast<QKeyEvent*>(event), base);
    case QEvent::Gesture:
        return RouteGesture(*static_cast<QGestureEvent*>(event), base);
    default:
        return base;
    }
}

// A release yields a key-up call alone. A press yields a key-down call and then one OnChar for
// each UTF-16 unit of its text, so a character outside the basic plane arrives as two calls.
// OnChar stands first in its condition so that it runs even after an earlier part was handled.
std::pair<bool, intptr_t> PlayArea::RouteKeyEvent(QKeyEvent& event, std::pair<bool, intptr_t> base)
{
    if (base.first)
        return base;
    const int32_t virtualKey = VirtualKeyFromQtKey(event.key(), (event.modifiers() & Qt::KeypadModifier) != 0);
    const int32_t modifiers = ModifierFlagsFromQt(event.modifiers());
    if (event.type() == QEvent::KeyRelease)
        return {virtualKey != 0 && OnKeyUp(virtualKey, modifiers), 0};
    // 0 means the Qt key has no virtual key. The key-down call is then left out, but the
    // characters of the press are still delivered.
    bool handled = virtualKey != 0 && OnKeyDown(virtualKey, modifiers);
    // The characters of the press follow it, as they would after the key
    // went through the keyboard layout.
    for (const QChar c : event.text())
        handled = OnChar(c.unicode()) || handled;
    return {handled, 0};
}

// One gesture is taken from the event, a pan before a pinch. Its state becomes the begin flag when
// started, the end flag when finished or canceled, and 0 for the updates between.
std::pair<bool, intptr_t> PlayArea::RouteGesture(QGestureEvent& event, std::pair<bool, intptr_t> base)
{
    if (base.first)
        return base;
    QGesture* gesture = event.gesture(Qt::PanGesture);
    uint32_t id = kGesturePan;
    if (gesture == nullptr) {
        gesture = event.gesture(Qt::PinchGesture);
        id = kGestureZoom;
    }
    if (gesture == nullptr || GetHwnd() == nullptr)
        return base;
    uint32_t flags = 0;
    if (gesture->state() == Qt::GestureStarted)
        flags = kGestureFlagBegin;
    else if (gesture->state() == Qt::GestureFinished || gesture->state() == Qt::GestureCanceled)
        flags = kGestureFlagEnd;
    // The hot spot of a Qt gesture is in global screen coordinates, while OnGesture takes
    // positions within the widget.
    const QPoint client = GetHwnd()->mapFromGlobal(gesture->hotSpot().toPoint());
    if (!OnGesture(id, flags, client.x(), client.y()))
        return base;
    // Just this gesture is accepted; another one in the same event keeps its own state.
    event.accept(gesture);
    return {true, 0};
}

// An element taken out of its page has no container any more and must get no more moves or
// releases. Floating frames and root elements count as present even without a container.
bool PlayArea::StillInPage(Element* element) const
{
    return element->GetContainer() != nullptr || dynamic_cast<FloatingFrame*>(element) != nullptr
        || element->AsRootElement() != nullptr;
}

Vector PlayArea::ToLocal(Element* element, Vector windowPoint)
{
    const Vector page = WindowToPage(windowPoint);
    return GetTransformToWindow(element).Inverted().TransformPoint(page);
}

// Offers a press to the floating frames first, as they lie over the page, and to the root element
// just when no frame took it. Answers whether an element took the press, also when that press has
// already been ended again.
bool PlayArea::RouteToPage(Vector windowPoint)
{
    const Vector q = WindowToPage(windowPoint);
    // A press whose release never came ends before the next one begins.
    if (_capturedElement)
        OnCaptureLost();
    // Cleared after the old press was let go, since that may itself show a message, which must not
    // count against the new press.
    _pressInterrupted = false;
    ObjectRef<Element> captured;
    _floatingFrames->OnMouseDown(q.x, q.y, captured);
    if (!captured) {
        if (RootElement* root = _project->GetRootElement()) {
            Element* out = nullptr;
            root->OnMouseDown(this, _project->IsPlaying(), q.x, q.y, out);
            captured.Reset(out);
        }
    }
    _capturedElement = captured;
    // ShowError ran while the element was still handling the press. The element wasn't stored yet,
    // so ShowError couldn't let it go; it is done here, as no release will follow the message box.
    if (std::exchange(_pressInterrupted, false) && _capturedElement) {
        OnCaptureLost();
        return true;
    }
    return static_cast<bool>(_capturedElement);
}

// Takes a press of the left button during play. An open keyboard input is asked first, then the
// page. ListHold follows each route, so a control that is now held can be let go from outside the
// window.
bool PlayArea::OnMouseDown(int32_t button, int32_t modifiers, int32_t x, int32_t y)
{
    // Done before the button is looked at, so a right press moves the keyboard focus here too.
    if (QWidget* widget = GetHwnd())
        widget->setFocus(Qt::MouseFocusReason);
    const Vector p = GetRenderer().PixelsToDipsSize(x, y);
    const ObjectRef<RootElement> root(_project->GetRootElement());
    if (button != kLeftButton || !_project->IsPlaying())
        return false;
    if (!_keyboardInput || !_keyboardInput->IsOpen()) {
        const bool taken = RouteToPage(p);
        ListHold();
        return taken;
    }
    if (_keyboardInput->OnMouseDown(button, p, modifiers)) {
        ListHold();
        return true;
    }
    const bool routed = RouteToPage(p);
    ListHold();
    // The press hit neither the keyboard input nor an element: the input closes and its text isn't
    // committed.
    if (!routed) {
        _keyboardInput->Close();
        InvalidateDipsRect(nullptr);
        return false;
    }
    const auto* pressed = dynamic_cast<const Button*>(_capturedElement.Get());
    if (pressed == nullptr)
        return false;
    // A button with a linked key works together with the open input, so the input stays open. A
    // press on a button without one commits and closes it.
    if (pressed->GetLinkedKey() != 0 || pressed->GetAlternateLinkedKey() != 0)
        return true;
    _keyboardInput->Commit();
    _keyboardInput->Close();
    InvalidateDipsRect(nullptr);
    return false;
}

// The captured element gets the release before an open keyboard input does. An element that has
// left its page gets none; it stays captured until the next press or capture loss lets it go.
bool PlayArea::OnMouseUp(int32_t button, int32_t, int32_t x, int32_t y)
{
    if (button != kLeftButton)
        return false;
    // The release comes: the holder ends the hold itself.
    _hold.Drop();
    const Vector p = GetRenderer().PixelsToDipsSize(x, y);
    if (_capturedElement && StillInPage(_capturedElement.Get())) {
        // Moved out before the call, so the member is already empty when the release runs the
        // element's action. A message shown from there finds no press to end, and a new press can
        // be stored without being overwritten.
        const ObjectRef<Element> captured = std::move(_capturedElement);
        const Vector local = ToLocal(captured.Get(), p);
        captured->OnMouseUp(this, _project->IsPlaying(), local.x, local.y);
        return true;
    }
    if (_project->IsPlaying() && _keyboardInput && _keyboardInput->IsOpen()) {
        _keyboardInput->OnMouseUp(button, p);
        return true;
    }
    return false;
}

void PlayArea::OnMouseMove(int32_t buttons, int32_t x, int32_t y)
{
    const Vector p = GetRenderer().PixelsToDipsSize(x, y);
    if (_capturedElement && StillInPage(_capturedElement.Get())) {
        // The local reference keeps the element through the call, even if its handling of the move
        // clears _capturedElement.
        const ObjectRef<Element> captured = _capturedElement;
        const Vector local = ToLocal(captured.Get(), p);
        captured->OnMouseMove(this, _project->IsPlaying(), local.x, local.y);
        return;
    }
    if (_project->IsPlaying() && _keyboardInput && _keyboardInput->IsOpen())
        _keyboardInput->OnMouseMove(buttons, p);
}

bool PlayArea::OnMouseWheel(int32_t delta, int32_t x, int32_t y)
{
    if (!_project->IsPlaying())
        return false;
    const Vector q = WindowToPage(GetRenderer().PixelsToDipsSize(x, y));
    // A floating frame under the pointer has the first say. When neither it nor the page takes the
    // turn, the answer false makes RouteEvent pass the wheel on to the zoom.
    if (_floatingFrames && _floatingFrames->OnMouseWheel(delta, q.x, q.y))
        return true;
    RootElement* root = _project->GetRootElement();
    if (root == nullptr)
        return false;
    const ObjectRef<RootElement> held(root);
    return root->OnMouseWheel(this, true, q.x, q.y, delta);
}

bool PlayArea::OnGesture(uint32_t gestureId, uint32_t flags, int32_t x, int32_t y)
{
    if (QWidget* widget = GetHwnd())
        widget->setFocus(Qt::OtherFocusReason);
    const Vector q = WindowToPage(GetRenderer().PixelsToDipsSize(x, y));
    const ObjectRef<RootElement> root(_project->GetRootElement());
    if (!_project->IsPlaying())
        return false;
    ObjectRef<Element> captured;
    _floatingFrames->OnGesture(gestureId, flags, q.x, q.y, captured);
    if (captured)
        return false;
    // The page takes pans alone; a pinch goes no further than the floating frames.
    if (gestureId != kGesturePan || !root)
        return false;
    Element* out = nullptr;
    root->OnGesture(this, true, flags, q.x, q.y, out);
    // Set anew at each step of the gesture, and emptied when the page names no element.
    // OnCaptureLost tells the one stored here.
    _gestureElement.Reset(out);
    return static_cast<bool>(_gestureElement);
}

bool PlayArea::OnKeyDown(int32_t virtualKey, int32_t modifiers)
{
    constexpr int32_t kDiagnosticsModifiers = VirtualKeys::kModifierShift | VirtualKeys::kModifierControl;
    // 'F' - 'A' is 5, the distance from A to F. The modifiers must be exactly Shift and Control,
    // so the same keys with Alt go to the keyboard input. Each flag is flipped from its own state,
    // so two that differ keep differing.
    if (virtualKey == VirtualKeys::kA + ('F' - 'A') && modifiers == kDiagnosticsModifiers) {
        SetFlag(kFlagShowFps, !HasFlag(kFlagShowFps));
        SetFlag(kFlagShowUpdateRegion, !HasFlag(kFlagShowUpdateRegion));
        return true;
    }
    return _keyboardInput && _keyboardInput->RouteKeyDown(virtualKey, modifiers);
}

bool PlayArea::OnKeyUp(int32_t virtualKey, int32_t modifiers)
{
    return _keyboardInput && _keyboardInput->OnKeyUp(virtualKey, modifiers);
}

bool PlayArea::OnChar(int32_t character) { return _keyboardInput && _keyboardInput->OnChar(character); }

void PlayArea::OnCaptureLost()
{
    // Dropped before they are told: letting go may run actions that show a
    // message or press anew.
    _hold.Drop();
    // Moved into locals, so a nested call finds the members empty and no element is told twice.
    // The locals also keep both elements alive until they have been told.
    const ObjectRef<Element> captured = std::move(_capturedElement);
    const ObjectRef<Element> gesture = std::move(_gestureElement);
    if (captured)
        captured->OnCaptureLost(this);
    // One element can hold both the press and the gesture; it hears of the loss once.
    if (gesture && gesture != captured)
        gesture->OnCaptureLost(this);
    if (_keyboardInput)
        _keyboardInput->OnCaptureLost();
}

// Enters a held press in the host's list of held controls, whether an element or the keyboard
// input has the pointer. Nothing is entered while nothing is held or while an earlier entry still
// stands.
void PlayArea::ListHold()
{
    const bool holding = _capturedElement || (_keyboardInput && _keyboardInput->HoldsPointer());
    if (!holding || _hold.IsHeld())
        return;
    _hold = _host->GetHeldControls().Take([this] {
        // Letting go may run actions that give up the last other reference to the window; this one
        // keeps it until OnCaptureLost is through.
        AddRef();
        OnCaptureLost();
        Release();
    });
}

namespace {

// The element lies in that page or frame, or in a frame inside it.
bool LiesIn(Element* element, IProjectOrFrame* projectOrFrame)
{
    // Climbs from the innermost frame outwards. For an element in frame B, itself inside frame A,
    // it compares B, then A, then the page A lies in. A page that isn't an element ends the climb,
    // and a null element lies nowhere.
    for (IProjectOrFrame* at = element != nullptr ? element->TryGetProjectOrFrame() : nullptr; at != nullptr;) {
        if (at == projectOrFrame)
            return true;
        auto* frame = dynamic_cast<Element*>(at);
        at = frame != nullptr ? frame->TryGetProjectOrFrame() : nullptr;
    }
    return false;
}

} // namespace

// Lets go before the elements of a page or frame leave. One held element in there is enough, and
// OnCaptureLost then ends the press, the gesture and the keyboard input's hold together, also
// those that lie elsewhere.
void PlayArea::OnElementsLeaving(IProjectOrFrame* projectOrFrame)
{
    if (projectOrFrame == nullptr)
        return;
    const bool leaving = LiesIn(_capturedElement.Get(), projectOrFrame) || LiesIn(_gestureElement.Get(), projectOrFrame)
        || (_keyboardInput && LiesIn(_keyboardInput->GetHeldElement(), projectOrFrame));
    if (!leaving)
        return;
    // Also while the window itself goes, when nothing counts it any more.
    if (_refCount == 0) {
        OnCaptureLost();
        return;
    }
    AddRef();
    OnCaptureLost();
    Release();
}

// Needs a playing project, since _keyboardInput is null outside play.
void PlayArea::SetKeyboardInputElement(Element* element, KeyboardInputHandler handler, void* context,
                                       bool showOnScreenKeyboard)
{
    DRAWING_CHECK_OR_RETURN(_project->IsPlaying());
    _keyboardInput->StartKeyboardInput(element, handler, context, showOnScreenKeyboard);
}

Element* PlayArea::GetKeyboardInputElement()
{
    DRAWING_CHECK_OR_RETURN(_project->IsPlaying(), nullptr);
    return _keyboardInput->GetTarget();
}

IProjectOrFrame* PlayArea::GetProject() { return _project; }

// The held element and gesture are let go before the box opens, as Show is where the pointer is
// taken. Focus is given back to the window afterwards, so keys reach the page again.
void PlayArea::ShowError(const StringBuffer& text)
{
    // The box takes the pointer: no release reaches a held element after it.
    _pressInterrupted = true;
    if (_capturedElement || _gestureElement)
        OnCaptureLost();
    _messageBox->Show(text.View(), platform::kMbOk);
    if (QWidget* widget = GetHwnd())
        widget->setFocus(Qt::OtherFocusReason);
}

void PlayArea::OnLinkedKeyDown(uint32_t) {}

// Types a key into the widget that has the focus, or into this window when none has. Both events
// are posted, not sent: they arrive after the caller's own handling is done, and Qt's event queue
// owns and deletes them.
void PlayArea::SendLinkedKey(uint32_t virtualKey)
{
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr)
        target = GetHwnd();
    if (target == nullptr)
        return;
    const int32_t key = static_cast<int32_t>(virtualKey);
    const int qtKey = QtKeyFromVirtualKey(key);
    // The text has to go with the press, because RouteKeyEvent takes the characters for OnChar
    // from it.
    const QString text = TextOfVirtualKey(key);
    const bool keypad = key >= VirtualKeys::kNumpad0 && key <= VirtualKeys::kDivide;
    const Qt::KeyboardModifiers modifiers = keypad ? Qt::KeypadModifier : Qt::NoModifier;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, qtKey, modifiers, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, qtKey, modifiers, text));
}

// The floating frame calls need a playing project: the list behind them is null otherwise. A query
// outside play answers with an empty list or false.
void PlayArea::ShowFloatingFrame(FloatingFrame* frame, RectangularElement* owner, Vector offset, uint32_t animationMs,
                                 uint32_t autoCloseSeconds)
{
    DRAWING_CHECK_OR_RETURN(_project->IsPlaying());
    _floatingFrames->Show(frame, owner, offset, animationMs, autoCloseSeconds);
}

void PlayArea::CloseFloatingFrame(FloatingFrame* frame)
{
    DRAWING_CHECK_OR_RETURN(_project->IsPlaying());
    _floatingFrames->Close(frame);
}

std::vector<FloatingFrame*> PlayArea::GetFloatingFrames()
{
    DRAWING_CHECK_OR_RETURN(_project->IsPlaying(), {});
    return _floatingFrames->GetFrames();
}

bool PlayArea::IsFloatingFrameShown(FloatingFrame* frame)
{
    DRAWING_CHECK_OR_RETURN(_project->IsPlaying(), false);
    return _floatingFrames->IsShown(frame);
}

// Repaints the points' bounding box, grown by margin on each side to cover what is drawn beyond
// the points themselves. Without points there is no box, and the page is invalidated without a
// limit.
void PlayArea::InvalidatePolygon(const Vector* points, uint32_t count, float margin)
{
    if (count == 0) {
        InvalidatePageRect(nullptr);
        return;
    }
    const Rect bounds = Rect::FromPoints(points, count).Inflated(margin);
    InvalidatePageRect(&bounds);
}

std::u16string PlayArea::BuildScreenshotPath(const StringBuffer& pageFile, const StringBuffer& folder,
                                             int64_t utcSeconds)
{
    std::u16string name(pageFile.View());
    if (const std::size_t dot = name.rfind(u'.'); dot != std::u16string::npos)
        name.erase(dot);
    name = std::u16string(FileNameOf(name));
    std::u16string path(folder.View());
    // Trailing separators go so that exactly one stands before the name: "shots//" becomes
    // "shots/" plus the name. A folder that is just "/" becomes empty and gets its slash back
    // below.
    while (!path.empty() && IsPathSeparator(path.back()))
        path.pop_back();
    const std::time_t seconds = static_cast<std::time_t>(utcSeconds);
    std::tm utc{};
    // UTC, not local time, so names keep their order when the clocks change. The stamp goes down
    // to the second: 3661 seconds after midnight ends in "-01-01-01", and two calls within one
    // second build the same path.
    gmtime_r(&seconds, &utc);
    char stamp[64] = {};
    std::strftime(stamp, sizeof stamp, "-%F-%H-%M-%S", &utc);
    path += u'/';
    path += name;
    // The stamp is plain ASCII, so each byte widens to one UTF-16 unit.
    for (const char* c = stamp; *c != '\0'; ++c)
        path += static_cast<char16_t>(*c);
    path += u".png";
    return path;
}

DrawContext PlayArea::BuildDrawContext(Element*) { return FloatingFrameList::BuildDrawContext(_host, _project, this); }

// Prepares from the bottom up: base window, frames, keyboard input. OnAfterPaint runs the other
// way round, so the steps nest.
void PlayArea::OnBeforePaint()
{
    ZoomableWindow::OnBeforePaint();
    if (!_project->IsPlaying())
        return;
    if (_floatingFrames)
        _floatingFrames->BeforePaint();
    if (_keyboardInput)
        _keyboardInput->BeforePaint();
}

// The order is the stacking: each part covers those drawn before it. Without a colour table
// nothing is painted at all.
void PlayArea::OnPaint()
{
    const ColorTable* table = _project->GetColorTable();
    DRAWING_CHECK_OR_RETURN(table != nullptr);
    ClearBackground(table->GetArgb(Color::Background, _host->GetSelectedTheme()));
    IRenderer& renderer = GetRenderer();
    renderer.SetTransform(GetZoomTransform());
    if (RootElement* root = _project->GetRootElement())
        DrawElement(root, renderer);
    if (_project->IsPlaying()) {
        if (_floatingFrames)
            _floatingFrames->Draw(renderer);
        if (_keyboardInput)
            _keyboardInput->Draw(&renderer);
    }
    // The report is laid out in window units, so the page's zoom must not move or scale it.
    renderer.SetTransform(Matrix::Identity());
    if (!_project->GetUnresolvedNames().empty())
        DrawUnresolvedReport();
}

void PlayArea::OnAfterPaint()
{
    if (_project->IsPlaying()) {
        if (_keyboardInput)
            _keyboardInput->AfterPaint();
        if (_floatingFrames)
            _floatingFrames->AfterPaint();
    }
    ZoomableWindow::OnAfterPaint();
}

// Lists each name on its own line with the kind of failure and, where there is one, the provider's
// file name without its folders.
void PlayArea::DrawUnresolvedReport()
{
    const std::vector<IProject::UnresolvedName>& names = _project->GetUnresolvedNames();
    StringBuffer text(kReportReservedChars);
    text.Append(u"Some bindings to named channels\r\ncould not be resolved:\r\n");
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i != 0)
            text.Append(u"\r\n");
        // Reached just when there are more names than the limit, so the count is at least 1: with
        // three names too many the last line reads "... (3 others)".
        if (i == kMaxListedUnresolvedNames) {
            text.AppendFormat(u"... (%u others)", static_cast<uint32_t>(names.size() - kMaxListedUnresolvedNames));
            break;
        }
        const IProject::UnresolvedName& entry = names[i];
        text.Append(entry.channelName);
        if (entry.kind == IProject::kUnresolvedMissing)
            text.Append(u" - missing");
        else if (entry.kind == IProject::kUnresolvedDuplicate)
            text.Append(u" - duplicate");
        else
            DRAWING_ASSERT_TEXT("Not implemented.");
        const std::u16string_view file = FileNameOf(entry.providerPath.View());
        if (!file.empty()) {
            text.Append(u" - ");
            text.Append(file.data(), static_cast<uint32_t>(file.size()));
        }
    }
    ObjectRef<ITextLayout> layout;
    const HRESULT hr = _host->CreateTextFormat(layout, text.c_str(), -1, _textFormat, kReportMaxSize, true);
    DRAWING_CHECK_OR_RETURN(SUCCEEDED(hr));
    DRAWING_CHECK_OR_RETURN(layout);
    const Vector size = layout->GetSize();
    IRenderer& renderer = GetRenderer();
    renderer.SetTransform(Matrix::Identity());
    const Rect box{kReportBoxInset, kReportBoxInset, size.x + kReportBoxExtra - kReportBoxInset,
                   size.y + kReportBoxExtra - kReportBoxInset};
    // The box is filled first, so the text lies on it and stays readable over the page.
    renderer.FillRectangle(kReportBoxArgb, LightingStyle::None, 0, FillPattern::Solid, 0, box, 0.0f);
    renderer.DrawTextLayout(layout.Get(), kReportTextInset, kReportTextInset, kReportTextArgb, Matrix::Identity(),
                            nullptr, HorzAlignment::Left);
}

} // namespace Drawing::Windows
