/*
 * Runs a widget whose content is drawn into a back buffer image and then copied to the screen.
 * Invalidations are converted to pixels, cut to the window and passed to the widget, exactly at
 * first and as whole tiles once there are many. The paint event that follows merges the region
 * into rectangles, sets them as clip, lets OnPaint draw through the renderer, and presents the
 * buffer. Paint also resets the invalidation bookkeeping, so the limits count per frame. The
 * widget may be deleted by its parent first, after which the window lives on without one.
 */
#include "Mimics/DrawingD2D/D2DWindow.h"

#include "Mimics/DrawingD2D/D2DWindowWidget.h"
#include "Mimics/DrawingD2D/FontResolver.h"
#include "Mimics/DrawingD2D/RendererUtilities.h"
#include "platform/FatalErrorReporter.h"
#include "platform/IKeyboardFilter.h"

#include <QColor>
#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QSaveFile>
#include <QString>
#include <QTextLayout>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <random>

namespace Drawing::Windows {

namespace {

constexpr size_t kMaxFrameTimes = 16;
// The back buffer never gets smaller than this on either edge.
constexpr int kMinBufferSize = 8;

// One filter for all windows of the process, borrowed and not deleted here, so it must stay valid
// until replaced. With null, gaining focus installs nothing.
platform::IKeyboardFilter* g_keyboardFilter = nullptr;

// The right and bottom of a PixelRect are exclusive, so plain differences are the extents: {10,
// 20, 30, 50} is 20 wide and 30 high.
QRect ToQRect(const PixelRect& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// Written beside the target and renamed into place, so that nobody reading
// the folder sees half a picture. Empty, or what went wrong.
QString WriteSnapshot(const QImage& picture, const std::u16string& path)
{
    const QString target = QString::fromStdU16String(path);
    QSaveFile file(target);
    // The order matters: commit does the rename and is reached only when opening and encoding
    // succeeded. Otherwise QSaveFile drops its temporary file and an existing target stays as it
    // was.
    if (file.open(QIODevice::WriteOnly) && picture.save(&file, "PNG") && file.commit())
        return {};
    const QString reason
        = file.errorString().isEmpty() ? QStringLiteral("the picture could not be written") : file.errorString();
    return QStringLiteral("Snapshot %1 not written: %2").arg(target, reason);
}

} // namespace

D2DWindow::D2DWindow(QWidget* parent, const PixelRect& rect)
    : _renderer([this] { return GetVisiblePageArea(); })
    , _widget(std::make_unique<D2DWindowWidget>(this, parent))
{
    const int width = std::max(0, rect.right - rect.left);
    const int height = std::max(0, rect.bottom - rect.top);
    _clientRect = {0, 0, width, height};
    // Done before the widget is shown, since painting needs a buffer to draw into.
    ResizeBackBuffer();
    _widget->setGeometry(rect.left, rect.top, width, height);
    _widget->show();
}

D2DWindow::~D2DWindow()
{
    // The pointer is null when the parent deleted the widget first and WidgetDestroyed let go of
    // it.
    if (_widget) {
        _widget->Detach();
        _widget.reset();
    }
}

void D2DWindow::WidgetDestroyed()
{
    // The parent deleted the widget: it is no longer ours to delete.
    (void)_widget.release();
}

QWidget* D2DWindow::GetHwnd() const { return _widget.get(); }

// The first value tells whether the event was dealt with here; false leaves it to the caller.
std::pair<bool, intptr_t> D2DWindow::WindowProc(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        _clientRect = {0, 0, _widget->width(), _widget->height()};
        ResizeBackBuffer();
        return {true, 0};
    case QEvent::FocusIn:
        if (g_keyboardFilter != nullptr)
            g_keyboardFilter->InstallKeyboardFilter();
        return {true, 0};
    case QEvent::FocusOut:
        return {true, 0};
    case QEvent::Paint:
        Paint(*static_cast<QPaintEvent*>(event));
        return {true, 0};
    default:
        return {false, 0};
    }
}

void D2DWindow::ResizeBackBuffer()
{
    // The buffer can be larger than the client area: a window of 5 x 300 gets one of 8 x 300.
    const int width = std::max(kMinBufferSize, _clientRect.right);
    const int height = std::max(kMinBufferSize, _clientRect.bottom);
    // An unchanged size keeps the old picture, which partial repaints build on. A new buffer
    // starts out transparent.
    if (_backBuffer.width() == width && _backBuffer.height() == height)
        return;
    _backBuffer = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    _backBuffer.fill(Qt::transparent);
    SetRendererResolution(_backBuffer);
}

// Joins rectangles that touch vertically and have the same left and right edges: {0, 0, 10, 5} and
// {0, 5, 10, 9} become {0, 0, 10, 9}. The input must be sorted by top, because the inner loop
// stops at the first rectangle that starts below the current one.
std::vector<PixelRect> D2DWindow::MergeUpdateRects(std::vector<PixelRect> rects)
{
    std::vector<PixelRect> merged;
    for (size_t i = 0; i < rects.size(); ++i) {
        PixelRect r = rects[i];
        // No width marks a rectangle already absorbed by an earlier one.
        if (r.left == r.right)
            continue;
        for (size_t j = i + 1; j < rects.size(); ++j) {
            PixelRect& s = rects[j];
            if (r.bottom < s.top)
                break;
            if (s.top == r.bottom && s.left == r.left && s.right == r.right) {
                r.bottom = s.bottom;
                s.right = s.left;
            }
        }
        merged.push_back(r);
    }
    return merged;
}

// Replaces many small rectangles by the tiles they touch, cut to the window, which covers at least
// the asked area within it. The tile counts round up: were a tile 64 pixels, a width of 100 would
// need (100 + 63) / 64 = 2 columns.
std::vector<PixelRect> D2DWindow::CoarsenUpdateRects(const std::vector<PixelRect>& rects, int width, int height)
{
    const int columns = (std::max(width, 0) + kUpdateTileSize - 1) / kUpdateTileSize;
    const int rows = (std::max(height, 0) + kUpdateTileSize - 1) / kUpdateTileSize;
    std::vector<bool> touched(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), false);
    for (const PixelRect& r : rects) {
        const int left = std::clamp(r.left, 0, width);
        const int top = std::clamp(r.top, 0, height);
        const int right = std::clamp(r.right, 0, width);
        const int bottom = std::clamp(r.bottom, 0, height);
        if (left >= right || top >= bottom)
            continue;
        // Bottom and right are exclusive, so the last pixel is one less; a rectangle ending
        // exactly on a tile edge does not touch the next tile.
        for (int row = top / kUpdateTileSize; row <= (bottom - 1) / kUpdateTileSize; ++row)
            for (int column = left / kUpdateTileSize; column <= (right - 1) / kUpdateTileSize; ++column)
                touched[static_cast<std::size_t>(row * columns + column)] = true;
    }
    std::vector<PixelRect> runs;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns;) {
            if (!touched[static_cast<std::size_t>(row * columns + column)]) {
                ++column;
                continue;
            }
            // Neighbouring touched tiles of a row become one rectangle.
            const int first = column;
            while (column < columns && touched[static_cast<std::size_t>(row * columns + column)])
                ++column;
            runs.push_back({first * kUpdateTileSize, row * kUpdateTileSize, std::min(column * kUpdateTileSize, width),
                            std::min((row + 1) * kUpdateTileSize, height)});
        }
    }
    // The runs were pushed row by row, which gives the order by top that merging relies on; equal
    // runs in successive rows become one block.
    return MergeUpdateRects(std::move(runs));
}

void D2DWindow::Paint(const QPaintEvent& event)
{
    // A paint arriving while one is in progress is dropped, as the back buffer already has an
    // active painter.
    if (_painting)
        return;
    // Reset before OnBeforePaint, so that whatever is invalidated from there on counts towards the
    // next paint.
    _lastUpdate.reset();
    _updatesAsked = 0;
    _tilesAsked.clear();
    OnBeforePaint();
    const auto start = std::chrono::steady_clock::now();

    const Vector size = GetClientSizeInDips();
    // The half units put a pen of width 1 on whole pixels when a DIP is one pixel. For 800 x 600
    // the box runs from 650.5, 580.5 to 799.5, 599.5.
    const EdgeRect fpsBox{std::round(size.x - 150.0f) + 0.5f, std::round(size.y - 20.0f) + 0.5f,
                          std::round(size.x) - 0.5f, std::round(size.y) - 0.5f};
    if (HasFlag(kFlagShowFps)) {
        // The counter is part of every paint; one that misses it is
        // followed by one for the counter.
        const QRect box = ToQRect(_renderer.DipsToPixelsRect(NormalizeRect(fpsBox)));
        if (!QRegion(box).subtracted(event.region()).isEmpty())
            _widget->update(box);
    }

    std::vector<PixelRect> rects;
    // QRect's right and bottom name the last pixel inside, hence the 1 added for exclusive edges.
    for (const QRect& r : event.region())
        rects.push_back({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    std::vector<PixelRect> merged = MergeUpdateRects(std::move(rects));
    _fullRepaint = merged.size() == 1 && merged.front() == _clientRect;
    const bool clipped = !_fullRepaint && !HasFlag(kFlagNoUpdateClip);
    // Drawing is the same whatever the area: repainting more than was asked
    // for changes no pixel, and a clip of few rectangles keeps the painter
    // on its fast paths.
    _widened = !_fullRepaint && merged.size() > kMaxUpdateRects;
    _askedRects.clear();
    if (_widened) {
        // The exact rectangles are kept for ClearBackground, which must not blend a translucent
        // colour over the widened area.
        _askedRects = merged;
        merged = CoarsenUpdateRects(_askedRects, _clientRect.right, _clientRect.bottom);
    }

    _painting = true;
    QPainter painter(&_backBuffer);
    if (clipped) {
        QRegion clip;
        for (const PixelRect& r : merged)
            clip += ToQRect(r);
        painter.setClipRegion(clip);
    }
    // The rectangles move into the renderer here, so the clip had to be built from them first.
    _renderer.BeginDrawing(&painter, std::move(merged));

    OnPaint();

    _renderer.SetTransform(Matrix::Identity());
    // The renderer sets its transform on the painter when it draws: taken
    // through it, the painter has the identity for the window's own drawing.
    QPainter& windowPainter = *_renderer.GetPainter();
    if (HasFlag(kFlagShowUpdateRegion))
        DrawUpdateRegion(windowPainter);
    if (HasFlag(kFlagShowFps))
        DrawFrameRate(windowPainter, fpsBox);
    // The overlay text is drawn without the clip. What falls outside the asked region changes the
    // back buffer but not yet the screen.
    if (clipped)
        painter.setClipping(false);
    if (!_overlayText.IsEmpty()) {
        const Vector origin = GetOverlayOrigin();
        _renderer.DrawOverlayText(_overlayText, Rect(origin.x, origin.y, 1024.0f, 800.0f));
    }
    _renderer.EndDrawing();
    painter.end();

    // Present: the window shows the back buffer, where it was asked to
    // (the widget's painter keeps to that region in any case).
    {
        QPainter screen(_widget.get());
        // Copies the pixels, alpha included, instead of blending them over what the widget showed.
        screen.setCompositionMode(QPainter::CompositionMode_Source);
        const QRect shown = event.region().boundingRect().intersected(_backBuffer.rect());
        screen.drawImage(shown.topLeft(), _backBuffer, shown);
    }

    const auto end = std::chrono::steady_clock::now();
    // The time covers drawing and presenting, but not the OnBeforePaint and OnAfterPaint hooks.
    _frameTimes.push_back({start, std::chrono::duration<float, std::milli>(end - start).count()});
    if (_frameTimes.size() > kMaxFrameTimes)
        _frameTimes.pop_front();

    OnAfterPaint();

    if (!_snapshotPath.empty()) {
        // Taken out before writing, so that one request gives one picture and a new request made
        // from OnSnapshotNotWritten survives for the next paint.
        const std::u16string path = std::move(_snapshotPath);
        _snapshotPath.clear();
        // The window shows no transparency: neither does its snapshot.
        const QString error = WriteSnapshot(_backBuffer.convertToFormat(QImage::Format_RGB32), path);
        if (!error.isEmpty())
            OnSnapshotNotWritten(error.toStdU16String());
    }

    DRAWING_ASSERT(_painting);
    // Lowered last, so a paint triggered by OnAfterPaint or the snapshot notice is still turned
    // away.
    _painting = false;
}

void D2DWindow::DrawUpdateRegion(QPainter& painter)
{
    const QPen red(QColor::fromRgbF(1.0f, 0.0f, 0.0f, 1.0f), 1.0);
    for (const PixelRect& r : GetUpdateRects())
        painter.strokePath(
            [&] {
                QPainterPath path;
                // Half a pixel inside on each side: for a rectangle from 10 to 20 the line runs
                // from 10.5 to 19.5 and colours pixels 10 and 19, within the rectangle.
                path.addRect(QRectF(r.left + 0.5, r.top + 0.5, r.right - r.left - 1.0, r.bottom - r.top - 1.0));
                return path;
            }(),
            red);
    // Static, so the sequence goes on from paint to paint and a newly painted area stands out by
    // its changed tint.
    static std::minstd_rand random;
    std::uniform_int_distribution<int> channel(0, 32767);
    const float redPart = static_cast<float>(channel(random)) / 32767.0f;
    const float greenPart = static_cast<float>(channel(random)) / 32767.0f;
    const float bluePart = static_cast<float>(channel(random)) / 32767.0f;
    const QColor tint = QColor::fromRgbF(redPart, greenPart, bluePart, 0.25f);
    for (const PixelRect& r : GetUpdateRects())
        painter.fillRect(QRectF(r.left + 0.5, r.top + 0.5, r.right - r.left - 1.0, r.bottom - r.top - 1.0), tint);
}

void D2DWindow::DrawFrameRate(QPainter& painter, const EdgeRect& box)
{
    const QRectF boxRect(box.left, box.top, box.right - box.left, box.bottom - box.top);
    painter.fillRect(boxRect, QColor::fromRgbF(1.0f, 1.0f, 0.0f, 0.5f));
    QPainterPath outline;
    outline.addRect(boxRect);
    painter.strokePath(outline, QPen(Qt::black, 1.0));

    float framesPerSecond = 0.0f;
    float meanMs = 0.0f;
    if (!_frameTimes.empty()) {
        // Measured from the start of the oldest kept frame until now, idle time included. 16
        // frames over 0.8 seconds give 20 FPS; the paint in progress is not among them yet.
        const float seconds
            = std::chrono::duration<float>(std::chrono::steady_clock::now() - _frameTimes.front().start).count();
        framesPerSecond = seconds > 0.0f ? static_cast<float>(_frameTimes.size()) / seconds : 0.0f;
        float sum = 0.0f;
        for (const FrameTime& frame : _frameTimes)
            sum += frame.durationMs;
        meanMs = sum / static_cast<float>(_frameTimes.size());
    }
    // The mean is cut to whole milliseconds, so 3.9 shows as 3.
    const StringBuffer text = StringBuffer::MakeFormatted(u"%.1f FPS, %2d ms", static_cast<double>(framesPerSecond),
                                                          static_cast<int32_t>(meanMs));

    QFont font = MakeQFont(Font(StringBuffer(u"Courier New"), 14.0f, true));
    font.setStretch(QFont::Condensed);
    QTextLayout layout(QString::fromUtf16(text.c_str(), text.GetStrLen()), font, GetTextReferenceDevice());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(10000.0);
    layout.endLayout();
    if (!line.isValid())
        return;
    const qreal textWidth = line.horizontalAdvance();
    const qreal textHeight = line.height();
    painter.setPen(Qt::black);
    // Right-aligned with a margin of 4 and centred vertically in the box.
    layout.draw(&painter, QPointF(box.right - 4.0 - textWidth, box.top + ((box.bottom - box.top) - textHeight) / 2.0));
}

Vector D2DWindow::GetClientSizeInDips() { return _renderer.PixelsToDipsSize(_clientRect.right, _clientRect.bottom); }

Rect D2DWindow::GetVisiblePageArea()
{
    const Vector size = GetClientSizeInDips();
    return {0.0f, 0.0f, size.x, size.y};
}

void D2DWindow::ClearBackground(uint32_t argb)
{
    QPainter* painter = _renderer.GetPainter();
    DRAWING_CHECK_OR_RETURN(painter != nullptr);
    // With the whole window being redrawn, the entire buffer is filled, past clip and transform.
    // The alpha is forced to opaque, so nothing of the old picture shows through.
    if (_fullRepaint || HasFlag(kFlagNoUpdateClip)) {
        painter->save();
        painter->setClipping(false);
        painter->resetTransform();
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->fillRect(_backBuffer.rect(), QColor::fromRgba(argb | 0xFF000000u));
        painter->restore();
        return;
    }
    const QColor color = QColor::fromRgba(argb);
    if (_widened && (argb >> 24) != 0xFFu) {
        // Cleared over the old picture: only the area asked for may be, as
        // it would have been without widening, and nothing beyond it drawn.
        QRegion asked;
        for (const PixelRect& r : _askedRects)
            asked += ToQRect(r);
        // A clip is interpreted under the transform in force when it is set, and these rectangles
        // are in pixels. The transform is therefore lifted for the clip and put back for the fill.
        const QTransform world = painter->worldTransform();
        painter->resetTransform();
        painter->setClipRegion(asked);
        painter->setWorldTransform(world);
        for (const PixelRect& r : _askedRects)
            painter->fillRect(QRectF(ToQRect(r)), color);
        return;
    }
    for (const PixelRect& r : GetUpdateRects())
        painter->fillRect(QRectF(ToQRect(r)), color);
}

void D2DWindow::SetKeyboardFilter(platform::IKeyboardFilter* filter) { g_keyboardFilter = filter; }

// Only stores the text and asks for no repaint; it appears with the next paint that covers its
// place.
void D2DWindow::SetOverlayText(StringBuffer text)
{
    if (text != _overlayText)
        _overlayText = std::move(text);
}

void D2DWindow::InvalidateDipsRect(const EdgeRect* rect)
{
    if (!_widget)
        return;
    if (rect == nullptr) {
        // A whole-window update forgets the last rectangle, so the next partial request is passed
        // on even if it equals the one before.
        _lastUpdate.reset();
        _widget->update();
        return;
    }
    // Window coordinates: the current transform does not apply. Cut to the
    // window first: a far-off page area would not fit a QRect's extents.
    const PixelRect pixels = _renderer.DipsToPixelsRect(NormalizeRect(*rect));
    const PixelRect cut{std::max(pixels.left, 0), std::max(pixels.top, 0), std::min(pixels.right, _widget->width()),
                        std::min(pixels.bottom, _widget->height())};
    if (cut.left >= cut.right || cut.top >= cut.bottom)
        return;
    // A box redrawn before and after a change of its value asks twice for
    // the same rectangle: the widget's region grows once.
    if (_lastUpdate && *_lastUpdate == cut)
        return;
    _lastUpdate = cut;
    // The first kMaxUpdateRects requests of a frame go through exactly. Later ones are rounded to
    // tiles, which bounds how intricate the widget's region can become.
    if (_updatesAsked < kMaxUpdateRects) {
        ++_updatesAsked;
        _widget->update(ToQRect(cut));
        return;
    }
    AskForTiles(cut);
}

// Asks for the tiles under the rectangle that were not yet asked for in this frame. The rectangle
// must be non-empty and lie within the widget, because its edges index the tile grid unchecked.
void D2DWindow::AskForTiles(const PixelRect& cut)
{
    const int width = _widget->width();
    const int height = _widget->height();
    const int columns = (width + kUpdateTileSize - 1) / kUpdateTileSize;
    const int rows = (height + kUpdateTileSize - 1) / kUpdateTileSize;
    // Paint empties the grid, so the first call of a frame starts with every tile unmarked, while
    // further calls at the same size keep the marks.
    _tilesAsked.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), false);
    for (int row = cut.top / kUpdateTileSize; row <= (cut.bottom - 1) / kUpdateTileSize; ++row) {
        const int first = cut.left / kUpdateTileSize;
        const int last = (cut.right - 1) / kUpdateTileSize;
        for (int column = first; column <= last;) {
            if (_tilesAsked[static_cast<std::size_t>(row * columns + column)]) {
                ++column;
                continue;
            }
            // Each unbroken run of unmarked tiles gives one update. If columns 2 and 3 are marked
            // and the rectangle spans 1 to 5, it asks for 1 and then for 4 to 5 together.
            const int start = column;
            while (column <= last && !_tilesAsked[static_cast<std::size_t>(row * columns + column)])
                _tilesAsked[static_cast<std::size_t>(row * columns + column++)] = true;
            _widget->update(QRect(start * kUpdateTileSize, row * kUpdateTileSize,
                                  std::min(column * kUpdateTileSize, width) - start * kUpdateTileSize,
                                  std::min((row + 1) * kUpdateTileSize, height) - row * kUpdateTileSize));
        }
    }
}

void D2DWindow::OnSnapshotNotWritten(const std::u16string& message)
{
    qWarning("%s", qUtf8Printable(QString::fromStdU16String(message)));
}

// Only notes the path; the picture is written at the end of the next paint. A later request
// replaces a pending one, and null or an empty path cancels it.
void D2DWindow::RequestSnapshot(const char16_t* path) { _snapshotPath = path != nullptr ? path : u""; }

// True when at least one bit of the mask is set.
bool D2DWindow::HasFlag(uint32_t mask) const { return (_flags & mask) != 0; }

void D2DWindow::SetFlag(uint32_t mask, bool on)
{
    if (on)
        _flags |= mask;
    else
        _flags &= ~mask;
    // Flags change what a paint draws anywhere in the window, so all of it is redrawn, even when
    // the flag already had this value.
    InvalidateDipsRect(nullptr);
}

} // namespace Drawing::Windows
