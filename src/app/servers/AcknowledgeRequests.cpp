/*
 * Sends acknowledge requests to the server connection, filling in the station's part of the
 * arguments. Channel and block requests share Arguments, while the request for everything goes to
 * the EAS panel when that is in use and running, and to the server as a command otherwise.
 * CanAcknowledge is a separate question: the sending methods do not ask it themselves.
 */
#include "app/servers/AcknowledgeRequests.h"

#include "app/desktop/IMainFrame.h"
#include "app/station/IAcknowledgePassword.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "connection/LocalDevices/IEasPanel.h"

AcknowledgeRequests::AcknowledgeRequests(const StationSettings& settings, Services services)
    : _settings(settings)
    , _services(services)
{}

CServerConnection::AcknowledgeArguments AcknowledgeRequests::Arguments() const
{
    CServerConnection::AcknowledgeArguments arguments;
    // Permission and settings are read anew for each request, so a change counts from the next
    // one.
    arguments.deadManResetPermission = _services.permissions.IsResetKubAllowed() ? 1 : 0;
    arguments.resetAttended = _settings.resetAttended;
    arguments.allowContReas = _settings.allowContReas;
    arguments.acknowledgeGroups = _groups;
    return arguments;
}

bool AcknowledgeRequests::AcknowledgeChannelBlock(int32_t count, const int32_t* channelNumbers, const uint16_t* masks)
{
    return _services.connection.AcknowledgeBlChnn(count, channelNumbers, masks, Arguments());
}

bool AcknowledgeRequests::AcknowledgeChannelRemote(int32_t channelNumber, uint16_t mask, bool followChannelPage)
{
    if (followChannelPage && _services.mainFrame.IsChannelPageShown())
        channelNumber = _services.mainFrame.GetSelectedChannel();
    return _services.connection.AcknowledgeChannel(channelNumber, mask, Arguments());
}

bool AcknowledgeRequests::SwitchOnPanelCommandChannel()
{
    if (_settings.useMpcEasPanel == 0 || !_services.easPanel.IsRunning())
        return false;
    return _services.easPanel.SwitchOnCommandChannel();
}

bool AcknowledgeRequests::AcknowledgeAllOrPanel()
{
    // The panel's answer is final: if the switch fails, the server command is not sent instead.
    if (_settings.useMpcEasPanel != 0 && _services.easPanel.IsRunning())
        return _services.easPanel.SwitchOnCommandChannel();
    return _services.connection.ForceCommand(kCommandAcknowledgeAll, _settings.allowContReas, 0);
}

bool AcknowledgeRequests::CanAcknowledge() const
{
    // The permission comes first, so without it the password check is not run.
    if (!_services.permissions.IsAcknowledgeAllowed())
        return false;
    return _services.acknowledgePassword.CheckAcknowledgePassword();
}
