#pragma once

#include "frame/start/IServerSwitch.h"

#include <cstdint>

class IIndependentServerChannels;
class IServerPreference;
class IServerSwitchFollowUp;

// The preferred IO server: the operator's choice or switch-over, and in
// independent-servers mode the switch channel that chooses it and the
// status channel that shows it. GUI thread.
class ServerSelection : public IServerSwitch {
public:
    static constexpr int32_t kSwitchOver = -1;
    static constexpr int32_t kMain = 0;
    static constexpr int32_t kBackup = 1;
    static constexpr int32_t kLocal = 2;

    // Every service outlives the selection.
    struct Services {
        IServerPreference& server;
        IServerSwitchFollowUp& followUp;
        IIndependentServerChannels& channels;
    };

    explicit ServerSelection(const Services& services);

    // 0 main, 1 back-up, 2 local, or kSwitchOver.
    void SelectServer(int32_t server) override;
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
