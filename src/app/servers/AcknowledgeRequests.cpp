#include "app/servers/AcknowledgeRequests.h"

#include "app/desktop/IMainFrame.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "connection/LocalDevices/IEasPanel.h"

#include <utility>

AcknowledgeRequests::AcknowledgeRequests(const StationSettings& settings, Services services)
    : _settings(settings), _services(std::move(services))
{
}

CServerConnection::AcknowledgeArguments AcknowledgeRequests::Arguments() const
{
    CServerConnection::AcknowledgeArguments arguments;
    arguments.deadManResetPermission =
        _services.permissions != nullptr && _services.permissions->IsResetKubAllowed() ? 1 : 0;
    arguments.resetAttended = _settings.resetAttended;
    arguments.allowContReas = _settings.allowContReas;
    arguments.acknowledgeGroups = _groups;
    return arguments;
}

bool AcknowledgeRequests::AcknowledgeChannelBlock(int32_t count, const int32_t* channelNumbers,
                                                  const uint16_t* masks)
{
    if (_services.connection == nullptr)
        return false;
    return _services.connection->AcknowledgeBlChnn(count, channelNumbers, masks, Arguments());
}

bool AcknowledgeRequests::AcknowledgeChannelRemote(int32_t channelNumber, uint16_t mask, bool followChannelPage)
{
    if (_services.connection == nullptr)
        return false;
    if (followChannelPage && _services.mainFrame != nullptr && _services.mainFrame->IsChannelPageShown())
        channelNumber = _services.mainFrame->GetSelectedChannel();
    return _services.connection->AcknowledgeChannel(channelNumber, mask, Arguments());
}

bool AcknowledgeRequests::SwitchOnPanelCommandChannel()
{
    if (_settings.useMpcEasPanel == 0 || _services.easPanel == nullptr || !_services.easPanel->IsRunning())
        return false;
    return _services.easPanel->SwitchOnCommandChannel();
}

bool AcknowledgeRequests::AcknowledgeAllOrPanel()
{
    if (_settings.useMpcEasPanel != 0 && _services.easPanel != nullptr && _services.easPanel->IsRunning())
        return _services.easPanel->SwitchOnCommandChannel();
    if (_services.connection == nullptr)
        return false;
    return _services.connection->ForceCommand(kCommandAcknowledgeAll, _settings.allowContReas, 0);
}

bool AcknowledgeRequests::CanAcknowledge() const
{
    if (_services.permissions == nullptr || !_services.permissions->IsAcknowledgeAllowed())
        return false;
    if (_services.acknowledgePassword)
        return _services.acknowledgePassword();
    // Without the password test wired in, only a station without an
    // acknowledge password may acknowledge.
    return _settings.passwordAcknowledge == 0;
}
