/*
 * Draws the border and background that rectangular elements share. Both methods first resolve the
 * colours for the current draw context and stop when nothing is to be drawn, then work from the
 * subclass's GetRect. The border is given that rectangle unchanged and the fill is inset to match
 * the border width.
 */
#include "Mimics/DrawingLib/Elements/RectangularElement.h"

#include "Mimics/DrawingLib/Elements/ElementHelpers.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

using ElementHelpers::kFillOverlap;

namespace {} // namespace

// No creation function is given: GetRect is pure virtual, so the type cannot be instantiated.
const TypeDescriptor RectangularElement::StaticType(u"RectangularElement", nullptr, &Element::StaticType, nullptr,
                                                    nullptr, 0);

const TypeDescriptor* RectangularElement::GetType() const { return &StaticType; }

void RectangularElement::DrawBorder(IRenderer& renderer, const DrawContext& context, float borderWidth,
                                    Color borderColor, LineStyle borderStyle, float cornerRadius) const
{
    uint32_t argb = 0;
    LineStyle style = borderStyle;
    float width = borderWidth;
    if (!GetEffectiveLineColor(context, borderColor, borderStyle, borderWidth, argb, style, width))
        return;
    renderer.DrawRectangle(argb, style, width, GetRect(), cornerRadius);
}

void RectangularElement::FillBackground(IRenderer& renderer, const DrawContext& context, float borderWidth,
                                        Color fillColor, FillPattern fillPattern, Color patternColor,
                                        LightingStyle lightingStyle, float cornerRadius) const
{
    uint32_t fillArgb = 0;
    uint32_t patternArgb = 0;
    if (!GetEffectiveFillColor(context, fillColor, fillPattern != FillPattern::Solid, patternColor, fillArgb,
                               patternArgb))
        return;
    // Stays 0 without a lighting style or a colour table; without an application, theme 0 is used
    // for the lookup.
    uint8_t intensity = 0;
    if (lightingStyle != LightingStyle::None && context.colorTable != nullptr) {
        const int32_t theme = Application != nullptr ? Application->GetSelectedTheme() : 0;
        intensity = static_cast<uint8_t>(context.colorTable->GetLuminance(Color::Intensity3DEffect, theme));
    }
    // Inset by the border width less the overlap: a border of 4 and an overlap of 0.07 give -3.93.
    // The radius shrinks too, 10 becoming 6, and stops at 0.
    const Rect rect = GetRect().Inflated(kFillOverlap - borderWidth);
    const float radius = cornerRadius > borderWidth ? cornerRadius - borderWidth : 0.0f;
    renderer.FillRectangle(fillArgb, lightingStyle, intensity, fillPattern, patternArgb, rect, radius);
}

} // namespace Drawing
