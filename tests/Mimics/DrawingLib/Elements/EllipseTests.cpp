/*
 * Tests how an ellipse shape turns its centre, radii, border and arc settings into bounds, path
 * figures, renderer calls and redraw requests. The tests share a fixture that supplies the shape,
 * a draw context and a project whose list of invalidated rectangles they read. Recorded draw calls
 * are compared in drawing order. A test that checks redraws clears the list first, because earlier
 * setters may have added to it.
 */
#include "ShapeTestSupport.h"

#include "Mimics/DrawingLib/Elements/Ellipse.h"
#include "Mimics/DrawingLib/ObjectModel/NotImplementedException.h"

#include <limits>

using namespace Drawing;

namespace {

using EllipseTest = ShapeTests::ShownShapeTest<Ellipse>;

TEST_F(EllipseTest, BoundsCoverWhatTheBorderCanReach)
{
    EXPECT_EQ(shape->GetBounds(), (Rect{-1, -1, 2, 2}));
    shape->SetCenter({100, 100});
    shape->SetRadius({50, 30});
    EXPECT_EQ(shape->GetBounds(), (Rect{50, 70, 100, 60}));
    struct Case {
        LinePosition position;
        float radius;
        float outer;
    };
    // With width 4, a centred stroke reaches 2 past the radius and an outside one 4, giving 12 and
    // 14. In the last row the border is too wide for the ellipse: the stroke's centre lies at 1 -
    // 2 = -1, and half the width added to that distance gives 1 + 2 = 3, more than the set radius.
    const Case cases[] = {{LinePosition::Inside, 10, 10},
                          {LinePosition::Centered, 10, 12},
                          {LinePosition::Outside, 10, 14},
                          {LinePosition::Inside, 1, 3}};
    shape->SetBorderWidth(4);
    for (const Case& c : cases) {
        shape->SetLinePosition(c.position);
        shape->SetRadius({c.radius, c.radius});
        EXPECT_EQ(shape->GetOuterRadii(), (Vector{c.outer, c.outer}));
    }
    // Only code can set another position; the bounds, and so drawing and
    // redrawing, reject it.
    const ObjectRef<Ellipse> loose = MakeObject<Ellipse>();
    loose->SetLinePosition(static_cast<LinePosition>(3));
    EXPECT_THROW(loose->GetBounds(), NotImplementedException);
    TestSupport::RecordingRenderer renderer;
    EXPECT_THROW(loose->Draw(renderer, context), NotImplementedException);
}

TEST_F(EllipseTest, ArcRunsClockwiseForAPositiveLength)
{
    shape->SetCenter({100, 100});
    shape->SetRadius({50, 30});
    struct Case {
        float begin;
        float length;
        Vector start;
        Vector end;
        bool clockwise;
        bool large;
    };
    // Angles are degrees from the right point and y grows downwards, so 90 ends at the bottom, 100
    // + 30 = 130. An arc of exactly 180 still counts as small. At 181 the large flag is needed, or
    // the same end points, radii and turn would describe a different, shorter arc.
    const Case cases[] = {
        {0, 90, {150, 100}, {100, 130}, true, false},  // right point to the bottom
        {0, -90, {150, 100}, {100, 70}, false, false}, // right point to the top
        {0, 180, {150, 100}, {50, 100}, true, false},
        {0, 181, {150, 100}, {50.00761f, 99.47643f}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        shape->SetArcBegin(c.begin);
        shape->SetArcLength(c.length);
        PathGeometry geometry;
        shape->BuildArc(50, 30, false, geometry);
        ASSERT_EQ(geometry.GetFigures().size(), 1u);
        const PathGeometry::Figure& figure = geometry.GetFigures()[0];
        EXPECT_NEAR(figure.start.x, c.start.x, 1e-3);
        EXPECT_NEAR(figure.start.y, c.start.y, 1e-3);
        ASSERT_EQ(figure.segments.size(), 1u);
        EXPECT_NEAR(figure.segments[0].point.x, c.end.x, 1e-3);
        EXPECT_NEAR(figure.segments[0].point.y, c.end.y, 1e-3);
        EXPECT_EQ(figure.segments[0].clockwise, c.clockwise);
        EXPECT_EQ(figure.segments[0].largeArc, c.large);
        EXPECT_EQ(figure.segments[0].arcSize, (Vector{50, 30}));
    }
    // A negative radius mirrors the turn.
    shape->SetArcLength(90);
    PathGeometry mirrored;
    // With x negated the arc starts at the left point, so the same sweep of 90 to the bottom turns
    // the other way.
    shape->BuildArc(-50, 30, false, mirrored);
    EXPECT_FALSE(mirrored.GetFigures()[0].segments[0].clockwise);
}

TEST_F(EllipseTest, WholeEllipseFillsWithLightingThenStrokesWithBevel)
{
    shape->SetCenter({100, 100});
    shape->SetRadius({50, 30});
    shape->SetBorderWidth(4);
    shape->SetLinePosition(LinePosition::Centered);
    shape->SetLightingStyle(LightingStyle::Radial);
    shape->SetBorderStyle(LineStyle::Raised);
    shape->SetArcLength(720);
    std::vector<std::string> texts;
    for (const TestSupport::RendererCall& call : DrawCalls())
        texts.push_back(call.text);
    // A length of 720 is drawn as a whole ellipse, without path geometry. The fill stops at the
    // stroke's inner edge, 50 - 4 / 2 = 48 and 30 - 2 = 28, while the sphere image spans the full
    // radii. The bevel comes last because it goes over the plain stroke.
    EXPECT_EQ(texts,
              (std::vector<std::string>{
                  "CreateFillBrush(FFFFFFFF, 0, FF000000)",
                  "FillEllipse((100 100), (48 28), solid FFFFFFFF)",
                  "CreateImageBrush(255, (100 100), (50 30))",
                  "FillEllipse((100 100), (48 28), sphere 255 (100 100) (50 30))",
                  "DrawEllipse((100 100), (50 30), solid FF000000, 4, solid)",
                  "CreateBevelBrush((100 100), (50 30), 2)",
                  "DrawEllipse((100 100), (50 30), bevel (100 100) (50 30) 2, 4, solid)",
              }));
}

TEST_F(EllipseTest, ArcFillIsAlwaysClosedOutlineOnlyWhenAsked)
{
    shape->SetCenter({0, 0});
    shape->SetRadius({10, 10});
    shape->SetArcLength(90);
    shape->SetBorderStyle(LineStyle::Dashed);
    struct Case {
        ArcCloseStyle close;
        bool outlineClosed;
        size_t fillSegments;
        size_t outlineSegments;
    };
    // A pie needs a second segment to the centre, and closing the figure supplies the last side. A
    // chord needs the arc alone, since closing joins its ends directly. So the fill count does not
    // depend on the outline setting, and an open pie outline drops to the bare arc.
    const Case cases[] = {{ArcCloseStyle::Pie, false, 2, 1},
                          {ArcCloseStyle::Pie, true, 2, 2},
                          {ArcCloseStyle::Chord, false, 1, 1},
                          {ArcCloseStyle::Chord, true, 1, 1}};
    for (const Case& c : cases) {
        shape->SetArcCloseStyle(c.close);
        shape->SetOutlineClosed(c.outlineClosed);
        const std::vector<TestSupport::RendererCall> calls = DrawCalls();
        ASSERT_EQ(calls.size(), 3u);
        ASSERT_EQ(calls[1].name, "FillGeometry");
        const PathGeometry::Figure& fill = calls[1].geometry->GetFigures()[0];
        EXPECT_TRUE(fill.filled);
        EXPECT_TRUE(fill.closed);
        EXPECT_EQ(fill.segments.size(), c.fillSegments);
        // Inside, width 1: the fill ends at radius 9, the stroke's centre at 9.5.
        EXPECT_EQ(fill.segments[0].arcSize, (Vector{9, 9}));
        ASSERT_EQ(calls[2].name, "DrawGeometry");
        const PathGeometry::Figure& outline = calls[2].geometry->GetFigures()[0];
        EXPECT_FALSE(outline.filled);
        EXPECT_EQ(outline.closed, c.outlineClosed);
        EXPECT_EQ(outline.segments.size(), c.outlineSegments);
        EXPECT_EQ(outline.segments[0].arcSize, (Vector{9.5f, 9.5f}));
        EXPECT_TRUE(calls[2].stroke.dashed);
    }
}

TEST_F(EllipseTest, ArcEndSetsTheLengthAndNonFiniteValuesDrawNothing)
{
    shape->SetArcBegin(30);
    shape->SetArcLength(60);
    EXPECT_EQ(shape->GetArcEnd(), 90.0f);
    ShapeTests::PropertyEventLog log(shape.Get());
    // The end is begin plus length, 30 + 60 = 90. Setting it to 120 keeps the begin and changes
    // the length to 120 - 30 = 90, so the events name ArcLength and not the end.
    shape->SetArcEnd(120);
    EXPECT_EQ(shape->GetArcLength(), 90.0f);
    EXPECT_EQ(log.events, (std::vector<std::string>{"+ArcLength", "ArcLength"}));

    shape->SetRadiusX(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(DrawCallNames().empty());
    project.invalidations.clear();
    shape->Invalidate();
    EXPECT_TRUE(project.invalidations.empty());
}

TEST_F(EllipseTest, RedrawCoversTheBoundsWhenSomethingShows)
{
    shape->SetCenter({100, 100});
    shape->SetRadius({50, 30});
    project.invalidations.clear();
    shape->SetBorderStyle(LineStyle::Sunken); // after the change only
    ASSERT_EQ(Redrawn(), (std::vector<Rect>{{50, 70, 100, 60}}));
    project.invalidations.clear();
    // The left edge moves from 50 to 40, and both rectangles are requested. Without the old one, a
    // shrinking ellipse would leave its former edge on screen.
    shape->SetRadiusX(60); // before and after
    EXPECT_EQ(Redrawn(), (std::vector<Rect>{{50, 70, 100, 60}, {40, 70, 120, 60}}));
    shape->SetFillColor(Color::Transparent);
    shape->SetBorderWidth(0);
    project.invalidations.clear();
    shape->Invalidate();
    EXPECT_TRUE(project.invalidations.empty());
}

} // namespace

namespace {

TEST_F(EllipseTest, DesignViewGuideShowsTheWholeEllipseForShortArcs)
{
    shape->SetCenter({10, 20});
    shape->SetRadius({5, 6});
    shape->SetFillColor(Color::Transparent);
    shape->SetBorderColor(Color::Transparent);
    context.showFrameOutlines = true;
    // The limit is inclusive and ignores the sign: 270 and -270 get the guide, 271 does not. Fill
    // and border are transparent, so the guide is the one call expected.
    for (const auto& [length, guide] :
         {std::pair{270.0f, true}, std::pair{-270.0f, true}, std::pair{271.0f, false}, std::pair{360.0f, false}}) {
        SCOPED_TRACE(length);
        shape->SetArcLength(length);
        const std::vector<TestSupport::RendererCall> calls = DrawCalls();
        ASSERT_EQ(calls.size(), guide ? 1u : 0u);
        if (guide) {
            EXPECT_EQ(calls[0].name, "DrawEllipse");
            EXPECT_EQ(calls[0].argb, Argb(Color::Grid));
            EXPECT_TRUE(calls[0].stroke.fixedWidth);
            EXPECT_EQ(calls[0].width, 1.0f);
        }
    }
}

} // namespace
