/*
 * Maps page coordinates to the window as page * zoom + origin and changes that mapping on wheel,
 * middle-button drag, fit and resize. Wheel and fit go through SetZoomAndOrigin, which applies the
 * values at once or records a start and a target; OnBeforePaint then interpolates between them and
 * OnAfterPaint requests the next paint. A pan moves the origin directly. The last fit is
 * remembered and repeated on resize until a wheel zoom or a pan drops it.
 */
#include "Mimics/DrawingD2D/ZoomableWindow.h"

#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "platform/FatalErrorReporter.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace Drawing::Windows {

namespace {

int64_t SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

ZoomableWindow::ZoomableWindow(QWidget* parent, const PixelRect& rect, Clock clock)
    : D2DWindow(parent, rect)
    , _clock(clock ? std::move(clock) : Clock(SteadyMilliseconds))
{}

ZoomableWindow::~ZoomableWindow() = default;

std::pair<bool, intptr_t> ZoomableWindow::WindowProc(QEvent* event)
{
    // The base class sees the event first. A button or wheel event it has consumed neither pans
    // nor zooms, while resizes and moves are acted on whatever it returns.
    const std::pair<bool, intptr_t> base = D2DWindow::WindowProc(event);
    switch (event->type()) {
    case QEvent::Resize:
        Refit();
        return {true, 0};
    case QEvent::MouseMove:
        ContinuePan(*static_cast<QMouseEvent*>(event));
        return {true, 0};
    case QEvent::MouseButtonPress: {
        const auto& mouse = *static_cast<QMouseEvent*>(event);
        if (base.first || mouse.button() != Qt::MiddleButton || !_zoomEnabled)
            return base;
        BeginPan(mouse);
        return {true, 0};
    }
    case QEvent::MouseButtonRelease: {
        const auto& mouse = *static_cast<QMouseEvent*>(event);
        if (base.first || mouse.button() != Qt::MiddleButton || !_zoomEnabled)
            return base;
        EndPan();
        return {true, 0};
    }
    case QEvent::Wheel:
        if (base.first)
            return base;
        return ZoomAtPoint(*static_cast<QWheelEvent*>(event));
    default:
        return base;
    }
}

void ZoomableWindow::SetZoomAndOrigin(float zoom, float originX, float originY, bool animate)
{
    // Set in both branches: an immediate change makes zoom and target equal, which also stops an
    // animation still running.
    _targetZoom = zoom;
    if (animate) {
        // Starting from the values now shown lets a change made halfway through an animation
        // continue without a jump.
        _startZoom = _zoom;
        _startOriginX = _originX;
        _startOriginY = _originY;
        _targetOriginX = originX;
        _targetOriginY = originY;
        _animationStart = _clock();
    } else {
        _zoom = zoom;
        _originX = originX;
        _originY = originY;
    }
    // For an animated change the current values are still the old ones here; the paint steps raise
    // the event again as they move.
    RaiseZoomOrOriginChanged();
    InvalidateDipsRect(nullptr);
}

void ZoomableWindow::OnBeforePaint()
{
    // The animation runs exactly while the zoom differs from its target.
    if (_zoom == _targetZoom)
        return;
    const int64_t elapsed = _clock() - _animationStart;
    if (elapsed == 0)
        return;
    // From zoom 1.0 to 1.5, 75 ms give progress 0.5 and a zoom of 1.25. Progress itself is not
    // capped at 1.
    const float progress = static_cast<float>(elapsed) / static_cast<float>(kAnimationMs);
    float zoom = _startZoom + (_targetZoom - _startZoom) * progress;
    float originX = _startOriginX + (_targetOriginX - _startOriginX) * progress;
    float originY = _startOriginY + (_targetOriginY - _startOriginY) * progress;
    // At 180 ms the same animation would reach 1.6, past its target, so all three values snap to
    // the target. The exact assignment matters, because the animation ends only when zoom and
    // target compare equal.
    if ((_targetZoom > _startZoom && zoom > _targetZoom) || (_targetZoom <= _startZoom && zoom < _targetZoom)) {
        zoom = _targetZoom;
        originX = _targetOriginX;
        originY = _targetOriginY;
    }
    if (zoom == _zoom)
        return;
    _zoom = zoom;
    _originX = originX;
    _originY = originY;
    RaiseZoomOrOriginChanged();
}

void ZoomableWindow::OnAfterPaint()
{
    if (_zoom != _targetZoom)
        InvalidateDipsRect(nullptr);
}

std::pair<bool, intptr_t> ZoomableWindow::ZoomAtPoint(const QWheelEvent& event)
{
    if (!_zoomEnabled)
        return {false, 0};
    // Sideways scrolling is not a zoom.
    const QPoint delta = event.angleDelta();
    if (delta.y() == 0 && delta.x() != 0)
        return {false, 0};
    const QPointF position = event.position();
    const Vector p = GetRenderer().PixelsToDips(static_cast<int32_t>(std::floor(position.x())),
                                                static_cast<int32_t>(std::floor(position.y())));
    float factor = delta.y() > 0 ? kWheelZoomIn : kWheelZoomOut;
    // With Ctrl a notch has a tenth of the effect: 1.05 instead of 1.5 inwards, about 0.967
    // instead of 0.667 outwards.
    if (event.modifiers() & Qt::ControlModifier)
        factor = 1.0f + (factor - 1.0f) / 10.0f;
    // From the target, so that notches during an animation compound.
    const float newZoom = std::max(kMinWheelZoom, _targetZoom * factor);
    // The page point under the pointer stays where it is.
    const float originX = p.x - (p.x - _originX) / _zoom * newZoom;
    // With the pointer at 200, origin 100 and zoom 1, the page point is 100; zoom 1.5 needs origin
    // 50, since 100 * 1.5 + 50 is 200 again.
    const float originY = p.y - (p.y - _originY) / _zoom * newZoom;
    SetZoomAndOrigin(newZoom, originX, originY, true);
    // Otherwise the next resize would put the old fit back over the user's zoom.
    _fitActive = false;
    return {true, 0};
}

Vector ZoomableWindow::PointerInDips(const QMouseEvent& event)
{
    const QPointF position = event.position();
    return GetRenderer().PixelsToDipsSize(static_cast<int32_t>(std::floor(position.x())),
                                          static_cast<int32_t>(std::floor(position.y())));
}

void ZoomableWindow::BeginPan(const QMouseEvent& event)
{
    // The widget keeps the pointer while the button is held.
    _panning = true;
    const Vector p = PointerInDips(event);
    _lastPanX = p.x;
    _lastPanY = p.y;
}

void ZoomableWindow::ContinuePan(const QMouseEvent& event)
{
    if (!_zoomEnabled || !_panning)
        return;
    const Vector p = PointerInDips(event);
    _fitActive = false;
    // The origin is in window units, so the pointer's movement is added as it is, without dividing
    // by the zoom.
    _originX += p.x - _lastPanX;
    _originY += p.y - _lastPanY;
    _lastPanX = p.x;
    _lastPanY = p.y;
    RaiseZoomOrOriginChanged();
    OnPanned();
    InvalidateDipsRect(nullptr);
}

void ZoomableWindow::EndPan() { _panning = false; }

void ZoomableWindow::ZoomToRect(const Rect& rect, float margin, float maxZoom, bool animate)
{
    // Written as a negation so that a NaN size is rejected too.
    if (!((rect.width > 0) && (rect.height > 0))) {
        ReportAssertionFailure(u"(rect.size.x > 0) && (rect.size.y > 0)", ZV_WIDEN(__FILE__), __LINE__);
        // An empty rectangle has no zoom that fits it.
        return;
    }
    const Vector client = GetClientSizeInDips();
    // Rounded down to an even number, so that half the size, used for centring, is whole: 801
    // becomes 800.
    const float width = std::floor(client.x / 2.0f) * 2.0f;
    const float height = std::floor(client.y / 2.0f) * 2.0f;
    const float m = std::floor(margin);
    // The tighter direction decides. An 800 by 600 window with margin 10 and a 1000 by 500
    // rectangle gives min(0.78, 1.16) = 0.78; for a rectangle at 0,0 the origin becomes 10, 105.
    float zoom = std::min((width - 2.0f * m) / rect.width, (height - 2.0f * m) / rect.height);
    zoom = std::max(zoom, kMinFitZoom);
    // Applied after the lower bound, so a maxZoom under kMinFitZoom wins. Zero or less means no
    // upper limit.
    if (maxZoom > 0.0f)
        zoom = std::min(zoom, maxZoom);
    const float originX = (width - rect.width * zoom) / 2.0f - rect.x * zoom;
    const float originY = (height - rect.height * zoom) / 2.0f - rect.y * zoom;
    SetZoomAndOrigin(zoom, originX, originY, animate);
    // Refit passes these same fields back in; the margin is already floored, so repeating a fit
    // stores the same values.
    _fitActive = true;
    _fitRect = rect;
    _fitMargin = m;
    _fitMaxZoom = maxZoom;
}

void ZoomableWindow::Refit()
{
    if (_fitActive)
        ZoomToRect(_fitRect, _fitMargin, _fitMaxZoom, false);
}

void ZoomableWindow::PageToWindowPoints(const Vector* source, Vector* destination, uint32_t count)
{
    // Each point is computed before it is stored, so source and destination may be the same array.
    for (uint32_t i = 0; i < count; ++i)
        destination[i] = PageToWindow(source[i]);
}

Vector ZoomableWindow::PageToWindow(const Vector& point)
{
    return {point.x * _zoom + _originX, point.y * _zoom + _originY};
}

// Sizes and lengths only scale; adding the origin would be wrong for them.
Vector ZoomableWindow::PageToWindowSize(const Vector& size) { return {size.x * _zoom, size.y * _zoom}; }

float ZoomableWindow::PageToWindowLength(float length) { return length * _zoom; }

Vector ZoomableWindow::WindowToPage(const Vector& point)
{
    return {(point.x - _originX) / _zoom, (point.y - _originY) / _zoom};
}

Vector ZoomableWindow::WindowToPageSize(const Vector& size) const { return {size.x / _zoom, size.y / _zoom}; }

EdgeRect ZoomableWindow::PageRectToWindowRect(const Rect& rect) const
{
    const float left = rect.x * _zoom + _originX;
    const float top = rect.y * _zoom + _originY;
    return {left, top, left + rect.width * _zoom, top + rect.height * _zoom};
}

Matrix ZoomableWindow::GetZoomTransform() { return {_zoom, 0.0f, 0.0f, _zoom, _originX, _originY}; }

Rect ZoomableWindow::GetVisiblePageRect()
{
    // With origin -100, zoom 2 and a client width of 800, the visible part starts at page x 50 and
    // is 400 wide.
    const Vector topLeft = WindowToPage({0.0f, 0.0f});
    const Vector client = GetClientSizeInDips();
    return {topLeft.x, topLeft.y, client.x / _zoom, client.y / _zoom};
}

// The cast matters: under multiple inheritance the IZoomable part can have another address than
// the object, and subscribers must use the address the event is raised with.
const void* ZoomableWindow::GetZoomOrOriginChangedEventSource() { return static_cast<IZoomable*>(this); }

void ZoomableWindow::InvalidatePageRect(const Rect* rect)
{
    if (rect == nullptr) {
        InvalidateDipsRect(nullptr);
        return;
    }
    const EdgeRect window = PageRectToWindowRect(*rect);
    InvalidateDipsRect(&window);
}

// Stops wheel and pan input only; the current zoom stays, and a remembered fit is still repeated
// on resize.
void ZoomableWindow::SetZoomEnabled(bool enabled) { _zoomEnabled = enabled; }

void ZoomableWindow::RaiseZoomOrOriginChanged()
{
    IZoomable* sender = this;
    RaiseEvent<IZoomable::ZoomOrOriginChangedEvent>(GetZoomOrOriginChangedEventSource(), sender);
}

Vector ZoomableWindow::GetOverlayOrigin() { return PageToWindow({0.0f, 0.0f}); }

Rect ZoomableWindow::GetVisiblePageArea() { return GetVisiblePageRect(); }

} // namespace Drawing::Windows
