/*
 * Carries out the general commands and the attended-state command by passing them to the main
 * frame, server connection and other services. The services are optional and tested before use; a
 * known general command answers S_OK even when the service it needs is absent. Language and time
 * commands that name a target state compare it with the current state first, because the main
 * frame is only asked to toggle.
 */
#include "app/HostCommands.h"

#include "app/EasState.h"
#include "app/IMainFrame.h"
#include "app/LanguageSettings.h"
#include "app/PrintTexts.h"
#include "app/ServerCallWrappers.h"
#include "app/StationServices.h"
#include "app/StationSettings.h"
#include "connection/CServerConnection.h"

namespace {

// Byte 173 of the EAS global record: the panel asks for the unattended
// state to be accepted.
constexpr std::size_t kUnattendedRequestFlag = 6;
constexpr int32_t kCommandAcceptUnattendedState = 0;

} // namespace

bool HostCommands::UseAltLanguage() const
{
    // The language service takes precedence over the stored setting; with neither, the main
    // language is assumed.
    if (_services.language != nullptr)
        return _services.language->UseAltLanguage() != 0;
    return _services.settings != nullptr && _services.settings->useAltLanguage != 0;
}

bool HostCommands::LocalTimeShown() const
{
    // Without print texts, local time counts as shown, so kCommandLocalTime does nothing and
    // kCommandGmt asks for a toggle.
    return _services.printTexts == nullptr || _services.printTexts->LocalTime();
}

void HostCommands::ToggleLanguage()
{
    if (_services.mainFrame != nullptr)
        _services.mainFrame->OnUseAlternativeLanguage();
}

void HostCommands::ToggleLocalTime()
{
    if (_services.mainFrame != nullptr)
        _services.mainFrame->OnDisplayLocalTime();
}

HRESULT HostCommands::ExecuteGeneralCommand(int32_t command)
{
    switch (command) {
    case kCommandAbout:
        if (_services.hooks != nullptr && _services.hooks->aboutBox)
            _services.hooks->aboutBox();
        return S_OK;
    case kCommandToggleLanguage:
        ToggleLanguage();
        return S_OK;
    case kCommandMainLanguage:
        // Toggling only when the other language is active makes a repeated command harmless: a
        // second one changes nothing.
        if (UseAltLanguage())
            ToggleLanguage();
        return S_OK;
    case kCommandAltLanguage:
        if (!UseAltLanguage())
            ToggleLanguage();
        return S_OK;
    case kCommandToggleLocalTime:
        ToggleLocalTime();
        return S_OK;
    case kCommandLocalTime:
        if (!LocalTimeShown())
            ToggleLocalTime();
        return S_OK;
    case kCommandGmt:
        if (LocalTimeShown())
            ToggleLocalTime();
        return S_OK;
    case kCommandDateTimePanel:
        if (_services.stationServices != nullptr && _services.stationServices->IsServerMachine()
            && _services.hooks != nullptr && _services.hooks->dateTimePanel)
            _services.hooks->dateTimePanel();
        return S_OK;
    case kCommandSwitchServer:
        // With independent logins the main frame switches servers; otherwise the connection flips
        // its inverse mode.
        if (_services.settings != nullptr && _services.settings->independentServersLogin != 0) {
            if (_services.mainFrame != nullptr)
                _services.mainFrame->SelectServer(kToggleServers);
        } else if (_services.connection != nullptr) {
            _services.connection->ToggleInverseMode();
        }
        return S_OK;
    default:
        // The server commands form one contiguous range, and the offset from its start is the
        // server index: the first command selects server 0.
        if (command < kCommandSelectFirstServer || command > kCommandSelectLastServer)
            return E_FAIL;
        if (_services.mainFrame != nullptr)
            _services.mainFrame->SelectServer(command - kCommandSelectFirstServer);
        return S_OK;
    }
}

HRESULT HostCommands::SendEasCommand(int32_t value)
{
    const bool acceptUnattended = _services.settings != nullptr && _services.settings->acceptUnattended != 0;
    // A value of 0 while a request is pending, with acceptance enabled, accepts the unattended
    // state instead of sending the attended call.
    if (acceptUnattended && value == 0 && _services.eas != nullptr
        && _services.eas->EasGlobalData().flags[kUnattendedRequestFlag] != 0) {
        // The request flag is cleared in a copy and stored before the command goes out, so a
        // repeat of this call no longer finds the request pending.
        EasGlobalRecord record = _services.eas->EasGlobalData();
        record.flags[kUnattendedRequestFlag] = 0;
        _services.eas->SetEasGlobalData(record);
        if (_services.connection != nullptr)
            _services.connection->ForceCommand(kCommandAcceptUnattendedState, 0, 0);
        if (_services.mainFrame != nullptr)
            _services.mainFrame->StopClusterTimer();
        return S_OK;
    }
    if (_services.serverCalls == nullptr)
        return E_FAIL;
    // The wrapper answers non-zero for success, the reverse of HRESULT's S_OK.
    return _services.serverCalls->SendSetAttended(value) != 0 ? S_OK : E_FAIL;
}
