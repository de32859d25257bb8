/*
 * Checks how fills are coloured: pattern tiles, lighting laid over a fill, and the sphere and
 * bevel brushes. Some tests ask FillPainter directly for a tile, a brush or an opacity; the others
 * draw through an ImageRenderer into a QImage and read pixels back. In those, the renderer lives
 * in an inner block, so it is destroyed before the image is read. Patterns are compared exactly on
 * plain ground, while gradients are given a tolerance.
 */
#include "Mimics/DrawingD2D/FillPainter.h"
#include "Mimics/DrawingD2D/ImageRenderer.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using namespace Drawing;
using Drawing::Windows::FillPainter;
using Drawing::Windows::ImageRenderer;

constexpr uint32_t kWhiteArgb = 0xFFFFFFFFu;
constexpr uint32_t kBlackArgb = 0xFF000000u;
// The same bits as kWhiteArgb, typed for comparison with what QImage::pixel returns.
constexpr QRgb kWhite = 0xFFFFFFFFu;

// Each channel, alpha included, may be off by the tolerance on its own; the differences are not
// added up.
bool Near(QRgb actual, QRgb expected, int tolerance)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance
        && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance
        && std::abs(qBlue(actual) - qBlue(expected)) <= tolerance
        && std::abs(qAlpha(actual) - qAlpha(expected)) <= tolerance;
}

class FillPainterTest : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureQtApplication(); }

    TestSupport::RecordingFatalReporter _reports;
};

// Black on white: pixels that carry the pattern and pixels it leaves alone.
TEST_F(FillPainterTest, PatternTiles)
{
    using Pixels = std::vector<std::pair<int, int>>;
    struct Case {
        const char* name;
        FillPattern pattern;
        Pixels ink;
        Pixels ground;
    };
    // Pixels are judged at their centres: (1, 1) has its centre at (1.5, 1.5), which lies on x + y
    // = 3. The paired lines are 8 apart, so they continue into the next tile. The checkerboards
    // use squares of 2 and 4 units: (6, 3) falls in square (3, 1), an even sum and so ink, while
    // (5, 7) falls in (2, 3), an odd sum and so ground. An unknown value gives a plain tile, as
    // solid does.
    const Case cases[] = {
        // Lines along x + y = 3 and x + y = 11.
        {"ascending",
         FillPattern::AscendingDiagonalStripes,
         {{1, 1}, {0, 2}, {2, 0}, {5, 5}, {7, 3}},
         {{0, 0}, {3, 3}, {7, 7}, {6, 0}}},
        // Lines along y - x = 5 and y - x = -3.
        {"descending",
         FillPattern::DescendingDiagonalStripes,
         {{1, 6}, {0, 5}, {5, 2}, {3, 0}, {7, 4}},
         {{0, 0}, {3, 3}, {7, 7}, {0, 2}}},
        {"small checkerboard",
         FillPattern::SmallCheckerboard,
         {{0, 0}, {1, 1}, {4, 0}, {2, 2}, {6, 3}, {7, 7}},
         {{2, 0}, {0, 2}, {3, 1}, {6, 0}, {5, 7}}},
        {"large checkerboard",
         FillPattern::LargeCheckerboard,
         {{0, 0}, {3, 3}, {4, 4}, {7, 7}},
         {{4, 0}, {7, 3}, {0, 4}, {3, 7}}},
        // The ring of radius 5 around (4, 0).
        {"small waves", FillPattern::SmallWaves, {{1, 4}, {6, 4}}, {{4, 1}, {4, 7}, {0, 7}, {4, 2}}},
        {"solid", FillPattern::Solid, {}, {{0, 0}, {3, 4}, {7, 7}}},
        {"unknown value", static_cast<FillPattern>(9), {}, {{0, 0}, {3, 4}, {7, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage tile = FillPainter::MakePatternTile(kWhiteArgb, c.pattern, kBlackArgb);
        ASSERT_EQ(tile.size(), QSize(8, 8));
        // Ink just has to be clearly dark, since a line may cover a pixel in part; ground must be
        // exactly white.
        for (const auto& [x, y] : c.ink)
            EXPECT_LT(qRed(tile.pixel(x, y)), 150) << "ink at " << x << "," << y;
        for (const auto& [x, y] : c.ground)
            EXPECT_EQ(tile.pixel(x, y), kWhite) << "ground at " << x << "," << y;
    }
}

TEST_F(FillPainterTest, PatternRepeatsEveryEightUnitsFromTheOrigin)
{
    for (const FillPattern pattern :
         {FillPattern::AscendingDiagonalStripes, FillPattern::DescendingDiagonalStripes, FillPattern::SmallCheckerboard,
          FillPattern::LargeCheckerboard, FillPattern::SmallWaves}) {
        SCOPED_TRACE(static_cast<int>(pattern));
        const QImage tile = FillPainter::MakePatternTile(0xFF2040C0u, pattern, 0xFFF0E000u);
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(kWhite);
        {
            ImageRenderer renderer(image);
            // The corner (3, 5) is deliberately not a multiple of 8. A pattern that started at the
            // shape would put tile pixel (0, 0) there instead of (3, 5).
            const Vector square[] = {{3, 5}, {37, 5}, {37, 35}, {3, 35}};
            renderer.FillPolygon(0xFF2040C0u, 0, pattern, 0xFFF0E000u, square, 4);
        }
        // Steps of 3 and 5 share no factor with 8, so the samples move through the tile's rows and
        // columns instead of hitting the same few.
        for (int y = 5; y < 35; y += 3)
            for (int x = 3; x < 37; x += 5)
                ASSERT_EQ(image.pixel(x, y), tile.pixel(x % 8, y % 8)) << x << "," << y;
        EXPECT_EQ(image.pixel(2, 20), kWhite);
    }
}

TEST_F(FillPainterTest, TransparentGroundUnderOpaquePattern)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        ImageRenderer renderer(image);
        // The ground is white with alpha 0. The squares between the pattern must stay fully
        // transparent, with none of that white showing.
        renderer.FillRectangle(0x00FFFFFFu, LightingStyle::None, 0, FillPattern::SmallCheckerboard, kBlackArgb,
                               Rect(0, 0, 16, 16), 0);
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Squares of 2 units: (5, 2) is in square (2, 1), an odd sum, and stays clear.
            const bool square = ((x / 2) + (y / 2)) % 2 == 0;
            ASSERT_EQ(image.pixel(x, y), square ? qRgba(0, 0, 0, 255) : qRgba(0, 0, 0, 0)) << x << "," << y;
        }
}

TEST_F(FillPainterTest, SolidIgnoresThePatternColour)
{
    const auto brush = FillPainter::MakeFillBrush(0xFF102030u, FillPattern::Solid, 0xFFFFFFFFu);
    EXPECT_EQ(brush.brush.style(), Qt::SolidPattern);
    EXPECT_EQ(brush.brush.color().rgba(), 0xFF102030u);
}

TEST_F(FillPainterTest, LightingOpacity)
{
    struct Case {
        uint32_t fillArgb;
        uint8_t lightingAlpha;
        float expected;
    };
    // The opacity is the product of both alphas as fractions: 128 / 255 is 0.502, and with a fill
    // alpha of 0x80 as well it is 0.502 * 0.502 = 0.252. If either is 0, so is the result.
    const Case cases[] = {
        {0xFF000000u, 128, 0.502f}, {0x80000000u, 128, 0.252f}, {0xFF000000u, 255, 1.0f},
        {0xFF000000u, 0, 0.0f},     {0x00000000u, 255, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(FillPainter::GetLightingOpacity(c.fillArgb, c.lightingAlpha), c.expected, 5e-4f)
            << std::hex << c.fillArgb << " " << static_cast<int>(c.lightingAlpha);
}

TEST_F(FillPainterTest, LinearGradientLightingRunsFromTheBottomEdgeUp)
{
    struct Case {
        const char* name;
        uint32_t fillArgb;
        QRgb top;
    };
    // The top edge has each channel at one and a half times its value: 128, 64, 32 become 192, 96,
    // 48. For 192 that would be 288, which is held at 255. The bottom edge keeps the fill colour.
    const Case cases[] = {
        {"lightened by half", 0xFF804020u, qRgb(192, 96, 48)},
        {"saturates at white", 0xFFC0C0C0u, qRgb(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(20, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(kWhite);
        {
            ImageRenderer renderer(image);
            // The lighting alpha plays no part in this kind.
            renderer.FillRectangle(c.fillArgb, LightingStyle::LinearGradient, 0, FillPattern::Solid, 0,
                                   Rect(0, 0, 20, 100), 0);
        }
        EXPECT_TRUE(Near(image.pixel(10, 0), c.top, 2)) << std::hex << image.pixel(10, 0);
        EXPECT_TRUE(Near(image.pixel(10, 99), c.fillArgb, 2)) << std::hex << image.pixel(10, 99);
    }
}

TEST_F(FillPainterTest, GlossAndRadialLighting)
{
    // On black the gloss shows as grey: strongest at 0.35 of its run.
    struct GlossCase {
        const char* name;
        LightingStyle lighting;
        bool alongX;
    };
    const GlossCase glossCases[] = {
        {"vertical bands across the width", LightingStyle::Vertical, true},
        {"horizontal bands across the height", LightingStyle::Horizontal, false},
    };
    for (const GlossCase& c : glossCases) {
        SCOPED_TRACE(c.name);
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(kWhite);
        {
            ImageRenderer renderer(image);
            renderer.FillRectangle(kBlackArgb, c.lighting, 255, FillPattern::Solid, 0, Rect(0, 0, 100, 100), 0);
        }
        // Reads across the bands, with the other coordinate fixed at the middle of the image.
        auto at = [&](int along) { return qRed(c.alongX ? image.pixel(along, 50) : image.pixel(50, along)); };
        // White over black makes the red value a direct measure of the gloss: 115 of 255 is about
        // 45 percent at the peak, 38 about 15 percent on either side, and next to nothing at the
        // ends. The peak is off centre, so a mirrored gradient would fail here.
        EXPECT_NEAR(at(35), 115, 6);
        EXPECT_LE(at(0), 4);
        EXPECT_LE(at(99), 4);
        EXPECT_NEAR(at(20), 38, 6);
        EXPECT_NEAR(at(60), 38, 6);
    }

    // The dome over a mid grey: light towards the top left, dark at the rim.
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(kWhite);
    {
        ImageRenderer renderer(image);
        renderer.FillRectangle(0xFF808080u, LightingStyle::Radial, 255, FillPattern::Solid, 0, Rect(0, 0, 100, 100), 0);
    }
    // The fill is 128, so above 140 means lightened and below 110 darkened.
    EXPECT_GT(qRed(image.pixel(40, 40)), 140);
    EXPECT_LT(qRed(image.pixel(50, 98)), 110);
    EXPECT_LT(qRed(image.pixel(1, 1)), 110);
}

TEST_F(FillPainterTest, SphereAndBevelBrushes)
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(kWhite);
    {
        ImageRenderer renderer(image);
        renderer.FillEllipse({25, 25}, 20, 20, Brush::MakeSphere(255, 25, 25, 20, 20));
        renderer.FillEllipse({75, 25}, 20, 20, Brush::MakeSphere(0, 75, 25, 20, 20));
        // A mid grey of 128 under the bevels lets both their light and their dark side show; on
        // white the light side would be lost.
        renderer.FillRectangle(0xFF808080u, LightingStyle::None, 0, FillPattern::Solid, 0, Rect(0, 50, 100, 50), 0);
        renderer.FillEllipse({25, 75}, 20, 20, Brush::MakeBevel(25, 75, 20, 20, LineStyle::Raised));
        renderer.FillEllipse({75, 75}, 20, 20, Brush::MakeBevel(75, 75, 20, 20, LineStyle::Sunken));
    }
    // The shaded sphere fills its ellipse; opacity 0 shows nothing.
    EXPECT_NE(image.pixel(25, 25), kWhite);
    EXPECT_EQ(image.pixel(75, 25), kWhite);
    EXPECT_EQ(image.pixel(2, 2), kWhite);
    // Raised: light top left, dark bottom right; Sunken the other way.
    EXPECT_GT(qRed(image.pixel(14, 64)), 145);
    EXPECT_LT(qRed(image.pixel(36, 86)), 110);
    EXPECT_LT(qRed(image.pixel(64, 64)), 110);
    EXPECT_GT(qRed(image.pixel(86, 86)), 145);
    EXPECT_TRUE(_reports.Empty());
}

TEST_F(FillPainterTest, BevelBrushOfAnotherStyleIsReported)
{
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(kWhite);
    {
        ImageRenderer renderer(image);
        renderer.FillEllipse({10, 10}, 8, 8, Brush::MakeBevel(10, 10, 8, 8, LineStyle::Dashed));
    }
    // A line style that is neither raised nor sunken ends in a fatal report, and the ellipse is
    // left undrawn: its centre is still white.
    EXPECT_TRUE(_reports.HasExpression(u"false"));
    EXPECT_EQ(image.pixel(10, 10), kWhite);
}

} // namespace
