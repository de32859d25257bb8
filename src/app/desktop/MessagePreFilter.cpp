/*
 * Watches the application's events, reports each to the activity tracker and, while the desk
 * keyboard is in use, hands chosen keys to the main frame. The filter only observes: every path
 * ends in the base class's eventFilter, so events still reach their widgets. Activity is reported
 * before the key checks, so repeated or duplicate key events count as activity though the frame
 * does not get them.
 */
#include "app/desktop/MessagePreFilter.h"

#include "Mimics/DrawingLib/Host/VirtualKeys.h"
#include "app/desktop/IMainFrame.h"
#include "app/system/ITickSource.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

MessagePreFilter::MessagePreFilter(UserActivity& activity, Services services)
    : _activity(activity)
    , _services(std::move(services))
{}

MessagePreFilter::~MessagePreFilter()
{
    if (_installed && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
}

void MessagePreFilter::Install()
{
    // Without an application _installed stays false, so a later call can still install the filter.
    if (_installed || QCoreApplication::instance() == nullptr)
        return;
    QCoreApplication::instance()->installEventFilter(this);
    _installed = true;
}

uint32_t MessagePreFilter::Now() const { return _services.ticks != nullptr ? _services.ticks->GetTickCount() : 0; }

// Digits map with or without Ctrl, comma, period and slash only with it, arrows only without it;
// Alt rules out all. Key_7 gives '7', Ctrl+Left gives nothing.
std::optional<int32_t> MessagePreFilter::DeskKeyboardKey(int qtKey, bool altHeld, bool controlHeld)
{
    if (altHeld)
        return std::nullopt;
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<int32_t>('0' + (qtKey - Qt::Key_0));
    switch (qtKey) {
    case Qt::Key_Comma:
        return controlHeld ? std::optional<int32_t>(Drawing::VirtualKeys::kOemComma) : std::nullopt;
    case Qt::Key_Period:
        return controlHeld ? std::optional<int32_t>(Drawing::VirtualKeys::kOemPeriod) : std::nullopt;
    case Qt::Key_Slash:
        return controlHeld ? std::optional<int32_t>(Drawing::VirtualKeys::kOemSlash) : std::nullopt;
    case Qt::Key_Left:
        return controlHeld ? std::nullopt : std::optional<int32_t>(Drawing::VirtualKeys::kLeft);
    case Qt::Key_Up:
        return controlHeld ? std::nullopt : std::optional<int32_t>(Drawing::VirtualKeys::kUp);
    case Qt::Key_Right:
        return controlHeld ? std::nullopt : std::optional<int32_t>(Drawing::VirtualKeys::kRight);
    case Qt::Key_Down:
        return controlHeld ? std::nullopt : std::optional<int32_t>(Drawing::VirtualKeys::kDown);
    default:
        return std::nullopt;
    }
}

bool MessagePreFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const uint32_t now = Now();
    const UserActivity::Switches switches = _activity.GetSwitches();
    // Asking for the cursor costs a round trip to the display: only when moves count.
    QWidget* mainWindow
        = switches.tracking && switches.mouse && _services.mainWindow ? _services.mainWindow() : nullptr;
    if (type == QEvent::KeyPress || type == QEvent::Wheel) {
        _activity.OnKeyOrWheel(now);
    } else if ((type == QEvent::MouseMove || type == QEvent::Timer) && mainWindow != nullptr) {
        // Timer events sample the cursor too, so a move is noticed even when no mouse event
        // arrives. The position is relative to the main window and may be negative or beyond its
        // size.
        const QPoint client = mainWindow->mapFromGlobal(QCursor::pos());
        _activity.OnPositionSample(client.x(), client.y(), now);
    } else {
        _activity.OnOtherMessage(now);
    }

    // Qt sends WindowBlocked when a modal window blocks this one; a held button's release may then
    // never arrive here.
    if (type == QEvent::WindowBlocked && _services.endHeldPresses)
        _services.endHeldPresses();

    const bool deskKeyboard = _services.useDeskKeyboard && _services.useDeskKeyboard();
    if (deskKeyboard && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // A held key's auto-repeat is no new press: the button stays held.
        if (key->isAutoRepeat())
            return QObject::eventFilter(watched, event);
        // One key event passes here once for each widget it propagates to.
        if (event == _lastKeyEvent && key->timestamp() == _lastKeyTimestamp && type == _lastKeyType)
            return QObject::eventFilter(watched, event);
        // The pointer is only compared, never followed, as the event is gone later. A new event
        // can reuse the address, so timestamp and type must match too.
        _lastKeyEvent = event;
        _lastKeyTimestamp = key->timestamp();
        _lastKeyType = type;
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        const std::optional<int32_t> virtualKey
            = DeskKeyboardKey(key->key(), modifiers.testFlag(Qt::AltModifier), modifiers.testFlag(Qt::ControlModifier));
        IMainFrame* frame = _services.mainFrame ? _services.mainFrame() : nullptr;
        // Ctrl is passed on as well as used for the mapping: Ctrl+7 arrives as '7' with
        // controlHeld true.
        if (virtualKey && frame != nullptr)
            frame->OnDeskKeyboardKey(*virtualKey, modifiers.testFlag(Qt::ShiftModifier),
                                     modifiers.testFlag(Qt::ControlModifier), type == QEvent::KeyPress);
    }
    return QObject::eventFilter(watched, event);
}
