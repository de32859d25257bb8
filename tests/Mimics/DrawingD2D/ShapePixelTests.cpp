/*
 * Draws single shapes into a small white image through the Qt image renderer and probes a few
 * pixels to prove geometry, direction and colour. The fixture holds the colour table, the draw
 * context and the image; Paint replaces the image, and the colour predicates then read it, so a
 * test must paint before it probes. Probe points are kept off the edges, and the predicates use
 * thresholds rather than exact colours, except for white, which means that nothing was drawn
 * there.
 */
#include "Mimics/DrawingD2D/ImageRenderer.h"
#include "Mimics/DrawingLib/Elements/Bezier.h"
#include "Mimics/DrawingLib/Elements/Ellipse.h"
#include "Mimics/DrawingLib/Elements/FillBar.h"
#include "Mimics/DrawingLib/Elements/Line.h"
#include "Mimics/DrawingLib/Elements/PolyLine.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <QImage>

#include <initializer_list>

namespace {

using namespace Drawing;
using Drawing::Windows::ImageRenderer;

// QRgb is laid out as alpha, red, green, blue, so this is opaque white, the same value
// QImage::pixel returns for an untouched background pixel.
constexpr QRgb kWhite = 0xFFFFFFFFu;

// Shapes drawn by the Qt renderer on an image, checked at a few pixels.
class ShapePixelTest : public ::testing::Test {
protected:
    ShapePixelTest()
    {
        TestSupport::EnsureQtApplication();
        context.colorTable = table.Get();
    }

    // Each call starts from a fresh white image, so a test can paint several times without traces
    // of the previous shape. The renderer is a local and is gone before any pixel is read.
    void Paint(Element& element, int width = 120, int height = 120)
    {
        image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(kWhite);
        ImageRenderer renderer(image);
        element.Draw(renderer, context);
    }
    bool IsWhite(int x, int y) const { return image.pixel(x, y) == kWhite; }
    // The limit of 96 per channel accepts black with a little smoothing, while a half-covered edge
    // pixel, near 128 on white, counts as neither dark nor white.
    bool IsDark(int x, int y) const
    {
        const QRgb p = image.pixel(x, y);
        return qRed(p) < 96 && qGreen(p) < 96 && qBlue(p) < 96;
    }
    bool IsRed(int x, int y) const
    {
        const QRgb p = image.pixel(x, y);
        return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
    }
    // Green may be as low as 101, so darker greens pass too, as long as red and blue stay under
    // 100.
    bool IsGreen(int x, int y) const
    {
        const QRgb p = image.pixel(x, y);
        return qGreen(p) > 100 && qRed(p) < 100 && qBlue(p) < 100;
    }

    TestSupport::FakeDrawingApplication application;
    ObjectRef<ColorTable> table = MakeObject<ColorTable>();
    DrawContext context;
    QImage image;
};

TEST_F(ShapePixelTest, LineEndsAtItsPointsWithTheArrowInside)
{
    const ObjectRef<Line> line = MakeObject<Line>();
    // The stroke is 2 wide around y 30, so (50, 35) lies outside it. The arrowhead reaches 20 back
    // from the end at x 100, which puts (85, 36) inside the head although it is 6 below the axis.
    line->SetPoints(10, 30, 100, 30);
    line->SetWidth(2);
    line->SetP1CapStyle(CapStyle::FilledArrow);
    line->SetP1CapSize(20);
    Paint(*line);
    EXPECT_TRUE(IsDark(50, 30));
    EXPECT_TRUE(IsDark(85, 36)); // the arrowhead, wider than the stroke
    EXPECT_FALSE(IsDark(50, 35));
    EXPECT_TRUE(IsWhite(103, 30)); // nothing beyond the end point
    EXPECT_TRUE(IsWhite(7, 30));
}

TEST_F(ShapePixelTest, PositiveArcLengthTurnsClockwiseOnScreen)
{
    struct Case {
        float length;
        std::initializer_list<std::pair<int, int>> filled;
        std::initializer_list<std::pair<int, int>> empty;
    };
    // Centre (60, 60), radius 40: (80, 80) lies below right, (80, 40) above right.
    const Case cases[] = {
        {90, {{80, 80}}, {{80, 40}, {40, 80}, {40, 40}}},
        {-90, {{80, 40}}, {{80, 80}, {40, 40}, {40, 80}}},
        {270, {{80, 80}, {40, 80}, {40, 40}}, {{80, 40}}},
    };
    // Each probe is about 28 from the centre, well inside the radius of 40, so only the quadrant
    // decides the result. The sweep begins at the rightmost point: 90 fills below right, -90 fills
    // above right, and 270 leaves only above right empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const ObjectRef<Ellipse> ellipse = MakeObject<Ellipse>();
        ellipse->SetCenter({60, 60});
        ellipse->SetRadius({40, 40});
        ellipse->SetArcLength(c.length);
        ellipse->SetFillColor(Color::Red);
        // Without a border, the probes see nothing but the fill.
        ellipse->SetBorderColor(Color::Transparent);
        Paint(*ellipse);
        for (const auto& [x, y] : c.filled)
            EXPECT_TRUE(IsRed(x, y)) << x << "," << y;
        for (const auto& [x, y] : c.empty)
            EXPECT_TRUE(IsWhite(x, y)) << x << "," << y;
    }
}

TEST_F(ShapePixelTest, ArcOutlineAndWholeEllipseStrokeInside)
{
    const ObjectRef<Ellipse> ellipse = MakeObject<Ellipse>();
    ellipse->SetCenter({60, 60});
    ellipse->SetRadius({40, 40});
    ellipse->SetBorderWidth(4);
    ellipse->SetFillColor(Color::Transparent);
    ellipse->SetArcLength(90);
    Paint(*ellipse);
    // The quarter from the rightmost point down to the bottom, stroked inside the radius.
    EXPECT_TRUE(IsDark(98, 62));
    EXPECT_TRUE(IsDark(62, 98));
    // This point is about 39 from the centre, within the ring of 36 to 40 that the border covers,
    // but above the starting point. It stays white only because the arc does not run there.
    EXPECT_TRUE(IsWhite(98, 50));
    EXPECT_TRUE(IsWhite(22, 60));
    EXPECT_TRUE(IsWhite(101, 62));
    // At 360 the outline is closed, so (22, 60), which was white for the quarter arc, is now dark.
    // The centre stays white because the fill is transparent.
    ellipse->SetArcLength(360);
    Paint(*ellipse);
    EXPECT_TRUE(IsDark(22, 60));
    EXPECT_TRUE(IsDark(60, 22));
    EXPECT_TRUE(IsWhite(60, 60));
}

TEST_F(ShapePixelTest, PolyLineAndBezierFillTheirArea)
{
    const ObjectRef<PolyLine> polyLine = MakeObject<PolyLine>();
    // The three points form a triangle whose long side is the line x + y = 110: (30, 30) adds up
    // to 60 and is inside, (80, 80) adds up to 160 and is outside.
    for (const Vector& v : {Vector{10, 10}, Vector{100, 10}, Vector{10, 100}}) {
        const ObjectRef<Drawing::Point> point = MakeObject<Drawing::Point>();
        point->SetCoord(v);
        polyLine->InsertPoint(polyLine->GetPointCount(), point.Get());
    }
    polyLine->SetFillColor(Color::Red);
    Paint(*polyLine);
    EXPECT_TRUE(IsRed(30, 30));
    EXPECT_TRUE(IsWhite(80, 80));

    const ObjectRef<Bezier> bezier = MakeObject<Bezier>();
    // A cubic through these control points peaks halfway, at y = (100 + 3*10 + 3*10 + 100) / 8 =
    // 32.5 with x = 60. So (60, 60) is under the curve and (60, 20) is above it.
    for (const Vector& v : {Vector{10, 100}, Vector{10, 10}, Vector{110, 10}, Vector{110, 100}})
        bezier->InsertPoint(static_cast<uint32_t>(bezier->GetPoints().size()), v);
    bezier->SetFillColor(Color::Red);
    Paint(*bezier);
    EXPECT_TRUE(IsRed(60, 60));
    EXPECT_TRUE(IsWhite(60, 20)); // above the curve's top
}

TEST_F(ShapePixelTest, FillBarLevelInBothOrientations)
{
    struct Case {
        const char* name;
        Direction direction;
        Rect bounds;
        // Points at a quarter and at three quarters of the inner length.
        std::pair<int, int> quarter;
        std::pair<int, int> threeQuarters;
    };
    // The inner area starts 2 inside the bounds and is 100 long, from 12 to 112. A quarter from
    // the left is 12 + 25 = 37 and three quarters is 87; the reversed directions swap the two
    // points.
    const Case cases[] = {
        {"left to right", Direction::LeftToRight, {10, 10, 104, 24}, {37, 22}, {87, 22}},
        {"right to left", Direction::RightToLeft, {10, 10, 104, 24}, {87, 22}, {37, 22}},
        {"bottom to top", Direction::BottomToTop, {10, 10, 24, 104}, {22, 87}, {22, 37}},
        {"top to bottom", Direction::TopToBottom, {10, 10, 24, 104}, {22, 37}, {22, 87}},
    };
    for (const Case& c : cases) {
        const ObjectRef<FillBar> bar = MakeObject<FillBar>();
        bar->SetBounds(c.bounds, false);
        bar->SetFillDirection(c.direction);
        // Limits and markers are turned off so that the bar has a single colour and a probe can
        // only be green or white.
        bar->SetLimitType(LimitType::None);
        bar->SetLimitMarkerType(FillBar::LimitMarkerType::None);
        // At 50 the fill ends at 62 for left to right, past the quarter point at 37 but short of
        // 87. The values 0 and 100 check that both ends are reached exactly: nothing filled, then
        // both points filled.
        for (const auto& [value, quarterFilled, threeQuartersFilled] :
             {std::tuple{0.0f, false, false}, std::tuple{50.0f, true, false}, std::tuple{100.0f, true, true}}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(value));
            bar->SetValue(value);
            Paint(*bar);
            EXPECT_EQ(IsGreen(c.quarter.first, c.quarter.second), quarterFilled);
            EXPECT_EQ(IsWhite(c.quarter.first, c.quarter.second), !quarterFilled);
            EXPECT_EQ(IsGreen(c.threeQuarters.first, c.threeQuarters.second), threeQuartersFilled);
            EXPECT_EQ(IsWhite(c.threeQuarters.first, c.threeQuarters.second), !threeQuartersFilled);
        }
    }
}

TEST_F(ShapePixelTest, FillBarStepsHardIntoTheLimitColour)
{
    const ObjectRef<FillBar> bar = MakeObject<FillBar>();
    bar->SetBounds({10, 10, 104, 24}, false);
    bar->SetLimitMarkerType(FillBar::LimitMarkerType::None);
    // A value of 90 ends the fill at 12 + 90 = 102, so x 104 is still inside the bar but white.
    // The limit type is left at its default here, which is what brings in the alarm colour.
    bar->SetValue(90);
    Paint(*bar);
    // The high limit at 75 % of the inner width (x 87): normal before, alarm after.
    EXPECT_TRUE(IsGreen(84, 22));
    EXPECT_TRUE(IsRed(89, 22));
    EXPECT_TRUE(IsWhite(104, 22)); // beyond the value
}

} // namespace
