#pragma once

#include <cstdint>

namespace Drawing {

// Raised by the host after the colour theme changed, on its theme source
// (IDrawingApplication::GetSelectedThemeChangedEventSource, the same object
// as every other host event source).
struct SelectedThemeChangedEvent {
    using Handler = void (*)(void* context, int32_t theme);
};

} // namespace Drawing
