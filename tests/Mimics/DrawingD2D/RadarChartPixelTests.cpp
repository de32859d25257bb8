/*
 * Draws a radar chart into an image and checks single pixels for the fill, the scale circles and
 * the untouched background. The chart is centred at (60, 60), with three points that form a filled
 * triangle under two circles.
 */
#include "Mimics/DrawingD2D/ImageRenderer.h"
#include "Mimics/DrawingLib/Elements/RadarChart.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

using namespace Drawing;
using Drawing::Windows::ImageRenderer;

constexpr QRgb kWhite = 0xFFFFFFFFu;

TEST(RadarChartPixelTest, FilledPolygonUnderSolidScaleCircles)
{
    TestSupport::EnsureQtApplication();
    TestSupport::FakeDrawingApplication application;
    const ObjectRef<ColorTable> table = MakeObject<ColorTable>();
    DrawContext context;
    context.colorTable = table.Get();

    const ObjectRef<RadarChart> chart = MakeObject<RadarChart>();
    chart->SetX(60);
    chart->SetY(60);
    chart->SetFillColor(Color::AlarmRed);
    // A bound of 50 divided into 2 steps gives circles of radius 25 and 50.
    chart->SetScaleBounds(50);
    chart->SetScaleStep(2);
    chart->SetScaleStyle(LineStyle::Flat);
    chart->SetWidth(2);
    // Angle 0 points up, so one corner is at (60, 20). The other two lie half the amplitude below
    // the centre, at about (95, 80) and (25, 80).
    for (float angle : {0.0f, 120.0f, 240.0f}) {
        const ObjectRef<RadarChartPoint> point = MakeObject<RadarChartPoint>();
        point->SetAmplitude(40);
        point->SetPolarAngle(angle);
        chart->InsertPoint(chart->GetPointCount(), point.Get());
    }

    QImage image(130, 130, QImage::Format_ARGB32_Premultiplied);
    image.fill(kWhite);
    {
        // The renderer is destroyed before any pixel is read, so its drawing is finished by then.
        ImageRenderer renderer(image);
        chart->Draw(renderer, context);
    }
    // Loose limits leave room for blended edges and for the exact shade of the colour.
    auto isRed = [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
    };
    auto isDark = [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return qRed(p) < 96 && qGreen(p) < 96 && qBlue(p) < 96;
    };
    EXPECT_TRUE(isRed(60, 70));  // inside the triangle
    EXPECT_TRUE(isRed(60, 30));  // towards its top corner at (60, 20)
    EXPECT_FALSE(isRed(60, 16)); // above the top corner
    // At y 45 the right edge of the triangle is at about x 74, so 85 is outside.
    EXPECT_FALSE(isRed(85, 45)); // right of the upper edges
    EXPECT_TRUE(isDark(60, 10)); // the outer circle, radius 50
    EXPECT_TRUE(isDark(110, 60));
    EXPECT_TRUE(isDark(35, 60));             // the inner circle, radius 25, over the fill
    // 40 below the centre lies between the radii 25 and 50, and the triangle already ends at y 80.
    EXPECT_EQ(image.pixel(60, 100), kWhite); // between the circles below the triangle
    EXPECT_EQ(image.pixel(5, 5), kWhite);
}

} // namespace
