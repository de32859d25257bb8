#pragma once

#include "Mimics/DrawingLib/Graphics/Color.h"

#include <cstdint>

namespace Drawing {

class ColorTable;
class Element;
struct DrawContext;

// Colour answers the shapes share between drawing and redraw requests.

// The table the first play window showing the element draws with: the
// page's own colour-table file when it names one, else the host's table.
const ColorTable& FindColorTableForInvalidate(const Element& element);
// The ARGB of color in that table and the selected theme.
uint32_t LookUpArgbForInvalidate(const Element& element, Color color);
// The strength of lighting effects: the luminance (0 to 255) of
// Intensity3DEffect in the context's table.
uint8_t GetIntensity3DEffect(const DrawContext& context);
inline bool IsTransparentArgb(uint32_t argb) noexcept { return (argb & 0xFF000000u) == 0; }
// Whether a change to an outlined, filled shape needs a redraw request: it is
// shown in a play window, and it flashes or its fill or its outline (with a
// width) is not transparent.
bool NeedsShapeRedraw(const Element& element, Color lineColor, float lineWidth, Color fillColor);

} // namespace Drawing
