#pragma once

#include <cstdint>

namespace Drawing {

// Raised by the host every refresh period on its formula-binding source
// (IDrawingApplication::GetFormulaBindingEventSource) with the current time
// in seconds since 1970 (UTC).
struct FormulaBindingEvent {
    using Handler = void (*)(void* context, int64_t nowSeconds);
};

} // namespace Drawing
