#pragma once

#include "app/system/ILoginManager.h"

#include <QDBusConnection>

// logind's Manager (org.freedesktop.login1) over Qt D-Bus: the system bus
// in the program, another bus in tests. Each call waits at most
// kCallTimeoutMs. GUI thread.
class QtLoginManager final : public ILoginManager {
public:
    static constexpr int kCallTimeoutMs = 5000;
    static constexpr const char* kService = "org.freedesktop.login1";
    static constexpr const char* kPath = "/org/freedesktop/login1";
    static constexpr const char* kInterface = "org.freedesktop.login1.Manager";

    explicit QtLoginManager(QDBusConnection bus = QDBusConnection::systemBus());

    std::string CanPowerOff() override;
    bool PowerOff(std::string& error) override;

private:
    QDBusConnection _bus;
};
