/*
 * Draws through the renderer onto a small white QImage and reads pixels back to prove where ink
 * landed and where none did. A test that reads pixels first lets the renderer go out of scope, or
 * ends the drawing and the painter itself. ImageRenderer wraps an image directly, while
 * PainterRenderer works on a given QPainter between BeginDrawing and EndDrawing and takes an
 * update region. Other tests check returned values only, such as pixel conversions, clip kinds and
 * brush descriptions, and a few at the end compare whole pictures painted through two differently
 * named methods.
 */
#include "Mimics/DrawingD2D/D2DBitmap.h"
#include "Mimics/DrawingD2D/D2DTextLayout.h"
#include "Mimics/DrawingD2D/ImageRenderer.h"
#include "Mimics/DrawingD2D/PainterRenderer.h"
#include "Mimics/DrawingLib/Geometry/PathGeometry.h"
#include "Mimics/DrawingLib/Graphics/Gradient.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

namespace {

using namespace Drawing;
using Drawing::Windows::CreateTextLayout;
using Drawing::Windows::D2DBitmap;
using Drawing::Windows::D2DTextLayout;
using Drawing::Windows::ImageRenderer;

// The top byte is alpha, so these colours are opaque, while 0x00FF0000 in a test below is a fully
// transparent red.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr QRgb kWhite = 0xFFFFFFFFu;

// googletest builds a new fixture object for each test, so no test sees the ink or the reports of
// another.
class PainterRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before fonts can be used, so this comes before any
        // drawing.
        TestSupport::EnsureQtApplication();
        _image = QImage(100, 100, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and the checks for white need a known ground.
        _image.fill(kWhite);
    }

    QRgb At(int x, int y) const { return _image.pixel(x, y); }
    // The comparison is exact: even a faint antialiased fringe counts as ink, so this also proves
    // that an edge is sharp.
    bool IsWhite(int x, int y) const { return At(x, y) == kWhite; }
    // Darker than mid grey in every channel.
    bool IsDark(int x, int y) const
    {
        // Black over white passes from about half coverage upwards, so the line tests tolerate
        // some antialiasing.
        const QRgb p = At(x, y);
        return qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128;
    }

    QImage _image;
    // Lives as long as the test, so a test can ask at its end whether any fatal report was
    // recorded.
    TestSupport::RecordingFatalReporter _reports;
};

// Which rows a horizontal line covers under a 4x zoom, at column 40.
struct LineWidthCase {
    const char* name;
    float width;
    float y; // page units; times 4 gives window pixels
    // The clear rows lie directly beside the dark ones, so a line that is one pixel too thick or
    // shifted by one fails.
    std::vector<int> darkRows;
    std::vector<int> clearRows;
};

TEST_F(PainterRendererTest, LineWidthsUnderZoom)
{
    // The y values centre each line: 2.625 * 4 = 10.5 is the middle of row 10, and 2.5 * 4 = 10 is
    // the border between rows 9 and 10. Around 10, a width of two pixels covers rows 9 and 10, and
    // a width of 1 * 4 pixels covers rows 8 to 11.
    const LineWidthCase cases[] = {
        // Width 0: one pixel whatever the zoom.
        {"hairline", 0.0f, 2.625f, {10}, {9, 11}},
        // Negative: |width| window pixels whatever the zoom.
        {"fixed two pixels", -2.0f, 2.5f, {9, 10}, {8, 11}},
        // Positive: scaled with the page.
        {"scaled", 1.0f, 2.5f, {8, 9, 10, 11}, {7, 12}},
    };
    for (const LineWidthCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one image, so the line of the previous case has to be wiped out first.
        _image.fill(kWhite);
        {
            ImageRenderer renderer(_image);
            renderer.SetTransform(Matrix::Scale(4.0f, 4.0f));
            // From x = 1 to 20 in page units is 4 to 80 in the window, so the sampled column 40 is
            // well away from both ends.
            renderer.DrawPlainLine(kBlack, 1.0f, c.y, 20.0f, c.y, c.width);
        }
        for (int row : c.darkRows)
            EXPECT_TRUE(IsDark(40, row)) << "row " << row;
        for (int row : c.clearRows)
            EXPECT_TRUE(IsWhite(40, row)) << "row " << row;
    }
}

TEST_F(PainterRendererTest, FilledRectangleLandsOnExactPixels)
{
    {
        ImageRenderer renderer(_image);
        // Covers columns 10 to 39 and rows 20 to 34; right and bottom edges are exclusive.
        renderer.FillRectangle(kBlue, LightingStyle::None, 0, FillPattern::Solid, 0, Rect(10, 20, 30, 15), 0);
        // A negative width fills to the left of x.
        renderer.FillRectangle(kRed, LightingStyle::None, 0, FillPattern::Solid, 0, Rect(80, 60, -20, 10), 0);
        // Transparent and solid: nothing at all.
        renderer.FillRectangle(0x00FF0000u, LightingStyle::None, 0, FillPattern::Solid, 0xFF000000u,
                               Rect(0, 80, 100, 20), 0);
    }
    // ASSERT stops at the first wrong pixel instead of reporting up to 450 of them.
    for (int y = 20; y < 35; ++y)
        for (int x = 10; x < 40; ++x)
            ASSERT_EQ(At(x, y), qRgb(0, 0, 255)) << x << "," << y;
    // The rows just above and below, then the columns just left and right, must be untouched,
    // which rules out a blurred edge.
    for (int x = 10; x < 40; ++x) {
        EXPECT_TRUE(IsWhite(x, 19));
        EXPECT_TRUE(IsWhite(x, 35));
    }
    for (int y = 20; y < 35; ++y) {
        EXPECT_TRUE(IsWhite(9, y));
        EXPECT_TRUE(IsWhite(40, y));
    }
    // Opposite corners of the red rectangle: x = 80 with width -20 covers columns 60 to 79, so 59
    // and 80 stay white.
    EXPECT_EQ(At(60, 60), qRgb(255, 0, 0));
    EXPECT_EQ(At(79, 69), qRgb(255, 0, 0));
    EXPECT_TRUE(IsWhite(59, 65));
    EXPECT_TRUE(IsWhite(80, 65));
    // Row 90 crosses the transparent rectangle. Its second colour is opaque black, so ink here
    // would mean that a solid fill had used that colour.
    for (int x = 0; x < 100; x += 7)
        EXPECT_TRUE(IsWhite(x, 90));
}

TEST_F(PainterRendererTest, RectangleBorderLiesInside)
{
    // The rectangle reaches to x = 110 and would not fit on the fixture's image, which is 100
    // wide.
    QImage large(120, 70, QImage::Format_ARGB32_Premultiplied);
    large.fill(kWhite);
    {
        ImageRenderer renderer(large);
        // The border grows inwards from the bounds: with width 4 the left side covers columns 10
        // to 13 and the bottom side rows 56 to 59.
        renderer.DrawRectangle(kBlack, LineStyle::Flat, 4.0f, Rect(10, 10, 100, 50), 0.0f);
        // Transparent or zero width: nothing.
        renderer.DrawRectangle(0x00000000u, LineStyle::Flat, 4.0f, Rect(0, 0, 120, 70), 0.0f);
        // Unlike a plain line, where width 0 means a hairline, a border of width 0 leaves no ink.
        renderer.DrawRectangle(kBlack, LineStyle::Flat, 0.0f, Rect(0, 0, 120, 70), 0.0f);
    }
    for (int x = 10; x < 14; ++x)
        EXPECT_EQ(large.pixel(x, 30), qRgb(0, 0, 0)) << x;
    EXPECT_EQ(large.pixel(14, 30), kWhite);
    EXPECT_EQ(large.pixel(9, 30), kWhite);
    EXPECT_EQ(large.pixel(109, 30), qRgb(0, 0, 0));
    EXPECT_EQ(large.pixel(110, 30), kWhite);
    EXPECT_EQ(large.pixel(60, 59), qRgb(0, 0, 0));
    EXPECT_EQ(large.pixel(60, 60), kWhite);
    // This corner belongs to both rectangles that must not be drawn, so either of them would show
    // here.
    EXPECT_EQ(large.pixel(0, 0), kWhite);
}

TEST_F(PainterRendererTest, RotatedClipClipsToTheRotatedRectangle)
{
    {
        ImageRenderer renderer(_image);
        // The turn is about the square's own centre, so (50, 50) stays inside. The point (45, 26)
        // turns back to about (33.7, 31.7), within the square from 30 to 70; turned the other way
        // it would lie outside, so the direction is tested as well.
        renderer.SetTransform(Matrix::Rotation(30.0f, 50.0f, 50.0f));
        // Starts with the wrong answer, so the check below passes only if PushClipRect writes the
        // flag.
        bool axisAligned = true;
        renderer.PushClipRect(Rect(30, 30, 40, 40), &axisAligned);
        EXPECT_FALSE(axisAligned);
        // The clip keeps the shape it had under the transform it was pushed with. Filling the
        // whole canvas without a transform then makes that shape visible.
        renderer.SetTransform(Matrix::Identity());
        renderer.FillRectangle(kRed, LightingStyle::None, 0, FillPattern::Solid, 0, Rect(0, 0, 100, 100), 0);
        // PopClip is told which kind of clip was pushed, so the flag from PushClipRect has to be
        // kept until here.
        renderer.PopClip(axisAligned);
        // Unclipped again after the pop.
        renderer.FillRectangle(kBlue, LightingStyle::None, 0, FillPattern::Solid, 0, Rect(0, 95, 5, 5), 0);
    }
    EXPECT_EQ(At(50, 50), qRgb(255, 0, 0));
    // Inside the rotated square, outside the unrotated one.
    EXPECT_EQ(At(45, 26), qRgb(255, 0, 0));
    // Inside the unrotated square only.
    EXPECT_TRUE(IsWhite(31, 31));
    EXPECT_TRUE(IsWhite(5, 5));
    // Lies outside the rotated square, so blue here proves that the pop lifted the clip.
    EXPECT_EQ(At(2, 97), qRgb(0, 0, 255));
}

TEST_F(PainterRendererTest, ClipKindFollowsTheRotation)
{
    struct Case {
        float degrees;
        bool axisAligned;
    };
    // Quarter turns keep the sides parallel to the window's axes, so the clip still counts as axis
    // aligned; 30 and 45 degrees do not.
    const Case cases[] = {{0.0f, true}, {90.0f, true}, {-90.0f, true}, {30.0f, false}, {45.0f, false}};
    // One renderer serves all cases, so each push must be matched by a pop before the next case
    // begins.
    ImageRenderer renderer(_image);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        renderer.SetTransform(Matrix::Rotation(c.degrees));
        // Seeded with the opposite of the expected answer, so a flag left unwritten fails.
        bool axisAligned = !c.axisAligned;
        renderer.PushClipRect(Rect(0, 0, 10, 10), &axisAligned);
        EXPECT_EQ(axisAligned, c.axisAligned);
        renderer.PopClip(axisAligned);
    }
    // Balanced pushes and pops of both kinds must not raise a fatal report.
    EXPECT_TRUE(_reports.Empty());
}

TEST_F(PainterRendererTest, AxisAlignedClipUnderZoomClipsWholePixels)
{
    {
        ImageRenderer renderer(_image);
        renderer.SetTransform(Matrix::Scale(2.0f, 2.0f));
        bool axisAligned = false;
        // Doubled by the zoom, 5 to 15 becomes 10 to 30 in the window, while the fill below would
        // cover all 100 pixels if it were not clipped.
        renderer.PushClipRect(Rect(5, 5, 10, 10), &axisAligned);
        EXPECT_TRUE(axisAligned);
        renderer.FillRectangle(kBlue, LightingStyle::None, 0, FillPattern::Solid, 0, Rect(0, 0, 50, 50), 0);
        renderer.PopClip(axisAligned);
    }
    // Pixels 10 and 29 are the first and last inside the clip; 9 and 30 are their neighbours
    // outside and must be pure white.
    EXPECT_EQ(At(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(At(29, 29), qRgb(0, 0, 255));
    EXPECT_TRUE(IsWhite(9, 20));
    EXPECT_TRUE(IsWhite(30, 20));
}

TEST_F(PainterRendererTest, MultiplyTransformAppliesTheGivenTransformFirst)
{
    {
        ImageRenderer renderer(_image);
        renderer.SetTransform(Matrix::Scale(2.0f, 2.0f));
        // A point is moved first and scaled afterwards: x becomes (x + 10) * 2 = 2x + 20, hence dx
        // is 20. The other order would give 10.
        renderer.MultiplyTransform(Matrix::Translation(10.0f, 0.0f));
        const Matrix m = renderer.GetTransform();
        EXPECT_FLOAT_EQ(m.dx, 20.0f);
        EXPECT_FLOAT_EQ(m.m11, 2.0f);
        renderer.FillRectangle(kBlue, LightingStyle::None, 0, FillPattern::Solid, 0, Rect(0, 0, 1, 1), 0);
    }
    // The unit square lands on columns 20 and 21 and rows 0 and 1, which confirms in pixels what
    // the matrix says.
    EXPECT_EQ(At(20, 0), qRgb(0, 0, 255));
    EXPECT_EQ(At(21, 1), qRgb(0, 0, 255));
    EXPECT_TRUE(IsWhite(19, 0));
    EXPECT_TRUE(IsWhite(22, 0));
}

TEST_F(PainterRendererTest, DashedPolylineHasDashesOfSixWidths)
{
    {
        ImageRenderer renderer(_image);
        // With y at 50.5 the line is centred on row 50, the row sampled below.
        const Vector points[] = {{0, 50.5f}, {100, 50.5f}};
        renderer.DrawPolyline(kBlack, LineStyle::Dashed, 3.0f, points, 2, false, {}, {});
        // A transparent polyline draws nothing.
        const Vector other[] = {{0, 80}, {100, 80}};
        // The round start cap has to stay invisible too, not just the line itself.
        renderer.DrawPolyline(0x00000000u, LineStyle::Flat, 5.0f, other, 2, false, {CapStyle::Round, 8}, {});
    }
    // Six widths of 3 make 18 pixels. The samples at 9, 27, 45 and 63 are the middles of
    // successive stretches of 18, beginning with a dash.
    EXPECT_TRUE(IsDark(9, 50));
    EXPECT_TRUE(IsWhite(27, 50));
    EXPECT_TRUE(IsDark(45, 50));
    EXPECT_TRUE(IsWhite(63, 50));
    EXPECT_TRUE(IsWhite(9, 80));
}

TEST_F(PainterRendererTest, ArcsOfAGeometryFollowTheCircle)
{
    PathGeometry circle(PathGeometry::FillMode::Winding);
    circle.BeginFigure({20, 50});
    // An arc that ends where it starts would not determine a circle, so two half circles are
    // joined. The ends are 60 apart, twice the radius of 30, which puts the centre at (50, 50).
    circle.ArcTo({80, 50}, {30, 30}, 0.0f, true, false);
    circle.ArcTo({20, 50}, {30, 30}, 0.0f, true, false);
    circle.EndFigure(true);
    {
        ImageRenderer renderer(_image);
        renderer.FillGeometry(circle, Brush::MakeSolid(kBlue));
    }
    // Points at 90 % and 110 % of the radius along the diagonals.
    const int inside = static_cast<int>(30 * 0.9 / 1.41421356);
    // Both offsets are rounded away from the edge: 19.09 is cut down to 19, and 23.33 is cut to 23
    // and raised to 24.
    const int outside = static_cast<int>(30 * 1.1 / 1.41421356) + 1;
    EXPECT_EQ(At(50, 50), qRgb(0, 0, 255));
    EXPECT_EQ(At(50 + inside, 50 + inside), qRgb(0, 0, 255));
    EXPECT_EQ(At(50 - inside, 50 - inside), qRgb(0, 0, 255));
    EXPECT_TRUE(IsWhite(50 + outside, 50 + outside));
    EXPECT_TRUE(IsWhite(50 - outside, 50 - outside));
    // Checks the top of the arc, farthest from its end points: row 22 is 28 above the centre and
    // row 18 is 32 above it, either side of the radius of 30.
    EXPECT_EQ(At(50, 22), qRgb(0, 0, 255));
    EXPECT_TRUE(IsWhite(50, 18));
}

TEST_F(PainterRendererTest, BezierAndPolygonFills)
{
    {
        ImageRenderer renderer(_image);
        // Triangle, alternate fill.
        const Vector triangle[] = {{0, 0}, {40, 0}, {0, 40}};
        renderer.FillPolygon(kRed, 0, FillPattern::Solid, 0, triangle, 3);
        // Four points: one cubic segment closed by a line.
        const Vector bezier[] = {{50, 90}, {50, 50}, {90, 50}, {90, 90}};
        renderer.FillBezier(kBlue, 0, FillPattern::Solid, 0, bezier, 4);
    }
    // The long side of the triangle is x + y = 40, so (5, 5) is inside, while (30, 30) is outside
    // although it lies in the bounding box.
    EXPECT_EQ(At(5, 5), qRgb(255, 0, 0));
    EXPECT_TRUE(IsWhite(30, 30));
    // At its middle the curve reaches (70, 60), as y = 0.25 * 90 + 0.75 * 50, so (70, 75) is
    // filled. The point (52, 52) lies within the box of the control points but outside the curve,
    // so joining the points by straight lines would fail.
    EXPECT_EQ(At(70, 75), qRgb(0, 0, 255));
    EXPECT_TRUE(IsWhite(52, 52));
}

TEST_F(PainterRendererTest, ImageIsStretchedIntoItsBox)
{
    QImage picture(2, 2, QImage::Format_ARGB32_Premultiplied);
    // With one colour throughout, smoothing between source pixels cannot change the result.
    picture.fill(qRgb(255, 0, 0));
    auto bitmap = ObjectRef<D2DBitmap>::Adopt(new D2DBitmap({picture}));
    {
        ImageRenderer renderer(_image);
        renderer.DrawImage(bitmap.Get(), 0, 10, 10, 20, 20, 1.0f);
    }
    EXPECT_EQ(At(15, 15), qRgb(255, 0, 0));
    // Close to the far corner of the box, which ends at 30; a picture drawn at its own size of 2
    // by 2 would not reach it.
    EXPECT_EQ(At(28, 28), qRgb(255, 0, 0));
    EXPECT_TRUE(IsWhite(5, 5));
    EXPECT_TRUE(IsWhite(31, 20));
}

TEST_F(PainterRendererTest, TextLandsInsideItsLayoutBox)
{
    auto layout = ObjectRef<D2DTextLayout>::Adopt(
        CreateTextLayout(u"Hg Xy", -1, Font(StringBuffer(u"Arial"), 20.0f), 0.0f, false));
    const Vector size = layout->GetSize();
    // The bounds are loose because the installed fonts decide the exact size. They are assertions
    // because the pixel checks below depend on this size.
    ASSERT_GT(size.x, 20.0f);
    ASSERT_GT(size.y, 15.0f);
    ASSERT_LT(size.y, 40.0f);
    // The page's name stays, whatever font stands in for it.
    EXPECT_EQ(layout->GetFont()._name, StringBuffer(u"Arial"));
    {
        ImageRenderer renderer(_image);
        renderer.DrawTextLayout(layout.Get(), 10, 20, kBlack, Matrix::Identity(), nullptr, HorzAlignment::Left);
    }
    // Counts the ink, so the bounds checks in the loop cannot pass merely because nothing was
    // drawn.
    int inked = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (IsWhite(x, y))
                continue;
            ++inked;
            // One pixel of slack on each side allows for antialiasing at the edge of the glyphs.
            EXPECT_GE(x, 10 - 1);
            EXPECT_LE(x, 10 + size.x + 1);
            EXPECT_GE(y, 20 - 1);
            EXPECT_LE(y, 20 + size.y + 1);
        }
    }
    EXPECT_GT(inked, 50);
}

TEST_F(PainterRendererTest, TextClipAndTransform)
{
    auto layout = ObjectRef<D2DTextLayout>::Adopt(
        CreateTextLayout(u"MMMMMMMM", -1, Font(StringBuffer(u"Arial"), 20.0f), 0.0f, false));
    // The clip does not move with the text: although the text is shifted by 5, the cut stays at 30
    // and not at 35.
    const Rect clip(0, 0, 30, 100);
    {
        ImageRenderer renderer(_image);
        // Moved by 5 in the text's own space, cut at x = 30.
        renderer.DrawTextLayout(layout.Get(), 10, 10, kBlack, Matrix::Translation(5, 0), &clip, HorzAlignment::Left);
        // The caller's transform is back afterwards.
        EXPECT_TRUE(renderer.GetTransform().IsIdentity());
    }
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            if (!IsWhite(x, y)) {
                // The text starts at 10 + 5 = 15, less one pixel of slack. The clip edge at 30
                // gets no slack, since it has to be sharp.
                EXPECT_GE(x, 14);
                EXPECT_LT(x, 30);
            }
        }
    }
}

TEST_F(PainterRendererTest, AlignmentWithinTheLayoutWidth)
{
    auto layout = ObjectRef<D2DTextLayout>::Adopt(
        CreateTextLayout(u"MMMMMMMM\nM", -1, Font(StringBuffer(u"Arial"), 16.0f), 0.0f, true));
    // No maximum width is imposed, so the long first line sets the width within which the short
    // second line is aligned.
    const float width = layout->GetWidth();
    const float lineHeight = layout->GetFirstLineHeight();
    {
        ImageRenderer renderer(_image);
        renderer.DrawTextLayout(layout.Get(), 0, 0, kBlack, Matrix::Identity(), nullptr, HorzAlignment::Right);
    }
    // Drawing with an alignment also stores it in the layout, which the last check of this test
    // builds on.
    EXPECT_EQ(layout->GetAlignment(), HorzAlignment::Right);
    // The short second line hugs the right edge of the layout.
    int minX = 100;
    // Starts a row below the first line, so that its letters, which begin at the left, do not
    // count.
    for (int y = static_cast<int>(lineHeight) + 1; y < static_cast<int>(2 * lineHeight); ++y)
        for (int x = 0; x < 100; ++x)
            if (!IsWhite(x, y))
                minX = std::min(minX, x);
    // One letter under eight of the same kind begins at about seven eighths of the width when
    // aligned right, but near 0 when aligned left.
    EXPECT_GT(minX, static_cast<int>(width / 2));

    // An alignment outside the enumeration keeps the previous one.
    {
        ImageRenderer renderer(_image);
        renderer.DrawTextLayout(layout.Get(), 0, 0, kBlack, Matrix::Identity(), nullptr, static_cast<HorzAlignment>(7));
    }
    EXPECT_EQ(layout->GetAlignment(), HorzAlignment::Right);
}

TEST_F(PainterRendererTest, PixelConversionsAt96Dpi)
{
    ImageRenderer renderer(_image);
    // At 96 dpi one unit is one pixel, so only the rounding shows. A rectangle grows outwards to
    // whole pixels: 0.2 goes down to 0, and both 10.1 and 10.9 go up to 11.
    const PixelRect covering = renderer.DipsToPixelsRect({0.2f, 0.2f, 10.1f, 10.9f});
    EXPECT_EQ(covering, (PixelRect{0, 0, 11, 11}));
    // A point is cut towards zero instead: 10.9 gives 10 and -0.5 gives 0, where rounding down
    // would give -1.
    EXPECT_EQ(renderer.DipsToPixels(10.9f, -0.5f), (PixelPoint{10, 0}));
    EXPECT_EQ(renderer.PixelsToDips(3, 4), Vector(3, 4));
    EXPECT_EQ(renderer.PixelsToDipsSize(7, 8), Vector(7, 8));
    EXPECT_EQ(renderer.PixelsToDipsRect({1, 2, 3, 4}), (EdgeRect{1, 2, 3, 4}));
}

TEST_F(PainterRendererTest, UpdateRegionTest)
{
    ImageRenderer renderer(_image);
    // A single point spans no area, so the answer is no even though it lies on the image.
    const Vector one[] = {{10, 10}};
    EXPECT_FALSE(renderer.IsInUpdateRegion(one, 1));
    const Vector inside[] = {{10, 10}, {20, 20}};
    EXPECT_TRUE(renderer.IsInUpdateRegion(inside, 2));
    const Vector outside[] = {{110, 10}, {120, 20}};
    EXPECT_FALSE(renderer.IsInUpdateRegion(outside, 2));
    // The points go through the current transform first.
    renderer.SetTransform(Matrix::Translation(-105, 0));
    EXPECT_TRUE(renderer.IsInUpdateRegion(outside, 2));
}

// An update region of many rectangles, out of order, overlapping, one
// reaching down past others: every box is in it exactly when it touches one
// of them.
TEST_F(PainterRendererTest, UpdateRegionOfManyRectanglesAnswersAsItsRectanglesDo)
{
    // Edges are half open, so a box that merely adjoins a rectangle does not touch it. The last
    // entry has no width, yet by the comparison below a box from 3 to 7 touches it, because 3 < 5
    // and 5 < 7.
    const std::vector<PixelRect> region = {
        {40, 60, 50, 64}, {10, 10, 20, 14}, {60, 10, 70, 90}, {30, 10, 40, 14},
        {10, 30, 20, 34}, {15, 32, 25, 36}, {80, 80, 81, 81}, {5, 5, 5, 95},
    };
    QPainter painter(&_image);
    Windows::PainterRenderer renderer;
    renderer.BeginDrawing(&painter, region);
    // Steps of 3 with sizes 1, 4 and 25 give 34 * 34 * 3 = 3468 boxes, from smaller than most
    // rectangles to large enough to span several.
    for (int top = 0; top < 100; top += 3) {
        for (int left = 0; left < 100; left += 3) {
            for (const int size : {1, 4, 25}) {
                const Vector box[] = {{static_cast<float>(left), static_cast<float>(top)},
                                      {static_cast<float>(left + size), static_cast<float>(top + size)}};
                // The plain search through all rectangles is the reference that the renderer's
                // answer is held against.
                const bool expected = std::any_of(region.begin(), region.end(), [&](const PixelRect& r) {
                    return left < r.right && r.left < left + size && top < r.bottom && r.top < top + size;
                });
                ASSERT_EQ(renderer.IsInUpdateRegion(box, 2), expected) << left << "," << top << " size " << size;
            }
        }
    }
    renderer.EndDrawing();
}

// The transform reaches the painter when something is drawn, also after a
// clip was popped and for whoever takes the painter.
TEST_F(PainterRendererTest, TransformSetBetweenDrawingsIsTheOneDrawnWith)
{
    QPainter painter(&_image);
    Windows::PainterRenderer renderer;
    renderer.BeginDrawing(&painter, {PixelRect{0, 0, 100, 100}});
    renderer.SetTransform(Matrix::Translation(50, 0));
    // Replaces the transform set just before, with nothing drawn in between, so the shift by 50 to
    // the right must leave no trace.
    renderer.SetTransform(Matrix::Translation(0, 50));
    bool axisAligned = false;
    // Shifted down by 50, this clip covers the whole canvas and cuts nothing off; it is here only
    // for the push and the pop.
    renderer.PushClipRect(Rect(0, -50, 100, 100), &axisAligned);
    // Combined with the shift down by 50 this leaves a move of 10 to the right, so the red square
    // lands on columns 10 to 19 from row 0.
    renderer.MultiplyTransform(Matrix::Translation(10, -50));
    renderer.FillRectangle(kRed, LightingStyle::None, 0, FillPattern::Solid, 0, Rect(0, 0, 10, 10), 0.0f);
    renderer.PopClip(axisAligned);
    // The pop must leave the current transform alone, so blue lands at x = 40 to 50. Falling back
    // to the transform at the push would put it at (30, 50), which the check of (35, 55) would
    // catch.
    renderer.FillRectangle(kBlue, LightingStyle::None, 0, FillPattern::Solid, 0, Rect(30, 0, 10, 10), 0.0f);
    renderer.SetTransform(Matrix::Identity());
    // Nothing is drawn after the identity was set, so asking for the painter has to bring its
    // transform up to date.
    EXPECT_TRUE(renderer.GetPainter()->worldTransform().isIdentity());
    renderer.EndDrawing();
    painter.end();
    EXPECT_EQ(At(15, 5), QColor(Qt::red).rgba());
    EXPECT_EQ(At(45, 5), QColor(Qt::blue).rgba());
    EXPECT_TRUE(IsWhite(35, 55));
}

TEST_F(PainterRendererTest, FarAndUndefinedCoordinatesStayWithinThePixelRange)
{
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ImageRenderer renderer(_image);
    // Converting a float beyond the range of int32_t is undefined in C++, so the results have to
    // be held at the limits.
    EXPECT_EQ(renderer.DipsToPixelsRect({-1e20f, -1e20f, 1e20f, 1e20f}), (PixelRect{kMin, kMin, kMax, kMax}));
    EXPECT_EQ(renderer.DipsToPixels(1e20f, -1e20f), (PixelPoint{kMax, kMin}));

    // A shape reaching far beyond the window on every side covers it.
    const Vector covering[] = {{-1e20f, -1e20f}, {1e20f, 1e20f}};
    EXPECT_TRUE(renderer.IsInUpdateRegion(covering, 2));
    // A corner without a value leaves nothing to draw, wherever it is.
    for (size_t corner = 0; corner < 3; ++corner) {
        SCOPED_TRACE(corner);
        // Built anew on each pass, so exactly one corner is without a value.
        Vector points[] = {{10, 10}, {20, 20}, {30, 30}};
        points[corner].y = nan;
        EXPECT_FALSE(renderer.IsInUpdateRegion(points, 3));
    }
}

TEST_F(PainterRendererTest, ToolTipIsPlacedInWindowCoordinates)
{
    {
        ImageRenderer renderer(_image);
        renderer.SetTransform(Matrix::Scale(3.0f, 3.0f));
        // Under the zoom of 3 the position would become (30, 30) if it were taken in page units;
        // the tool tip has to appear at (10, 10).
        renderer.DrawToolTip(u"Tip", 10, 10, 1.0f);
        // The tool tip ignores the transform while drawing but must hand it back unchanged.
        EXPECT_EQ(renderer.GetTransform(), Matrix::Scale(3.0f, 3.0f));
    }
    // Light yellow inside the box, which starts at the window point (10, 10).
    EXPECT_EQ(At(11, 16), qRgb(255, 255, 224));
    EXPECT_TRUE(IsWhite(8, 8));
    EXPECT_TRUE(IsWhite(60, 60));
}

} // namespace

namespace {

using namespace Drawing;
using Drawing::Windows::ImageRenderer;

// Runs the callback on a fresh white image and returns it once the renderer is gone, so two calls
// can be compared pixel by pixel with ==.
QImage PaintWith(const std::function<void(ImageRenderer&)>& paint)
{
    // The tests below have no fixture, so the application object has to be ensured here.
    TestSupport::EnsureQtApplication();
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFFFFFFFFu);
    {
        ImageRenderer renderer(image);
        paint(renderer);
    }
    return image;
}

TEST(PainterRendererNamesTest, ElementNamesDrawWhatTheirCounterpartsDraw)
{
    const Vector bezier[] = {{10, 90}, {10, 10}, {90, 10}, {90, 90}};
    // The same line twice: once with each cap and its size as separate arguments, once with them
    // grouped in pairs.
    EXPECT_EQ(PaintWith([](ImageRenderer& r) {
                  r.DrawLine(0xFF000000u, LineStyle::Dashed, 3, 10, 50, CapStyle::Round, 8, 90, 50, CapStyle::Arrow,
                             12);
              }),
              PaintWith([](ImageRenderer& r) {
                  r.DrawLineWithEnds(0xFF000000u, LineStyle::Dashed, 3, {10, 50}, {CapStyle::Round, 8}, {90, 50},
                                     {CapStyle::Arrow, 12});
              }));
    EXPECT_EQ(PaintWith([&](ImageRenderer& r) {
                  r.FillPath(0xFF0000FFu, 0, FillPattern::SmallWaves, 0xFFFF0000u, bezier, 4);
              }),
              PaintWith([&](ImageRenderer& r) {
                  r.FillBezier(0xFF0000FFu, 0, FillPattern::SmallWaves, 0xFFFF0000u, bezier, 4);
              }));
    Gradient gradient(Gradient::TopToBottom);
    gradient.AddStop(0, 0xFFFF0000u);
    gradient.AddStop(1, 0xFF0000FFu);
    EXPECT_EQ(PaintWith([&](ImageRenderer& r) {
                  // The negative width makes the box run from 90 back to 10, so both methods must
                  // agree on that case too.
                  r.FillRectangleGradient(gradient, {90, 10, -80, 80}, 5);
              }),
              PaintWith([&](ImageRenderer& r) {
                  r.FillRectangleWithGradient(gradient, {90, 10, -80, 80}, 5);
              }));
}

TEST(PainterRendererNamesTest, BrushCreatorsDescribeTheBrush)
{
    TestSupport::RecordingFatalReporter reports;
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    ImageRenderer renderer(image);
    // For a solid pattern the second colour is given but must not reach the brush.
    const Brush solid = renderer.CreateFillBrush(0xFF112233u, FillPattern::Solid, 0xFF445566u);
    EXPECT_EQ(solid.kind, Brush::Kind::Solid);
    EXPECT_EQ(solid.argb, 0xFF112233u);
    EXPECT_EQ(renderer.CreateFillBrush(0xFF112233u, FillPattern::LargeCheckerboard, 0xFF445566u).kind,
              Brush::Kind::Pattern);
    const Brush sphere = renderer.CreateImageBrush(128, 1, 2, 3, 4);
    EXPECT_EQ(sphere.kind, Brush::Kind::Sphere);
    EXPECT_EQ(sphere.opacity, 128);
    EXPECT_EQ(sphere.radius, (Vector{3, 4}));
    ASSERT_TRUE(renderer.CreateBevelBrush(1, 2, 3, 4, LineStyle::Sunken).has_value());
    // Has to be asked before the next call, which files a report on purpose.
    EXPECT_TRUE(reports.Empty());
    // A dashed style has no bevel: the call returns no value and files exactly one fatal report.
    EXPECT_FALSE(renderer.CreateBevelBrush(1, 2, 3, 4, LineStyle::Dashed).has_value());
    EXPECT_EQ(reports.Expressions(), (std::vector<std::u16string>{u"false"}));
}

TEST(PainterRendererNamesTest, GradientStopsBeyondTheEndsAndHardSteps)
{
    // Red to green at the middle, hard; blue beyond the right end still tints it.
    Gradient gradient(Gradient::LeftToRight);
    gradient.AddStop(0.0f, 0xFFFF0000u);
    // Two stops at 0.5 with different colours make the hard step: there is no distance between
    // them to blend over.
    gradient.AddStop(0.5f, 0xFFFF0000u);
    gradient.AddStop(0.5f, 0xFF00FF00u);
    gradient.AddStop(0.75f, 0xFF00FF00u);
    gradient.AddStop(1.25f, 0xFF0000FFu);
    const QImage image = PaintWith([&](ImageRenderer& r) { r.FillRectangleGradient(gradient, {0, 0, 100, 100}, 0); });
    // Columns 48 and 52 lie on either side of the step at 50, so a soft blend would show up in one
    // of them.
    EXPECT_EQ(qRed(image.pixel(48, 50)), 255);
    EXPECT_EQ(qGreen(image.pixel(52, 50)), 255);
    EXPECT_LT(qRed(image.pixel(52, 50)), 8);
    // At the right edge half way to blue.
    const QRgb edge = image.pixel(99, 50);
    // From 0.75 to 1.25 green turns into blue, and the right edge at 1.0 is half way, so both
    // channels are near 128.
    EXPECT_NEAR(qGreen(edge), 128, 12);
    EXPECT_NEAR(qBlue(edge), 128, 12);
}

} // namespace
