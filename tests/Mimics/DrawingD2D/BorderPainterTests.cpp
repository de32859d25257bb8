/*
 * Checks the colours, the layout and the painting of bevelled borders and shadows. The
 * calculations in BorderPainter (edge colours, shadow strips, mask blur) are called directly and
 * compared with worked numbers. The pixel tests paint through an ImageRenderer into a white image
 * in memory and read single pixels back. They take the expected bevel colours from GetEdgeColors,
 * so they prove where each shade lands, while the lightness tests prove the shades themselves.
 */
#include "Mimics/DrawingD2D/BorderPainter.h"
#include "Mimics/DrawingD2D/ImageRenderer.h"
#include "Mimics/DrawingD2D/RendererUtilities.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <QImage>

#include <utility>
#include <vector>

namespace {

using namespace Drawing;
using Drawing::Windows::BorderPainter;
using Drawing::Windows::ImageRenderer;
using Drawing::Windows::RgbToHsl;

// Marks a pixel nothing was painted on.
constexpr QRgb kWhite = 0xFFFFFFFFu;

struct Hsl {
    float hue = 0.0f;
    float saturation = 0.0f;
    float lightness = 0.0f;
};

Hsl ToHsl(uint32_t argb)
{
    Hsl hsl;
    RgbToHsl(argb, hsl.hue, hsl.saturation, hsl.lightness);
    return hsl;
}

// The left edge lies halfway between the base and the top edge, (0.502 + 0.95) / 2 = 0.726, and
// the right one halfway to the bottom edge, (0.502 + 0.15) / 2 = 0.326. Sunken swaps left with
// right and top with bottom.
TEST(BorderPainterTest, BevelLightnessOfMidGrey)
{
    struct Case {
        const char* name;
        LineStyle style;
        float left;
        float top;
        float right;
        float bottom;
    };
    const Case cases[] = {
        {"raised", LineStyle::Raised, 0.725f, 0.95f, 0.325f, 0.15f},
        {"sunken", LineStyle::Sunken, 0.325f, 0.15f, 0.725f, 0.95f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Grey 128 has lightness 0.502; a byte holds each result to 1/510.
        const BorderPainter::EdgeColors colors = BorderPainter::GetEdgeColors(0xFF808080u, c.style);
        EXPECT_NEAR(ToHsl(colors.left).lightness, c.left, 0.005f);
        EXPECT_NEAR(ToHsl(colors.top).lightness, c.top, 0.005f);
        EXPECT_NEAR(ToHsl(colors.right).lightness, c.right, 0.005f);
        EXPECT_NEAR(ToHsl(colors.bottom).lightness, c.bottom, 0.005f);
    }
}

TEST(BorderPainterTest, BevelKeepsHueSaturationAndAlpha)
{
    struct Case {
        uint32_t argb;
        float lightest;
        float darkest;
    };
    // Lightness 0.4: lightest min(0.8, 0.95), darkest max(0.05, 0.05).
    // Lightness 0.078: lightest 0.157, darkest held at 0.05.
    const Case cases[] = {{0x80336699u, 0.8f, 0.05f}, {0xFF0A141Eu, 0.157f, 0.05f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argb);
        // Lightness is half the sum of the largest and smallest channel: (153 + 51) / 510 = 0.4
        // for the first colour, (30 + 10) / 510 = 0.078 for the second.
        const Hsl base = ToHsl(c.argb);
        const BorderPainter::EdgeColors colors = BorderPainter::GetEdgeColors(c.argb, LineStyle::Raised);
        EXPECT_NEAR(ToHsl(colors.top).lightness, c.lightest, 0.005f);
        EXPECT_NEAR(ToHsl(colors.bottom).lightness, c.darkest, 0.005f);
        for (const uint32_t edge : {colors.left, colors.top, colors.right, colors.bottom}) {
            EXPECT_EQ(edge >> 24, c.argb >> 24);
            // Dark shades hold the hue only to a few degrees in bytes.
            EXPECT_NEAR(ToHsl(edge).hue, base.hue, 4.0f);
        }
        // The bottom edge would not hold this tolerance: at lightness 0.05 its largest and
        // smallest channel add up to about 26, so one step in a byte moves the saturation by about
        // 0.04.
        EXPECT_NEAR(ToHsl(colors.left).saturation, base.saturation, 0.03f);
    }
}

class BorderPixelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        _image = QImage(200, 120, QImage::Format_ARGB32_Premultiplied);
        _image.fill(kWhite);
    }

    // Painting lands on opaque white, so the premultiplied pixel equals the plain colour and can
    // be compared directly.
    QRgb At(int x, int y) const { return _image.pixel(x, y); }

    QImage _image;
    TestSupport::RecordingFatalReporter _reports;
};

TEST_F(BorderPixelTest, BevelEdgesInsideTheRectangle)
{
    for (const LineStyle style : {LineStyle::Raised, LineStyle::Sunken}) {
        SCOPED_TRACE(static_cast<int>(style));
        // SetUp fills the image once for the whole test, so the second style needs its own clean
        // start.
        _image.fill(kWhite);
        {
            ImageRenderer renderer(_image);
            // The rectangle covers x 10 to 89 and y 10 to 69, and the bevel's 4 pixels lie inside
            // it: left band 10 to 13, right 86 to 89, top 10 to 13, bottom 66 to 69. The samples
            // below sit within these bands, in the middle, and one pixel outside at x 9 and 90.
            renderer.DrawRectangle(0xFF808080u, style, 4.0f, Rect(10, 10, 80, 60), 25.0f);
            // Transparent: nothing, whatever the style.
            renderer.DrawRectangle(0x00808080u, style, 4.0f, Rect(100, 10, 80, 60), 0.0f);
        }
        const BorderPainter::EdgeColors colors = BorderPainter::GetEdgeColors(0xFF808080u, style);
        EXPECT_EQ(At(11, 40), colors.left);
        EXPECT_EQ(At(50, 11), colors.top);
        EXPECT_EQ(At(88, 40), colors.right);
        EXPECT_EQ(At(50, 68), colors.bottom);
        // The corner radius is ignored: the corners are square.
        EXPECT_NE(At(10, 10), kWhite);
        EXPECT_EQ(At(50, 40), kWhite);
        EXPECT_EQ(At(9, 40), kWhite);
        EXPECT_EQ(At(90, 40), kWhite);
        EXPECT_EQ(At(140, 11), kWhite);
    }
}

// A strip is left, top, right, bottom. The rectangle ends at 110 and 50, so a 6 wide strip on its
// right runs from 110 to 116. One-sided shadows start 5 in from the far corner, at 15 or 105. The
// strips meet without overlapping, the corners belonging to the horizontal ones. A style outside
// the enum gets the surrounding layout.
TEST(BorderPainterTest, ShadowStrips)
{
    struct Case {
        const char* name;
        ShadowStyle style;
        std::vector<EdgeRect> expected;
    };
    const Case cases[] = {
        {"right", ShadowStyle::RightShadow, {{110, 15, 116, 50}, {15, 50, 116, 56}}},
        {"left", ShadowStyle::LeftShadow, {{4, 15, 10, 50}, {4, 50, 105, 56}}},
        {"surrounding",
         ShadowStyle::SurroundingShadow,
         {{4, 10, 10, 50}, {110, 10, 116, 50}, {4, 50, 116, 56}, {4, 4, 116, 10}}},
        {"unknown value",
         static_cast<ShadowStyle>(7),
         {{4, 10, 10, 50}, {110, 10, 116, 50}, {4, 50, 116, 56}, {4, 4, 116, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the strips in order, so their sequence counts as well.
        EXPECT_EQ(BorderPainter::GetShadowStrips(Rect(10, 10, 100, 40), c.style, 6.0f), c.expected);
    }
}

TEST(BorderPainterTest, BlurSpreadsCoverageSymmetrically)
{
    QImage mask(60, 60, QImage::Format_Alpha8);
    mask.fill(0);
    for (int y = 10; y < 50; ++y)
        for (int x = 10; x < 50; ++x)
            mask.scanLine(y)[x] = 255;
    // With deviation 3 the centre weight is about 0.133. The block's first pixel keeps half of the
    // rest plus that weight, 0.567 * 255 = 144, and its outer neighbour gets the remaining 111.
    BorderPainter::BlurMask(mask, 3.0f);
    auto at = [&](int x, int y) { return static_cast<int>(mask.constScanLine(y)[x]); };
    EXPECT_EQ(at(30, 30), 255);
    // About half at the block's edge, nothing beyond three deviations.
    EXPECT_NEAR(at(10, 30), 144, 3);
    EXPECT_NEAR(at(9, 30), 111, 3);
    EXPECT_EQ(at(0, 30), 0);
    EXPECT_EQ(at(49, 30), at(10, 30));
    // The columns were checked above; this pair, just outside the block, checks the rows.
    EXPECT_EQ(at(30, 9), at(30, 50));
}

TEST_F(BorderPixelTest, ShadowIsBlurredAtFullOpacity)
{
    // Same size and format as the fixture's image, so the two can be compared as a whole.
    QImage opaque(_image.size(), QImage::Format_ARGB32_Premultiplied);
    opaque.fill(kWhite);
    {
        ImageRenderer renderer(_image);
        renderer.DrawShadow(Rect(10, 10, 100, 40), 0, 0, ShadowStyle::RightShadow, 6.0f, 0x40000080u);
        ImageRenderer reference(opaque);
        reference.DrawShadow(Rect(10, 10, 100, 40), 0, 0, ShadowStyle::RightShadow, 6.0f, 0xFF000080u);
    }
    // The colour's own alpha plays no part.
    EXPECT_EQ(_image, opaque);

    // Inside the strips about two thirds of the colour, blurred at the ends.
    for (const auto& [x, y] : {std::pair{113, 32}, std::pair{60, 53}}) {
        // At two thirds coverage red falls to 255 / 3 = 85, and blue to 255 - 127 * 2 / 3 = 170,
        // which is 85 above red.
        const QRgb p = At(x, y);
        EXPECT_GT(qRed(p), 60) << x << "," << y;
        EXPECT_LT(qRed(p), 105) << x << "," << y;
        EXPECT_GT(qBlue(p), qRed(p) + 50) << x << "," << y;
    }
    // Both points lie just before a strip's start at 15, by 3 and 4 pixels, so only the blur can
    // have coloured them.
    EXPECT_NE(At(12, 53), kWhite);
    EXPECT_NE(At(112, 11), kWhite);
    // Beyond the blur's reach nothing changes: above the right strip's
    // start, inside the rectangle and far away.
    EXPECT_EQ(At(112, 4), kWhite);
    EXPECT_EQ(At(50, 30), kWhite);
    EXPECT_EQ(At(180, 100), kWhite);
}

} // namespace
