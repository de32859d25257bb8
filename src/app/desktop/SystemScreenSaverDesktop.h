#pragma once

#include "app/desktop/IScreenSaverDesktop.h"

#include <QDBusConnection>

#include <cstdint>
#include <optional>

// The desktop's screen saver as far as a program may reach it here: no
// running saver is seen and no window is closed. Switching it off holds an
// inhibition of the session's screen saver (org.freedesktop.ScreenSaver on
// the session bus) until it is switched on again or this object goes;
// without such a service it reports failure. Switching it on also restarts
// the idle time through xdg-screensaver, which needs machine changes
// allowed. GUI thread.
class SystemScreenSaverDesktop : public IScreenSaverDesktop {
public:
    static constexpr int kCallTimeoutMs = 2000;
    static constexpr const char* kService = "org.freedesktop.ScreenSaver";
    static constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
    static constexpr const char* kInterface = "org.freedesktop.ScreenSaver";

    explicit SystemScreenSaverDesktop(bool allowMachineChanges,
                                      QDBusConnection sessionBus = QDBusConnection::sessionBus());
    ~SystemScreenSaverDesktop() override;
    SystemScreenSaverDesktop(const SystemScreenSaverDesktop&) = delete;
    SystemScreenSaverDesktop& operator=(const SystemScreenSaverDesktop&) = delete;

    bool IsScreenSaverRunning() override;
    void CloseForegroundWindow() override;
    bool GetScreenSaverActive(bool& active) override;
    bool SetScreenSaverActive(bool active, bool broadcast) override;

    bool IsInhibiting() const { return _cookie.has_value(); }

private:
    bool Inhibit();
    void UnInhibit();

    bool _allowMachineChanges;
    QDBusConnection _sessionBus;
    std::optional<uint32_t> _cookie;
};
