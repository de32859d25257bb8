#pragma once

#include "Mimics/DrawingD2D/PainterRenderer.h"
#include "Mimics/DrawingLib/Geometry/EdgeRect.h"
#include "Mimics/DrawingLib/Geometry/PixelRect.h"
#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/Geometry/Vector.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <QImage>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QEvent;
class QPaintEvent;
class QPainter;
class QWidget;

namespace platform {
class IKeyboardFilter;
}

namespace Drawing::Windows {

class D2DWindowWidget;

// A child window with a renderer. It paints into its own back buffer and
// repaints only what was invalidated: the merged update rectangles clip the
// whole paint. Derived windows draw the page in OnPaint through
// GetRenderer(). GUI thread only.
class D2DWindow {
public:
    // Window flags for HasFlag and SetFlag.
    static constexpr uint32_t kFlagShowFps = 1;
    static constexpr uint32_t kFlagShowUpdateRegion = 2;
    static constexpr uint32_t kFlagNoUpdateClip = 4;

    // Made visible inside parent at rect (the parent's client pixels).
    D2DWindow(QWidget* parent, const PixelRect& rect);
    virtual ~D2DWindow();
    D2DWindow(const D2DWindow&) = delete;
    D2DWindow& operator=(const D2DWindow&) = delete;

    // Every event of the window, as a window procedure: answers (handled,
    // result); unhandled events get Qt's default handling.
    virtual std::pair<bool, intptr_t> WindowProc(QEvent* event);
    virtual void OnBeforePaint() {}
    virtual void OnPaint() {}
    virtual void OnAfterPaint() {}

    // The window's widget; null once it has been destroyed.
    QWidget* GetHwnd() const;
    // What the paints draw with; drawing operations only from OnPaint.
    IRenderer& GetRenderer() { return _renderer; }
    Vector GetClientSizeInDips();
    // Clears what this paint repaints; a full repaint clears everything to
    // the colour made opaque.
    void ClearBackground(uint32_t argb);
    // The application's keyboard filter, installed whenever a drawing
    // window takes the focus; null: none.
    static void SetKeyboardFilter(platform::IKeyboardFilter* filter);

    // Joins vertically adjacent rectangles of equal left and right, in the
    // banded order the window system hands them out.
    static std::vector<PixelRect> MergeUpdateRects(std::vector<PixelRect> rects);

    // Beyond this many rectangles since the last paint, the window asks for
    // and repaints whole tiles: a region of thousands of value boxes costs
    // more to keep and to clip to than the few pixels between them.
    static constexpr std::size_t kMaxUpdateRects = 16;
    static constexpr int kUpdateTileSize = 64;
    // The tiles of a width x height window that rects touch, merged, in
    // banded order.
    static std::vector<PixelRect> CoarsenUpdateRects(const std::vector<PixelRect>& rects, int width, int height);

    // What the paints have drawn so far (the picture on screen).
    const QImage& GetBackBuffer() const { return _backBuffer; }
    // Whether the current (or last) paint repaints the whole client area.
    bool IsFullRepaint() const { return _fullRepaint; }
    // The area the current (or last) paint repaints, merged rectangles in
    // pixels.
    const std::vector<PixelRect>& GetUpdateRects() const { return _renderer.GetUpdateRects(); }

    // Shown by every paint while not empty; requests no repaint.
    void SetOverlayText(StringBuffer text);
    // Window coordinates whatever the renderer's transform; null
    // invalidates the whole window.
    void InvalidateDipsRect(const EdgeRect* rect);
    // The next paint writes the picture it leaves to path; a picture that
    // cannot be written goes to OnSnapshotNotWritten.
    void RequestSnapshot(const char16_t* path);
    bool HasFlag(uint32_t mask) const;
    // Repaints the whole window.
    void SetFlag(uint32_t mask, bool on);

protected:
    // The window point of page point (0, 0), where the overlay text goes. A
    // window without a page uses its own origin.
    virtual Vector GetOverlayOrigin() { return {}; }
    // The page area the window shows, where shadows are rendered. A window
    // without a page shows its client area from the origin.
    virtual Rect GetVisiblePageArea();
    // Called at the end of the paint that could not write a snapshot, with
    // what went wrong; the page view's window logs it and tells the operator.
    virtual void OnSnapshotNotWritten(const std::u16string& message);

private:
    friend class D2DWindowWidget;

    struct FrameTime {
        std::chrono::steady_clock::time_point start;
        float durationMs = 0.0f;
    };

    void WidgetDestroyed();
    void ResizeBackBuffer();
    void Paint(const QPaintEvent& event);
    void DrawUpdateRegion(QPainter& painter);
    void DrawFrameRate(QPainter& painter, const EdgeRect& box);
    // Asks the widget for the tiles of cut not yet asked for.
    void AskForTiles(const PixelRect& cut);

    PainterRenderer _renderer;
    std::unique_ptr<D2DWindowWidget> _widget;
    QImage _backBuffer;
    std::deque<FrameTime> _frameTimes;
    bool _painting = false;
    bool _fullRepaint = false;
    // The rectangle last asked for since the last paint began.
    std::optional<PixelRect> _lastUpdate;
    // Since the last paint began: the rectangles asked for, and the tiles
    // asked for once there were kMaxUpdateRects of them.
    std::size_t _updatesAsked = 0;
    std::vector<bool> _tilesAsked;
    // A paint widened to tiles: the area it was asked for, which alone is
    // cleared where the clear colour would show the old picture through.
    std::vector<PixelRect> _askedRects;
    bool _widened = false;
    uint32_t _flags = 0;
    PixelRect _clientRect;
    std::u16string _snapshotPath;
    StringBuffer _overlayText;
};

} // namespace Drawing::Windows
