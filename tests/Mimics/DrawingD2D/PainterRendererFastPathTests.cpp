// Plain rectangles skip the painter path: their borders and whole-pixel
// fills must come out pixel for pixel as the path drawing gives them, and
// other antialiased fills within a few levels in their edge pixels.

#include "Mimics/DrawingD2D/PainterRenderer.h"
#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cstdlib>

#include <string>
#include <vector>

namespace {

using namespace Drawing;
using Drawing::Windows::PainterRenderer;

constexpr int kSize = 48;

struct Setting {
    const char* name;
    Matrix transform;
};

const Setting kTransforms[] = {
    {"identity", Matrix::Identity()},
    {"moved half a pixel", Matrix::Translation(0.5f, 0.25f)},
    {"zoomed", Matrix::Scale(2.0f, 2.0f, 0.0f, 0.0f)},
    {"zoomed by a fraction", Matrix::Scale(1.5f, 1.25f, 0.0f, 0.0f)},
    {"turned", Matrix::Rotation(30.0f, 20.0f, 20.0f)},
    {"quarter turn", Matrix::Rotation(90.0f, 20.0f, 20.0f)},
};

const uint32_t kColours[] = {0xFF000000u, 0x80FF0000u, 0xFF2060A0u};

// How far an antialiased edge pixel's channel may come out from the path's.
constexpr int kEdgeLevels = 8;

// The picture of draw on a grey image, antialiased or not.
template <class Draw>
QImage Picture(const Matrix& transform, bool antialiased, Draw draw)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFFF0F0F0u);
    QPainter painter(&image);
    PainterRenderer renderer;
    renderer.BeginDrawing(&painter, {{0, 0, kSize, kSize}});
    renderer.GetPainter()->setRenderHint(QPainter::Antialiasing, antialiased);
    renderer.SetTransform(transform);
    draw(renderer);
    renderer.EndDrawing();
    painter.end();
    return image;
}

// The painter as the renderer sets it for a path of its own.
QPainter& PathPainter(PainterRenderer& renderer) { return *renderer.GetPainter(); }

// The largest difference of one colour channel between two pictures.
int LargestChannelDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < kSize; ++y) {
        const auto* lineA = reinterpret_cast<const uint32_t*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const uint32_t*>(b.constScanLine(y));
        for (int x = 0; x < kSize; ++x)
            for (int shift = 0; shift < 32; shift += 8)
                largest = std::max(largest, std::abs(static_cast<int>((lineA[x] >> shift) & 0xFFu)
                                                     - static_cast<int>((lineB[x] >> shift) & 0xFFu)));
    }
    return largest;
}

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
                        r.FillRectangle(argb, LightingStyle::None, 0, FillPattern::Solid, 0, rect, 0.0f);
                    });
                    const QImage expected = Picture(setting.transform, antialiased, [&](PainterRenderer& r) {
                        QPainterPath path;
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
