/*
 * Watches the application's key events and turns those meant for the frame into its commands.
 * eventFilter drops repeat deliveries of the same key and keys of other windows, then hands the
 * rest to HandleKey. HandleKey offers a press to the assignable key table, then to the fixed
 * accelerator table, then to two special cases, and stops at the first that takes it. A true
 * result ends the key's delivery, while false lets Qt carry on to the widget. The filter keeps
 * references to the frame and the commands, so both must outlive it.
 */
#include "frame/commands/FrameKeyFilter.h"

#include "Mimics/DrawingD2D/QtVirtualKeys.h"
#include "app/station/KeyAssignment.h"
#include "frame/commands/FrameCommands.h"
#include "frame/commands/IFrameCommandTarget.h"
#include "frame/commands/IOperatorButtons.h"
#include "frame/services/ITextPageView.h"
#include "platform/QtPlatform/FrameFunctionKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

namespace {

// The keypad flag is left out on purpose: the keypad's Enter arrives with it set and would
// otherwise never equal the NoModifier entry for Key_Enter.
constexpr Qt::KeyboardModifiers kRelevant = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

struct Accelerator {
    int key;
    Qt::KeyboardModifiers modifiers;
    int32_t command;
};

// Each pair of key and modifiers appears once, so the order of the rows does not matter. A new row
// must keep that, since the search stops at the first match, and it cannot use command 0, which
// means no accelerator.
const Accelerator kAccelerators[] = {
    {Qt::Key_A, Qt::ControlModifier, 32786},
    {Qt::Key_B, Qt::ControlModifier, 32819},
    {Qt::Key_D, Qt::ControlModifier, 32779},
    {Qt::Key_F, Qt::ControlModifier, 32838},
    {Qt::Key_G, Qt::ControlModifier, 32777},
    {Qt::Key_I, Qt::ControlModifier, 32808},
    {Qt::Key_J, Qt::ControlModifier, 32809},
    {Qt::Key_K, Qt::ControlModifier, 32834},
    {Qt::Key_M, Qt::ControlModifier, 32787},
    {Qt::Key_P, Qt::ControlModifier, 57609},
    {Qt::Key_R, Qt::ControlModifier, 32780},
    {Qt::Key_S, Qt::ControlModifier, 32833},
    {Qt::Key_S, Qt::ControlModifier | Qt::AltModifier, 32807},
    {Qt::Key_T, Qt::ControlModifier, 32840},
    {Qt::Key_F1, Qt::NoModifier, 32789},
    {Qt::Key_F2, Qt::NoModifier, 32790},
    {Qt::Key_F3, Qt::NoModifier, 32775},
    {Qt::Key_F4, Qt::NoModifier, 32776},
    {Qt::Key_F5, Qt::NoModifier, 32785},
    {Qt::Key_F6, Qt::NoModifier, 32773},
    {Qt::Key_F7, Qt::NoModifier, 1027},
    {Qt::Key_F8, Qt::NoModifier, 1028},
    {Qt::Key_F9, Qt::NoModifier, 32816},
    {Qt::Key_F10, Qt::NoModifier, 57607},
    {Qt::Key_F11, Qt::NoModifier, 32799},
    {Qt::Key_F12, Qt::NoModifier, 32783},
    {Qt::Key_F1, Qt::ShiftModifier, 32793},
    {Qt::Key_F2, Qt::ShiftModifier, 32794},
    {Qt::Key_F3, Qt::ShiftModifier, 32795},
    {Qt::Key_F4, Qt::ShiftModifier, 32796},
    {Qt::Key_F5, Qt::ShiftModifier, 32797},
    {Qt::Key_F6, Qt::ShiftModifier, 32798},
    {Qt::Key_F7, Qt::ShiftModifier, 32800},
    {Qt::Key_F8, Qt::ShiftModifier, 32801},
    {Qt::Key_F9, Qt::ShiftModifier, 32802},
    {Qt::Key_F10, Qt::ShiftModifier, 32803},
    {Qt::Key_F11, Qt::ShiftModifier, 32804},
    {Qt::Key_F12, Qt::ShiftModifier, 32805},
    {Qt::Key_F12, Qt::AltModifier, 32806},
    {Qt::Key_F4, Qt::AltModifier, 32814},
    {Qt::Key_F6, Qt::AltModifier, 57681},
    {Qt::Key_PageUp, Qt::NoModifier, 1075},
    {Qt::Key_PageDown, Qt::NoModifier, 1076},
    {Qt::Key_Up, Qt::NoModifier, 32817},
    {Qt::Key_Down, Qt::NoModifier, 32818},
    {Qt::Key_Left, Qt::NoModifier, 32842},
    {Qt::Key_Right, Qt::NoModifier, 32841},
    {Qt::Key_Return, Qt::NoModifier, 32843},
    {Qt::Key_Enter, Qt::NoModifier, 32843},
};

bool IsFunctionKey(int key) { return key >= Qt::Key_F1 && key <= Qt::Key_F35; }

bool IsModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr;
}

} // namespace

FrameKeyFilter::FrameKeyFilter(IFrameCommandTarget& frame, FrameCommands& commands)
    : _frame(frame)
    , _commands(commands)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

// The application object can be gone before the filter, hence the null check here as well.
FrameKeyFilter::~FrameKeyFilter()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

// The held modifiers must match exactly, not merely include the row's. Ctrl+S gives 32833,
// Ctrl+Alt+S gives 32807, and Ctrl+Shift+S matches no row and gives 0.
int32_t FrameKeyFilter::AcceleratorCommand(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers held = modifiers & kRelevant;
    for (const Accelerator& accelerator : kAccelerators) {
        if (accelerator.key == qtKey && accelerator.modifiers == held)
            return accelerator.command;
    }
    return 0;
}

bool FrameKeyFilter::HandleKey(bool press, int qtKey, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    if (!press) {
        // The picture is taken on release, and auto-repeat releases are passed over, so holding
        // the key down yields one picture. Alt is not tested, so Alt+Print Screen counts too.
        if (qtKey == Qt::Key_Print && !shift && !ctrl && !autoRepeat) {
            _commands.TakeScreenshot();
            return true;
        }
        return false;
    }
    // A modifier pressed alone is no command; it only shows up in the flags of the key that
    // follows.
    if (IsModifierKey(qtKey))
        return false;
    // The table's code is built from the key, Shift and Ctrl only. Without this test Alt+F4 would
    // be looked up as plain F4 and could run that key's assignment instead of the exit
    // accelerator.
    if (!alt) {
        KeyAssignment* keys = _commands.Keys();
        const int32_t virtualKey = Drawing::Windows::VirtualKeyFromQtKey(qtKey, modifiers.testFlag(Qt::KeypadModifier));
        // A key without a virtual code skips the table, and only a ParseKey result of 0 consumes
        // the key. Any other result leaves it to the accelerators, so an assignment takes
        // precedence over the accelerator on the same key.
        if (keys != nullptr && virtualKey != 0
            && keys->ParseKey(KeyAssignment::CreateUniqueCode(virtualKey, shift, ctrl)) == 0)
            return true;
    }
    // A command that OnCommand does not accept leaves the key unconsumed, so it can still reach
    // the focused widget.
    if (const int32_t command = AcceleratorCommand(qtKey, modifiers)) {
        if (_commands.OnCommand(command))
            return true;
    }
    // Escape is consumed only when a filter panel was really closed; otherwise dialogs and widgets
    // get it as usual.
    if (qtKey == Qt::Key_Escape && !shift && !ctrl && !alt) {
        if (ITextPageView* page = _frame.ActiveTextPage(); page != nullptr && page->CloseFilterPanel())
            return true;
    }
    if (ctrl && !shift && !alt && qtKey == Qt::Key_Q && _frame.ActiveView() == nullptr) {
        _commands.OnKeyboardFilterCommand();
        return true;
    }
    return false;
}

bool FrameKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    // Qt also sends key events to window objects that are not widgets. Letting those pass keeps
    // one key press from being handled twice.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    QWidget* window = widget->window();
    if (window != &_frame.Window()) {
        // A bar beside the frame lends it its function keys; every other key
        // stays with the bar.
        if (!IsFunctionKey(key->key()) || !window->property(platform::kFrameFunctionKeysProperty).toBool())
            return false;
        // The lending window is asked for its own focus widget, with the window itself as the
        // fallback. Only that one delivery counts, so a key that climbs from child to parent does
        // not run its command again.
        QWidget* focus = window->focusWidget();
        if (widget != (focus != nullptr ? focus : window))
            return false;
        return HandleKey(event->type() == QEvent::KeyPress, key->key(), key->modifiers(), key->isAutoRepeat());
    }
    // An ignored key travels on to the parents; only its first delivery,
    // to the focused widget or else the window, is routed.
    QWidget* focus = QApplication::focusWidget();
    if (widget != (focus != nullptr ? focus : widget->window()))
        return false;
    return HandleKey(event->type() == QEvent::KeyPress, key->key(), key->modifiers(), key->isAutoRepeat());
}
