/*
 * Runs a worker thread that finds an answering server and keeps a watch on its share. In mode 0 a
 * cycle tries the two candidate addresses; in mode 1 it asks the station which configured servers
 * are active and tries those. AttemptWatch then starts, polls or stops the watcher of one pair.
 * The pairs are the worker's own while it runs; the stop and the worker meet through _running,
 * _pauseMutex and _pauseWake. StopThread has to come before the watches are touched from outside.
 */
#include "app/sync/CZentavialMimicSync.h"

#include "SystemUtilities/AsciiText.h"
#include "SystemUtilities/CQORLog.h"
#include "SystemUtilities/PathMapping.h"
#include "SystemUtilities/ThreadActivityScope.h"
#include "app/sync/IMimicSyncStation.h"
#include "connection/IPinger.h"
#include "platform/ProgramClock.h"
#include "platform/RemoteCallRunFlag.h"

#include <arpa/inet.h>

#include <charconv>
#include <chrono>
#include <utility>

namespace {

constexpr int32_t kFirstServerNumber = 111;
constexpr int32_t kLastServerNumber = 129;
constexpr int32_t kMainSlot = 1;
constexpr int32_t kBackupSlot = 2;

bool IsSet(const std::string& address) { return !address.empty() && !AsciiText::EqualsNoCase(address, "none"); }

} // namespace

CZentavialMimicSync::CZentavialMimicSync(bool logEnabled, Services services)
    : CZentavialMimicSync(logEnabled, std::move(services), Options{})
{}

// Members are built in the order of their declaration, so _services is ready when the mounts, the
// log and the candidates read it. Without a station address there are no candidates, and
// AttemptWatch refuses every server.
CZentavialMimicSync::CZentavialMimicSync(bool logEnabled, Services services, Options options)
    : _services(std::move(services))
    , _systemMounts(_services.shareRoot)
    , _options(options)
    , _log(_services.logFolder / std::string(kLogFileName), _services.logFolder / std::string(kBackupFileName),
           logEnabled)
    , _candidates(_services.stationAddress.empty()
                      ? ServerAddresses{}
                      : ConfiguredOnly(CandidateAddresses(_services.stationAddress, _services.configuredMain,
                                                          _services.configuredBackup),
                                       _services.configuredMain, _services.configuredBackup))
{
    _services.pinger.SetTimeout(kPingReplyWaitMs);
    for (WatchPair& pair : _pairs)
        pair.handler = std::make_unique<CDirectoryChangeHandler_Sync>(
            *this, _services.mimicsFolder, _services.shareMounts != nullptr ? *_services.shareMounts : _systemMounts);
    // The thread starts last because the worker uses the handlers at once. Without a thread the
    // flag is still raised, as CallStation and Pause report a stop when it is 0, and the owner can
    // then call RunCycle itself.
    if (_options.startThread)
        StartThread();
    else
        _running = 1;
}

CZentavialMimicSync::~CZentavialMimicSync()
{
    StopThread();
    // A worker left behind may still be using the watchers, so they are not touched then.
    if (!_workerLeft)
        StopWatches();
}

void CZentavialMimicSync::StartThread()
{
    if (_running || _thread.joinable())
        return;
    _running = 1;
    {
        // Reset before the thread exists, so that a later stop does not take the end of an earlier
        // run for the end of this one.
        std::lock_guard lock(_pauseMutex);
        _workerDone = false;
    }
    _thread = std::thread([this] { Worker(); });
    Log(kSourceName, "StartZentavialMimicSyncThread ", SyncTextLog::kInfo);
}

bool CZentavialMimicSync::StopThread()
{
    // A repeated stop gives the first one's answer: false when the worker was left behind.
    if (!_running)
        return !_workerLeft;
    bool ended = true;
    {
        std::unique_lock lock(_pauseMutex);
        // The flag drops under the mutex, so a worker about to pause cannot miss the wake-up, and
        // CallStation has either announced its call already or will refuse it.
        _running = 0;
        _pauseWake.notify_all();
        if (_thread.joinable()) {
            // A call to the station ends as the run flag drops, and the
            // station must outlive it.
            if (_inStationCall && _options.stopMeetsStationCall) {
                // CallStation needs this mutex to report the end of its call, so it must be free
                // while the callback runs.
                lock.unlock();
                _options.stopMeetsStationCall();
                lock.lock();
            }
            // This wait has no time limit; the limited one below begins once no station call is in
            // flight.
            _pauseWake.wait(lock, [this] { return _workerDone || !_inStationCall; });
            // The worker looks at the flag between files and wakes from every
            // pause; a read from a share that went away may still hang.
            ended = _pauseWake.wait_for(lock, std::chrono::milliseconds(_options.stopWaitMs),
                                        [this] { return _workerDone; });
        }
    }
    if (_thread.joinable()) {
        if (ended) {
            _thread.join();
        } else {
            // Destroying a std::thread that is still joinable would terminate the program.
            _thread.detach();
            _workerLeft = true;
            Log(kSourceName,
                "StopZentavialMimicSyncThread: the thread did not end within " + std::to_string(_options.stopWaitMs)
                    + " ms and is left to end on its own",
                SyncTextLog::kError);
            return false;
        }
    }
    Log(kSourceName, "StopZentavialMimicSyncThread ", SyncTextLog::kInfo);
    return true;
}

bool CZentavialMimicSync::HasWorkerEnded()
{
    std::lock_guard lock(_pauseMutex);
    return _workerDone;
}

void CZentavialMimicSync::Log(std::string_view source, std::string_view message, int32_t kind)
{
    _log.Log(source, message, kind);
}

void CZentavialMimicSync::LogSync(std::string_view message, int32_t kind) { Log(kSourceName, message, kind); }

bool CZentavialMimicSync::Pause(int32_t milliseconds)
{
    // A supplied sleep runs its full time, as the wake-up of a stop does not reach it.
    if (_options.sleep) {
        _options.sleep(std::chrono::milliseconds(milliseconds));
        return _running.load() != 0;
    }
    std::unique_lock lock(_pauseMutex);
    _pauseWake.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return _running.load() == 0; });
    return _running.load() != 0;
}

bool CZentavialMimicSync::IsWatching(int32_t pair) const
{
    return pair >= 0 && pair < static_cast<int32_t>(_pairs.size()) && _pairs[static_cast<std::size_t>(pair)].started;
}

CZentavialMimicSync::ServerAddresses CZentavialMimicSync::CandidateAddresses(const std::string& stationAddress,
                                                                             const std::string& configuredMain,
                                                                             const std::string& configuredBackup)
{
    // An odd last number 115 gives 113 and 114, an even 116 gives the same pair. 112 gives 109 and
    // 110, both too low, so the configured addresses are used. 131 gives 129 and 130 and is kept,
    // because only one of the two lies above the limit.
    const std::size_t dot = stationAddress.rfind('.');
    int32_t last = 0;
    const char* first = dot == std::string::npos ? nullptr : stationAddress.data() + dot + 1;
    const char* end = stationAddress.data() + stationAddress.size();
    // An empty or overflowing last part passes this test with the number still 0; the resulting -3
    // and -2 then fail the range test below.
    if (first == nullptr || std::from_chars(first, end, last).ptr != end)
        return {configuredMain, configuredBackup};
    const int32_t main = (last % 2 != 0) ? last - 2 : last - 3;
    const int32_t backup = main + 1;
    if ((main < kFirstServerNumber && backup < kFirstServerNumber)
        || (main > kLastServerNumber && backup > kLastServerNumber))
        return {configuredMain, configuredBackup};
    const std::string prefix = stationAddress.substr(0, dot + 1);
    return {prefix + std::to_string(main), prefix + std::to_string(backup)};
}

CZentavialMimicSync::ServerAddresses CZentavialMimicSync::ConfiguredOnly(ServerAddresses candidates,
                                                                         const std::string& configuredMain,
                                                                         const std::string& configuredBackup)
{
    // Either candidate may match either configured address, so a swapped pair is accepted. One
    // candidate that matches neither drops both.
    auto configured = [&](const std::string& address) {
        return IsSet(address) && (address == configuredMain || address == configuredBackup);
    };
    if (configured(candidates.main) && configured(candidates.backup))
        return candidates;
    // "none" becomes an empty text here.
    return {IsSet(configuredMain) ? configuredMain : std::string(),
            IsSet(configuredBackup) ? configuredBackup : std::string()};
}

std::filesystem::path CZentavialMimicSync::SharePath(const std::string& address) const
{
    return PathMapping::ToNative("\\\\" + address + "\\Mimics", _services.shareRoot);
}

bool CZentavialMimicSync::Ping(const std::string& address)
{
    // Only numeric IPv4 text is pinged; a host name counts as a server that does not answer.
    in_addr parsed{};
    if (::inet_pton(AF_INET, address.c_str(), &parsed) != 1)
        return false;
    return _services.pinger.Ping(parsed.s_addr, kPingAttempts);
}

// Takes one pair a step further and returns true only when its share is being watched. In mode 0
// two false results make RunCycle change the mode.
bool CZentavialMimicSync::AttemptWatch(const std::string& address, WatchPair& pair)
{
    if (!IsSet(address) || _services.stationAddress.empty() || address == _services.stationAddress)
        return false;
    if (!Ping(address)) {
        if (pair.started)
            pair.watcher.StopAll();
        pair.started = false;
        // A server that went away and came back is copied at its first answer, without waiting for
        // the retry time.
        pair.gaveUp = false;
        return false;
    }
    if (pair.gaveUp) {
        if (platform::SteadyNow() < pair.retryAt)
            return false;
        pair.gaveUp = false;
    }
    if (pair.started) {
        pair.watcher.Poll();
        return true;
    }
    pair.started = true;
    const std::filesystem::path source = SharePath(address);
    // The watcher can still be running although started is false: RunCycle clears the flag without
    // stopping it when it returns to mode 0.
    if (pair.watcher.IsWatching())
        pair.watcher.StopAll();
    // The handler needs its source and both modes before Start, since the first copy reads them.
    pair.handler->SetSourceRoot(source);
    pair.handler->SetServerPcCopyMode(_services.serverPc);
    pair.handler->SetPropagateRemovals(_services.serverPc);
    pair.watcher.Start(source, *pair.handler);
    if (!pair.handler->InitialCopyDone()) {
        pair.watcher.StopAll();
        pair.started = false;
        // A first copy cut short by a stop is not a failure of the share, so no retry is planned
        // and nothing is reported.
        pair.gaveUp = _running.load() != 0;
        if (pair.gaveUp) {
            pair.retryAt = platform::SteadyNow() + std::chrono::milliseconds(_options.giveUpRetryMs);
            // The sync log is off by default: the station's own log says it.
            if (!pair.toldGivenUp)
                CQORLog::AddLog("The mimic share " + source.string()
                                    + " cannot be copied; pages changed there do not "
                                      "reach this station until a copy succeeds, tried again every "
                                    + std::to_string(_options.giveUpRetryMs / 1000) + " s",
                                CQORLog::kReportError, kSourceName);
            // Kept through lost pings and later failures, so an outage is reported once until a
            // copy succeeds.
            pair.toldGivenUp = true;
        }
        return false;
    }
    if (pair.toldGivenUp)
        CQORLog::AddLog("The mimic share " + source.string() + " is copied and watched again",
                        CQORLog::kReportInformation, kSourceName);
    pair.toldGivenUp = false;
    return true;
}

bool CZentavialMimicSync::CallStation(const std::function<void()>& call)
{
    {
        std::lock_guard lock(_pauseMutex);
        if (!_running)
            return false;
        // Set under the same lock as the test of the run flag: a stop either sees this call and
        // waits for it, or the call does not begin.
        _inStationCall = true;
    }
    call();
    {
        std::lock_guard lock(_pauseMutex);
        _inStationCall = false;
    }
    _pauseWake.notify_all();
    return _running.load() != 0;
}

void CZentavialMimicSync::RunCycle()
{
    if (_mode == 0) {
        // Both servers are tried in every cycle, also when the first is already watched; one
        // success is enough to stay in mode 0.
        const bool main = AttemptWatch(_candidates.main, _pairs[0]);
        const bool backup = AttemptWatch(_candidates.backup, _pairs[1]);
        if (!main && !backup)
            _mode = 1;
        return;
    }
    int32_t state = 0;
    bool answered = false;
    if (!CallStation([&] { answered = _services.station.ActiveServerState(kMainSlot, state); }))
        return;
    if (answered && state != 0)
        AttemptWatch(_services.configuredMain, _pairs[0]);
    // Reset so that the main server's state cannot be taken for the back-up's.
    state = 0;
    if (!CallStation([&] { answered = _services.station.ActiveServerState(kBackupSlot, state); }))
        return;
    if (answered && state != 0)
        AttemptWatch(_services.configuredBackup, _pairs[1]);
    // The station's own address is left out because AttemptWatch would refuse it, and its answer
    // would only switch the mode back and forth.
    if ((IsSet(_candidates.main) && _candidates.main != _services.stationAddress && Ping(_candidates.main))
        || (IsSet(_candidates.backup) && _candidates.backup != _services.stationAddress && Ping(_candidates.backup))) {
        // The pairs may be watching other addresses than the candidates, so each must start again
        // with a first copy in the next cycle.
        _pairs[0].started = false;
        _pairs[1].started = false;
        _mode = 0;
    }
}

void CZentavialMimicSync::StopWatches()
{
    for (WatchPair& pair : _pairs) {
        pair.watcher.StopAll();
        pair.started = false;
    }
}

void CZentavialMimicSync::Worker()
{
    ThreadActivityScope activity(kActivityName);
    // Stopped, a call to the station ends at once instead of with its
    // time-out, which the stop would otherwise wait for.
    const RemoteCallRunFlag boundCalls(_running);
    while (_running.load() != 0) {
        activity.SetActive();
        RunCycle();
        activity.SetSleep();
        Pause(_options.cyclePauseMs);
    }
    // The worker stops its own watches before it reports its end, so the destructor does not meet
    // it there.
    StopWatches();
    activity.Finish();
    std::lock_guard lock(_pauseMutex);
    // This comes last because StopThread waits for it with a time limit and then joins without
    // one.
    _workerDone = true;
    _pauseWake.notify_all();
}
