#pragma once

#include <cstdint>

// The station's own channels the main window services on its timer-1 tick:
// the system-shutdown channel and the mouse-activity channel. GUI thread.
class IStationChannels {
public:
    virtual ~IStationChannels() = default;
    // state: 0 watch, 1 send the shutdown command next, 2 shut down next;
    // the frame keeps it between ticks.
    virtual void WatchShutdownChannel(int32_t& state) = 0;
    virtual void UpdateMouseMoveChannel() = 0;
};
