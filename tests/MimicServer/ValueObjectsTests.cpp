/*
 * Loads small mimic pages written as XML, sets channel values by hand, refreshes the objects and
 * compares the resulting elements with worked-out numbers. Most tests take the same path: fill the
 * channel table, load a body, fetch an object by its name, refresh it, then read VAL, geometry,
 * colours or text from its primitive. The channel table and the loaded page live in the fixture,
 * so values set for one case stay for the next unless they are overwritten or cleared. The last
 * group loads a whole page from disk instead, renders it to an image and checks single pixels.
 * Objects looked up before a new load belong to the earlier page, which is why the loops fetch
 * them again after loading.
 */
#include "Loox/LxDynamic.h"
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOBarGraph.h"
#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMOColorChange.h"
#include "MimicServer/CMODynamicLine.h"
#include "MimicServer/CMOMoveXY.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicChannel.h"
#include "MimicServer/MimicTextLegibility.h"
#include "OlderPageTestSupport.h"
#include "TestSupport/LocaleGuard.h"
#include "TestSupport/QtApplication.h"
#include "app/CZentavialApp.h"
#include "app/TestAppServices.h"
#include "app/station/StationSettings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QColor>
#include <QImage>
#include <QLocale>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using ChannelSpec = OlderPageTest::Channel;

// The page helper is inherited as protected, so its loader, its object lookup, its channel table
// and the current mimic can be used in the test bodies without being part of the fixture's public
// face. The value page fixture further down builds on this one.
class ValueObjectsTest : public ::testing::Test, protected OlderPageTest::Page {
protected:
    void LoadBody(const std::string& body) { Load(body, "values"); }
    static LxElement* Element(CMimicObject* object, const char* name)
    {
        // Callers dereference the result without a check, so the name has to match an element in
        // the body just loaded.
        return object->Primitive()->elementNamed(name);
    }
    static double Val(CMimicObject* object)
    {
        // The start value is a marker: no case expects -999, so a VAL that was never written shows
        // up as a failed comparison instead of passing as 0.
        double value = -999;
        object->Primitive()->firstElement()->getDouble("VAL", &value);
        return value;
    }
};

// ------------------------------------------------------------ bar graph

const char* kBarGraph = R"(<primitive x="0" y="0">
  <dynamic kind="plain" dataSource="L@500@-@65280@65535@255@4210752@LIM_LOWHIGH@10@90@%LOW%@%HIGH%@%OWNLIMITS%@1@0@0@0"/>
  <rect name="MO:BG:0001" w="100" h="180" lineWidth="6"/>
  <rect name="LOW" w="100"/><rect name="NORM" w="100"/><rect name="HIGH" w="100"/>
  <rect name="SLIDER_DOWN" w="100" h="180"/>
 </primitive>)";

std::string BarGraph(double low, double high, int ownLimits)
{
    // Works on a copy, so the template keeps its placeholders for the next call. A placeholder
    // that is missing makes find return npos, and replace then throws std::out_of_range, so a
    // template edit that drops one fails at once. The doubles are written with six decimals: 100
    // becomes 100.000000.
    std::string text = kBarGraph;
    auto replace = [&text](const std::string& key, const std::string& value) {
        text.replace(text.find(key), key.size(), value);
    };
    replace("%LOW%", std::to_string(low));
    replace("%HIGH%", std::to_string(high));
    replace("%OWNLIMITS%", std::to_string(ownLimits));
    return text;
}

TEST_F(ValueObjectsTest, BarGraphCoverAtJustBelowAndAboveRangeHigh)
{
    // The last argument 1 keeps the page's own limits. With 0 the limits come from the channel,
    // depending on its limit type, as the limit type test shows.
    LoadBody(BarGraph(0, 100, 1));
    channels.Set({.number = 500, .value = 0});
    auto* bar = Object<CMOBarGraph>(u"MO:BG:0001");
    ASSERT_NE(bar, nullptr);
    struct Case {
        double value;
        bool coverShown;
        double val;
    };
    // VAL is the distance from the range's high end down to the value: 100 - 99.5 = 0.5, and -20
    // gives 120, so it is not clamped at the low end. At or above 100 the cover is hidden and VAL
    // is left as it was, which is why 100 still expects the 50 of the row before and 100.5 the
    // 0.5. The order of the rows therefore matters.
    const Case cases[] = {{50, true, 50}, {100, false, 50}, {99.5, true, 0.5}, {100.5, false, 0.5}, {-20, true, 120}};
    for (const Case& c : cases) {
        channels.SetValue(500, c.value);
        EXPECT_TRUE(bar->Refresh(&channels.context, false));
        EXPECT_EQ(Element(bar, "SLIDER_DOWN")->show() != 0, c.coverShown) << c.value;
        EXPECT_DOUBLE_EQ(Val(bar), c.val) << c.value;
    }
    // Without a channel table and without force there is nothing to draw, and the refresh says so
    // by returning false.
    EXPECT_FALSE(bar->Refresh(nullptr, false));
}

// A bar graph that takes its range from its channel waits for the
// channel's configuration: built while the reads fail, it does not keep a
// range of 0..0 for its life, nor show a value that did not come.
TEST_F(ValueObjectsTest, BarGraphTakesItsChannelsRangeOnceItHasCome)
{
    std::string body = BarGraph(0, 100, 0);
    // Turns the flag behind the own-limits field from 1 to 0, so that the range comes from the
    // channel and not from the 0 and 100 in the page. The search text includes the closing quote,
    // which ties the match to the end of the data source; the 9 is its length and has to change
    // with it.
    body.replace(body.find("@1@0@0@0\""), 9, "@0@0@0@0\"");
    LoadBody(body);
    channels.AddUnread(500);
    auto* bar = Object<CMOBarGraph>(u"MO:BG:0001");
    ASSERT_NE(bar, nullptr);
    // Taken before the first refresh, so the check below needs no knowledge of what VAL holds on a
    // freshly loaded page.
    const double before = Val(bar);
    bar->Refresh(&channels.context, true);
    EXPECT_DOUBLE_EQ(Val(bar), before) << "a value that did not come is shown";
    channels.Set({.number = 500, .value = 50, .limitType = 2, .rangeLow = 0, .rangeHigh = 200});
    // The second refresh is the one that must pick up the range. EHI becomes 200 and VAL the
    // distance from it, 200 - 50 = 150; a range still held at the page's 100 would give 50.
    bar->Refresh(&channels.context, true);
    double high = 0;
    bar->Primitive()->firstElement()->getDouble("EHI", &high);
    EXPECT_DOUBLE_EQ(high, 200);
    EXPECT_DOUBLE_EQ(Val(bar), 150);
}

// The limit type decides two things: which limits come from the channel and which colour each zone
// gets. Types 1, 2 and 3 take both limits from the channel and differ in their colours. Type 4
// takes only the low limit, type 5 only the high one, and type 0 neither, which leaves the page's
// 10 and 90 and one colour throughout. With the channel's limits the low zone is 30 % of 180 = 54
// high and the high zone 20 % = 36; with the page's both are 10 % = 18.
TEST_F(ValueObjectsTest, BarGraphLimitTypesReadTheirLimitsFromTheChannel)
{
    struct Case {
        int8_t type;
        double lowHeight;
        double highHeight;
        uint32_t low;
        uint32_t normal;
        uint32_t high;
    };
    // A state's colour as the page gives it; its red, 2.6:1 on the grey
    // empty part, made lighter in its own hue until it reads 3:1 there.
    const auto shows = [](uint32_t shown, uint32_t page) {
        // Green and yellow already read on the grey and must come through unchanged. Only the red,
        // 255, goes on to the looser test below, which accepts a full red with green and blue
        // raised equally and by less than half.
        if (page != 255)
            return shown == page;
        return MimicTextLegibility::Ratio(shown, 4210752) >= 3.0 && (shown & 0xFF) == 0xFF
            && ((shown >> 8) & 0xFF) == (shown >> 16) && (shown >> 16) < 0x80;
    };
    // The page's limits are 10 and 90, the channel's 30 and 80, over 180.
    const Case cases[] = {
        {2, 54, 36, 65535, 65280, 255}, {4, 54, 18, 65535, 65280, 65280}, {5, 18, 36, 65280, 65280, 255},
        {1, 54, 36, 65535, 255, 65280}, {3, 54, 36, 65280, 65535, 255},   {0, 18, 18, 65280, 65280, 65280},
    };
    for (const Case& c : cases) {
        // An int8_t would be streamed as a character, so the cast is what makes the trace show a
        // readable number.
        SCOPED_TRACE(static_cast<int>(c.type));
        channels.Set({.number = 500, .value = 50, .limit1 = 30, .limit2 = 80, .limitType = c.type});
        // The channel is set before the page is loaded anew, so each bar starts without a layout
        // from the previous limit type.
        LoadBody(BarGraph(0, 100, 0));
        auto* bar = Object<CMOBarGraph>(u"MO:BG:0001");
        ASSERT_NE(bar, nullptr);
        bar->Refresh(&channels.context, true);
        EXPECT_NEAR(Element(bar, "LOW")->rheight(), c.lowHeight, 1e-9);
        EXPECT_NEAR(Element(bar, "HIGH")->rheight(), c.highHeight, 1e-9);
        EXPECT_NEAR(Element(bar, "NORM")->rheight(), 180 - c.lowHeight - c.highHeight, 1e-9);
        // Positions count from the top of the bar: HIGH starts at 0, NORM follows at the height of
        // HIGH, and LOW ends at 180. For type 2 that is 0, 36 and 126, with 126 + 54 = 180, so the
        // zones meet without a gap or an overlap.
        EXPECT_NEAR(Element(bar, "LOW")->ry(), 180 - c.lowHeight, 1e-9);
        EXPECT_NEAR(Element(bar, "NORM")->ry(), c.highHeight, 1e-9);
        EXPECT_EQ(Element(bar, "HIGH")->ry(), 0);
        EXPECT_TRUE(shows(Element(bar, "LOW")->background(), c.low));
        EXPECT_TRUE(shows(Element(bar, "NORM")->background(), c.normal));
        EXPECT_TRUE(shows(Element(bar, "HIGH")->background(), c.high));
        EXPECT_EQ(Element(bar, "SLIDER_DOWN")->background(), 4210752u);
        EXPECT_EQ(Element(bar, "LOW")->fillStyle(), 1);
    }
}

// The day tank at night: the scheme darkened the fill and the empty part
// alike, and the page's mend lifted both to 3:1 on the page, one as light as
// the other (1.0:1). The level is where the fill meets the empty part: each
// zone reads 3:1 on it in every scheme, in its own hue, and a colour that
// already reads is drawn as the page gives it; the empty part keeps its own.
TEST_F(ValueObjectsTest, BarGraphFillReadsOnItsEmptyPartInEveryScheme)
{
    // Each scheme's dimming of a colour (0x00BBGGRR): dusk -40 %, night
    // -80 %, -90 %, -90 %.
    const auto dim = [](uint32_t color, double red, double others) {
        // Scales one colour byte and rounds to the nearest whole number: the grey's 0x40 at dusk
        // is 64 * 0.6 = 38.4, so 38.
        const auto one = [](uint32_t x, double f) { return static_cast<uint32_t>(std::lround(x * (1 + f))); };
        // The shifts bind tighter than the ors, so each scaled byte lands in its own place. The
        // top byte is not masked off, so colours passed in must have it at zero.
        return one(color & 0xFF, red) | one((color >> 8) & 0xFF, others) << 8 | one(color >> 16, others) << 16;
    };
    const auto dusk = [&dim](uint32_t color) { return dim(color, -0.4, -0.4); };
    const auto night = [&dim](uint32_t color) { return dim(color, -0.8, -0.9); };
    constexpr uint32_t kGreen = 0x00FF00;
    constexpr uint32_t kYellow = 0x00FFFF;
    constexpr uint32_t kRed = 0x0000FF;
    constexpr uint32_t kGrey = 0x404040;
    struct Case {
        const char* what;
        uint32_t fill;
        uint32_t cover;
        bool reads; // as the scheme gives it
    };
    const Case cases[] = {
        {"day: green on grey", kGreen, kGrey, true},
        {"day: yellow on grey", kYellow, kGrey, true},
        {"day: red on grey", kRed, kGrey, false},
        {"dusk: green on grey", dusk(kGreen), dusk(kGrey), true},
        {"dusk: yellow on grey", dusk(kYellow), dusk(kGrey), true},
        {"dusk: red on grey", dusk(kRed), dusk(kGrey), false},
        {"night: green on grey", night(kGreen), night(kGrey), false},
        {"night: yellow on grey", night(kYellow), night(kGrey), false},
        {"night: red on grey", night(kRed), night(kGrey), false},
        {"night: the walk's brown on rose", 0x004C89, 0x494988, false},
    };
    // Gives the position of the largest byte, 0 for red, 1 for green and 2 for blue, as a rough
    // measure of hue. On a tie the first one wins, so full yellow counts as red; a lightened
    // yellow still has to come out as 0.
    const auto strongest = [](uint32_t c) {
        const std::array<uint32_t, 3> all{c & 0xFF, (c >> 8) & 0xFF, c >> 16};
        return std::max_element(all.begin(), all.end()) - all.begin();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Checks the table itself before the bar is tested. If a fill and cover did not have the
        // contrast the row claims, the exact colour check further down would be asked of the wrong
        // rows.
        ASSERT_EQ(MimicTextLegibility::Ratio(c.fill, c.cover) >= 3.0, c.reads);
        const std::string fill = std::to_string(c.fill);
        std::string body = BarGraph(0, 100, 0);
        // Puts the same fill in the three zone colours, so the result does not depend on which of
        // them the limit type gives to which zone. The 25 is the length of the search text, both
        // outer separators included.
        body.replace(body.find("@65280@65535@255@4210752@"), 25,
                     "@" + fill + "@" + fill + "@" + fill + "@" + std::to_string(c.cover) + "@");
        LoadBody(body);
        channels.Set({.number = 500, .value = 50, .limit1 = 30, .limit2 = 80, .limitType = 2});
        auto* bar = Object<CMOBarGraph>(u"MO:BG:0001");
        ASSERT_NE(bar, nullptr);
        // Laid out once the channel's limits come, and again by a scheme.
        for (const bool scheme : {false, true}) {
            SCOPED_TRACE(scheme ? "after a scheme" : "after the limits");
            // The order is fixed: the first pass lays the bar out with the channel's limits, and
            // the second applies the scheme to that finished bar. Running the same checks twice
            // shows that the scheme neither loses the mended colour nor moves the cover's.
            if (scheme)
                bar->ApplyColorScheme();
            else
                bar->Refresh(&channels.context, true);
            const uint32_t cover = Element(bar, "SLIDER_DOWN")->background();
            EXPECT_EQ(cover, c.cover);
            for (const char* zone : {"LOW", "NORM", "HIGH"}) {
                SCOPED_TRACE(zone);
                const uint32_t shown = Element(bar, zone)->background();
                EXPECT_GE(MimicTextLegibility::Ratio(shown, cover), 3.0);
                EXPECT_EQ(strongest(shown), strongest(c.fill));
                // Only a fill that had enough contrast from the start must be untouched. For the
                // others the exact shade is left open and just contrast and strongest channel are
                // required.
                if (c.reads) {
                    EXPECT_EQ(shown, c.fill);
                }
            }
        }
    }
}

TEST_F(ValueObjectsTest, BarGraphWithEqualRangeEndsKeepsFiniteZones)
{
    struct Case {
        double limit1;
        double limit2;
        double low;
        double normal;
        double high;
    };
    // Infinities clamp to 0 or 1, NaN to 0; the normal zone keeps 0.1.
    const Case cases[] = {{10, 90, 0.1, 179.8, 0.1}, {50, 50, 0.1, 0.1, 179.9}, {90, 10, 179.9, 0.1, 0.1}};
    // With both range ends at 50 a limit's place is a division by zero. Limit 10 gives minus
    // infinity and so 0, limit 90 plus infinity and so 1, which leaves the normal zone the whole
    // bar less two slivers: 179.8. Limits of 50 give 0/0, counted as 0, so the high zone starts at
    // the bottom and takes 179.9. Each zone keeps at least 0.1, so the heights can add up to
    // 180.1, and each is therefore checked on its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit1);
        channels.Set({.number = 500, .value = 50, .limit1 = c.limit1, .limit2 = c.limit2, .limitType = 2});
        LoadBody(BarGraph(50, 50, 0));
        auto* bar = Object<CMOBarGraph>(u"MO:BG:0001");
        ASSERT_NE(bar, nullptr);
        bar->Refresh(&channels.context, true);
        EXPECT_NEAR(Element(bar, "LOW")->rheight(), c.low, 1e-9);
        EXPECT_NEAR(Element(bar, "NORM")->rheight(), c.normal, 1e-9);
        EXPECT_NEAR(Element(bar, "HIGH")->rheight(), c.high, 1e-9);
        // The value 50 is also the high end of the range, so the cover is hidden just as it is for
        // a value of 100 in a range of 0..100.
        EXPECT_FALSE(Element(bar, "SLIDER_DOWN")->show());
    }
}

// ----------------------------------------------------------------- arcs

TEST_F(ValueObjectsTest, ArcSweepAndStartAngles)
{
    // Angles are in 1/64 degree, so 90 degrees is 5760 and a full turn 23040. When the sweep is
    // not reversed, angle1 is 5760 less the start less the sweep, give or take a full turn: start
    // 90 and sweep 90 give 5760 - 5760 - 5760 = -5760. For a start of 270 it is 5760 - 17280 -
    // 5760 = -17280, one turn away from the 5760 expected. A sweep of 0 is raised to 2, hence 5760
    // - 2 = 5758.
    struct Case {
        const char* source;
        double start;
        double sweep;
        int angle1;
        int angle2;
        bool shown;
    };
    // Start channel 500 over 0..100, sweep channel 501 over 0..360.
    const Case cases[] = {
        // 1/64 degree is drawn as 2 and hidden.
        {"500@0@90@501@0@360@1@0@100@1@0@360", 0, 0.015625, 5758, 2, false},
        {"500@0@90@501@0@360@1@0@100@1@0@360", 0, 0, 5758, 2, false},
        {"500@0@90@501@0@360@1@0@100@1@0@360", 0, 90, 0, 5760, true},
        {"500@0@90@501@0@360@1@0@100@1@0@360", 100, 90, -5760, 5760, true},
        // -90 degrees is taken as 270: reversed, the start alone places the arc.
        {"500@-90@-90@501@360@0@1@0@100@1@0@360", 0, 90, 11520, 5760, true},
        {"500@270@270@501@360@0@1@0@100@1@0@360", 0, 90, 11520, 5760, true},
        {"500@-90@-90@501@0@360@1@0@100@1@0@360", 0, 90, 5760, 5760, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.start) + " " + std::to_string(c.sweep));
        LoadBody(std::string("<primitive x=\"0\" y=\"0\"><dynamic kind=\"plain\" dataSource=\"") + c.source
                 + "\"/><arc name=\"MO:AR:0001\" w=\"100\" h=\"100\" fill=\"2\"/></primitive>");
        channels.Set({.number = 500, .value = c.start});
        channels.Set({.number = 501, .value = c.sweep, .rangeHigh = 360});
        auto* arcs = Object<CMOArcs>(u"MO:AR:0001");
        ASSERT_NE(arcs, nullptr);
        EXPECT_TRUE(arcs->Refresh(&channels.context, true));
        const LxElement* arc = arcs->Primitive()->firstElement();
        EXPECT_EQ(arc->angle2(), c.angle2);
        EXPECT_EQ(arc->angle1(), c.angle1);
        // The hidden arcs still carry valid angles, so visibility is checked apart from them; a
        // sweep drawn as 2 must not leave a speck on the page.
        EXPECT_EQ(arc->show() != 0, c.shown);
    }
}

// Forced without a channel table, a sweep that is not reversed is drawn at
// its far bound: the fraction 1, not the bound taken for a fraction.
TEST_F(ValueObjectsTest, AForcedArcWithoutChannelsSweepsToItsFarBound)
{
    struct Case {
        const char* source;
        int angle2;
    };
    // The far bounds are 90 and 270 degrees, so the sweeps are 90 * 64 = 5760 and 270 * 64 =
    // 17280. The second row starts at 30, which shows that the near bound is not added to the
    // result.
    const Case cases[] = {
        {"0@0@0@501@0@90@1@0@100@1@0@360", 5760},
        {"0@0@0@501@30@270@1@0@100@1@0@360", 17280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        LoadBody(std::string("<primitive><dynamic kind=\"plain\" dataSource=\"") + c.source
                 + "\"/><arc name=\"MO:AR:0001\" w=\"100\" h=\"100\"/></primitive>");
        auto* arcs = Object<CMOArcs>(u"MO:AR:0001");
        ASSERT_NE(arcs, nullptr);
        // Here force makes the difference: with no channel table the arc is still drawn and the
        // refresh returns true, while the bar graph without force returns false.
        EXPECT_TRUE(arcs->Refresh(nullptr, true));
        EXPECT_EQ(arcs->Primitive()->firstElement()->angle2(), c.angle2);
    }
}

TEST_F(ValueObjectsTest, ArcsWithASpanOfZeroStayFinite)
{
    // Both ranges have equal ends, 0..0 for the start and 5..5 for the sweep. The value 5 gives
    // 0/0, which must end as the smallest sweep of 2 and not as whatever a NaN turns into when
    // converted to an integer.
    LoadBody("<primitive><dynamic kind=\"plain\" dataSource=\"0@0@0@501@0@360@1@0@0@1@5@5\"/>"
             "<arc name=\"MO:AR:0001\" w=\"100\" h=\"100\"/></primitive>");
    channels.Set({.number = 501, .value = 5});
    auto* arcs = Object<CMOArcs>(u"MO:AR:0001");
    ASSERT_NE(arcs, nullptr);
    EXPECT_TRUE(arcs->Refresh(&channels.context, false));
    EXPECT_EQ(arcs->Primitive()->firstElement()->angle2(), 2);
}

// --------------------------------------------- colour change, digital swap

struct StateCase {
    const char* name;
    const char* code;
    const char* source;
    const char* script;
    double value;
    double expected;
};

TEST_F(ValueObjectsTest, ColorChangeAndDigitalSwapStates)
{
    // A matching state 3 therefore gives 3 for DS and 4 for CC, and no match gives 0 and 1.
    // Conditions are tried in order. A leading state 0 wins even though its parameter 0 differs
    // from the value 1, so state 4 behind it is never reached; as the last condition it acts as
    // the default, so a value of 7 gives CC a VAL of 1. In the flag rows state 2 comes out as 12
    // for DS and 13 for CC, but only when the script names that VAL with a blink; otherwise the
    // match on state 5 gives 6.
    const StateCase cases[] = {
        {"no match", "CC", "1@3@3@500@1@-@-", "", 0, 1},
        {"no match", "DS", "1@3@3@500@1@0", "", 0, 0},
        {"match", "CC", "1@3@3@500@1@-@-", "", 1, 4},
        {"match", "DS", "1@3@3@500@1@0", "", 1, 3},
        {"state 0 first wins", "CC", "2@0@3@500@0@-@-@4@3@500@1@-@-", "", 1, 1},
        {"state 0 first wins", "DS", "2@0@3@500@0@0@4@3@500@1@0", "", 1, 0},
        {"state 0 last is the default", "CC", "2@4@3@500@1@-@-@0@3@500@0@-@-", "", 1, 5},
        {"state 0 last is the default", "CC", "2@4@3@500@1@-@-@0@3@500@0@-@-", "", 7, 1},
        {"state 0 last is the default", "DS", "2@4@3@500@1@0@0@3@500@0@0", "", 1, 4},
        // The limit-flag word 0x000F with alarm state 0: the flag test
        // comes before the match test.
        {"flags before match", "CC", "2@2@0@500@0@-@-@5@3@500@1@-@-", "if(VAL==13){object.blink=1;}", 1, 13},
        {"flags before match", "DS", "2@2@0@500@0@0@5@3@500@1@0", "if(VAL==12){object.blink=1;}", 1, 12},
        {"steady class takes no flags", "CC", "2@2@0@500@0@-@-@5@3@500@1@-@-", "if(VAL==3){object.blink=1;}", 1, 6},
        {"count of 12 reads nine", "DS",
         "12@1@3@500@10@0@2@3@500@11@0@3@3@500@12@0@4@3@500@13@0@5@3@500@14@0@6@3@500@15@0@7@3@500@16@0"
         "@8@3@500@17@0@9@3@500@18@0@9@3@500@1@0@9@3@500@1@0@9@3@500@1@0",
         "", 1, 0},
        {"count of 12 reads nine", "DS",
         "12@1@3@500@10@0@2@3@500@11@0@3@3@500@12@0@4@3@500@13@0@5@3@500@14@0@6@3@500@15@0@7@3@500@16@0"
         "@8@3@500@17@0@9@3@500@18@0@9@3@500@1@0@9@3@500@1@0@9@3@500@1@0",
         "", 18, 9},
    };
    channels.Set({.number = 500});
    for (const StateCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.code + " " + std::to_string(c.value));
        const std::string name = std::string("MO:") + c.code + ":0001";
        LoadBody(std::string("<primitive><dynamic kind=\"plain\" dataSource=\"") + c.source + "\"/><rect name=\"" + name
                 + "\" w=\"10\" h=\"10\"><script>" + c.script + "</script></rect></primitive>");
        channels.SetValue(500, c.value);
        // Widens the name one character at a time, which is right only for plain ASCII such as
        // these object names.
        CMimicObject* object = mimic->FindObjectByName(std::u16string(name.begin(), name.end()));
        auto* states = dynamic_cast<CMOColorChange*>(object);
        ASSERT_NE(states, nullptr);
        // A digital swap is also a colour change, so the cast above succeeds for both codes. This
        // line makes sure that DS rows get the derived class and CC rows do not.
        EXPECT_EQ(std::string(c.code) == "DS", dynamic_cast<CMODigitalSwap*>(object) != nullptr);
        EXPECT_LE(states->ConditionCount(), CMOColorChange::kMaxConditions);
        EXPECT_TRUE(states->Refresh(&channels.context, false));
        EXPECT_EQ(Val(object), c.expected);
    }
    // Relies on the last row still being loaded. That source announces 12 conditions, of which
    // nine are kept, and the ninth, at index 8, has parameter 18. The dropped ones have parameter
    // 1, which is why the value 1 falls through to state 0 while 18 gives state 9.
    EXPECT_EQ(Object<CMODigitalSwap>(u"MO:DS:0001")->ConditionCount(), 9);
    EXPECT_EQ(Object<CMODigitalSwap>(u"MO:DS:0001")->ConditionAt(8).parameter, 18);
}

TEST_F(ValueObjectsTest, AnUnavailableChannelMatchesNothing)
{
    LoadBody("<primitive><dynamic kind=\"plain\" dataSource=\"1@0@3@500@0@-@-\"/>"
             "<rect name=\"MO:CC:0001\" w=\"10\" h=\"10\"/></primitive>");
    channels.Set({.number = 500, .value = 3, .status = CMimicChannel::kStatusNotAvailableMask});
    auto* change = Object<CMOColorChange>(u"MO:CC:0001");
    ASSERT_NE(change, nullptr);
    change->Refresh(&channels.context, true);
    EXPECT_EQ(Val(change), 1);
}

TEST(LanguageTexts, EachTextIsTheLineThatStartsWithItsKey)
{
    // The key begins with a line break, yet a text on the first line is found as well, while XA=
    // is not taken for A=. A text counts only up to its semicolon; without one the result is
    // empty, as the last row shows.
    const struct {
        const char* script;
        const char* a;
        const char* b;
    } cases[] = {
        {"A=Pump;\nB=Pomp;\n", "Pump", "Pomp"},
        {"object.string=VAL;\nA=Close;\nB=Sluiten;\n", "Close", "Sluiten"},
        {"object.string=VAL;\nB=Sluiten;\n", "", "Sluiten"},
        {"XA=Pump;\n", "", ""},
        {"A=Pump", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageTextOf(c.script, "\nA="), c.a) << c.script;
        EXPECT_EQ(LanguageTextOf(c.script, "\nB="), c.b) << c.script;
    }
}

TEST_F(ValueObjectsTest, SwitchingTheLanguageTwiceRestoresTheMainTexts)
{
    LoadBody(R"(<primitive>
  <dynamic kind="colorState" dataSource="1@3@3@500@1@-@-" textTarget="LABEL" textValue="Bilge">
   <state value="1" bg="#00C000"/><state value="4" bg="#FF0000"/></dynamic>
  <arc name="MO:CC:0001" w="30" h="30" fill="2"><script>object.dynoValue=VAL;
   A=Bilge;
   B=Bilge water;</script></arc>
  <text name="LABEL" x="36" y="6"/>
  <text name="PUMP" x="36" y="26" string="Pump"><script>A=Pump;
   B=Pomp;</script></text>
 </primitive>)");
    auto* change = Object<CMOColorChange>(u"MO:CC:0001");
    ASSERT_NE(change, nullptr);
    // A script without if( that carries both texts only hands VAL on.
    EXPECT_STREQ(change->Primitive()->firstElement()->scriptText(), "object.dynoValue=VAL;");
    auto* states = dynamic_cast<LxColorState*>(change->Primitive()->dynamic());
    ASSERT_NE(states, nullptr);
    struct Step {
        int32_t language;
        const char* label;
        const char* pump;
    };
    // Language 0 picks the A text and language 1 the B text. Going back to 0 needs the A texts to
    // be kept apart from what is shown, and applying 1 twice in a row must change nothing. The
    // label's text lives in the colour state, the pump's in the element itself, so both are read
    // on each step.
    const Step steps[] = {{0, "Bilge", "Pump"},       {1, "Bilge water", "Pomp"}, {0, "Bilge", "Pump"},
                          {1, "Bilge water", "Pomp"}, {1, "Bilge water", "Pomp"}, {0, "Bilge", "Pump"}};
    for (const Step& step : steps) {
        change->ApplyLanguage(step.language);
        EXPECT_STREQ(states->textValue(), step.label);
        EXPECT_STREQ(Element(change, "PUMP")->string(), step.pump);
    }
}

// ------------------------------------------------------- process value

const char* kProcessValue = R"(<primitive x="0" y="0">
  <dynamic kind="colorState" dataSource="PV@500@-@-@0@%DECIMALS%@0@1" targets="BOX TEXTVALUE">
   <state value="0" fg="#00FF00" bg="#101010"/><state value="2" fg="#FFFF00"/><state value="3" fg="#FF0000"/></dynamic>
  <rect name="MO:PV:0001" w="80" h="24" show="0"/>
  <rect name="BOX" w="80" h="24" fill="2" lineWidth="6"/>
  <text name="TEXTVALUE" x="4" y="4"/>
 </primitive>)";

std::string ProcessValue(int decimals)
{
    std::string text = kProcessValue;
    // The 10 is the length of the placeholder and must follow any change to its name.
    text.replace(text.find("%DECIMALS%"), 10, std::to_string(decimals));
    return text;
}

TEST_F(ValueObjectsTest, ProcessValueTextsAndStates)
{
    struct Case {
        const char* name;
        int decimals;
        ChannelSpec channel;
        QLocale::Language language;
        const char* text;
        double state;
    };
    constexpr uint16_t kFailed = CMimicChannel::kStatusSensorFailed;
    // A failed sensor gives state 5 in both rows, and only the indication flag swaps the number
    // for dashes. An unavailable channel and one that is absent from the table both give dashes
    // and state 6; the "missing" row sets 501 while the page reads 500. With 40 decimals asked
    // for, 1.5 is first written with 15 and then cut to 15 characters, which leaves 13 digits
    // after the point. A special text replaces the number, and its cut counts characters, not
    // UTF-8 bytes, so a multi-byte character is never split.
    const Case cases[] = {
        {"comma", 2, {.number = 500, .value = 3.14159}, QLocale::German, "3,14", 0},
        {"point", 2, {.number = 500, .value = 3.14159}, QLocale::English, "3.14", 0},
        {"failed, flag off", 2, {.number = 500, .value = 3.14159, .status = kFailed}, QLocale::English, "3.14", 5},
        {"failed, flag on",
         2,
         {.number = 500, .value = 3.14159, .status = kFailed, .sensorFailIndication = 1},
         QLocale::English,
         "----",
         5},
        {"unavailable",
         2,
         {.number = 500, .value = 3.14159, .status = CMimicChannel::kStatusNotAvailableMask},
         QLocale::English,
         "----",
         6},
        {"missing", 2, {.number = 501, .value = 3.14159}, QLocale::English, "----", 6},
        {"alarm state", 1, {.number = 500, .value = 95, .status = 0x0002, .limitType = 2}, QLocale::English, "95.0", 3},
        // Decimals from the page are limited to 15, the text to 15 characters.
        {"decimals", 40, {.number = 500, .value = 1.5}, QLocale::English, "1.5000000000000", 0},
        {"whole characters",
         0,
         {.number = 500, .value = 1, .special = u"12.5 \u00B0C level xy"},
         QLocale::English,
         "12.5 \u00B0C level x",
         0},
        {"beyond Latin-1",
         0,
         {.number = 500,
          .value = 1,
          .special = u"\u0394\u03C0 \u6DB2\u4F4D \u0434\u0430\u0432\u043B\u0435\u043D\u0438\u0435"
                     u"12"},
         QLocale::English,
         "\u0394\u03C0 \u6DB2\u4F4D \u0434\u0430\u0432\u043B\u0435\u043D\u0438\u0435"
         "1",
         0},
    };
    // The station's separator goes with the language of each case.
    StationSettings station;
    TestAppServices services;
    services.settings = &station;
    CZentavialApp app;
    // The settings and services are declared before the application, so they outlive it. The
    // application is started before it is attached, and the teardown at the end goes the other way
    // round.
    app.StartServices(services.Started());
    CMOClientEditorInterface::AttachApplication(&app);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLocale::setDefault(QLocale(c.language));
        // Set together with the default locale, so that the station and the language agree on the
        // separator in each case.
        station.decimalSeparator = c.language == QLocale::German ? u"," : u".";
        // A failed ASSERT inside this lambda leaves only the lambda. The loop goes on and the
        // teardown at the end of the test still runs.
        TestSupport::ForEachTextFormLocale([&] {
            // A table of its own for each run instead of the fixture's, so that channel 500 from
            // an earlier row cannot turn up in the "missing" row.
            OlderPageTest::Channels table;
            table.Set(c.channel);
            LoadBody(ProcessValue(c.decimals));
            auto* value = Object<CMOProcesValue>(u"MO:PV:0001");
            ASSERT_NE(value, nullptr);
            EXPECT_TRUE(value->Refresh(&table.context, false));
            const LxElement* first = value->Primitive()->firstElement();
            ASSERT_NE(first->getString("TEXTVAL"), nullptr);
            EXPECT_STREQ(first->getString("TEXTVAL"), c.text);
            EXPECT_EQ(Val(value), c.state);
            // States 5 and 6 were added when the page had none.
            auto* states = dynamic_cast<LxColorState*>(value->Primitive()->dynamic());
            ASSERT_NE(states, nullptr);
            EXPECT_EQ(states->maximumState(), 6);
            // The page defines states 0, 2 and 3 only. The last one present is therefore an added
            // one, and its background is that of the page's state 0.
            EXPECT_EQ(states->getState(states->numStates() - 1)->text, "CNA");
            EXPECT_EQ(states->getState(states->numStates() - 1)->background, 0x101010u);
        });
    }
    // The default locale and the attached application are shared by the whole process. Both are
    // put back before the local application goes away, or later tests would meet a foreign locale
    // or a dangling pointer.
    QLocale::setDefault(QLocale::c());
    CMOClientEditorInterface::AttachApplication(nullptr);
    app.StopServices();
    EXPECT_FALSE(Object<CMOProcesValue>(u"MO:PV:0001")->Refresh(nullptr, false));
}

// --------------------------------------------- dynamic line and dynamic text

const char* kLinePage = R"(<primitive x="10" y="10">
  <dynamic kind="plain" dataSource="3@0@0@500@0@0@1@0@100@0@0@0@0@-@0@-"/>
  <rect name="MO:MV:0001" w="100" h="20" show="0"/>
  <rect name="BOX" w="100" h="20"/>
  <rect name="DATA" w="10" h="10"/>
 </primitive>
 <primitive x="10" y="100">
  <dynamic kind="plain" dataSource="12@0@0@0@501@0@1@0@0@0@100@0@0@-@0@-"/>
  <rect name="MO:MV:0002" w="20" h="100" show="0"/>
  <rect name="BOX" w="20" h="100"/>
  <rect name="DATA" w="10" h="10"/>
 </primitive>
 <primitive>
  <dynamic kind="plain" dataSource="MO:MV:0001@MO:MV:0002@-@502"/>
  <line name="MO:DL:0001" points="0,0 1,1"/>
 </primitive>)";

TEST_F(ValueObjectsTest, DynamicLineJoinsDataCentresWhileItsChannelIsNotZero)
{
    // Two boxes and a line that names them. In these pages the first field of a move object's data
    // source tells how it moves: 3 along X, 12 along Y, 15 along both and 16 by turning.
    LoadBody(kLinePage);
    channels.Set({.number = 500, .value = 50});
    channels.Set({.number = 501, .value = 20});
    channels.Set({.number = 502, .value = 0.7});
    auto* line = Object<CMODynamicLine>(u"MO:DL:0001");
    ASSERT_NE(line, nullptr);
    // The line registers its visibility channel under its own name plus E. The at call throws when
    // the entry is absent, so a missing registration fails here and not later as a line that is
    // never shown.
    EXPECT_EQ(channels.values.at(u"MO:DL:0001E"), u"502");
    // The first refresh finds the ends.
    EXPECT_FALSE(line->Refresh(&channels.context, false));
    struct Case {
        double visibility;
        bool shown;
    };
    // Only the whole part of the value counts: 0.7 becomes 0 and hides the line, while -3 is not
    // zero and shows it. The last row leaves the line shown for the end point checks below.
    const Case cases[] = {{0.7, false}, {1, true}, {0, false}, {-3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visibility);
        channels.SetValue(502, c.visibility);
        EXPECT_EQ(line->Refresh(&channels.context, false), c.shown);
        EXPECT_EQ(line->Primitive()->firstElement()->show() != 0, c.shown);
    }
    double ax = 0;
    double ay = 0;
    double bx = 0;
    double by = 0;
    // Only the line has been refreshed, never the two move objects, yet the end points must
    // already reflect channels 500 and 501. Refreshing the line therefore has to bring its ends up
    // to date too.
    line->Primitive()->firstElement()->getAbsolutePoints(&ax, &ay, &bx, &by);
    // X 50 of 0..100 over 90 px; Y 20 of 0..100 over 90 px.
    EXPECT_EQ(ax, 10 + 45 + 5);
    EXPECT_EQ(ay, 10 + 5);
    EXPECT_EQ(bx, 10 + 5);
    EXPECT_EQ(by, 100 + 18 + 5);
    // Its ends take the line with them.
    CMOMoveXY* end = Object<CMOMoveXY>(u"MO:MV:0001");
    // Removing the object from the mimic leaves it to the test to delete. The line goes with its
    // end, so from here on it is looked up by name and the line pointer must not be used any more.
    ASSERT_TRUE(mimic->Remove(end));
    delete end;
    EXPECT_EQ(mimic->FindObjectByName(u"MO:DL:0001"), nullptr);
    EXPECT_EQ(mimic->Graph()->getPrimitiveFromName("MO:DL:0001"), nullptr);
}

TEST_F(ValueObjectsTest, DynamicTextColoursAndText)
{
    struct Case {
        int noBackground;
        uint32_t background;
    };
    const Case cases[] = {{0, 0x00FF00}, {1, 0x123456}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noBackground);
        // Cleared in each round because the test later counts registrations; the background entry
        // left by the first case would otherwise be found in the second.
        channels.values.clear();
        channels.configuration.clear();
        // The fields after the first are the channels for the text, the foreground and the
        // background, then the flag that turns the background off. The page writes #563412 as red,
        // green, blue while the element holds blue in the high byte, so an untouched background
        // reads 0x123456.
        LoadBody("<primitive><dynamic kind=\"colorState\" dataSource=\"1@500@501@502@" + std::to_string(c.noBackground)
                 + "\"/><text name=\"MO:DT:0001\" string=\"-\" bg=\"#563412\"><script>object.fg=1;</script>"
                   "</text></primitive>");
        channels.Set({.number = 500, .description = u"Fuel flow \u00B0"});
        channels.Set({.number = 501, .value = 255});
        channels.Set({.number = 502, .value = 65280});
        auto* text = Object<CMODynamicText>(u"MO:DT:0001");
        ASSERT_NE(text, nullptr);
        const LxElement* first = text->Primitive()->firstElement();
        EXPECT_STREQ(first->scriptText(), "");
        EXPECT_TRUE(text->Refresh(&channels.context, false));
        EXPECT_EQ(first->foreground(), 0x0000FFu);
        EXPECT_EQ(first->background(), c.background);
        EXPECT_STREQ(first->string(), "Fuel flow \u00B0");
        EXPECT_STREQ(dynamic_cast<LxColorState*>(text->Primitive()->dynamic())->textValue(), "Fuel flow \u00B0");
        // With the flag set, the background channel is not even registered, so the colour in the
        // page cannot be overwritten by a later value.
        EXPECT_EQ(channels.values.count(u"MO:DT:0001#2"), c.noBackground == 0 ? 1u : 0u);
        // The text channel's description is read on every pass.
        EXPECT_EQ(channels.configuration[u"MO:DT:0001#0"], u"500");
    }
}

// -------------------------------------------------------------- move XY

TEST_F(ValueObjectsTest, MoveXYPlacesDataInItsBox)
{
    struct Case {
        const char* range;
        double x;
        double y;
        double dataX;
        double dataY;
    };
    // BOX 100 x 50, DATA 10 x 10: room 90 and 40.
    const Case cases[] = {
        {"0@10@0@10", 5, 5, 45, 20}, {"0@10@0@10", 15, -3, 90, 0}, {"0@10@0@10", 10, 10, 90, 40},
        {"10@0@10@0", 2, 10, 72, 0}, {"10@0@0@10", 15, 0, 0, 0},   {"0@10@5@5", 0, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.range) + " " + std::to_string(c.x));
        LoadBody(std::string("<primitive x=\"20\" y=\"30\"><dynamic kind=\"plain\" dataSource=\"15@0@0@500@501@0@1@")
                 + c.range
                 + "@0@0@-@0@-\"/><rect name=\"MO:MV:0001\" w=\"100\" h=\"50\" show=\"0\"/>"
                   "<rect name=\"BOX\" w=\"100\" h=\"50\"/><rect name=\"DATA\" w=\"10\" h=\"10\"/>"
                   "<text name=\"LABEL\" x=\"0\" y=\"12\"/></primitive>");
        channels.Set({.number = 500, .value = c.x});
        channels.Set({.number = 501, .value = c.y});
        auto* move = Object<CMOMoveXY>(u"MO:MV:0001");
        ASSERT_NE(move, nullptr);
        // The second, forced pass with the same values must land on the same spot. It would not if
        // the offset were added to the current position, which matters most for the label that
        // starts at 12 and not at 0.
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_TRUE(move->Refresh(&channels.context, pass == 1));
            EXPECT_EQ(Element(move, "DATA")->rx(), c.dataX);
            EXPECT_EQ(Element(move, "DATA")->ry(), c.dataY);
            // Later elements ride along.
            EXPECT_EQ(Element(move, "LABEL")->rx(), c.dataX);
            EXPECT_EQ(Element(move, "LABEL")->ry(), 12 + c.dataY);
        }
    }
    // A span of 0 scales to 0, never NaN.
    MimicRangeRecord flat;
    flat.first = flat.second = 5;
    CMOMoveXY* move = Object<CMOMoveXY>(u"MO:MV:0001");
    move->OrderRange(&flat);
    EXPECT_EQ(move->Scale(flat, 5, 100), 0.0);
}

TEST_F(ValueObjectsTest, MoveXYTurnsByTheChangeOfItsAngle)
{
    struct Case {
        const char* pivot;
        const char* range;
    };
    // 90 degrees over X; turns add up, so each refresh turns by the change.
    const Case cases[] = {{"-@0@-", "0@10"}, {"SP@0@MO:MV:0009", "0@10"}, {"-@0@-", "10@0"}};
    // The first and third rows have no pivot of their own. The second names MO:MV:0009, which is
    // not on the page, and must still reach the right angles.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pivot) + " " + c.range);
        LoadBody(std::string("<primitive x=\"50\" y=\"50\"><dynamic kind=\"plain\" dataSource=\"16@0@0@500@0@90@1@")
                 + c.range + "@0@0@20@20@" + c.pivot + "\"/><rect name=\"MO:MV:0001\" w=\"40\" h=\"10\"/></primitive>");
        auto* move = Object<CMOMoveXY>(u"MO:MV:0001");
        ASSERT_NE(move, nullptr);
        const bool reversed = std::string(c.range) == "10@0";
        const bool ownPivot = std::string(c.pivot).starts_with("SP");
        // The order makes the object turn forwards, back to the start and past the end: at 9
        // degrees per unit it stands at 45, 90, 0 and then 90, since 15 is clamped to 10. An error
        // in one step would carry into the next ones.
        for (double x : {5.0, 10.0, 0.0, 15.0}) {
            channels.Set({.number = 500, .value = x});
            move->Refresh(&channels.context, false);
            const double turned = std::clamp(x, 0.0, 10.0) * 9;
            EXPECT_NEAR(move->Primitive()->firstElement()->rotation(), reversed ? 90 - turned : turned, 1e-9) << x;
            // Without a pivot of its own it turns where it stands, about its
            // centre, not about the page's corner.
            if (!ownPivot) {
                // At 45 degrees the bounding box is larger than the 40 x 10 rectangle, but its
                // middle stays the rectangle's middle: 50 + 20 = 70 and 50 + 5 = 55. The size is
                // therefore left out and only the middle is compared.
                const LxBox box = move->Primitive()->bounds();
                EXPECT_NEAR(box.x + box.width / 2, 70, 1e-6) << x;
                EXPECT_NEAR(box.y + box.height / 2, 55, 1e-6) << x;
            }
        }
    }
}

// An object turning about a moving pivot ("DP") rides along with each step
// of the pivot and stays where that took it once the pivot stops.
TEST_F(ValueObjectsTest, MoveXYFollowsAMovingPivotAndStaysWhenItStops)
{
    LoadBody(R"(<primitive x="50" y="50"><dynamic kind="plain" dataSource="3@0@0@501@0@0@1@0@10@0@10@0@0@-@0@-"/>)"
             R"(<rect name="MO:MV:0002" w="100" h="20" show="0"/><rect name="BOX" w="100" h="20"/>)"
             R"(<rect name="DATA" w="10" h="20"/></primitive>)"
             R"(<primitive x="200" y="100"><dynamic kind="plain" dataSource="16@0@0@500@0@90@1@0@10@0@0@0@0@DP@0@)"
             R"(MO:MV:0002"/><rect name="MO:MV:0001" w="40" h="10"/></primitive>)");
    auto* pivot = Object<CMOMoveXY>(u"MO:MV:0002");
    auto* follower = Object<CMOMoveXY>(u"MO:MV:0001");
    ASSERT_NE(pivot, nullptr);
    ASSERT_NE(follower, nullptr);
    // The follower's own angle stays at 0, so a change in its position can come only from the
    // pivot.
    channels.Set({.number = 500, .value = 0});
    struct Step {
        double pivotValue;
        double followerX;
    };
    // Room 90 over 0..10: 5 moves the pivot's DATA 45 to the right, 2 back
    // by 27; an unchanged value moves nothing.
    for (const Step step : {Step{5, 245}, Step{5, 245}, Step{2, 218}, Step{2, 218}}) {
        SCOPED_TRACE(step.pivotValue);
        channels.Set({.number = 501, .value = step.pivotValue});
        // The pivot goes first, so that the follower sees this round's step in the same pass. The
        // other way round it would lag one step behind, and the first round would still find it at
        // 200.
        ASSERT_TRUE(pivot->Refresh(&channels.context, false));
        ASSERT_TRUE(follower->Refresh(&channels.context, false));
        EXPECT_DOUBLE_EQ(follower->Primitive()->x(), step.followerX);
        EXPECT_DOUBLE_EQ(follower->Primitive()->y(), 100);
    }
}

TEST_F(ValueObjectsTest, MoveXYShowsZWithItsDecimals)
{
    struct Case {
        int decimals;
        double z;
        const char* text;
    };
    // Zero decimals drop the fraction without rounding, so 12.7 gives 12, and a negative count is
    // treated as zero, so -12.7 gives -12. More than 15 decimals are held at 15. Unlike the
    // process value, this text is not cut to 15 characters: 0.5 is shown with 17.
    const Case cases[] = {{1, 12.34, "12.3"}, {0, 12.7, "12"}, {-2, -12.7, "-12"}, {40, 0.5, "0.500000000000000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimals);
        TestSupport::ForEachTextFormLocale([&] {
            LoadBody("<primitive><dynamic kind=\"plain\" dataSource=\"3@0@0@500@0@0@1@0@10@0@0@0@0@-@0@-@1@502@"
                     + std::to_string(c.decimals)
                     + "\"/><rect name=\"MO:MV:0001\" w=\"100\" h=\"50\"/><text name=\"HIDDEN\" show=\"0\"/>"
                       "<text name=\"Z\"/><rect name=\"BOX\" w=\"100\" h=\"50\"/><rect name=\"DATA\" w=\"10\" "
                       "h=\"10\"/></primitive>");
            channels.Set({.number = 500, .value = 1});
            channels.Set({.number = 502, .value = c.z});
            auto* move = Object<CMOMoveXY>(u"MO:MV:0001");
            ASSERT_NE(move, nullptr);
            EXPECT_EQ(channels.values.at(u"MO:MV:0001Z"), u"502");
            move->Refresh(&channels.context, false);
            // The value goes into the first text that is shown. The one named HIDDEN stands before
            // it on the page and has to be passed over.
            EXPECT_STREQ(Element(move, "Z")->string(), c.text);
        });
    }
}

// ------------------------------------------------------ the demo page

QColor PixelAt(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

// Allows 8 steps of 255 per channel, so slight differences from drawing do not matter. The colours
// told apart in the page tests lie much further from each other than that.
bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8
        && std::abs(a.blue() - b.blue()) <= 8;
}

class ValuesPageTest : public ValueObjectsTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, then the channels, then the page, so the objects find their
        // ranges and limits in place when they are loaded. Channel 1009 drives both the bar graph
        // and the arc, and 3005 shows or hides the line.
        ValueObjectsTest::SetUp();
        // The demo simulator's channels the page uses, at set values.
        channels.Set({.number = 1001, .value = 62.3, .limitType = 1, .rangeHigh = 120});
        channels.Set({.number = 1003, .value = 15, .rangeHigh = 10});
        channels.Set({.number = 1004, .value = 8.27, .rangeHigh = 16});
        channels.Set({.number = 1008, .value = 720, .rangeHigh = 900});
        channels.Set({.number = 1009, .value = 30, .limit1 = 10, .limit2 = 90, .limitType = 2});
        channels.Set({.number = 1012, .value = 420, .rangeHigh = 800, .description = u"Fuel flow"});
        channels.Set({.number = 2006, .value = 5, .rangeHigh = 10});
        channels.Set({.number = 3003, .value = 1, .rangeHigh = 1});
        channels.Set({.number = 3005, .value = 1, .rangeHigh = 1});
        channels.Set({.number = 3006, .value = 1, .rangeHigh = 1});
        channels.Set({.number = 4003, .value = 41});
        channels.Set({.number = 4006, .value = 25, .rangeHigh = 50});
        LoadFile(ZV_MIMICS_DIR "/Values.lxp");
    }
    QImage Render()
    {
        // Twice: the dynamic line finds its ends on the first pass.
        mimic->RefreshAll(&channels.context, true);
        mimic->RefreshAll(&channels.context, true);
        return mimic->Graph()->renderImage(QSize(800, 600));
    }
};

TEST_F(ValuesPageTest, EveryCodeOfThePageHasItsOwnClass)
{
    EXPECT_NE(Object<CMOBarGraph>(u"MO:BG:0001"), nullptr);
    EXPECT_NE(Object<CMODial>(u"MO:DA:0001"), nullptr);
    EXPECT_NE(Object<CMOKnob>(u"MO:KN:0001"), nullptr);
    EXPECT_NE(Object<CMOArcs>(u"MO:AR:0001"), nullptr);
    EXPECT_NE(Object<CMOColorChange>(u"MO:CC:0001"), nullptr);
    EXPECT_NE(Object<CMODigitalSwap>(u"MO:DS:0001"), nullptr);
    EXPECT_NE(Object<CMOMoveXY>(u"MO:MV:0001"), nullptr);
    EXPECT_NE(Object<CMOMoveXY>(u"MO:MV:0002"), nullptr);
    EXPECT_NE(Object<CMODynamicLine>(u"MO:DL:0001"), nullptr);
    EXPECT_NE(Object<CMODynamicText>(u"MO:DT:0001"), nullptr);
    EXPECT_NE(Object<CMOProcesValue>(u"MO:PV:0001"), nullptr);
    // The texts and values below exist only after a refresh; the image itself is not used here.
    // The Z text turns 8.27 into 8.3, so with decimals the last digit is rounded, unlike the case
    // of zero decimals.
    Render();
    EXPECT_STREQ(Object<CMOProcesValue>(u"MO:PV:0001")->Primitive()->elementNamed("TEXTVALUE")->string(), "62.3");
    EXPECT_STREQ(Object<CMODynamicText>(u"MO:DT:0001")->Primitive()->firstElement()->string(), "Fuel flow");
    EXPECT_STREQ(Object<CMOMoveXY>(u"MO:MV:0001")->Primitive()->elementNamed("ZTEXT")->string(), "8.3");
    EXPECT_EQ(Val(Object<CMODial>(u"MO:DA:0001")), 62.3);
    EXPECT_EQ(Val(Object<CMOKnob>(u"MO:KN:0001")), 720);
    EXPECT_EQ(Val(Object<CMODigitalSwap>(u"MO:DS:0001")), 1);
}

TEST_F(ValuesPageTest, BarGraphCoverFollowsTheLevelOverItsZones)
{
    const QColor cover(0x40, 0x40, 0x40);
    const QColor normal(0x00, 0xFF, 0x00);
    const QColor first(0xFF, 0xFF, 0x00);
    // The page's red, 2.6:1 on the grey cover, made lighter in its own hue
    // until it reads 3:1 there.
    const auto second = [](const QColor& shown) {
        // Packs the colour with red in the low byte, the order in which the contrast function is
        // given its colours elsewhere in these tests.
        const auto colorRef = static_cast<uint32_t>(shown.red() | shown.green() << 8 | shown.blue() << 16);
        return shown.red() == 0xFF && shown.green() == shown.blue() && shown.green() < 0x80
            && MimicTextLegibility::Ratio(colorRef, 0x404040) >= 3.0;
    };
    for (double level : {30.0, 75.0, 5.0}) {
        SCOPED_TRACE(level);
        channels.SetValue(1009, level);
        const QImage image = Render();
        // The bar is 100 x 180 at (40, 60); its cover hangs from the top.
        int edge = 60;
        // Walks down a column inside the bar until the colour is no longer the cover's. At level
        // 30 the cover is 180 * 0.7 = 126 high, so the walk stops near y = 186. The bound of 240,
        // the bar's lower edge, ends it even if the cover fills the bar.
        while (edge < 240 && Near(PixelAt(image, 90, edge), cover))
            ++edge;
        EXPECT_NEAR(edge - 60, 180 * (100 - level) / 100, 1);
        if (level < 80) {
            EXPECT_TRUE(Near(PixelAt(image, 90, 60 + 176), first));
        }
        // The sample at 150 lies in the normal zone, which runs from 18 to 162, but can be seen
        // only where the cover ends above it. That holds for levels 30 and 75, with covers of 126
        // and 45; at level 5 the cover reaches 171 and the check is left out.
        if (180 * (100 - level) / 100 < 148) {
            EXPECT_TRUE(Near(PixelAt(image, 90, 60 + 150), normal));
        }
    }
    // At the top of the range the cover is gone, so the high zone, the uppermost 18 pixels, can be
    // seen at last.
    channels.SetValue(1009, 100);
    const QImage full = Render();
    EXPECT_TRUE(second(PixelAt(full, 90, 60 + 5))) << PixelAt(full, 90, 60 + 5).name().toStdString();
    EXPECT_TRUE(Near(PixelAt(full, 90, 60 + 100), normal));
}

TEST_F(ValuesPageTest, ArcSweepFollowsItsChannel)
{
    const QColor arc(0x00, 0xA0, 0xFF);
    struct Case {
        double level;
        bool bottomRight;
        bool bottomLeft;
        bool topLeft;
        bool topRight;
    };
    // Clockwise from three o'clock over 360 degrees for 0..100.
    const Case cases[] = {{25, true, false, false, false},
                          {50, true, true, false, false},
                          {80, true, true, true, false},
                          {100, true, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        channels.SetValue(1009, c.level);
        const QImage image = Render();
        // Centre (540, 120), radius 60.
        EXPECT_EQ(Near(PixelAt(image, 540 + 30, 120 + 30), arc), c.bottomRight);
        EXPECT_EQ(Near(PixelAt(image, 540 - 30, 120 + 30), arc), c.bottomLeft);
        EXPECT_EQ(Near(PixelAt(image, 540 - 30, 120 - 30), arc), c.topLeft);
        EXPECT_EQ(Near(PixelAt(image, 540 + 30, 120 - 30), arc), c.topRight);
    }
}

TEST_F(ValuesPageTest, MoveDataReachesTheFarEdgeAndTheLineJoinsTheCentres)
{
    const QColor data(0xFF, 0xFF, 0x00);
    const QColor line(0x00, 0xFF, 0xFF);
    // The line is sampled at the middle between the two centres, x = (194 + 340) / 2 = 267 and y =
    // (350 + 315) / 2 = 332.5. The half pixel may fall on either row, so 332 and 333 are both
    // accepted.
    const QImage image = Render();
    // X 15 beyond its high end of 10: DATA's right edge is BOX's, at 200;
    // Y 5 of a reversed 10..0 puts it half way down the room of 88.
    EXPECT_TRUE(Near(PixelAt(image, 198, 350), data));
    EXPECT_FALSE(Near(PixelAt(image, 202, 350), data));
    EXPECT_TRUE(Near(PixelAt(image, 190, 345), data));
    // Its centre (194, 350); the other's, X 25 of 0..50 over 148: (340, 315).
    EXPECT_TRUE(Near(PixelAt(image, 267, 332), line) || Near(PixelAt(image, 267, 333), line));
    channels.SetValue(3005, 0);
    const QImage hidden = Render();
    // Both rows have to be free of the line's colour now, or a line still drawn on the other one
    // would go unnoticed.
    EXPECT_FALSE(Near(PixelAt(hidden, 267, 332), line) || Near(PixelAt(hidden, 267, 333), line));
}

TEST_F(ValuesPageTest, ColourChangeLampTakesTheStateColour)
{
    struct Case {
        double value;
        QColor color;
    };
    const Case cases[] = {{1, QColor(0xFF, 0, 0)}, {0, QColor(0, 0xC0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Going from 1 back to 0 on the same loaded page also shows that the lamp leaves its red
        // state again.
        channels.SetValue(3003, c.value);
        const QImage image = Render();
        EXPECT_TRUE(Near(PixelAt(image, 650, 80), c.color)) << QColor(image.pixel(650, 80)).name().toStdString();
    }
}

} // namespace
