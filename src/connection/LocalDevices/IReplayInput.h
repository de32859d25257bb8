#pragma once

// A local input that feeds the replay server (the NMEA replay input).
class IReplayInput {
public:
    virtual ~IReplayInput() = default;
    virtual bool Start() = 0;
    virtual void Stop() = 0;
};
