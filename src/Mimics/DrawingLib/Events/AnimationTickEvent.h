#pragma once

#include <cstdint>

namespace Drawing {

// Raised by the host at each animation step with its animation clock in
// milliseconds, on the same source as FlashEvent
// (IDrawingApplication::GetFlashEventSource).
struct AnimationTickEvent {
    using Handler = void (*)(void* context, int64_t clockMs);
};

} // namespace Drawing
