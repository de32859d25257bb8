#pragma once

#include <cstdint>

// What the replay-server dialog shows of the NMEA replay input. Called on
// the NMEA reader thread (and on the GUI thread by Stop); an implementation
// hands the values over to its own thread.
class IReplayServerView {
public:
    virtual ~IReplayServerView() = default;
    // Milliseconds since 1970-01-01 UTC.
    virtual void ShowReplayTime(int64_t replayTimeMs) = 0;
    virtual void ShowReplayState(bool replayActive) = 0;
    virtual void ShowReplaySpeed(double speed) = 0;
    // The input's values or its COM-error flag changed; read them again.
    virtual void Refresh() = 0;
};
