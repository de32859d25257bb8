/*
 * Checks RadarChart from page file to screen: reading and writing, polar geometry, drawing, redraw
 * requests and ownership of its points. Most tests use a chart centred at (200, 150) on a shown
 * page, add points given as amplitude and angle, and inspect recorded renderer calls or
 * invalidations. Redraw tests clear the recorded invalidations before each measured change,
 * because setup and earlier changes leave entries of their own.
 */
#include "ShapeTestSupport.h"

#include "Mimics/DrawingLib/Elements/Panel.h"
#include "Mimics/DrawingLib/Elements/RadarChart.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Drawing;
using namespace XmlTests;

namespace {

// The point returned has no parent yet, which InsertPoint demands. The arguments are amplitude
// first, then the angle in degrees.
ObjectRef<RadarChartPoint> MakePoint(float amplitude, float angle)
{
    auto point = MakeObject<RadarChartPoint>();
    point->SetAmplitude(amplitude);
    point->SetPolarAngle(angle);
    return point;
}

// Positions come from float trigonometry, so exact comparison would fail on rounding.
void ExpectNear(Vector actual, Vector expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST(RadarChartPageFileTest, ReadsThePointsAndWritesThePageBackUnchanged)
{
    TestSupport::FakeDrawingApplication application;
    const std::vector<uint8_t> bytes = ReadDataFile("project-radar.vemx");
    const ObjectRef<ProjectRootElement> root = ShapeTests::LoadPage(bytes);
    ASSERT_EQ(root->GetChildren().size(), 2u);
    auto* chart = dynamic_cast<RadarChart*>(root->GetChildren()[0].Get());
    // The cast yields null for another element type. The assertion ends the test before the
    // pointer is used.
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetX(), 150.0f);
    EXPECT_EQ(chart->GetScaleStep(), 4u);
    ASSERT_EQ(chart->GetPointCount(), 3u);
    EXPECT_EQ(chart->GetPointAt(0)->GetAmplitude(), 80.0f);
    EXPECT_EQ(chart->GetPointAt(1)->GetAmplitude(), 100.0f);
    EXPECT_EQ(chart->GetPointAt(2)->GetPolarAngle(), 200.0f);
    EXPECT_EQ(chart->GetPointAt(2)->GetParent(), chart);
    auto* plain = dynamic_cast<RadarChart*>(root->GetChildren()[1].Get());
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->GetShowScale());
    EXPECT_EQ(plain->GetScaleStyle(), LineStyle::Flat);
    // The written text must match the input byte for byte, so a change in attribute order, number
    // format or the writing of defaults shows up here.
    EXPECT_EQ(WriteDocument(root.Get()), AsString(bytes));
}

// Puts the chart's centre at (200, 150), the origin for the expected positions in these tests.
// Moving it on a shown page can request redraws, so the constructor clears them last.
class RadarChartTest : public ShapeTests::ShownShapeTest<RadarChart> {
protected:
    RadarChartTest()
    {
        shape->SetX(200);
        shape->SetY(150);
        project.invalidations.clear();
    }
    // Each pair is amplitude, then angle. Points are appended, so their indexes follow the order
    // of the list.
    void AddPoints(std::initializer_list<std::pair<float, float>> points)
    {
        for (const auto& [amplitude, angle] : points)
            shape->InsertPoint(shape->GetPointCount(), MakePoint(amplitude, angle).Get());
    }
    // Draws the chart on each call, so the result reflects the properties at that moment and not
    // an earlier drawing.
    std::vector<TestSupport::RendererCall> CallsNamed(const std::string& name)
    {
        std::vector<TestSupport::RendererCall> result;
        for (const TestSupport::RendererCall& call : DrawCalls()) {
            if (call.name == name)
                result.push_back(call);
        }
        return result;
    }
};

TEST_F(RadarChartTest, AnglesStartAtTheTopAndTurnClockwise)
{
    // With y growing downwards, x is 200 + amplitude * sin(angle) and y is 150 - amplitude *
    // cos(angle). Amplitude 100 at angle 0 gives (200, 50), and amplitude 50 at 270 gives (150,
    // 150).
    ExpectNear(shape->GetPointPosition(100, 0), {200, 50});
    ExpectNear(shape->GetPointPosition(100, 90), {300, 150});
    ExpectNear(shape->GetPointPosition(100, 180), {200, 250});
    ExpectNear(shape->GetPointPosition(50, 270), {150, 150});
}

TEST_F(RadarChartTest, TwoPointsDrawAnOutlineAndThreeAreFilledOverIt)
{
    // Without this the scale circles would be among the recorded calls and upset the count.
    shape->SetShowScale(false);
    AddPoints({{100, 0}, {100, 90}});
    std::vector<TestSupport::RendererCall> calls = DrawCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "DrawPolyline");
    EXPECT_TRUE(calls[0].closed);
    EXPECT_EQ(calls[0].argb, Argb(Color::Foreground));
    ASSERT_EQ(calls[0].points.size(), 2u);
    ExpectNear(calls[0].points[1], {300, 150});

    AddPoints({{100, 180}});
    // The third point makes an area, and the fill follows the outline, so it paints over the inner
    // part of the line.
    EXPECT_EQ(DrawCallNames(), (std::vector<std::string>{"DrawPolyline", "FillPolygon"}));
    EXPECT_EQ(CallsNamed("FillPolygon").at(0).argb, Argb(Color::PanelFace));
}

TEST_F(RadarChartTest, TransparentOutlineHidesTheFillToo)
{
    shape->SetShowScale(false);
    AddPoints({{100, 0}, {100, 90}, {100, 180}});
    // The fill colour keeps its visible default here. The outline colour alone decides whether the
    // polygon is drawn.
    shape->SetLineColor(Color::Transparent);
    EXPECT_TRUE(DrawCalls().empty());
}

TEST_F(RadarChartTest, DefaultScaleIsTenDashedCircles)
{
    const std::vector<TestSupport::RendererCall> circles = CallsNamed("DrawEllipse");
    ASSERT_EQ(circles.size(), 10u);
    for (std::size_t i = 0; i < circles.size(); ++i) {
        EXPECT_EQ(circles[i].points[0], (Vector{200, 150}));
        // In an ellipse call the first point is the centre and the second holds the two radii.
        // They run 25, 50 and so on up to 250, ten equal steps.
        EXPECT_FLOAT_EQ(circles[i].points[1].x, 25.0f * static_cast<float>(i + 1));
        EXPECT_FLOAT_EQ(circles[i].points[1].y, 25.0f * static_cast<float>(i + 1));
        EXPECT_TRUE(circles[i].stroke.dashed);
        EXPECT_EQ(circles[i].argb, Argb(Color::Black));
        EXPECT_EQ(circles[i].width, 1.0f);
    }
    shape->SetScaleStyle(LineStyle::Flat);
    EXPECT_FALSE(CallsNamed("DrawEllipse").at(0).stroke.dashed);
    // The scale step is the number of circles, so zero is a valid value that draws none.
    shape->SetScaleStep(0);
    EXPECT_TRUE(CallsNamed("DrawEllipse").empty());
}

TEST_F(RadarChartTest, GeometryWithoutAUsableValueIsLeftOut)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The amplitude and angle go to the third point, x moves the chart's centre, and drawn lists
    // the expected calls in order. Polygon and scale are judged separately: a bad point removes
    // only the polygon, bad scale bounds only the circle, and a bad centre removes both.
    struct Case {
        const char* what;
        float amplitude;
        float angle;
        float x;
        float scaleBounds;
        std::vector<std::string> drawn;
    };
    const std::vector<Case> cases = {
        {"usable", 100, 180, 200, 250, {"DrawPolyline", "FillPolygon", "DrawEllipse"}},
        {"amplitude nan", nan, 180, 200, 250, {"DrawEllipse"}},
        {"angle inf", 100, inf, 200, 250, {"DrawEllipse"}},
        {"centre nan", 100, 180, nan, 250, {}},
        {"scale bounds inf", 100, 180, 200, inf, {"DrawPolyline", "FillPolygon"}},
    };
    // One step means one circle, so a single DrawEllipse stands for the whole scale.
    shape->SetScaleStep(1);
    AddPoints({{100, 0}, {100, 90}, {100, 270}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case sets all four values again, so nothing carries over from the case before.
        shape->GetPointAt(2)->SetAmplitude(c.amplitude);
        shape->GetPointAt(2)->SetPolarAngle(c.angle);
        shape->SetX(c.x);
        shape->SetScaleBounds(c.scaleBounds);
        EXPECT_EQ(DrawCallNames(), c.drawn);
        // The names alone would not reveal a NaN or infinity passed on inside a call that was
        // made.
        for (const TestSupport::RendererCall& call : DrawCalls()) {
            for (const Vector& p : call.points)
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << call.name;
        }
    }
}

TEST_F(RadarChartTest, RedrawsThePolygonGrownByHalfTheWidth)
{
    shape->SetWidth(4);
    AddPoints({{100, 0}, {100, 90}, {100, 180}});
    project.invalidations.clear();
    // The point lies at 90 degrees, so its amplitude sets the right edge. That edge moves from 300
    // to 250, and half the line width of 4 adds 2, giving 302 before and 252 after.
    shape->GetPointAt(1)->SetAmplitude(50); // shrinking: before and after
    ASSERT_EQ(Redrawn().size(), 2u);
    EXPECT_NEAR(Redrawn()[0].x + Redrawn()[0].width, 302.0f, 1e-3f);
    EXPECT_NEAR(Redrawn()[1].x + Redrawn()[1].width, 252.0f, 1e-3f);
    project.invalidations.clear();
    // Going from 50 to 80 the new polygon covers the old one, so redrawing the new area is enough.
    shape->GetPointAt(1)->SetAmplitude(80); // growing: after only
    EXPECT_EQ(Redrawn().size(), 1u);
    project.invalidations.clear();
    // Turning a point can uncover part of the old polygon and also reach new ground, so both areas
    // are requested.
    shape->GetPointAt(1)->SetPolarAngle(45);
    EXPECT_EQ(Redrawn().size(), 2u);
    project.invalidations.clear();
    // The same angle again changes nothing and requests nothing.
    shape->GetPointAt(1)->SetPolarAngle(45);
    EXPECT_TRUE(Redrawn().empty());
}

// A point that loses its value leaves no polygon: the one drawn before is
// asked to go, also inside a panel that clips its children.
TEST(RadarChartRedrawTest, APointWithoutAValueRedrawsThePolygonDrawnBefore)
{
    for (const bool clipped : {false, true}) {
        SCOPED_TRACE(clipped);
        // A new project for each pass keeps the invalidations of the two variants apart. It is
        // declared before the root and so outlives it.
        TestSupport::FakeProjectOrFrame project;
        const ObjectRef<ProjectRootElement> root = MakeObject<ProjectRootElement>();
        const ObjectRef<Drawing::Panel> panel = MakeObject<Drawing::Panel>();
        // The panel starts at the origin and encloses the whole polygon, so clipping cannot cut
        // away any of the expected area.
        panel->SetBounds({0.0f, 0.0f, 400.0f, 300.0f}, false);
        panel->GetContainerElement().SetClipToBounds(clipped);
        const ObjectRef<RadarChart> chart = MakeObject<RadarChart>();
        chart->SetX(200);
        chart->SetY(150);
        for (const float angle : {0.0f, 90.0f, 180.0f})
            chart->InsertPoint(chart->GetPointCount(), MakePoint(100, angle).Get());
        panel->AppendChild(chart.Get());
        root->AppendChild(panel.Get());
        root->AttachProjectOrFrame(&project);
        project.invalidations.clear();

        chart->GetPointAt(0)->SetAmplitude(std::numeric_limits<float>::quiet_NaN());
        // The points lie at (200, 50), (300, 150) and (200, 250), which gives this box. It leaves
        // out the line width, so it is the least that must be redrawn.
        const Rect drawn{200.0f, 50.0f, 100.0f, 200.0f};
        const bool redrawn = std::any_of(project.invalidations.begin(), project.invalidations.end(),
                                         [&drawn](const TestSupport::FakeProjectOrFrame::Invalidation& entry) {
                                             // An entry without points is counted as a redraw of
                                             // everything.
                                             if (entry.points.empty())
                                                 return true;
                                             Rect box = Rect::FromPoints(entry.points.data(),
                                                                         static_cast<uint32_t>(entry.points.size()));
                                             // The margin is kept apart from the points, so it is
                                             // added before the areas are compared.
                                             box.Inflate(entry.margin);
                                             Rect both;
                                             // The intersection equals the drawn box only if the
                                             // request covers it completely. A partial overlap
                                             // would leave remains of the old polygon.
                                             return Rect::Intersect(box, drawn, both) && both == drawn;
                                         });
        EXPECT_TRUE(redrawn);
        root->DetachProjectOrFrame(&project);
    }
}

TEST_F(RadarChartTest, PointOfAnotherChartIsRefusedAndReported)
{
    const ObjectRef<RadarChart> other = MakeObject<RadarChart>();
    const ObjectRef<RadarChartPoint> point = MakePoint(10, 10);
    other->InsertPoint(0, point.Get());
    TestSupport::RecordingFatalReporter reports;
    // The point still belongs to the other chart. The insertion is reported and has no effect on
    // either side: this chart stays empty and the point keeps its parent.
    shape->InsertPoint(0, point.Get());
    EXPECT_TRUE(reports.HasExpression(u"rcPoint->GetParent() == nullptr"));
    EXPECT_EQ(shape->GetPointCount(), 0u);
    EXPECT_EQ(point->GetParent(), other.Get());
    // The chart is empty, so 0 is the only index an insertion accepts, and the removal below has
    // no valid index at all.
    shape->InsertPoint(1, MakePoint(1, 1).Get());
    EXPECT_TRUE(reports.HasExpression(u"index <= _points.size()"));
    shape->RemovePointAt(0);
    EXPECT_TRUE(reports.HasExpression(u"index < _points.size()"));
}

TEST_F(RadarChartTest, PointsFollowTheChartsDataProvider)
{
    // The chart is attached to the shown page's provider.
    ASSERT_EQ(shape->GetDataProvider(), &project);
    const ObjectRef<RadarChartPoint> point = MakePoint(10, 10);
    shape->InsertPoint(0, point.Get());
    EXPECT_EQ(point->GetDataProvider(), &project);
    // Detaching the chart takes the provider from its points as well, and attaching it again hands
    // it back to them.
    shape->DetachDataProvider(&project);
    EXPECT_EQ(point->GetDataProvider(), nullptr);
    shape->AttachDataProvider(&project);
    EXPECT_EQ(point->GetDataProvider(), &project);
    // Removal undoes both links, provider and parent, while the local reference keeps the point
    // alive for the checks.
    shape->RemovePointAt(0);
    EXPECT_EQ(point->GetDataProvider(), nullptr);
    EXPECT_EQ(point->GetParent(), nullptr);
}

} // namespace
