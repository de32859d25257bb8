/*
 * Tests how a bar's range, value, begin value, limits and direction become a fill rectangle,
 * gradient colour bands, limit markers, redraw rectangles and a design view arrow. The tests
 * change the fixture's shape through its setters and read the result from recorded renderer calls.
 * One helper keeps just the gradient fills, and another turns the first of them into a short text
 * of stops. A setting lasts until it is set again, so the table tests assign what each row varies.
 */
#include "ShapeTestSupport.h"

#include "Mimics/DrawingLib/Elements/FillBar.h"
#include "Mimics/DrawingLib/Graphics/Gradient.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>

using namespace Drawing;

namespace {

// The inner width of 100 matches the default range of 0 to 100, so one unit of value is one pixel:
// value 50 fills from x = 12 to 62.
class FillBarTest : public ShapeTests::ShownShapeTest<FillBar> {
protected:
    FillBarTest()
    {
        // Border 2: the inner rectangle is (12, 22, 100, 20).
        shape->SetBounds({10, 20, 104, 24}, false);
        project.invalidations.clear();
    }

    // The gradients of the fill: band first, then the highlight.
    std::vector<TestSupport::RendererCall> Fills()
    {
        std::vector<TestSupport::RendererCall> fills;
        for (const TestSupport::RendererCall& call : DrawCalls()) {
            if (call.name == "FillRectangleGradient")
                fills.push_back(call);
        }
        return fills;
    }
    // "offset:colour" per stop, the colours named N, Lo and Hi.
    std::string Band()
    {
        const std::vector<TestSupport::RendererCall> fills = Fills();
        // Any count other than band plus highlight becomes a text that matches no expected band,
        // and the index below never meets an empty list.
        if (fills.size() != 2)
            return "no fill";
        std::string text;
        for (const Gradient::Stop& stop : fills[0].gradient->GetStops()) {
            char offset[16];
            std::snprintf(offset, sizeof offset, "%.3g", stop.position);
            // The colours are told apart by rough channel thresholds, not exact values. Green with
            // little red is N, then strong blue is Hi, and the rest is Lo. A test that expects Hi
            // must therefore make the high limit colour blue first.
            const std::string name = stop.green > 0.4f && stop.red < 0.5f ? "N" : stop.blue > 0.5f ? "Hi" : "Lo";
            text += (text.empty() ? "" : " ") + std::string(offset) + ":" + name;
        }
        return text;
    }
};

TEST_F(FillBarTest, DefaultsDrawBorderBackgroundHalfFillAndTwoMarkers)
{
    std::vector<std::string> texts;
    for (const TestSupport::RendererCall& call : DrawCalls())
        texts.push_back(call.text);
    // The order is the stacking order: border, background, band, highlight, then each marker's
    // body and outline. The inner corner radius is 5 - 2 = 3. The markers stand at limits 25 and
    // 75, so the first is centred on x = 12 + 25 = 37, its line running from 36 to 38 and down to
    // 49, 5 below the bar.
    EXPECT_EQ(texts,
              (std::vector<std::string>{
                  "DrawRectangle(FF000000, 0, 2, {10 20 104 24}, 5)",
                  "FillRectangle(00FFFFFF, 1, 255, 0, FF000000, {12 22 100 20}, 3)",
                  "FillRectangleGradient(direction 0 stops 1, {12 22 50 20}, 3)",
                  "FillRectangleGradient(direction 0 stops 2, {12 22 50 20}, 3)",
                  "FillPolygon(FFFF0000, 0, 0, 00000000, [(36 20) (30.333334 10) (43.666668 10) (38 20) (38 49) "
                  "(36 49)])",
                  "DrawPolyline(FF000000, 0, 0.5, [(36 20) (30.333334 10) (43.666668 10) (38 20) (38 49) (36 "
                  "49)], 1, cap 0 0, cap 0 0)",
                  "FillPolygon(FFFF0000, 0, 0, 00000000, [(86 20) (80.333336 10) (93.666664 10) (88 20) (88 49) "
                  "(86 49)])",
                  "DrawPolyline(FF000000, 0, 0.5, [(86 20) (80.333336 10) (93.666664 10) (88 20) (88 49) (86 "
                  "49)], 1, cap 0 0, cap 0 0)",
              }));
    const std::vector<TestSupport::RendererCall> fills = Fills();
    ASSERT_EQ(fills.size(), 2u);
    // The last 10 pixels lighten towards white, which lies just beyond the end.
    const std::vector<Gradient::Stop>& highlight = fills[1].gradient->GetStops();
    ASSERT_EQ(highlight.size(), 2u);
    // The fill is 50 pixels wide, so the lightening starts at 1 - 10 / 50 = 0.8 and white lies 5
    // pixels past the end, at 1 + 5 / 50 = 1.1. The end itself reaches an alpha of 0.2 / 0.3,
    // about two thirds.
    EXPECT_FLOAT_EQ(highlight[0].position, 0.8f);
    EXPECT_EQ(highlight[0].alpha, 0.0f);
    EXPECT_FLOAT_EQ(highlight[1].position, 1.1f);
    EXPECT_EQ(highlight[1].alpha, 1.0f);
}

TEST_F(FillBarTest, BandsFollowTheLimitScheme)
{
    shape->SetLimitHighColor(Color::Blue);
    struct Case {
        const char* name;
        LimitType type;
        float first, second;
        bool useBegin;
        float begin, value;
        const char* band;
    };
    // An offset is the limit's distance from the fill's start divided by the fill's length: limit
    // 75 at value 90 gives 75 / 90 = 0.833, and from begin 30 to 80 it gives 45 / 50 = 0.9. Two
    // stops at one offset make a hard edge. Between the two colours of a paired scheme there is a
    // blend of 0.05 to each side instead: 10 / 20 = 0.5 becomes 0.45 and 0.55. A forward fill that
    // has passed the low limit shows no Lo, but a backward one that crosses it does.
    const Case cases[] = {
        {"normal value", LimitType::LowAndHigh, 25, 75, false, 0, 50, "0:N"},
        {"beyond the high limit", LimitType::LowAndHigh, 25, 75, false, 0, 90, "0:N 0.833:N 0.833:Hi"},
        {"below the low limit", LimitType::LowAndHigh, 25, 75, false, 0, 10, "0:Lo"},
        {"between very low and low", LimitType::VeryLowAndLow, 10, 30, false, 0, 20, "0:Lo 0.45:Lo 0.55:Hi"},
        {"under very low", LimitType::VeryLowAndLow, 10, 30, false, 0, 5, "0:Lo"},
        {"above low", LimitType::VeryLowAndLow, 10, 30, false, 0, 40, "0:N"},
        {"very high", LimitType::HighAndVeryHigh, 70, 90, false, 0, 95, "0:N 0.737:N 0.737:Lo 0.897:Lo 0.997:Hi"},
        {"only high", LimitType::OnlyHigh, 25, 75, false, 0, 100, "0:N 0.75:N 0.75:Hi"},
        {"only low", LimitType::OnlyLow, 25, 75, false, 0, 20, "0:Lo"},
        {"from a begin value", LimitType::LowAndHigh, 25, 75, true, 30, 80, "0:N 0.9:N 0.9:Hi"},
        {"backwards", LimitType::LowAndHigh, 25, 75, true, 50, 20, "0:N 0.833:N 0.833:Lo"},
        {"backwards across both", LimitType::LowAndHigh, 25, 75, true, 90, 10,
         "0:Hi 0.188:Hi 0.188:N 0.812:N 0.812:Lo"},
        {"no limits", LimitType::None, 25, 75, false, 0, 90, "0:N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shape->SetLimitType(c.type);
        shape->SetFirstLimit(c.first);
        shape->SetSecondLimit(c.second);
        shape->SetUseBeginValue(c.useBegin);
        shape->SetBeginValue(c.begin);
        shape->SetValue(c.value);
        EXPECT_EQ(Band(), c.band);
    }
}

TEST_F(FillBarTest, BackwardFillRunsFromTheBeginValueToTheValue)
{
    shape->SetUseBeginValue(true);
    shape->SetBeginValue(50);
    shape->SetValue(20);
    const std::vector<TestSupport::RendererCall> fills = Fills();
    ASSERT_EQ(fills.size(), 2u);
    // The fill starts at 12 + 50 = 62 and runs 20 - 50 = -30 pixels, so the width is negative and
    // the covered strip is 32 to 62. Equal begin and value, checked below, leave no fill at all.
    EXPECT_EQ(fills[0].rect, (Rect{62, 22, -30, 20}));
    // Turned around: on the normalised rectangle offset 0 still lies at the begin edge.
    EXPECT_EQ(fills[0].gradient->GetDirection(), Gradient::RightToLeft);
    EXPECT_EQ(fills[1].gradient->GetDirection(), Gradient::RightToLeft);

    shape->SetValue(50);
    EXPECT_TRUE(Fills().empty());
}

TEST_F(FillBarTest, EveryDirectionPlacesTheFillFromItsStartEdge)
{
    shape->SetBounds({0, 0, 24, 104}, false);
    struct Case {
        Direction direction;
        Rect fill;
        int32_t gradient;
    };
    // Value 50 of 0..100; inner (2, 2, 20, 100) or (2, 2, 20, 100) along the other axis.
    const Case cases[] = {{Direction::LeftToRight, {2, 2, 10, 100}, Gradient::LeftToRight},
                          {Direction::RightToLeft, {12, 2, 10, 100}, Gradient::RightToLeft},
                          {Direction::TopToBottom, {2, 2, 20, 50}, Gradient::TopToBottom},
                          {Direction::BottomToTop, {2, 52, 20, 50}, Gradient::BottomToTop}};
    // Half of the inner extent is 10 across and 50 down. The reversed directions move the origin,
    // not the sign of the size: right to left starts at 22 - 10 = 12, bottom to top at 102 - 50 =
    // 52.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        shape->SetFillDirection(c.direction);
        const std::vector<TestSupport::RendererCall> fills = Fills();
        ASSERT_EQ(fills.size(), 2u);
        EXPECT_EQ(fills[0].rect, c.fill);
        EXPECT_EQ(fills[0].gradient->GetDirection(), c.gradient);
    }
}

TEST_F(FillBarTest, MarkersStandOnTheStartSideAtTheFirstLimitInEveryDirection)
{
    using Marker = FillBar::LimitMarkerType;
    const float k = 20.0f / 3.0f; // two thirds of the marker size 10
    struct Case {
        Direction direction;
        Marker marker;
        Rect bounds;
        std::vector<Vector> points;
    };
    // Limit 25 of 0..100 across an inner extent of 100 behind a border of 2.
    const Case cases[] = {
        {Direction::TopToBottom,
         Marker::TriangleAndLine,
         {10, 20, 24, 104},
         {{10, 46}, {0, 47 - k}, {0, 47 + k}, {10, 48}, {39, 48}, {39, 46}}},
        {Direction::BottomToTop,
         Marker::TriangleAndLine,
         {10, 20, 24, 104},
         {{10, 96}, {0, 97 - k}, {0, 97 + k}, {10, 98}, {39, 98}, {39, 96}}},
        {Direction::BottomToTop, Marker::Triangle, {10, 20, 24, 104}, {{10, 97}, {0, 97 - k}, {0, 97 + k}}},
        {Direction::LeftToRight, Marker::Triangle, {10, 20, 104, 24}, {{37, 20}, {37 - k, 10}, {37 + k, 10}}},
        {Direction::RightToLeft,
         Marker::TriangleAndLine,
         {10, 20, 104, 24},
         {{86, 20}, {87 - k, 10}, {87 + k, 10}, {88, 20}, {88, 49}, {86, 49}}},
    };
    // The first marker belongs to limit 25, measured from the edge where the fill starts: 20 + 2 +
    // 25 = 47 from the top, but 124 - 2 - 25 = 97 from the bottom. The line is 2 thick around that
    // position and ends 5 past the far side, at 34 + 5 = 39. Without a line, the triangle has a
    // single tip at the limit itself.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction) * 10 + static_cast<int>(c.marker));
        shape->SetBounds(c.bounds, false);
        shape->SetFillDirection(c.direction);
        shape->SetLimitMarkerType(c.marker);
        std::vector<TestSupport::RendererCall> markers;
        for (const TestSupport::RendererCall& call : DrawCalls()) {
            if (call.name == "FillPolygon")
                markers.push_back(call);
        }
        ASSERT_EQ(markers.size(), 2u);
        ASSERT_EQ(markers[0].points.size(), c.points.size());
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_NEAR(markers[0].points[i].x, c.points[i].x, 1e-4f) << i;
            EXPECT_NEAR(markers[0].points[i].y, c.points[i].y, 1e-4f) << i;
        }
    }
}

TEST_F(FillBarTest, EmptyRangeOrMissingValueDrawNoFill)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN value removes just the fill; the markers depend on the range and limits, so they stay.
    shape->SetValue(nan);
    EXPECT_EQ(DrawCallNames(),
              (std::vector<std::string>{"DrawRectangle", "FillRectangle", "FillPolygon", "DrawPolyline", "FillPolygon",
                                        "DrawPolyline"}));
    shape->SetValue(50);
    // The value is valid again, so what is absent comes from the range alone. With zero length or
    // a bound that is not finite, limits cannot be placed either, and the markers go along with
    // the fill.
    for (const auto& [begin, end] :
         {std::pair{40.0f, 40.0f}, std::pair{nan, 100.0f}, std::pair{0.0f, std::numeric_limits<float>::infinity()}}) {
        shape->SetRangeBegin(begin);
        shape->SetRangeEnd(end);
        EXPECT_EQ(DrawCallNames(), (std::vector<std::string>{"DrawRectangle", "FillRectangle"}));
    }
}

TEST_F(FillBarTest, RangeTestsTurnAroundForADecreasingRange)
{
    EXPECT_EQ(shape->ClampToRange(150), 100.0f);
    // NaN yields the greater bound, not the range's end: the result is 100 here and again below,
    // where 100 is the begin.
    EXPECT_EQ(shape->ClampToRange(std::numeric_limits<float>::quiet_NaN()), 100.0f);
    EXPECT_TRUE(shape->IsAtOrBefore(25, 25));
    shape->SetRangeBegin(100);
    shape->SetRangeEnd(0);
    EXPECT_EQ(shape->ClampToRange(150), 100.0f);
    EXPECT_EQ(shape->ClampToRange(-5), 0.0f);
    EXPECT_EQ(shape->ClampToRange(std::numeric_limits<float>::quiet_NaN()), 100.0f);
    // Turning the range around also flips the case of equality: 25 is at or before 25 in a rising
    // range, but in a falling one a value must be strictly greater to come before.
    EXPECT_FALSE(shape->IsAtOrBefore(25, 25));
    EXPECT_TRUE(shape->IsAtOrBefore(30, 25));
    EXPECT_FALSE(FillBar::IsInHalfOpenRange(std::numeric_limits<float>::quiet_NaN(), 0, 1));
}

TEST_F(FillBarTest, RedrawAreaGrowsWithTheMarkers)
{
    shape->SetValue(60); // after the change only
    // Each side grows by the marker size 10 plus half the outline's width of 1, whichever side the
    // markers stand on: 10 - 10.5 = -0.5, and 104 + 21 = 125.
    EXPECT_EQ(Redrawn(), (std::vector<Rect>{{-0.5f, 9.5f, 125, 45}}));
    project.invalidations.clear();
    shape->SetLimitMarkerType(FillBar::LimitMarkerType::None); // before and after
    // The first rectangle still includes the markers, so the area they leave is repainted; the
    // second is the bare bounds.
    EXPECT_EQ(Redrawn(), (std::vector<Rect>{{-0.5f, 9.5f, 125, 45}, {10, 20, 104, 24}}));
    // Even an invisible bar asks for its area.
    shape->SetBorderColor(Color::Transparent);
    project.invalidations.clear();
    shape->Invalidate();
    EXPECT_EQ(Redrawn(), (std::vector<Rect>{{10, 20, 104, 24}}));
}

} // namespace

namespace {

TEST_F(FillBarTest, DesignViewShowsTheFillDirectionAsAnArrow)
{
    context.showFrameOutlines = true;
    shape->SetLimitType(LimitType::None);
    const std::vector<TestSupport::RendererCall> calls = DrawCalls();
    ASSERT_EQ(calls.back().name, "DrawLine");
    // From the begin edge to the value edge through the middle; the cap is
    // the smallest of half the arrow (25), half the inner height (10) and 20.
    EXPECT_EQ(calls.back().text.substr(calls.back().text.find(',') + 2), "1, 1, (12 32), cap 0 0, (62 32), cap 2 10)");
    // The arrow keeps a quarter of the foreground's alpha, by integer division.
    EXPECT_EQ(calls.back().argb >> 24, (Argb(Color::Foreground) >> 24) / 4);
}

TEST_F(FillBarTest, InnerCornerFollowsTheBorder)
{
    // The inner radius is the outer one less the border, 2 - 2 = 0, so the fill gets square
    // corners.
    shape->SetCornerRoundRadius(2);
    const std::vector<TestSupport::RendererCall> fills = Fills();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].radius, 0.0f);
}

} // namespace
