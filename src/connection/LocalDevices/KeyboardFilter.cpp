/*
 * Swallows chosen key events for the whole application by sitting on it as an event filter.
 * Installing depends on three things: not being installed yet, the user's registry value and the
 * wanted flag that toggling flips. Once installed, eventFilter passes key events to
 * KeyboardFilterHook, which decides from key and modifiers alone.
 */
#include "connection/LocalDevices/KeyboardFilter.h"

#include "SystemUtilities/CQORLog.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>

#include <utility>

KeyboardFilter::KeyboardFilter(IniRegistry registry)
    : _registry(std::move(registry))
{}

KeyboardFilter::~KeyboardFilter() { RemoveKeyboardFilter(); }

bool KeyboardFilter::KeyboardFilterHook(const QKeyEvent& event)
{
    const int key = event.key();
    if (key == Qt::Key_Super_L || key == Qt::Key_Super_R)
        return true;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Alt swallows whatever key comes with it, not just Tab.
    if (modifiers.testFlag(Qt::AltModifier))
        return true;
    // Shift+Tab arrives as Backtab; it is still the Tab key.
    const bool escapeOrTab = key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab;
    return escapeOrTab && modifiers.testFlag(Qt::ControlModifier);
}

bool KeyboardFilter::InstallKeyboardFilter()
{
    // The registry is read on each attempt, so a changed value counts from the next install on and
    // does not remove an installed filter.
    if (_installed || IsDisabledForUser() || !_wanted)
        return false;
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr) {
        CQORLog::AddLog("no application to install the keyboard filter on", CQORLog::kReportError,
                        "KeyboardFilter::InstallKeyboardFilter");
        return false;
    }
    application->installEventFilter(this);
    _installed = true;
    return true;
}

bool KeyboardFilter::RemoveKeyboardFilter()
{
    if (!_installed)
        return false;
    // The application object may already be gone when the destructor gets here; then only the flag
    // is cleared.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
    _installed = false;
    return true;
}

void KeyboardFilter::ToggleKeyboardFilter()
{
    // Flipped first, because InstallKeyboardFilter refuses while the flag is false.
    _wanted = !_wanted;
    if (_installed)
        RemoveKeyboardFilter();
    else
        InstallKeyboardFilter();
}

bool KeyboardFilter::IsDisabledForUser() const
{
    const std::optional<RegistryValue> value
        = _registry.Read(IniRegistry::Root::kCurrentUser, kSettingsKey, kAutoDisableValue).Or(std::nullopt);
    // A text switches the filter off by being there at all, so even the text "0" does.
    if (!value)
        return false;
    // The value's first 32 bits: a number, or the start of a text.
    return value->type == RegistryValue::Type::kDword ? value->dword != 0 : !value->text.empty();
}

bool KeyboardFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    // The cast holds because the three types let through above are all delivered as QKeyEvent.
    if (!KeyboardFilterHook(*static_cast<QKeyEvent*>(event)))
        return false;
    // An accepted override keeps the key from triggering a shortcut; the key
    // press that follows is swallowed here too.
    if (type == QEvent::ShortcutOverride)
        event->accept();
    return true;
}
