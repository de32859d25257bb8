/*
 * Checks the passes that lift colours too close to what lies behind them, as happens when a night
 * scheme darkens a page. The colour functions Ratio and LegibleOn are tested on plain values; the
 * other tests build a small graph, run one Keep... pass and read the colours back from the
 * elements, which the pass changes in place. Texts must reach 4.5:1 and graphics 3:1, and hues
 * must survive. For KeepValuesVisible the changes that mark an element as a value have to happen
 * while an LxGraph::DrivingScope is alive, before the pass runs.
 */
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/MimicTextLegibility.h"
#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

// COLORREF 0x00BBGGRR.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

// The night scheme's dimming (-80 %, -90 %, -90 %) of a colour.
uint32_t Night(uint32_t color)
{
    // The offset of 0.5 follows the sign of the change, so a dimmed channel ends up just below its
    // exact value. White becomes Rgb(50, 25, 25): 255 - 204 - 0.5 is cut to 50, and 255 - 229.5 -
    // 0.5 gives 25. Zero stays zero, since -0.5 is cut to 0. Dimmed greys therefore lean to red,
    // which matters for the hue checks below.
    const auto dim = [](uint32_t x, double f) { return static_cast<uint32_t>(x + x * f + (x * f > 0 ? 0.5 : -0.5)); };
    return dim(color & 0xFF, -0.8) | dim((color >> 8) & 0xFF, -0.9) << 8 | dim((color >> 16) & 0xFF, -0.9) << 16;
}

// Used by the first test only; later tests declare a local Case of their own that hides this one.
struct Case {
    const char* what;
    uint32_t text;
    uint32_t background;
};

TEST(MimicTextLegibility, DimmedTextsReachTheRatioKeepingTheirHue)
{
    const Case cases[] = {
        {"black on a dimmed white page", Night(0x000000), Night(0xFFFFFF)},
        {"white on a dimmed dark cell", Night(0xFFFFFF), Night(0x303030)},
        {"a dimmed green value on a dimmed page", Night(Rgb(0, 160, 0)), Night(0xFFFFFF)},
        {"dark blue pen on a dark legend", Rgb(0, 0, 160), Rgb(32, 32, 32)},
        {"red on mid grey", Rgb(255, 0, 0), Rgb(128, 128, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A pair that already reached 4.5 would pass without any mending, so each case first has
        // to prove that it is too faint.
        ASSERT_LT(MimicTextLegibility::Ratio(c.text, c.background), 4.5);
        const uint32_t mended = MimicTextLegibility::LegibleOn(c.text, c.background);
        EXPECT_GE(MimicTextLegibility::Ratio(mended, c.background), 4.5);
        // The strongest channel of a coloured text stays the strongest.
        const uint32_t r = c.text & 0xFF, g = (c.text >> 8) & 0xFF, b = (c.text >> 16) & 0xFF;
        const uint32_t mr = mended & 0xFF, mg = (mended >> 8) & 0xFF, mb = (mended >> 16) & 0xFF;
        // The comparisons are strict, so black text has no strongest channel and is checked for
        // its ratio only. Dimmed white is Rgb(50, 25, 25) and so takes the red branch.
        if (g > r && g > b) {
            EXPECT_TRUE(mg >= mr && mg >= mb);
        }
        if (b > r && b > g) {
            EXPECT_TRUE(mb >= mr && mb >= mg);
        }
        if (r > g && r > b) {
            EXPECT_TRUE(mr >= mg && mr >= mb);
        }
    }
}

TEST(MimicTextLegibility, LegibleTextIsLeftAsItIs)
{
    // Colours that already read well come back bit for bit, both for black on white and for a
    // coloured text on a dark ground.
    EXPECT_EQ(MimicTextLegibility::LegibleOn(0x000000, 0xFFFFFF), 0x000000u);
    EXPECT_EQ(MimicTextLegibility::LegibleOn(Rgb(255, 255, 0), Rgb(32, 32, 32)), Rgb(255, 255, 0));
}

TEST(MimicTextLegibility, TextsAreMendedOnWhatIsDrawnBehindThem)
{
    TestSupport::EnsureQtApplication();
    LxGraph graph(nullptr, 1);
    graph.canvasBackground(Night(0xFFFFFF));
    // The cell spans 100 to 300 across and 100 to 140 down, so the text at (110, 110) lies on it
    // and the one at (400, 400) lies on the bare canvas. The two need different colours behind
    // them from the same pass.
    LxRect* cell = LxRect::create(&graph, "CELL", 100, 100, 200, 40);
    // The fill is what makes the cell count as the ground of its text; its background colour is
    // then the one to read against.
    cell->element()->fillStyle(2);
    cell->element()->background(Night(0x303030));
    LxText* onCell
        = LxText::create(&graph, "ONCELL", 110, 110, "Open", "-*-Arial-regular-r-normal-*-12-*-*-*-p-*-iso8859-1");
    onCell->element()->foreground(Night(0xFFFFFF));
    LxText* onPage
        = LxText::create(&graph, "ONPAGE", 400, 400, "Day tank", "-*-Arial-regular-r-normal-*-12-*-*-*-p-*-iso8859-1");
    onPage->element()->foreground(Night(0x000000));
    LxText* hidden
        = LxText::create(&graph, "HIDDEN", 400, 500, "Gone", "-*-Arial-regular-r-normal-*-12-*-*-*-p-*-iso8859-1");
    hidden->element()->foreground(Night(0x000000));
    // This text is as dark as the one on the page, but it is not shown. The pass must neither
    // change it nor count it, hence 2 and not 3 below.
    hidden->element()->show(0);

    // The lookup is checked before the pass, so a wrong ground shows up here and not merely as a
    // poor ratio later.
    EXPECT_EQ(MimicTextLegibility::BehindColor(graph, *onCell->element()), Night(0x303030));
    EXPECT_EQ(MimicTextLegibility::BehindColor(graph, *onPage->element()), Night(0xFFFFFF));
    EXPECT_EQ(MimicTextLegibility::KeepTextsLegible(graph), 2);
    EXPECT_GE(MimicTextLegibility::Ratio(onCell->element()->foreground(), Night(0x303030)), 4.5);
    EXPECT_GE(MimicTextLegibility::Ratio(onPage->element()->foreground(), Night(0xFFFFFF)), 4.5);
    EXPECT_EQ(hidden->element()->foreground(), Night(0x000000));
    // A second pass finds nothing more to do.
    EXPECT_EQ(MimicTextLegibility::KeepTextsLegible(graph), 0);
}

// The older pages' night: the needles, the bar's fill and its empty part,
// the slider's bar, the moving marker, the dynamic line, the colour-change
// lamp and the XY plot's trail sank into what lies behind them, with the
// frames that show their span. They are found by what drives them: what the
// page's objects change or make while they show their readings.
TEST(MimicTextLegibility, ValueGraphicsStandOutFromWhatTheyLieOn)
{
    TestSupport::EnsureQtApplication();
    LxGraph graph(nullptr, 1);
    graph.canvasBackground(Night(0x202020));
    graph.defaultForeground(Night(0xFFFFFF));
    // Sets only a name and a size. Elements that need an offset within their object get it from
    // the caller through rx and ry.
    const auto add = [](LxPrimitive* primitive, int kind, const char* name, double width, double height) {
        LxElement* element = primitive->addElement(kind);
        element->name(name);
        element->rwidth(width);
        element->rheight(height);
        return element;
    };
    const auto object = [&graph](double x, double y) {
        auto* primitive = new LxPrimitive(&graph);
        primitive->x(x);
        primitive->y(y);
        return primitive;
    };
    LxPrimitive* dial = object(180, 60);
    LxElement* face = add(dial, LxElement::kArc, "MO:DA:0001", 120, 120);
    face->fillStyle(2);
    face->background(Night(Rgb(0x30, 0x38, 0x48)));
    // With the offset (60, 12) given below, the needle runs from 12 to 60 down the middle of the
    // 120 by 120 face. It ends at the centre, so the face and not the canvas is behind it.
    LxElement* needle = add(dial, LxElement::kLine, "ARROW", 0, 48);
    LxPrimitive* bar = object(40, 60);
    LxElement* barFrame = add(bar, LxElement::kRect, "MO:BG:0001", 100, 180);
    barFrame->lineWidth(6);
    barFrame->foreground(Night(0xFFFFFF));
    LxElement* normal = add(bar, LxElement::kRect, "NORM", 100, 180);
    normal->fillStyle(1);
    // Added after the fill and starting at the same top. Once driven, it is 60 high against the
    // fill's 120, so the two overlap and the fill has to be read against this colour.
    LxElement* cover = add(bar, LxElement::kRect, "SLIDER_DOWN", 100, 180);
    cover->fillStyle(1);
    LxElement* slider = add(object(120, 300), LxElement::kRect, "MO:HS:0001", 150, 30);
    slider->fillStyle(2);
    LxPrimitive* move = object(40, 300);
    // The frame of the moving object is hidden, so the marker is read against the canvas.
    add(move, LxElement::kRect, "MO:MV:0001", 160, 100)->show(0);
    LxElement* data = add(move, LxElement::kRect, "DATA", 12, 12);
    data->fillStyle(2);
    LxElement* line = LxLine::create(&graph, "MO:DL:0001", 46, 506, 266, 515)->element();
    LxPrimitive* lampObject = object(320, 100);
    LxElement* lamp = add(lampObject, LxElement::kArc, "MO:CC:0001", 30, 30);
    lamp->fillStyle(2);
    LxPrimitive* valueBox = object(200, 100);
    LxElement* box = add(valueBox, LxElement::kRect, "BOX", 80, 24);
    box->fillStyle(2);
    box->lineWidth(6);
    // The text makes the box's fill a ground for reading. That is why the table expects the fill
    // to stay and only the outline to be mended.
    add(valueBox, LxElement::kText, "TEXTVALUE", 0, 0)->string("55.0");
    LxElement* plotFrame = add(object(320, 280), LxElement::kRect, "MO:XY:0001", 200, 150);
    plotFrame->foreground(Night(0xA0A0A0));
    // Gets the same dimmed blue as the slider but is never touched in the driving scope. Only that
    // difference keeps it out of the pass.
    LxElement* plain = add(object(600, 60), LxElement::kRect, "FRAME", 40, 40);
    plain->fillStyle(2);
    plain->background(Night(Rgb(0, 0x60, 0xC0)));
    // Declared outside the scope so that the table can refer to it, but created inside, because an
    // element made while driving counts as a value too.
    LxElement* trail = nullptr;
    {
        // What the objects do on a refresh.
        const LxGraph::DrivingScope driving(&graph);
        // Changes made from here to the end of the block are the driven ones. The colours set
        // earlier, such as those of the face and the frames, are plain page drawing.
        needle->rx(60);
        needle->ry(12);
        needle->foreground(Night(Rgb(0xFF, 0x80, 0)));
        normal->background(Night(Rgb(0, 0xFF, 0)));
        normal->rheight(120);
        cover->background(Night(0x404040));
        cover->rheight(60);
        slider->background(Night(Rgb(0, 0x60, 0xC0)));
        slider->rwidth(90);
        data->background(Night(Rgb(0x80, 0x80, 0)));
        data->rx(40);
        line->foreground(Night(Rgb(0, 0xA0, 0x60)));
        lamp->background(Night(Rgb(0xFF, 0, 0)));
        box->background(Night(0x202020));
        box->foreground(Night(Rgb(0, 0xFF, 0)));
        // The short line lies inside the plot frame, which spans 320 to 520 across and 280 to 430
        // down. The frame is not driven itself; it is mended because it surrounds this trail.
        trail = LxLine::create(&graph, "LINE", 400, 350, 402, 348)->element();
        trail->foreground(Night(Rgb(0xFF, 0, 0xFF)));
    }

    // `fill` chooses which colour of the element is examined, the background or the foreground, so
    // the value box can appear twice with opposite results. `behind` is the colour to read against
    // and matters only for mended rows.
    struct Expected {
        const char* what;
        const LxElement* element;
        bool fill;
        uint32_t behind;
        bool mended;
    };
    // The grounds are fixed before the pass runs. That holds because the face and the bar's empty
    // part, which serve as grounds for other rows, are themselves expected to stay unchanged.
    const Expected expected[] = {
        {"the dial's needle on its face", needle, false, face->background(), true},
        {"the bar's fill on its empty part", normal, true, Night(0x404040), true},
        {"the bar's empty part, the fill's background", cover, true, Night(0x202020), false},
        {"the bar's frame", barFrame, false, Night(0x202020), true},
        {"the slider's bar", slider, true, Night(0x202020), true},
        {"the moving marker", data, true, Night(0x202020), true},
        {"the dynamic line", line, false, Night(0x202020), true},
        {"the colour-change lamp", lamp, true, Night(0x202020), true},
        {"the XY plot's trail", trail, false, Night(0x202020), true},
        {"the XY plot's frame round its trail", plotFrame, false, Night(0x202020), true},
        {"a value box's state outline", box, false, Night(0x202020), true},
        {"a value box's fill under its text", box, true, Night(0x202020), false},
        {"the dial's face", face, true, Night(0x202020), false},
        {"a box nothing drives", plain, true, Night(0x202020), false},
    };
    // The pass overwrites colours in place, so the old ones have to be saved first for the
    // comparisons in the loop.
    std::vector<uint32_t> before;
    for (const Expected& e : expected)
        before.push_back(e.fill ? e.element->background() : e.element->foreground());
    EXPECT_GT(MimicTextLegibility::KeepValuesVisible(graph), 0);
    for (std::size_t k = 0; k < std::size(expected); ++k) {
        const Expected& e = expected[k];
        SCOPED_TRACE(e.what);
        const uint32_t shown = e.fill ? e.element->background() : e.element->foreground();
        if (!e.mended) {
            EXPECT_EQ(shown, before[k]);
            continue;
        }
        EXPECT_GE(MimicTextLegibility::Ratio(shown, e.behind), 3.0);
        // Its hue kept: the strongest channel stays the strongest.
        const auto channels = [](uint32_t c) { return std::array<uint32_t, 3>{c & 0xFF, (c >> 8) & 0xFF, c >> 16}; };
        // Returns the channel's index, and the first one on a tie. The marker's yellow is no tie
        // any more after dimming: Rgb(0x80, 0x80, 0) becomes Rgb(25, 12, 0), so red has to stay
        // strongest.
        const auto strongest = [&channels](uint32_t c) {
            const std::array<uint32_t, 3> all = channels(c);
            return std::max_element(all.begin(), all.end()) - all.begin();
        };
        EXPECT_EQ(strongest(shown), strongest(before[k]));
    }
    // Mended colours must be stable. If a second pass still found work, colours would drift with
    // repeated runs.
    EXPECT_EQ(MimicTextLegibility::KeepValuesVisible(graph), 0);
}

// The day tank at night: the fill and the bar's empty part both lifted to
// 3:1 on the page, one as light as the other. The fill is read against the
// empty part while that shows; a full bar's fill against the page.
TEST(MimicTextLegibility, ABarsFillIsReadAgainstItsEmptyPart)
{
    TestSupport::EnsureQtApplication();
    constexpr uint32_t kPage = Rgb(7, 4, 4);
    constexpr uint32_t kBrown = Rgb(137, 76, 0);
    constexpr uint32_t kRose = Rgb(136, 73, 73);
    // These three checks set up the conflict: each colour stands out from the page, but the two
    // hardly differ from each other. Reading the fill against the page alone would leave it as it
    // is.
    ASSERT_GE(MimicTextLegibility::Ratio(kBrown, kPage), 3.0);
    ASSERT_GE(MimicTextLegibility::Ratio(kRose, kPage), 3.0);
    ASSERT_LT(MimicTextLegibility::Ratio(kBrown, kRose), 1.1);
    struct Case {
        const char* what;
        bool coverShown;
        uint32_t behind;
    };
    const Case cases[] = {
        {"a bar below its top: the fill on the empty part", true, kRose},
        {"a full bar: the fill on the page", false, kPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh graph for each case, since the pass would otherwise meet colours mended in the
        // case before.
        LxGraph graph(nullptr, 1);
        graph.canvasBackground(kPage);
        auto* bar = new LxPrimitive(&graph);
        bar->x(40);
        bar->y(60);
        const auto add = [bar](const char* name, double top, double height) {
            LxElement* element = bar->addElement(LxElement::kRect);
            element->name(name);
            element->ry(top);
            element->rwidth(100);
            element->rheight(height);
            element->fillStyle(1);
            return element;
        };
        // The frame takes back the fill style that `add` gives to every part, so that it does not
        // become the ground behind the bar's fill.
        add("MO:BG:0001", 0, 180)->fillStyle(0);
        // The fill spans 144 to 180 and the empty part 0 to 120, so they do not overlap. The empty
        // part has to be found as belonging to the same bar, not as something lying under the
        // fill.
        LxElement* low = add("LOW", 144, 36);
        LxElement* cover = add("SLIDER_DOWN", 0, 120);
        {
            const LxGraph::DrivingScope driving(&graph);
            low->background(kBrown);
            cover->background(kRose);
            // Showing or hiding the empty part is what separates the two cases. When hidden, it
            // must no longer serve as the ground, even though its colour is still set.
            cover->show(c.coverShown ? 1 : 0);
        }
        MimicTextLegibility::KeepValuesVisible(graph);
        EXPECT_GE(MimicTextLegibility::Ratio(low->background(), c.behind), 3.0);
        // Only the fill may move. If both colours were adjusted, the empty part could lose its own
        // contrast with the page.
        EXPECT_EQ(cover->background(), kRose);
        // Lighter or darker in its own hue: still more red than green.
        EXPECT_GT(low->background() & 0xFF, (low->background() >> 8) & 0xFF);
    }
}

// The older values page at night: its needles were mended to 3.0:1 on
// their faces just, and a turned needle's blended edges read below that. A
// mended needle keeps a margin over 3:1, in its own hue.
TEST(MimicTextLegibility, AMendedNeedleReadsWithAMarginOnItsFace)
{
    TestSupport::EnsureQtApplication();
    struct Case {
        const char* what;
        uint32_t needle;
        uint32_t face;
    };
    const Case cases[] = {
        {"the cooling dial's orange needle", Rgb(171, 48, 0), Rgb(10, 7, 8)},
        {"the speed knob's white needle", Rgb(137, 76, 76), Rgb(17, 9, 9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The needles start above 3:1, so a pass that stopped at that bound would leave them alone
        // and fail the 3.4 check below.
        ASSERT_GE(MimicTextLegibility::Ratio(c.needle, c.face), 3.0);
        LxGraph graph(nullptr, 1);
        graph.canvasBackground(Rgb(7, 4, 4));
        auto* dial = new LxPrimitive(&graph);
        dial->x(180);
        dial->y(60);
        LxElement* face = dial->addElement(LxElement::kArc);
        face->name("MO:DA:0001");
        face->rwidth(120);
        face->rheight(120);
        face->fillStyle(2);
        face->background(c.face);
        LxElement* needle = dial->addElement(LxElement::kLine);
        needle->name("ARROW");
        // Offset and height put the needle's lower end at the centre of the face, 12 + 48 = 60,
        // before it is turned.
        needle->rx(60);
        needle->ry(12);
        needle->rheight(48);
        needle->lineWidth(3);
        {
            const LxGraph::DrivingScope driving(&graph);
            // The angle is set within the scope together with the colour, as a refresh would do.
            // The needle is thus judged while turned, the position in which its blended edges
            // matter.
            needle->rotation(80);
            needle->foreground(c.needle);
        }
        MimicTextLegibility::KeepValuesVisible(graph);
        EXPECT_GE(MimicTextLegibility::Ratio(needle->foreground(), c.face), 3.4);
        // Red is stronger than blue in both starting colours, so one comparison covers the orange
        // and the white needle.
        EXPECT_GT(needle->foreground() & 0xFF, (needle->foreground() >> 16) & 0xFF);
        EXPECT_EQ(face->background(), c.face);
    }
}

// The Misc page's night: the system borders' green frame and the gauge's
// grey dial rim darkened with the page until they hardly show.
TEST(MimicTextLegibility, StateFramesStandOutFromWhatTheyLieOn)
{
    TestSupport::EnsureQtApplication();
    LxGraph graph(nullptr, 1);
    graph.canvasBackground(Night(0x202020));
    LxPrimitive* dial = new LxPrimitive(&graph);
    dial->x(40);
    dial->y(50);
    // The rim spans 40 to 240 across and 50 to 250 down, which puts its centre at (140, 150). The
    // needle below runs from 70 to 210 at height 150 and so shares that centre, which ties the two
    // together although they belong to different objects.
    LxElement* rim = dial->addElement(LxElement::kArc);
    rim->name("DIAL");
    rim->rwidth(200);
    rim->rheight(200);
    rim->foreground(Night(0xA0A0A0));
    LxLine* needle = LxLine::create(&graph, "MO:RS:0001", 70, 150, 210, 150);
    needle->element()->foreground(Rgb(255, 255, 0));
    LxPrimitive* far = new LxPrimitive(&graph);
    far->x(400);
    far->y(50);
    // The same dimmed grey as the rim, but with no needle in it. It shows that an arc is not
    // mended merely for being faint.
    LxElement* otherArc = far->addElement(LxElement::kArc);
    otherArc->rwidth(100);
    otherArc->rheight(100);
    otherArc->foreground(Night(0xA0A0A0));
    LxRect* border = LxRect::create(&graph, "MO:SB:0001", 300, 50, 220, 30);
    border->element()->foreground(Night(Rgb(0, 255, 0)));
    // Matches the border in size and colour and differs in name and position, so a pass that went
    // by looks alone would mend it too.
    LxRect* plain = LxRect::create(&graph, "FRAME", 300, 100, 220, 30);
    plain->element()->foreground(Night(Rgb(0, 255, 0)));

    struct Expected {
        const char* what;
        const LxElement* element;
        bool mended;
    };
    // No driving scope is opened in this test: this pass has to recognise its frames without any
    // recorded changes.
    const Expected expected[] = {
        {"the dial round the needle", rim, true},
        {"an arc elsewhere", otherArc, false},
        {"the system border", border->element(), true},
        {"a frame of no state", plain->element(), false},
    };
    std::vector<uint32_t> before;
    for (const Expected& e : expected)
        before.push_back(e.element->foreground());
    EXPECT_GT(MimicTextLegibility::KeepStateFramesVisible(graph), 0);
    for (std::size_t k = 0; k < std::size(expected); ++k) {
        const Expected& e = expected[k];
        SCOPED_TRACE(e.what);
        if (e.mended) {
            // The canvas is the ground for both mended frames, Rgb(5, 2, 2) after dimming.
            EXPECT_GE(MimicTextLegibility::Ratio(e.element->foreground(), Night(0x202020)), 3.0);
            // Its hue kept: the border stays green.
            if (e.element == border->element()) {
                // Asked of the border only. The rim's grey dims to Rgb(31, 15, 15), where red
                // leads, so the same check would be wrong for it.
                EXPECT_GT((e.element->foreground() >> 8) & 0xFF, e.element->foreground() & 0xFF);
            }
        } else {
            EXPECT_EQ(e.element->foreground(), before[k]);
        }
    }
    // As with the other passes, running it again must change nothing.
    EXPECT_EQ(MimicTextLegibility::KeepStateFramesVisible(graph), 0);
}

} // namespace
