/*
 * Defines the engine's global host pointer, null until the application sets it.
 */
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"

namespace Drawing {

IDrawingApplication* Application = nullptr;

} // namespace Drawing
