#pragma once

#include <memory>

class IReplayInput;

// Makes the replay input the station's NMEA replay port feeds.
class IReplayInputFactory {
public:
    virtual ~IReplayInputFactory() = default;
    // Null when none can be made.
    virtual std::unique_ptr<IReplayInput> CreateReplayInput() = 0;
};
