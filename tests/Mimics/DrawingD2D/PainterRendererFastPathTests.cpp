// Plain rectangles skip the painter path: their borders (whole-pixel ones
// written without the painter) and whole-pixel fills must come out pixel for
// pixel as the path drawing gives them, and other antialiased fills within
// a few levels in their edge pixels.

#include "Mimics/DrawingD2D/PainterRenderer.h"
#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRegion>

#include <algorithm>
#include <cstdlib>
#include <random>

#include <string>
#include <vector>

namespace {

using namespace Drawing;
using Drawing::Windows::PainterRenderer;

// Side of every picture in these tests. The backgrounds and the pixel comparison rely on it too,
// so an image of another size must not be mixed in.
constexpr int kSize = 48;

// One transform to draw under, with the name that a failure prints.
struct Setting {
    const char* name;
    Matrix transform;
};

// Between them these give edges on whole pixels, on fractions and at a slant. Zoomed by 1.5 and
// 1.25, for instance, a border of width 2 becomes 3 pixels wide on its upright sides but 2.5 on
// the level ones.
const Setting kTransforms[] = {
    {"identity", Matrix::Identity()},
    {"moved half a pixel", Matrix::Translation(0.5f, 0.25f)},
    {"zoomed", Matrix::Scale(2.0f, 2.0f, 0.0f, 0.0f)},
    {"zoomed by a fraction", Matrix::Scale(1.5f, 1.25f, 0.0f, 0.0f)},
    {"turned", Matrix::Rotation(30.0f, 20.0f, 20.0f)},
    {"quarter turn", Matrix::Rotation(90.0f, 20.0f, 20.0f)},
};

// The half transparent colour matters most for borders: a corner painted twice, once for each
// side, would come out denser than the single stroke it is compared with.
const uint32_t kColours[] = {0xFF000000u, 0x80FF0000u, 0xFF2060A0u};

// How far an antialiased edge pixel's channel may come out from the path's.
constexpr int kEdgeLevels = 8;

// The picture of draw on a grey image, or on background, antialiased or
// not, within clip if one is given.
template <class Draw>
QImage Picture(const Matrix& transform, bool antialiased, Draw draw, const QImage* background = nullptr,
               const QRegion* clip = nullptr)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    // Each picture works on a copy, so the drawn and the expected one start from the same pixels
    // and the shared background stays as it was.
    if (background != nullptr)
        image = background->copy();
    else
        image.fill(0xFFF0F0F0u);
    QPainter painter(&image);
    // Set while the painter has no transform yet, so the region counts in image pixels whatever
    // transform is set below.
    if (clip != nullptr)
        painter.setClipRegion(*clip);
    PainterRenderer renderer;
    renderer.BeginDrawing(&painter, {{0, 0, kSize, kSize}});
    // Comes after BeginDrawing, so that nothing set up there can override the mode the test asks
    // for.
    renderer.GetPainter()->setRenderHint(QPainter::Antialiasing, antialiased);
    renderer.SetTransform(transform);
    draw(renderer);
    // The renderer finishes before the painter it borrows, and the painter before the image is
    // handed back.
    renderer.EndDrawing();
    painter.end();
    return image;
}

// The painter as the renderer sets it for a path of its own.
QPainter& PathPainter(PainterRenderer& renderer) { return *renderer.GetPainter(); }

// The largest difference of one colour channel between two pictures.
int LargestChannelDifference(const QImage& a, const QImage& b)
{
    // Goes through all four bytes of each pixel, alpha included. The bytes become int before they
    // are subtracted, because an unsigned 0x10 - 0x18 would wrap round instead of giving a
    // difference of 8. Both images must have 32 bits a pixel and be kSize on each side.
    int largest = 0;
    for (int y = 0; y < kSize; ++y) {
        const auto* lineA = reinterpret_cast<const uint32_t*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const uint32_t*>(b.constScanLine(y));
        for (int x = 0; x < kSize; ++x)
            for (int shift = 0; shift < 32; shift += 8)
                largest = std::max(largest,
                                   std::abs(static_cast<int>((lineA[x] >> shift) & 0xFFu)
                                            - static_cast<int>((lineB[x] >> shift) & 0xFFu)));
    }
    return largest;
}

// The pen for the expected stroke. The pictures are compared for equality, so its cap, join and
// dashes have to agree with what the renderer's border looks like. Qt counts dash lengths in pen
// widths: 6 at width 2 is a dash of 12 units.
QPen BorderPen(uint32_t argb, float width, bool dashed)
{
    QPen pen(QBrush(QColor::fromRgba(argb)), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(5.0);
    if (dashed) {
        pen.setDashPattern({6.0, 6.0});
        pen.setDashOffset(0.0);
    }
    return pen;
}

// Runs every mix of transform, antialiasing, dashing, width, rectangle and colour, and stops at
// the first picture that differs; the trace names the mix.
TEST(PainterRendererFastPathTest, RectangleBorderIsTheStrokedPath)
{
    TestSupport::EnsureQtApplication();
    const float widths[] = {0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 4.25f};
    const Rect rects[] = {
        {2.0f, 3.0f, 30.0f, 20.0f}, {2.5f, 3.5f, 17.0f, 17.0f}, {4.25f, 1.93f, 13.14f, 9.5f}, {6.0f, 6.0f, 3.0f, 3.0f}};
    int compared = 0;
    for (const Setting& setting : kTransforms) {
        for (const bool antialiased : {true, false}) {
            for (const bool dashed : {false, true}) {
                for (const float width : widths) {
                    for (const Rect& rect : rects) {
                        for (const uint32_t argb : kColours) {
                            SCOPED_TRACE(std::string(setting.name) + (antialiased ? " aa" : " aliased")
                                         + (dashed ? " dashed" : "") + " width " + std::to_string(width) + " at "
                                         + std::to_string(rect.x) + "," + std::to_string(rect.y) + " argb "
                                         + std::to_string(argb));
                            const LineStyle style = dashed ? LineStyle::Dashed : LineStyle::Flat;
                            const QImage drawn = Picture(setting.transform, antialiased, [&](PainterRenderer& r) {
                                r.DrawRectangle(argb, style, width, rect, 0.0f);
                            });
                            const QImage expected = Picture(setting.transform, antialiased, [&](PainterRenderer& r) {
                                // A stroke lies half on each side of its path, so the path is
                                // moved in by half the width to keep the border inside the
                                // rectangle. For {2, 3, 30, 20} and width 2 the path is {3, 4, 28,
                                // 18}, and the stroke covers x 2 to 32. The 3 x 3 rectangle is
                                // taken to the limit and past it: width 3 leaves a path of size 0,
                                // and width 4.25 one of -1.25.
                                const float half = width / 2.0f;
                                QPainterPath path;
                                path.addRect(
                                    QRectF(rect.x + half, rect.y + half, rect.width - width, rect.height - width));
                                PathPainter(r).strokePath(path, BorderPen(argb, width, dashed));
                            });
                            ASSERT_TRUE(drawn == expected);
                            ++compared;
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(compared, 0);
}

// Borders whose edges fall on whole pixels are filled rather than stroked;
// over a background of every colour, each pixel (the corners' blends
// included) must be the stroke's, clipped or not, and at the surface's
// edges too.
TEST(PainterRendererFastPathTest, WholePixelBorderIsTheStrokedPath)
{
    TestSupport::EnsureQtApplication();
    // The fixed seed gives the same sequence on each run, so the case number in a failure's trace
    // can be found again.
    std::mt19937 random(61);
    QImage background(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    // Opaque pixels of random colour, so that a wrong blend or a pixel missed shows up wherever it
    // falls.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            background.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
    const QRegion oneRect(QRect(5, 8, 30, 25));
    // The two rectangles overlap but do not add up to one rectangle, so this clip cannot be
    // treated as a simple box.
    const QRegion twoRects = oneRect + QRegion(QRect(20, 30, 25, 15));
    const QRegion* const clips[] = {nullptr, &oneRect, &twoRects};
    // Powers of two, so that dividing by the zoom below is exact in float and the edges really
    // land on whole pixels.
    const float zooms[] = {1.0f, 2.0f, 4.0f};
    int compared = 0;
    for (int n = 0; n < 1500; ++n) {
        const float zoom = zooms[random() % 3];
        const float shift = static_cast<float>(random() % 3);
        const int pixels = 1 + static_cast<int>(random() % 3);
        const bool antialiased = random() % 4 != 0;
        const QRegion* clip = clips[random() % 3];
        // Mostly inside the surface, some across its edges.
        const int left = static_cast<int>(random() % (kSize + 8)) - 6;
        // Gives -6 to 49, so some borders start before the surface and some run past its end or
        // miss it altogether.
        const int top = static_cast<int>(random() % (kSize + 8)) - 6;
        const int width = 1 + static_cast<int>(random() % 40);
        const int height = 1 + static_cast<int>(random() % 40);
        // About one colour in five is partly transparent, the rest are opaque.
        const uint32_t argb = (random() % 5 == 0 ? 0xC0000000u : 0xFF000000u) | (random() & 0xFFFFFFu);
        const Matrix transform(zoom, 0.0f, 0.0f, zoom, shift, shift);
        const float lineWidth = static_cast<float>(pixels) / zoom;
        // Undoes the transform, so that the chosen pixels come out again when drawing. With zoom
        // 4, shift 1 and left 10, x is 9 / 4 = 2.25, and 2.25 * 4 + 1 = 10.
        const Rect rect((static_cast<float>(left) - shift) / zoom, (static_cast<float>(top) - shift) / zoom,
                        static_cast<float>(width) / zoom, static_cast<float>(height) / zoom);
        // A border at least as thick as the rectangle leaves no inside and no path of positive
        // size. All random numbers of the case are drawn by now, so skipping it does not shift the
        // cases that follow.
        if (rect.width <= lineWidth || rect.height <= lineWidth)
            continue;
        SCOPED_TRACE("case " + std::to_string(n));
        const QImage drawn = Picture(
            transform, antialiased,
            [&](PainterRenderer& r) { r.DrawRectangle(argb, LineStyle::Flat, lineWidth, rect, 0.0f); }, &background,
            clip);
        const QImage expected = Picture(
            transform, antialiased,
            [&](PainterRenderer& r) {
                const float half = lineWidth / 2.0f;
                QPainterPath path;
                path.addRect(QRectF(rect.x + half, rect.y + half, rect.width - lineWidth, rect.height - lineWidth));
                PathPainter(r).strokePath(path, BorderPen(argb, lineWidth, false));
            },
            &background, clip);
        ASSERT_TRUE(drawn == expected);
        ++compared;
    }
    // Guards the skip above: if too many cases were dropped, the test would pass while comparing
    // little.
    EXPECT_GT(compared, 1000);
}

TEST(PainterRendererFastPathTest, SolidFillIsTheFilledPath)
{
    TestSupport::EnsureQtApplication();
    // Whole pixels under some transforms, fractions under others.
    const Rect rects[] = {{2.0f, 3.0f, 30.0f, 20.0f},   {2.93f, 2.93f, 13.14f, 13.14f}, {4.0f, 4.0f, 0.5f, 10.0f},
                          {20.0f, 20.0f, -8.0f, -6.0f}, {1.0f, 1.0f, 1.0f, 1.0f},       {7.5f, 2.5f, 11.0f, 5.0f}};
    for (const Setting& setting : kTransforms) {
        for (const bool antialiased : {true, false}) {
            for (const Rect& rect : rects) {
                for (const uint32_t argb : kColours) {
                    SCOPED_TRACE(std::string(setting.name) + (antialiased ? " aa" : " aliased") + " at "
                                 + std::to_string(rect.x) + "," + std::to_string(rect.y) + " size "
                                 + std::to_string(rect.width) + "x" + std::to_string(rect.height) + " argb "
                                 + std::to_string(argb));
                    const QImage drawn = Picture(setting.transform, antialiased, [&](PainterRenderer& r) {
                        // The rectangle goes in as it stands, even with negative sizes, so turning
                        // it round is left to the renderer.
                        r.FillRectangle(argb, LightingStyle::None, 0, FillPattern::Solid, 0, rect, 0.0f);
                    });
                    const QImage expected = Picture(setting.transform, antialiased, [&](PainterRenderer& r) {
                        QPainterPath path;
                        // A negative size means that the rectangle extends back from its point:
                        // {20, 20, -8, -6} becomes {12, 14, 8, 6}, which must cover the same
                        // pixels.
                        const Rect normalized = rect.Normalized();
                        path.addRect(QRectF(normalized.x, normalized.y, normalized.width, normalized.height));
                        PathPainter(r).fillPath(path, QBrush(QColor::fromRgba(argb)));
                    });
                    // A pixel off either way differs by far more than the
                    // coverage rounding of an edge.
                    if (!antialiased)
                        ASSERT_TRUE(drawn == expected);
                    else
                        ASSERT_LE(LargestChannelDifference(drawn, expected), kEdgeLevels);
                }
            }
        }
    }
}

} // namespace
