#pragma once

#include "connection/IIoServer.h"
#include "connection/IoCallTimeout.h"
#include "connection/IoMethodTable.h"
#include "connection/IoServerFactory.h"
#include "connection/RemoteCallContext.h"
#include "connection/RemoteCallExecutor.h"
#include "connection/ServerSelector.h"
#include "connection/ServerSlot.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>

class IMonitorClock;
class IPinger;
class IServerStatusSink;
class ITimeZoneSystem;
class ServerMonitor;

// The client of the installation's IO servers: up to three server slots
// (main 1, back-up 2, local 3), one monitor thread per started slot, and the
// remote calls. Every remote call runs on a work item of its own under the
// method's lock and the caller waits for it at most the method's time-out.
// Public operations answer true or false; readers clear their outputs on
// failure.
class CServerConnection {
public:
    static constexpr int32_t kMainSlot = 1;
    static constexpr int32_t kBackupSlot = 2;
    static constexpr int32_t kLocalSlot = 3;
    static constexpr int32_t kAllSlots = 5; // ReleaseInterfaces
    static constexpr int32_t kMainAndBackup = 4; // EnableSlotMonitoring

    static constexpr int64_t kMonitorStopWaitMs = 5000;
    static constexpr int32_t kDefaultPingCount = 20;
    static constexpr int32_t kInitializeSteps = 22;
    static constexpr std::size_t kClientNameUnits = 40;

    // The machine-facing pieces; each must outlive the connection.
    struct Services {
        IServerStatusSink* statusSink = nullptr;
        IPinger* pinger = nullptr;
        ITimeZoneSystem* timeZoneSystem = nullptr;
        IMonitorClock* monitorClock = nullptr;
    };

    CServerConnection(int64_t callTimeoutMs, int32_t pingTimeoutMs, Services services);
    // Stops the monitors if Shutdown did not (without disconnecting).
    ~CServerConnection();
    CServerConnection(const CServerConnection&) = delete;
    CServerConnection& operator=(const CServerConnection&) = delete;

    // --- set-up (GUI thread) ---
    void SetServerFactory(int32_t slotNumber, IoServerFactory factory);
    void SetClientIdentity(std::u16string clientName, std::filesystem::path configurationFolder);
    std::u16string ClientName() const;
    bool SetPingCount(int32_t& count);
    int32_t PingCount() const { return _pingCount.load(); }
    void SetTimeSyncOptions(bool dateTimeSync, bool timeZoneSync, bool logTimeChanges);
    void GetTimeSyncOptions(int32_t& dateTimeSync, int32_t& timeZoneSync, int32_t& logTimeChanges) const;
    void SetPreferredServer(int32_t preferred);
    int32_t GetPreferredServer() const { return _preferredServer.load(); }
    bool IsRedundancyMode() const { return _redundancyMode.load() != 0; }
    void ToggleInverseMode();
    bool GetInverseMode() const { return _inverseMode.load() != 0; }
    void SetTimeZoneCheckSlot(int32_t slotNumber);
    bool StartServer(int32_t slotNumber, std::string_view addressText);
    void EnableSlotMonitoring(int32_t which);
    void SetSlotAnswering(int32_t slotNumber, bool answering);
    void ForceTimeZoneCheck();
    bool IsTimeZoneCheckRequested() const { return _timeZoneCheckRequested.load() != 0; }
    int64_t CallTimeoutMs() const { return _callTimeoutMs; }

    // --- status queries (any thread) ---
    bool HasActiveServer(int32_t selector) const;
    bool IsServerUsable(int32_t selector) const;
    bool IsAnyServerActive() const;
    bool IsPreferredSlot(int32_t slotNumber) const;
    bool IsClientName(std::u16string_view text) const;
    bool IsMainSelected(int32_t selector, ServerTestKind kind) const;
    bool IsBackupSelected(int32_t selector, ServerTestKind kind) const;
    bool IsLocalSelected(int32_t selector, ServerTestKind kind) const;
    bool IsSlotSelected(int32_t slotNumber, int32_t selector, ServerTestKind kind) const;
    bool IsMainActiveUsable() const;
    bool IsBackupActiveUsable() const;
    // The slot's flags as the monitor left them; false for another number.
    bool IsSlotActive(int32_t slotNumber) const;
    bool IsSlotConnected(int32_t slotNumber) const;
    bool HasInterface(int32_t slotNumber) const;

    // --- accessors without remote calls ---
    std::u16string GetServerErrorText(int32_t server) const;
    std::u16string GetServerDesignation(int32_t server) const;
    int32_t GetServerNumber(int32_t server) const;
    bool IsServerAnswering(int32_t server) const;

    // --- connection and life cycle ---
    bool PingServer(int32_t slotNumber);
    bool Connect(int32_t slotNumber);
    bool Initialize(int32_t selector, int32_t step);
    void InitializeServer(int32_t slotNumber);
    bool CheckServer(int32_t slotNumber);
    // designation and number may be null.
    bool GetActiveServer(int32_t selector, int32_t& state, char16_t* designation, int32_t* number);
    void MarkSlotLost(int32_t slotNumber);
    void ReleaseInterfaces(int32_t which);
    void Shutdown();

    // --- remote methods of the client itself ---
    // Position 5: the page's state, 0 on failure.
    int32_t QueryPageState(int32_t pageNumber);
    bool CountAlarms(const GroupTable& groups, AlarmCountRecord& counts);
    // timeStamp is text[30].
    bool GetConfigLastChange(int32_t selector, char16_t* timeStamp, int32_t& counter);
    bool DisconnectClient(int32_t slotNumber);
    bool GetSystemHealthStatus(SystemHealthRecord& record, int32_t selector);
    bool ForceServerAction(int32_t action, int32_t selector);

    // --- time synchronisation ---
    bool SyncTime(std::string_view callerText);
    bool Timesync(int32_t slotNumber, std::string_view callerText);

    // --- the call machinery, for every public remote operation ---
    struct NoAnswer {};

    // The time-out of a call of the method at a position (its first in int32
    // where the method's rule looks at it).
    int64_t TimeoutMs(int32_t position, std::optional<int32_t> firstIn = std::nullopt) const;

    // One call of the method at Position as the method table routes it: its
    // shape, selector, test kind and time-out. call(server, answer) as for
    // CallSlot; writers and broadcasts answer NoAnswer. CallMethodOn takes
    // the selector (one-slot methods: the slot) from its caller, for the
    // methods whose caller chooses; CallMethod uses the table's.
    template <int32_t Position, class Answer, class Call>
    bool CallMethod(Call call, Answer& answer, std::optional<int32_t> firstIn = std::nullopt);
    template <int32_t Position, class Answer, class Call>
    bool CallMethodOn(int32_t selector, Call call, Answer& answer, std::optional<int32_t> firstIn = std::nullopt);

    // One call against one slot. call(server, answer) runs on a work item
    // with a default-made answer and returns the server's status; the
    // answer is moved to the caller's whenever the call ended in time. True
    // when it ended in time with status 0 (with anyStatus, whatever status).
    template <class Answer, class Call>
    bool CallSlot(int32_t slotNumber, int32_t position, int64_t timeoutMs, Call call, Answer& answer,
                  bool anyStatus = false);

    // First slot in the order main, back-up, local that passes the test and
    // answers with success.
    template <class Answer, class Call>
    bool CallReader(int32_t selector, ServerTestKind kind, int32_t position, int64_t timeoutMs, const Call& call,
                    Answer& answer);
    // Only the first slot that passes the test; its answer is final.
    template <class Answer, class Call>
    bool CallSingleReader(int32_t selector, ServerTestKind kind, int32_t position, int64_t timeoutMs,
                          const Call& call, Answer& answer);
    // Every usable server (active ones a second time when their first call
    // failed); true when one accepted. withLocal false leaves the local out.
    template <class Call>
    bool CallWriter(int32_t position, int64_t timeoutMs, const Call& call, bool withLocal = true);
    // Each slot that passes the test once; true when one call succeeded.
    template <class Call>
    bool CallBroadcast(int32_t selector, ServerTestKind kind, int32_t position, int64_t timeoutMs, const Call& call,
                       bool anyStatus = false);

    // The work items' executor (tests wait for late work items with it).
    static RemoteCallExecutor& Executor() { return RemoteCallExecutor::Instance(); }

private:
    friend class ServerMonitor;

    template <int32_t Position, class Answer, class Call>
    bool RouteCall(int32_t selector, Call call, Answer& answer, std::optional<int32_t> firstIn);
    static void RunWorkItem(RemoteCallContext& context, const IoMethodSpec& method,
                            const std::function<int32_t(IIoServer&)>& call);
    bool ApplyServerTime(const IoSystemTime& time, const IoTimeZoneInformation& zone, std::string_view callerText);
    ServerSlot* SlotOrNull(int32_t slotNumber) const;
    std::mutex& MethodLock(int32_t position);
    void StopMonitors();
    void Log(std::string_view text, int32_t reportType, std::string_view source) const;
    bool IsRunning(int32_t slotNumber) const;

    const int64_t _callTimeoutMs;
    Services _services;
    std::array<std::shared_ptr<ServerSlot>, 3> _slots;
    std::array<IoServerFactory, 3> _factories;
    std::array<std::unique_ptr<ServerMonitor>, 3> _monitors;
    std::array<std::thread, 3> _monitorThreads;
    std::mutex _monitorEndMutex;
    std::condition_variable _monitorEnd;
    std::array<bool, 3> _monitorEnded{};

    mutable std::mutex _identityMutex;
    std::u16string _clientName;
    std::filesystem::path _configurationFolder;

    std::atomic<int32_t> _pingCount{kDefaultPingCount};
    std::atomic<int32_t> _dateTimeSync{0};
    std::atomic<int32_t> _timeZoneSync{0};
    std::atomic<int32_t> _logTimeChanges{0};
    std::atomic<int32_t> _timeZoneCheckRequested{0};
    std::atomic<int32_t> _inverseMode{0};
    std::atomic<int32_t> _redundancyMode{0};
    std::atomic<int32_t> _preferredServer{0};
    bool _shutDown = false;

    std::array<std::mutex, kIoMethodCount> _methodLocks;
    std::mutex _connectLock;
};

template <class Answer, class Call>
bool CServerConnection::CallSlot(int32_t slotNumber, int32_t position, int64_t timeoutMs, Call call, Answer& answer,
                                 bool anyStatus)
{
    ServerSlot* slot = SlotOrNull(slotNumber);
    const IoMethodSpec* method = FindIoMethod(position);
    if (slot == nullptr || method == nullptr)
        return false;
    std::lock_guard lock(MethodLock(position));
    const std::shared_ptr<ServerSlot>& owner = _slots[static_cast<std::size_t>(slotNumber - 1)];
    auto context = std::make_shared<RemoteCallContext>(owner, owner->interface.load());
    auto result = std::make_shared<Answer>();

    struct InFlight {
        std::atomic<int32_t>& counter;
        explicit InFlight(std::atomic<int32_t>& c)
            : counter(c)
        {
            ++counter;
        }
        ~InFlight() { --counter; }
    } inFlight(slot->callsInFlight);

    const bool queued = Executor().Submit([context, result, method, call = std::move(call)]() mutable {
        RunWorkItem(*context, *method, [&](IIoServer& server) { return call(server, *result); });
    });
    if (!queued || !context->WaitFor(timeoutMs))
        return false;
    answer = std::move(*result);
    const int32_t status = context->Result();
    return anyStatus || status == 0;
}

template <class Answer, class Call>
bool CServerConnection::CallReader(int32_t selector, ServerTestKind kind, int32_t position, int64_t timeoutMs,
                                   const Call& call, Answer& answer)
{
    for (int32_t slot = kMainSlot; slot <= kLocalSlot; ++slot) {
        if (IsSlotSelected(slot, selector, kind) && CallSlot(slot, position, timeoutMs, call, answer))
            return true;
    }
    return false;
}

template <class Answer, class Call>
bool CServerConnection::CallSingleReader(int32_t selector, ServerTestKind kind, int32_t position, int64_t timeoutMs,
                                         const Call& call, Answer& answer)
{
    for (int32_t slot = kMainSlot; slot <= kLocalSlot; ++slot) {
        if (IsSlotSelected(slot, selector, kind))
            return CallSlot(slot, position, timeoutMs, call, answer);
    }
    return false;
}

template <class Call>
bool CServerConnection::CallWriter(int32_t position, int64_t timeoutMs, const Call& call, bool withLocal)
{
    NoAnswer none;
    const auto callOn = [&](int32_t slot) {
        return CallSlot(slot, position, timeoutMs, [call](IIoServer& server, NoAnswer&) { return call(server); },
                        none);
    };
    const bool okMain = IsMainActiveUsable() && callOn(kMainSlot);
    const bool okBackup = IsBackupActiveUsable() && callOn(kBackupSlot);
    bool any = okMain || okBackup;
    const bool redundancy = IsRedundancyMode();
    const int32_t preferred = GetPreferredServer();
    if ((!redundancy || preferred == 0) && !okMain && IsMainSelected(kSelectAny, ServerTestKind::Usable))
        any = callOn(kMainSlot) || any;
    if ((!redundancy || preferred == 1) && !okBackup && IsBackupSelected(kSelectAny, ServerTestKind::Usable))
        any = callOn(kBackupSlot) || any;
    if (withLocal && IsLocalSelected(kSelectActive, ServerTestKind::Usable))
        any = callOn(kLocalSlot) || any;
    return any;
}

template <class Call>
bool CServerConnection::CallBroadcast(int32_t selector, ServerTestKind kind, int32_t position, int64_t timeoutMs,
                                      const Call& call, bool anyStatus)
{
    NoAnswer none;
    bool any = false;
    for (int32_t slot = kMainSlot; slot <= kLocalSlot; ++slot) {
        if (!IsSlotSelected(slot, selector, kind))
            continue;
        any = CallSlot(slot, position, timeoutMs, [call](IIoServer& server, NoAnswer&) { return call(server); },
                       none, anyStatus)
            || any;
    }
    return any;
}

template <int32_t Position, class Answer, class Call>
bool CServerConnection::CallMethod(Call call, Answer& answer, std::optional<int32_t> firstIn)
{
    constexpr IoCallRule rule = kIoMethodTable[static_cast<std::size_t>(Position - kIoFirstPosition)].call;
    static_assert(!rule.callerSelects, "the caller of this method chooses the servers: CallMethodOn");
    return RouteCall<Position>(rule.selector, std::move(call), answer, firstIn);
}

template <int32_t Position, class Answer, class Call>
bool CServerConnection::CallMethodOn(int32_t selector, Call call, Answer& answer, std::optional<int32_t> firstIn)
{
    constexpr IoCallRule rule = kIoMethodTable[static_cast<std::size_t>(Position - kIoFirstPosition)].call;
    static_assert(rule.callerSelects, "the method table chooses this method's servers: CallMethod");
    return RouteCall<Position>(selector, std::move(call), answer, firstIn);
}

template <int32_t Position, class Answer, class Call>
bool CServerConnection::RouteCall(int32_t selector, Call call, Answer& answer, std::optional<int32_t> firstIn)
{
    static_assert(Position >= kIoFirstPosition && Position <= kIoLastPosition);
    constexpr IoCallRule rule = kIoMethodTable[static_cast<std::size_t>(Position - kIoFirstPosition)].call;
    static_assert(rule.shape != IoCallShape::ByCommand, "commands are routed by their number");
    static_assert(!rule.anyStatus || rule.shape == IoCallShape::OneSlot || rule.shape == IoCallShape::Broadcast);
    const int64_t timeoutMs = TimeoutMs(Position, firstIn);
    if constexpr (rule.shape == IoCallShape::OneSlot) {
        return CallSlot(selector, Position, timeoutMs, std::move(call), answer, rule.anyStatus);
    } else if constexpr (rule.shape == IoCallShape::Reader) {
        return CallReader(selector, rule.testKind, Position, timeoutMs, call, answer);
    } else if constexpr (rule.shape == IoCallShape::SingleReader) {
        return CallSingleReader(selector, rule.testKind, Position, timeoutMs, call, answer);
    } else {
        static_assert(std::is_same_v<Answer, NoAnswer>, "writers and broadcasts answer nothing");
        const auto send = [call](IIoServer& server) {
            NoAnswer none;
            return call(server, none);
        };
        if constexpr (rule.shape == IoCallShape::Writer)
            return CallWriter(Position, timeoutMs, send, rule.withLocal);
        else
            return CallBroadcast(selector, rule.testKind, Position, timeoutMs, send, rule.anyStatus);
    }
}
