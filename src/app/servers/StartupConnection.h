#pragma once

#include <QTimer>

#include <chrono>
#include <cstdint>
#include <functional>

class CServerConnection;

// The start-up dialog's connection job, kept small: the configured slots'
// monitors ping, connect and initialise their servers, and this waits for
// an active server at most kActiveServerWaitMs, polling on the GUI thread
// so that the operator can quit meanwhile. Then it reports once.
class StartupConnection {
public:
    static constexpr int64_t kActiveServerWaitMs = 60000;

    // done runs on the GUI thread once the wait is over, with whether an
    // active server was found.
    StartupConnection(CServerConnection& connection, std::function<void(bool activeFound)> done);
    StartupConnection(const StartupConnection&) = delete;
    StartupConnection& operator=(const StartupConnection&) = delete;

    // serverConfigured: at least one slot has an address (else there is
    // nothing to wait for). pollPeriodMs: REFRESHTIME.
    void Start(bool serverConfigured, int32_t pollPeriodMs);
    // Ends the wait without reporting.
    void Cancel();

private:
    void Poll();
    void Finish(bool activeFound);

    CServerConnection& _connection;
    std::function<void(bool)> _done;
    QTimer _timer;
    std::chrono::steady_clock::time_point _deadline;
};
