#pragma once

#include <cstdint>

namespace Drawing {

// Raised by the host every 30 ms on its animation tick source
// (IDrawingApplication::GetAnimationTickEventSource) with GetTickCountMs.
struct AnimationTickEvent {
    using Handler = void (*)(void* context, uint64_t nowMs);
};

} // namespace Drawing
