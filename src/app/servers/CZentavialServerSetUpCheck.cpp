/*
 * Watches on its own thread for the configuration tool's program and clears up after it has
 * vanished. Worker runs RunCheck, pauses, and repeats until StopThread sets _running to 0.
 * RunCheck debounces the program's coming and going through one counter; if this client held the
 * tool when the program was recognised, its disappearance leads to HandleVanishedTool. That logs
 * the server's locks, asks for their release and completes the tool's cancel if the tool is still
 * held. The same beat drives the bar timeout and the log's time format.
 */
#include "app/servers/CZentavialServerSetUpCheck.h"

#include "SystemUtilities/ThreadActivityScope.h"
#include "app/servers/IConfigToolHolder.h"
#include "app/servers/IServerLocks.h"
#include "app/station/IFullScreenBarTimer.h"
#include "app/system/IRunningPrograms.h"
#include "connection/ConfigurationRecords.h"
#include "platform/RemoteCallRunFlag.h"
#include "platform/Utf.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

std::string HolderText(const char16_t* text, std::size_t capacity)
{
    // The search stops at the capacity, so a name that fills its field without a terminator is
    // still read within bounds.
    const char16_t* end = std::find(text, text + capacity, u'\0');
    return platform::ToUtf8(std::u16string_view(text, static_cast<std::size_t>(end - text)));
}

} // namespace

CZentavialServerSetUpCheck::CZentavialServerSetUpCheck(Station station, const IRunningPrograms& programs,
                                                       IServerLocks& locks, IFullScreenBarTimer& barTimer,
                                                       IConfigToolHolder* toolHolder)
    : CZentavialServerSetUpCheck(std::move(station), programs, locks, barTimer, toolHolder, Options{})
{}

CZentavialServerSetUpCheck::CZentavialServerSetUpCheck(Station station, const IRunningPrograms& programs,
                                                       IServerLocks& locks, IFullScreenBarTimer& barTimer,
                                                       IConfigToolHolder* toolHolder, Options options)
    : _station(std::move(station))
    , _programs(programs)
    , _locks(locks)
    , _barTimer(barTimer)
    , _toolHolder(toolHolder)
    , _options(options)
    , _log(_station.logFolder / std::string(kLogFileName), _station.logFolder / std::string(kBackupFileName), true)
{
    // Started from the constructor's body, when the members the worker uses are already built.
    if (_options.startThread)
        StartThread();
}

CZentavialServerSetUpCheck::~CZentavialServerSetUpCheck() { StopThread(); }

void CZentavialServerSetUpCheck::StartThread()
{
    // A second start does nothing; assigning a new thread over a joinable one would terminate the
    // program.
    if (_running || _thread.joinable())
        return;
    _running = 1;
    _thread = std::thread([this] { Worker(); });
}

void CZentavialServerSetUpCheck::StopThread()
{
    if (!_running)
        return;
    {
        // Set under the pause mutex, so the worker cannot test the flag, miss the wake-up and
        // sleep out a full pause.
        std::lock_guard lock(_pauseMutex);
        _running = 0;
    }
    _pauseWake.notify_all();
    if (_thread.joinable())
        _thread.join();
}

void CZentavialServerSetUpCheck::Log(const std::string& message)
{
    // Every line of this log carries the error tag, whatever it reports.
    _log.Log(kSourceName, message, SyncTextLog::kError);
}

void CZentavialServerSetUpCheck::RunCheck()
{
    _barTimer.CheckBarTimeout();
    const bool running = _programs.IsRunning(kToolProgram);
    // Were kSeenAfterChecks 3, three running checks in a row would mark the program as seen, and
    // one miss before that starts the count again. Once it is seen, three misses in a row are
    // needed to call it gone, as each running check refills the counter.
    if (!_seen) {
        if (!running) {
            _count = 0;
        } else if (++_count >= kSeenAfterChecks) {
            // Asked once, at recognition: a tool taken later in the same run does not count when
            // the program vanishes.
            _announced = HoldsTool();
            _seen = true;
        }
    } else if (running) {
        _count = kSeenAfterChecks;
    } else if (--_count <= 0) {
        _count = 0;
        if (_announced)
            HandleVanishedTool();
        _announced = false;
        _seen = false;
    }
    if (++_ticks > kTimeFormatChecks) {
        _ticks = 0;
        _log.RebuildTimeFormat();
    }
}

void CZentavialServerSetUpCheck::HandleVanishedTool()
{
    LockingStatusRecord status{};
    // If the status cannot be read, the lock part is skipped, but the held tool below is still
    // dealt with.
    if (_locks.ReadLockStatus(status) && (status.remoteLocks > 0 || status.localLocks > 0)) {
        bool logged = false;
        if (status.remoteLocks > 0) {
            const std::string owner = HolderText(status.remoteHolder, std::size(status.remoteHolder));
            // The one lock this client holds itself is its own business.
            if (!(status.remoteLocks == 1 && owner == _station.clientName)) {
                Log("Server is Remote Locked: " + std::to_string(status.remoteLocks) + " Times By: '" + owner + "'");
                logged = true;
            }
        }
        if (status.localLocks > 0) {
            const std::string owner = HolderText(status.localHolder, std::size(status.localHolder));
            Log("Server is Local Locked: " + std::to_string(status.localLocks) + " Times By: '" + owner + "'");
            logged = true;
        }
        // The release depends on a lock having been logged: a single remote lock under this
        // client's own name, with no local locks, is left alone.
        if (logged && _locks.UnlockDatabase())
            Log("Unlocked Database");
    }
    // Asked again because the answer kept in _announced dates from recognition and the tool may
    // have been given back since. A true answer also means that _toolHolder is not null.
    if (HoldsTool()) {
        Log("YOQ Stop NOT detected by this Zentavial");
        _toolHolder->CompleteToolCancel();
    }
}

bool CZentavialServerSetUpCheck::HoldsTool() const { return _toolHolder != nullptr && _toolHolder->HoldsTool(); }

void CZentavialServerSetUpCheck::Worker()
{
    ThreadActivityScope activity(kActivityName);
    // The stop (the exit) does not wait out a lock call the server holds.
    const RemoteCallRunFlag boundCalls(_running);
    // The check comes before the pause, so the first one runs at once, and the time from one check
    // to the next is the pause plus the check's own length.
    while (_running.load() != 0) {
        activity.SetActive();
        RunCheck();
        activity.SetSleep();
        std::unique_lock lock(_pauseMutex);
        _pauseWake.wait_for(lock, std::chrono::milliseconds(_options.checkPauseMs),
                            [this] { return _running.load() == 0; });
    }
    activity.Finish();
}
