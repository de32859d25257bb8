#pragma once

#include "Mimics/DrawingLib/Elements/SizableRectangularElement.h"

#include <cstdint>

namespace Drawing {

// A sizable element with a position in its container.
class MovableSizableRectangularElement : public SizableRectangularElement {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<CoordPDTraits> XPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> YPD;

    MovableSizableRectangularElement()
        : _x(kXDefault)
        , _y(kYDefault)
        , _unsampledAxes(0)
    {}
    MovableSizableRectangularElement(const MovableSizableRectangularElement& other) = default;

    const TypeDescriptor* GetType() const override;

    // Starts a new pair of position updates.
    void AttachDataProvider(IDataProvider* provider) override;
    // (X, Y, Width, Height).
    Rect GetRect() const override;
    // Once per move: a pair of X and Y changes, a change of both at once, or
    // a change along one axis only.
    virtual void OnPositionSample();

    float GetX() const noexcept { return _x; }
    void SetX(float x) { SetPosition(x, _y, true); }
    float GetY() const noexcept { return _y; }
    void SetY(float y) { SetPosition(_x, y, true); }
    // Without notify the values are only stored: no events, no redraw, no sample.
    void SetPosition(float x, float y, bool notify);
    void SetBounds(const Rect& bounds, bool notify);

private:
    // The descriptors' defaults, stored as constants when an element is
    // built.
    static constexpr float kXDefault = 0.0f;
    static constexpr float kYDefault = 0.0f;

    static constexpr uint8_t kAxisX = 1;
    static constexpr uint8_t kAxisY = 2;

    // Out of line, so that a position stored while the element is read runs
    // only a few instructions of code.
    [[gnu::noinline]] void SetPositionNotified(float x, float y);
    void CountPositionChange(bool xChanged, bool yChanged);

    float _x;
    float _y;
    // The axes changed since the last sample.
    uint8_t _unsampledAxes;
};

} // namespace Drawing
