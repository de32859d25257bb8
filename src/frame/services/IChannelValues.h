#pragma once

#include <cstdint>

// Single channel values on the active server. GUI thread.
class IChannelValues {
public:
    virtual ~IChannelValues() = default;
    // A channel's value as an integer; false when it cannot be read.
    virtual bool ReadChannelInt(int32_t channel, int32_t& value) = 0;
    virtual bool WriteChannelValue(int32_t channel, double value) = 0;
};
