/*
 * Checks the renderer's helpers for colour conversion, for telling whether a transform changes
 * anything, and for putting the edges of a rectangle in order.
 */
#include "Mimics/DrawingD2D/RendererUtilities.h"

#include <gtest/gtest.h>

namespace {

using namespace Drawing;
using namespace Drawing::Windows;

TEST(RendererUtilitiesTest, RgbToHsl)
{
    struct Case {
        uint32_t argb;
        float hue;
        float saturation;
        float lightness;
    };
    // Alpha plays no part, and greys have hue and saturation 0. For 804020 the channels are 128,
    // 64 and 32: lightness is (128 + 32) / 2 / 255 = 0.3137, saturation 96 / 160 = 0.6 and hue 60
    // * 32 / 96 = 20 degrees.
    const Case cases[] = {
        {0xFFFF0000u, 0.0f, 1.0f, 0.5f},        {0xFF00FF00u, 120.0f, 1.0f, 0.5f},
        {0x800000FFu, 240.0f, 1.0f, 0.5f},      {0xFF808080u, 0.0f, 0.0f, 128.0f / 255.0f},
        {0xFFFFFFFFu, 0.0f, 0.0f, 1.0f},        {0xFFFF00FFu, 300.0f, 1.0f, 0.5f},
        {0xFF804020u, 20.0f, 0.6f, 0.3137255f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.argb);
        // No valid result is -1, so an output that was not written shows up.
        float h = -1;
        float s = -1;
        float l = -1;
        RgbToHsl(c.argb, h, s, l);
        EXPECT_NEAR(h, c.hue, 1e-3f);
        EXPECT_NEAR(s, c.saturation, 1e-3f);
        EXPECT_NEAR(l, c.lightness, 1e-3f);

        float r = -1;
        float g = -1;
        float b = -1;
        // Converts the computed values rather than the table's, so this checks the round trip. The
        // channels come back as 0 to 1.
        HslToRgb(h, s, l, r, g, b);
        EXPECT_NEAR(r * 255.0f, static_cast<float>((c.argb >> 16) & 0xFF), 0.01f);
        EXPECT_NEAR(g * 255.0f, static_cast<float>((c.argb >> 8) & 0xFF), 0.01f);
        EXPECT_NEAR(b * 255.0f, static_cast<float>(c.argb & 0xFF), 0.01f);
    }
}

TEST(RendererUtilitiesTest, IdentityTestIsExact)
{
    // There is no tolerance: a shift of a millionth counts, and so does 1.0000001f, the next float
    // above 1.
    EXPECT_FALSE(IsNonIdentityTransform(Matrix::Identity()));
    EXPECT_TRUE(IsNonIdentityTransform(Matrix::Translation(0.0f, 1e-6f)));
    EXPECT_TRUE(IsNonIdentityTransform(Matrix::Scale(1.0000001f, 1.0f)));
}

TEST(RendererUtilitiesTest, NormalizeRect)
{
    // Each axis is put in order on its own: here both are reversed, in the last case only top and
    // bottom.
    EXPECT_EQ(NormalizeRect({10, 20, 0, 5}), (EdgeRect{0, 5, 10, 20}));
    EXPECT_EQ(NormalizeRect({0, 5, 10, 20}), (EdgeRect{0, 5, 10, 20}));
    EXPECT_EQ(NormalizeRect({0, 20, 10, 5}), (EdgeRect{0, 5, 10, 20}));
}

} // namespace
