/*
 * Carries calls to the IO servers in the main, backup and local slots and keeps what is known of
 * each slot. AskSlot queues a remote call as a work item and waits for it, so a hanging server
 * costs the caller no more than a time-out once the method's lock is held. Connect fills a slot's
 * interface and ReleaseInterfaces empties it; the status queries combine that interface with the
 * slot's flags and the redundancy settings. Slot numbers start at 1, one above their array index.
 * A slot's factory must be set before Connect, and Shutdown stops the monitors before it
 * disconnects and releases.
 */
#include "connection/CServerConnection.h"

#include "SystemUtilities/ThreadActivityScope.h"
#include "connection/IMonitorClock.h"
#include "connection/IoCallTimeout.h"
#include "connection/IoServerCalls.h"
#include "connection/IoStatus.h"
#include "connection/LogCaughtException.h"
#include "connection/RemoteCallContext.h"
#include "connection/ServerCallOutputs.h"
#include "platform/RemoteCallRunFlag.h"
#include "platform/SystemMessages.h"

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>

namespace {

constexpr std::size_t kAddressTextLength = 19;
constexpr std::size_t kConfigStampUnits = 30;
constexpr int64_t kConnectPollMs = 100;
constexpr int64_t kReleaseWaitMs = 1000;
constexpr int32_t kInitializeRetryMs = 1000;

// Folds A to Z only; letters outside ASCII have to match exactly when client names are compared.
std::u16string ToLowerAscii(std::u16string_view text)
{
    std::u16string lower(text);
    for (char16_t& c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return lower;
}

// The body of every work item: the call against the interface the call was
// queued with, its status to the dispatcher.
void RunWorkItem(RemoteCallContext& context, const IoMethodSpec& method, const std::function<int32_t(IIoServer&)>& call)
{
    std::optional<ThreadActivityScope> scope;
    if (method.name[0] != 0)
        scope.emplace(method.name);
    // Stays 1, a failure, when the context has no server to call.
    int32_t result = 1;
    // No exception may get past this point: Complete has to run on every path, or the waiting
    // caller would sit out its whole time-out.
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

} // namespace

// The monitors are handed the slots and the time synchronisation, so these members have to be
// built before them.
CServerConnection::CServerConnection(int64_t callTimeoutMs, int32_t pingTimeoutMs, Services services)
    : _callTimeoutMs(callTimeoutMs)
    , _services(services)
    , _slots{std::make_shared<ServerSlot>(kMainSlot), std::make_shared<ServerSlot>(kBackupSlot),
             std::make_shared<ServerSlot>(kLocalSlot)}
    , _calls(std::make_unique<IoServerCalls>(*this))
    , _timeSync(services.timeZoneSystem)
    , _monitors(*this, _slots, _timeSync, services.pinger, services.statusSink, services.monitorClock, pingTimeoutMs)
{}

// The monitors, the last member, stop and join first.
CServerConnection::~CServerConnection() = default;

// Turns the 1-based slot number into the array index, so 1 gives _slots[0]. A number out of range
// gives null, which callers have to check.
ServerSlot* CServerConnection::SlotOrNull(int32_t slotNumber) const
{
    if (slotNumber < kMainSlot || slotNumber > kLocalSlot)
        return nullptr;
    return _slots[static_cast<std::size_t>(slotNumber - 1)].get();
}

// Calls of one method wait for each other across all slots, while different methods can run side
// by side.
std::mutex& CServerConnection::MethodLock(int32_t position)
{
    // The symbol values and the first form of the variables share one lock.
    if (position == IoPosition::GetVariables)
        position = IoPosition::GetSymbolValues;
    // Keeps an unknown position inside the array by giving it the first or the last lock.
    position = std::clamp(position, kIoFirstPosition, kIoLastPosition);
    return _methodLocks[static_cast<std::size_t>(position - kIoFirstPosition)];
}

// The default outcome means that no answer came: unknown slot or method, call not queued, or wait
// ended early. Otherwise the outcome carries the status of the finished work item, which may
// itself be a failure.
CServerConnection::SlotOutcome CServerConnection::AskSlot(int32_t slotNumber, int32_t position, int64_t timeoutMs,
                                                          std::function<int32_t(IIoServer&)> call)
{
    ServerSlot* slot = SlotOrNull(slotNumber);
    const IoMethodSpec* method = FindIoMethod(position);
    if (slot == nullptr || method == nullptr)
        return {};
    // Held until the wait is over. A second caller of the same method queues up here first, and
    // that time is not part of its own timeoutMs.
    std::lock_guard lock(MethodLock(position));
    const std::shared_ptr<ServerSlot>& owner = _slots[static_cast<std::size_t>(slotNumber - 1)];
    // The context takes the interface as it is at queueing time. It also gets shared ownership of
    // the slot, because the work item can outlive this wait.
    auto context = std::make_shared<RemoteCallContext>(owner, owner->interface.load());

    // Takes the call off the slot's count on every return. The count covers the wait and not the
    // work item, which may still be running after a time-out. ReleaseInterfaces reads it to decide
    // whether to pause.
    struct InFlight {
        std::atomic<int32_t>& counter;
        explicit InFlight(std::atomic<int32_t>& c)
            : counter(c)
        {
            ++counter;
        }
        ~InFlight() { --counter; }
    } inFlight(slot->callsInFlight);

    // The work item has its own share of the context and its own call object, since this function
    // may have returned before it runs. The method is a plain pointer, so the spec behind it must
    // outlive the item.
    const bool queued
        = Executor().Submit([context, method, call = std::move(call)] { RunWorkItem(*context, *method, call); });
    // A call that was not queued would never complete its context, so there is no wait for it.
    if (!queued || !context->WaitFor(timeoutMs, RemoteCallRunFlag::Current()))
        return {};
    return {true, context->Result()};
}

// A position without a method spec gets the general call time-out.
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
    {
        std::lock_guard lock(_identityMutex);
        _clientName = std::move(clientName);
    }
    _timeSync.SetConfigurationFolder(std::move(configurationFolder));
}

// Returns a copy made under the mutex, so a caller never reads a string that SetClientIdentity is
// replacing.
std::u16string CServerConnection::ClientName() const
{
    std::lock_guard lock(_identityMutex);
    return _clientName;
}

bool CServerConnection::SetPingCount(int32_t& count) { return _monitors.SetPingCount(count); }

void CServerConnection::SetTimeSyncOptions(bool dateTimeSync, bool timeZoneSync, bool logTimeChanges)
{
    _timeSync.SetOptions(dateTimeSync, timeZoneSync, logTimeChanges);
}

void CServerConnection::GetTimeSyncOptions(int32_t& dateTimeSync, int32_t& timeZoneSync, int32_t& logTimeChanges) const
{
    _timeSync.GetOptions(dateTimeSync, timeZoneSync, logTimeChanges);
}

void CServerConnection::SetPreferredServer(const ServerSwitchKey&, int32_t preferred)
{
    // Stored before the mode, so that a reader who sees the mode just switched on does not act on
    // the older preference.
    _preferredServer = preferred;
    _redundancyMode = 1;
}

void CServerConnection::EnterRedundancyMode()
{
    // Only the change from 0 to 1 sets the preference to main. The exchange lets just one of
    // several concurrent callers make that change, and calling again in redundancy mode keeps the
    // preference as it is.
    if (_redundancyMode.exchange(1) == 0)
        _preferredServer = kPreferMain;
}

void CServerConnection::ToggleInverseMode() { _inverseMode = _inverseMode.load() != 0 ? 0 : 1; }

// At most one slot carries the mark; a number that matches no slot clears it everywhere.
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
        // The address text is a string, unlike the numeric address, so it is replaced under the
        // mutex that Connect takes to copy it.
        std::lock_guard lock(slot->textMutex);
        slot->addressText = text;
    }
    slot->ipv4Address = ipv4;
    if (slot->run.load() == 0 || ipv4 == 0)
        return false;
    return _monitors.Start(slotNumber);
}

void CServerConnection::EnableSlotMonitoring(int32_t which)
{
    // This value covers two slots at once; other values are taken as a slot number and ignored
    // when there is no such slot.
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

void CServerConnection::ForceTimeZoneCheck() { _timeSync.RequestTimeZoneCheck(); }

// --- status queries ---

bool CServerConnection::IsSlotSelected(int32_t slotNumber, int32_t selector, ServerTestKind kind) const
{
    // Two tests must both pass: the slot's state has to meet the kind, then the selector has to
    // cover the slot.
    const ServerSlot* slot = SlotOrNull(slotNumber);
    if (slot == nullptr)
        return false;
    // Configured asks for an address, Present for an interface, and Usable for an interface whose
    // server also answers.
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
        // In redundancy mode being active is not enough, the slot must be the preferred one too:
        // preference 0 picks slot 1, preference 1 picks slot 2.
        return slot->active.load() != 0 && (!IsRedundancyMode() || IsPreferredSlot(slotNumber));
    case kSelectMain:
    case kSelectBackup:
    case kSelectLocal:
        // The selectors for a single server have the values of the slot numbers, so the two
        // compare directly.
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

// Applies the same conditions as IsMainSelected with kSelectActive and Usable. The backup version
// below differs in the slot and in asking for preference 1.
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

// Looks at the active and answering flags only, not at the interface or the preferred server. The
// two general selectors cover main and backup; the local slot counts only when asked for by its
// own selector.
bool CServerConnection::HasActiveServer(int32_t selector) const
{
    const auto activeAnswering = [this](int32_t n) {
        // Only slot constants or a selector checked against the slot range get here, so the
        // pointer is not null.
        const ServerSlot& slot = *SlotOrNull(n);
        return slot.active.load() != 0 && slot.answering.load() != 0;
    };
    if (selector == kSelectActive || selector == kSelectAny)
        return activeAnswering(kMainSlot) || activeAnswering(kBackupSlot);
    if (selector >= kSelectMain && selector <= kSelectLocal)
        return activeAnswering(selector);
    return false;
}

// Does not ask for the active flag, so a server on standby counts as usable when it has an
// interface and answers.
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

// Includes the local slot, unlike the general selectors of HasActiveServer. In redundancy mode
// only the preferred slot can satisfy the test.
bool CServerConnection::IsAnyServerActive() const
{
    for (int32_t n = kMainSlot; n <= kLocalSlot; ++n) {
        if (IsSlotSelected(n, kSelectActive, ServerTestKind::Usable))
            return true;
    }
    return false;
}

// Preferences count from 0 and slots from 1.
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
    // Connect may be replacing the text on another thread, so it is copied under the mutex.
    std::lock_guard lock(slot->textMutex);
    return slot->errorText;
}

std::u16string CServerConnection::GetServerDesignation(int32_t server) const
{
    const ServerSlot* slot = SlotOrNull(server);
    if (slot == nullptr)
        return {};
    // A designation of 0 gives a string of one null unit, while an unknown slot gives an empty
    // string.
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
    return slot != nullptr && _monitors.Ping(*slot);
}

// The factory and RegisterClient can block for long, so they run on a detached thread while this
// one waits for a result, the deadline or the end of the slot's run flag. Success clears the error
// text and stores the interface; the answering and active flags are not touched here. Each failure
// on a valid slot leaves its reason in the error text.
bool CServerConnection::Connect(int32_t slotNumber)
{
    ServerSlot* slot = SlotOrNull(slotNumber);
    if (slot == nullptr)
        return false;
    const auto setError = [slot](std::u16string text) {
        std::lock_guard lock(slot->textMutex);
        slot->errorText = std::move(text);
    };
    // With the slot's own number as selector the second test holds, which leaves the check for an
    // address.
    if (!IsSlotSelected(slotNumber, slotNumber, ServerTestKind::Configured)) {
        setError(u"Not configured.\r\n");
        return false;
    }

    // One connect at a time for all slots. The lock is held through the wait, so another slot's
    // connect may first have to wait out this one.
    std::lock_guard connectLock(_connectLock);
    // A connect counts as a call in flight, so releasing this slot alone pauses for it as well.
    ++slot->callsInFlight;

    // Shared by the waiting and the connecting thread and freed by whichever lets go last. A
    // server that arrives after the time-out stays in here and its reference goes with the state,
    // without reaching the slot.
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
                 name = ServerCallOutputs::TextBlock<kClientNameUnits>(ClientName()), slotNumber] {
        ThreadActivityScope scope("_CreateInterface");
        std::shared_ptr<IIoServer> server;
        int32_t status = kIoStatusFail;
        try {
            if (factory)
                status = factory(slotNumber, address, server);
            // A factory that reports success without a server counts as failed, so the
            // registration below never goes through a null pointer.
            if (status == 0 && server == nullptr)
                status = kIoStatusFail;
            // Registering is part of connecting: if it throws, the server is dropped and the
            // connect fails.
            if (status == 0)
                server->RegisterClient(name.data());
        } catch (...) {
            LogCaughtException("_CreateInterface", "CServerConnection::Connect");
            status = kIoStatusFail;
            server = nullptr;
        }
        {
            // The three fields change under one lock, so the waiter never sees finished with half
            // a result.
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
        // Nothing signals the condition when the run flag is cleared, so the wait wakes every 100
        // ms to look. If the slot is not running at all there is no wait, and an unfinished
        // connect is then reported as timed out.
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
        // Cleared before the interface is stored, so that whoever finds the new interface does not
        // read the error of an earlier try.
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
    const auto name = ServerCallOutputs::TextBlock<kClientNameUnits>(ClientName());
    std::copy(name.begin(), name.end(), request.clientName);
    return _calls->InitializeOn(selector, request).ok;
}

// Waits until the configurations of main and backup allow a start, then runs the initialisation
// steps in order. Both servers are asked again on each turn, whichever slot is being initialised.
void CServerConnection::InitializeServer(int32_t slotNumber)
{
    for (;;) {
        char16_t mainStamp[kConfigStampUnits] = {};
        char16_t backupStamp[kConfigStampUnits] = {};
        int32_t mainCounter = 0;
        int32_t backupCounter = 0;
        const bool mainAnswered = GetConfigLastChange(kSelectMain, mainStamp, mainCounter);
        const bool backupAnswered = GetConfigLastChange(kSelectBackup, backupStamp, backupCounter);
        // Goes on when either server gives no answer, when the stamps are equal, or when both
        // counters are non-zero. With different stamps, counters 3 and 0 keep waiting, while 3 and
        // 5 go on.
        if (!mainAnswered || !backupAnswered || std::u16string_view(mainStamp) == std::u16string_view(backupStamp)
            || (mainCounter != 0 && backupCounter != 0)) {
            break;
        }
        // Bounded only by shutdown: the servers must agree first.
        if (!IsRunning(slotNumber))
            return;
        if (_services.monitorClock != nullptr)
            _services.monitorClock->Sleep(slotNumber, kInitializeRetryMs);
    }
    // The run flag is looked at before each step, so a stop takes effect between steps. A step
    // that fails does not keep the later ones from running.
    for (int32_t step = 0; step < kInitializeSteps && IsRunning(slotNumber); ++step)
        Initialize(slotNumber, step);
}

// Only the success of the call counts; the answer itself is dropped.
bool CServerConnection::CheckServer(int32_t slotNumber)
{
    int32_t answer = 0;
    return _calls->CheckServerOn(slotNumber, &answer).ok;
}

// The state is always written, while designation and number may be null when not wanted.
bool CServerConnection::GetActiveServer(int32_t selector, int32_t& state, char16_t* designation, int32_t* number)
{
    int32_t answerState = 0;
    char16_t answerDesignation = 0;
    int32_t answerNumber = 0;
    const bool ok = _calls->GetActiveServerOn(selector, &answerState, &answerDesignation, &answerNumber).ok;
    // A failed call may have filled some of the answers, so all three go back to 0 and the caller
    // gets no partial result.
    if (!ok) {
        answerState = 0;
        answerDesignation = 0;
        answerNumber = 0;
    }
    state = answerState;
    if (designation != nullptr)
        *designation = answerDesignation;
    if (number != nullptr)
        *number = answerNumber;
    return ok;
}

// The interface stays in the slot: the Present test still passes while Usable fails.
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
        // Emptying the slot first means that new calls find no interface, while this local
        // reference keeps the object for the pause below.
        std::shared_ptr<IIoServer> released = slot->interface.exchange(nullptr);
        slot->answering = 0;
        slot->active = 0;
        // Releasing a single slot gives its calls in flight one fixed second before the reference
        // goes. Releasing all slots does not pause.
        if (single && slot->callsInFlight.load() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(kReleaseWaitMs));
        released.reset();
    }
}

// Runs once; later calls return at once. The destructor does not call it, so the owner has to if
// the servers are to be told that the client leaves.
void CServerConnection::Shutdown()
{
    if (_shutDown)
        return;
    _shutDown = true;
    // Stopped first, so that the monitors no longer work on the slots while these are being
    // emptied.
    _monitors.Stop();
    // Telling a server goodbye needs its interface, so this comes before the release.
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
    ServerCallOutputs::ClearUnless(_calls->QueryPageState(pageNumber, &state).ok, state);
    return state;
}

bool CServerConnection::CountAlarms(const GroupTable& groups, AlarmCountRecord& counts)
{
    return ServerCallOutputs::ClearUnless(_calls->CountAlarms(&groups, &counts).ok, counts);
}

// The time stamp must not be null and needs room for 30 units. The answer goes to a local buffer
// first, so a failed call leaves the caller an empty text and a counter of 0, not a partial
// answer.
bool CServerConnection::GetConfigLastChange(int32_t selector, char16_t* timeStamp, int32_t& counter)
{
    std::array<char16_t, kConfigStampUnits> stamp{};
    int32_t answer = 0;
    if (!_calls->GetConfigLastChangeOn(selector, stamp.data(), &answer).ok) {
        timeStamp[0] = 0;
        counter = 0;
        return false;
    }
    ServerCallOutputs::CopyBoundedText(timeStamp, stamp.data(), kConfigStampUnits);
    counter = answer;
    return true;
}

// Only tells the server; the slot keeps its interface until ReleaseInterfaces.
bool CServerConnection::DisconnectClient(int32_t slotNumber)
{
    const auto name = ServerCallOutputs::TextBlock<kClientNameUnits>(ClientName());
    return _calls->DisconnectClientOn(slotNumber, name.data()).ok;
}

bool CServerConnection::GetSystemHealthStatus(SystemHealthRecord& record, int32_t selector)
{
    return ServerCallOutputs::ClearUnless(_calls->GetSystemHealthStatusOn(selector, &record).ok, record);
}

bool CServerConnection::ForceServerAction(int32_t selector, int32_t action)
{
    return _calls->ForceServerActionOn(selector, action).ok;
}

// --- time synchronisation ---

bool CServerConnection::SyncTime(std::string_view callerText)
{
    IoSystemTime time{};
    IoTimeZoneInformation zone{};
    // The order matters: after a failed call the records are not applied, so zeroed or partly
    // filled ones never reach the clock.
    return _calls->TimeSync(&zone, &time).ok && _timeSync.ApplyServerTime(time, zone, callerText);
}
