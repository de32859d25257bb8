/*
 * Defines the global application pointer, which is null until other code sets it.
 */
#include "Mimics/DrawingLib/IDrawingApplication.h"

namespace Drawing {

IDrawingApplication* Application = nullptr;

} // namespace Drawing
