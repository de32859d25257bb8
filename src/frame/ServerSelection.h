#pragma once

#include <cstdint>
#include <functional>

// The preferred IO server: the operator's choice or switch-over, and in
// independent-servers mode the switch channel that chooses it and the
// status channel that shows it. GUI thread.
class ServerSelection {
public:
    static constexpr int32_t kSwitchOver = -1;
    static constexpr int32_t kMain = 0;
    static constexpr int32_t kBackup = 1;
    static constexpr int32_t kLocal = 2;

    // Every member may be empty.
    struct Services {
        std::function<int32_t()> preferredServer;
        std::function<void(int32_t server)> setPreferredServer;
        std::function<bool()> hasLocalServer;
        // The desk keyboard's section of that server.
        std::function<void(int32_t server)> readDeskKeyboardSection;
        // Timer 4's work, at once.
        std::function<void()> runTimerPart4;
        // INDEPENDENT_SERVERS_SWITCH_CHANNEL and _STATUS_CHANNEL.
        std::function<int32_t()> switchChannel;
        std::function<int32_t()> statusChannel;
        std::function<bool(int32_t channel, int32_t& value)> readChannelInt;
        std::function<bool(int32_t channel, double value)> setChannelData;
    };

    explicit ServerSelection(Services services);

    // 0 main, 1 back-up, 2 local, or kSwitchOver.
    void SelectServer(int32_t server);
    // The switch-over target from a preferred server.
    static int32_t SwitchOverTarget(int32_t preferred, bool hasLocalServer) noexcept;
    // Timer 1 in independent-servers mode.
    void HandleIndependentServerChannels();
    // -1 while the switch channel was not read since the last selection.
    int32_t SwitchChannelValue() const noexcept { return _switchChannelValue; }

private:
    int32_t Preferred() const;

    Services _services;
    int32_t _switchChannelValue = -1;
};
