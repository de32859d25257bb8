#pragma once

#include "app/system/QtTimeDate.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// timedated (org.freedesktop.timedate1) as far as the program asks it to set
// the zone and the clock, on a bus of the test's own: SetTimezone(s, b) and
// SetTime(x, b, b), each recorded with its arguments, and its NTP property,
// while which it refuses SetTime as timedated does. It answers on a thread
// of its own, since the program may wait for it on the GUI thread.
class StandInTimedated final : public QDBusVirtualObject {
public:
    struct ZoneCall {
        std::string zone;
        bool interactive = true;
    };
    struct TimeCall {
        int64_t utcMicroseconds = 0;
        bool relative = true;
        bool interactive = true;
    };

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        std::lock_guard lock(_mutex);
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")
            && message.member() == QLatin1String("Get") && message.arguments().value(1).toString() == "NTP")
            return connection.send(message.createReply(QVariant::fromValue(QDBusVariant(_networkTime))));
        if (message.interface() != QLatin1String(QtTimeDate::kInterface))
            return false;
        if (message.member() == QLatin1String("SetTimezone") && message.signature() == QLatin1String("sb")) {
            _zones.push_back({message.arguments()[0].toString().toStdString(), message.arguments()[1].toBool()});
            return connection.send(message.createReply());
        }
        if (message.member() == QLatin1String("SetTime") && message.signature() == QLatin1String("xbb")) {
            _times.push_back({message.arguments()[0].toLongLong(), message.arguments()[1].toBool(),
                              message.arguments()[2].toBool()});
            if (_networkTime)
                return connection.send(
                    message.createErrorReply(QLatin1String(ITimeDate::kNetworkTimeOnError),
                                             QStringLiteral("Automatic time synchronization is enabled")));
            if (_setClock)
                _setClock(_times.back());
            return connection.send(message.createReply());
        }
        return false;
    }
    QString introspect(const QString&) const override { return {}; }

    void SetNetworkTime(bool on)
    {
        std::lock_guard lock(_mutex);
        _networkTime = on;
    }
    // Each time set from here on also goes to setClock (on the service's
    // thread): the PC's clock that a real service would set.
    void SetClockFollower(std::function<void(const TimeCall&)> setClock)
    {
        std::lock_guard lock(_mutex);
        _setClock = std::move(setClock);
    }
    std::vector<ZoneCall> Zones() const
    {
        std::lock_guard lock(_mutex);
        return _zones;
    }
    // Refused ones too.
    std::vector<TimeCall> Times() const
    {
        std::lock_guard lock(_mutex);
        return _times;
    }

private:
    mutable std::mutex _mutex;
    bool _networkTime = false;
    std::function<void(const TimeCall&)> _setClock;
    std::vector<ZoneCall> _zones;
    std::vector<TimeCall> _times;
};

// The stand-in on a bus for as long as it lives, under its own connection name.
class StandInTimeService {
public:
    StandInTimeService(const QString& busAddress, const QString& connectionName)
        : _connectionName(connectionName)
        , _bus(QDBusConnection::connectToBus(busAddress, connectionName))
    {
        _thread.start();
        _timedated.moveToThread(&_thread);
        _ready = _bus.isConnected() && _bus.registerService(QLatin1String(QtTimeDate::kService))
            && _bus.registerVirtualObject(QLatin1String(QtTimeDate::kPath), &_timedated);
    }
    ~StandInTimeService()
    {
        // Gone from the bus first: later calls fail at once.
        _bus.unregisterObject(QLatin1String(QtTimeDate::kPath));
        _bus.unregisterService(QLatin1String(QtTimeDate::kService));
        QDBusConnection::disconnectFromBus(_connectionName);
        _thread.quit();
        _thread.wait();
    }
    StandInTimeService(const StandInTimeService&) = delete;
    StandInTimeService& operator=(const StandInTimeService&) = delete;

    bool Ready() const { return _ready; }
    StandInTimedated& Timedated() { return _timedated; }

private:
    QString _connectionName;
    QDBusConnection _bus;
    QThread _thread;
    StandInTimedated _timedated;
    bool _ready = false;
};
