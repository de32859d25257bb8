#pragma once

#include "Mimics/DrawingLib/Elements/ContainerElement.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/RotatableRectangularElement.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Graphics/LightingStyle.h"
#include "Mimics/DrawingLib/Graphics/LineStyle.h"

namespace Drawing {

class ColorTable;

// Groups elements: a rotatable container with a border inside its edge and
// a fill drawn as a Rectangle's. Its children are the "siblings" that
// actions look for. GUI thread only.
class Panel : public RotatableRectangularElement, public IContainer {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<CoordPDTraits> BorderWidthPD;
    static StaticValuePropertyDescriptor<LineStylePDTraits> BorderStylePD;
    static StaticValuePropertyDescriptor<ColorPDTraits> BorderColorPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillColorPD;
    static StaticValuePropertyDescriptor<FillPatternPDTraits> FillPatternPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillPatternColorPD;
    static StaticValuePropertyDescriptor<LightingStylePDTraits> LightingStylePD;
    static StaticValuePropertyDescriptor<CoordPDTraits> CornerRoundRadiusPD;

    static Object* Create();

    Panel();
    ~Panel() override;
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;

    const TypeDescriptor* GetType() const override;

    void Draw(IRenderer& renderer, const DrawContext& context) override;
    void Invalidate() override;
    // Reads quietly: its notifications only redraw and raise events.
    bool ReadsQuietly() const override;
    IContainer* AsContainer() override { return this; }
    void OnGeometryChanging() override;
    void OnGeometryChanged() override;

    ValuePropertyDescriptor* GetLineColorPD() override;
    ValuePropertyDescriptor* GetFillColorPD() override;
    ValuePropertyDescriptor* GetFillPatternColorPD() override;
    ValuePropertyDescriptor* GetLineWidthPD() override;
    ValuePropertyDescriptor* GetCornerRoundRadiusPD() override;
    ValuePropertyDescriptor* GetLineStylePD() override;
    ValuePropertyDescriptor* GetFillPatternPD() override;
    ValuePropertyDescriptor* GetLightingStylePD() override;

    ContainerElement& GetContainerElement() override { return _containerElement; }
    Element* GetElement() override { return this; }
    // Children are placed from the top-left corner, or from the centre.
    Matrix GetChildTransform() const override;
    // Inside the border while the border shows, else the whole rectangle.
    Rect GetClipRect() const override;

    float GetBorderWidth() const noexcept { return _borderWidth; }
    void SetBorderWidth(float width);
    LineStyle GetBorderStyle() const noexcept { return _borderStyle; }
    void SetBorderStyle(LineStyle style);
    Color GetBorderColor() const noexcept { return _borderColor; }
    void SetBorderColor(Color color);
    Color GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(Color color);
    FillPattern GetFillPattern() const noexcept { return _fillPattern; }
    void SetFillPattern(FillPattern pattern);
    Color GetFillPatternColor() const noexcept { return _fillPatternColor; }
    void SetFillPatternColor(Color color);
    LightingStyle GetLightingStyle() const noexcept { return _lightingStyle; }
    void SetLightingStyle(LightingStyle style);
    float GetCornerRoundRadius() const noexcept { return _cornerRoundRadius; }
    void SetCornerRoundRadius(float radius);

private:
    // The descriptors' defaults, stored as constants when an element is
    // built.
    static constexpr Color kBorderColorDefault = Color::PanelFace;
    static constexpr LineStyle kBorderStyleDefault = LineStyle::Raised;
    static constexpr float kBorderWidthDefault = 3.0f;
    static constexpr float kCornerRoundRadiusDefault = 0.0f;
    static constexpr Color kFillColorDefault = Color::PanelFace;
    static constexpr FillPattern kFillPatternDefault = FillPattern::Solid;
    static constexpr Color kFillPatternColorDefault = Color::Foreground;
    static constexpr LightingStyle kLightingStyleDefault = LightingStyle::None;

    // The table of the first play window showing the page, or null.
    const ColorTable* FindShownColorTable() const;

    ContainerElement _containerElement;
    float _borderWidth;
    LineStyle _borderStyle;
    Color _borderColor;
    Color _fillColor;
    FillPattern _fillPattern;
    Color _fillPatternColor;
    LightingStyle _lightingStyle;
    float _cornerRoundRadius;
};

} // namespace Drawing
