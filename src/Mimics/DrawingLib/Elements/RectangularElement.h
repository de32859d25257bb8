#pragma once

#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Graphics/LightingStyle.h"

namespace Drawing {

// An element that occupies a rectangle, with the border and background
// drawing its subclasses share.
class RectangularElement : public Element {
public:
    static const TypeDescriptor StaticType;

    RectangularElement() = default;
    RectangularElement(const RectangularElement& other) = default;

    const TypeDescriptor* GetType() const override;

    // In the coordinates the element draws in.
    virtual Rect GetRect() const = 0;

    // Outline of GetRect in the resolved line colour.
    void DrawBorder(IRenderer& renderer, const DrawContext& context, float borderWidth, Color borderColor,
                    LineStyle borderStyle, float cornerRadius) const;
    // Fill of GetRect reaching 0.07 units under a border of borderWidth.
    void FillBackground(IRenderer& renderer, const DrawContext& context, float borderWidth, Color fillColor,
                        FillPattern fillPattern, Color patternColor, LightingStyle lightingStyle,
                        float cornerRadius) const;
};

} // namespace Drawing
