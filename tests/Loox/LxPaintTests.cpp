/*
 * Draws small Loox pages and checks the colours of pixels in the result. A test builds elements on
 * the fixture's graph, renders them into an image of fixed size and compares single pixels or
 * whole areas with ARGB constants. Many tests repeat this at zoom 1 and 0.5, scaling page
 * coordinates to pixels by the same factor, to tell what follows the zoom from what keeps its
 * pixel size. Element colours go in as 0x00BBGGRR and come back as ARGB, so the two sets of
 * constants must not be mixed. The last test paints through a widget instead of an image.
 */
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "LooxTestSupport.h"
#include "TestSupport/QtApplication.h"

#include <QColor>
#include <QImage>
#include <QPaintEvent>
#include <QPalette>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// QRgb is 0xAARRGGBB and the comparisons are exact, so the alpha byte has to be FF here.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kGrey = 0xFFC0C0C0;
// The light and dark band colours belong to a background of 0xC0C0C0; a test with another
// background cannot reuse them.
constexpr QRgb kLight = 0xFFE1E1E1;
constexpr QRgb kDark = 0xFF646464;
constexpr QRgb kMissing = 0xFF808080;
// 0x00BBGGRR
constexpr uint32_t kLxRed = 0x0000FF;
// Blue sits in the high byte here; read as a QRgb the same digits would be red.
constexpr uint32_t kLxBlue = 0xFF0000;

// Googletest builds a new fixture object for each test, so elements, zoom, blink state and
// smoothing do not carry over to the next one.
class LxPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fonts and widgets need the application object, so this comes before a test draws
        // anything. The graph itself is a member and already exists at this point.
        TestSupport::EnsureQtApplication();
        // White reads the same in both byte orders. It also makes "nothing was drawn here" a plain
        // comparison with kWhite.
        _fixture.graph->canvasBackground(0xFFFFFF);
    }

    LxGraph& Graph() { return *_fixture.graph; }

    // Returns the element rather than the LxRect, because the fill, colour and width setters used
    // by the tests are called on the element.
    LxElement* Rect(double x, double y, double width, double height)
    {
        return LxRect::create(&Graph(), "r", x, y, width, height)->firstElement();
    }

    // The zoom has to be set first, as renderImage is given just the size. The image stays 160 by
    // 100 at both zooms, so at 0.5 a page point (80, 30) is found at pixel (40, 15).
    QImage Render(double zoom)
    {
        Graph().zoom(zoom);
        return Graph().renderImage(QSize(160, 100));
    }

    // The pixel, or one next to it, has the colour: aliased edges may fall
    // on either side of a page unit's boundary.
    static bool Near(const QImage& image, int x, int y, QRgb color)
    {
        // Tries the nine pixels around the point, so x and y must lie at least one pixel inside
        // the image.
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (image.pixel(x + dx, y + dy) == color)
                    return true;
            }
        }
        return false;
    }

    // QRect::bottom() and right() are the last row and column inside, hence the <= in the loops:
    // QRect(108, 8, 44, 44) covers columns 108 to 151. An empty area gives true, so a box scaled
    // down to nothing would pass unnoticed.
    static bool AllIn(const QImage& image, QRect area, QRgb color)
    {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (image.pixel(x, y) != color)
                    return false;
            }
        }
        return true;
    }

    // Stops at the first pixel that passes the test. An empty area gives false, which would
    // satisfy an EXPECT_FALSE without looking at anything.
    static bool AnyIn(const QImage& image, QRect area, const std::function<bool(QRgb)>& test)
    {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if (test(image.pixel(x, y)))
                    return true;
            }
        }
        return false;
    }

    LooxTest::GraphFixture _fixture;
};

// Three boxes side by side separate the two parts of drawing: fill without outline, outline
// without fill, and neither.
TEST_F(LxPaint, FillOutlineAndNoneAtWidthSix)
{
    LxElement* filled = Rect(10, 10, 40, 40);
    filled->fillStyle(2);
    filled->background(kLxRed);
    filled->foreground(kLxBlue);
    filled->lineWidth(6);
    LxElement* outlined = Rect(60, 10, 40, 40);
    outlined->foreground(kLxBlue);
    outlined->lineWidth(1);
    LxElement* none = Rect(110, 10, 40, 40);
    none->foreground(kLxBlue);
    none->lineWidth(6);
    for (const double zoom : {1.0, 0.5}) {
        SCOPED_TRACE(zoom);
        const QImage image = Render(zoom);
        // The cast truncates. Coordinates are even, so halving them is exact: 30 becomes 15 and
        // 110 becomes 55.
        auto at = [zoom](double v) { return static_cast<int>(v * zoom); };
        EXPECT_EQ(image.pixel(at(30), at(30)), kRed);
        // No outline from width 6 on: the edge is the fill's.
        EXPECT_EQ(image.pixel(at(10) + 1, at(30)), kRed);
        EXPECT_TRUE(Near(image, at(60), at(30), kBlue));
        // The middle stays white because this box was given no fill style.
        EXPECT_EQ(image.pixel(at(80), at(30)), kWhite);
        // The area starts two units outside the box at 110 and ends beyond its far edge, so a
        // stray outline on either side would be caught too.
        EXPECT_TRUE(AllIn(image, QRect(at(108), at(8), at(44), at(44)), kWhite));
    }
}

TEST_F(LxPaint, ShadowBandsAndInversion)
{
    LxElement* raised = Rect(10, 10, 40, 40);
    LxElement* sunk = Rect(60, 10, 40, 40);
    for (LxElement* element : {raised, sunk}) {
        element->fillStyle(2);
        element->background(0xC0C0C0);
        // Width 6 leaves out the outline, so the samples next to the edge hit the shadow band and
        // not a line.
        element->lineWidth(6);
        element->shadowThickness(4);
    }
    sunk->shadowInverted(1, 0);
    for (const double zoom : {1.0, 0.5}) {
        SCOPED_TRACE(zoom);
        const QImage image = Render(zoom);
        auto at = [zoom](double v) { return static_cast<int>(v * zoom); };
        // Bands keep their pixel thickness at every zoom.
        EXPECT_EQ(image.pixel(at(30), at(10) + 1), kLight);
        // At zoom 0.5 the box runs from 5 to 25. The samples at 6 and 23 lie in the four-pixel
        // bands, and the middle at 15 is clear of both.
        EXPECT_EQ(image.pixel(at(10) + 1, at(30)), kLight);
        EXPECT_EQ(image.pixel(at(30), at(50) - 2), kDark);
        EXPECT_EQ(image.pixel(at(50) - 2, at(30)), kDark);
        EXPECT_EQ(image.pixel(at(30), at(30)), kGrey);
        // The inverted box has the same geometry with the two colours exchanged: dark at the top,
        // light at the bottom.
        EXPECT_EQ(image.pixel(at(80), at(10) + 1), kDark);
        EXPECT_EQ(image.pixel(at(80), at(50) - 2), kLight);
    }
}

TEST_F(LxPaint, ArcSweepsCounterClockwiseFromThreeOClock)
{
    // The rectangle of no size is just a carrier: the arc is added to its primitive as a further
    // element.
    LxElement* arc = LxRect::create(&Graph(), "a", 0, 0, 0, 0)->addElement(LxElement::kArc);
    arc->relativePosition(10, 10, 40, 40);
    arc->angle1(0);
    // Angles are in 64ths of a degree, so a quarter turn is 5760.
    arc->angle2(90 * 64);
    arc->fillStyle(2);
    arc->background(kLxRed);
    arc->lineWidth(6);
    for (const double zoom : {1.0, 0.5}) {
        SCOPED_TRACE(zoom);
        const QImage image = Render(zoom);
        auto at = [zoom](double v) { return static_cast<int>(v * zoom); };
        // The circle has its centre at (30, 30) and a radius of 20. The point (40, 20) is about 14
        // away, up and to the right, inside the first quarter. A clockwise sweep would fill (40,
        // 40) instead, and a start at twelve o'clock would fill (20, 20).
        EXPECT_EQ(image.pixel(at(40), at(20)), kRed);
        EXPECT_EQ(image.pixel(at(20), at(20)), kWhite);
        EXPECT_EQ(image.pixel(at(40), at(40)), kWhite);
    }
}

TEST_F(LxPaint, ArrowAtTheLinesEnd)
{
    LxLine* withArrow = LxLine::create(&Graph(), "l", 10, 30, 100, 30);
    withArrow->element()->foreground(kLxBlue);
    withArrow->element()->lineArrow(1);
    LxLine* plain = LxLine::create(&Graph(), "p", 10, 70, 100, 70);
    plain->element()->foreground(kLxBlue);
    for (const double zoom : {1.0, 0.5}) {
        SCOPED_TRACE(zoom);
        const QImage image = Render(zoom);
        auto at = [zoom](double v) { return static_cast<int>(v * zoom); };
        // Eight pixels long, four either side at its back, whatever the zoom.
        EXPECT_EQ(image.pixel(at(100) - 3, at(30) - 1), kBlue);
        // The plain line is the control: without a head nothing is drawn above it. The next check
        // shows the same for the start of the line with the arrow.
        EXPECT_EQ(image.pixel(at(100) - 3, at(70) - 1), kWhite);
        EXPECT_EQ(image.pixel(at(10) + 3, at(30) - 1), kWhite);
        EXPECT_TRUE(Near(image, at(50), at(70), kBlue));
    }
}

TEST_F(LxPaint, HatchInTheForeground)
{
    LxElement* hatched = Rect(10, 10, 40, 40);
    hatched->fillStyle(5);
    hatched->foreground(kLxBlue);
    hatched->background(kLxRed);
    hatched->lineWidth(6);
    for (const double zoom : {1.0, 0.5}) {
        SCOPED_TRACE(zoom);
        const QImage image = Render(zoom);
        // Four units in from each side of the box, so its edges cannot be taken for hatch lines.
        const QRect inside(static_cast<int>(14 * zoom), static_cast<int>(14 * zoom), static_cast<int>(32 * zoom),
                           static_cast<int>(32 * zoom));
        EXPECT_TRUE(AnyIn(image, inside, [](QRgb c) { return c == kBlue; }));
        // Between the hatch lines the page shows through. The background colour is set to red to
        // prove that this fill style does not use it.
        EXPECT_TRUE(AnyIn(image, inside, [](QRgb c) { return c == kWhite; }));
        EXPECT_FALSE(AnyIn(image, inside, [](QRgb c) { return c == kRed; }));
    }
}

TEST_F(LxPaint, TextStaysInItsBox)
{
    LxText* text = LxText::create(&Graph(), "t", 10, 10, "MMMMMMMM", "-*-Arial-bold-r-normal-*-20-*-*-*-p-*-iso8859-1");
    text->element()->foreground(0x000000);
    // Eight bold capitals of size 20 are far wider than 40, so the limit really takes effect.
    text->element()->maxWidth(40);
    for (const double zoom : {1.0, 0.5}) {
        SCOPED_TRACE(zoom);
        const QImage image = Render(zoom);
        // Glyph edges may be blended, so the text tests ask for dark pixels and not for exact
        // black.
        auto dark = [](QRgb c) { return qGray(c) < 128; };
        const int left = static_cast<int>(10 * zoom);
        const int top = static_cast<int>(10 * zoom);
        EXPECT_TRUE(AnyIn(image, QRect(left, top, 40, static_cast<int>(22 * zoom)), dark));
        // The limit is in pixels whatever the zoom.
        EXPECT_FALSE(AnyIn(image, QRect(left + 41, 0, 160 - left - 41, 100), dark));
        EXPECT_FALSE(AnyIn(image, QRect(0, 0, 160, top - 1), dark));
    }
}

TEST_F(LxPaint, ParagraphWrapsInItsBox)
{
    // Passing the graph to the constructor is enough to put the primitive on the page.
    LxPrimitive* primitive = new LxPrimitive(&Graph());
    LxElement* paragraph = primitive->addElement(LxElement::kParagraph);
    paragraph->relativePosition(10, 10, 60, 60);
    paragraph->string("word word word word word word word word word word word word");
    paragraph->foreground(0x000000);
    paragraph->lineWidth(6);
    const QImage image = Render(1);
    auto dark = [](QRgb c) { return qGray(c) < 128; };
    // Rows 40 to 59 lie well below the first line of text, so dark pixels there mean that the
    // words wrapped.
    EXPECT_TRUE(AnyIn(image, QRect(10, 40, 60, 20), dark));
    // Starts two pixels past the box's right edge at 70, to allow for a glyph touching the edge.
    EXPECT_FALSE(AnyIn(image, QRect(72, 0, 88, 100), dark));
}

TEST_F(LxPaint, BlinkingElementGoneInPhaseOne)
{
    LxElement* steady = Rect(10, 10, 40, 40);
    LxElement* blinking = Rect(60, 10, 40, 40);
    for (LxElement* element : {steady, blinking}) {
        element->fillStyle(2);
        element->background(kLxRed);
        element->lineWidth(6);
    }
    blinking->blink(1);
    for (const double zoom : {1.0, 0.5}) {
        SCOPED_TRACE(zoom);
        // Phase 0 shows the blinking element and phase 1 hides it; both images are taken at the
        // same zoom so that they can be compared pixel by pixel.
        Graph().setBlinkState(0, 1);
        const QImage on = Render(zoom);
        Graph().setBlinkState(1, 1);
        const QImage off = Render(zoom);
        const QRect blinkBox(static_cast<int>(60 * zoom), static_cast<int>(10 * zoom), static_cast<int>(40 * zoom),
                             static_cast<int>(40 * zoom));
        EXPECT_EQ(on.pixel(blinkBox.center()), kRed);
        EXPECT_TRUE(AllIn(off, blinkBox, kWhite));
        // Gathers the result in one flag, so that a difference gives one failure and not up to
        // 16000.
        bool othersSame = true;
        for (int y = 0; y < on.height(); ++y) {
            for (int x = 0; x < on.width(); ++x) {
                if (!blinkBox.contains(x, y) && on.pixel(x, y) != off.pixel(x, y))
                    othersSame = false;
            }
        }
        EXPECT_TRUE(othersSame);
    }
}

TEST_F(LxPaint, PixmapsGreyBoxAndAnimation)
{
    LxPrimitive* primitive = new LxPrimitive(&Graph());
    LxElement* missing = primitive->addElement(LxElement::kPixmap);
    missing->relativePosition(10, 10, 20, 20);
    missing->imageName("no-such-picture.gif");
    // A folder, or anything but a plain file, is no picture either.
    LxElement* folder = primitive->addElement(LxElement::kPixmap);
    folder->relativePosition(10, 60, 20, 20);
    folder->imagePath(ZV_TEST_DATA_DIR);
    LxElement* animated = primitive->addElement(LxElement::kPixmap);
    animated->relativePosition(60, 10, 40, 40);
    animated->imagePath(std::string(ZV_TEST_DATA_DIR) + "/Loox/two-frames.gif");
    // FRAME needs a starting value, since the script below adds to it. It picks the frame to draw:
    // 0 is red, 1 is blue.
    animated->set("FRAME", 0.0);
    animated->scriptText("FRAME=FRAME+1;", 1);
    for (const double zoom : {1.0, 0.5}) {
        SCOPED_TRACE(zoom);
        auto at = [zoom](double v) { return static_cast<int>(v * zoom); };
        const QImage first = Render(zoom);
        EXPECT_EQ(first.pixel(at(20), at(20)), kMissing);
        EXPECT_EQ(first.pixel(at(20), at(70)), kMissing);
        EXPECT_EQ(first.pixel(at(80), at(30)), kRed);
        Graph().animationTick();
        const QImage second = Render(zoom);
        EXPECT_EQ(second.pixel(at(80), at(30)), kBlue);
        EXPECT_EQ(second.pixel(at(20), at(20)), kMissing);
        // The second tick takes FRAME to 2, which wraps round to the red frame. Two ticks in each
        // pass also leave the count even, so the next zoom starts on red again.
        Graph().animationTick();
        EXPECT_EQ(Render(zoom).pixel(at(80), at(30)), kRed);
    }
}

} // namespace

// Smoothing blends the edges of arcs and slanted lines with what lies
// behind; rectangles stay sharp, and so does a line no larger than the
// plain size either way.
TEST_F(LxPaint, SmoothingBlendsCurvesAndLinesButNotRectanglesOrShortLines)
{
    LxElement* arc = LxRect::create(&Graph(), "a", 0, 0, 0, 0)->addElement(LxElement::kArc);
    arc->relativePosition(10, 10, 40, 40);
    arc->angle1(0);
    arc->angle2(360 * 64);
    arc->foreground(kLxBlue);
    arc->lineWidth(1);
    LxLine* slant = LxLine::create(&Graph(), "l", 60, 10, 100, 40);
    slant->element()->foreground(kLxBlue);
    // Two units wide and three high: small enough to count as short once the plain size is 3.
    LxLine* shortSlant = LxLine::create(&Graph(), "s", 110, 10, 112, 13);
    shortSlant->element()->foreground(kLxBlue);
    LxElement* rect = Rect(60, 60, 40, 20);
    rect->foreground(kLxBlue);
    rect->lineWidth(1);
    // A colour that is neither the page's nor the line's can only come from smoothing.
    const auto blended = [](QRgb pixel) { return pixel != kWhite && pixel != kBlue; };
    const QRect arcBox(8, 8, 44, 44);
    const QRect slantBox(58, 8, 44, 34);
    const QRect shortBox(108, 8, 6, 7);
    const QRect rectBox(58, 58, 44, 24);

    // Smoothing has not been set yet, so this image shows that the curves have no mixed colours
    // without it.
    const QImage plain = Render(1.0);
    EXPECT_FALSE(AnyIn(plain, arcBox, blended));
    EXPECT_FALSE(AnyIn(plain, slantBox, blended));

    // With a plain size of 0 even the short line is smoothed.
    Graph().smoothing(LxSmoothing{true, 0});
    const QImage smooth = Render(1.0);
    EXPECT_TRUE(AnyIn(smooth, arcBox, blended));
    EXPECT_TRUE(AnyIn(smooth, slantBox, blended));
    EXPECT_TRUE(AnyIn(smooth, shortBox, blended));
    EXPECT_FALSE(AnyIn(smooth, rectBox, blended));

    // The short line measures 2 by 3, within 3 both ways, and turns plain; the one of 40 by 30
    // stays smooth.
    Graph().smoothing(LxSmoothing{true, 3});
    const QImage shortPlain = Render(1.0);
    EXPECT_FALSE(AnyIn(shortPlain, shortBox, blended));
    EXPECT_TRUE(AnyIn(shortPlain, slantBox, blended));
    EXPECT_TRUE(AnyIn(shortPlain, arcBox, blended));
}

// A smoothed line of one pixel along a row or a column is as sharp as a
// plain one: whole coordinates are pixel centres, not pixel edges.
TEST_F(LxPaint, SmoothedStraightLinesKeepTheirFullColour)
{
    LxLine* across = LxLine::create(&Graph(), "h", 10, 20, 100, 20);
    across->element()->foreground(kLxBlue);
    LxLine* down = LxLine::create(&Graph(), "v", 120, 10, 120, 60);
    down->element()->foreground(kLxBlue);
    Graph().smoothing(LxSmoothing{true, 0});
    const QImage smooth = Render(1.0);
    EXPECT_EQ(smooth.pixel(50, 20), kBlue);
    EXPECT_EQ(smooth.pixel(120, 40), kBlue);
    // A line placed on pixel edges would spread over rows 19 and 20 at part strength, failing both
    // this check and the one for full blue.
    EXPECT_EQ(smooth.pixel(50, 19), kWhite);
    EXPECT_EQ(smooth.pixel(121, 40), kWhite);
}

// A window painting its page the way the older view does: through the
// graph's refresh of one box.
class RefreshedWindow : public QWidget {
public:
    RefreshedWindow(LxGraph& graph, QRect box)
        : _graph(graph)
        , _box(box)
    {
        resize(160, 100);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(0, 255, 0));
        setPalette(colours);
        // Qt then fills the widget with the green window colour before paintEvent, so green marks
        // what the refresh left alone.
        setAutoFillBackground(true);
    }

protected:
    // Uses the box given to the constructor and ignores the event's own region, so the area
    // refreshed does not depend on what Qt asks for.
    void paintEvent(QPaintEvent*) override { _graph.OnRefresh(this, _box.x(), _box.y(), _box.width(), _box.height()); }

private:
    // Held by reference, so the graph has to outlive the window.
    LxGraph& _graph;
    QRect _box;
};

// The refresh draws the page on the canvas colour into the window, and
// only inside the box asked for.
TEST_F(LxPaint, RefreshDrawsThePageIntoTheWindowBox)
{
    Graph().canvasBackground(kLxBlue);
    LxElement* filled = Rect(10, 10, 40, 30);
    filled->fillStyle(2);
    filled->background(kLxRed);
    RefreshedWindow window(Graph(), QRect(0, 0, 80, 100));
    // grab() runs paintEvent without the window being shown.
    const QImage image = window.grab().toImage();
    EXPECT_EQ(image.pixel(30, 25), kRed);
    EXPECT_EQ(image.pixel(70, 80), kBlue);
    // Column 120 is beyond the box's width of 80, so the window's own green must still be there.
    EXPECT_EQ(image.pixel(120, 50), 0xFF00FF00);
}
