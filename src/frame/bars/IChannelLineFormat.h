#pragma once

#include <cstdint>
#include <string>

// What channel lines read of their owner while they paint: the flash phase
// and how an event time reads. GUI thread.
class IChannelLineFormat {
public:
    virtual ~IChannelLineFormat() = default;
    virtual bool FlashOn() const = 0;
    // Date and time texts of an event time (milliseconds since 1970 UTC).
    virtual std::u16string DateText(uint64_t ms) const = 0;
    virtual std::u16string TimeText(uint64_t ms) const = 0;
};
