#pragma once

#include "Mimics/DrawingD2D/PainterRenderer.h"
#include "Mimics/DrawingLib/Geometry/PixelRect.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <QImage>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QEvent;
class QPaintEvent;
class QWidget;

namespace Drawing::Windows {

class D2DWindowWidget;

// A child window that draws through IRenderer. It paints into its own back
// buffer and repaints only what was invalidated: the merged update
// rectangles clip the whole paint. Derived windows draw the page in
// OnPaint. GUI thread only.
class D2DWindow : public PainterRenderer {
public:
    // Made visible inside parent at rect (the parent's client pixels).
    D2DWindow(QWidget* parent, const PixelRect& rect);
    ~D2DWindow() override;

    // Every event of the window, as a window procedure: answers (handled,
    // result); unhandled events get Qt's default handling.
    virtual std::pair<bool, intptr_t> WindowProc(QEvent* event);
    virtual void OnBeforePaint() {}
    virtual void OnPaint() {}
    virtual void OnAfterPaint() {}

    // The window's widget; null once it has been destroyed.
    QWidget* GetHwnd() const;
    Vector GetClientSizeInDips();
    // Clears what this paint repaints; a full repaint clears everything to
    // the colour made opaque.
    void ClearBackground(uint32_t argb);
    // 4 Shift, 8 Control, 0x20 Alt, or-ed.
    static uint32_t ModifierKeys();

    // Joins vertically adjacent rectangles of equal left and right, in the
    // banded order the window system hands them out.
    static std::vector<PixelRect> MergeUpdateRects(std::vector<PixelRect> rects);

    // What the paints have drawn so far (the picture on screen).
    const QImage& GetBackBuffer() const { return _backBuffer; }
    // Whether the current (or last) paint repaints the whole client area.
    bool IsFullRepaint() const { return _fullRepaint; }

    void SetOverlayText(StringBuffer text) override;
    void ShowHideCaret(int32_t phase) override;
    void InvalidateDipsRect(const EdgeRect* rect) override;
    void SetCaretBounds(const EdgeRect& bounds) override;
    void CreateCaret() override;
    void DestroyCaret() override;
    void RequestSnapshot(const char16_t* path) override;
    bool HasFlag(uint32_t mask) override;
    void SetFlag(uint32_t mask, bool on) override;

protected:
    // The window point of page point (0, 0), where the overlay text goes. A
    // window without a page uses its own origin.
    virtual Vector GetOverlayOrigin() { return {}; }
    // A window without a page shows its client area from the origin.
    Rect GetVisiblePageArea() override;

private:
    friend class D2DWindowWidget;

    struct FrameTime {
        std::chrono::steady_clock::time_point start;
        float durationMs = 0.0f;
    };

    void WidgetDestroyed();
    void ResizeBackBuffer();
    void Paint(const QPaintEvent& event);
    void DrawUpdateRegion();
    void DrawFrameRate(const EdgeRect& box);
    void ShowCaretNow();
    void RemoveCaret();

    std::unique_ptr<D2DWindowWidget> _widget;
    std::unique_ptr<QWidget> _caret;
    QImage _backBuffer;
    std::deque<FrameTime> _frameTimes;
    bool _painting = false;
    bool _fullRepaint = false;
    bool _caretCreated = false;
    EdgeRect _caretBounds;
    uint32_t _flags = 0;
    PixelRect _clientRect;
    std::u16string _snapshotPath;
    StringBuffer _overlayText;
};

} // namespace Drawing::Windows
