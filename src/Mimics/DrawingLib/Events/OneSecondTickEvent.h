#pragma once

#include <cstdint>

namespace Drawing {

// Raised by the host once a second on its one-second tick source
// (IDrawingApplication::GetOneSecondTickEventSource) with the moment it is
// in seconds since 1970 (UTC): the servers' replay clock while they replay,
// else the system clock (IEditorZentavialApplication::GetCurrentTime).
struct OneSecondTickEvent {
    using Handler = void (*)(void* context, int64_t nowSeconds);
};

} // namespace Drawing
