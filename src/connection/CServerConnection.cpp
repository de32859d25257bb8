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
    std::size_t length = 0;
    while (length < capacity && units[length] != 0)
        ++length;
    return platform::ToUtf8(std::u16string_view(units, length));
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

bool CServerConnection::Initialize(int32_t selector, int32_t step)
{
    InitializeRecord request{};
    request.step = step;
    const ClientNameBlock name = NameBlock(ClientName());
    std::copy(name.begin(), name.end(), request.clientName);
    NoAnswer none;
    return CallMethodOn<IoPosition::Initialize>(
        selector, [request](IIoServer& server, NoAnswer&) { return server.Initialize(request); }, none);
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
    int32_t answer = 0;
    const bool ok = CallMethod<IoPosition::QueryPageState>(
        [pageNumber](IIoServer& server, int32_t& out) { return server.QueryPageState(pageNumber, &out); }, answer);
    return ok ? answer : 0;
}

bool CServerConnection::CountAlarms(const GroupTable& groups, AlarmCountRecord& counts)
{
    AlarmCountRecord answer{};
    const bool ok = CallMethod<IoPosition::CountAlarms>(
        [groups](IIoServer& server, AlarmCountRecord& out) { return server.CountAlarms(&groups, &out); }, answer);
    counts = ok ? answer : AlarmCountRecord{};
    return ok;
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
    NoAnswer none;
    return CallMethodOn<IoPosition::DisconnectClient>(
        slotNumber,
        [name = NameBlock(ClientName())](IIoServer& server, NoAnswer&) { return server.DisconnectClient(name.data()); },
        none);
}

bool CServerConnection::GetSystemHealthStatus(SystemHealthRecord& record, int32_t selector)
{
    SystemHealthRecord answer{};
    const bool ok = CallMethodOn<IoPosition::GetSystemHealthStatus>(
        selector, [](IIoServer& server, SystemHealthRecord& out) { return server.GetSystemHealthStatus(&out); },
        answer);
    record = ok ? answer : SystemHealthRecord{};
    return ok;
}

bool CServerConnection::ForceServerAction(int32_t action, int32_t selector)
{
    NoAnswer none;
    return CallMethodOn<IoPosition::ForceServerAction>(
        selector, [action](IIoServer& server, NoAnswer&) { return server.ForceServerAction(action); }, none);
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
