#pragma once

#include "Mimics/DrawingLib/Geometry/Matrix.h"
#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/Geometry/Vector.h"

#include <cstdint>

namespace Drawing {

// The page transform of a play window as elements, floating frames and
// editors see it: one uniform zoom and an origin, window = page × zoom +
// origin (window coordinates are DIPs of the client area). GUI thread only.
class IZoomable {
public:
    // Raised on GetZoomOrOriginChangedEventSource whenever zoom or origin
    // change (each animation step and pan step included).
    struct ZoomOrOriginChangedEvent {
        using Handler = void (*)(void* context, IZoomable* sender);
    };

    virtual void PageToWindowPoints(const Vector* source, Vector* destination, uint32_t count) = 0;
    virtual Vector PageToWindow(const Vector& point) = 0;
    virtual Vector PageToWindowSize(const Vector& size) = 0;
    virtual float PageToWindowLength(float length) = 0;
    virtual Vector WindowToPage(const Vector& point) = 0;
    // Fits the page rectangle (positive width and height) into the client
    // area less margin on every side, centred; the zoom is at least 0.3,
    // then at most maxZoom when maxZoom > 0. The fit is repeated after
    // every resize until the user zooms or pans.
    virtual void ZoomToRect(const Rect& rect, float margin, float maxZoom, bool animate) = 0;
    // (zoom, 0, 0, zoom, originX, originY).
    virtual Matrix GetZoomTransform() = 0;
    // The page rectangle the client area shows.
    virtual Rect GetVisiblePageRect() = 0;
    // The source to register ZoomOrOriginChangedEvent handlers on.
    virtual const void* GetZoomOrOriginChangedEventSource() = 0;
    // Redraws a page rectangle; null redraws the whole client area.
    virtual void InvalidatePageRect(const Rect* rect) = 0;
    // Off: wheel zoom and middle-button panning are ignored; fitting stays.
    virtual void SetZoomEnabled(bool enabled) = 0;

protected:
    ~IZoomable() = default;
};

} // namespace Drawing
