#pragma once

#include "platform/Win32Constants.h"

#include <cstdint>

namespace Drawing {

// The host's write of a channel value, reached by a dynamic cast of
// Drawing::Application. GUI thread only.
class IChannelValueWriter {
public:
    virtual HRESULT SetChannelValue(int32_t channel, double value) = 0;

protected:
    ~IChannelValueWriter() = default;
};

} // namespace Drawing
