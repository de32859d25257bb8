#pragma once

#include <cstdint>

class CServerConnection;
class IMonitorClock;
class IServerStatusSink;
class ThreadActivityScope;
class TimeSynchronisation;
struct ServerSlot;

// The monitor of one server slot: pings, checks or connects and initialises
// the server, asks its role, decides whether it counts as active, posts the
// status message and triggers the time synchronisation, about every 2 to
// 2.5 s until the slot's run flag is cleared. Runs on its own thread
// (ServerMonitors); the remote calls go through the connection.
class ServerMonitor {
public:
    static constexpr int32_t kCheckFailuresBeforeRelease = 10;
    static constexpr int32_t kStandbyGraceCycles = 4;
    static constexpr int32_t kTimeSyncEveryCycles = 3;
    static constexpr int32_t kSleepStepMs = 500;
    static constexpr int32_t kIdleSleepMs = 100;

    // others are the two other slots in the order main, back-up, local;
    // statusSink and clock may be null.
    ServerMonitor(CServerConnection& connection, ServerSlot& own, ServerSlot& firstOther, ServerSlot& secondOther,
                  TimeSynchronisation& timeSync, IServerStatusSink* statusSink, IMonitorClock* clock);

    // The thread body.
    void Run();

    const char* RoutineName() const;
    const char* SourceName() const;

private:
    enum Progress : int32_t {
        kPingLost = 1,
        kCheckFailed = 2,
        kRoleAnswered = 3,
        kRoleQueryFailed = 4,
        kServerNotFound = 5,
    };

    void RunCycle(ThreadActivityScope& scope);
    void ApplyRole(int32_t state);
    void GraceStep();
    void PostStatus(bool connected);
    void TimeSyncStep(ThreadActivityScope& scope);
    void Log(const char* format, int32_t reportType) const;
    ServerSlot& Own() const;
    ServerSlot& Other(int32_t index) const;

    CServerConnection& _connection;
    ServerSlot& _own;
    ServerSlot& _firstOther;
    ServerSlot& _secondOther;
    TimeSynchronisation& _timeSync;
    IServerStatusSink* const _statusSink;
    IMonitorClock* const _clock;
    const int32_t _slotNumber;
    int32_t _checkFailures = 0;
    int32_t _grace = 0;
    int32_t _lastReportedState = 0;
};
