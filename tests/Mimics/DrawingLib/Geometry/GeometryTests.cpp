/*
 * Tests the value types used for drawing: vectors, rectangles, matrices, fonts and path geometry,
 * together with colour blending, text alignment and the recording renderer. Most tests are tables
 * of inputs and expected results. The text tests repeat their tables under several locales, since
 * the written form must not depend on the decimal separator in force. Parsers are given a result
 * that already holds a known value, which shows that failed input leaves it alone. Computed
 * coordinates are compared with a small tolerance, exact ones directly.
 */
#include "Mimics/DrawingLib/Geometry/Matrix.h"
#include "Mimics/DrawingLib/Geometry/PathGeometry.h"
#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/Geometry/Vector.h"
#include "Mimics/DrawingLib/Graphics/DrawingUtilities.h"
#include "Mimics/DrawingLib/Graphics/Font.h"

#include "TestSupport/FixedTextLayout.h"
#include "TestSupport/LocaleGuard.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using Drawing::Font;
using Drawing::Matrix;
using Drawing::Rect;
using Drawing::StringBuffer;
using Drawing::Vector;

// Keeps only the low byte of each UTF-16 unit, so it is meant for ASCII text, which is all the
// expected strings contain.
std::string Narrow(const StringBuffer& text)
{
    std::string result;
    for (char16_t c : text.View())
        result.push_back(static_cast<char>(c));
    return result;
}

// Hands the parser a begin and end pointer, so the text is bounded by its length and not by a
// terminator.
bool ParseVector(std::u16string_view text, Vector& result)
{
    return Vector::TryParse(text.data(), text.data() + text.size(), result);
}

bool ParseFont(std::u16string_view text, Font& result)
{
    return Font::TryParse(text.data(), text.data() + text.size(), result);
}

TEST(VectorTextTest, FormatsWithPercentG)
{
    struct Case {
        Vector value;
        const char* text;
    };
    // Numbers carry at most six significant digits: 0.1234567 becomes 0.123457 and 12345.25
    // becomes 12345.2. From 1e6 upwards, and for small values such as 1e-5, the exponent form is
    // used. The sign of negative zero is kept.
    const Case cases[] = {
        {{10, 20}, "10;20"},
        {{0.5f, -1.25f}, "0.5;-1.25"},
        {{1e6f, 0}, "1e+06;0"},
        {{0.1234567f, 3}, "0.123457;3"},
        // Around the forms written without the formatter.
        {{999999, -999999}, "999999;-999999"},
        {{9999.99f, -0.01f}, "9999.99;-0.01"},
        {{10000.5f, 12345.25f}, "10000.5;12345.2"},
        {{-0.0f, 7}, "-0;7"},
        {{0.001f, 1e-5f}, "0.001;1e-05"},
        {{std::numeric_limits<float>::infinity(), 1}, "inf;1"},
        {{std::numeric_limits<float>::quiet_NaN(), 2.5f}, "nan;2.5"},
    };
    TestSupport::ForEachTextFormLocale([&] {
        for (const Case& c : cases)
            EXPECT_EQ(Narrow(c.value.ToText()), c.text);
    });
}

TEST(VectorTextTest, ParsesOnlyTwoNumbersAroundASemicolon)
{
    struct Case {
        const char16_t* text;
        bool ok;
        Vector value;
    };
    // The whole text must be used up. A space is accepted after the semicolon but not before it,
    // and a comma is neither a separator nor a decimal point in any of the locales.
    const Case cases[] = {
        {u"10;20", true, {10, 20}}, {u"10; 20", true, {10, 20}}, {u"-1.5;2e2", true, {-1.5f, 200}},
        {u"10;20x", false, {}},     {u"10,20", false, {}},       {u";20", false, {}},
        {u"10;", false, {}},        {u"10 ;20", false, {}},      {u"1,5;2", false, {}},
        {u"", false, {}},
    };
    TestSupport::ForEachTextFormLocale([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::u16string(c.text).size());
            // Starts from a value that no case parses to, so a failed parse that touched the
            // result would show.
            Vector result(-7, -7);
            EXPECT_EQ(ParseVector(c.text, result), c.ok);
            EXPECT_EQ(result, c.ok ? c.value : Vector(-7, -7));
        }
    });
}

TEST(RectTest, ContainsLeftTopEdgesOnly)
{
    // Left and top edges belong to the rectangle, right and bottom edges do not, so adjoining
    // rectangles never both contain a point on their shared edge.
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.Contains(0, 0));
    EXPECT_TRUE(r.Contains(9.99f, 9.99f));
    EXPECT_FALSE(r.Contains(10, 5));
    EXPECT_FALSE(r.Contains(5, 10));
    EXPECT_TRUE(r.Contains(Rect(1, 1, 5, 5)));
    EXPECT_FALSE(r.Contains(Rect(1, 1, 9, 5))); // its right corners lie on the right edge
}

TEST(RectTest, ConstructionAndEdges)
{
    EXPECT_EQ(Rect::FromCorners(1, 2, 4, 8), Rect(1, 2, 3, 6));
    // Half the size is taken off the centre: 10 - 2 = 8 across and 10 - 3 = 7 down.
    EXPECT_EQ(Rect::CenteredOn({10, 10}, {4, 6}), Rect(8, 7, 4, 6));
    EXPECT_EQ(Rect(Vector(1, 2), Vector(3, 4)), Rect(1, 2, 3, 4));
    EXPECT_EQ(Rect(0, 0, 10, 20).GetCenter(), Vector(5, 10));

    Rect r(10, 10, 20, 20);
    // The right edge stays at 30, so moving the left edge to 15 shrinks the width to 15.
    // SetTopKeepBottom likewise holds the bottom at 30.
    r.SetLeftKeepRight(15);
    EXPECT_EQ(r, Rect(15, 10, 15, 20));
    r.SetTopKeepBottom(0);
    EXPECT_EQ(r, Rect(15, 0, 15, 30));
    // These two move the far edges and keep the origin: the width becomes 40 - 15 = 25 and the
    // height 10 - 0 = 10.
    r.SetRight(40);
    r.SetBottom(10);
    EXPECT_EQ(r, Rect(15, 0, 25, 10));

    // The order is top left, top right, bottom right, bottom left. Code that indexes the corners
    // depends on it.
    const auto corners = Rect(1, 2, 3, 4).GetCorners();
    EXPECT_EQ(corners[0], Vector(1, 2));
    EXPECT_EQ(corners[1], Vector(4, 2));
    EXPECT_EQ(corners[2], Vector(4, 6));
    EXPECT_EQ(corners[3], Vector(1, 6));
}

TEST(RectTest, UnionIntersectNormaliseInflate)
{
    EXPECT_EQ(Rect::Union(Rect(), Rect(1, 1, 2, 2)), Rect(1, 1, 2, 2));
    // A rectangle without width adds nothing to a union. If it counted, the result would reach out
    // to x = 5 and up to y = 0.
    EXPECT_EQ(Rect::Union(Rect(1, 1, 2, 2), Rect(5, 0, 0, 9)), Rect(1, 1, 2, 2));
    EXPECT_EQ(Rect::Union(Rect(0, 0, 2, 2), Rect(5, 5, 1, 1)), Rect(0, 0, 6, 6));

    Rect overlap;
    EXPECT_TRUE(Rect::Intersect(Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), overlap));
    EXPECT_EQ(overlap, Rect(5, 5, 5, 5));
    // Rectangles that merely touch along an edge do not intersect.
    EXPECT_FALSE(Rect::Intersect(Rect(0, 0, 10, 10), Rect(10, 0, 5, 5), overlap));

    // A negative size extends to the left and upwards, so 10 with width -4 covers 6 to 10.
    EXPECT_EQ(Rect(10, 10, -4, -6).Normalized(), Rect(6, 4, 4, 6));
    // The amount applies to every side, so each dimension changes by twice as much: 10 + 2 * 2 =
    // 14.
    EXPECT_EQ(Rect(0, 0, 10, 10).Inflated(2), Rect(-2, -2, 14, 14));
    EXPECT_EQ(Rect(0, 0, 10, 10).Inflated(-2), Rect(2, 2, 6, 6));

    Rect grown(0, 0, 1, 1);
    grown.Include({-2, 5});
    EXPECT_EQ(grown, Rect(-2, 0, 3, 5));

    const Vector points[] = {{3, 1}, {-1, 4}, {2, -2}};
    // The points span x from -1 to 3 and y from -2 to 4, which gives the size 4 by 6.
    EXPECT_EQ(Rect::FromPoints(points, 3), Rect(-1, -2, 4, 6));
}

void ExpectNear(const Vector& actual, const Vector& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
}

TEST(MatrixTest, MapsPointsByTheTable)
{
    struct Case {
        const char* name;
        Matrix matrix;
        Vector from;
        Vector to;
    };
    // In a product the left matrix is applied first. Scaling (1, 1) by 2 and then moving by 1
    // gives (3, 2); moving first gives (2, 1), which scales to (4, 2).
    const Case cases[] = {
        {"rotation 90 about (10,10)", Matrix::Rotation(90, 10, 10), {20, 10}, {10, 20}},
        {"rotation 90", Matrix::Rotation(90), {1, 0}, {0, 1}},
        {"translation", Matrix::Translation(5, 7), {1, 1}, {6, 8}},
        {"scale", Matrix::Scale(2, 3), {1, 1}, {2, 3}},
        {"scale about (10,10)", Matrix::Scale(2, 2, 10, 10), {11, 12}, {12, 14}},
        {"scale then translate", Matrix::Scale(2, 2) * Matrix::Translation(1, 0), {1, 1}, {3, 2}},
        {"translate then scale", Matrix::Translation(1, 0) * Matrix::Scale(2, 2), {1, 1}, {4, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(c.matrix.TransformPoint(c.from), c.to);
    }
    // A vector is a direction, so translation leaves it unchanged.
    ExpectNear(Matrix::Translation(5, 7).TransformVector({1, 1}), {1, 1});
}

TEST(MatrixTest, InverseUndoesTheTransform)
{
    EXPECT_EQ(Matrix::Translation(5, 7).Inverted(), Matrix::Translation(-5, -7));
    const Matrix matrices[] = {
        Matrix::Rotation(30, 4, 5) * Matrix::Scale(2, 0.5f) * Matrix::Translation(-3, 8),
        Matrix::Scale(-1, 4),
        Matrix::Identity(),
    };
    for (const Matrix& m : matrices) {
        Matrix inverse = m;
        EXPECT_TRUE(inverse.Invert());
        // Mapping forward and then back must return the starting point. The inverse itself is not
        // compared, since rounding makes its elements inexact.
        ExpectNear(inverse.TransformPoint(m.TransformPoint({3, -2})), {3, -2});
    }
}

TEST(MatrixTest, SingularMatrixInvertsToIdentityAndSaysSo)
{
    // The third matrix has no zero among its elements but a determinant of 1 * 4 - 2 * 2 = 0, so
    // checking for zero scales alone would miss it.
    const Matrix singular[] = {
        Matrix::Scale(0, 0), Matrix::Scale(0, 2), Matrix(1, 2, 2, 4, 3, 3),
        Matrix(1e-30f, 0, 0, 1e-30f, 1, 1), // inverse beyond float range
    };
    for (const Matrix& m : singular) {
        Matrix inverse = m;
        EXPECT_FALSE(inverse.Invert());
        EXPECT_EQ(inverse, Matrix::Identity());
        EXPECT_EQ(m.Inverted(), Matrix::Identity());
        // The identity stands in for the absent inverse, so further products stay finite instead
        // of spreading infinities or not-a-number.
        const Vector mapped = (m.Inverted() * Matrix::Scale(2, 2)).TransformPoint({1, 1});
        EXPECT_TRUE(std::isfinite(mapped.x) && std::isfinite(mapped.y));
    }
}

TEST(MatrixTest, RectanglesAngleAndScale)
{
    const Matrix rotation = Matrix::Rotation(90);
    // A quarter turn takes (x, y) to (-y, x), so the corner (10, 20) lands on (-20, 10). The
    // bounds therefore run from -20 to 0 across and 0 to 10 down.
    const auto corners = rotation.TransformCorners(Rect(0, 0, 10, 20));
    ExpectNear(corners[1], {0, 10});
    ExpectNear(corners[2], {-20, 10});
    const Rect bounds = rotation.TransformBounds(Rect(0, 0, 10, 20));
    EXPECT_NEAR(bounds.x, -20, 1e-4);
    EXPECT_NEAR(bounds.width, 20, 1e-4);
    EXPECT_NEAR(bounds.height, 10, 1e-4);

    EXPECT_NEAR(Matrix::Rotation(30).GetRotationAngle(), 30, 1e-4);
    EXPECT_NEAR(Matrix::Rotation(-90).GetRotationAngle(), -90, 1e-4);
    EXPECT_EQ(Matrix::Identity().GetRotationAngle(), 0.0f);
    // The scale follows the rotation, so it acts along the output axes and must be measured there.
    // Lengths taken along the input axes would both come out near 2.55 instead of 2 and 3.
    ExpectNear((Matrix::Rotation(45) * Matrix::Scale(2, 3)).GetScaleFactors(), {2, 3});

    Vector points[] = {{1, 0}, {0, 1}};
    Matrix::Translation(1, 1).TransformPoints(points, 2);
    EXPECT_EQ(points[0], Vector(2, 1));
    EXPECT_EQ(points[1], Vector(1, 2));
}

TEST(FontTextTest, WritesNameSizeAndLetters)
{
    struct Case {
        Font font;
        const char* text;
    };
    // The size is rounded to one decimal, so 18.26 becomes 18.3 and 9.96 becomes 10.0. Bold,
    // italic and underline each have a fixed place, with N where the style is off.
    const Case cases[] = {
        {Font(StringBuffer(u"Arial"), 12, true, false, true), "Arial;12.0;B;N;U"},
        {Font(StringBuffer(u"Segoe UI"), 18.26f, false, true, false), "Segoe UI;18.3;N;I;N"},
        {Font(StringBuffer(u"Courier New"), 9.96f), "Courier New;10.0;N;N;N"},
        // Whole tenths, written without the formatter.
        {Font(StringBuffer(u"Arial"), 10.5f, false, false, true), "Arial;10.5;N;N;U"},
        {Font(StringBuffer(u""), 0.5f, true, true, true), ";0.5;B;I;U"},
        {Font(StringBuffer(u"Wide"), 123456.0f), "Wide;123456.0;N;N;N"},
        {Font(StringBuffer(u"Tiny"), 0.04f), "Tiny;0.0;N;N;N"},
    };
    TestSupport::ForEachTextFormLocale([&] {
        for (const Case& c : cases) {
            StringBuffer text;
            // Leaves only the lambda on failure, so the rest of this table is skipped but not the
            // code that called the lambda.
            ASSERT_TRUE(c.font.ToText(text));
            EXPECT_EQ(Narrow(text), c.text);
        }
    });
}

TEST(FontTextTest, RoundTrips)
{
    // Only sizes with at most one decimal can come back equal. A size of 18.26 would be read as
    // 18.3 and compare unequal.
    const Font fonts[] = {
        Font(StringBuffer(u"Arial"), 12, true, false, true),
        Font(StringBuffer(u"Microsoft Sans Serif"), 13.5f, false, true, false),
        Font::GetDefaultControlFont(),
        Font::GetMessageFont(),
    };
    TestSupport::ForEachTextFormLocale([&] {
        for (const Font& font : fonts) {
            StringBuffer text;
            ASSERT_TRUE(font.ToText(text));
            Font read;
            ASSERT_TRUE(ParseFont(text.View(), read)) << Narrow(text);
            EXPECT_EQ(read, font) << Narrow(text);
        }
    });
}

TEST(FontTextTest, ReadsSemicolonsOrHyphens)
{
    struct Case {
        const char16_t* text;
        bool ok;
        Font font;
    };
    const Font arialBU(StringBuffer(u"Arial"), 12, true, false, true);
    // One separator must serve the whole text, so a mix is refused. With semicolons the name may
    // contain hyphens, as in My-Font. An unexpected single letter such as X just means the style
    // is off, but a missing or doubled letter fails, as does a size that is zero or negative.
    const Case cases[] = {
        {u"Arial;12.0;B;N;U", true, arialBU},
        {u"Arial-12.0-B-N-U", true, arialBU},
        {u"Arial;12;X;I;N", true, Font(StringBuffer(u"Arial"), 12, false, true, false)},
        {u"My-Font;8.5;N;N;N", true, Font(StringBuffer(u"My-Font"), 8.5f)},
        {u"Arial 12 B N U", false, {}},
        {u"Arial;12.0;B;N;", false, {}},
        {u"Arial;12.0;B;N", false, {}},
        {u"Arial;12.0;B-N;U", false, {}},
        {u"Arial;;B;N;U", false, {}},
        {u"Arial;12,0;B;N;U", false, {}},
        {u"Arial;12.0;B;N;UU", false, {}},
        {u"Arial;.0;B;N;N", false, {}},
        {u"Arial;0;N;N;N", false, {}},
        {u"Arial;-12.0;N;N;N", false, {}},
    };
    TestSupport::ForEachTextFormLocale([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(Narrow(StringBuffer(c.text)));
            Font read(StringBuffer(u"Unchanged"), 1);
            EXPECT_EQ(ParseFont(c.text, read), c.ok);
            EXPECT_EQ(read, c.ok ? c.font : Font(StringBuffer(u"Unchanged"), 1));
        }
    });
}

TEST(FontTextTest, UnwritableFontIsReportedAndWritesNothing)
{
    TestSupport::RecordingFatalReporter assertions;
    StringBuffer text(u"before");
    // A semicolon in the name would be taken for the separator when the text is read back, so the
    // font is not written. A size of 0 is refused as well, matching what the parser accepts.
    EXPECT_FALSE(Font(StringBuffer(u"Odd;Name"), 12).ToText(text));
    EXPECT_EQ(assertions.Reports().size(), 1u);
    EXPECT_FALSE(Font(StringBuffer(u"Arial"), 0).ToText(text));
    EXPECT_EQ(assertions.Reports().size(), 2u);
    // Both failures must leave the earlier contents of the buffer as they were.
    EXPECT_EQ(Narrow(text), "before");
}

TEST(FontTest, EqualityAndSharedFonts)
{
    const Font a(StringBuffer(u"Arial"), 12, true);
    EXPECT_TRUE(a == Font(StringBuffer(u"Arial"), 12, true));
    // Names are compared with regard to case.
    EXPECT_TRUE(a != Font(StringBuffer(u"arial"), 12, true));
    EXPECT_TRUE(a != Font(StringBuffer(u"Arial"), 12, true, false, true));
    EXPECT_EQ(Font::GetDefaultControlFont(), Font(StringBuffer(u"Segoe UI"), 18, true));
    EXPECT_EQ(Font::GetMessageFont(), Font(StringBuffer(u"Microsoft Sans Serif"), 13));
}

TEST(DrawingUtilitiesTest, BlendArgbPerChannel)
{
    // The percentage is the weight of the first colour and applies to alpha as well. Fractions are
    // cut off: half of 255 is 127.5 and gives 0x7F, a quarter is 63.75 and gives 0x3F. Weights
    // above 100 act as 100.
    EXPECT_EQ(Drawing::BlendArgb(0xFF0000FF, 0xFFFF0000, 50), 0xFF7F007Fu);
    EXPECT_EQ(Drawing::BlendArgb(0x80102030, 0x00FFFFFF, 100), 0x80102030u);
    EXPECT_EQ(Drawing::BlendArgb(0x80102030, 0x00FFFFFF, 0), 0x00FFFFFFu);
    EXPECT_EQ(Drawing::BlendArgb(0xFF000000, 0x00000000, 25), 0x3F000000u);
    EXPECT_EQ(Drawing::BlendArgb(0x80102030, 0x00FFFFFF, 250), 0x80102030u);
}

TEST(DrawingUtilitiesTest, AlignTextInRect)
{
    // Layout 5 characters of 7 = 35 wide, one line of 16, baseline 12.
    auto layout = TestSupport::FixedTextLayout::Make(u"Hello");
    const Rect r(10, 20, 100, 50);
    struct Case {
        int32_t h;
        int32_t v;
        Rect expected;
    };
    // The margins 3 and 4 apply at the near and far edges: 10 + 3 = 13 and 10 + 100 - 3 - 35 = 72
    // across. Centring ignores them: 10 + (100 - 35) / 2 = 42.5. Vertical mode 3 puts the baseline
    // on the bottom edge, 20 + 50 - 12 = 58. Unknown modes leave the position at 0.
    const Case cases[] = {
        {0, 0, {13, 24, 35, 16}}, {1, 1, {42.5f, 37, 35, 16}}, {2, 2, {72, 50, 35, 16}},
        {0, 3, {13, 58, 35, 16}}, {5, 9, {0, 0, 35, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << "/" << c.v);
        EXPECT_EQ(Drawing::AlignTextInRect(r, c.h, c.v, 3, 4, *layout), c.expected);
    }
}

TEST(PathGeometryTest, RecordsFiguresAndArcFlags)
{
    Drawing::PathGeometry path(Drawing::PathGeometry::FillMode::Winding);
    path.BeginFigure({0, 0}, false);
    // The two flags differ on purpose, so swapping clockwise and large arc anywhere on the way
    // would be noticed below.
    path.ArcTo({10, 10}, {10, 10}, 0, true, false);
    path.LineTo({0, 10});
    path.BezierTo({1, 1}, {2, 2}, {3, 3});
    path.QuadraticBezierTo({4, 4}, {5, 5});
    path.EndFigure(true);
    path.AddRectangle({1, 1}, {3, 3});

    ASSERT_EQ(path.GetFigures().size(), 2u);
    const auto& arcFigure = path.GetFigures()[0];
    EXPECT_FALSE(arcFigure.filled);
    EXPECT_TRUE(arcFigure.closed);
    ASSERT_EQ(arcFigure.segments.size(), 4u);
    EXPECT_EQ(arcFigure.segments[0].kind, Drawing::PathGeometry::SegmentKind::Arc);
    EXPECT_TRUE(arcFigure.segments[0].clockwise);
    EXPECT_FALSE(arcFigure.segments[0].largeArc);
    EXPECT_EQ(arcFigure.segments[3].control1, Vector(4, 4));
    // Three lines are enough for a rectangle, because closing the figure draws the fourth side.
    EXPECT_EQ(path.GetFigures()[1].segments.size(), 3u);
    EXPECT_FALSE(path.HasOpenFigure());
}

TEST(PathGeometryTest, SegmentWithoutFigureIsReportedAndIgnored)
{
    TestSupport::RecordingFatalReporter assertions;
    Drawing::PathGeometry path;
    path.LineTo({1, 1});
    path.EndFigure(true);
    // The line and the end of the figure are each reported, as neither has an open figure to work
    // on, and the path stays empty.
    EXPECT_EQ(assertions.Reports().size(), 2u);
    EXPECT_TRUE(path.IsEmpty());
}

TEST(RecordingRendererTest, MultiplyTransformAppliesTheGivenMatrixFirst)
{
    TestSupport::RecordingRenderer renderer;
    renderer.SetTransform(Matrix::Scale(2, 2));
    renderer.MultiplyTransform(Matrix::Translation(10, 0));
    // The origin is moved to (10, 0) first and then doubled to (20, 0). In the opposite order it
    // would end at (10, 0).
    ExpectNear(renderer.CurrentTransform().TransformPoint({0, 0}), {20, 0});

    renderer.SetTransform(Matrix::Identity());
    renderer.SetUpdateRegion(Rect(0, 0, 10, 10));
    const auto inside = Rect(2, 2, 3, 3).GetCorners();
    const auto outside = Rect(20, 20, 3, 3).GetCorners();
    EXPECT_TRUE(renderer.IsInUpdateRegion(inside.data(), 4));
    EXPECT_FALSE(renderer.IsInUpdateRegion(outside.data(), 4));
    // A single corner answers false although it lies inside the region.
    EXPECT_FALSE(renderer.IsInUpdateRegion(inside.data(), 1));
    // The query is recorded whatever its answer, so all three calls are counted.
    EXPECT_EQ(renderer.CallsNamed("IsInUpdateRegion").size(), 3u);
}

} // namespace
