/*
 * Checks how a curve stored in a short form is expanded into its full list of control points,
 * drawn, shown with handles in design view and redrawn when points are added. The first segment
 * uses four stored points; each later one needs only two, because its first control point is the
 * mirror image of the previous segment's last one. Drawing, the handles and the redrawn area all
 * work on the expanded list.
 */
#include "ShapeTestSupport.h"

#include "Mimics/DrawingLib/Elements/Bezier.h"

#include <cstdio>
#include <limits>

using namespace Drawing;

namespace {

class BezierTest : public ShapeTests::ShownShapeTest<Bezier> {
protected:
    // Makes a new curve instead of emptying the old one, so a second call in the same test starts
    // without points. Each point goes in at the current count, which is the end.
    void SetPoints(std::initializer_list<Vector> points)
    {
        shape = MakeObject<Bezier>();
        for (const Vector& p : points)
            Bezier::PointsPD.Insert(shape.Get(), static_cast<uint32_t>(shape->GetPoints().size()), p);
    }
};

TEST_F(BezierTest, EverySegmentAfterTheFirstMirrorsThePreviousControlPoint)
{
    struct Case {
        std::vector<Vector> stored;
        std::vector<Vector> expanded;
    };
    // The mirrored point is 2 * joint - previous control. With joint (30, 10) and control (20, 10)
    // that gives (40, 10); in the last row, joint (50, 20) and control (40, 20) give (60, 20).
    // Segments still short of points are expanded as far as they go.
    const Case cases[] = {
        {{{0, 0}, {10, 0}}, {{0, 0}, {10, 0}}},
        {{{0, 0}, {10, 0}, {20, 10}, {30, 10}, {40, 20}}, {{0, 0}, {10, 0}, {20, 10}, {30, 10}, {40, 10}, {40, 20}}},
        {{{0, 0}, {10, 0}, {20, 10}, {30, 10}, {40, 20}, {50, 20}},
         {{0, 0}, {10, 0}, {20, 10}, {30, 10}, {40, 10}, {40, 20}, {50, 20}}},
        {{{0, 0}, {10, 0}, {20, 10}, {30, 10}, {40, 20}, {50, 20}, {60, 0}},
         {{0, 0}, {10, 0}, {20, 10}, {30, 10}, {40, 10}, {40, 20}, {50, 20}, {60, 20}, {60, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.size());
        shape = MakeObject<Bezier>();
        for (const Vector& p : c.stored)
            shape->InsertPoint(static_cast<uint32_t>(shape->GetPoints().size()), p);
        Rect box;
        EXPECT_EQ(shape->ExpandControlPoints(&box), c.expanded);
        // The box is taken over the control points, mirrored ones included. A Bezier curve stays
        // within the hull of its control points, so the box also holds the curve.
        EXPECT_EQ(box, Rect::FromPoints(c.expanded.data(), static_cast<uint32_t>(c.expanded.size())));
    }
}

TEST_F(BezierTest, FillsThenStrokesTheControlPoints)
{
    SetPoints({{0, 0}, {10, 0}, {20, 10}, {30, 10}, {40, 20}});
    shape->SetClosedOutline(true);
    shape->SetLineStyle(LineStyle::Dashed);
    const std::vector<TestSupport::RendererCall> calls = DrawCalls();
    // The fill comes first so that the stroke lies over it. Both calls carry the mirrored (40 10),
    // which was never stored.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].text, "FillPath(FFE8E8E8, 0, 0, FF000000, [(0 0) (10 0) (20 10) (30 10) (40 10) (40 20)])");
    EXPECT_EQ(calls[1].text, "DrawBezier(FF000000, 3, 1, [(0 0) (10 0) (20 10) (30 10) (40 10) (40 20)], 1)");
}

TEST_F(BezierTest, DesignViewShowsTheHandlesOfEachSegment)
{
    context.showFrameOutlines = true;
    struct Case {
        std::vector<Vector> stored;
        std::vector<std::string> handles;
    };
    // Keeps the grid colour's red, green and blue and sets its alpha byte to 0x40, about a quarter
    // opaque.
    const uint32_t grid = (Argb(Color::Grid) & 0x00FFFFFFu) | 0x40000000u;
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "DrawPlainLine(%08X, ", grid);
    const std::string p(prefix);
    // A full segment has one line from its start to its first control point and one from its
    // second control point to its end. The unfinished segment in the second row has only (40 10)
    // and (40 20) after its start, so its second line begins at the mirrored point.
    const Case cases[] = {
        {{{0, 0}, {10, 0}, {20, 10}, {30, 10}}, {p + "(0 0), (10 0), 1)", p + "(20 10), (30 10), 1)"}},
        {{{0, 0}, {10, 0}, {20, 10}, {30, 10}, {40, 20}},
         {p + "(0 0), (10 0), 1)", p + "(20 10), (30 10), 1)", p + "(30 10), (40 10), 1)", p + "(40 10), (40 20), 1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.size());
        shape = MakeObject<Bezier>();
        // With both colours transparent the fill and the stroke are not drawn, which leaves only
        // the handle lines to compare.
        shape->SetFillColor(Color::Transparent);
        shape->SetLineColor(Color::Transparent);
        for (const Vector& v : c.stored)
            shape->InsertPoint(static_cast<uint32_t>(shape->GetPoints().size()), v);
        std::vector<std::string> texts;
        for (const TestSupport::RendererCall& call : DrawCalls())
            texts.push_back(call.text);
        EXPECT_EQ(texts, c.handles);
    }
}

TEST_F(BezierTest, EmptyOnePointOrUnusablePointsDrawNothing)
{
    EXPECT_TRUE(DrawCallNames().empty());
    SetPoints({{5, 5}});
    EXPECT_TRUE(DrawCallNames().empty());
    // The second point has a NaN coordinate, so two points alone are not enough to draw.
    SetPoints({{0, 0}, {std::numeric_limits<float>::quiet_NaN(), 1}});
    EXPECT_TRUE(DrawCallNames().empty());
}

TEST_F(BezierTest, InsertingRedrawsTheControlPointsAreaWithHalfTheWidth)
{
    ObjectRef<Bezier> curve = shape;
    curve->SetWidth(4);
    ShapeTests::PropertyEventLog log(curve.Get());
    // Drops what setting the width asked for, so only the insertions are counted.
    project.invalidations.clear();
    for (const Vector& v : {Vector{0, 0}, Vector{10, 0}, Vector{20, 10}, Vector{30, 10}, Vector{40, 20}})
        Bezier::PointsPD.Insert(curve.Get(), static_cast<uint32_t>(curve->GetPoints().size()), v);
    // The first point alone asks for nothing; every later one redraws the whole curve.
    const std::vector<Rect> redrawn = Redrawn();
    ASSERT_EQ(redrawn.size(), 4u);
    // The control points span 0 to 40 by 0 to 20. Half of the width 4 is added on each side: -2,
    // -2, 40 + 4 and 20 + 4.
    EXPECT_EQ(redrawn.back(), (Rect{-2, -2, 44, 24}));
    // Five insertions raise two events each.
    EXPECT_EQ(log.events.size(), 10u);
    EXPECT_EQ(log.events[0], "+Points");
}

} // namespace
