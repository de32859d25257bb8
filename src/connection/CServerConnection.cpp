#include "connection/CServerConnection.h"
#include "SystemUtilities/CivilCalendar.h"

#include "connection/IMonitorClock.h"
#include "connection/IoStatus.h"
#include "connection/IPinger.h"
#include "connection/IServerStatusSink.h"
#include "connection/LogCaughtException.h"
#include "connection/ServerMonitor.h"
#include "platform/SystemMessages.h"
#include "platform/Utf.h"
#include "SystemUtilities/CQORLog.h"
#include "SystemUtilities/CTimeZone.h"
#include "SystemUtilities/ITimeZoneSystem.h"
#include "SystemUtilities/ThreadActivityScope.h"

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kAddressTextLength = 19;
constexpr std::size_t kConfigStampUnits = 30;
constexpr int64_t kConnectPollMs = 100;
constexpr int64_t kReleaseWaitMs = 1000;
constexpr int32_t kInitializeRetryMs = 1000;
constexpr int64_t kClockToleranceSeconds = 5;
constexpr int32_t kMinPingCount = 2;
constexpr int32_t kMaxPingCount = 100;

using ClientNameBlock = std::array<char16_t, CServerConnection::kClientNameUnits>;

ClientNameBlock NameBlock(std::u16string_view name)
{
    ClientNameBlock block{};
    const std::size_t length = std::min(name.size(), block.size() - 1);
    std::copy_n(name.begin(), length, block.begin());
    return block;
}

std::u16string ToLowerAscii(std::u16string_view text)
{
    std::u16string lower(text);
    for (char16_t& c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return lower;
}

// Whole seconds since 1970 of a UTC time; a year before 1900 gives 0.
int64_t CalendarSeconds(const IoSystemTime& time)
{
    if (time.year < 1900 || time.month < 1 || time.month > 12)
        return 0;
    return DaysFromCivil(time.year, time.month, time.day) * 86400 + time.hour * 3600 + time.minute * 60
        + time.second;
}

int64_t CalendarSecondsOfMs(int64_t utcMs)
{
    int64_t seconds = utcMs / 1000;
    if (utcMs % 1000 < 0)
        --seconds;
    return seconds < DaysFromCivil(1900, 1, 1) * 86400 ? 0 : seconds;
}

std::string NameText(const char16_t* units, std::size_t capacity)
{
    return platform::ToUtf8(platform::TextOfField(units, capacity));
}

SystemTime ToSystemTime(const IoSystemTime& t)
{
    return SystemTime{t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.milliseconds};
}

TimeZoneRecord ToTimeZoneRecord(const IoTimeZoneInformation& zone)
{
    TimeZoneRecord record;
    record.bias = zone.bias;
    record.standardName = NameText(zone.standardName, std::size(zone.standardName));
    record.standardDate = ToSystemTime(zone.standardDate);
    record.standardBias = zone.standardBias;
    record.daylightName = NameText(zone.daylightName, std::size(zone.daylightName));
    record.daylightDate = ToSystemTime(zone.daylightDate);
    record.daylightBias = zone.daylightBias;
    return record;
}

void CopyBoundedText(char16_t* target, const char16_t* source, std::size_t units)
{
    std::size_t length = 0;
    while (length + 1 < units && source[length] != 0)
        ++length;
    std::copy_n(source, length, target);
    target[length] = 0;
}

} // namespace

CServerConnection::CServerConnection(int64_t callTimeoutMs, int32_t pingTimeoutMs, Services services)
    : _callTimeoutMs(callTimeoutMs)
    , _services(services)
{
    for (int32_t i = 0; i < 3; ++i)
        _slots[static_cast<std::size_t>(i)] = std::make_shared<ServerSlot>(i + 1);
    if (_services.pinger != nullptr)
        _services.pinger->SetTimeout(pingTimeoutMs);
}

CServerConnection::~CServerConnection()
{
    StopMonitors();
    for (std::thread& thread : _monitorThreads) {
        if (thread.joinable())
            thread.join();
    }
}

ServerSlot* CServerConnection::SlotOrNull(int32_t slotNumber) const
{
    if (slotNumber < kMainSlot || slotNumber > kLocalSlot)
        return nullptr;
    return _slots[static_cast<std::size_t>(slotNumber - 1)].get();
}

std::mutex& CServerConnection::MethodLock(int32_t position)
{
    // The symbol values and the first form of the variables share one lock.
    if (position == IoPosition::GetVariables)
        position = IoPosition::GetSymbolValues;
    position = std::clamp(position, kIoFirstPosition, kIoLastPosition);
    return _methodLocks[static_cast<std::size_t>(position - kIoFirstPosition)];
}

void CServerConnection::RunWorkItem(RemoteCallContext& context, const IoMethodSpec& method,
                                    const std::function<int32_t(IIoServer&)>& call)
{
    std::optional<ThreadActivityScope> scope;
    if (method.name[0] != 0)
        scope.emplace(method.name);
    int32_t result = 1;
    try {
        if (const std::shared_ptr<IIoServer> server = context.ServerToCall())
            result = call(*server);
    } catch (...) {
        LogCaughtException(method.name[0] != 0 ? method.name : method.operation, "CServerConnection::RunWorkItem");
        result = 1;
    }
    context.Complete(result);
    if (scope)
        scope->Finish();
}

void CServerConnection::Log(std::string_view text, int32_t reportType, std::string_view source) const
{
    CQORLog::AddLog(text, reportType, source);
}

int64_t CServerConnection::TimeoutMs(int32_t position, std::optional<int32_t> firstIn) const
{
    const IoMethodSpec* method = FindIoMethod(position);
    if (method == nullptr)
        return _callTimeoutMs;
    return IoCallTimeout::ForRule(method->timeout, firstIn, _callTimeoutMs);
}

bool CServerConnection::IsRunning(int32_t slotNumber) const
{
    const ServerSlot* slot = SlotOrNull(slotNumber);
    return slot != nullptr && slot->run.load() != 0;
}

// --- set-up ---

void CServerConnection::SetServerFactory(int32_t slotNumber, IoServerFactory factory)
{
    if (SlotOrNull(slotNumber) != nullptr)
        _factories[static_cast<std::size_t>(slotNumber - 1)] = std::move(factory);
}

void CServerConnection::SetClientIdentity(std::u16string clientName, std::filesystem::path configurationFolder)
{
    std::lock_guard lock(_identityMutex);
    _clientName = std::move(clientName);
    _configurationFolder = std::move(configurationFolder);
}

std::u16string CServerConnection::ClientName() const
{
    std::lock_guard lock(_identityMutex);
    return _clientName;
}

bool CServerConnection::SetPingCount(int32_t& count)
{
    bool inRange = true;
    if (count < kMinPingCount) {
        count = kMinPingCount;
        inRange = false;
    } else if (count > kMaxPingCount) {
        count = kMaxPingCount;
        inRange = false;
    }
    _pingCount = count;
    return inRange;
}

void CServerConnection::SetTimeSyncOptions(bool dateTimeSync, bool timeZoneSync, bool logTimeChanges)
{
    _dateTimeSync = dateTimeSync ? 1 : 0;
    _timeZoneSync = timeZoneSync ? 1 : 0;
    _logTimeChanges = logTimeChanges ? 1 : 0;
}

void CServerConnection::GetTimeSyncOptions(int32_t& dateTimeSync, int32_t& timeZoneSync,
                                           int32_t& logTimeChanges) const
{
    dateTimeSync = _dateTimeSync;
    timeZoneSync = _timeZoneSync;
    logTimeChanges = _logTimeChanges;
}

void CServerConnection::SetPreferredServer(int32_t preferred)
{
    _preferredServer = preferred;
    _redundancyMode = 1;
}

void CServerConnection::ToggleInverseMode() { _inverseMode = _inverseMode.load() != 0 ? 0 : 1; }

void CServerConnection::SetTimeZoneCheckSlot(int32_t slotNumber)
{
    for (const std::shared_ptr<ServerSlot>& slot : _slots)
        slot->timeZoneCheckSlot = slot->slotNumber == slotNumber ? 1 : 0;
}

bool CServerConnection::StartServer(int32_t slotNumber, std::string_view addressText)
{
    ServerSlot* slot = SlotOrNull(slotNumber);
    if (slot == nullptr)
        return false;
    const std::string text(addressText.substr(0, kAddressTextLength));
    in_addr address{};
    const uint32_t ipv4 = inet_pton(AF_INET, text.c_str(), &address) == 1 ? address.s_addr : 0;
    {
        std::lock_guard lock(slot->textMutex);
        slot->addressText = text;
    }
    slot->ipv4Address = ipv4;
    const std::size_t index = static_cast<std::size_t>(slotNumber - 1);
    if (slot->run.load() == 0 || ipv4 == 0 || _monitorThreads[index].joinable())
        return false;
    _monitors[index] = std::make_unique<ServerMonitor>(*this, slotNumber);
    _monitorThreads[index] = std::thread([this, index] {
        _monitors[index]->Run();
        std::lock_guard lock(_monitorEndMutex);
        _monitorEnded[index] = true;
        _monitorEnd.notify_all();
    });
    return true;
}

void CServerConnection::EnableSlotMonitoring(int32_t which)
{
    if (which == kMainAndBackup) {
        _slots[0]->monitoringEnabled = 1;
        _slots[1]->monitoringEnabled = 1;
    } else if (ServerSlot* slot = SlotOrNull(which)) {
        slot->monitoringEnabled = 1;
    }
}

void CServerConnection::SetSlotAnswering(int32_t slotNumber, bool answering)
{
    if (ServerSlot* slot = SlotOrNull(slotNumber))
        slot->answering = answering ? 1 : 0;
}

void CServerConnection::ForceTimeZoneCheck()
{
    if (_timeZoneSync.load() != 0)
        _timeZoneCheckRequested = 1;
}

// --- status queries ---

bool CServerConnection::IsSlotSelected(int32_t slotNumber, int32_t selector, ServerTestKind kind) const
{
    const ServerSlot* slot = SlotOrNull(slotNumber);
    if (slot == nullptr)
        return false;
    switch (kind) {
    case ServerTestKind::Usable:
        if (!slot->HasInterface() || slot->answering.load() == 0)
            return false;
        break;
    case ServerTestKind::Present:
        if (!slot->HasInterface())
            return false;
        break;
    case ServerTestKind::Configured:
        if (slot->ipv4Address.load() == 0)
            return false;
        break;
    }
    switch (selector) {
    case kSelectActive:
        return slot->active.load() != 0 && (!IsRedundancyMode() || IsPreferredSlot(slotNumber));
    case kSelectMain:
    case kSelectBackup:
    case kSelectLocal:
        return selector == slotNumber;
    case kSelectAny:
    case kSelectAnyAtShutdown:
        return true;
    default:
        return false;
    }
}

bool CServerConnection::IsMainSelected(int32_t selector, ServerTestKind kind) const
{
    return IsSlotSelected(kMainSlot, selector, kind);
}

bool CServerConnection::IsBackupSelected(int32_t selector, ServerTestKind kind) const
{
    return IsSlotSelected(kBackupSlot, selector, kind);
}

bool CServerConnection::IsLocalSelected(int32_t selector, ServerTestKind kind) const
{
    return IsSlotSelected(kLocalSlot, selector, kind);
}

bool CServerConnection::IsMainActiveUsable() const
{
    return _slots[0]->active.load() != 0 && (!IsRedundancyMode() || GetPreferredServer() == 0)
        && IsMainSelected(kSelectAny, ServerTestKind::Usable);
}

bool CServerConnection::IsBackupActiveUsable() const
{
    return _slots[1]->active.load() != 0 && (!IsRedundancyMode() || GetPreferredServer() == 1)
        && IsBackupSelected(kSelectAny, ServerTestKind::Usable);
}

bool CServerConnection::HasActiveServer(int32_t selector) const
{
    const auto activeAnswering = [this](int32_t n) {
        const ServerSlot& slot = *SlotOrNull(n);
        return slot.active.load() != 0 && slot.answering.load() != 0;
    };
    if (selector == kSelectActive || selector == kSelectAny)
        return activeAnswering(kMainSlot) || activeAnswering(kBackupSlot);
    if (selector >= kSelectMain && selector <= kSelectLocal)
        return activeAnswering(selector);
    return false;
}

bool CServerConnection::IsServerUsable(int32_t selector) const
{
    const auto usable = [this](int32_t n) {
        const ServerSlot& slot = *SlotOrNull(n);
        return slot.HasInterface() && slot.answering.load() != 0;
    };
    if (selector == kSelectActive || selector == kSelectAny)
        return usable(kMainSlot) || usable(kBackupSlot);
    if (selector >= kSelectMain && selector <= kSelectLocal)
        return usable(selector);
    return false;
}

bool CServerConnection::IsAnyServerActive() const
{
    for (int32_t n = kMainSlot; n <= kLocalSlot; ++n) {
        if (IsSlotSelected(n, kSelectActive, ServerTestKind::Usable))
            return true;
    }
    return false;
}

bool CServerConnection::IsPreferredSlot(int32_t slotNumber) const { return GetPreferredServer() + 1 == slotNumber; }

bool CServerConnection::IsClientName(std::u16string_view text) const
{
    return ToLowerAscii(text) == ToLowerAscii(ClientName());
}

bool CServerConnection::IsSlotActive(int32_t slotNumber) const
{
    const ServerSlot* slot = SlotOrNull(slotNumber);
    return slot != nullptr && slot->active.load() != 0;
}

bool CServerConnection::IsSlotConnected(int32_t slotNumber) const
{
    const ServerSlot* slot = SlotOrNull(slotNumber);
    return slot != nullptr && slot->connectedThisCycle.load() != 0;
}

bool CServerConnection::HasInterface(int32_t slotNumber) const
{
    const ServerSlot* slot = SlotOrNull(slotNumber);
    return slot != nullptr && slot->HasInterface();
}

// --- accessors ---

std::u16string CServerConnection::GetServerErrorText(int32_t server) const
{
    const ServerSlot* slot = SlotOrNull(server);
    if (slot == nullptr)
        return {};
    std::lock_guard lock(slot->textMutex);
    return slot->errorText;
}

std::u16string CServerConnection::GetServerDesignation(int32_t server) const
{
    const ServerSlot* slot = SlotOrNull(server);
    if (slot == nullptr)
        return {};
    return std::u16string(1, slot->serverDesignation.load());
}

int32_t CServerConnection::GetServerNumber(int32_t server) const
{
    const ServerSlot* slot = SlotOrNull(server);
    return slot == nullptr ? 0 : slot->serverNumber.load();
}

bool CServerConnection::IsServerAnswering(int32_t server) const
{
    const ServerSlot* slot = SlotOrNull(server);
    return slot != nullptr && slot->answering.load() != 0;
}

// --- connection and life cycle ---

bool CServerConnection::PingServer(int32_t slotNumber)
{
    const ServerSlot* slot = SlotOrNull(slotNumber);
    if (slot == nullptr || _services.pinger == nullptr)
        return false;
    return _services.pinger->Ping(slot->ipv4Address.load(), _pingCount.load());
}

bool CServerConnection::Connect(int32_t slotNumber)
{
    ServerSlot* slot = SlotOrNull(slotNumber);
    if (slot == nullptr)
        return false;
    const auto setError = [slot](std::u16string text) {
        std::lock_guard lock(slot->textMutex);
        slot->errorText = std::move(text);
    };
    if (!IsSlotSelected(slotNumber, slotNumber, ServerTestKind::Configured)) {
        setError(u"Not configured.\r\n");
        return false;
    }

    std::lock_guard connectLock(_connectLock);
    ++slot->callsInFlight;

    struct ConnectState {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        int32_t status = 1;
        std::shared_ptr<IIoServer> server;
    };
    auto state = std::make_shared<ConnectState>();
    std::string address;
    {
        std::lock_guard lock(slot->textMutex);
        address = slot->addressText;
    }
    // The connect thread holds only its own copies, so one that outlives
    // its time-out (or the connection) harms nothing.
    std::thread([state, factory = _factories[static_cast<std::size_t>(slotNumber - 1)], address,
                 name = NameBlock(ClientName()), slotNumber] {
        ThreadActivityScope scope("_CreateInterface");
        std::shared_ptr<IIoServer> server;
        int32_t status = kIoStatusFail;
        try {
            if (factory)
                status = factory(slotNumber, address, server);
            if (status == 0 && server == nullptr)
                status = kIoStatusFail;
            if (status == 0)
                server->RegisterClient(name.data());
        } catch (...) {
            LogCaughtException("_CreateInterface", "CServerConnection::Connect");
            status = kIoStatusFail;
            server = nullptr;
        }
        {
            std::lock_guard lock(state->mutex);
            state->status = status;
            state->server = status == 0 ? std::move(server) : nullptr;
            state->finished = true;
            state->done.notify_all();
        }
        scope.Finish();
    }).detach();

    // Shutdown does not wait out a hanging connect: the wait also ends when
    // the slot stops running.
    bool finished = false;
    int32_t status = 1;
    std::shared_ptr<IIoServer> server;
    {
        std::unique_lock lock(state->mutex);
        const auto deadline
            = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs(IoPosition::RegisterClient));
        while (!state->finished && slot->run.load() != 0 && std::chrono::steady_clock::now() < deadline)
            state->done.wait_for(lock, std::chrono::milliseconds(kConnectPollMs));
        finished = state->finished;
        status = state->status;
        server = state->server;
    }

    bool connected = false;
    if (!finished) {
        setError(u"Connection timed out.\r\n");
    } else if (status == 0) {
        setError({});
        slot->interface = std::move(server);
        connected = true;
    } else {
        setError(platform::HResultErrorText(static_cast<uint32_t>(status)) + u"\r\n");
    }
    --slot->callsInFlight;
    return connected;
}

// The shapes the remote operations share.

template <int32_t Position, class Record, class Call>
bool CServerConnection::ReadRecord(Call call, Record& record)
{
    Record answer{};
    const bool ok = CallMethod<Position>(std::move(call), answer);
    record = ok ? answer : Record{};
    return ok;
}

template <int32_t Position, class Record, class Call>
bool CServerConnection::ReadRecordOn(int32_t selector, Call call, Record& record)
{
    Record answer{};
    const bool ok = CallMethodOn<Position>(selector, std::move(call), answer);
    record = ok ? answer : Record{};
    return ok;
}

template <int32_t Position, class Call>
bool CServerConnection::Send(Call call, std::optional<int32_t> firstIn)
{
    NoAnswer none;
    return CallMethod<Position>(
        [call = std::move(call)](IIoServer& server, NoAnswer&) { return call(server); }, none, firstIn);
}

template <int32_t Position, class Call>
bool CServerConnection::SendOn(int32_t selector, Call call)
{
    NoAnswer none;
    return CallMethodOn<Position>(
        selector, [call = std::move(call)](IIoServer& server, NoAnswer&) { return call(server); }, none);
}

template <int32_t Position, class Block, class Ask>
bool CServerConnection::ReadHeapBlock(const Ask& ask, Block& block)
{
    struct Answer {
        std::unique_ptr<Block> block;
    } answer;
    const bool ok = CallMethod<Position>(
        [ask](IIoServer& server, Answer& out) {
            out.block = std::make_unique<Block>();
            return ask(server, *out.block);
        },
        answer);
    if (answer.block)
        block = *answer.block;
    return ok;
}

bool CServerConnection::Initialize(int32_t selector, int32_t step)
{
    InitializeRecord request{};
    request.step = step;
    const ClientNameBlock name = NameBlock(ClientName());
    std::copy(name.begin(), name.end(), request.clientName);
    return SendOn<IoPosition::Initialize>(
        selector, [request](IIoServer& server) { return server.Initialize(request); });
}

void CServerConnection::InitializeServer(int32_t slotNumber)
{
    for (;;) {
        char16_t mainStamp[kConfigStampUnits] = {};
        char16_t backupStamp[kConfigStampUnits] = {};
        int32_t mainCounter = 0;
        int32_t backupCounter = 0;
        const bool mainAnswered = GetConfigLastChange(kSelectMain, mainStamp, mainCounter);
        const bool backupAnswered = GetConfigLastChange(kSelectBackup, backupStamp, backupCounter);
        if (!mainAnswered || !backupAnswered
            || std::u16string_view(mainStamp) == std::u16string_view(backupStamp)
            || (mainCounter != 0 && backupCounter != 0)) {
            break;
        }
        // Bounded only by shutdown: the servers must agree first.
        if (!IsRunning(slotNumber))
            return;
        if (_services.monitorClock != nullptr)
            _services.monitorClock->Sleep(slotNumber, kInitializeRetryMs);
    }
    for (int32_t step = 0; step < kInitializeSteps; ++step)
        Initialize(slotNumber, step);
}

bool CServerConnection::CheckServer(int32_t slotNumber)
{
    int32_t answer = 0;
    return CallMethodOn<IoPosition::CheckServer>(
        slotNumber, [](IIoServer& server, int32_t& out) { return server.CheckServer(&out); }, answer);
}

bool CServerConnection::GetActiveServer(int32_t selector, int32_t& state, char16_t* designation, int32_t* number)
{
    struct Answer {
        int32_t state = 0;
        char16_t designation = 0;
        int32_t number = 0;
    } answer;
    const bool ok = CallMethodOn<IoPosition::GetActiveServer>(
        selector,
        [](IIoServer& server, Answer& out) { return server.GetActiveServer(&out.state, &out.designation, &out.number); },
        answer);
    if (!ok)
        answer = Answer{};
    state = answer.state;
    if (designation != nullptr)
        *designation = answer.designation;
    if (number != nullptr)
        *number = answer.number;
    return ok;
}

void CServerConnection::MarkSlotLost(int32_t slotNumber)
{
    if (ServerSlot* slot = SlotOrNull(slotNumber)) {
        slot->answering = 0;
        slot->active = 0;
    }
}

void CServerConnection::ReleaseInterfaces(int32_t which)
{
    const bool single = which != kAllSlots;
    for (const std::shared_ptr<ServerSlot>& slot : _slots) {
        if (single && slot->slotNumber != which)
            continue;
        if (!slot->HasInterface())
            continue;
        std::shared_ptr<IIoServer> released = slot->interface.exchange(nullptr);
        slot->answering = 0;
        slot->active = 0;
        if (single && slot->callsInFlight.load() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(kReleaseWaitMs));
        released.reset();
    }
}

void CServerConnection::StopMonitors()
{
    for (int32_t n = kLocalSlot; n >= kMainSlot; --n) {
        const std::size_t index = static_cast<std::size_t>(n - 1);
        _slots[index]->run = 0;
        if (!_monitorThreads[index].joinable())
            continue;
        std::unique_lock lock(_monitorEndMutex);
        const bool ended = _monitorEnd.wait_for(lock, std::chrono::milliseconds(kMonitorStopWaitMs),
                                                [&] { return _monitorEnded[index]; });
        lock.unlock();
        // One that did not end is left alone here; the destructor joins it.
        if (ended)
            _monitorThreads[index].join();
    }
}

void CServerConnection::Shutdown()
{
    if (_shutDown)
        return;
    _shutDown = true;
    StopMonitors();
    for (int32_t n = kMainSlot; n <= kLocalSlot; ++n) {
        if (HasInterface(n))
            DisconnectClient(n);
    }
    ReleaseInterfaces(kAllSlots);
}

// --- remote methods of the client itself ---

int32_t CServerConnection::QueryPageState(int32_t pageNumber)
{
    int32_t state = 0;
    ReadRecord<IoPosition::QueryPageState>(
        [pageNumber](IIoServer& server, int32_t& out) { return server.QueryPageState(pageNumber, &out); }, state);
    return state;
}

bool CServerConnection::CountAlarms(const GroupTable& groups, AlarmCountRecord& counts)
{
    return ReadRecord<IoPosition::CountAlarms>(
        [groups](IIoServer& server, AlarmCountRecord& out) { return server.CountAlarms(&groups, &out); }, counts);
}

bool CServerConnection::GetConfigLastChange(int32_t selector, char16_t* timeStamp, int32_t& counter)
{
    struct Answer {
        std::array<char16_t, kConfigStampUnits> stamp{};
        int32_t counter = 0;
    } answer;
    const bool ok = CallMethodOn<IoPosition::GetConfigLastChange>(
        selector,
        [](IIoServer& server, Answer& out) { return server.GetConfigLastChange(out.stamp.data(), &out.counter); },
        answer);
    if (!ok) {
        timeStamp[0] = 0;
        counter = 0;
        return false;
    }
    CopyBoundedText(timeStamp, answer.stamp.data(), kConfigStampUnits);
    counter = answer.counter;
    return true;
}

bool CServerConnection::DisconnectClient(int32_t slotNumber)
{
    return SendOn<IoPosition::DisconnectClient>(
        slotNumber,
        [name = NameBlock(ClientName())](IIoServer& server) { return server.DisconnectClient(name.data()); });
}

bool CServerConnection::GetSystemHealthStatus(SystemHealthRecord& record, int32_t selector)
{
    return ReadRecordOn<IoPosition::GetSystemHealthStatus>(
        selector, [](IIoServer& server, SystemHealthRecord& out) { return server.GetSystemHealthStatus(&out); },
        record);
}

bool CServerConnection::ForceServerAction(int32_t selector, int32_t action)
{
    return SendOn<IoPosition::ForceServerAction>(
        selector, [action](IIoServer& server) { return server.ForceServerAction(action); });
}

// --- time synchronisation ---

namespace {

struct TimeSyncAnswer {
    IoSystemTime time{};
    IoTimeZoneInformation zone{};
};

int32_t AskServerTime(IIoServer& server, TimeSyncAnswer& out) { return server.TimeSync(&out.zone, &out.time); }

} // namespace

bool CServerConnection::SyncTime(std::string_view callerText)
{
    TimeSyncAnswer answer;
    return CallMethod<IoPosition::TimeSync>(AskServerTime, answer)
        && ApplyServerTime(answer.time, answer.zone, callerText);
}

bool CServerConnection::Timesync(int32_t slotNumber, std::string_view callerText)
{
    TimeSyncAnswer answer;
    return CallSlot(slotNumber, IoPosition::TimeSync, TimeoutMs(IoPosition::TimeSync), AskServerTime, answer)
        && ApplyServerTime(answer.time, answer.zone, callerText);
}

bool CServerConnection::ApplyServerTime(const IoSystemTime& time, const IoTimeZoneInformation& zone,
                                        std::string_view callerText)
{
    ITimeZoneSystem* system = _services.timeZoneSystem;
    if (system == nullptr)
        return true;

    constexpr std::string_view kSource = "CServerConnection::Timesync";
    const std::string caller(callerText);
    const bool logging = _logTimeChanges.load() != 0;
    if (_timeZoneSync.load() != 0) {
        TimeZoneRecord pcZone;
        const int32_t pcState = system->GetTimeZoneInformation(pcZone);
        std::filesystem::path folder;
        {
            std::lock_guard lock(_identityMutex);
            folder = _configurationFolder;
        }
        CTimeZone store(folder, *system);
        const TimeZoneRecord serverZone = ToTimeZoneRecord(zone);
        if (serverZone.bias != pcZone.bias || serverZone.standardBias != pcZone.standardBias
            || serverZone.daylightBias != pcZone.daylightBias) {
            store.UpdateTimeZoneInformation(serverZone, "Time Sync");
            if (logging)
                Log(caller + ": Time Zone Change Detected", CQORLog::kReportInformation, kSource);
        }
        store.SaveIfChanged(serverZone, pcState);
    }
    if (_dateTimeSync.load() != 0) {
        const int64_t pcSeconds = CalendarSecondsOfMs(system->UtcNowMs());
        const int64_t serverSeconds = CalendarSeconds(time);
        // A server time that is no calendar time never sets the clock.
        if (serverSeconds != 0 && std::abs(pcSeconds - serverSeconds) > kClockToleranceSeconds) {
            system->SetSystemTimeUtcMs(serverSeconds * 1000 + time.milliseconds);
            if (logging)
                Log(caller + ": Date Time Change Detected", CQORLog::kReportInformation, kSource);
        }
    }
    return true;
}

// --- the remote operations of the role methods ---

namespace {

constexpr char16_t kLockErrorText[] = u"Error Collecting Locking";
constexpr char16_t kMissingDescription[] = u"??????";
constexpr int32_t kTableConfigKind = 4;
constexpr int32_t kUnnamedDefaultRangeLower = 998;
constexpr int32_t kUnnamedDefaultRangeUpper = 119999;
constexpr int32_t kNoServerStatus = 1;

// A text cut to its block and terminated.
template <std::size_t Units>
std::array<char16_t, Units> TextBlock(std::u16string_view text)
{
    std::array<char16_t, Units> block{};
    const std::size_t length = std::min(text.size(), Units - 1);
    std::copy_n(text.begin(), length, block.begin());
    return block;
}

template <class T>
void ZeroRecords(T* target, int64_t count)
{
    if (target != nullptr && count > 0)
        std::memset(static_cast<void*>(target), 0, sizeof(T) * static_cast<std::size_t>(count));
}

// An array answer: the items the work item received and the server's count.
template <class T>
struct CountedAnswer {
    std::vector<T> items;
    int32_t count = 0;
    bool answered = false;
};

// Copies the answered items, never more than the capacity; answers the count.
template <class T>
int32_t CopyCounted(const CountedAnswer<T>& answer, T* target, int32_t capacity)
{
    const int32_t count = std::clamp(answer.count, 0, std::max(0, capacity));
    const std::size_t copied = std::min(static_cast<std::size_t>(count), answer.items.size());
    if (target != nullptr)
        std::copy_n(answer.items.begin(), copied, target);
    return count;
}

// A list of a fixed capacity to its caller; on failure the count is 0 and
// the first entry cleared.
template <class T>
bool TakeList(bool ok, const CountedAnswer<T>& answer, T* entries, int32_t capacity, int32_t& count)
{
    if (!ok) {
        entries[0] = T{};
        count = 0;
        return false;
    }
    count = CopyCounted(answer, entries, capacity);
    return true;
}

template <class T>
std::vector<T> CopyOf(const T* items, int32_t count)
{
    if (items == nullptr || count <= 0)
        return {};
    return std::vector<T>(items, items + count);
}

// The status of a one-slot attempt of _GetMimicFilename, kept with its answer.
struct MimicFileAnswer {
    std::array<char16_t, 255> fileName{};
    int32_t value = 0;
    int32_t status = kNoServerStatus;
};

} // namespace

// --- current values ---

namespace {

// The block reads by name or number: count names in, count answers out; on
// failure the count is 0 and count answers are zeroed.
template <class Name, class Value, class Send>
bool ReadNamed(int32_t count, const Name* names, Value* values, int32_t& answered, const Send& send)
{
    const int32_t capacity = std::max(0, count);
    CountedAnswer<Value> answer;
    const bool ok = (capacity == 0 || (names != nullptr && values != nullptr))
        && send(CopyOf(names, capacity), capacity, answer);
    if (!ok) {
        answered = 0;
        ZeroRecords(values, capacity);
        return false;
    }
    answered = CopyCounted(answer, values, capacity);
    return true;
}

} // namespace

bool CServerConnection::UpdateBlockChannelData(int32_t count, const int32_t* channelNumbers, int32_t& answered,
                                               _CHANUPDATERECORD* records)
{
    return ReadNamed(
        count, channelNumbers, records, answered,
        [this](std::vector<int32_t> channels, int32_t n, CountedAnswer<_CHANUPDATERECORD>& answer) {
            return CallMethod<IoPosition::UpdateBlockChannelData>(
                [channels = std::move(channels), n](IIoServer& server, CountedAnswer<_CHANUPDATERECORD>& out) {
                    out.items.assign(static_cast<std::size_t>(n), _CHANUPDATERECORD{});
                    return server.UpdateBlockChannelData(n, channels.data(), out.items.data(), &out.count);
                },
                answer);
        });
}

bool CServerConnection::UpdateChannelData(int32_t channelNumber, _CHANUPDATERECORD& record, int32_t selector)
{
    return ReadRecordOn<IoPosition::UpdateChannelData>(
        selector,
        [channelNumber](IIoServer& server, _CHANUPDATERECORD& out) {
            return server.UpdateChannelData(channelNumber, &out);
        },
        record);
}

bool CServerConnection::UpdateGroupData(int32_t group, int32_t& count, _CHANUPDATERECORD* records)
{
    CountedAnswer<_CHANUPDATERECORD> answer;
    const bool ok = records != nullptr
        && CallMethod<IoPosition::UpdateGroupData>(
            [group](IIoServer& server, CountedAnswer<_CHANUPDATERECORD>& out) {
                out.items.assign(kGroupUpdateRecords, _CHANUPDATERECORD{});
                return server.UpdateGroupData(group, 0, kGroupUpdateRecords, out.items.data(), &out.count);
            },
            answer);
    if (!ok) {
        count = 0;
        ZeroRecords(records, kGroupUpdateRecords);
        return false;
    }
    count = CopyCounted(answer, records, kGroupUpdateRecords);
    return true;
}

// --- writes, variables, symbols, authentication and operator log ---

bool CServerConnection::SetChannelData(int32_t channelNumber, const _CHANUPDATERECORD& record)
{
    return Send<IoPosition::SetChannelData>(
        [channelNumber, record](IIoServer& server) { return server.SetChannelData(channelNumber, &record); });
}

bool CServerConnection::SetChannelSkip(int32_t channelNumber, int32_t skipState)
{
    return Send<IoPosition::SetChannelSkip>(
        [channelNumber, skipState](IIoServer& server) {
            return server.SetChannelSkip(channelNumber, skipState);
        });
}

bool CServerConnection::SetDynamicText(const DynamicTextRecord& record)
{
    return Send<IoPosition::SetDynamicText>([record](IIoServer& server) { return server.SetDynamicText(&record); });
}

bool CServerConnection::SetReplayServerSingleFile(std::u16string_view replayFile)
{
    return Send<IoPosition::SetReplayServerSingleFile>(
        [file = TextBlock<260>(replayFile)](IIoServer& server) {
            return server.SetReplayServerSingleFile(file.data());
        });
}

bool CServerConnection::SetReplayTime(int32_t item, int64_t value)
{
    return Send<IoPosition::SetReplayTime>(
        [item, value](IIoServer& server) { return server.SetReplayTime(item, value); }, item);
}

bool CServerConnection::SetMimicLock(int32_t pageNumber, int32_t lockValue)
{
    return Send<IoPosition::SetMimicLock>(
        [pageNumber, lockValue, name = NameBlock(ClientName())](IIoServer& server) {
            return server.SetMimicLock(pageNumber, lockValue, name.data());
        });
}

bool CServerConnection::LockConfig(std::u16string_view stationName, char16_t* lockHolder)
{
    CopyBoundedText(lockHolder, kLockErrorText, kClientNameUnits);
    struct Answer {
        std::array<char16_t, kClientNameUnits> holder{};
        bool answered = false;
    } answer;
    const bool ok = CallMethod<IoPosition::LockConfig>(
        [station = TextBlock<kClientNameUnits>(stationName)](IIoServer& server, Answer& out) {
            out.answered = true;
            return server.LockConfig(station.data(), out.holder.data());
        },
        answer);
    if (answer.answered)
        CopyBoundedText(lockHolder, answer.holder.data(), kClientNameUnits);
    return ok;
}

bool CServerConnection::UnlockConfig(std::u16string_view stationName)
{
    return Send<IoPosition::UnlockConfig>(
        [station = TextBlock<kClientNameUnits>(stationName)](IIoServer& server) {
            return server.UnlockConfig(station.data());
        });
}

bool CServerConnection::QueryPrinters(PrintersBlock& printers)
{
    return ReadHeapBlock<IoPosition::QueryPrinters>(
        [](IIoServer& server, PrintersBlock& out) { return server.QueryPrinters(&out); }, printers);
}

bool CServerConnection::SetServerActive(int32_t role, int32_t selector)
{
    return SendOn<IoPosition::SetServerActive>(
        selector, [role](IIoServer& server) { return server.SetServerActive(role); });
}

bool CServerConnection::StopHorn(const HornRequest& request)
{
    return Send<IoPosition::StopHorn>([request](IIoServer& server) { return server.StopHorn(&request); });
}

bool CServerConnection::PrintPages(const std::array<int32_t, 11>& values, int32_t& answer)
{
    struct Answer {
        int32_t value = 0;
        bool answered = false;
    } result;
    const bool ok = CallMethod<IoPosition::PrintPages>(
        [values](IIoServer& server, Answer& out) {
            out.answered = true;
            const auto& v = values;
            return server.PrintPages(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], &out.value);
        },
        result);
    if (result.answered)
        answer = result.value;
    return ok;
}

bool CServerConnection::GetSymbolValues(int32_t count, const SymbolNameEntry* names, _SYMBOLVALUE* values,
                                        int32_t& answered)
{
    return ReadNamed(count, names, values, answered,
                     [this](std::vector<SymbolNameEntry> list, int32_t n, CountedAnswer<_SYMBOLVALUE>& answer) {
                         return CallMethod<IoPosition::GetSymbolValues>(
                             [list = std::move(list), n](IIoServer& server, CountedAnswer<_SYMBOLVALUE>& out) {
                                 out.items.assign(static_cast<std::size_t>(n), _SYMBOLVALUE{});
                                 return server.GetSymbolValues(n, list.data(), out.items.data(), &out.count);
                             },
                             answer);
                     });
}

bool CServerConnection::GetVariables(int32_t count, const VariableRequestEntry* requests, _MIMICVARIABLE* variables,
                                     int32_t& answered)
{
    return ReadNamed(
        count, requests, variables, answered,
        [this](std::vector<VariableRequestEntry> list, int32_t n, CountedAnswer<_MIMICVARIABLE>& answer) {
            return CallMethod<IoPosition::GetVariables>(
                [list = std::move(list), n](IIoServer& server, CountedAnswer<_MIMICVARIABLE>& out) {
                    out.items.assign(static_cast<std::size_t>(n), _MIMICVARIABLE{});
                    return server.GetVariables(n, list.data(), out.items.data(), &out.count);
                },
                answer);
        });
}

bool CServerConnection::GetVariablesShort(int32_t count, const VariableRequestEntry* requests,
                                          MimicVariableShort* variables, int32_t& answered)
{
    return ReadNamed(
        count, requests, variables, answered,
        [this](std::vector<VariableRequestEntry> list, int32_t n, CountedAnswer<MimicVariableShort>& answer) {
            return CallMethod<IoPosition::GetVariablesShort>(
                [list = std::move(list), n](IIoServer& server, CountedAnswer<MimicVariableShort>& out) {
                    out.items.assign(static_cast<std::size_t>(n), MimicVariableShort{});
                    return server.GetVariablesShort(n, list.data(), out.items.data(), &out.count);
                },
                answer);
        });
}

bool CServerConnection::SetVariableValue(int32_t variable, const VariableValueBlock& value)
{
    return Send<IoPosition::SetVariableValue>(
        [variable, value](IIoServer& server) { return server.SetVariableValue(variable, &value); });
}

bool CServerConnection::AddVariable(const AddVariableRecord& variable)
{
    return Send<IoPosition::AddVariable>([variable](IIoServer& server) { return server.AddVariable(&variable); });
}

bool CServerConnection::GetSystemVariableValue(int32_t variable, SystemVariableBlock& block)
{
    return ReadHeapBlock<IoPosition::GetSystemVariableValue>(
        [variable](IIoServer& server, SystemVariableBlock& out) {
            return server.GetSystemVariableValue(variable, &out);
        },
        block);
}

bool CServerConnection::SetSystemVariableValue(int32_t variable, const SystemVariableBlock& block)
{
    return Send<IoPosition::SetSystemVariableValue>(
        [variable, copy = std::make_shared<SystemVariableBlock>(block)](IIoServer& server) {
            return server.SetSystemVariableValue(variable, copy.get());
        });
}

bool CServerConnection::AuthenticateUser(const UserCredentials& credentials, int32_t& result, int32_t* rights,
                                         int32_t& count)
{
    struct Answer {
        int32_t result = 0;
        std::array<int32_t, kUserRightsCount> rights{};
        int32_t count = 0;
        bool answered = false;
    } answer;
    const bool ok = CallMethod<IoPosition::AuthenticateUser>(
        [credentials, in = result](IIoServer& server, Answer& out) {
            out.answered = true;
            out.result = in;
            return server.AuthenticateUser(&credentials, &out.result, out.rights.data(), &out.count);
        },
        answer);
    if (answer.answered) {
        result = answer.result;
        if (rights != nullptr)
            std::copy(answer.rights.begin(), answer.rights.end(), rights);
        count = std::clamp(answer.count, 0, kUserRightsCount);
    }
    return ok;
}

bool CServerConnection::AddToOperatorLog(const OperatorLogEntry& entry)
{
    return Send<IoPosition::AddToOperatorLog>([entry](IIoServer& server) { return server.AddToOperatorLog(&entry); });
}

bool CServerConnection::GetOperatorLog(int32_t a0, int32_t maximumCount, int32_t a3, int32_t& count,
                                       OperatorLogReadEntry* entries, int32_t fromTime, int32_t toTime, int32_t a6)
{
    const int32_t capacity = std::clamp(maximumCount, 0, kMaxOperatorLogEntries);
    if (capacity > 0 && entries == nullptr)
        return false;
    CountedAnswer<OperatorLogReadEntry> answer;
    const bool ok = CallMethod<IoPosition::GetOperatorLog>(
        [=](IIoServer& server, CountedAnswer<OperatorLogReadEntry>& out) {
            out.answered = true;
            out.items.assign(static_cast<std::size_t>(capacity), OperatorLogReadEntry{});
            return server.GetOperatorLog(a0, capacity, fromTime, toTime, a6, a3, out.items.data(), &out.count);
        },
        answer);
    if (answer.answered)
        count = CopyCounted(answer, entries, capacity);
    return ok;
}

// --- alarm counts, alarm lists and acknowledge ---

bool CServerConnection::GetAlarmGroups(AlarmGroupTable& table)
{
    return ReadRecord<IoPosition::GetAlarmGroups>(
        [](IIoServer& server, AlarmGroupTable& out) { return server.GetAlarmGroups(&out); }, table);
}

bool CServerConnection::GetLastAlarms(const GroupTable& groups, int32_t capacity, int32_t& count,
                                      AlarmListEntry* entries, uint8_t& flagsA, uint8_t& flagsB)
{
    const int32_t size = std::max(0, capacity);
    struct Answer {
        std::vector<AlarmListEntry> entries;
        int32_t count = 0;
        uint8_t flagsA = 0;
        uint8_t flagsB = 0;
    } answer;
    const bool ok = (size == 0 || entries != nullptr)
        && CallMethod<IoPosition::GetLastAlarms>(
            [groups, size](IIoServer& server, Answer& out) {
                out.entries.assign(static_cast<std::size_t>(size), AlarmListEntry{});
                return server.GetLastAlarms(&groups, size, &out.count, out.entries.data(), &out.flagsA,
                                            &out.flagsB);
            },
            answer);
    if (!ok) {
        count = 0;
        flagsA = 0;
        flagsB = 0;
        ZeroRecords(entries, size);
        return false;
    }
    // The whole capacity comes back: entries beyond the count read as empty.
    std::copy(answer.entries.begin(), answer.entries.end(), entries);
    count = std::clamp(answer.count, 0, size);
    flagsA = answer.flagsA;
    flagsB = answer.flagsB;
    return true;
}

namespace {

struct AlarmListAnswer {
    AlarmListSummary summary{};
    std::vector<AlarmListEntry> entries;
    int32_t count = 0;
};

// An alarm list to its caller; on failure an empty summary, no entries and
// the capacity zeroed.
bool TakeAlarmList(bool ok, const AlarmListAnswer& answer, int32_t size, AlarmListSummary& summary,
                   AlarmListEntry* entries, int32_t& count)
{
    if (!ok) {
        summary = AlarmListSummary{};
        count = 0;
        ZeroRecords(entries, size);
        return false;
    }
    summary = answer.summary;
    count = std::clamp(answer.count, 0, size);
    std::copy_n(answer.entries.begin(), count, entries);
    return true;
}

} // namespace

bool CServerConnection::GetAlarmXXXList(int32_t listKind, int32_t firstIndex, int32_t capacity,
                                        const AlarmListFilter* filter, AlarmListSummary& summary,
                                        AlarmListEntry* entries, int32_t& count)
{
    const int32_t size = std::max(0, capacity);
    AlarmListAnswer answer;
    const bool ok = (size == 0 || entries != nullptr)
        && CallMethod<IoPosition::GetAlarmXXXList>(
            [=, filterBlock = filter != nullptr ? *filter : AlarmListFilter{}](IIoServer& server,
                                                                             AlarmListAnswer& out) {
                out.entries.assign(static_cast<std::size_t>(size), AlarmListEntry{});
                const int64_t noTime = 0;
                return server.GetAlarmXXXList(listKind, firstIndex, size, &filterBlock, &noTime, &noTime, 0,
                                              nullptr, &out.summary, out.entries.data(), &out.count);
            },
            answer);
    return TakeAlarmList(ok, answer, size, summary, entries, count);
}

bool CServerConnection::GetAlarmXXXListCG(int32_t listKind, int32_t firstIndex, int32_t capacity,
                                          const GroupTable* groups, const int64_t* timeFrom, const int64_t* timeTo,
                                          int32_t rangeCount, const ChannelRange* ranges, AlarmListSummary& summary,
                                          AlarmListEntry* entries, int32_t& count)
{
    const int32_t size = std::max(0, capacity);
    AlarmListAnswer answer;
    const bool ok = (size == 0 || entries != nullptr)
        && CallMethod<IoPosition::GetAlarmXXXListCG>(
            [=, table = groups != nullptr ? *groups : GroupTable{}, from = timeFrom != nullptr ? *timeFrom : 0,
             to = timeTo != nullptr ? *timeTo : 0,
             rangeList = CopyOf(ranges, rangeCount)](IIoServer& server, AlarmListAnswer& out) {
                out.entries.assign(static_cast<std::size_t>(size), AlarmListEntry{});
                return server.GetAlarmXXXListCG(listKind, firstIndex, size, &table, &from, &to,
                                                static_cast<int32_t>(rangeList.size()), rangeList.data(),
                                                &out.summary, out.entries.data(), &out.count);
            },
            answer);
    return TakeAlarmList(ok, answer, size, summary, entries, count);
}

bool CServerConnection::FillSummaryRecords(int32_t useAltLanguage, const SummaryTextLines& lines,
                                           AlarmSummaryRecord* records)
{
    if (records == nullptr)
        return false;
    struct Answer {
        std::vector<AlarmSummaryRecord> records;
    } answer;
    const bool ok = CallMethod<IoPosition::FillSummaryRecords>(
        [useAltLanguage, text = std::make_shared<SummaryTextLines>(lines)](IIoServer& server, Answer& out) {
            out.records.assign(kSummaryRecordsPerCall, AlarmSummaryRecord{});
            return server.FillSummaryRecords(useAltLanguage, text.get(), out.records.data(), kSummaryRecordsPerCall);
        },
        answer);
    // The whole capacity whenever a server answered in time.
    if (answer.records.size() == static_cast<std::size_t>(kSummaryRecordsPerCall))
        std::copy(answer.records.begin(), answer.records.end(), records);
    return ok;
}

namespace {

struct SummaryAnswer {
    int32_t value = 0;
    std::vector<AlarmSummaryRecord> records;
    int32_t count = 0;
};

// A summary list to its caller; on failure value and count 0 and the
// capacity zeroed.
bool TakeSummaryList(bool ok, const SummaryAnswer& answer, int32_t size, int32_t& value,
                     AlarmSummaryRecord* records, int32_t& count)
{
    if (!ok) {
        value = 0;
        count = 0;
        ZeroRecords(records, size);
        return false;
    }
    value = answer.value;
    count = std::clamp(answer.count, 0, size);
    std::copy_n(answer.records.begin(), count, records);
    return true;
}

} // namespace

bool CServerConnection::GetSummaryList(int32_t useAltLanguage, int32_t second, int32_t capacity, int32_t& value,
                                       AlarmSummaryRecord* records, int32_t& count)
{
    const int32_t size = std::max(0, capacity);
    SummaryAnswer answer;
    const bool ok = (size == 0 || records != nullptr)
        && CallMethod<IoPosition::GetSummaryList>(
            [=](IIoServer& server, SummaryAnswer& out) {
                out.records.assign(static_cast<std::size_t>(size), AlarmSummaryRecord{});
                return server.GetSummaryList(useAltLanguage, second, size, &out.value, out.records.data(),
                                             &out.count);
            },
            answer);
    return TakeSummaryList(ok, answer, size, value, records, count);
}

bool CServerConnection::GetSummaryListDetails(int32_t useAltLanguage, int32_t second, int32_t capacity,
                                              const GroupTable* groups, const int64_t* timeFrom,
                                              const int64_t* timeTo, int32_t rangeCount, const ChannelRange* ranges,
                                              int32_t& value, AlarmSummaryRecord* records, int32_t& count)
{
    const int32_t size = std::max(0, capacity);
    std::vector<ChannelRange> rangeList = CopyOf(ranges, rangeCount);
    if (rangeList.empty())
        rangeList.push_back(ChannelRange{kUnnamedDefaultRangeLower, kUnnamedDefaultRangeUpper});
    SummaryAnswer answer;
    const bool ok = (size == 0 || records != nullptr)
        && CallMethod<IoPosition::GetSummaryListDetails>(
            [=, table = groups != nullptr ? *groups : GroupTable{}, from = timeFrom != nullptr ? *timeFrom : 0,
             to = timeTo != nullptr ? *timeTo : 0](IIoServer& server, SummaryAnswer& out) {
                out.records.assign(static_cast<std::size_t>(size), AlarmSummaryRecord{});
                return server.GetSummaryListDetails(useAltLanguage, second, size, &table, &from, &to,
                                                    static_cast<int32_t>(rangeList.size()), rangeList.data(),
                                                    &out.value, out.records.data(), &out.count);
            },
            answer);
    return TakeSummaryList(ok, answer, size, value, records, count);
}

bool CServerConnection::AcknowledgeChannel(int32_t channelNumber, uint16_t mask,
                                           const AcknowledgeArguments& arguments)
{
    return Send<IoPosition::AcknowledgeChannel>(
        [channelNumber, mask, arguments](IIoServer& server) {
            return server.AcknowledgeChannel(channelNumber, mask, arguments.deadManResetPermission,
                                             arguments.resetAttended, arguments.allowContReas,
                                             &arguments.acknowledgeGroups);
        });
}

bool CServerConnection::AcknowledgeBlChnn(int32_t count, const int32_t* channelNumbers, const uint16_t* masks,
                                          const AcknowledgeArguments& arguments)
{
    const int32_t size = std::max(0, count);
    if (size > 0 && (channelNumbers == nullptr || masks == nullptr))
        return false;
    return Send<IoPosition::AcknowledgeBlChnn>(
        [size, channels = CopyOf(channelNumbers, size), maskList = CopyOf(masks, size),
         arguments](IIoServer& server) {
            return server.AcknowledgeBlChnn(size, channels.data(), maskList.data(),
                                            arguments.deadManResetPermission, arguments.resetAttended,
                                            arguments.allowContReas, &arguments.acknowledgeGroups);
        });
}

bool CServerConnection::GetClusterStopHornOff(std::u16string_view clusterName, int32_t& stop)
{
    return ReadRecord<IoPosition::GetClusterStopHornOff>(
        [name = TextBlock<30>(clusterName)](IIoServer& server, int32_t& out) {
            return server.GetClusterStopHornOff(name.data(), &out);
        },
        stop);
}

// --- operator commands and server roles ---

namespace {

enum class CommandClass { Writer, TimeZoneSlot, SelectorZero };

CommandClass ClassOfCommand(int32_t command)
{
    switch (command) {
    case 0:
    case 8:
    case 16:
    case 17:
    case 18:
    case 20:
    case 21:
    case 27:
    case 28:
    case 30:
    case 31:
    case 32:
        return CommandClass::Writer;
    case 26:
        return CommandClass::TimeZoneSlot;
    default:
        // Commands 5, 6, 10, 19, 23 and 24 have no servers of their own:
        // they go where every other command goes.
        return CommandClass::SelectorZero;
    }
}

} // namespace

bool CServerConnection::ForceCommand(int32_t command, int32_t firstArgument, int32_t secondArgument)
{
    const int64_t timeoutMs = TimeoutMs(IoPosition::ForceCommand, command);
    NoAnswer none;
    const auto callOn = [&](int32_t slot) {
        return CallSlot(
            slot, IoPosition::ForceCommand, timeoutMs,
            [command, firstArgument, secondArgument](IIoServer& server, NoAnswer&) {
                return server.ForceCommand(command, firstArgument, secondArgument);
            },
            none);
    };

    const CommandClass kind = ClassOfCommand(command);
    int32_t selector = kSelectActive;
    bool okMain = false;
    bool okBackup = false;
    if (kind == CommandClass::Writer) {
        okMain = IsMainActiveUsable() && callOn(kMainSlot);
        okBackup = IsBackupActiveUsable() && callOn(kBackupSlot);
        selector = kSelectAny;
    } else if (kind == CommandClass::TimeZoneSlot) {
        if (_slots[0]->timeZoneCheckSlot.load() != 0)
            selector = kSelectMain;
        else if (_slots[1]->timeZoneCheckSlot.load() != 0)
            selector = kSelectBackup;
        else
            return false;
    }
    bool any = okMain || okBackup;
    if (!okMain && IsMainSelected(selector, ServerTestKind::Usable))
        any = callOn(kMainSlot) || any;
    if (!okBackup && IsBackupSelected(selector, ServerTestKind::Usable))
        any = callOn(kBackupSlot) || any;
    if (IsLocalSelected(selector, ServerTestKind::Usable))
        any = callOn(kLocalSlot) || any;
    return any;
}

// --- groups, trend memory, log storage and table configuration ---

bool CServerConnection::EnumGroups(int32_t kind, int32_t useAltLanguage, GroupListEntry* entries, int32_t& count)
{
    if (entries == nullptr)
        return false;
    CountedAnswer<GroupListEntry> answer;
    const bool ok = CallMethod<IoPosition::EnumGroups>(
        [kind, useAltLanguage](IIoServer& server, CountedAnswer<GroupListEntry>& out) {
            out.items.assign(kGroupListCapacity, GroupListEntry{});
            return server.EnumGroups(kind, useAltLanguage, out.items.data(), &out.count);
        },
        answer);
    return TakeList(ok, answer, entries, kGroupListCapacity, count);
}

bool CServerConnection::GetGroupData(int32_t useAltLanguage, int32_t group, int32_t firstPosition, int32_t capacity,
                                     _CHANTEXTRECORD* records, int32_t& count)
{
    const int32_t size = std::max(0, capacity);
    CountedAnswer<_CHANTEXTRECORD> answer;
    const bool ok = (size == 0 || records != nullptr)
        && CallMethod<IoPosition::GetGroupData>(
            [=](IIoServer& server, CountedAnswer<_CHANTEXTRECORD>& out) {
                out.items.assign(static_cast<std::size_t>(size), _CHANTEXTRECORD{});
                return server.GetGroupData(useAltLanguage, group, firstPosition, size, out.items.data(),
                                           &out.count);
            },
            answer);
    if (!ok) {
        count = 0;
        ZeroRecords(records, size);
        // Placeholders, so that a page shows lines instead of empty rows.
        for (int32_t i = 0; i < size; ++i)
            CopyBoundedText(records[i].description, kMissingDescription, std::size(records[i].description));
        return false;
    }
    count = CopyCounted(answer, records, size);
    return true;
}

bool CServerConnection::GetGroupLayout(int32_t group, int32_t firstPosition, int32_t capacity, int32_t& value,
                                       int32_t* layout, int32_t& count)
{
    const int32_t size = std::max(0, capacity);
    struct Answer {
        int32_t value = 0;
        CountedAnswer<int32_t> layout;
    } answer;
    const bool ok = (size == 0 || layout != nullptr)
        && CallMethod<IoPosition::GetGroupLayout>(
            [=](IIoServer& server, Answer& out) {
                out.layout.items.assign(static_cast<std::size_t>(size), 0);
                return server.GetGroupLayout(group, firstPosition, size, &out.value, out.layout.items.data(),
                                             &out.layout.count);
            },
            answer);
    if (!ok) {
        value = 0;
        count = 0;
        ZeroRecords(layout, size);
        return false;
    }
    value = answer.value;
    count = CopyCounted(answer.layout, layout, size);
    return true;
}

bool CServerConnection::GetGroupLogStatus(int32_t group, int32_t& a, int32_t& b)
{
    std::pair<int32_t, int32_t> answer;
    const bool ok = ReadRecord<IoPosition::GetGroupLogStatus>(
        [group](IIoServer& server, std::pair<int32_t, int32_t>& out) {
            return server.GetGroupLogStatus(group, &out.first, &out.second);
        },
        answer);
    a = answer.first;
    b = answer.second;
    return ok;
}

bool CServerConnection::GetGroupLogPath(int32_t pathNumber, char16_t* path)
{
    std::array<char16_t, 255> answer{};
    const bool ok = CallMethod<IoPosition::GetGroupLogPath>(
        [pathNumber](IIoServer& server, std::array<char16_t, 255>& out) {
            return server.GetGroupLogPath(pathNumber, out.data());
        },
        answer);
    if (ok)
        CopyBoundedText(path, answer.data(), answer.size());
    else
        path[0] = 0;
    return ok;
}

bool CServerConnection::GetCurrentGroupLogging(GroupLoggingStates& states)
{
    return ReadRecord<IoPosition::GetCurrentGroupLogging>(
        [](IIoServer& server, GroupLoggingStates& out) { return server.GetCurrentGroupLogging(&out); }, states);
}

namespace {

struct TrendAnswer {
    int32_t valid = 0;
    CountedAnswer<TrendRowRecord> rows;
    bool answered = false;
};

} // namespace

bool CServerConnection::GetTrendMemoryData(int32_t source, const IoSystemTime& from, int32_t capacity,
                                           int32_t& valid, TrendRowRecord* rows, int32_t& count)
{
    const int32_t size = std::max(0, capacity);
    if (size > 0 && rows == nullptr)
        return false;
    TrendAnswer answer;
    const bool ok = CallMethod<IoPosition::GetTrendMemoryData>(
        [=](IIoServer& server, TrendAnswer& out) {
            out.answered = true;
            out.rows.items.assign(static_cast<std::size_t>(size), TrendRowRecord{});
            return server.GetTrendMemoryData(source, from, size, &out.valid, out.rows.items.data(),
                                             &out.rows.count);
        },
        answer);
    // Nothing is cleared on failure: the collectors keep their rows.
    if (answer.answered) {
        valid = answer.valid;
        count = CopyCounted(answer.rows, rows, size);
    }
    return ok;
}

bool CServerConnection::GetLogStorageData(int32_t source, int32_t firstValue, int32_t valueCount, int32_t fourth,
                                          const IoSystemTime& from, const IoSystemTime& to, int32_t& result,
                                          int32_t capacity, TrendRowRecord* rows, int32_t& count)
{
    const int32_t size = std::max(0, capacity);
    if (size > 0 && rows == nullptr)
        return false;
    TrendAnswer answer;
    const bool ok = CallMethod<IoPosition::GetLogStorageData>(
        [=](IIoServer& server, TrendAnswer& out) {
            out.answered = true;
            out.rows.items.assign(static_cast<std::size_t>(size), TrendRowRecord{});
            return server.GetLogStorageData(source, firstValue, valueCount, fourth, from, to, &out.valid, size,
                                            out.rows.items.data(), &out.rows.count);
        },
        answer);
    if (answer.answered) {
        result = answer.valid;
        count = CopyCounted(answer.rows, rows, size);
    }
    return ok;
}

bool CServerConnection::GetTableConfigData(int32_t clientId, int32_t screenNumber, int32_t firstIndex,
                                           int32_t& total, TableConfigEntry* entries, int32_t& count)
{
    if (entries == nullptr)
        return false;
    struct Answer {
        int32_t total = 0;
        CountedAnswer<TableConfigEntry> entries;
    } answer;
    const bool ok = CallMethod<IoPosition::GetTableConfigData>(
        [=](IIoServer& server, Answer& out) {
            out.entries.items.assign(kTableConfigEntriesPerCall, TableConfigEntry{});
            return server.GetTableConfigData(clientId, screenNumber, kTableConfigKind, firstIndex,
                                             kTableConfigEntriesPerCall, kTableConfigEntrySize, &out.total,
                                             out.entries.items.data(), &out.entries.count);
        },
        answer);
    if (!ok) {
        total = 0;
        count = 0;
        ZeroRecords(entries, kTableConfigEntriesPerCall);
        return false;
    }
    total = answer.total;
    count = CopyCounted(answer.entries, entries, kTableConfigEntriesPerCall);
    return true;
}

// --- pages, configuration status and locks ---

bool CServerConnection::EnumMimics(int32_t useAltLanguage, MimicListEntry* entries, int32_t& count)
{
    if (entries == nullptr)
        return false;
    CountedAnswer<MimicListEntry> answer;
    const bool ok = CallMethod<IoPosition::EnumMimics>(
        [useAltLanguage](IIoServer& server, CountedAnswer<MimicListEntry>& out) {
            out.items.assign(kMimicListCapacity, MimicListEntry{});
            return server.EnumMimics(useAltLanguage, out.items.data(), &out.count);
        },
        answer);
    return TakeList(ok, answer, entries, kMimicListCapacity, count);
}

int32_t CServerConnection::GetMimicFilename(int32_t useAltLanguage, int32_t pageNumber, char16_t* fileName,
                                            int32_t& value)
{
    const int64_t timeoutMs = TimeoutMs(IoPosition::GetMimicFilename);
    int32_t status = kNoServerStatus;
    MimicFileAnswer answer;
    for (int32_t slot = kMainSlot; slot <= kLocalSlot; ++slot) {
        if (!IsSlotSelected(slot, kSelectActive, ServerTestKind::Usable))
            continue;
        // Stays the time-out code unless the work item answers in time.
        answer.status = kMimicFilenameTimedOut;
        const bool ok = CallSlot(
            slot, IoPosition::GetMimicFilename, timeoutMs,
            [useAltLanguage, pageNumber](IIoServer& server, MimicFileAnswer& out) {
                out.status = server.GetMimicFilename(useAltLanguage, pageNumber, out.fileName.data(), &out.value);
                return out.status;
            },
            answer);
        status = ok ? 0 : answer.status;
        if (ok) {
            CopyBoundedText(fileName, answer.fileName.data(), answer.fileName.size());
            value = answer.value;
            return 0;
        }
    }
    fileName[0] = 0;
    return status;
}

bool CServerConnection::GetMimicLock(int32_t pageNumber, char16_t* holder, int32_t& locked)
{
    struct Answer {
        std::array<char16_t, kClientNameUnits> holder{};
        int32_t locked = 0;
    } answer;
    const bool ok = CallMethod<IoPosition::GetMimicLock>(
        [pageNumber](IIoServer& server, Answer& out) {
            return server.GetMimicLock(pageNumber, out.holder.data(), &out.locked);
        },
        answer);
    if (!ok) {
        holder[0] = 0;
        locked = 0;
        return false;
    }
    CopyBoundedText(holder, answer.holder.data(), kClientNameUnits);
    locked = answer.locked;
    return true;
}

bool CServerConnection::GetLockingStatus(LockingStatusRecord& status)
{
    return ReadRecord<IoPosition::GetLockingStatus>(
        [](IIoServer& server, LockingStatusRecord& out) { return server.GetLockingStatus(&out); }, status);
}

bool CServerConnection::GetSaveChangesStatus(SaveChangesStatus& status)
{
    return ReadRecord<IoPosition::GetSaveChangesStatus>(
        [](IIoServer& server, SaveChangesStatus& out) { return server.GetSaveChangesStatus(&out); }, status);
}

bool CServerConnection::GetDownloadStatus(DownloadStatusRecord& status)
{
    return ReadRecord<IoPosition::GetDownloadStatus>(
        [](IIoServer& server, DownloadStatusRecord& out) { return server.GetDownloadStatus(&out); }, status);
}

// --- channel queries and pick-dialog templates ---

namespace {

// A text field of a record from the wire, cut to its block and terminated.
template <std::size_t N>
void Terminate(char16_t (&text)[N])
{
    text[N - 1] = 0;
}

void TerminateTexts(_CHANTEXTRECORD& record)
{
    Terminate(record.tagName);
    Terminate(record.shortName);
    Terminate(record.description);
    Terminate(record.valueFormat);
    Terminate(record.units);
    Terminate(record.limitText1);
    Terminate(record.limitText2);
    Terminate(record.stateText1);
    Terminate(record.stateText2);
    Terminate(record.stateText3);
    Terminate(record.stateText4);
}

constexpr std::size_t kTagNameUnits = 12;
constexpr std::size_t kVersionShortUnits = 32;
constexpr std::size_t kVersionLongUnits = 255;
constexpr std::size_t kFaceNameUnits = 255;

} // namespace

bool CServerConnection::GetChannelData(int32_t useAltLanguage, int32_t channelNumber, _CHANTEXTRECORD& record,
                                       int32_t selector)
{
    const bool ok = ReadRecordOn<IoPosition::GetChannelData>(
        selector,
        [useAltLanguage, channelNumber](IIoServer& server, _CHANTEXTRECORD& out) {
            return server.GetChannelData(useAltLanguage, channelNumber, &out);
        },
        record);
    if (ok)
        TerminateTexts(record);
    return ok;
}

bool CServerConnection::GetBlockChannelData(int32_t useAltLanguage, int32_t count, const int32_t* channelNumbers,
                                            _CHANTEXTRECORD* records, int32_t& answered)
{
    const bool ok = ReadNamed(
        count, channelNumbers, records, answered,
        [this, useAltLanguage](std::vector<int32_t> channels, int32_t n, CountedAnswer<_CHANTEXTRECORD>& answer) {
            return CallMethod<IoPosition::GetBlockChannelData>(
                [channels = std::move(channels), n, useAltLanguage](IIoServer& server,
                                                                    CountedAnswer<_CHANTEXTRECORD>& out) {
                    out.items.assign(static_cast<std::size_t>(n), _CHANTEXTRECORD{});
                    return server.GetBlockChannelData(useAltLanguage, n, channels.data(), out.items.data(),
                                                      &out.count);
                },
                answer);
        });
    for (int32_t i = 0; ok && i < answered; ++i)
        TerminateTexts(records[i]);
    return ok;
}

bool CServerConnection::GetBlockChannelVRAXData(int32_t count, const int32_t* channelNumbers, int32_t* values,
                                                int32_t& answered)
{
    return ReadNamed(count, channelNumbers, values, answered,
                     [this](std::vector<int32_t> channels, int32_t n, CountedAnswer<int32_t>& answer) {
                         return CallMethod<IoPosition::GetBlockChannelVRAXData>(
                             [channels = std::move(channels), n](IIoServer& server, CountedAnswer<int32_t>& out) {
                                 out.items.assign(static_cast<std::size_t>(n), 0);
                                 return server.GetBlockChannelVRAXData(n, channels.data(), out.items.data(),
                                                                       &out.count);
                             },
                             answer);
                     });
}

bool CServerConnection::GetChannelByTagName(int32_t first, std::u16string_view tagName, int32_t* channelNumbers,
                                            int32_t& count)
{
    if (channelNumbers == nullptr)
        return true;
    const int64_t timeoutMs = TimeoutMs(IoPosition::GetChannelByTagName);
    const auto tag = TextBlock<kTagNameUnits>(tagName);
    const auto ask = [&](int32_t slot) {
        CountedAnswer<int32_t> answer;
        const bool ok = CallSlot(
            slot, IoPosition::GetChannelByTagName, timeoutMs,
            [first, tag](IIoServer& server, CountedAnswer<int32_t>& out) {
                out.items.assign(kTagNameMatches, 0);
                return server.GetChannelByTagName(first, tag.data(), out.items.data(), &out.count);
            },
            answer);
        if (ok)
            count = CopyCounted(answer, channelNumbers, kTagNameMatches);
    };
    if (IsMainSelected(kSelectActive, ServerTestKind::Usable))
        ask(kMainSlot);
    if (IsBackupSelected(kSelectActive, ServerTestKind::Usable))
        ask(kBackupSlot);
    if (IsLocalSelected(kSelectAnyAtShutdown, ServerTestKind::Usable))
        ask(kLocalSlot);
    return true;
}

bool CServerConnection::GetChannelTextValue(int32_t count, const int32_t* channelNumbers, _CHANNELRDTEXT* texts)
{
    const int32_t capacity = std::max(0, count);
    std::vector<_CHANNELRDTEXT> answer;
    const bool ok = (capacity == 0 || (channelNumbers != nullptr && texts != nullptr))
        && CallMethod<IoPosition::GetChannelTextValue>(
            [channels = CopyOf(channelNumbers, capacity), capacity](IIoServer& server,
                                                                    std::vector<_CHANNELRDTEXT>& out) {
                out.assign(static_cast<std::size_t>(capacity), _CHANNELRDTEXT{});
                return server.GetChannelTextValue(capacity, channels.data(), out.data());
            },
            answer);
    if (!ok) {
        if (capacity > 0)
            texts[0] = _CHANNELRDTEXT{};
        return false;
    }
    // The whole capacity comes back; the work item zeroed it before the call.
    std::copy_n(answer.begin(), std::min(answer.size(), static_cast<std::size_t>(capacity)), texts);
    for (int32_t i = 0; i < capacity; ++i)
        Terminate(texts[i].text);
    return true;
}

bool CServerConnection::GetChannelDataTest(int32_t channelNumber, ChannelStatusAnswer& answer, int32_t selector)
{
    return ReadRecordOn<IoPosition::GetChannelDataTest>(
        selector,
        [channelNumber](IIoServer& server, ChannelStatusAnswer& out) {
            return server.GetChannelDataTest(channelNumber, &out);
        },
        answer);
}

bool CServerConnection::GetPickTempDlg(std::string_view templateName, int32_t templateNumber,
                                       PickTemplateDialogRecord& record)
{
    std::array<char, kIoTemplateNameBytes> name{};
    std::copy_n(templateName.begin(), std::min(templateName.size(), name.size() - 1), name.begin());
    return ReadRecord<IoPosition::GetPickTempDlg>(
        [name, templateNumber](IIoServer& server, PickTemplateDialogRecord& out) {
            return server.GetPickTempDlg(name.data(), templateNumber, &out);
        },
        record);
}

bool CServerConnection::GetPickTempCtrl(int32_t templateNumber, int32_t& itemCount,
                                        PickTemplateControlRecord* records, int32_t& count)
{
    if (records == nullptr)
        return false;
    struct Answer {
        int32_t itemCount = 0;
        CountedAnswer<PickTemplateControlRecord> records;
    } answer;
    const bool ok = CallMethod<IoPosition::GetPickTempCtrl>(
        [templateNumber](IIoServer& server, Answer& out) {
            out.records.items.assign(kPickTemplateItems, PickTemplateControlRecord{});
            return server.GetPickTempCtrl(templateNumber, 0, kPickTemplateItems, &out.itemCount,
                                          out.records.items.data(), &out.records.count);
        },
        answer);
    if (!ok) {
        itemCount = 0;
        count = 0;
        records[0] = PickTemplateControlRecord{};
        return false;
    }
    // The loader walks the item count: never past the records it has.
    itemCount = std::clamp(answer.itemCount, 0, kPickTemplateItems);
    count = CopyCounted(answer.records, records, kPickTemplateItems);
    return true;
}

// --- texts, alternative font, buttons and job messages ---

bool CServerConnection::GetLangTextStruct(int32_t firstIndex, int32_t capacity, int32_t& total,
                                          LanguageTextRecord* records, int32_t& count)
{
    const int32_t size = std::max(0, capacity);
    struct Answer {
        int32_t total = 0;
        CountedAnswer<LanguageTextRecord> records;
    } answer;
    const bool ok = (size == 0 || records != nullptr)
        && CallMethod<IoPosition::GetLangTextStruct>(
            [firstIndex, size](IIoServer& server, Answer& out) {
                out.records.items.assign(static_cast<std::size_t>(size), LanguageTextRecord{});
                return server.GetLangTextStruct(firstIndex, size, &out.total, out.records.items.data(),
                                                &out.records.count);
            },
            answer);
    if (!ok) {
        total = 0;
        count = 0;
        return false;
    }
    total = std::max(0, answer.total);
    count = CopyCounted(answer.records, records, size);
    for (int32_t i = 0; i < count; ++i) {
        Terminate(records[i].mainText);
        Terminate(records[i].alternativeText);
    }
    return true;
}

bool CServerConnection::GetAltFontData(AltFontValues& font, char16_t* faceName)
{
    struct Answer {
        AltFontValues font;
        std::array<char16_t, kFaceNameUnits> faceName{};
    } answer;
    const bool ok = CallMethod<IoPosition::GetAltFontData>(
        [](IIoServer& server, Answer& out) {
            AltFontValues& f = out.font;
            return server.GetAltFontData(&f.weight, &f.height, &f.charSet, &f.outPrecision, &f.clipPrecision,
                                         &f.quality, &f.pitchAndFamily, out.faceName.data());
        },
        answer);
    if (!ok) {
        font = AltFontValues{};
        faceName[0] = 0;
        return false;
    }
    font = answer.font;
    CopyBoundedText(faceName, answer.faceName.data(), kFaceNameUnits);
    return true;
}

bool CServerConnection::GetTopButtonDesc(int32_t buttonIndex, int32_t useAltLanguage, int32_t acceptUnattended,
                                         TopButtonDescription& description)
{
    const bool ok = ReadRecord<IoPosition::GetTopButtonDesc>(
        [=](IIoServer& server, TopButtonDescription& out) {
            return server.GetTopButtonDesc(buttonIndex, useAltLanguage, acceptUnattended, &out);
        },
        description);
    Terminate(description.text);
    return ok;
}

bool CServerConnection::GetBotButtonsDesc(int32_t page, BottomButtonDescription* buttons)
{
    if (buttons == nullptr)
        return false;
    std::array<BottomButtonDescription, kBottomButtonCount> answer{};
    const bool ok = CallMethod<IoPosition::GetBotButtonsDesc>(
        [page](IIoServer& server, std::array<BottomButtonDescription, kBottomButtonCount>& out) {
            return server.GetBotButtonsDesc(page, out.data());
        },
        answer);
    // The button texts may fill their 15 units without a terminator; readers bound them.
    if (ok)
        std::copy(answer.begin(), answer.end(), buttons);
    else
        ZeroRecords(buttons, kBottomButtonCount);
    return ok;
}

bool CServerConnection::GetJobMessage(JobMessage& message, int32_t selector)
{
    return ReadRecordOn<IoPosition::GetJobMessage>(
        selector, [](IIoServer& server, JobMessage& out) { return server.GetJobMessage(&out); }, message);
}

bool CServerConnection::GetJobMessageList(int32_t useAltLanguage, JobMessageList& list)
{
    struct Answer {
        std::unique_ptr<JobMessageList> list;
    } result;
    const bool ok = CallMethod<IoPosition::GetJobMessageList>(
        [useAltLanguage](IIoServer& server, Answer& out) {
            out.list = std::make_unique<JobMessageList>();
            return server.GetJobMessageList(useAltLanguage, out.list.get());
        },
        result);
    if (!ok || !result.list) {
        list = JobMessageList{};
        return false;
    }
    list = *result.list;
    Terminate(list.text);
    for (auto& text : list.texts)
        Terminate(text);
    return true;
}

// --- fieldbus diagnostic blocks ---

namespace {

// A diagnostic block read: the first usable server that answers with
// success. Every server's block reaches the caller as it arrives, whatever
// its status, and the next server's overwrites it; nothing is cleared.
template <class Block, class Ask>
bool ReadDiagnosticsBlock(CServerConnection& connection, int32_t position, Block& block, const Ask& ask)
{
    struct Answer {
        std::unique_ptr<Block> block;
    };
    const int64_t timeoutMs = connection.TimeoutMs(position);
    for (int32_t slot = CServerConnection::kMainSlot; slot <= CServerConnection::kLocalSlot; ++slot) {
        if (!connection.IsSlotSelected(slot, kSelectActive, ServerTestKind::Usable))
            continue;
        Answer answer;
        const bool ok = connection.CallSlot(
            slot, position, timeoutMs,
            [ask](IIoServer& server, Answer& out) {
                out.block = std::make_unique<Block>();
                return ask(server, *out.block);
            },
            answer);
        if (answer.block)
            block = *answer.block;
        if (ok)
            return true;
    }
    return false;
}

} // namespace

bool CServerConnection::DiagnosticsGetJYXC(JyxcDiagnosticsBlock& block)
{
    return ReadDiagnosticsBlock(*this, IoPosition::DiagnosticsGetJYXC, block,
                                [](IIoServer& server, JyxcDiagnosticsBlock& out) {
                                    return server.DiagnosticsGetJYXC(&out.first, &out.second);
                                });
}

bool CServerConnection::DiagnosticsGetWO(WoDiagnosticsBlock& block)
{
    return ReadDiagnosticsBlock(*this, IoPosition::DiagnosticsGetWO, block,
                                [](IIoServer& server, WoDiagnosticsBlock& out) {
                                    return server.DiagnosticsGetWO(&out);
                                });
}

bool CServerConnection::DiagnosticsGetJYXE(JyxeDiagnosticsBlock& block)
{
    return ReadDiagnosticsBlock(*this, IoPosition::DiagnosticsGetJYXE, block,
                                [](IIoServer& server, JyxeDiagnosticsBlock& out) {
                                    return server.DiagnosticsGetJYXE(&out);
                                });
}

// --- EAS panels ---

bool CServerConnection::GetEASGlobalData(EasGlobalRecord& record)
{
    return ReadRecord<IoPosition::GetEASGlobalData>(
        [](IIoServer& server, EasGlobalRecord& out) { return server.GetEASGlobalData(&out); }, record);
}

bool CServerConnection::GetPanelEASChannelConfig(int32_t panel, EasChannelConfig& config)
{
    return ReadRecord<IoPosition::GetPanelEASChannelConfig>(
        [panel](IIoServer& server, EasChannelConfig& out) { return server.GetPanelEASChannelConfig(panel, &out); },
        config);
}

bool CServerConnection::GetPanelEASPageData(int32_t panel, int32_t useAltLanguage, int32_t pageSelector,
                                            int32_t capacity, int32_t& value, EasPageEntry* entries, int32_t& count)
{
    const int32_t size = std::max(0, capacity);
    struct Answer {
        int32_t value = 0;
        CountedAnswer<EasPageEntry> entries;
    } answer;
    const bool ok = (size == 0 || entries != nullptr)
        && CallMethod<IoPosition::GetPanelEASPageData>(
            [=](IIoServer& server, Answer& out) {
                out.entries.items.assign(static_cast<std::size_t>(size), EasPageEntry{});
                return server.GetPanelEASPageData(panel, useAltLanguage, pageSelector, size, &out.value,
                                                  out.entries.items.data(), &out.entries.count);
            },
            answer);
    if (!ok) {
        value = 0;
        count = 0;
        if (size > 0)
            entries[0] = EasPageEntry{};
        return false;
    }
    value = answer.value;
    count = CopyCounted(answer.entries, entries, size);
    return true;
}

// --- user table and required levels ---

bool CServerConnection::GetPasswords(UserPasswordEntry* users, RequiredLevelTable& levels)
{
    if (users == nullptr)
        return false;
    struct Answer {
        std::array<UserPasswordEntry, kUserTableSize> users{};
        RequiredLevelTable levels{};
    };
    struct Holder {
        std::unique_ptr<Answer> answer;
    } result;
    const bool ok = CallMethod<IoPosition::GetPasswords>(
        [](IIoServer& server, Holder& out) {
            out.answer = std::make_unique<Answer>();
            return server.GetPasswords(out.answer->users.data(), &out.answer->levels);
        },
        result);
    if (!ok || !result.answer) {
        ZeroRecords(users, kUserTableSize);
        levels = RequiredLevelTable{};
        return false;
    }
    for (int32_t i = 0; i < kUserTableSize; ++i) {
        users[i] = result.answer->users[static_cast<std::size_t>(i)];
        Terminate(users[i].password);
        Terminate(users[i].userName);
    }
    levels = result.answer->levels;
    return true;
}

// --- server information, health and replay time ---

bool CServerConnection::GetMemoryConsumption(MemoryConsumptionRecord& record)
{
    return ReadRecord<IoPosition::GetMemoryConsumption>(
        [](IIoServer& server, MemoryConsumptionRecord& out) { return server.GetMemoryConsumption(&out); }, record);
}

bool CServerConnection::GetIOServerDetails(IoServerDetails& details)
{
    return ReadRecord<IoPosition::GetIOServerDetails>(
        [](IIoServer& server, IoServerDetails& out) { return server.GetIOServerDetails(&out); }, details);
}

bool CServerConnection::GetVersion(char16_t* first, char16_t* second, char16_t* third, int32_t selector)
{
    struct Answer {
        std::array<char16_t, kVersionShortUnits> first{};
        std::array<char16_t, kVersionShortUnits> second{};
        std::array<char16_t, kVersionLongUnits> third{};
    } answer;
    const bool ok = CallMethodOn<IoPosition::GetVersion>(
        selector,
        [](IIoServer& server, Answer& out) {
            return server.GetVersion(out.first.data(), out.second.data(), out.third.data());
        },
        answer);
    if (!ok) {
        first[0] = 0;
        second[0] = 0;
        third[0] = 0;
        return false;
    }
    CopyBoundedText(first, answer.first.data(), kVersionShortUnits);
    CopyBoundedText(second, answer.second.data(), kVersionShortUnits);
    CopyBoundedText(third, answer.third.data(), kVersionLongUnits);
    return true;
}

bool CServerConnection::GetDisplayLocalTime(int32_t& flag)
{
    return ReadRecord<IoPosition::GetDisplayLocalTime>(
        [](IIoServer& server, int32_t& out) { return server.GetDisplayLocalTime(&out); }, flag);
}

bool CServerConnection::GetReplayTime(int32_t item, int64_t& value, int32_t& state)
{
    std::pair<int64_t, int32_t> answer{};
    const bool ok = CallMethod<IoPosition::GetReplayTime>(
        [item](IIoServer& server, std::pair<int64_t, int32_t>& out) {
            return server.GetReplayTime(item, &out.first, &out.second);
        },
        answer, item);
    if (!ok) {
        value = 0;
        return false;
    }
    value = answer.first;
    state = answer.second;
    return true;
}
