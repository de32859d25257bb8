#pragma once

#include <cstdint>

namespace Drawing {

// A binding that carries one IO-server channel's value: elements that write
// a value back to its source ask it for the channel.
class IChannelValueBinding {
public:
    virtual int32_t GetChannelNumber() const = 0;

protected:
    ~IChannelValueBinding() = default;
};

} // namespace Drawing
