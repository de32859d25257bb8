#pragma once

#include "app/system/ITimeDate.h"

#include <QDBusConnection>

// timedated (org.freedesktop.timedate1) over Qt D-Bus: the system bus in the
// program, another bus in tests. Each call waits at most kCallTimeoutMs. Any
// thread.
class QtTimeDate final : public ITimeDate {
public:
    static constexpr int kCallTimeoutMs = 5000;
    static constexpr const char* kService = "org.freedesktop.timedate1";
    static constexpr const char* kPath = "/org/freedesktop/timedate1";
    static constexpr const char* kInterface = "org.freedesktop.timedate1";

    explicit QtTimeDate(QDBusConnection bus = QDBusConnection::systemBus());

    Outcome SetTimezone(const std::string& zoneId, std::string& error) override;
    Outcome SetTime(int64_t utcMicroseconds, std::string& error) override;

private:
    Outcome Call(const QDBusMessage& call, std::string& error) const;

    QDBusConnection _bus;
};
