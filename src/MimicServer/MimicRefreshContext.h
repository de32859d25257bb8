#pragma once

#include "platform/ProgramClock.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CMimicChannel;

// The record the older view hands every object at construction and on each
// refresh. Objects read the channel table and only add to the maps (object
// name or other key to a channel number as decimal text), which the view
// reads when it builds its channel lists.
struct MimicRefreshContext {
    using ChannelMap = std::map<std::u16string, std::u16string>;

    // What tickCount counts: milliseconds of the steady clock, so that the
    // objects' periods (the XY plot's sampling, the alarm area's re-read) go
    // on when the PC's clock is stepped.
    static uint64_t TickNow()
    {
        return static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(platform::SteadyNow().time_since_epoch()).count());
    }

    uint64_t tickCount = 0;
    // Sorted ascending by channel number; null: the view has none.
    const std::vector<CMimicChannel*>* channels = nullptr;
    ChannelMap* configurationChannels = nullptr;
    ChannelMap* valueChannels = nullptr;
    ChannelMap* idleChannels = nullptr;
    ChannelMap* moduleChannels = nullptr;
};

// Window or page box.
struct MimicRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// A channel scale record: two ints of the owning object, the direction, the
// two limits, and the span and low end worked out from them.
struct MimicRangeRecord {
    int32_t lead1 = 0;
    int32_t lead2 = 0;
    int32_t direction = 0;
    double first = 0;
    double second = 0;
    double span = 0;
    double low = 0;
};
