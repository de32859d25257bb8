/*
 * Tests sliders, the XY plot and zone texts on small pages built from templates, and then on the
 * demo page with its channel list. Each template has placeholders for the settings under test; the
 * tests fill them, load the page, set channel values in the page's own channel store and refresh
 * the object with that store's context. No server takes part, so time is the tick a test writes
 * into the context and a dragged value never returns as a channel value. Expected positions follow
 * from the box sizes in the templates, and the sliders' access check is static and is cleared
 * after each slider test.
 */
#include "Loox/LxDynamic.h"
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOAlarmArea.h"
#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMOSlider.h"
#include "MimicServer/CMOXYPlot.h"
#include "MimicServer/MimicTextLegibility.h"
#include "OlderPageTestSupport.h"
#include "TestSupport/FakeDrawingApplication.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPoint>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>

namespace {

using OlderPageTest::Channel;
using OlderPageTest::Page;

// Replaces every occurrence, searching from the start again each time. The value must therefore
// not contain the key, or the loop would not end; a text without the key comes back as it is.
std::string Replace(std::string text, const std::string& key, const std::string& value)
{
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key))
        text.replace(at, key.size(), value);
    return text;
}

// ------------------------------------------------------------------ sliders

// Channel 500; limits 20 and 80 from the page; low colour red, high green;
// the bar 50 units long; the dynamic's range 0..100.
const char* kVertical = R"(<primitive x="0" y="0">
  <dynamic kind="color" dataSource="%FLAGS%@500@20@80@1@255@65280@%DIR%" textFormat="%5.1f" min="0" max="100"/>
  <rect name="MO:VS:0001" w="40" h="50" fill="2" bg="#808080"/>
  <text name="VALUE" x="0" y="54"/>
 </primitive>)";
// Twice as long as the vertical bar, and with a line in place of the value text, to show that the
// other elements move along with the bar's left side.
const char* kHorizontal = R"(<primitive x="0" y="0">
  <dynamic kind="color" dataSource="%FLAGS%@500@20@80@1@255@65280@%DIR%" textFormat="%5.1f" min="0" max="100"/>
  <rect name="MO:HS:0001" w="100" h="20" fill="2" bg="#808080"/>
  <line name="MARK" points="0,0 0,20"/>
 </primitive>)";

constexpr uint32_t kGrey = 0x808080;
// Red sits in the lowest byte of a colour: 255 is red and 65280, or 0x00FF00, is green.
constexpr uint32_t kRed = 255;
constexpr uint32_t kGreen = 65280;

struct SliderCase {
    const char* name;
    // Bit 0 takes the range from the dynamic, bit 1 the limits from the page, bit 2 the page's own
    // limit colours. So 4 is own colours against the channel's limits, and 6 own colours against
    // the page's limits.
    int flags;
    int direction;
    Channel channel;
    double position; // the bar's relative top or x
    double length;
    uint32_t color;
};

class OlderSliderTest : public ::testing::Test {
protected:
    // The access check belongs to the class and not to a slider; left set, it would decide about
    // presses in later tests.
    void TearDown() override { CMOClientEditorInterface::SetControlAccessCheck({}); }
    // Fills the two placeholders and finds the slider by the kind of name the template holds.
    // Loops load into the same page again, so each pass works with the pointer it has just been
    // given.
    CMOSlider* Load(const char* body, int flags, int direction, const char* tag)
    {
        page.Load(Replace(Replace(body, "%FLAGS%", std::to_string(flags)), "%DIR%", std::to_string(direction)), tag);
        CMOSlider* slider = page.Object<CMOSlider>(
            std::string(body).find("MO:VS") != std::string::npos ? u"MO:VS:0001" : u"MO:HS:0001");
        EXPECT_NE(slider, nullptr);
        return slider;
    }
    // The bar is the primitive's first element, the rectangle that carries the object's name.
    LxElement* Bar(CMOSlider* slider) { return slider->Primitive()->firstElement(); }

    Page page;
};

// The length is the value's share of the range times 50, and the top is 50 less that length, which
// keeps the bottom edge in place: value 80 gives 40 and a top of 10. A length never falls under
// 0.1, hence the top of 49.9 at or below the low end. With direction 1 the top stays 0 and only
// the length changes.
TEST_F(OlderSliderTest, TheVerticalBarFollowsTheValueAgainstItsLimits)
{
    // Two cases differ by their source of numbers. With bit 1 the value 10 is under the page's low
    // limit of 20 and turns red, where the channel's high limit of 5 would have made it green.
    // With bit 0 the value 50 is half of the dynamic's 0..100 and gives 25, where the channel's
    // range up to 1000 would have given 2.5.
    const SliderCase cases[] = {
        {"half way, bottom edge kept",
         0,
         0,
         {.number = 500, .value = 50, .limit1 = 20, .limit2 = 80, .limitType = 2},
         25,
         25,
         kGrey},
        {"above range high: full length",
         0,
         0,
         {.number = 500, .value = 150, .limitType = 2, .rangeHigh = 100},
         0,
         50,
         kGrey},
        {"below range low: 0.1 at the bottom", 0, 0, {.number = 500, .value = -20, .limitType = 2}, 49.9, 0.1, kGrey},
        {"at range low", 0, 0, {.number = 500, .value = 0, .limitType = 2}, 49.9, 0.1, kGrey},
        {"own colours, at the high limit",
         4,
         0,
         {.number = 500, .value = 80, .limit1 = 20, .limit2 = 80, .limitType = 2},
         10,
         40,
         kGreen},
        {"own colours, at the low limit",
         4,
         0,
         {.number = 500, .value = 20, .limit1 = 20, .limit2 = 80, .limitType = 2},
         40,
         10,
         kRed},
        {"no limit type: never the limit colours", 4, 0, {.number = 500, .value = 0, .limitType = 0}, 49.9, 0.1, kGrey},
        {"no limit type at range high", 4, 0, {.number = 500, .value = 100, .limitType = 0}, 0, 50, kGrey},
        {"bit 1: the page's limits, the value plain",
         6,
         0,
         {.number = 500, .value = 10, .limit1 = 0, .limit2 = 5, .limitType = 2},
         45,
         5,
         kRed},
        {"bit 0: the dynamic's range, not the channel's",
         1,
         0,
         {.number = 500, .value = 50, .limitType = 0, .rangeLow = 0, .rangeHigh = 1000},
         25,
         25,
         kGrey},
        {"direction 1: the top edge kept", 0, 1, {.number = 500, .value = 50, .limitType = 2}, 0, 25, kGrey},
        // Never longer than the bar was drawn, whichever edge it keeps.
        {"direction 1 above range high: full length",
         0,
         1,
         {.number = 500, .value = 150, .limitType = 2, .rangeHigh = 100},
         0,
         50,
         kGrey},
    };
    for (const SliderCase& c : cases) {
        SCOPED_TRACE(c.name);
        page.channels.Set(c.channel);
        CMOSlider* slider = Load(kVertical, c.flags, c.direction, "vs");
        ASSERT_NE(slider, nullptr);
        ASSERT_TRUE(slider->Refresh(&page.channels.context, false));
        EXPECT_TRUE(slider->IsSetUp());
        EXPECT_NEAR(Bar(slider)->ry(), c.position, 1e-9);
        EXPECT_NEAR(Bar(slider)->rheight(), c.length, 1e-9);
        EXPECT_EQ(Bar(slider)->background(), c.color);
        // Own range and own colours are read once.
        EXPECT_EQ(slider->Flags(), c.flags & 2);
    }
}

// The bar is 100 long, so lengths equal percentages and the left side is 100 less the length:
// value 90 gives 90 and 10. The mark is expected at the bar's left side in every case, which with
// direction 1 means it stays at 0.
TEST_F(OlderSliderTest, TheHorizontalBarKeepsItsRightEdgeAndMovesItsMarks)
{
    const SliderCase cases[] = {
        {"half way", 0, 0, {.number = 500, .value = 50, .limitType = 2}, 50, 50, kGrey},
        {"above range high", 0, 0, {.number = 500, .value = 250, .limitType = 2}, 0, 100, kGrey},
        {"below range low", 0, 0, {.number = 500, .value = -5, .limitType = 2}, 99.9, 0.1, kGrey},
        {"own colours over the high limit",
         4,
         0,
         {.number = 500, .value = 90, .limit1 = 20, .limit2 = 80, .limitType = 2},
         10,
         90,
         kGreen},
        {"direction 1: the left edge kept", 0, 1, {.number = 500, .value = 30, .limitType = 2}, 0, 30, kGrey},
    };
    for (const SliderCase& c : cases) {
        SCOPED_TRACE(c.name);
        page.channels.Set(c.channel);
        CMOSlider* slider = Load(kHorizontal, c.flags, c.direction, "hs");
        ASSERT_NE(slider, nullptr);
        ASSERT_TRUE(slider->Refresh(&page.channels.context, false));
        EXPECT_NEAR(Bar(slider)->rx(), c.position, 1e-9);
        EXPECT_NEAR(Bar(slider)->rwidth(), c.length, 1e-9);
        EXPECT_EQ(Bar(slider)->background(), c.color);
        EXPECT_NEAR(slider->Primitive()->elementNamed("MARK")->rx(), c.position, 1e-9);
    }
}

// A range of 40..40 has a width of zero, and a division by it must not reach the bar. The slider
// falls back to the least length of 0.1, although the value 50 lies above the range.
TEST_F(OlderSliderTest, EqualRangeEndsGiveTheMinimumBarNotNaN)
{
    page.channels.Set({.number = 500, .value = 50, .limitType = 2, .rangeLow = 40, .rangeHigh = 40});
    CMOSlider* slider = Load(kVertical, 0, 0, "equal");
    ASSERT_TRUE(slider->Refresh(&page.channels.context, false));
    EXPECT_FALSE(std::isnan(Bar(slider)->rheight()));
    EXPECT_NEAR(Bar(slider)->rheight(), 0.1, 1e-9);
}

TEST_F(OlderSliderTest, TheValueTextTakesOnlyOneFloatingConversion)
{
    page.channels.Set({.number = 500, .value = 42.5, .limitType = 2});
    CMOSlider* slider = Load(kVertical, 0, 0, "text");
    ASSERT_TRUE(slider->Refresh(&page.channels.context, false));
    EXPECT_STREQ(slider->Primitive()->elementNamed("VALUE")->string(), " 42.5");

    // A format is used only with exactly one floating conversion of a modest width and precision;
    // a doubled percent sign may stand beside it. Others, such as %s, %n, two conversions or a
    // star for the width, would read arguments that are not there or of another type, so the value
    // is written plainly as 42.5.
    struct FormatCase {
        const char* format;
        const char* text;
    };
    for (const FormatCase& c : {FormatCase{"%5.1f", " 42.5"}, FormatCase{"%.2f bar", "42.50 bar"},
                                FormatCase{"%lf%%", "42.500000%"}, FormatCase{"%s", "42.5"}, FormatCase{"%d", "42.5"},
                                FormatCase{"%n", "42.5"}, FormatCase{"%f %f", "42.5"}, FormatCase{"%.99f", "42.5"},
                                FormatCase{"%*f", "42.5"}, FormatCase{"no value", "42.5"}, FormatCase{"%15.15e", ""}}) {
        SCOPED_TRACE(c.format);
        const std::string text = FormatSliderValue(c.format, 42.5);
        // An empty expected text marks a case where just the length is checked: the result must
        // stay within 127 characters.
        if (*c.text != '\0')
            EXPECT_EQ(text, c.text);
        else
            EXPECT_LE(text.size(), 127u);
    }
    // Here the format is harmless and the number is not: 1e300 has 301 digits before the point,
    // far beyond the limit.
    EXPECT_LE(FormatSliderValue("%15f", 1e300).size(), 127u);
}

TEST_F(OlderSliderTest, ATenUnitUpwardDragAddsTenToTheBar)
{
    CMOClientEditorInterface::SetControlAccessCheck([](int32_t) { return true; });
    page.channels.Set({.number = 500, .value = 50, .limitType = 2});
    CMOSlider* slider = Load(kVertical, 0, 0, "drag");
    ASSERT_TRUE(slider->Refresh(&page.channels.context, false));
    ASSERT_NEAR(Bar(slider)->rheight(), 25, 1e-9);
    // The press is at y 30, inside the bar's lower half from 25 to 50. Moving to 20 adds 10 units
    // to the length of 25, and 35 of 50 units are 70 on the range 0..100.
    ASSERT_TRUE(slider->OnButtonDown(20, 30));
    slider->Drag(20);
    EXPECT_NEAR(Bar(slider)->rheight(), 35, 1e-9);
    EXPECT_NEAR(slider->DragValue(), 70, 1e-9);
    EXPECT_STREQ(slider->Primitive()->elementNamed("VALUE")->string(), " 70.0");
    // While dragging, refreshes leave the bar alone.
    slider->Refresh(&page.channels.context, false);
    EXPECT_NEAR(Bar(slider)->rheight(), 35, 1e-9);
    // The release ends the drag, and the channel in the page's store still holds 50. The next
    // refresh therefore brings the bar back from 35 to 25.
    slider->OnButtonUp(20, 20);
    EXPECT_FALSE(slider->IsDragging());
    slider->Refresh(&page.channels.context, false);
    EXPECT_NEAR(Bar(slider)->rheight(), 25, 1e-9);

    // Outside the box, or refused: no drag.
    EXPECT_FALSE(slider->OnButtonDown(300, 300));
    EXPECT_FALSE(slider->IsDragging());
    CMOClientEditorInterface::SetControlAccessCheck([](int32_t) { return false; });
    EXPECT_FALSE(slider->OnButtonDown(20, 30));
    // A move without an accepted press has to be ignored; the length is still that of the channel.
    slider->Drag(10);
    EXPECT_NEAR(Bar(slider)->rheight(), 25, 1e-9);
}

// A drag whose release goes elsewhere (a modal window opened by a key or a
// timer blocks the page's window) or that the station lets go of (a server
// switch, the exit) ends unwritten: the bar shows its channel again at the
// next refresh, and the release that comes late writes nothing.
TEST_F(OlderSliderTest, ADragThatLosesItsReleaseEndsUnwritten)
{
    CMOClientEditorInterface::SetControlAccessCheck([](int32_t) { return true; });
    // Has to exist before the press: the slider's drag is held by this application's held
    // controls, and the two ways of ending it below go through them.
    TestSupport::FakeDrawingApplication station;
    const struct {
        const char* what;
        std::function<void()> road;
    } roads[] = {
        {"a window blocked the page's", [&] { station.heldControls.EndPresses(); }},
        {"the station let go of everything", [&] { station.heldControls.EndAll(); }},
    };
    // Both ways run the same steps: press, drag to 35, lose the press, refresh. They share the
    // page, so each pass sets the channel and loads the slider anew.
    for (const auto& one : roads) {
        SCOPED_TRACE(one.what);
        page.channels.Set({.number = 500, .value = 50, .limitType = 2});
        CMOSlider* slider = Load(kVertical, 0, 0, "drag");
        ASSERT_TRUE(slider->Refresh(&page.channels.context, false));
        ASSERT_TRUE(slider->OnButtonDown(20, 30));
        slider->Drag(20);
        ASSERT_NEAR(Bar(slider)->rheight(), 35, 1e-9);
        one.road();
        EXPECT_FALSE(slider->IsDragging());
        slider->Refresh(&page.channels.context, false);
        EXPECT_NEAR(Bar(slider)->rheight(), 25, 1e-9);
        // The late events aim 20 units above the press, so a drag still alive would show 45. The
        // bar must stay at 25, and nothing may be left held.
        slider->Drag(10);
        slider->OnButtonUp(20, 10);
        slider->Refresh(&page.channels.context, false);
        EXPECT_NEAR(Bar(slider)->rheight(), 25, 1e-9);
        EXPECT_FALSE(station.heldControls.AnyHeld());
    }
}

// A slider whose channel has not been read shows nothing read and takes no
// press: a press and release without a move would write a value no server
// sent. Its configuration alone is not enough.
TEST_F(OlderSliderTest, APressBeforeItsChannelWasReadWritesNothing)
{
    CMOClientEditorInterface::SetControlAccessCheck([](int32_t) { return true; });
    struct Case {
        const char* name;
        bool configuration;
        bool value;
    };
    // The case that has both parts is the control: the same press at the same spot is taken there,
    // so the refusals come from the missing reads.
    for (const Case c :
         {Case{"nothing read", false, false}, Case{"configuration only", true, false}, Case{"both read", true, true}}) {
        SCOPED_TRACE(c.name);
        Page own;
        // Enters the channel without configuration or value, unlike Set, which gives the tests a
        // channel that is already read.
        CMimicChannel* channel = own.channels.AddUnread(500);
        if (c.configuration) {
            _CHANTEXTRECORD config{};
            config.rangeHigh = 100;
            config.limitType = 2;
            channel->SetConfiguration(config);
        }
        if (c.value) {
            _CHANUPDATERECORD record{};
            record.value = 50;
            channel->Update(record);
        }
        own.Load(Replace(Replace(kVertical, "%FLAGS%", "0"), "%DIR%", "0"), "unread");
        CMOSlider* slider = own.Object<CMOSlider>(u"MO:VS:0001");
        ASSERT_NE(slider, nullptr);
        // The length as drawn on the page. An unread channel must leave it as it is, whereas value
        // 50 on the range up to 100 makes it 25.
        const double length = Bar(slider)->rheight();
        slider->Refresh(&own.channels.context, false);
        const bool read = c.configuration && c.value;
        EXPECT_NEAR(Bar(slider)->rheight(), read ? 25 : length, 1e-9);
        EXPECT_EQ(slider->OnButtonDown(20, 30), read);
        EXPECT_EQ(slider->IsDragging(), read);
        slider->OnButtonUp(20, 30);
    }
}

// The pointer is given in window pixels and the bar is measured in page units, so a move has to be
// divided by the zoom. At 1.5 the press at y 45 is page y 30, and 15 pixels upwards are 10 units,
// the same drag as the unzoomed one. For the horizontal bar 105 to 90 is 70 to 60, which lengthens
// it from 50 to 60.
TEST_F(OlderSliderTest, TheBarFollowsThePointerOnAZoomedPage)
{
    CMOClientEditorInterface::SetControlAccessCheck([](int32_t) { return true; });
    struct Case {
        const char* what;
        const char* body;
        double fitWidth; // the space a 1280x1024 page is fitted into
        QPoint press;    // window pixels
        QPoint to;
        double length; // page units
        double value;
    };
    // The vertical bar is 50 long (value 50 shows 25); the horizontal 100.
    const Case cases[] = {
        {"vertical, unzoomed", kVertical, 1280, {20, 30}, {20, 20}, 35, 70},
        {"vertical, zoomed 1.5", kVertical, 1920, {30, 45}, {30, 30}, 35, 70},
        {"horizontal, zoomed 1.5", kHorizontal, 1920, {105, 15}, {90, 15}, 60, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page.channels.Set({.number = 500, .value = 50, .limitType = 2});
        CMOSlider* slider
            = Load((std::string(R"(<layer index="0" name="1280x1024"/>)") + c.body).c_str(), 0, 0, "zoomed");
        ASSERT_NE(slider, nullptr);
        const double reserved = 0;
        // The height is given in proportion to the width, so neither direction limits the zoom
        // more than the other: 1920 x 1536 for a page of 1280 x 1024 is 1.5 both ways.
        page.mimic->FitZoom(c.fitWidth, 1024.0 * c.fitWidth / 1280, &reserved);
        ASSERT_TRUE(slider->Refresh(&page.channels.context, false));
        ASSERT_TRUE(slider->OnButtonDown(c.press.x(), c.press.y()));
        // Drag takes one coordinate, the one along the bar: y for a vertical slider and x for a
        // horizontal one.
        slider->Drag(std::string(c.body).find("MO:VS") != std::string::npos ? c.to.y() : c.to.x());
        const LxElement* bar = Bar(slider);
        EXPECT_NEAR(std::string(c.body).find("MO:VS") != std::string::npos ? bar->rheight() : bar->rwidth(), c.length,
                    1e-9);
        EXPECT_NEAR(slider->DragValue(), c.value, 1e-9);
        slider->OnButtonUp(c.to.x(), c.to.y());
    }
}

// ------------------------------------------------------------------ XY plot

// X channel 600 and Y channel 601, a 100 x 100 box at (100, 50).
const char* kPlot = R"(<primitive x="100" y="50">
  <dynamic kind="plain" dataSource="600@%XL%@%XR%@601@0@100@%PERIOD%@%TRAIL%@%TRIG%@602@1@%CLOSE%@%RESET%@603@%COLOUR%@65280@1@0@0@0@@@@@1@1"/>
  <rect name="MO:XY:0001" w="100" h="100"/>
 </primitive>)";

// The settings a test may vary, with defaults for a plain plot: X from 0 to 100, a sample each
// second, a trail of five segments, no trigger, no reset and no closing line. Tests name only what
// they change.
struct PlotSetup {
    double left = 0;
    double right = 100;
    double period = 1;
    int trail = 5;
    int trigger = 0;
    int reset = 0;
    int closing = 0;
    uint32_t colour = 255;
};

class OlderXYPlotTest : public ::testing::Test {
protected:
    CMOXYPlot* Load(const PlotSetup& s) { return Load(s, page, "xy"); }
    // Takes the page to load into, so that a test can hold two pages at once and carry a trail
    // from one to the other.
    static CMOXYPlot* Load(const PlotSetup& s, Page& into, const char* tag)
    {
        std::string body = kPlot;
        body = Replace(body, "%XL%", std::to_string(s.left));
        body = Replace(body, "%XR%", std::to_string(s.right));
        body = Replace(body, "%PERIOD%", std::to_string(s.period));
        body = Replace(body, "%TRAIL%", std::to_string(s.trail));
        body = Replace(body, "%TRIG%", std::to_string(s.trigger));
        body = Replace(body, "%RESET%", std::to_string(s.reset));
        body = Replace(body, "%CLOSE%", std::to_string(s.closing));
        body = Replace(body, "%COLOUR%", std::to_string(s.colour));
        // The plot counts its period from the tick at loading. With 0 here the first sample of a
        // one-second period falls at tick 1000.
        into.channels.context.tickCount = 0;
        into.Load(body, tag);
        return into.Object<CMOXYPlot>(u"MO:XY:0001");
    }
    void Values(double x, double y) { Values(page, x, y); }
    static void Values(Page& of, double x, double y)
    {
        of.channels.Set({.number = 600, .value = x, .rangeLow = 0, .rangeHigh = 100});
        of.channels.Set({.number = 601, .value = y, .rangeLow = 0, .rangeHigh = 100});
    }
    void At(CMOXYPlot* plot, uint64_t tick) { At(page, plot, tick); }
    static void At(Page& of, CMOXYPlot* plot, uint64_t tick)
    {
        of.channels.context.tickCount = tick;
        ASSERT_TRUE(plot->Refresh(&of.channels.context, false));
    }
    // The line's two ends as x1, y1, x2, y2 in page units, not relative to the plot's box. The
    // second end is the newer sample.
    static std::array<double, 4> Points(LxLine* line)
    {
        std::array<double, 4> p{};
        line->element()->getAbsolutePoints(&p[0], &p[1], &p[2], &p[3]);
        return p;
    }

    Page page;
};

// The X position is 100 + 100 x (x - left) / (right - left). With the pair 100, 0 the value 25 is
// three quarters along, at 175, so a reversed pair mirrors the axis. Equal ends would divide by
// zero and give the left edge, 100.
TEST_F(OlderXYPlotTest, AxisPairsInBothOrders)
{
    struct AxisCase {
        double left;
        double right;
        double x;
        double expected;
    };
    for (const AxisCase& c : {AxisCase{0, 100, 0, 100}, AxisCase{100, 0, 0, 200}, AxisCase{0, 100, 25, 125},
                              AxisCase{100, 0, 25, 175}, AxisCase{50, 50, 50, 100}}) {
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.right) + " x " + std::to_string(c.x));
        Values(c.x, 100);
        CMOXYPlot* plot = Load({.left = c.left, .right = c.right});
        ASSERT_NE(plot, nullptr);
        At(plot, 1000);
        ASSERT_EQ(plot->SegmentCount(), 1);
        const auto p = Points(plot->Segment(0));
        EXPECT_DOUBLE_EQ(p[2], c.expected);
        // Y = 100 is the top edge.
        EXPECT_DOUBLE_EQ(p[3], 50);
        EXPECT_DOUBLE_EQ(plot->ValueToX(), c.expected);
    }
}

TEST_F(OlderXYPlotTest, OneSecondPeriodSamplesEverySecondRefreshAndResynchronisesAfterAStall)
{
    Values(10, 10);
    CMOXYPlot* plot = Load({.trail = 100});
    ASSERT_NE(plot, nullptr);
    std::vector<int32_t> counts;
    // Refreshes come every 500 ms and samples are due each 1000 ms, so the count rises at 1000,
    // 2000 and 3000 and stands still in between.
    for (uint64_t tick = 500; tick <= 3000; tick += 500) {
        At(plot, tick);
        counts.push_back(plot->SegmentCount());
    }
    EXPECT_EQ(counts, (std::vector<int32_t>{0, 1, 1, 2, 2, 3}));
    // Ten seconds pass without a refresh. The plot takes one sample, not ten, and counts on from
    // 13000 instead of from the missed 4000; otherwise the refresh at 13500 would already draw
    // another.
    At(plot, 13000);
    EXPECT_EQ(plot->SegmentCount(), 4);
    EXPECT_EQ(plot->LastSampleTick(), 13000u);
    At(plot, 13500);
    EXPECT_EQ(plot->SegmentCount(), 4);
    At(plot, 14000);
    EXPECT_EQ(plot->SegmentCount(), 5);
}

TEST_F(OlderXYPlotTest, TrailThreeReusesItsFirstSegment)
{
    // Three segments for four samples: the fourth overwrites segment 0, which leaves three in use
    // and the ring position at 1.
    CMOXYPlot* plot = Load({.trail = 3});
    ASSERT_NE(plot, nullptr);
    const double xs[] = {10, 20, 30, 40};
    uint64_t tick = 0;
    for (double x : xs) {
        Values(x, 0);
        At(plot, tick += 1000);
    }
    EXPECT_EQ(plot->SegmentCount(), 3);
    EXPECT_EQ(plot->RingPosition(), 1);
    // Segment 0 now runs from the third sample to the fourth. Values 30 and 40 lie at x 130 and
    // 140 in the box that begins at 100, and Y value 0 is its bottom edge, 50 + 100 = 150.
    const auto first = Points(plot->Segment(0));
    EXPECT_DOUBLE_EQ(first[0], 130); // the third point
    EXPECT_DOUBLE_EQ(first[2], 140); // the fourth
    EXPECT_DOUBLE_EQ(first[3], 150);
    EXPECT_EQ(plot->Segment(3), nullptr);
}

TEST_F(OlderXYPlotTest, TriggerAndResetEdges)
{
    Values(10, 10);
    CMOXYPlot* plot = Load({.trail = 10, .trigger = 1, .reset = 1});
    ASSERT_NE(plot, nullptr);
    // The trigger channel 602 in its two states; only the status differs.
    const Channel quiet{.number = 602, .limitType = 1};
    Channel active = quiet;
    active.status = 1;
    page.channels.Set(quiet);
    page.channels.Set({.number = 603, .limitType = 1});
    At(plot, 1000);
    EXPECT_EQ(plot->SegmentCount(), 0);
    // Held active: one sample; back to 0 before the next.
    page.channels.Set(active);
    At(plot, 1500);
    At(plot, 2000);
    At(plot, 9000);
    EXPECT_EQ(plot->SegmentCount(), 1);
    page.channels.Set(quiet);
    // The plot must see the trigger at rest in a refresh before the next active state counts as a
    // new edge. Without this pass the one at 10000 would still belong to the first.
    At(plot, 9500);
    page.channels.Set(active);
    At(plot, 10000);
    EXPECT_EQ(plot->SegmentCount(), 2);

    // The reset clears once and holds new segments off while it lasts.
    page.channels.Set({.number = 603, .status = 1, .limitType = 1});
    page.channels.Set(quiet);
    // The trigger is seen at rest in this refresh, so its next activation at 11000 is a true edge.
    // That it draws nothing there is due to the reset still being active.
    At(plot, 10500);
    EXPECT_EQ(plot->SegmentCount(), 0);
    page.channels.Set(active);
    At(plot, 11000);
    EXPECT_EQ(plot->SegmentCount(), 0);
    page.channels.Set({.number = 603, .limitType = 1});
    page.channels.Set(quiet);
    // Lets the plot see both channels at rest. The trigger was active at 11000, so without this
    // refresh the activation at 12000 would not be an edge.
    At(plot, 11500);
    page.channels.Set(active);
    At(plot, 12000);
    EXPECT_EQ(plot->SegmentCount(), 1);
}

TEST_F(OlderXYPlotTest, ClippedSamplesAreHidden)
{
    Values(150, 50);
    CMOXYPlot* plot = Load({});
    ASSERT_NE(plot, nullptr);
    // X value 150 is past the axis end of 100. The segment still counts and its end is held at the
    // box's right edge, 200, but it is not shown.
    At(plot, 1000);
    ASSERT_EQ(plot->SegmentCount(), 1);
    EXPECT_EQ(plot->Segment(0)->element()->show(), 0);
    EXPECT_DOUBLE_EQ(Points(plot->Segment(0))[2], 200);
    Values(50, 50);
    At(plot, 2000);
    // The sample after it lies inside the axis and is drawn: hiding goes by segment and does not
    // switch the trail off.
    EXPECT_EQ(plot->Segment(1)->element()->show(), 1);
}

TEST_F(OlderXYPlotTest, TheTrailLengthIsLimited)
{
    // Lengths are brought into 1..1200: 0 and -3 become 1, 5000 becomes 1200, and 7 is kept.
    for (const auto& [given, kept] : {std::pair{0, 1}, std::pair{-3, 1}, std::pair{5000, 1200}, std::pair{7, 7}}) {
        SCOPED_TRACE(given);
        CMOXYPlot* plot = Load({.trail = given});
        ASSERT_NE(plot, nullptr);
        EXPECT_EQ(plot->TrailLength(), kept);
    }
}

// The page read again for another colour scheme (the trail's colour mapped
// anew, given here as another colour) takes the trail drawn so far: the same
// points, ring position and closing line, drawn in the new colours, and
// samples on from there at the same cadence.
TEST_F(OlderXYPlotTest, TheTrailStaysInTheNewColoursWhenThePageIsReadForAnotherScheme)
{
    struct SchemeCase {
        const char* name;
        int trail;
        int samples;
    };
    constexpr uint32_t kNewColour = 0x00FFFF;
    // A trail still filling, with 3 samples in 5 places, and one that has started over, with 5
    // samples in 3. In the second the newest segment is not the last one, so copying the lines
    // without the ring position would join the wrong point.
    for (const SchemeCase& c : {SchemeCase{"filling", 5, 3}, SchemeCase{"wrapped", 3, 5}}) {
        SCOPED_TRACE(c.name);
        CMOXYPlot* before = Load({.trail = c.trail, .closing = 1});
        ASSERT_NE(before, nullptr);
        uint64_t tick = 0;
        for (int i = 1; i <= c.samples; ++i) {
            // Y grows with the square, 3, 12, 27, 48, 75, so no two segments look alike and a
            // mixed-up order shows.
            Values(10.0 * i, 3.0 * i * i);
            At(before, tick += 1000);
        }
        std::vector<std::array<double, 4>> drawn;
        for (int32_t i = 0; i < before->SegmentCount(); ++i)
            drawn.push_back(Points(before->Segment(i)));
        ASSERT_EQ(drawn.size(), static_cast<std::size_t>(std::min(c.trail, c.samples)));
        ASSERT_NE(before->ClosingLine(), nullptr);

        Page after;
        CMOXYPlot* plot = Load({.trail = c.trail, .closing = 1, .colour = kNewColour}, after, "xy-after");
        ASSERT_NE(plot, nullptr);
        // The trail is carried over after the new page is loaded and before its first refresh,
        // which has to find the old points and the old sample tick.
        after.mimic->CarryOverFrom(*page.mimic);
        // The same tick: no sample of its own yet.
        Values(after, 90, 90);
        At(after, plot, tick);
        ASSERT_EQ(plot->SegmentCount(), before->SegmentCount());
        EXPECT_EQ(plot->RingPosition(), before->RingPosition());
        EXPECT_EQ(plot->LastSampleTick(), before->LastSampleTick());
        for (int32_t i = 0; i < plot->SegmentCount(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(plot->Segment(i), nullptr);
            // The lines must be the new page's own, since the old page and its elements go away on
            // a real change.
            EXPECT_NE(plot->Segment(i), before->Segment(i));
            EXPECT_EQ(Points(plot->Segment(i)), drawn[static_cast<std::size_t>(i)]);
            EXPECT_EQ(plot->Segment(i)->element()->foreground(), kNewColour);
            EXPECT_EQ(plot->Segment(i)->element()->show(), 1);
        }
        ASSERT_NE(plot->ClosingLine(), nullptr);
        EXPECT_EQ(Points(plot->ClosingLine()), Points(before->ClosingLine()));

        // The next sample joins the newest point drawn before.
        const int32_t newest = (before->RingPosition() + c.trail - 1) % c.trail;
        At(after, plot, tick + 1000);
        const int32_t next = (newest + 1) % c.trail;
        ASSERT_NE(plot->Segment(next), nullptr);
        const auto joined = Points(plot->Segment(next));
        EXPECT_DOUBLE_EQ(joined[0], drawn[static_cast<std::size_t>(newest)][2]);
        EXPECT_DOUBLE_EQ(joined[1], drawn[static_cast<std::size_t>(newest)][3]);
        // The new sample is 90, 90: x is 100 + 90, and y is the bottom edge at 150 less 90.
        EXPECT_DOUBLE_EQ(joined[2], 190);
        EXPECT_DOUBLE_EQ(joined[3], 60);
    }
}

// A page file changed on disk is another page: nothing is carried to an
// object of another kind or of other channels.
TEST_F(OlderXYPlotTest, NoTrailIsCarriedToAPlotOfOtherChannels)
{
    CMOXYPlot* before = Load({.trail = 5});
    ASSERT_NE(before, nullptr);
    Values(10, 10);
    At(before, 1000);
    ASSERT_EQ(before->SegmentCount(), 1);
    Page after;
    // Changes just the X channel, from 600 to 610. The object keeps its name and kind, so the
    // channels alone have to tell the plots apart.
    std::string body = Replace(kPlot, "600@", "610@");
    for (const auto& [key, value] :
         {std::pair{"%XL%", "0"}, std::pair{"%XR%", "100"}, std::pair{"%PERIOD%", "1"}, std::pair{"%TRAIL%", "5"},
          std::pair{"%TRIG%", "0"}, std::pair{"%RESET%", "0"}, std::pair{"%CLOSE%", "0"}, std::pair{"%COLOUR%", "255"}})
        body = Replace(body, key, value);
    // Equal to the tick of the refresh below, so the new plot has no sample due yet. Any segment
    // counted afterwards could only have been carried over.
    after.channels.context.tickCount = 1000;
    after.Load(body, "xy-other");
    auto* plot = after.Object<CMOXYPlot>(u"MO:XY:0001");
    ASSERT_NE(plot, nullptr);
    after.mimic->CarryOverFrom(*page.mimic);
    At(after, plot, 1000);
    EXPECT_EQ(plot->SegmentCount(), 0);
}

// ---------------------------------------------------------------- zone info

const char* kZone = R"(<primitive x="0" y="0">
  <dynamic kind="colorState" dataSource="700@0@%ALIGN%@1" targets="TEXTVALUE">
   <state value="0" fg="#00FF00"/><state value="2" fg="#FFFF00"/></dynamic>
  <rect name="MO:ZI:0001" w="80" h="24" show="0"><script>TEXTVALUE.string=TEXTVAL;</script></rect>
  <rect name="BOX" x="10" w="80" h="24"/>
  <text name="TEXTVALUE" x="4" y="4"/>
 </primitive>)";

// Alignment 0 sets the text's right edge on the box's right edge, alignment 1 the middle of the
// text on the middle of the box. Both are checked from the text's measured width, so they hold for
// whatever font the text gets.
TEST_F(OlderXYPlotTest, AZoneTextShowsTheModuleValueAlignedToTheBox)
{
    page.Load(Replace(kZone, "%ALIGN%", "0"), "zone");
    auto* zone = page.Object<CMOZoneInfo>(u"MO:ZI:0001");
    ASSERT_NE(zone, nullptr);
    // Loading the page enters the object's channel in the page's module table under the object's
    // name; the demo page's test below looks its channel up in the same way.
    EXPECT_EQ(page.channels.modules[u"MO:ZI:0001"], u"700");
    auto* states = dynamic_cast<LxColorState*>(zone->Primitive()->dynamic());
    ASSERT_NE(states, nullptr);
    // The template gives two states and the object fills the dynamic up to four, so that its own
    // states, such as not available, have a place as well.
    EXPECT_EQ(states->numStates(), 4);

    LxElement* first = zone->Primitive()->firstElement();
    ASSERT_TRUE(zone->Refresh(&page.channels.context, false));
    // Channel 700 has not been set yet. The refresh succeeds all the same and shows dashes with
    // the state for not available.
    EXPECT_STREQ(first->getString("TEXTVAL"), "----");
    double state = 0;
    first->getDouble("VAL", &state);
    EXPECT_EQ(state, CMOZoneInfo::kNotAvailableState);

    page.channels.Set({.number = 700})->SetZoneValue(42);
    ASSERT_TRUE(zone->Refresh(&page.channels.context, false));
    EXPECT_STREQ(first->getString("TEXTVAL"), "42");
    // With a value present the state returns to 0, so the dashes' colour does not stay on the
    // number.
    first->getDouble("VAL", &state);
    EXPECT_EQ(state, 0);
    LxElement* text = zone->Primitive()->elementNamed("TEXTVALUE");
    LxElement* box = zone->Primitive()->elementNamed("BOX");
    EXPECT_STREQ(text->string(), "42");
    EXPECT_NEAR(text->rx() + text->rwidth(), box->rx() + box->rwidth(), 1e-9);

    page.Load(Replace(kZone, "%ALIGN%", "1"), "zonecentre");
    zone = page.Object<CMOZoneInfo>(u"MO:ZI:0001");
    ASSERT_TRUE(zone->Refresh(&page.channels.context, true));
    text = zone->Primitive()->elementNamed("TEXTVALUE");
    box = zone->Primitive()->elementNamed("BOX");
    EXPECT_NEAR(text->rx() + text->rwidth() / 2, box->rx() + box->rwidth() / 2, 1e-9);
}

// ---------------------------------------------------------- the demo page

// The text of the demo channel file's block for one channel.
std::string DemoChannelBlock(const std::u16string& channel)
{
    std::ifstream file(ZV_MIMICS_DIR "/../../channels.txt");
    // Copies the digits one by one into a narrow string, which is right for a channel number
    // because it is plain ASCII.
    const std::string header = "[channel " + std::string(channel.begin(), channel.end()) + "]";
    std::string line;
    std::string block;
    bool inside = false;
    while (std::getline(file, line)) {
        // Each line that opens with a bracket decides anew: the wanted header starts the block and
        // any other header ends it. A channel that is not in the list gives an empty text.
        if (!line.empty() && line.front() == '[')
            inside = line == header;
        if (inside)
            block += line + "\n";
    }
    return block;
}

TEST(OlderSlidersPage, TheZoneTextNamesADemoChannelThatShowsItsValue)
{
    Page page;
    page.LoadFile(ZV_MIMICS_DIR "/Sliders.lxp");
    ASSERT_NE(page.Object<CMOZoneInfo>(u"MO:ZI:0001"), nullptr);
    const std::string block = DemoChannelBlock(page.channels.modules[u"MO:ZI:0001"]);
    ASSERT_FALSE(block.empty());
    // A sensor failure with its indication on shows "----" in place of the value.
    EXPECT_EQ(block.find("status = 0x40"), std::string::npos) << block;
}

// The horizontal slider showed a bar with no track: how far it could reach
// was not to be seen.
TEST(OlderSlidersPage, EachSlidersSpanIsFramed)
{
    Page page;
    page.LoadFile(ZV_MIMICS_DIR "/Sliders.lxp");
    for (const char* name : {"MO:VS:0001", "MO:HS:0001"}) {
        SCOPED_TRACE(name);
        LxPrimitive* slider = page.Graph()->getPrimitiveFromName(name);
        ASSERT_NE(slider, nullptr);
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        slider->firstElement()->absolutePosition(&x, &y, &width, &height);
        bool framed = false;
        // Looks through the page's other primitives for one whose first element is an unfilled
        // rectangle around the whole bar. The slider itself is left out because its own rectangle
        // always encloses itself, and a filled one would be an area and not a frame.
        for (LxPrimitive* primitive = page.Graph()->nextPrimitive(nullptr); primitive != nullptr;
             primitive = page.Graph()->nextPrimitive(primitive)) {
            const LxElement* frame = primitive->firstElement();
            if (primitive == slider || frame == nullptr || frame->graphicClass() != LxElement::kRect
                || frame->fillStyle() != 0)
                continue;
            double fx = 0;
            double fy = 0;
            double fw = 0;
            double fh = 0;
            frame->absolutePosition(&fx, &fy, &fw, &fh);
            framed = framed || (fx <= x && fy <= y && fx + fw >= x + width && fy + fh >= y + height);
        }
        EXPECT_TRUE(framed);
    }
}

TEST(OlderSlidersPage, TheVerticalBarShowsItsValueAndItsLimitColours)
{
    Page page;
    page.LoadFile(ZV_MIMICS_DIR "/Sliders.lxp");
    auto* slider = page.Object<CMOVerticalSlider>(u"MO:VS:0001");
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(page.Object<CMOHorizontalSlider>(u"MO:HS:0001"), nullptr);
    ASSERT_NE(page.Object<CMOXYPlot>(u"MO:XY:0001"), nullptr);
    ASSERT_NE(page.Object<CMOZoneInfo>(u"MO:ZI:0001"), nullptr);
    page.channels.Set({.number = 4003, .value = 41, .rangeLow = 0, .rangeHigh = 100});

    // The bar: x 40..80, its bottom at y 430, 150 units for 0..100; the
    // page's limits 20 and 80.
    struct BarCase {
        double value;
        double height;
        QColor color;
    };
    // The bar has 1.5 units per unit of value, so 10 gives 15 and 90 gives 135. Value 10 is under
    // the low limit of 20, 90 and 100 are over the high limit of 80, and 50 lies between them and
    // shows the bar's normal colour.
    for (const BarCase& c : {BarCase{10, 15, QColor(255, 0, 0)}, BarCase{50, 75, QColor(0, 0xA0, 0)},
                             BarCase{90, 135, QColor(255, 255, 0)}, BarCase{100, 150, QColor(255, 255, 0)}}) {
        SCOPED_TRACE(c.value);
        page.channels.SetValue(4003, c.value);
        ASSERT_TRUE(slider->Refresh(&page.channels.context, false));
        const QImage image = page.Graph()->renderImage(QSize(800, 600));
        const int top = static_cast<int>(430 - c.height);
        // Pixels are taken two below the top and two above the bottom, clear of the edges, where
        // drawing may mix colours.
        EXPECT_EQ(QColor(image.pixel(60, top + 2)), c.color);
        EXPECT_EQ(QColor(image.pixel(60, 428)), c.color);
        // A full bar leaves nothing of its span free, so the background above it is looked at only
        // for shorter ones.
        if (c.height < 150) {
            EXPECT_EQ(QColor(image.pixel(60, top - 3)), QColor(0x20, 0x20, 0x20));
        }
    }
}

// The XY plot's two demo channels, played as the simulator plays them (a
// sine of their profile), draw a trail across much of the plot's box within
// its first minute: a speck in a corner of it reads as an empty box.
TEST(OlderSlidersPage, TheXYPlotsTrailCrossesItsBoxWithinAMinute)
{
    Page page;
    page.channels.context.tickCount = 0;
    page.LoadFile(ZV_MIMICS_DIR "/Sliders.lxp");
    auto* plot = page.Object<CMOXYPlot>(u"MO:XY:0001");
    ASSERT_NE(plot, nullptr);
    // One channel's sine and range as read from the list. The zeros also serve the check below: a
    // channel without a sine profile keeps amplitude 0 and fails there instead of drawing a still
    // point.
    struct Played {
        uint32_t number;
        double mean = 0;
        double amplitude = 0;
        double periodMs = 1;
        double low = 0;
        double high = 0;
    };
    std::vector<Played> played;
    for (const uint32_t number : {4004u, 1011u}) {
        Played channel{number};
        std::istringstream block(DemoChannelBlock([&number] {
            const std::string digits = std::to_string(number);
            return std::u16string(digits.begin(), digits.end());
        }()));
        std::string line;
        while (std::getline(block, line)) {
            if (line.starts_with("profile = sine "))
                std::istringstream(line.substr(15)) >> channel.mean >> channel.amplitude >> channel.periodMs;
            if (line.starts_with("range = "))
                std::istringstream(line.substr(8)) >> channel.low >> channel.high;
        }
        ASSERT_GT(channel.amplitude, 0) << number;
        played.push_back(channel);
    }
    // Start values beyond any page position, so that the first segment replaces all four.
    double left = 1e9;
    double right = -1e9;
    double top = 1e9;
    double bottom = -1e9;
    // Both channels are set before every refresh to mean + amplitude x sin(2 pi t / period), in
    // steps of 500 ms up to 60 seconds, which makes 120 refreshes.
    for (uint64_t tick = 500; tick <= 60000; tick += 500) {
        for (const Played& channel : played)
            page.channels.Set({.number = channel.number,
                               .value = channel.mean
                                   + channel.amplitude
                                       * std::sin(2 * std::numbers::pi * static_cast<double>(tick) / channel.periodMs),
                               .rangeLow = channel.low,
                               .rangeHigh = channel.high});
        page.channels.context.tickCount = tick;
        ASSERT_TRUE(plot->Refresh(&page.channels.context, false));
    }
    for (int32_t i = 0; i < plot->SegmentCount(); ++i) {
        double x1 = 0;
        double y1 = 0;
        double x2 = 0;
        double y2 = 0;
        plot->Segment(i)->element()->getAbsolutePoints(&x1, &y1, &x2, &y2);
        left = std::min({left, x1, x2});
        right = std::max({right, x1, x2});
        top = std::min({top, y1, y2});
        bottom = std::max({bottom, y1, y2});
    }
    const LxPrimitive* box = plot->Primitive();
    // Half the box in each direction is asked for separately, so a trail along just one axis does
    // not pass.
    EXPECT_GE(right - left, box->width() / 2);
    EXPECT_GE(bottom - top, box->height() / 2);
}

TEST(OlderSlidersPage, TheAlarmAreaRowsLetTheirTextAndTheAlarmRedRead)
{
    Page page;
    page.LoadFile(ZV_MIMICS_DIR "/Sliders.lxp");
    auto* area = page.Object<CMOAlarmArea>(u"MO:AA:0001");
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->Cells(), nullptr);
    // A status shows in the channel's red on its row, or flashes the row's
    // colour on red.
    constexpr uint32_t kRed = 0x0000FF;
    for (const char* name : {"STATUSRECT:00", "STATUSRECT:01"}) {
        SCOPED_TRACE(name);
        LxElement* rect = area->Cells()->elementNamed(name);
        ASSERT_NE(rect, nullptr);
        // Red on the row and white on the row both have to reach 4.5, for the first two rows,
        // since neighbouring rows may differ in shade.
        EXPECT_GE(MimicTextLegibility::Ratio(kRed, rect->background()), 4.5);
        EXPECT_GE(MimicTextLegibility::Ratio(0xFFFFFF, rect->background()), 4.5);
    }
}

TEST(OlderSlidersPage, TheAlarmAreaShowsWholeDatesAndTimesWhereTheyReadAtEightPoints)
{
    // The page fitted between the bars (106 pixels) of a 1280x1024 screen
    // (zoom 1.6): the row font is made smaller for a whole date and time.
    // On an 800x800 screen (zoom 1) a whole date would take it below 8
    // points (10.7 pixels): what does not fit there is shortened.
    struct Screen {
        double width;
        double height;
        bool whole;
    };
    for (const Screen& screen : {Screen{1280, 1024, true}, Screen{800, 800, false}}) {
        SCOPED_TRACE(screen.width);
        Page page;
        page.LoadFile(ZV_MIMICS_DIR "/Sliders.lxp", screen.width - 4, screen.height - 110, 110);
        auto* area = page.Object<CMOAlarmArea>(u"MO:AA:0001");
        ASSERT_NE(area, nullptr);
        ASSERT_NE(area->Cells(), nullptr);
        // Rows 00 and 07 with different digits: the font has to suit the rows in general and not
        // one text in the first row.
        for (const auto& [name, text] : {std::pair{"DATE:00", "15 12 2026"}, std::pair{"TIME:00", "11:03:14.0"},
                                         std::pair{"DATE:07", "28 02 2027"}, std::pair{"TIME:07", "23:59:59.9"}}) {
            SCOPED_TRACE(name);
            const LxElement* cell = area->Cells()->elementNamed(name);
            ASSERT_NE(cell, nullptr);
            if (screen.whole) {
                EXPECT_EQ(CMOAlarmArea::FitCellText(*cell, text, CMOAlarmArea::CellWidth(*cell)), text);
            }
            // The font's size in page units times the zoom is its size on the screen. Eight points
            // are 8 x 96 / 72 = 10.67 pixels, and 10.6 leaves a little room for rounding. This
            // holds on both screens, including the one where texts are shortened.
            EXPECT_GE(cell->font().pixelSize * page.Graph()->zoom(), 10.6);
        }
    }
}

} // namespace
