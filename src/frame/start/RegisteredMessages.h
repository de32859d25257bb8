#pragma once

#include "frame/start/CommandChannel.h"

#include <cstdint>
#include <string>
#include <string_view>

class IConfigToolLink;
class IMouseMoveState;
class IRegisteredMessageHost;
class IShellLog;

// What the command channel's messages do: start switches for the page
// shown, the configuration tool's "WM_YOQCANCEL", "WM_YOQREADY" and
// "WM_YOQSTARTED" (only from the tool this station started, by the peer's
// real process id) and "WM_SWITCHMOUSEMOVE" from anyone of this user.
// GUI thread.
class RegisteredMessages {
public:
    static constexpr std::string_view kConfigToolCancel = "WM_YOQCANCEL";
    static constexpr std::string_view kConfigToolReady = "WM_YOQREADY";
    static constexpr std::string_view kConfigToolStarted = "WM_YOQSTARTED";
    static constexpr std::string_view kSwitchMouseMove = "WM_SWITCHMOUSEMOVE";

    // Every service outlives the handler.
    struct Services {
        IRegisteredMessageHost& host;
        IConfigToolLink& configTool;
        IMouseMoveState& mouseMove;
        IShellLog& log;
    };

    explicit RegisteredMessages(const Services& services);

    void OnMessage(const CommandChannel::Message& message);

private:
    bool IsFromConfigTool(const CommandChannel::Message& message) const;
    void Log(const std::string& text) const;

    Services _services;
};
