/*
 * Draws a map with three children into an image and checks single pixels, to show that children
 * and trails pass through the camera and are cut off at the map's bounds. The trail is built
 * first, by moving one child and sampling its position against a clock set by hand, and only then
 * is the tree drawn. The expected pixels follow from the camera: a map point (x, y) lands at (110
 * + 2x, 60 + 2y).
 */
#include "Mimics/DrawingD2D/ImageRenderer.h"
#include "Mimics/DrawingLib/Elements/DrawContext.h"
#include "Mimics/DrawingLib/Elements/Map.h"
#include "Mimics/DrawingLib/Elements/MapTestSupport.h"
#include "Mimics/DrawingLib/Elements/Panel.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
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

TEST(MapPixelTest, ChildrenAndTrailsAreDrawnThroughTheCameraAndClipped)
{
    TestSupport::EnsureQtApplication();
    TestSupport::FakeDrawingApplication application;
    MapTests::ManualClock clock;
    const ObjectRef<ColorTable> table = MakeObject<ColorTable>();
    // The context takes a plain pointer to the table, so the table's reference has to stay alive
    // until the drawing is done.
    DrawContext context;
    context.colorTable = table.Get();

    const ObjectRef<Map> map = MakeObject<Map>();
    map->SetBounds({10, 10, 200, 100}, false);
    map->SetCameraViewWidth(100); // two pixels per map unit
    map->SetFillColor(Color::Blue);
    const ObjectRef<Rectangle> centre = MakeObject<Rectangle>();
    centre->SetBounds({-5, -5, 10, 10}, false);
    centre->SetFillColor(Color::AlarmRed);
    centre->SetBorderWidth(0);
    const ObjectRef<Rectangle> edge = MakeObject<Rectangle>();
    // Covers x 200 to 230 in pixels, while the map ends at 210.
    edge->SetBounds({45, -5, 15, 10}, false); // reaches beyond the map's right edge
    edge->SetFillColor(Color::AlarmRed);
    edge->SetBorderWidth(0);
    const ObjectRef<Panel> vessel = MakeObject<Panel>();
    vessel->SetBounds({-45, 15, 4, 4}, false);
    vessel->SetTrailPeriod(1);
    vessel->SetTrailLength(60);
    vessel->SetTrailType(TrailType::Lines);
    vessel->SetTrailColor(Color::AlarmRed);
    map->AppendChild(centre.Get());
    map->AppendChild(edge.Get());
    map->AppendChild(vessel.Get());
    // The vessel's origin travels from (-43, 20.25) to (-13, 20.25).
    for (float x : {-43.0f, -28.0f, -13.0f}) {
        // The origin is the middle of the 4 x 4 panel, hence the 2 taken off x, and 18.25 + 2 =
        // 20.25 for y. The position and the clock are both set before the sample that records
        // them.
        vessel->SetPosition(x - 2, 18.25f, false);
        clock.nowMs += 1000;
        map->OnChildPositionSample(vessel.Get());
    }
    ASSERT_EQ(vessel->GetHistory().size(), 3u);
    map->Invalidate(); // whole trails on the next passes

    // Larger than the map, which ends at x 210 and y 110, so anything drawn past its edge would
    // show on the white.
    QImage image(240, 130, QImage::Format_ARGB32_Premultiplied);
    image.fill(kWhite);
    {
        // The inner scope ends the renderer before the pixels are read.
        ImageRenderer renderer(image);
        MapTests::DrawTree(*map, renderer, context);
    }
    auto isRed = [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
    };
    auto isBlue = [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60;
    };
    auto isDark = [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return qRed(p) < 96 && qGreen(p) < 96 && qBlue(p) < 96;
    };
    EXPECT_TRUE(isRed(110, 60)); // the camera point, at the map's centre
    EXPECT_TRUE(isRed(101, 51));
    EXPECT_TRUE(isBlue(98, 60)); // 10 map units wide: 20 pixels
    EXPECT_TRUE(isBlue(122, 60));
    EXPECT_TRUE(isBlue(30, 30));
    EXPECT_TRUE(isDark(11, 60));             // the border
    EXPECT_TRUE(isRed(205, 60));             // the clipped child inside the border
    EXPECT_EQ(image.pixel(215, 60), kWhite); // and nothing of it outside
    // The trail runs from x 24 to 84 at y 60 + 2 * 20.25 = 100.5, which falls in pixel row 100.
    EXPECT_TRUE(isRed(50, 100));             // the trail, map y 20.25
    EXPECT_TRUE(isBlue(50, 96));
    // Empties the map before the references go, since locals are destroyed in reverse order and
    // the children's would go before the map's.
    map->RemoveAllChildren();
}

} // namespace
