#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>

#include <functional>

// The machine's shutdown as the session manager (logind) announces it,
// whoever started it (this station's power-off, systemctl, a UPS daemon):
// while it lives it holds a delay inhibitor ("shutdown", mode "delay"), so
// that on PrepareForShutdown(true) the given steps run before the machine
// goes; the inhibitor is let go after them. A shutdown called off takes it
// again. Each call waits at most kCallTimeoutMs. GUI thread.
class LogindShutdownWatch final : public QObject {
    Q_OBJECT
public:
    static constexpr int kCallTimeoutMs = 2000;

    LogindShutdownWatch(QDBusConnection bus, std::function<void()> beforeShutdown);

private Q_SLOTS:
    void OnPrepareForShutdown(bool starting);

private:
    void TakeInhibitor();

    QDBusConnection _bus;
    std::function<void()> _beforeShutdown;
    QDBusUnixFileDescriptor _inhibitor;
};
