#pragma once

#include <cstdint>

// The system tick count: milliseconds on a 32-bit counter that wraps.
// Any thread.
class ITickSource {
public:
    virtual ~ITickSource() = default;
    virtual uint32_t GetTickCount() const = 0;
};
