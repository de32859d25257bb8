#include "Mimics/DrawingD2D/BorderPainter.h"

#include <QPainter>

namespace Drawing::Windows {

// Bevelled borders are not drawn yet.
void BorderPainter::DrawBevelBorder(QPainter& /*painter*/, uint32_t /*argb*/, LineStyle /*style*/, float /*width*/,
                                    const Rect& /*rect*/)
{
}

// Shadows are not drawn yet.
void BorderPainter::DrawShadow(QPainter& /*painter*/, const Rect& /*rect*/, ShadowStyle /*style*/, float /*size*/,
                               uint32_t /*argb*/)
{
}

} // namespace Drawing::Windows
