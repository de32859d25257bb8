/*
 * Changes the preferred server and runs the follow-up work a change needs. Requests come directly
 * through SelectServer or from the switch channel, which is polled and acts only when its value
 * changes. Both routes meet in SelectServer, and the poll then writes the resulting choice to the
 * status channel.
 */
#include "frame/start/ServerSelection.h"

#include "connection/ServerSwitchKey.h"
#include "frame/start/IIndependentServerChannels.h"
#include "frame/start/IServerPreference.h"
#include "frame/start/IServerSwitchFollowUp.h"

ServerSelection::ServerSelection(const Services& services)
    : _services(services)
{}

int32_t ServerSelection::Preferred() const { return _services.server.PreferredServer(); }

// With a local server, repeated switch-overs go 0, 1, 2, 0; without one they go 0, 1, 0.
int32_t ServerSelection::SwitchOverTarget(int32_t preferred, bool hasLocalServer) noexcept
{
    switch (preferred) {
    case kMain:
        return kBackup;
    case kBackup:
        return hasLocalServer ? kLocal : kMain;
    default:
        return kMain;
    }
}

void ServerSelection::SelectServer(int32_t server)
{
    const int32_t preferred = Preferred();
    if (server == kSwitchOver)
        server = SwitchOverTarget(preferred, _services.server.HasLocalServer());
    if (server == preferred || server > kLocal || server < kMain)
        return;
    _services.followUp.EndHeldControls();
    _services.server.SetPreferredServer(ServerSwitchKey(), server);
    _services.followUp.ReadDeskKeyboardSection(server);
    _services.followUp.RunTimerPart4();
    _services.followUp.RestartActiveOlderPage();
    // The next read of the switch channel becomes a new baseline, so a value already standing
    // there cannot undo this selection.
    _switchChannelValue = -1;
}

void ServerSelection::HandleIndependentServerChannels()
{
    const int32_t switchChannel = _services.channels.SwitchChannel();
    int32_t value = 0;
    if (switchChannel > 0 && _services.channels.ReadChannelInt(switchChannel, value)) {
        if (_switchChannelValue == -1) {
            _switchChannelValue = value;
        } else if (value != _switchChannelValue) {
            _switchChannelValue = value;
            // Channel values count from 1: a change to 2 selects server 1, the back-up, while a
            // change to 5 is remembered but selects nothing.
            const int32_t server = value - 1;
            if (server >= kMain && server <= kLocal && server != Preferred())
                SelectServer(server);
        }
    }
    const int32_t statusChannel = _services.channels.StatusChannel();
    int32_t shown = 0;
    if (statusChannel > 0 && _services.channels.ReadChannelInt(statusChannel, shown)) {
        // The status channel counts from 1 as well, and is written only when it shows something
        // else.
        const int32_t wanted = Preferred() + 1;
        if (shown != wanted)
            _services.channels.SetChannelData(statusChannel, wanted);
    }
}
