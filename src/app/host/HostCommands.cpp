/*
 * Carries out the general commands by number and the EAS attended command, through the main frame,
 * the server connection and the call wrappers that _started reaches. The small private helpers use
 * _started without a test, so a caller must have checked it first. The commands that name a
 * language or a time display compare it with the current state and toggle only on a difference, so
 * repeating one changes nothing.
 */
#include "app/host/HostCommands.h"

#include "app/desktop/IMainFrame.h"
#include "app/host/CZentavialAppServices.h"
#include "app/servers/EasState.h"
#include "app/servers/PrintTexts.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/LanguageSettings.h"
#include "app/station/StationServices.h"
#include "app/station/StationSettings.h"
#include "connection/CServerConnection.h"

namespace {

constexpr int32_t kCommandAcceptUnattendedState = 0;

} // namespace

bool HostCommands::UseAltLanguage() const { return _started->language.UseAltLanguage() != 0; }

bool HostCommands::LocalTimeShown() const { return _started->printTexts.LocalTime(); }

void HostCommands::ToggleLanguage() { _started->mainFrame.OnUseAlternativeLanguage(); }

void HostCommands::ToggleLocalTime() { _started->mainFrame.OnDisplayLocalTime(); }

HRESULT HostCommands::ExecuteGeneralCommand(int32_t command)
{
    // Leaves only 9 to 11 for the default case below; -1 or 12 ends here.
    if (command < kCommandExit || command > kCommandSelectLastServer)
        return E_FAIL;
    if (command == kCommandExit) {
        // A page's "Exit Zentavial" leaves the program as the frame's exit
        // does, never through the about box.
        if (_hooks.exit)
            _hooks.exit();
        // The exit counts as done even when no hook is set.
        return S_OK;
    }
    // The rest needs the started shell; before start-up and after exit it does nothing.
    if (_started == nullptr)
        return S_OK;
    switch (command) {
    case kCommandToggleLanguage:
        ToggleLanguage();
        break;
    case kCommandMainLanguage:
        if (UseAltLanguage())
            ToggleLanguage();
        break;
    case kCommandAltLanguage:
        if (!UseAltLanguage())
            ToggleLanguage();
        break;
    case kCommandToggleLocalTime:
        ToggleLocalTime();
        break;
    case kCommandLocalTime:
        if (!LocalTimeShown())
            ToggleLocalTime();
        break;
    case kCommandGmt:
        if (LocalTimeShown())
            ToggleLocalTime();
        break;
    case kCommandDateTimePanel:
        // On a station that is not a server machine the command does nothing and still returns
        // S_OK.
        if (_started->stationServices.IsServerMachine() && _hooks.dateTimePanel)
            _hooks.dateTimePanel();
        break;
    case kCommandSwitchServer:
        // With independent logins the frame changes the server; otherwise the connection flips its
        // inverse mode.
        if (_started->settings.independentServersLogin != 0)
            _started->mainFrame.SelectServer(kToggleServers);
        else
            _started->connection.ToggleInverseMode();
        break;
    default:
        // The frame counts servers from 0: command 9 selects 0, and 11 selects 2.
        _started->mainFrame.SelectServer(command - kCommandSelectFirstServer);
        break;
    }
    return S_OK;
}

HRESULT HostCommands::SendEasCommand(int32_t value)
{
    if (_started == nullptr)
        return E_FAIL;
    EasState& eas = _started->eas;
    // With the setting on, a value of 0 while a reset is pending accepts the unattended state: the
    // reset is cleared, the command forced and the cluster timer stopped. SendSetAttended is not
    // called then; any other case goes to it.
    if (_started->settings.acceptUnattended != 0 && value == 0 && eas.IsAttendedResetPending()) {
        eas.ClearAttendedReset();
        _started->connection.ForceCommand(kCommandAcceptUnattendedState, 0, 0);
        _started->mainFrame.StopClusterTimer();
        return S_OK;
    }
    // The wrapper reports success as a nonzero value.
    return _started->serverCalls.SendSetAttended(value) != 0 ? S_OK : E_FAIL;
}
