/*
 * Cross-casts the host to its trend interface; a null host gives null.
 */
#include "Mimics/DrawingLib/Host/ITrendReader.h"

#include "Mimics/DrawingLib/Host/IDrawingApplication.h"

namespace Drawing {

ITrendReader* TrendReaderOf(IDrawingApplication* host) { return dynamic_cast<ITrendReader*>(host); }

} // namespace Drawing
