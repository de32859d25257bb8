#pragma once

#include "frame/CommandChannel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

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

    // Every member may be empty.
    struct Services {
        // Parses the start switches as the command line's.
        std::function<void(const std::string& text)> runStartSwitches;
        // The configuration tool's process id; 0 while none is remembered.
        std::function<int64_t()> configToolProcessId;
        std::function<void()> forgetConfigTool;
        std::function<void()> lockConfig;
        std::function<void()> unlockConfig;
        // The edited-page countdown starts (timer 1 touches the page file).
        std::function<void()> startEditedPageCountdown;
        std::function<int32_t()> checkMouseMoveChannel;
        std::function<bool()> mouseMoving;
        std::function<void(bool moving)> setMouseMoving;
        std::function<void()> markMouseMoveChange;
        std::function<void(const std::string& text)> log;
    };

    explicit RegisteredMessages(Services services);

    void OnMessage(const CommandChannel::Message& message);

private:
    bool IsFromConfigTool(const CommandChannel::Message& message) const;
    void Log(const std::string& text) const;

    Services _services;
};
