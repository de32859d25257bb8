/*
 * Holds small services that the shell calls, most of them built on optional helpers that may be
 * null, in which case the method does less or reports failure. The password checks share
 * ConfirmPassword, with one tick for each kind of action. For the full-screen bars,
 * WriteBarSettings and MarkUserActivity note when the bars were last in use, and CheckBarTimeout
 * clears them from another thread, so this state is touched under _barMutex. The replay input is
 * created, given its view, started and later stopped in that order.
 */
#include "app/station/StationServices.h"

#include "SystemUtilities/CQORLog.h"
#include "app/desktop/IPasswordPrompt.h"
#include "app/station/IReplayInputFactory.h"
#include "app/station/ITextItems.h"
#include "app/station/ServerMachineFlags.h"
#include "app/station/StationIni.h"
#include "app/station/StationSettings.h"
#include "app/system/ElapsedTime.h"
#include "connection/CServerConnection.h"
#include "connection/ChannelRecordWrites.h"
#include "connection/LocalDevices/IEasPanel.h"
#include "connection/LocalDevices/IReplayInput.h"
#include "platform/IMessageBox.h"

#include <algorithm>
#include <utility>

StationServices::StationServices(const StationSettings& settings, const ITextItems& texts, Services services)
    : _settings(settings)
    , _texts(texts)
    , _services(std::move(services))
{
    // No lock is needed here, as no other thread can know the object yet.
    _bars.bottom = settings.useBottomBarOnFsm != 0;
    _bars.top = settings.useTopDlgBarOnFsm != 0;
}

// Defined here and not in the header because deleting _replayInput needs the complete IReplayInput
// type.
StationServices::~StationServices() { StopReplayInput(); }

uint32_t StationServices::Now() const
{
    return _services.ticks != nullptr ? _services.ticks->GetTickCount() : _systemTicks.GetTickCount();
}

// Every confirmation within the period extends it; a refusal makes the next
// action ask again.
bool StationServices::ConfirmPassword(uint32_t& lastAcceptedTick, int32_t refreshSeconds, int32_t accessIndex)
{
    const uint32_t now = Now();
    // Tick 0 stands for never accepted and so asks at once. With a period of 10 seconds and an
    // acceptance at tick 5000, an action at 12000 passes without a question and moves the start of
    // the period to 12000. A negative period is raised to 0 first, because the cast would turn it
    // into a huge unsigned number.
    const bool due = lastAcceptedTick == 0
        || IsElapsedSeconds(lastAcceptedTick, static_cast<uint32_t>(std::max(refreshSeconds, 0)), now);
    if (due) {
        const PasswordAnswer answer = _services.passwordPrompt != nullptr
            ? _services.passwordPrompt->Ask(accessIndex, PasswordMode::Action)
            : PasswordAnswer::WithoutDialog();
        if (!answer.accepted) {
            // The message appears only when no user was found; other refusals return without one.
            if (!answer.userFound && _services.messageBox != nullptr) {
                _services.messageBox->Show(_texts.TextItem(kPasswordRefusedTextId), platform::kMbOk);
            }
            lastAcceptedTick = 0;
            return false;
        }
    }
    // now was taken before the dialog opened, so the time spent in the dialog already counts
    // towards the period.
    lastAcceptedTick = now;
    return true;
}

bool StationServices::CheckAcknowledgePassword()
{
    if (_settings.passwordAcknowledge == 0)
        return true;
    return ConfirmPassword(_lastAckPasswordTick, _settings.refreshTimePasswordAck, kAcknowledgeAccessIndex);
}

StationServices::SkipOutcome StationServices::SetChannelSkipWithPassword(int32_t channelNumber, int32_t skipState)
{
    // The password comes first, so a refused operator causes no server call. A missing connection
    // is reported as kServerFailed, although the password was accepted by then.
    if (!ConfirmPassword(_lastSkipPasswordTick, _settings.refreshTimeChangeSetupChannel, kSkipChannelAccessIndex))
        return SkipOutcome::kPasswordRefused;
    const bool skipped
        = _services.connection != nullptr && _services.connection->SetChannelSkip(channelNumber, skipState);
    return skipped ? SkipOutcome::kSkipped : SkipOutcome::kServerFailed;
}

UserActivitySwitches StationServices::ActivitySwitches() const
{
    // Tracking needs both the switch and a channel to write to; the key and mouse switches are
    // passed on independently of it.
    return UserActivitySwitches{.tracking
                                = _settings.userActionZentavialOnly != 0 && _settings.checkMouseMoveChannel > 0,
                                .keys = _settings.userActionCheckKeyPressZentavialOnly != 0,
                                .mouse = _settings.userActionCheckMouseMoveZentavialOnly != 0};
}

void StationServices::UpdateMouseMoveChannel()
{
    const int32_t channel = _settings.checkMouseMoveChannel;
    if (channel <= 0)
        return;
    if (!_mouseMoveChangeMarked && !IsElapsedMilliseconds(_lastMouseMoveCheckTick, kMouseMoveCheckPeriodMs, Now()))
        return;
    _mouseMoveChangeMarked = false;
    if (_services.connection == nullptr)
        return;
    _CHANUPDATERECORD record{};
    if (!_services.connection->UpdateChannelData(channel, record))
        return; // tried again at the next period
    const auto moving = static_cast<uint16_t>(_mouseMoving ? 1 : 0);
    // Written only when the state differs from what the server holds, which avoids a write at
    // every check.
    if (ChannelRecordWrites::DigitalState(record) == moving)
        return;
    // The record just read is altered and sent back, not built anew.
    ChannelRecordWrites::SetDigitalState(record, moving);
    if (!_services.connection->SetChannelData(channel, record)) {
        CQORLog::AddLog("The mouse-activity channel cannot be written", CQORLog::kReportError,
                        "StationServices::UpdateMouseMoveChannel", 0, channel);
    }
}

void StationServices::WriteBarSettings(bool bottom, bool top)
{
    if (_settings.useButtomBarsOnFsm == 0)
        return;
    bool bottomChanged = false;
    bool topChanged = false;
    {
        // The comparison and the new flags belong in one locked block, so that CheckBarTimeout
        // cannot clear the bars in between. The INI is written after the block, which keeps file
        // access out of the lock.
        std::lock_guard lock(_barMutex);
        bottomChanged = _bars.bottom != bottom;
        topChanged = _bars.top != top;
        _bars.bottom = bottom;
        _bars.top = top;
    }
    // With the timer the bars come and go with activity: not a setting.
    if (_settings.useButtomBarsOnFsmTimer == 0 && _services.ini != nullptr) {
        if (bottomChanged)
            _services.ini->WriteProfileInt("Settings", "USEBOTTOMBARONFSM", bottom ? 1 : 0);
        if (topChanged)
            _services.ini->WriteProfileInt("Settings", "USETOPDLGBARONFSM", top ? 1 : 0);
    }
    // Has to stay outside the locked block above: MarkUserActivity takes the same mutex, which is
    // not recursive.
    MarkUserActivity();
}

void StationServices::MarkUserActivity()
{
    if (_settings.useButtomBarsOnFsm == 0 || _settings.useButtomBarsOnFsmTimer == 0)
        return;
    std::lock_guard lock(_barMutex);
    if (_bars.bottom || _bars.top) {
        _barsShownTick = Now();
        _barsTimeNoted = true;
    }
}

void StationServices::CheckBarTimeout()
{
    const int32_t timeoutSeconds = _settings.useButtomBarsOnFsmTimer;
    std::lock_guard lock(_barMutex);
    // With no bar shown or no timer set, the noted time is dropped, so bars shown later start a
    // full period of their own.
    if (_settings.useButtomBarsOnFsm == 0 || timeoutSeconds == 0 || !(_bars.bottom || _bars.top)) {
        _barsTimeNoted = false;
        return;
    }
    // Read while the lock is held, as in MarkUserActivity, so now cannot be older than a tick
    // noted by the other thread.
    const uint32_t now = Now();
    // Bars that nobody has noted a time for get one at the first check and stay for a whole period
    // from there.
    if (!_barsTimeNoted) {
        _barsShownTick = now;
        _barsTimeNoted = true;
        return;
    }
    if (IsElapsedSeconds(_barsShownTick, static_cast<uint32_t>(std::max(timeoutSeconds, 0)), now)) {
        // Both bars go together. Only the flags change; the settings and the INI keep their
        // values.
        _bars = BarFlags{};
        _barsTimeNoted = false;
    }
}

StationServices::BarFlags StationServices::GetBarFlags() const
{
    std::lock_guard lock(_barMutex);
    return _bars;
}

bool StationServices::IsServerMachine() const
{
    const CServerConnection* connection = _services.connection;
    if (connection == nullptr)
        return false;
    const auto activeAndAnswering
        = [connection](int32_t slot) { return connection->IsSlotActive(slot) && connection->IsServerAnswering(slot); };
    const ServerMachineFlags flags
        = _services.serverMachine != nullptr ? *_services.serverMachine : ServerMachineFlags{};
    // The main and backup slots count only if this machine is flagged as that server; the local
    // slot needs no flag. Without the flags object only the local slot can give true.
    return (flags.mainServerPc && activeAndAnswering(CServerConnection::kMainSlot))
        || (flags.backupServerPc && activeAndAnswering(CServerConnection::kBackupSlot))
        || activeAndAnswering(CServerConnection::kLocalSlot);
}

bool StationServices::IsEasPanelActive() const
{
    return _settings.useMpcEasPanel != 0 && _services.easPanel != nullptr && _services.easPanel->IsRunning();
}

void StationServices::StartStopEasPanel()
{
    IEasPanel* panel = _services.easPanel;
    if (panel == nullptr)
        return;
    const bool wanted = _settings.useMpcEasPanel != 0;
    // Start and Stop are called only on a difference, so repeated calls do not disturb a panel
    // already in the wanted state.
    if (panel->IsRunning() == wanted)
        return;
    if (wanted)
        panel->Start();
    else
        panel->Stop();
}

bool StationServices::IsAutoLoginMarked() const
{
    // The answer is kept for the life of the object, so a mark added or removed later counts only
    // after a restart, and the log lines below appear once.
    if (_autoLoginMarked.has_value())
        return *_autoLoginMarked;
    constexpr const char* kSource = "StationServices::IsAutoLoginMarked";
    const std::string marker = _services.autoLoginMarker.string();
    // No write-back: the key appears only where someone put it on purpose.
    if (_services.ini != nullptr && _services.ini->GetProfileIntNoWrite("Settings", kAutoLoginKey).Or(0) != 0) {
        CQORLog::AddLog("Settings AUTOLOGIN of the station INI is refused: the station's own user can write that "
                        "file; only the machine's mark "
                            + marker + " switches automatic login on",
                        CQORLog::kReportError, kSource);
    }
    const MachineAutoLogin::FileFacts facts = MachineAutoLogin::Read(_services.autoLoginMarker);
    const std::string refusal = MachineAutoLogin::Refusal(facts);
    // An empty refusal text means that the mark is accepted. A mark that does not exist is the
    // ordinary case and stays unlogged; one that exists but is refused is logged with its reason.
    _autoLoginMarked = refusal.empty();
    if (*_autoLoginMarked) {
        CQORLog::AddLog("Automatic login is on (" + marker + "): password dialogs accept without a password",
                        CQORLog::kReportInformation, kSource);
    } else if (facts.exists) {
        CQORLog::AddLog("Automatic login stays off: " + refusal + " (" + marker + ")", CQORLog::kReportError, kSource);
    }
    return *_autoLoginMarked;
}

void StationServices::StartReplayInput()
{
    if (_settings.nmeaInReplayServerComPort == 0 || _replayInput != nullptr)
        return;
    if (_services.replayInputs == nullptr)
        return;
    _replayInput = _services.replayInputs->CreateReplayInput();
    // The view is handed over before Start, so the input already has it when it begins to run.
    if (_replayInput != nullptr)
        _replayInput->SetView(_replayView);
    // An input that did not start is kept. HasReplayInput stays true, IsReplayInputComError can
    // still ask it, and StopReplayInput must run before StartReplayInput tries again.
    if (_replayInput != nullptr && !_replayInput->Start()) {
        CQORLog::AddLog("The replay input did not start", CQORLog::kReportError, "StationServices::StartReplayInput");
    }
}

void StationServices::SetReplayView(IReplayServerView* view)
{
    // Remembered even when no input exists; StartReplayInput passes it to the next one it creates.
    _replayView = view;
    if (_replayInput != nullptr)
        _replayInput->SetView(view);
}

bool StationServices::IsReplayInputComError() const { return _replayInput != nullptr && _replayInput->IsComError(); }

void StationServices::StopReplayInput()
{
    if (_replayInput == nullptr)
        return;
    // Stopped before it is deleted; after the reset StartReplayInput may create a new one.
    _replayInput->Stop();
    _replayInput.reset();
}
