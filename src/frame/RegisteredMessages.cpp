/*
 * Dispatches a command channel message by its name to the station's services. The configuration
 * tool's three messages take effect only after a check of the sender, while start switches and the
 * mouse-move switch are taken without it. A service that is not set skips its own step and the
 * rest still runs. An unmatched name is only logged.
 */
#include "frame/RegisteredMessages.h"

#include <charconv>

RegisteredMessages::RegisteredMessages(Services services)
    : _services(std::move(services))
{
}

void RegisteredMessages::Log(const std::string& text) const
{
    if (_services.log)
        _services.log(text);
}

bool RegisteredMessages::IsFromConfigTool(const CommandChannel::Message& message) const
{
    const int64_t toolPid = _services.configToolProcessId ? _services.configToolProcessId() : 0;
    // 0 means that no tool is remembered, so it is ruled out first; otherwise a peer reported with
    // process id 0 would match.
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
        if (!message.argument.empty() && _services.runStartSwitches)
            _services.runStartSwitches(message.argument);
        return;
    }
    if (name == kConfigToolCancel || name == kConfigToolReady) {
        if (!IsFromConfigTool(message))
            return;
        // Both messages forget the tool, but only ready goes on to unlock and start the countdown.
        // The sender check must come before this, since it compares with the remembered process
        // id.
        if (_services.forgetConfigTool)
            _services.forgetConfigTool();
        if (name == kConfigToolReady) {
            if (_services.unlockConfig)
                _services.unlockConfig();
            if (_services.startEditedPageCountdown)
                _services.startEditedPageCountdown();
        }
        return;
    }
    if (name == kConfigToolStarted) {
        if (IsFromConfigTool(message) && _services.lockConfig)
            _services.lockConfig();
        return;
    }
    if (name == kSwitchMouseMove) {
        // from_chars leaves the 0 in place when the argument is empty, no number or out of range,
        // so these read as not moving; 1 or -1 reads as moving.
        int32_t state = 0;
        const std::string& argument = message.argument;
        std::from_chars(argument.data(), argument.data() + argument.size(), state);
        const bool moving = state != 0;
        const int32_t channel = _services.checkMouseMoveChannel ? _services.checkMouseMoveChannel() : 0;
        const bool current = _services.mouseMoving && _services.mouseMoving();
        // Acts only on a change: a repeated 1 while already moving marks nothing.
        if (channel > 0 && moving != current) {
            if (_services.setMouseMoving)
                _services.setMouseMoving(moving);
            if (_services.markMouseMoveChange)
                _services.markMouseMoveChange();
        }
        return;
    }
    Log("Command channel: unknown message " + message.name);
}
