/*
 * Changes the preferred IO server and keeps the switch and status channels in step with it. A
 * direct call and a changed switch channel both end in SelectServer, which stores the choice and
 * runs the follow-up work. Channel values are the server number plus one, so 1 to 3 stand for
 * servers 0 to 2.
 */
#include "frame/ServerSelection.h"

ServerSelection::ServerSelection(Services services)
    : _services(std::move(services))
{
}

int32_t ServerSelection::Preferred() const { return _services.preferredServer ? _services.preferredServer() : kMain; }

int32_t ServerSelection::SwitchOverTarget(int32_t preferred, bool hasLocalServer) noexcept
{
    // The local server, like an unknown number, goes back to main.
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
        server = SwitchOverTarget(preferred, _services.hasLocalServer && _services.hasLocalServer());
    // The switch-over is resolved before this test, because kSwitchOver itself lies below kMain
    // and would be turned away.
    if (server == preferred || server > kLocal || server < kMain)
        return;
    if (_services.setPreferredServer)
        _services.setPreferredServer(server);
    if (_services.readDeskKeyboardSection)
        _services.readDeskKeyboardSection(server);
    if (_services.runTimerPart4)
        _services.runTimerPart4();
    // The next channel read becomes a new baseline, so a value left from before this selection
    // does not undo it.
    _switchChannelValue = -1;
}

void ServerSelection::HandleIndependentServerChannels()
{
    const int32_t switchChannel = _services.switchChannel ? _services.switchChannel() : 0;
    int32_t value = 0;
    if (switchChannel > 0 && _services.readChannelInt && _services.readChannelInt(switchChannel, value)) {
        // The first value read is only remembered. With 1 remembered, a 2 selects server 1; a 0
        // gives -1, which the range test keeps from acting as kSwitchOver.
        if (_switchChannelValue == -1) {
            _switchChannelValue = value;
        } else if (value != _switchChannelValue) {
            _switchChannelValue = value;
            const int32_t server = value - 1;
            if (server >= kMain && server <= kLocal && server != Preferred())
                SelectServer(server);
        }
    }
    const int32_t statusChannel = _services.statusChannel ? _services.statusChannel() : 0;
    int32_t shown = 0;
    if (statusChannel > 0 && _services.readChannelInt && _services.readChannelInt(statusChannel, shown)) {
        // Preferred() is asked again after the possible switch above, so the status channel can
        // follow in the same pass.
        const int32_t wanted = Preferred() + 1;
        if (shown != wanted && _services.setChannelData)
            _services.setChannelData(statusChannel, wanted);
    }
}
