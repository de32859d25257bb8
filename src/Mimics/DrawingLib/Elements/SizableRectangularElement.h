#pragma once

#include "Mimics/DrawingLib/Elements/RectangularElement.h"

namespace Drawing {

// A rectangular element with a width and a height; draws the lock overlay.
class SizableRectangularElement : public RectangularElement {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<CoordPDTraits> WidthPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> HeightPD;

    SizableRectangularElement()
        : _width(kWidthDefault)
        , _height(kHeightDefault)
    {}
    SizableRectangularElement(const SizableRectangularElement& other) = default;

    const TypeDescriptor* GetType() const override;

    // Around every notified size or position change.
    virtual void OnGeometryChanging();
    virtual void OnGeometryChanged();
    // (0, 0, Width, Height).
    Rect GetRect() const override;
    void DrawLockOverlay(IRenderer& renderer, const DrawContext& context) override;

    float GetWidth() const noexcept { return _width; }
    void SetWidth(float width) { SetSize(width, _height, true); }
    float GetHeight() const noexcept { return _height; }
    void SetHeight(float height) { SetSize(_width, height, true); }
    // Without notify the values are only stored: no events, no redraw.
    void SetSize(float width, float height, bool notify);

private:
    // The descriptors' defaults, stored as constants when an element is
    // built.
    static constexpr float kWidthDefault = 100.0f;
    static constexpr float kHeightDefault = 100.0f;

    // Out of line, so that a size stored without notifications runs only a
    // few instructions of code.
    [[gnu::noinline]] void SetSizeNotified(float width, float height);

    float _width;
    float _height;
};

} // namespace Drawing
