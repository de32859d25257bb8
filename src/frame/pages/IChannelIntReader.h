#pragma once

#include <cstdint>

// A channel's current value as an integer. GUI thread; blocks until the
// server answers.
class IChannelIntReader {
public:
    virtual ~IChannelIntReader() = default;
    // False when the channel cannot be read.
    virtual bool ReadChannelInt(int32_t channel, int32_t& value) = 0;
};
