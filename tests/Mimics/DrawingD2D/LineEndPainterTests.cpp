#include "Mimics/DrawingD2D/ImageRenderer.h"
#include "Mimics/DrawingD2D/LineEndPainter.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <utility>
#include <vector>

namespace {

using namespace Drawing;
using Drawing::Windows::ImageRenderer;
using Drawing::Windows::LineEndPainter;
using Drawing::Windows::LineEndUse;

constexpr uint32_t kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

TEST(LineEndPainterTest, PullBackDistances)
{
    struct Case {
        const char* name;
        LineEnd end;
        float width;
        LineEndUse use;
        float expected;
    };
    const Case cases[] = {
        {"flat line", {CapStyle::Flat, 10}, 2, LineEndUse::Line, 0.0f},
        {"flat polyline", {CapStyle::Flat, 10}, 2, LineEndUse::Polyline, 0.0f},
        {"round line", {CapStyle::Round, 8}, 2, LineEndUse::Line, 0.99f * 4.0f},
        {"round polyline", {CapStyle::Round, 8}, 2, LineEndUse::Polyline, 4.0f},
        {"arrow line", {CapStyle::Arrow, 10}, 2, LineEndUse::Line, 0.99f * 2.0f},
        {"arrow polyline", {CapStyle::Arrow, 10}, 2, LineEndUse::Polyline, 1.1f * 2.0f},
        {"filled arrow line", {CapStyle::FilledArrow, 10}, 2, LineEndUse::Line, 0.99f * 10.0f},
        {"filled arrow polyline", {CapStyle::FilledArrow, 10}, 2, LineEndUse::Polyline, 0.99f * 10.0f},
        // A fixed-width stroke pulls back by its absolute width.
        {"arrow fixed width", {CapStyle::Arrow, 10}, -3, LineEndUse::Polyline, 1.1f * 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(LineEndPainter::PullBack(c.end, c.width, c.use), c.expected);
    }
}

TEST(LineEndPainterTest, OpenArrowGeometry)
{
    // Line of length 100, width 2, arrow of size 10 at its end.
    const LineEndPainter::ArrowArms atEnd = LineEndPainter::GetArrowArms(10.0f, false, 100.0f, 2.0f);
    EXPECT_NEAR(atEnd.apex.x, 97.86f, 1e-4f);
    EXPECT_EQ(atEnd.apex.y, 0.0f);
    const LineEndPainter::ArrowArms atStart = LineEndPainter::GetArrowArms(10.0f, true, 100.0f, 2.0f);
    EXPECT_NEAR(atStart.apex.x, 2.14f, 1e-4f);
    for (const auto& arms : {atEnd, atStart}) {
        // Each arm is the end's size long, opening by atan(S/2 / (S - 1.07)).
        const float dx = arms.armTip.x - arms.apex.x;
        const float dy = arms.armTip.y - arms.apex.y;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 10.0f, 1e-4f);
        EXPECT_NEAR(std::abs(dy / dx), 5.0f / 8.93f, 1e-5f);
        EXPECT_GT(dy, 0.0f);
    }
    EXPECT_LT(atEnd.armTip.x, atEnd.apex.x);
    EXPECT_GT(atStart.armTip.x, atStart.apex.x);
}

class LineEndPixelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        _image = QImage(140, 60, QImage::Format_ARGB32_Premultiplied);
        _image.fill(kWhite);
    }

    bool IsDark(int x, int y) const { return qRed(_image.pixel(x, y)) < 100; }
    bool IsWhite(int x, int y) const { return _image.pixel(x, y) == kWhite; }

    void Expect(const std::vector<std::pair<int, int>>& dark, const std::vector<std::pair<int, int>>& white) const
    {
        for (const auto& [x, y] : dark)
            EXPECT_TRUE(IsDark(x, y)) << "dark at " << x << "," << y;
        for (const auto& [x, y] : white)
            EXPECT_TRUE(IsWhite(x, y)) << "white at " << x << "," << y;
    }

    QImage _image;
    TestSupport::RecordingFatalReporter _reports;
};

// A line from (10, 30) to (110, 30), width 2, with one end at a time.
TEST_F(LineEndPixelTest, EachEndOfALine)
{
    struct Case {
        const char* name;
        LineEnd start;
        LineEnd end;
        std::vector<std::pair<int, int>> dark;
        std::vector<std::pair<int, int>> white;
    };
    const LineEnd flat;
    const Case cases[] = {
        {"flat", flat, flat, {{10, 29}, {10, 30}, {109, 29}, {109, 30}}, {{9, 30}, {110, 30}, {60, 28}, {60, 31}}},
        // Triangle with its tip at (110, 30) and its base from (100, 25) to
        // (100, 35); the stroke ends at 100.1 under it.
        {"filled arrow",
         flat,
         {CapStyle::FilledArrow, 10},
         {{101, 26}, {101, 33}, {108, 30}, {95, 29}, {95, 30}},
         {{101, 24}, {101, 35}, {111, 30}, {95, 28}, {95, 31}}},
        // Disc of radius 4 centred at (14, 30).
        {"round",
         {CapStyle::Round, 8},
         flat,
         {{11, 27}, {11, 32}, {16, 27}, {16, 32}},
         {{9, 30}, {14, 24}, {14, 35}, {20, 28}}},
        // Open V with its apex at 107.86 and arms of 10 back to x 99.1,
        // y 30 -/+ 4.9; between the arms and the stroke stays clear.
        {"arrow",
         flat,
         {CapStyle::Arrow, 10},
         {{108, 30}, {103, 32}, {103, 27}, {100, 34}},
         {{110, 30}, {99, 31}, {99, 28}, {97, 36}, {97, 23}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _image.fill(kWhite);
        {
            ImageRenderer renderer(_image);
            renderer.DrawLineWithEnds(kBlack, LineStyle::Flat, 2.0f, {10, 30}, c.start, {110, 30}, c.end);
        }
        Expect(c.dark, c.white);
    }
}

TEST_F(LineEndPixelTest, EndsFollowTheSegmentDirection)
{
    // The same filled arrow, pointing down at (60, 50).
    {
        ImageRenderer renderer(_image);
        renderer.DrawLineWithEnds(kBlack, LineStyle::Flat, 2.0f, {60, 5}, {}, {60, 50}, {CapStyle::FilledArrow, 10});
    }
    Expect({{56, 41}, {63, 41}, {60, 48}}, {{54, 41}, {65, 41}, {60, 51}, {57, 30}});
}

TEST_F(LineEndPixelTest, PolylineEndsAndPullBack)
{
    // Width 6 under a filled arrow of size 10: the stroke stops 9.9 before
    // the tip, so next to the narrow part of the triangle nothing shows.
    {
        ImageRenderer renderer(_image);
        const Vector points[] = {{10, 10}, {10, 30}, {110, 30}};
        renderer.DrawPolyline(kBlack, LineStyle::Flat, 6.0f, points, 3, false, {CapStyle::Round, 8},
                              {CapStyle::FilledArrow, 10});
    }
    // Round start: a disc of radius 4 centred 4 below the first point.
    Expect({{10, 11}, {7, 13}, {12, 13}}, {{10, 8}, {4, 14}});
    // Stroke before the arrow, and the arrow's tip.
    Expect({{90, 32}, {90, 27}, {108, 30}}, {{106, 32}, {106, 27}, {111, 30}});
}

TEST_F(LineEndPixelTest, ClosedOrTransparentPolylinesHaveNoEnds)
{
    {
        ImageRenderer renderer(_image);
        const Vector triangle[] = {{20, 20}, {60, 20}, {40, 50}};
        renderer.DrawPolyline(kBlack, LineStyle::Flat, 1.0f, triangle, 3, true, {CapStyle::Round, 30},
                              {CapStyle::Round, 30});
        const Vector line[] = {{80, 30}, {130, 30}};
        renderer.DrawPolyline(0x00000000u, LineStyle::Flat, 2.0f, line, 2, false, {CapStyle::Round, 20},
                              {CapStyle::FilledArrow, 20});
    }
    // A disc of diameter 30 at either end would cover these.
    Expect({}, {{30, 14}, {30, 26}, {48, 14}, {85, 30}, {125, 30}});
}

} // namespace
