/*
 * Checks the value types that describe how a shape is painted: gradient direction, end points and
 * stops, the lightening of a fill colour, brush descriptions and the numeric values of the style
 * enumerations. Colours go in as packed ARGB with alpha in the top byte, and gradient stops give
 * them back as fractions of 255. Nearly all expectations compare plain values; reversing an
 * unknown direction also needs a reporter that records the fatal report.
 */
#include "Mimics/DrawingLib/Graphics/Brush.h"
#include "Mimics/DrawingLib/Graphics/CapStyle.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Graphics/Gradient.h"
#include "Mimics/DrawingLib/Graphics/LightingStyle.h"
#include "Mimics/DrawingLib/Graphics/LineStyle.h"

#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

namespace {

using Drawing::Gradient;
using Drawing::Rect;
using Drawing::Vector;

TEST(GradientTest, ConstructionAndReverse)
{
    EXPECT_EQ(Gradient().GetDirection(), Gradient::BottomToTop);
    EXPECT_TRUE(Gradient().GetStops().empty());
    EXPECT_EQ(Gradient(0).GetDirection(), Gradient::LeftToRight);

    // Indexed by direction: 0 and 2 swap, and so do 1 and 3, which is why a second Reverse must
    // restore the starting value.
    const int32_t reversed[] = {2, 3, 0, 1};
    for (int32_t direction = 0; direction < 4; ++direction) {
        Gradient gradient(direction);
        gradient.Reverse();
        EXPECT_EQ(gradient.GetDirection(), reversed[direction]);
        gradient.Reverse();
        EXPECT_EQ(gradient.GetDirection(), direction);
    }
}

TEST(GradientTest, ReverseOfAnUnknownDirectionIsReportedAndKept)
{
    // Has to exist before Reverse runs, so that the report raised there is recorded.
    TestSupport::RecordingFatalReporter assertions;
    Gradient gradient(7);
    gradient.Reverse();
    EXPECT_EQ(gradient.GetDirection(), 7);
    EXPECT_TRUE(assertions.HasExpression(u"Not implemented."));
}

TEST(GradientTest, EndPointsPerDirection)
{
    struct Case {
        int32_t direction;
        Vector start;
        Vector end;
    };
    // The line joins the middles of two opposite edges: in a 100 by 50 rectangle, direction 0 runs
    // from (0, 25) to (100, 25). Values outside 0 to 3, here 9 and -1, give the same points as 0.
    const Case cases[] = {
        {0, {0, 25}, {100, 25}}, {1, {50, 0}, {50, 50}},  {2, {100, 25}, {0, 25}},
        {3, {50, 50}, {50, 0}},  {9, {0, 25}, {100, 25}}, {-1, {0, 25}, {100, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        Vector start;
        Vector end;
        Gradient(c.direction).GetEndPoints(Rect(0, 0, 100, 50), start, end);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
}

TEST(GradientTest, StopsHoldChannelsAsFractions)
{
    Gradient gradient;
    // Splits into alpha 0x80, red 0xFF, green 0x33 and blue 0x00; green is 51 / 255 = 0.2.
    gradient.AddStop(0.25f, 0x80FF3300);
    gradient.AddStop(1.0f, 0xFF000000);
    ASSERT_EQ(gradient.GetStops().size(), 2u);
    const Gradient::Stop& stop = gradient.GetStops()[0];
    EXPECT_EQ(stop.position, 0.25f);
    EXPECT_FLOAT_EQ(stop.red, 1.0f);
    EXPECT_FLOAT_EQ(stop.green, 0.2f);
    EXPECT_FLOAT_EQ(stop.blue, 0.0f);
    // 128 / 255 is about 0.502, not exactly one half, hence the tolerance.
    EXPECT_NEAR(stop.alpha, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(gradient.GetStops()[1].alpha, 1.0f);
}

TEST(GradientTest, LinearGradientLightingRunsFromFillToLightened)
{
    struct Case {
        uint32_t argb;
        uint32_t lightened;
    };
    // Each colour channel grows by half, drops the fraction and stops at 255, while alpha stays as
    // it is: 0x10 becomes 0x18, and 1, 2, 3 become 1, 3, 4.
    const Case cases[] = {
        {0xFFC86400, 0xFFFF9600}, // 200, 100, 0 -> 255, 150, 0
        {0x80101010, 0x80181818},
        {0x00FFFFFF, 0x00FFFFFF},
        {0xFF010203, 0xFF010304},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Gradient::LightenArgb(c.argb), c.lightened);

    // The first stop is the fill colour itself and the second its lightened form, so red goes from
    // 200 to the 255 limit and green ends at 150.
    const Gradient lighting = Gradient::ForLinearGradientLighting(0xFFC86400);
    EXPECT_EQ(lighting.GetDirection(), Gradient::BottomToTop);
    ASSERT_EQ(lighting.GetStops().size(), 2u);
    EXPECT_EQ(lighting.GetStops()[0].position, 0.0f);
    EXPECT_FLOAT_EQ(lighting.GetStops()[0].red, 200.0f / 255.0f);
    EXPECT_EQ(lighting.GetStops()[1].position, 1.0f);
    EXPECT_FLOAT_EQ(lighting.GetStops()[1].red, 1.0f);
    EXPECT_FLOAT_EQ(lighting.GetStops()[1].green, 150.0f / 255.0f);
}

// Pins numbers and the one-byte size, so renumbering an enumerator listed here or widening
// LightingStyle fails the test.
TEST(DrawingEnumerationTest, ValuesAsPagesStoreThem)
{
    using Drawing::LightingStyle;
    EXPECT_EQ(static_cast<int>(LightingStyle::None), 0);
    EXPECT_EQ(static_cast<int>(LightingStyle::Horizontal), 1);
    EXPECT_EQ(static_cast<int>(LightingStyle::Vertical), 2);
    EXPECT_EQ(static_cast<int>(LightingStyle::Radial), 3);
    EXPECT_EQ(static_cast<int>(LightingStyle::LinearGradient), 4);
    EXPECT_EQ(static_cast<int>(Drawing::LineStyle::Dashed), 3);
    EXPECT_EQ(static_cast<int>(Drawing::CapStyle::FilledArrow), 3);
    EXPECT_EQ(static_cast<int>(Drawing::FillPattern::SmallWaves), 5);
    EXPECT_EQ(sizeof(LightingStyle), 1u);
}

TEST(BrushTest, DescribesEachKind)
{
    const auto pattern = Drawing::Brush::MakePattern(0xFF000000, Drawing::FillPattern::SmallCheckerboard, 0xFFFFFFFF);
    EXPECT_EQ(pattern.kind, Drawing::Brush::Kind::Pattern);
    EXPECT_EQ(pattern.patternArgb, 0xFFFFFFFFu);
    // The first pair of numbers comes back as the center and the second as the radius.
    const auto bevel = Drawing::Brush::MakeBevel(5, 6, 7, 8, Drawing::LineStyle::Sunken);
    EXPECT_EQ(bevel.kind, Drawing::Brush::Kind::Bevel);
    EXPECT_EQ(bevel.center, Vector(5, 6));
    EXPECT_EQ(bevel.radius, Vector(7, 8));
    EXPECT_EQ(Drawing::Brush::MakeSphere(128, 0, 0, 1, 1).opacity, 128);
}

} // namespace
