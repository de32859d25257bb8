#pragma once

#include "SystemUtilities/IniRegistry.h"
#include "platform/IKeyboardFilter.h"

#include <QObject>

class QEvent;
class QKeyEvent;

// Keeps the operator from leaving the program with the Windows keys and
// the task-switching keys: an event filter on the application that
// swallows those key events before any widget or shortcut sees them. It
// acts inside this program only; keys the desktop itself takes belong to
// the kiosk session's window manager. GUI thread.
class KeyboardFilter : public QObject, public platform::IKeyboardFilter {
public:
    static constexpr const char* kSettingsKey = "Software\\Halvex\\Zentavial\\Settings";
    static constexpr const char* kAutoDisableValue = "AutoDisableKeyboardFilter";

    explicit KeyboardFilter(IniRegistry registry = IniRegistry());
    ~KeyboardFilter() override;
    KeyboardFilter(const KeyboardFilter&) = delete;
    KeyboardFilter& operator=(const KeyboardFilter&) = delete;

    // True when the key event is to be swallowed.
    static bool KeyboardFilterHook(const QKeyEvent& event);

    // False when the filter is installed, disabled for the user, not wanted
    // or there is no application to install it on.
    bool InstallKeyboardFilter() override;
    bool RemoveKeyboardFilter();
    void ToggleKeyboardFilter();
    bool IsKeyboardFilterInstalled() const { return _installed; }
    bool IsWanted() const { return _wanted; }
    // The user's registry value switches the filter off for good.
    bool IsDisabledForUser() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IniRegistry _registry;
    bool _wanted = true;
    bool _installed = false;
};
