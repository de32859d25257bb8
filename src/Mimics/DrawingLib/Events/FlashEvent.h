#pragma once

#include <cstdint>

namespace Drawing {

// Raised by the host at each change of the flash phases, on its flash event
// source (IDrawingApplication::GetFlashEventSource).
struct FlashEvent {
    using Handler = void (*)(void* context, int32_t argument);
};

} // namespace Drawing
