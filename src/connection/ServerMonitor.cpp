/*
 * Keeps one server slot's connection state up to date in a loop on its thread. Run repeats
 * RunCycle and sleeps in short steps; a cycle pings, checks the interface or connects, asks the
 * server's role, lets ApplyRole set the slot's active flag, then posts a status and counts towards
 * the next time synchronisation. The other slots' active and connectedThisCycle values feed into
 * this slot's decisions, while the failure count, grace count and last reported state belong to
 * this monitor alone.
 */
#include "connection/ServerMonitor.h"

#include "SystemUtilities/CQORLog.h"
#include "SystemUtilities/ThreadActivityRecord.h"
#include "SystemUtilities/ThreadActivityScope.h"
#include "connection/CServerConnection.h"
#include "connection/IMonitorClock.h"
#include "connection/IServerStatusSink.h"
#include "connection/ServerSlot.h"
#include "connection/TimeSynchronisation.h"
#include "platform/RemoteCallRunFlag.h"
#include "platform/Utf.h"

#include <string>

namespace {

constexpr int32_t kStateActive = 3;
constexpr int32_t kStateStandby = 1;
constexpr int32_t kStateNotInitialised = 4;

// Only the first %d is replaced, and a text without one comes back unchanged, which lets Log also
// take a server's ready error text.
std::string WithSlotNumber(const char* format, int32_t slotNumber)
{
    std::string text(format);
    const std::size_t at = text.find("%d");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(slotNumber));
    return text;
}

} // namespace

ServerMonitor::ServerMonitor(CServerConnection& connection, ServerSlot& own, ServerSlot& firstOther,
                             ServerSlot& secondOther, TimeSynchronisation& timeSync, IServerStatusSink* statusSink,
                             IMonitorClock* clock)
    : _connection(connection)
    , _own(own)
    , _firstOther(firstOther)
    , _secondOther(secondOther)
    , _timeSync(timeSync)
    , _statusSink(statusSink)
    , _clock(clock)
    , _slotNumber(own.slotNumber)
{}

const char* ServerMonitor::RoutineName() const
{
    switch (_slotNumber) {
    case CServerConnection::kMainSlot:
        return "CheckMainConnection";
    case CServerConnection::kBackupSlot:
        return "CheckBackConnection";
    default:
        return "CheckLocalConnection";
    }
}

const char* ServerMonitor::SourceName() const
{
    switch (_slotNumber) {
    case CServerConnection::kMainSlot:
        return "CServerConnection::_CheckMainConnection";
    case CServerConnection::kBackupSlot:
        return "CServerConnection::_CheckBackConnection";
    default:
        return "CServerConnection::_CheckLocalConnection";
    }
}

ServerSlot& ServerMonitor::Own() const { return _own; }

ServerSlot& ServerMonitor::Other(int32_t index) const { return index == 0 ? _firstOther : _secondOther; }

void ServerMonitor::Log(const char* format, int32_t reportType) const
{
    CQORLog::AddLog(WithSlotNumber(format, _slotNumber), reportType, SourceName());
}

void ServerMonitor::Run()
{
    ServerSlot& slot = Own();
    ThreadActivityScope scope(RoutineName());
    // Stopped, the monitor leaves a call in hand (an initialisation may be
    // given minutes) rather than hold the exit until it ends.
    const RemoteCallRunFlag boundCalls(slot.run);
    IMonitorClock* clock = _clock;
    while (slot.run.load() != 0) {
        scope.SetActive();
        if (slot.monitoringEnabled.load() == 0) {
            scope.SetState(kActivitySleeping, "sleep, server ni");
            if (clock != nullptr)
                clock->Sleep(_slotNumber, kIdleSleepMs);
            continue;
        }
        RunCycle(scope);
        // Five steps of 500 ms make 2.5 s after a cycle that left the server answering, four make
        // 2 s otherwise. The run flag is looked at before each step, so a stop is noticed without
        // waiting out the whole pause.
        const int32_t steps = slot.answering.load() != 0 ? 5 : 4;
        for (int32_t step = 0; step < steps && slot.run.load() != 0; ++step) {
            scope.SetSleep();
            if (clock != nullptr)
                clock->Sleep(_slotNumber, kSleepStepMs);
            scope.SetActive();
        }
    }
    scope.Finish();
}

void ServerMonitor::RunCycle(ThreadActivityScope& scope)
{
    ServerSlot& slot = Own();
    CServerConnection& connection = _connection;
    const int32_t n = _slotNumber;
    bool connected = false;

    if (!connection.PingServer(n)) {
        scope.SetProgress(kPingLost);
        if (slot.answering.load() != 0)
            Log("Client: Lost Ping Connection with Server_%d", CQORLog::kReportError);
        connection.MarkSlotLost(n);
        _checkFailures = 0;
    } else {
        // At first this rests on the ping alone. A failed check clears it, a successful Connect
        // sets it, and a failed Connect leaves it as it was, so the role query below may still
        // run.
        connected = true;
        if (slot.answering.load() == 0)
            Log("Client: Retrieved Ping Connection Connection with Server_%d", CQORLog::kReportInformation);

        bool connectedNow = false;
        if (slot.HasInterface()) {
            if (!connection.CheckServer(n)) {
                scope.SetProgress(kCheckFailed);
                // Failures 1 to 9 only mark the slot lost; the tenth releases the interfaces and
                // starts the count again. A lost ping or a good check also resets the count.
                if (++_checkFailures < kCheckFailuresBeforeRelease) {
                    if (slot.answering.load() != 0)
                        Log("Client: Error On Check Server_%d", CQORLog::kReportError);
                    connection.MarkSlotLost(n);
                } else {
                    connection.ReleaseInterfaces(n);
                    _checkFailures = 0;
                }
                connected = false;
            } else {
                _checkFailures = 0;
            }
        }
        // Tested afresh instead of in an else branch, so a slot whose interface was just released
        // can reconnect in the same cycle. The second ping keeps Connect from being tried on a
        // server that went away meanwhile.
        if (!slot.HasInterface() && connection.PingServer(n)) {
            scope.SetState(kActivityActive, "connect to Server");
            if (connection.Connect(n)) {
                connection.InitializeServer(n);
                connected = true;
                connectedNow = true;
            } else {
                Log(platform::ToUtf8(connection.GetServerErrorText(n)).c_str(), CQORLog::kReportError);
            }
        }

        if (!connectedNow && !connected) {
            scope.SetProgress(kServerNotFound);
            if (slot.answering.load() != 0)
                Log("Client: Error Server_%d Found", CQORLog::kReportError);
            connection.MarkSlotLost(n);
        } else {
            int32_t state = 0;
            char16_t designation = 0;
            int32_t number = 0;
            if (!connection.GetActiveServer(n, state, &designation, &number)) {
                scope.SetProgress(kRoleQueryFailed);
                if (slot.answering.load() != 0)
                    Log("Client: Error On GetActiveServer_%d", CQORLog::kReportError);
                connection.MarkSlotLost(n);
            } else {
                slot.serverDesignation = designation;
                slot.serverNumber = number;
                if (slot.answering.load() == 0)
                    Log("Client: Retrieved Connection Connection with Server_%d", CQORLog::kReportInformation);
                scope.SetProgress(kRoleAnswered);
                // Set after the test above, so the message about the retrieved connection is
                // logged when answering goes from 0 to 1, not in every cycle.
                slot.answering = 1;
                _lastReportedState = state;
                ApplyRole(state);
            }
        }
    }

    slot.connectedThisCycle = connected ? 1 : 0;
    PostStatus(connected);
    TimeSyncStep(scope);
}

// Maps the reported role to the active flag. Normally state 3 makes the slot active and state 1
// lets it run out through GraceStep; inverse mode swaps the two. Any other state clears active at
// once, with no grace.
void ServerMonitor::ApplyRole(int32_t state)
{
    ServerSlot& slot = Own();
    if (state == kStateActive) {
        if (_connection.GetInverseMode()) {
            GraceStep();
        } else {
            slot.active = 1;
            _grace = 0;
        }
        return;
    }
    if (state == kStateStandby) {
        if (!_connection.GetInverseMode()) {
            // In inverse mode a standby server makes its slot active only if that is the local
            // slot or the local slot has no interface; otherwise the flag keeps its value.
            GraceStep();
        } else if (_slotNumber == CServerConnection::kLocalSlot
                   || !_connection.HasInterface(CServerConnection::kLocalSlot)) {
            slot.active = 1;
            _grace = 0;
        }
        return;
    }
    slot.active = 0;
    if (state != kStateNotInitialised)
        _connection.InitializeServer(_slotNumber);
}

// Keeps an active slot active for four more cycles while neither other slot is active, which
// bridges a change of roles between servers. _grace runs 1, 2, 3, 4 and the fifth call in a row
// clears the flag; once another slot is active it is cleared at once.
void ServerMonitor::GraceStep()
{
    ServerSlot& slot = Own();
    if (slot.active.load() != 0 && Other(0).active.load() == 0 && Other(1).active.load() == 0
        && _grace < kStandbyGraceCycles) {
        ++_grace;
        return;
    }
    slot.active = 0;
    _grace = 0;
}

void ServerMonitor::PostStatus(bool connected)
{
    IServerStatusSink* sink = _statusSink;
    if (sink == nullptr)
        return;
    const ServerSlot& slot = Own();
    if (!_connection.IsRedundancyMode()) {
        const bool othersConnected = Other(0).connectedThisCycle.load() != 0 || Other(1).connectedThisCycle.load() != 0;
        if (!connected) {
            // A connection on another slot suppresses the message, so the loss of one server is
            // not reported as none connected.
            if (!othersConnected)
                sink->Post(IServerStatusSink::kNoneConnected, _slotNumber);
            return;
        }
        const bool someActive = slot.active.load() != 0 || Other(0).active.load() != 0 || Other(1).active.load() != 0;
        if (!someActive) {
            sink->Post(_lastReportedState == kStateNotInitialised
                           ? IServerStatusSink::kConnectedNoneActiveNotInitialised
                           : IServerStatusSink::kConnectedNoneActive,
                       _slotNumber);
        } else if (_lastReportedState != 0) {
            sink->Post(IServerStatusSink::kConnectedSomeActive, _slotNumber);
        }
        return;
    }
    // In redundancy mode only the preferred slot's monitor posts: lost when the slot is neither
    // active nor connected, active when it is both. The mixed cases post nothing.
    const bool preferred = _connection.IsPreferredSlot(_slotNumber);
    if (slot.active.load() == 0) {
        if (!connected && preferred)
            sink->Post(IServerStatusSink::kPreferredLost, _slotNumber);
    } else if (connected && preferred) {
        sink->Post(IServerStatusSink::kPreferredActive, _slotNumber);
    }
}

void ServerMonitor::TimeSyncStep(ThreadActivityScope& scope)
{
    ServerSlot& slot = Own();
    if (slot.active.load() == 0) {
        slot.timeSyncCycleCounter = 0;
        return;
    }
    const bool requested = _timeSync.IsTimeZoneCheckRequested();
    // A request skips the count through short-circuit evaluation. Without one, active cycles 1 and
    // 2 return here and the third goes on.
    if (!requested && ++slot.timeSyncCycleCounter < kTimeSyncEveryCycles)
        return;
    if (slot.timeZoneCheckSlot.load() == 0) {
        scope.SetState(kActivityActive, "Sync Time");
        // On failure the counter and the request stay as they are, so the next active cycle tries
        // again.
        if (_connection.SyncTime("Client")) {
            _timeSync.ClearTimeZoneCheck();
            slot.timeSyncCycleCounter = 0;
        }
        return;
    }
    // This slot's server runs on this PC: record the PC's own zone instead.
    if (requested) {
        _timeSync.RecordLocalZone(SourceName());
        _timeSync.ClearTimeZoneCheck();
    }
    slot.timeSyncCycleCounter = 0;
}
