/*
 * Drives PolyLine on a page held by a fake project and judges it by what that page records. Tests
 * append points through the property descriptor or InsertPoint, then compare either the recorded
 * renderer calls or the recorded invalidations. The invalidation list keeps growing, so a test
 * clears it right before the step it measures. Misuse is checked through a reporter that collects
 * the failed expressions while the test runs on.
 */
#include "ShapeTestSupport.h"

#include "Mimics/DrawingLib/Elements/PolyLine.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <limits>

using namespace Drawing;

namespace {

class PolyLineTest : public ShapeTests::ShownShapeTest<PolyLine> {
protected:
    // Inserting at the current count makes this an append. It goes through PointsPD rather than
    // InsertPoint, so the descriptor's path is exercised too.
    void Add(float x, float y)
    {
        ObjectRef<Point> point = MakeObject<Point>();
        point->SetCoord(x, y);
        PolyLine::PointsPD.Insert(shape.Get(), shape->GetPointCount(), point.Get());
    }
    std::vector<Vector> Coords() const
    {
        std::vector<Vector> result;
        for (uint32_t i = 0; i < shape->GetPointCount(); ++i)
            result.push_back(shape->GetPointAt(i)->GetCoord());
        return result;
    }
};

TEST_F(PolyLineTest, FewerThanTwoPointsDrawAndRedrawNothing)
{
    EXPECT_TRUE(DrawCallNames().empty());
    Add(5, 5);
    EXPECT_TRUE(DrawCallNames().empty());
    project.invalidations.clear();
    shape->Invalidate();
    EXPECT_TRUE(project.invalidations.empty());
}

TEST_F(PolyLineTest, FillsTheClosedPolygonThenStrokesTheChainWithCaps)
{
    Add(10, 40);
    Add(60, 40);
    Add(60, 90);
    shape->SetEndCapStyle(CapStyle::Arrow);
    const std::vector<TestSupport::RendererCall> calls = DrawCalls();
    ASSERT_EQ(calls.size(), 2u);
    // The fill comes first so that the stroke lies on top of it.
    EXPECT_EQ(calls[0].text, "FillPolygon(FFE8E8E8, 0, 0, FF000000, [(10 40) (60 40) (60 90)])");
    EXPECT_EQ(calls[1].text, "DrawPolyline(FF000000, 0, 1, [(10 40) (60 40) (60 90)], 0, cap 0 10, cap 2 10)");
    EXPECT_EQ(calls[0].argb, Argb(Color::PanelFace));

    // A point without usable coordinates stops the drawing.
    shape->GetPointAt(1)->SetX(std::numeric_limits<float>::infinity());
    // One infinite x in the middle point drops both calls, not just the segments that touch it.
    EXPECT_TRUE(DrawCallNames().empty());
}

TEST_F(PolyLineTest, PointsWithoutCoordinatesArePlacedFromTheirNeighbours)
{
    struct Case {
        uint32_t index;
        Vector placed;
        uint32_t landedAt;
    };
    // The line is (0,0) (10,0) (10,10). Index 0 gives the midpoint of the first segment, (5,0),
    // and index 1 that of the second, (10,5). Index 2 extends the last segment by half its length
    // to (10,15). Index 3, the end, extends the first segment backwards to (-5,0), so that point
    // lands at the front.
    const Case cases[] = {{0, {5, 0}, 1}, {1, {10, 5}, 2}, {2, {10, 15}, 3}, {3, {-5, 0}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ObjectRef<PolyLine> line = MakeObject<PolyLine>();
        for (const Vector& v : {Vector{0, 0}, Vector{10, 0}, Vector{10, 10}}) {
            ObjectRef<Point> p = MakeObject<Point>();
            p->SetCoord(v);
            line->InsertPoint(line->GetPointCount(), p.Get());
        }
        ShapeTests::PropertyEventLog log(line.Get());
        ObjectRef<Point> point = MakeObject<Point>();
        line->InsertPoint(c.index, point.Get());
        EXPECT_EQ(point->GetCoord(), c.placed);
        EXPECT_EQ(line->GetPointAt(c.landedAt), point.Get());
        EXPECT_EQ(log.events, (std::vector<std::string>{"+Points", "Points"}));
    }
    // Rounded up: 2.5 becomes 3 and -2.5 becomes -2.
    ObjectRef<PolyLine> line = MakeObject<PolyLine>();
    // The midpoint of these two is (2.5, -2.5), which has a half on either side of zero.
    for (const Vector& v : {Vector{0, 0}, Vector{5, -5}}) {
        ObjectRef<Point> p = MakeObject<Point>();
        p->SetCoord(v);
        line->InsertPoint(line->GetPointCount(), p.Get());
    }
    ObjectRef<Point> middle = MakeObject<Point>();
    line->InsertPoint(0, middle.Get());
    EXPECT_EQ(middle->GetCoord(), (Vector{3, -2}));

    // Without two neighbours a point stays without coordinates.
    ObjectRef<PolyLine> sparse = MakeObject<PolyLine>();
    ObjectRef<Point> first = MakeObject<Point>();
    ObjectRef<Point> second = MakeObject<Point>();
    second->SetCoord(4, 4);
    // The point with coordinates goes in first, so the other finds a single neighbour and stays at
    // the index asked for.
    sparse->InsertPoint(0, second.Get());
    sparse->InsertPoint(1, first.Get());
    EXPECT_FALSE(first->HasCoordinates());
    EXPECT_EQ(sparse->GetPointAt(1), first.Get());
}

TEST_F(PolyLineTest, RemovingKeepsAtLeastTwoPointsAndChecksItsIndex)
{
    Add(0, 0);
    Add(10, 0);
    Add(10, 10);
    PolyLine::PointsPD.Remove(shape.Get(), 1);
    EXPECT_EQ(Coords(), (std::vector<Vector>{{0, 0}, {10, 10}}));
    // With two points left, a valid index is still refused and the count stays at 2.
    PolyLine::PointsPD.Remove(shape.Get(), 0);
    EXPECT_EQ(shape->GetPointCount(), 2u);

    TestSupport::RecordingFatalReporter reports;
    // Index 2 is one past the end for a removal. The report shows that the index is checked even
    // when the two-point minimum would refuse the removal anyway. An insertion accepts the count
    // itself, hence 5 below.
    PolyLine::PointsPD.Remove(shape.Get(), 2);
    PolyLine::PointsPD.Insert(shape.Get(), 5, MakeObject<Point>().Get());
    EXPECT_EQ(shape->GetPointCount(), 2u);
    EXPECT_EQ(reports.Expressions(),
              (std::vector<std::u16string>{u"index < polyLine->_points.size()", u"index <= polyLine->_points.size()"}));
}

TEST_F(PolyLineTest, AMovingPointRedrawsTheAreaBeforeAndAfterCapsNotIncluded)
{
    Add(0, 0);
    Add(100, 0);
    shape->SetEndCapStyle(CapStyle::Arrow);
    project.invalidations.clear();
    // Setting the coordinates the point already has must not cause a redraw.
    shape->GetPointAt(1)->SetCoord(100, 0);
    EXPECT_TRUE(project.invalidations.empty());
    shape->GetPointAt(1)->SetY(50);
    const std::vector<Rect> redrawn = Redrawn();
    ASSERT_EQ(redrawn.size(), 2u);
    // The stroke is 1 wide, so the box of (0,0) to (100,0) grows by 0.5 on each side to 101 by 1.
    // With the end at y 50 it becomes 101 by 51. The arrow adds nothing to either.
    EXPECT_EQ(redrawn[0], (Rect{-0.5f, -0.5f, 101, 1}));
    EXPECT_EQ(redrawn[1], (Rect{-0.5f, -0.5f, 101, 51}));

    // Nothing visible and no flash: no redraw.
    shape->SetLineColor(Color::Transparent);
    shape->SetFillColor(Color::Transparent);
    project.invalidations.clear();
    shape->Invalidate();
    EXPECT_TRUE(project.invalidations.empty());
}

TEST_F(PolyLineTest, PointsShowTheirCoordinatesAndFollowTheOwnersProvider)
{
    ObjectRef<Point> point = MakeObject<Point>();
    EXPECT_FALSE(point->HasCoordinates());
    point->SetCoord(1.5f, -2);
    EXPECT_EQ(point->GetDisplayName().View(), u"X:1.5 Y:-2");
    Add(0, 0);
    PolyLine::PointsPD.Insert(shape.Get(), 1, point.Get());
    // The page's project is the provider: the point is attached with its owner.
    EXPECT_EQ(point->GetDataProvider(), shape->GetDataProvider());
    // Two null providers would also compare equal, so the check above needs this one.
    EXPECT_NE(point->GetDataProvider(), nullptr);
}

} // namespace
