/*
 * Polls on a timer until the connection has an active server or a deadline passes, then hands the
 * outcome to a callback.
 */
#include "app/servers/StartupConnection.h"

#include "connection/CServerConnection.h"
#include "connection/ServerSelector.h"

#include <utility>

StartupConnection::StartupConnection(CServerConnection& connection, std::function<void(bool activeFound)> done)
    : _connection(connection)
    , _done(std::move(done))
{
    QObject::connect(&_timer, &QTimer::timeout, [this] { Poll(); });
}

void StartupConnection::Start(bool serverConfigured, int32_t pollPeriodMs)
{
    _connection.EnableSlotMonitoring(CServerConnection::kMainAndBackup);
    _connection.EnableSlotMonitoring(CServerConnection::kLocalSlot);
    // With no server configured the deadline is already now, so the first poll ends the wait
    // whatever it finds.
    _deadline
        = std::chrono::steady_clock::now() + std::chrono::milliseconds(serverConfigured ? kActiveServerWaitMs : 0);
    _timer.start(pollPeriodMs);
}

void StartupConnection::Cancel() { _timer.stop(); }

void StartupConnection::Poll()
{
    if (_connection.HasActiveServer(kSelectActive))
        Finish(true);
    else if (std::chrono::steady_clock::now() >= _deadline)
        Finish(false);
}

void StartupConnection::Finish(bool activeFound)
{
    // Stopped before the callback, so that a callback running its own event loop does not get a
    // second report from a later poll.
    _timer.stop();
    if (_done)
        _done(activeFound);
}
