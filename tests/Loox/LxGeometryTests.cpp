/*
 * Checks the state colours of primitives and their geometry: turning, scaling, hit-testing,
 * stacking, grouping, text size and overall bounds. Each test works on a graph of its own from
 * GraphFixture, whose fixed text metrics make text sizes exact numbers. Primitives are created
 * into that graph and handled through plain pointers that the tests do not delete.
 */
#include "Loox/LxDynamic.h"
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "LooxTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Leeway for coordinates that a turn has been through, where rounding may keep them off the exact
// value.
constexpr double kNear = 1e-9;

// Returns the base type because LxRotatePrimitives is given the address of such a pointer as an
// array of one; the address of an LxRect pointer would not convert.
LxPrimitive* MakeRect(LxGraph& graph, const char* name, double x, double y, double width, double height)
{
    return LxRect::create(&graph, name, x, y, width, height);
}

void ExpectSameBox(const LxBox& a, const LxBox& b)
{
    EXPECT_NEAR(a.x, b.x, kNear);
    EXPECT_NEAR(a.y, b.y, kNear);
    EXPECT_NEAR(a.width, b.width, kNear);
    EXPECT_NEAR(a.height, b.height, kNear);
}

TEST(LxColorState, AddsStatesAndUpdates)
{
    LooxTest::GraphFixture fixture;
    LxPrimitive* primitive = MakeRect(*fixture.graph, "MO:CC:0001", 0, 0, 10, 10);
    auto owned = std::make_unique<LxColorState>(primitive);
    // Taken before the move below, which leaves owned empty; from then on the primitive owns the
    // object.
    LxColorState* states = owned.get();
    primitive->setDynamic(std::move(owned));
    states->addState(1, 0x111111, 0x222222);
    // Added as 1, 6, 5 but kept in order of value, so index 1 holds 5 afterwards.
    states->addState(6, 0x00FF00, 0x0000FF);
    states->addState(5, 0xFF0000, 0x00FFFF);
    ASSERT_EQ(states->numStates(), 3);
    EXPECT_DOUBLE_EQ(states->getState(1)->value, 5);
    EXPECT_EQ(states->maximumState(), 6);
    // Three states have the indices 0 to 2; one past the end gives null.
    EXPECT_EQ(states->getState(3), nullptr);

    LxElement* element = primitive->firstElement();
    // VAL of the first element picks the state when update runs: 6 brings the colours of state 6,
    // then 5 those of state 5.
    element->set("VAL", 6.0);
    states->update(0);
    EXPECT_EQ(element->foreground(), 0x00FF00u);
    EXPECT_EQ(element->background(), 0x0000FFu);
    element->set("VAL", 5.0);
    states->update(0);
    EXPECT_EQ(element->foreground(), 0xFF0000u);
}

TEST(LxColorState, StateColourTextsReadBack)
{
    LooxTest::GraphFixture fixture;
    LxPrimitive* primitive = MakeRect(*fixture.graph, "A", 0, 0, 10, 10);
    LxColorState states(primitive);
    states.addState(0, 0, 0);
    // Four digits a channel: 1200, 3400 and 5600 become the bytes 12, 34 and 56, with red in the
    // lowest byte, hence 0x563412.
    EXPECT_TRUE(states.setStateColor(0, LxColorState::kForeground, "#120034005600"));
    EXPECT_EQ(states.getStateColor(0, LxColorState::kForeground), "#120034005600");
    EXPECT_EQ(states.getState(0)->foreground, 0x563412u);
    EXPECT_TRUE(states.setStateColor(0, LxColorState::kBackground, "#ABCDEF"));
    // A colour set in the short form reads back in the long one, each byte followed by 00.
    EXPECT_EQ(states.getStateColor(0, LxColorState::kBackground), "#AB00CD00EF00");
    // Five digits fit neither form. In the next line the text is good, but state 1 does not exist.
    EXPECT_FALSE(states.setStateColor(0, LxColorState::kBackground, "#12345"));
    EXPECT_FALSE(states.setStateColor(1, LxColorState::kBackground, "#123456"));
    EXPECT_EQ(states.getStateColor(1, LxColorState::kBackground), "");
}

TEST(LxGeometry, TwoHalfTurnsMakeOneTurn)
{
    LooxTest::GraphFixture fixture;
    LxPrimitive* twice = MakeRect(*fixture.graph, "A", 10, 20, 40, 10);
    LxPrimitive* once = MakeRect(*fixture.graph, "B", 10, 20, 40, 10);
    // With 0 as the last argument the turn is about the rect's own centre, here (30, 25), although
    // 0, 0 is passed as the point.
    LxRotatePrimitives(&twice, 1, 45, 0, 0, 0);
    LxRotatePrimitives(&twice, 1, 45, 0, 0, 0);
    LxRotatePrimitives(&once, 1, 90, 0, 0, 0);
    ExpectSameBox(twice->bounds(), once->bounds());
    EXPECT_NEAR(twice->firstElement()->rotation(), 90, kNear);
    // A quarter turn about its centre stands the rect on end.
    ExpectSameBox(once->bounds(), LxBox{25, 5, 10, 40});

    // With 1 as the last argument the turn is about the given point, so two steps must also carry
    // the rect along the same arc as one.
    LxPrimitive* about = MakeRect(*fixture.graph, "C", 10, 20, 40, 10);
    LxPrimitive* aboutTwice = MakeRect(*fixture.graph, "D", 10, 20, 40, 10);
    LxRotatePrimitives(&about, 1, 90, 0, 0, 1);
    LxRotatePrimitives(&aboutTwice, 1, 45, 0, 0, 1);
    LxRotatePrimitives(&aboutTwice, 1, 45, 0, 0, 1);
    ExpectSameBox(about->bounds(), aboutTwice->bounds());
}

TEST(LxGeometry, TurnAboutAPivotMovesTheOrigin)
{
    LooxTest::GraphFixture fixture;
    LxPrimitive* primitive = MakeRect(*fixture.graph, "A", 100, 0, 20, 20);
    LxRotatePrimitives(&primitive, 1, 90, 0, 0, 1);
    // Clockwise on the page: (100, 0) goes to (0, 100).
    EXPECT_NEAR(primitive->x(), 0, kNear);
    EXPECT_NEAR(primitive->y(), 100, kNear);
    // A quarter turn takes (x, y) to (-y, x), so the far corner (120, 20) lands on (-20, 120). The
    // origin stays with its own corner, which is now the box's upper right one: x() is 0 while the
    // box starts at -20.
    ExpectSameBox(primitive->bounds(), LxBox{-20, 100, 20, 20});
    LxRotatePrimitives(&primitive, 1, -90, 0, 0, 1);
    EXPECT_NEAR(primitive->x(), 100, kNear);
    ExpectSameBox(primitive->bounds(), LxBox{100, 0, 20, 20});
}

TEST(LxGeometry, SetSizeScalesTheElements)
{
    LooxTest::GraphFixture fixture;
    LxPrimitive* primitive = MakeRect(*fixture.graph, "A", 10, 10, 20, 10);
    LxElement* inner = primitive->addElement(LxElement::kRect);
    // Given numbers, relativePosition sets the place; given pointers, as further down, it reads it
    // back.
    inner->relativePosition(10, 5, 10, 5);
    primitive->setSize(40, 30);
    EXPECT_DOUBLE_EQ(primitive->width(), 40);
    EXPECT_DOUBLE_EQ(primitive->height(), 30);
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    // From 20 by 10 to 40 by 30 is twice across and three times down, so 10, 5, 10, 5 becomes 20,
    // 15, 20, 15.
    inner->relativePosition(&x, &y, &width, &height);
    EXPECT_DOUBLE_EQ(x, 20);
    EXPECT_DOUBLE_EQ(y, 15);
    EXPECT_DOUBLE_EQ(width, 20);
    EXPECT_DOUBLE_EQ(height, 15);
    // The absolute place adds the primitive's own origin: 10 + 20 = 30.
    inner->absolutePosition(&x, &y, &width, &height);
    EXPECT_DOUBLE_EQ(x, 30);
    // A width that is not a number is ignored and the old one kept.
    primitive->width(std::nan(""));
    EXPECT_DOUBLE_EQ(primitive->width(), 40);
}

TEST(LxGeometry, FindPrimitiveTakesTheTopmostShown)
{
    LooxTest::GraphFixture fixture;
    LxGraph& graph = *fixture.graph;
    LxPrimitive* bottom = MakeRect(graph, "bottom", 0, 0, 100, 100);
    LxPrimitive* middle = MakeRect(graph, "middle", 10, 10, 50, 50);
    LxPrimitive* top = MakeRect(graph, "top", 10, 10, 20, 20);
    // All three rects hold (15, 15); with the top one hidden the next below it answers.
    top->firstElement()->show(0);
    EXPECT_EQ(graph.findPrimitive(15, 15), middle);
    EXPECT_EQ(graph.findPrimitive(60, 60), middle); // edges count
    EXPECT_EQ(graph.findPrimitive(61, 61), bottom);
    EXPECT_EQ(graph.findPrimitive(101, 50), nullptr);
    // The point is given in zoomed pixels: at zoom 2, (30, 30) is (15, 15) on the page, and (130,
    // 130) is (65, 65), past the middle rect's edge at 60.
    graph.zoom(2);
    EXPECT_EQ(graph.findPrimitive(30, 30), middle);
    EXPECT_EQ(graph.findPrimitive(130, 130), bottom);
    top->firstElement()->show(1);
    EXPECT_EQ(graph.findPrimitive(30, 30), top);
    bottom->raise();
    EXPECT_EQ(graph.findPrimitive(30, 30), bottom);
    // Raised, bottom lay above middle and top; one step down puts it between them. The walk starts
    // at the lowest for nullptr, so the second one met is bottom.
    bottom->stepDown(0);
    EXPECT_EQ(graph.nextPrimitive(graph.nextPrimitive(nullptr)), bottom);
    // The pointer must not be used after this, so the check goes by name.
    graph.destroy(middle);
    EXPECT_EQ(graph.getPrimitiveFromName("middle"), nullptr);
    EXPECT_EQ(graph.primitiveCount(), 2);
}

TEST(LxGeometry, GroupTakesItsMembersElements)
{
    LooxTest::GraphFixture fixture;
    LxGraph& graph = *fixture.graph;
    LxPrimitive* a = MakeRect(graph, "a", 10, 20, 10, 10);
    LxPrimitive* b = LxText::create(&graph, "b", 40, 50, "MO");
    // A member named twice is taken once.
    LxGroup* group = LxGroup::create(&graph, "MO:TT:0001", {a, b, a});
    // The group stands in the graph in place of its members, so one primitive is left of two.
    EXPECT_EQ(graph.primitiveCount(), 1);
    EXPECT_STREQ(group->name(), "MO:TT:0001");
    EXPECT_EQ(graph.getPrimitiveFromName("MO:TT:0001"), group);
    // The rect covers 10..20 by 20..30 and the text 40..52 by 50..62, so together they are 42 wide
    // and 42 high.
    const LxBox bounds = group->bounds();
    EXPECT_DOUBLE_EQ(bounds.x, 10);
    EXPECT_DOUBLE_EQ(bounds.y, 20);
    // "MO" at 12 px is 12 wide and 12 high under the fixed metrics.
    EXPECT_DOUBLE_EQ(bounds.width, 42);
    EXPECT_DOUBLE_EQ(bounds.height, 42);
    // Elements are still found in the group by the name of the member they came from.
    EXPECT_NE(group->elementNamed("b"), nullptr);
    EXPECT_EQ(group->elementNamed("c"), nullptr);
}

// A text's box holds all its lines: as wide as the widest, a line height
// each (a two-line header is drawn whole, not cut to its first line).
TEST(LxGeometry, ATextsBoxHoldsEveryLine)
{
    struct Case {
        const char* text;
        double width;
        double height;
    };
    // 12 px: 6 wide a character, 12 high a line under the fixed metrics.
    const Case cases[] = {
        {"High", 24, 12},
        {"High\nRange", 30, 24},
        {"Low\nRange\nbar", 30, 36},
        {"", 0, 12},
    };
    // "High\nRange" takes its width from the five letters of "Range", 5 * 6 = 30, and two lines
    // make 24. An empty text has no width but keeps the height of one line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LooxTest::GraphFixture fixture;
        LxText* text = LxText::create(fixture.graph.get(), "t", 0, 0, c.text);
        EXPECT_DOUBLE_EQ(text->element()->rwidth(), c.width);
        EXPECT_DOUBLE_EQ(text->element()->rheight(), c.height);
    }
}

TEST(LxGeometry, LinePointsAndComputeBounds)
{
    LooxTest::GraphFixture fixture;
    LxGraph& graph = *fixture.graph;
    LxLine* line = LxLine::create(&graph, "LINE", 5, 5, 25, 45);
    double ax = 0;
    double ay = 0;
    double bx = 0;
    double by = 0;
    // Replaces both ends given at creation; had the old start (5, 5) still counted, the bounds
    // below would begin at y 5 rather than 10.
    line->element()->setAbsolutePoints(0, 10, 30, 40, 0);
    line->element()->getAbsolutePoints(&ax, &ay, &bx, &by);
    EXPECT_DOUBLE_EQ(ax, 0);
    EXPECT_DOUBLE_EQ(by, 40);
    MakeRect(graph, "r", 50, 60, 10, 10);
    // The line spans 0..30 by 10..40 and the rect 50..60 by 60..70, which gives 60 by 60 from (0,
    // 10).
    ExpectSameBox(graph.computeBounds(0), LxBox{0, 10, 60, 60});
}

} // namespace
