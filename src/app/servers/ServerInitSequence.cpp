/*
 * Brings up the three servers one after another from a single Run, which decides per slot whether
 * to ping, connect, wait for matching databases and run the initialisation steps. A slot that
 * fails is marked uninitialised and the run moves on to the next one. Cancellation is a flag
 * polled between the stages and inside the loops, so a cancelled run falls through quickly instead
 * of being interrupted. Three flags carry results across slots: whether an active server was seen,
 * whether operation was started and whether any slot was initialised.
 */
#include "app/servers/ServerInitSequence.h"

#include "app/servers/IInitProgress.h"
#include "app/servers/IServerInitTarget.h"
#include "app/servers/IStartupFrame.h"
#include "platform/Utf.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

// Slot numbers count from 1 while Settings::servers counts from 0, hence the slot - 1 at each
// lookup.
constexpr int32_t kMain = 1;
constexpr int32_t kBackup = 2;
constexpr int32_t kLocal = 3;

bool EqualNoCase(std::string_view a, std::string_view b)
{
    // The characters are taken as unsigned char because std::tolower is undefined for negative
    // values, which a plain char above 127 can be.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

} // namespace

ServerInitSequence::ServerInitSequence(IServerInitTarget& target, Settings settings, IInitProgress& progress,
                                       IStartupFrame& frame)
    : _target(target)
    , _settings(std::move(settings))
    , _progress(progress)
    , _frame(frame)
{}

std::string ServerInitSequence::Name(int32_t slot)
{
    return slot == kMain ? "Server_1" : slot == kBackup ? "Server_2" : "Server_L";
}

std::string ServerInitSequence::StepName(int32_t step) const
{
    // The step is not range-checked: it must lie in 0..kStepCount - 1, as the loop in
    // InitializeServer guarantees.
    const std::size_t index = static_cast<std::size_t>(step);
    const std::string& name = _settings.stepNames[index];
    return name.empty() ? std::string(kStepNames[index]) : name;
}

void ServerInitSequence::Show(const std::string& text, int32_t waitMs)
{
    // The text is shown even after a cancel; only the wait behind it is dropped.
    _progress.ShowStatus(text);
    if (waitMs > 0)
        Wait(waitMs);
}

void ServerInitSequence::Wait(int32_t milliseconds)
{
    if (!_cancelled)
        _progress.Sleep(milliseconds);
}

void ServerInitSequence::StartOperationOnce()
{
    // Reached both from InitializeServer, as soon as an active server shows up, and from the end
    // of Run; the flag keeps the frame from being started twice.
    if (_operationStarted)
        return;
    _operationStarted = true;
    _frame.StartOperation();
}

void ServerInitSequence::Run()
{
    const std::array<Server, 3>& servers = _settings.servers;
    _frame.SetLastAlarmLines();

    if (_settings.uptimeMs < kDelayedStartUptimeMs && _settings.delayedStartMs > 0) {
        // Counts down in whole seconds, both ends included: 5000 ms gives seconds = 5, k runs 0..5
        // and the texts go from 6 down to 1, so the wait lasts six seconds.
        const int64_t seconds = _settings.delayedStartMs / 1000;
        for (int64_t k = 0; k <= seconds && !_cancelled; ++k)
            Show("Start in: " + std::to_string(seconds - k + 1) + " seconds.", 1000);
    }

    for (int32_t slot = kMain; slot <= kLocal; ++slot) {
        const Server& server = servers[static_cast<std::size_t>(slot - 1)];
        if (slot != kLocal && server.configured && server.address.empty())
            Show(Name(slot) + ": not used!!!", 500);
        if (slot == kLocal && !server.address.empty())
            Show(Name(slot) + ": used!!!", 500);
        // Called for all three slots, even with an empty address, and before any ping or connect.
        _target.StartServer(slot, server.address);
    }
    for (int32_t slot = kMain; slot <= kLocal; ++slot) {
        const Server& server = servers[static_cast<std::size_t>(slot - 1)];
        // The first configured slot whose host name is this computer's wins; the break keeps a
        // host listed twice from being reported twice.
        if (server.configured && EqualNoCase(server.hostName, _settings.computerName)) {
            _frame.OwnServer(slot);
            _target.SetTimeZoneCheckSlot(slot);
            break;
        }
    }
    if (_cancelled)
        return;

    // Server_1, and Server_2 along with it when it answers at once.
    bool backupConnected = false;
    const Server& main = servers[0];
    const Server& backup = servers[1];
    if (!main.configured) {
        _target.SetInitialized(kMain, false);
        Show("No " + Name(kMain) + " configured...", 2000);
    } else {
        Show("Connect " + Name(kMain) + ": " + main.address, 500);
        if (!_target.PingServer(kMain)) {
            _target.SetInitialized(kMain, false);
            Show("Ping to " + Name(kMain) + " failed", 1000);
            Show(Name(kMain) + " failed...", 5000);
        } else {
            Show("Ping " + Name(kMain) + " successful", 500);
            // The result is not looked at here; a failed start is recognised below by a non-empty
            // server error text.
            _target.Connect(kMain);
            if (backup.configured) {
                Show("Connect " + Name(kBackup) + ": " + backup.address, 500);
                // Without an answer backupConnected stays false, and the Server_2 stage below
                // pings the slot once more, this time reporting the failure.
                if (_target.PingServer(kBackup)) {
                    _target.Connect(kBackup);
                    Show("Ping " + Name(kBackup) + " successful", 500);
                    backupConnected = true;
                    // Both servers have to be connected before their database versions can be
                    // compared, so this comes after the second Connect and before Server_1 is
                    // initialised.
                    if (!_settings.independentServers)
                        WaitForDatabases(kMain, kBackup);
                }
            }
            const std::u16string error = _target.GetServerErrorText(kMain);
            if (!error.empty()) {
                _target.SetInitialized(kMain, false);
                Show(Name(kMain) + ": " + platform::ToUtf8(error), 5000);
            } else {
                InitializeServer(kMain, false);
            }
            // Server_2 skips ConnectFirst in this case, which would otherwise reset the progress
            // bar for its steps.
            if (backupConnected)
                _progress.SetProgress(0);
        }
    }
    if (_cancelled)
        return;

    // Server_2.
    bool backupReady = backupConnected;
    if (!backupConnected) {
        if (!backup.configured) {
            _target.SetInitialized(kBackup, false);
            Show("No " + Name(kBackup) + " configured...", 2000);
        } else {
            backupReady = ConnectFirst(kBackup, 2000, true);
        }
    }
    if (backupReady) {
        const std::u16string error = _target.GetServerErrorText(kBackup);
        if (!error.empty()) {
            _target.SetInitialized(kBackup, false);
            Show(Name(kBackup) + ": " + platform::ToUtf8(error), 5000);
        } else {
            InitializeServer(kBackup, true);
        }
    }
    if (_cancelled)
        return;

    // Server_L.
    const Server& local = servers[2];
    if (!local.configured) {
        _target.SetInitialized(kLocal, false);
    } else if (ConnectFirst(kLocal, 2000, true)) {
        // The local server is compared with one partner only: Server_1 if it answers the role
        // query, else Server_2. If neither answers, it is initialised without waiting.
        if (!_settings.independentServers) {
            if (main.configured && _target.AnswersRoleQuery(kMain))
                WaitForDatabases(kMain, kLocal);
            else if (backup.configured && _target.AnswersRoleQuery(kBackup))
                WaitForDatabases(kBackup, kLocal);
        }
        const std::u16string error = _target.GetServerErrorText(kLocal);
        if (!error.empty()) {
            _target.SetInitialized(kLocal, false);
            Show(Name(kLocal) + ": " + platform::ToUtf8(error), 5000);
        } else {
            InitializeServer(kLocal, true);
        }
    }
    if (_cancelled)
        return;

    _progress.SetProgress(kStepCount - 1);
    _target.SetStartupDone(kFinishMainAndBackup);

    // With _activeFound set, operation has already been started during a slot's steps, so nothing
    // is left to do.
    if (!_activeFound) {
        if (_anyInitialized) {
            Show("Wait for Active IOServer");
            for (int32_t i = 0; i < kActiveServerWaits && !_cancelled; ++i) {
                Wait(kActiveServerWaitMs);
                if (_target.HasActiveServer())
                    break;
            }
        }
        // Operation starts even when the waits ran out or no slot was initialised; only a cancel
        // prevents it.
        if (!_cancelled)
            StartOperationOnce();
    }
}

// True means that the ping was answered, not that the connect succeeded; callers still have to
// check the slot's error text.
bool ServerInitSequence::ConnectFirst(int32_t slot, int32_t failedWaitMs, bool resetProgress)
{
    const Server& server = _settings.servers[static_cast<std::size_t>(slot - 1)];
    Show("Connect " + Name(slot) + ": " + server.address, 500);
    if (resetProgress)
        _progress.SetProgress(0);
    if (!_target.PingServer(slot)) {
        _target.SetInitialized(slot, false);
        Show("Ping to " + Name(slot) + " failed", 1000);
        Show(Name(slot) + " failed...", failedWaitMs);
        return false;
    }
    _target.Connect(slot);
    Show("Ping " + Name(slot) + " successful", 500);
    return true;
}

void ServerInitSequence::InitializeServer(int32_t slot, bool watchActive)
{
    std::u16string lastChange;
    int32_t flag = 0;
    // A non-zero flag skips all the steps and counts the slot as initialised. If the query itself
    // fails, the steps are run.
    if (_target.GetConfigLastChange(slot, lastChange, flag) && flag != 0) {
        _target.SetInitialized(slot, true);
        _anyInitialized = true;
        _target.SetStartupDone(slot);
        return;
    }
    bool allSucceeded = true;
    for (int32_t step = 0; step < kStepCount && !_cancelled; ++step) {
        Show("Initializing on " + Name(slot) + ": " + StepName(step));
        // After the first failed step the remaining ones are still tried, but without the pause
        // before each.
        if (allSucceeded)
            Wait(kStepWaitMs);
        if (!_target.Initialize(slot, step))
            allSucceeded = false;
        // Server_1 is initialised with watchActive false, so operation can start early only during
        // the steps of Server_2 or Server_L.
        if (watchActive && !_activeFound && _target.HasActiveServer()) {
            _activeFound = true;
            StartOperationOnce();
        }
        _progress.StepProgress();
    }
    if (allSucceeded && !_cancelled) {
        _target.SetInitialized(slot, true);
        _anyInitialized = true;
    }
    // Reported after failed or cancelled steps as well; success is told separately through
    // SetInitialized.
    _target.SetStartupDone(slot);
}

void ServerInitSequence::WaitForDatabases(int32_t a, int32_t b)
{
    // No limit on the rounds: two answering servers must agree first. A
    // server that stops answering, or the operator's quit, ends it.
    while (!_cancelled) {
        std::u16string textA;
        std::u16string textB;
        int32_t flagA = 0;
        int32_t flagB = 0;
        Show("Retrieve Database Version " + Name(a));
        if (!_target.GetConfigLastChange(a, textA, flagA))
            return;
        Show("Retrieve Database Version " + Name(b));
        if (!_target.GetConfigLastChange(b, textB, flagB))
            return;
        // Done when the two stamps match or when both flags are set; one flag alone with differing
        // stamps means another round after a second's pause.
        if (textA == textB || (flagA != 0 && flagB != 0))
            return;
        Show("Waiting to Synchronize Databases between " + Name(a) + " and " + Name(b), 1000);
    }
}
