/*
 * Draws an image element into an in-memory picture and samples pixels to check that a 2 x 2 bitmap
 * fills exactly the element's rectangle. The fake application supplies the bitmap by path, the
 * element picks it up when its path is set, and the renderer paints it onto a white canvas.
 */
#include "Mimics/DrawingD2D/D2DBitmap.h"
#include "Mimics/DrawingD2D/ImageRenderer.h"
#include "Mimics/DrawingLib/Elements/Image.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

namespace {

using namespace Drawing;
using Drawing::Windows::D2DBitmap;
using Drawing::Windows::ImageRenderer;

constexpr QRgb kWhite = 0xFFFFFFFFu;

// A 2 x 2 picture: red on the left, blue on the right.
ObjectRef<IImage> MakeSplitPicture()
{
    QImage frame(2, 2, QImage::Format_ARGB32_Premultiplied);
    frame.setPixel(0, 0, 0xFFFF0000u);
    frame.setPixel(0, 1, 0xFFFF0000u);
    frame.setPixel(1, 0, 0xFF0000FFu);
    frame.setPixel(1, 1, 0xFF0000FFu);
    // Adopt takes over the reference that the new object starts with, so it isn't counted twice.
    return ObjectRef<IImage>::Adopt(new D2DBitmap(std::vector<QImage>{frame}));
}

TEST(ImagePixelTest, PictureIsStretchedIntoTheElementsRectangle)
{
    TestSupport::EnsureQtApplication();
    TestSupport::FakeDrawingApplication application;
    application.images[u"/pages/split.png"] = MakeSplitPicture();
    const ObjectRef<ColorTable> table = MakeObject<ColorTable>();
    DrawContext context;
    context.colorTable = table.Get();

    const ObjectRef<Drawing::Image> element = MakeObject<Drawing::Image>();
    // Covers x 20 to 100 and y 10 to 50, leaving a white margin on each side of the 120 x 60
    // canvas.
    element->SetBounds({20, 10, 80, 40}, false);
    element->SetFilePath(StringBuffer(u"/pages/split.png"));
    ASSERT_NE(element->GetImage(), nullptr);

    QImage image(120, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(kWhite);
    {
        ImageRenderer renderer(image);
        element->Draw(renderer, context);
    }
    // Samples stay far from the colour seam at x = 60, and the thresholds leave room for blending
    // when 2 pixels are stretched to 80.
    auto isRed = [&](int x, int y) { return qRed(image.pixel(x, y)) > 200 && qBlue(image.pixel(x, y)) < 60; };
    auto isBlue = [&](int x, int y) { return qBlue(image.pixel(x, y)) > 200 && qRed(image.pixel(x, y)) < 60; };
    EXPECT_TRUE(isRed(22, 12));
    EXPECT_TRUE(isRed(24, 47));
    EXPECT_TRUE(isBlue(96, 12));
    EXPECT_TRUE(isBlue(97, 47));
    // These four points lie just outside the left, right, top and bottom edges.
    EXPECT_EQ(image.pixel(18, 30), kWhite);
    EXPECT_EQ(image.pixel(102, 30), kWhite);
    EXPECT_EQ(image.pixel(60, 8), kWhite);
    EXPECT_EQ(image.pixel(60, 52), kWhite);
}

} // namespace
