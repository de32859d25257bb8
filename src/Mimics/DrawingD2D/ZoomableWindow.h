#pragma once

#include "Mimics/DrawingD2D/D2DWindow.h"
#include "Mimics/DrawingLib/Geometry/EdgeRect.h"
#include "Mimics/DrawingLib/Host/IZoomable.h"

#include <cstdint>
#include <functional>
#include <utility>

class QMouseEvent;
class QWheelEvent;

namespace Drawing::Windows {

// A D2DWindow with a page transform: one uniform zoom and an origin. The
// wheel zooms around the pointer and the middle button pans (while zoom is
// enabled); a fit of a page rectangle is repeated after every resize until
// the user zooms or pans. Zoom changes are animated over 150 ms by the
// paints themselves: each paint moves the animation on, and the window
// keeps repainting until the target is reached. GUI thread only.
class ZoomableWindow : public D2DWindow, public IZoomable {
public:
    static constexpr int64_t kAnimationMs = 150;
    static constexpr float kMinWheelZoom = 0.1f;
    static constexpr float kMinFitZoom = 0.3f;
    static constexpr float kWheelZoomIn = 1.5f;
    static constexpr float kWheelZoomOut = 2.0f / 3.0f;

    // Monotonic milliseconds: what the animation measures its time with.
    using Clock = std::function<int64_t()>;

    // clock unset: the steady clock.
    ZoomableWindow(QWidget* parent, const PixelRect& rect, Clock clock = {});
    ~ZoomableWindow() override;

    std::pair<bool, intptr_t> WindowProc(QEvent* event) override;
    // One step of a running zoom animation.
    void OnBeforePaint() override;
    // Keeps the paints coming while the animation runs.
    void OnAfterPaint() override;

    void PageToWindowPoints(const Vector* source, Vector* destination, uint32_t count) override;
    Vector PageToWindow(const Vector& point) override;
    Vector PageToWindowSize(const Vector& size) override;
    float PageToWindowLength(float length) override;
    Vector WindowToPage(const Vector& point) override;
    void ZoomToRect(const Rect& rect, float margin, float maxZoom, bool animate) override;
    Matrix GetZoomTransform() override;
    Rect GetVisiblePageRect() override;
    const void* GetZoomOrOriginChangedEventSource() override;
    void InvalidatePageRect(const Rect* rect) override;
    void SetZoomEnabled(bool enabled) override;

    // Window left, top, right, bottom of a page rectangle.
    EdgeRect PageRectToWindowRect(const Rect& rect) const;
    Vector WindowToPageSize(const Vector& size) const;

protected:
    // Called after each pan step.
    virtual void OnPanned() {}
    virtual void RaiseZoomOrOriginChanged();

    Vector GetOverlayOrigin() override;
    Rect GetVisiblePageArea() override;

private:
    void SetZoomAndOrigin(float zoom, float originX, float originY, bool animate);
    void Refit();
    std::pair<bool, intptr_t> ZoomAtPoint(const QWheelEvent& event);
    void BeginPan(const QMouseEvent& event);
    void ContinuePan(const QMouseEvent& event);
    void EndPan();
    Vector PointerInDips(const QMouseEvent& event);

    Clock _clock;
    float _zoom = 1.0f;
    float _originX = 0.0f;
    float _originY = 0.0f;
    float _startZoom = 1.0f;
    float _startOriginX = 0.0f;
    float _startOriginY = 0.0f;
    float _targetZoom = 1.0f;
    float _targetOriginX = 0.0f;
    float _targetOriginY = 0.0f;
    int64_t _animationStart = 0;
    bool _fitActive = false;
    Rect _fitRect;
    float _fitMargin = 0.0f;
    float _fitMaxZoom = 0.0f;
    bool _panning = false;
    float _lastPanX = 0.0f;
    float _lastPanY = 0.0f;
    bool _zoomEnabled = true;
};

} // namespace Drawing::Windows
