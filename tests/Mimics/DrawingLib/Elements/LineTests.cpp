/*
 * Checks the geometry, drawing and redrawing of a Line element. Its two ends are what gets
 * written; the polar length and angle are worked out from them and, when set, move the second end
 * while the first stays. Drawing is read from recorded renderer calls, redrawing from the
 * project's invalidations. Those pile up with each change, so the tests clear them after the setup
 * and before the step they judge.
 */
#include "ShapeTestSupport.h"

#include "Mimics/DrawingLib/Elements/Line.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <cmath>
#include <limits>

using namespace Drawing;

namespace {

using LineTest = ShapeTests::ShownShapeTest<Line>;

TEST_F(LineTest, RegisteredWithItsFifteenPropertiesAndWritesOnlyTheEnds)
{
    const char16_t name[] = u"Line";
    // The name is passed as a range whose end lies just past its last letter, so the 4 leaves out
    // the closing null.
    ASSERT_EQ(TypeDescriptor::FindTypeDescriptorByName(name, name + 4), &Line::StaticType);
    std::vector<std::u16string> names;
    for (PropertyDescriptor* pd : Line::StaticType.GetDescriptors())
        names.emplace_back(pd->GetName());
    EXPECT_EQ(names,
              (std::vector<std::u16string>{u"Width", u"Color", u"LineStyle", u"P0", u"P1", u"X0", u"Y0", u"X1", u"Y1",
                                           u"PolarLength", u"PolarAngle", u"P0CapStyle", u"P0CapSize", u"P1CapStyle",
                                           u"P1CapSize"}));
    // A new line runs from (0, 0) to (100, 100). P0, P1 and the polar values describe the same
    // ends again, so they are not written, and neither are the width, colour, style and caps at
    // their defaults.
    const ObjectRef<Line> fresh = MakeObject<Line>();
    EXPECT_EQ(XmlTests::WriteDocument(fresh.Get()),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Line X0=\"0\" Y0=\"0\" X1=\"100\" Y1=\"100\"/>\r\n");
    EXPECT_EQ(shape->GetP0CapStylePD(), &Line::P0CapStylePD);
    EXPECT_EQ(shape->GetLineWidthPD(), &Line::WidthPD);
}

TEST_F(LineTest, DrawsTheSegmentWithItsCaps)
{
    shape->SetPoints(10, 20, 110, 20);
    shape->SetWidth(3);
    shape->SetP0CapStyle(CapStyle::Round);
    shape->SetP1CapStyle(CapStyle::FilledArrow);
    shape->SetP1CapSize(12);
    const std::vector<TestSupport::RendererCall> calls = DrawCalls();
    ASSERT_EQ(calls.size(), 1u);
    // The size of the first cap was never set, so its 10 is the default. Cap 1 is Round and cap 3
    // is FilledArrow.
    EXPECT_EQ(calls[0].text, "DrawLine(FF000000, 0, 3, (10 20), cap 1 10, (110 20), cap 3 12)");
}

TEST_F(LineTest, NothingToDrawForNoLengthNoWidthOrUnusableCoordinates)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float x0, y0, x1, y1, width;
    };
    // Each case has a single reason to draw nothing. NaN needs its own, because it compares
    // unequal to everything and would slip past a plain test for zero length.
    const Case cases[] = {
        {"zero length", 5, 5, 5, 5, 1},
        {"zero width", 0, 0, 10, 0, 0},
        {"not a number", 0, nan, 10, 0, 1},
        {"infinite", 0, 0, inf, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shape->SetPoints(c.x0, c.y0, c.x1, c.y1);
        shape->SetWidth(c.width);
        EXPECT_TRUE(DrawCallNames().empty());
    }
    // A design view keeps a line without width visible as a grid hairline.
    shape->SetPoints(0, 0, 10, 0);
    shape->SetWidth(0);
    context.designView = true;
    const std::vector<TestSupport::RendererCall> design = DrawCalls();
    ASSERT_EQ(design.size(), 1u);
    EXPECT_EQ(design[0].argb, Argb(Color::Grid));
    EXPECT_EQ(design[0].width, 1.0f);
}

TEST_F(LineTest, PolarFormFollowsTheEndPoint)
{
    struct Case {
        Vector p1;
        float length;
        float angle;
    };
    // Angles are in degrees, with positive y at 90 and negative y below zero: (3, -4) has length 5
    // and angle -53.13. A line without length reports angle 0.
    const Case cases[] = {{{0, 10}, 10, 90}, {{-10, 0}, 10, 180}, {{0, 0}, 0, 0}, {{3, -4}, 5, -53.130104f}};
    for (const Case& c : cases) {
        shape->SetPoints(0, 0, c.p1.x, c.p1.y);
        EXPECT_FLOAT_EQ(shape->GetPolarLength(), c.length);
        EXPECT_FLOAT_EQ(shape->GetPolarAngle(), c.angle);
    }
    // A zero-length line grows to the right; an angle cannot turn it.
    shape->SetPoints(2, 3, 2, 3);
    shape->SetPolarAngle(45);
    EXPECT_EQ(shape->GetP1(), (Vector{2, 3}));
    // The 45 degrees set before were not kept, so the new length runs along angle 0, from (2, 3)
    // to (7, 3).
    shape->SetPolarLength(5);
    EXPECT_EQ(shape->GetP1(), (Vector{7, 3}));
    // A negative length points the other way.
    shape->SetPolarLength(-5);
    // The end is now at 2 - 5 = -3, and the sign lives on only in the direction, which reads as
    // 180 degrees.
    EXPECT_FLOAT_EQ(shape->GetX1(), -3.0f);
    EXPECT_FLOAT_EQ(shape->GetPolarAngle(), 180.0f);
}

TEST_F(LineTest, MovingAnEndRaisesPolarEventsAndRedrawsOldAndNewArea)
{
    shape->SetPoints(0, 0, 100, 0);
    project.invalidations.clear();
    ShapeTests::PropertyEventLog log(shape.Get());
    shape->SetX1(100);
    EXPECT_TRUE(log.events.empty());
    EXPECT_TRUE(project.invalidations.empty());

    shape->SetX1(50);
    // The polar events are nested inside the one for X1. PolarAngle is raised as well, although
    // the angle is 0 before and after.
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"+X1", "+PolarLength", "+PolarAngle", "PolarAngle", "PolarLength", "X1"}));
    // Width 1 and caps of 10: the area reaches 5 to each side of the segment.
    const std::vector<Rect> redrawn = Redrawn();
    // The old area comes first and the new one second; without the old one, the part from 50 to
    // 100 would stay on the screen.
    ASSERT_EQ(redrawn.size(), 2u);
    EXPECT_EQ(redrawn[0], (Rect{0, -5, 100, 10}));
    EXPECT_EQ(redrawn[1], (Rect{0, -5, 50, 10}));

    // Half of the width is now 15, more than the 5 of the caps, so the width decides how far the
    // area reaches.
    shape->SetWidth(30);
    const auto quad = shape->GetBoundingQuad();
    EXPECT_EQ(Rect::FromPoints(quad.data(), 4), (Rect{0, -15, 50, 30}));
}

TEST_F(LineTest, StyleRedrawsOnceColourBeforeAndAfterTransparentNotAtAll)
{
    shape->SetPoints(0, 0, 100, 0);
    project.invalidations.clear();
    // A new style leaves the area as it was, so one redraw is enough, while a colour can make the
    // line appear or vanish and is redrawn on both sides of the change.
    shape->SetLineStyle(LineStyle::Dashed);
    EXPECT_EQ(project.invalidations.size(), 1u);
    project.invalidations.clear();
    shape->SetColor(Color::Red);
    EXPECT_EQ(project.invalidations.size(), 2u);

    project.invalidations.clear();
    shape->SetColor(Color::Transparent); // before: red, after: nothing to redraw
    EXPECT_EQ(project.invalidations.size(), 1u);
    project.invalidations.clear();
    shape->Invalidate();
    EXPECT_TRUE(project.invalidations.empty());
    // While it flashes, even a transparent line counts as visible and has to be redrawn.
    shape->SetFlash(true);
    project.invalidations.clear();
    shape->Invalidate();
    EXPECT_EQ(project.invalidations.size(), 1u);
    // No width, visible colour: still redrawn.
    shape->SetFlash(false);
    shape->SetColor(Color::Red);
    // Unlike a transparent colour, a zero width does not suppress the redraw; a design view still
    // shows such a line as a hairline.
    shape->SetWidth(0);
    project.invalidations.clear();
    shape->Invalidate();
    EXPECT_EQ(project.invalidations.size(), 1u);
}

} // namespace
