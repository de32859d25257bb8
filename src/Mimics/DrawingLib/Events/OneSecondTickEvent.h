#pragma once

#include <cstdint>

namespace Drawing {

// Raised by the host once a second on its one-second tick source
// (IDrawingApplication::GetOneSecondTickEventSource) with the current time
// in seconds since 1970 (UTC).
struct OneSecondTickEvent {
    using Handler = void (*)(void* context, int64_t nowSeconds);
};

} // namespace Drawing
