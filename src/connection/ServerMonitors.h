#pragma once

#include "connection/ServerMonitor.h"
#include "connection/ServerSlot.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class CServerConnection;
class IMonitorClock;
class IPinger;
class IServerStatusSink;
class TimeSynchronisation;

// The monitor threads of the three server slots (one ServerMonitor each) and
// the pings that they and the start-up send. Started from the GUI thread;
// the destructor stops and joins every thread. A monitor runs on the
// connection it belongs to, so it is never left running past it; every step
// of it ends soon after its stop (a remote call at once, a ping with its
// attempt in hand), so the join waits no longer than one ping attempt.
class ServerMonitors {
public:
    static constexpr int64_t kStopWaitMs = 5000;
    static constexpr int32_t kDefaultPingCount = 20;
    static constexpr int32_t kMinPingCount = 2;
    static constexpr int32_t kMaxPingCount = 100;

    // pinger, statusSink and clock may be null: no server answers a ping,
    // no status is posted, the monitors do not pause.
    ServerMonitors(CServerConnection& connection, const std::array<std::shared_ptr<ServerSlot>, 3>& slots,
                   TimeSynchronisation& timeSync, IPinger* pinger, IServerStatusSink* statusSink, IMonitorClock* clock,
                   int32_t pingTimeoutMs);
    ~ServerMonitors();
    ServerMonitors(const ServerMonitors&) = delete;
    ServerMonitors& operator=(const ServerMonitors&) = delete;

    // Clamps count to 2..100; false when it had to.
    bool SetPingCount(int32_t& count);
    int32_t PingCount() const { return _pingCount.load(); }
    bool Ping(const ServerSlot& slot) const;

    // False when the slot's monitor runs already.
    bool Start(int32_t slotNumber);
    // Clears every slot's run flag and waits up to kStopWaitMs for each
    // monitor; one that did not end is joined by the destructor. A stopped
    // monitor leaves its remote call or connect wait in hand at once and
    // ends after its ping attempt.
    void Stop();

private:
    CServerConnection& _connection;
    const std::array<std::shared_ptr<ServerSlot>, 3>& _slots;
    TimeSynchronisation& _timeSync;
    IPinger* const _pinger;
    IServerStatusSink* const _statusSink;
    IMonitorClock* const _clock;
    std::atomic<int32_t> _pingCount{kDefaultPingCount};

    std::array<std::unique_ptr<ServerMonitor>, 3> _monitors;
    std::array<std::thread, 3> _threads;
    std::mutex _endMutex;
    std::condition_variable _end;
    std::array<bool, 3> _ended{};
};
