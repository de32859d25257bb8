#pragma once

#include <cstdint>

namespace Drawing {

// Raised by the host after the colour theme changed, on the same source as
// FlashEvent (IDrawingApplication::GetFlashEventSource).
struct SelectedThemeChangedEvent {
    using Handler = void (*)(void* context, int32_t theme);
};

} // namespace Drawing
