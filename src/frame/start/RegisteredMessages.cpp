/*
 * Turns each command-channel message into calls on the host, the configuration tool link or the
 * mouse-move state, chosen by comparing the message name. Messages of the configuration tool act
 * only after the sender's process id has been checked; start switches and the mouse-move switch
 * skip that check. A name that matches nothing is logged and has no other effect.
 */
#include "frame/start/RegisteredMessages.h"

#include "frame/services/IShellLog.h"
#include "frame/start/IConfigToolLink.h"
#include "frame/start/IMouseMoveState.h"
#include "frame/start/IRegisteredMessageHost.h"

#include <charconv>

RegisteredMessages::RegisteredMessages(const Services& services)
    : _services(services)
{}

void RegisteredMessages::Log(const std::string& text) const { _services.log.Log(text); }

// A process id of 0 from the link matches nobody, so a peer whose own pid reads 0 is refused too.
// Each refusal is logged here, so callers just return.
bool RegisteredMessages::IsFromConfigTool(const CommandChannel::Message& message) const
{
    const int64_t toolPid = _services.configTool.ConfigToolProcessId();
    if (toolPid != 0 && message.peer.pid == toolPid)
        return true;
    Log(message.name + " ignored: process " + std::to_string(message.peer.pid)
        + " is not the configuration tool this station started");
    return false;
}

void RegisteredMessages::OnMessage(const CommandChannel::Message& message)
{
    const std::string_view name = message.name;
    if (name == CommandChannel::kStartSwitches) {
        if (!message.argument.empty())
            _services.host.RunStartSwitches(message.argument);
        return;
    }
    if (name == kConfigToolCancel || name == kConfigToolReady) {
        if (!IsFromConfigTool(message))
            return;
        _services.configTool.ForgetConfigTool();
        if (name == kConfigToolReady) {
            _services.configTool.UnlockConfig();
            _services.host.StartEditedPageCountdown();
        }
        return;
    }
    if (name == kConfigToolStarted) {
        if (IsFromConfigTool(message))
            _services.configTool.LockConfig();
        return;
    }
    if (name == kSwitchMouseMove) {
        int32_t state = 0;
        const std::string& argument = message.argument;
        // Text that does not start with a number leaves state at 0 and so means not moving; "2"
        // means moving, as any non-zero value does.
        std::from_chars(argument.data(), argument.data() + argument.size(), state);
        const bool moving = state != 0;
        const int32_t channel = _services.host.MouseMoveChannel();
        const bool current = _services.mouseMove.MouseMoving();
        // Without a channel number above 0 the message has no effect, and a repeated state is
        // dropped so that it marks no change.
        if (channel > 0 && moving != current) {
            _services.mouseMove.SetMouseMoving(moving);
            _services.mouseMove.MarkMouseMoveChange();
        }
        return;
    }
    Log("Command channel: unknown message " + message.name);
}
