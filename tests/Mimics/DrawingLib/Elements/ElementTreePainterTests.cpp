#include "Mimics/DrawingLib/Elements/ElementTreePainter.h"
#include "Mimics/DrawingLib/Elements/Panel.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Drawing;

namespace {

// Records the elements it builds a context for: those that are drawn.
class RecordingPainter final : public ElementTreePainter {
public:
    explicit RecordingPainter(const ColorTable* table) { _context.colorTable = table; }

    std::vector<Element*> built;

protected:
    DrawContext BuildDrawContext(Element* element) override
    {
        built.push_back(element);
        return _context;
    }

private:
    DrawContext _context;
};

ObjectRef<Rectangle> MakeBox(const Rect& bounds)
{
    ObjectRef<Rectangle> box = MakeObject<Rectangle>();
    box->SetBounds(bounds, false);
    box->SetFillColor(Color::AlarmRed);
    return box;
}

// A page panel holding a box inside the update region (the top-left
// 60 x 60), one outside it, and a panel reaching into it with a box inside
// and one outside, though within the region in its own coordinates.
// Containers are always descended.
TEST(ElementTreePainterTest, LeafOutsideTheUpdateRegionIsLeftBeforeItsContextAndDrawsNothing)
{
    ObjectRef<ColorTable> table = MakeObject<ColorTable>();
    ObjectRef<Panel> page = MakeObject<Panel>();
    page->SetBounds({0, 0, 400, 400}, false);
    ObjectRef<Rectangle> inside = MakeBox({10, 10, 20, 20});
    ObjectRef<Rectangle> outside = MakeBox({200, 200, 20, 20});
    ObjectRef<Panel> nested = MakeObject<Panel>();
    nested->SetBounds({40, 40, 300, 300}, false);
    // In the panel's coordinates: (45, 45) and (70, 70) on the page.
    ObjectRef<Rectangle> nestedInside = MakeBox({5, 5, 10, 10});
    ObjectRef<Rectangle> nestedOutside = MakeBox({30, 30, 10, 10});
    page->AppendChild(inside.Get());
    page->AppendChild(outside.Get());
    page->AppendChild(nested.Get());
    nested->AppendChild(nestedInside.Get());
    nested->AppendChild(nestedOutside.Get());

    TestSupport::RecordingRenderer renderer;
    renderer.SetUpdateRegion(Rect(0, 0, 60, 60));
    RecordingPainter painter(table.Get());
    painter.DrawElement(page.Get(), renderer);

    EXPECT_EQ(painter.built, (std::vector<Element*>{page.Get(), inside.Get(), nested.Get(), nestedInside.Get()}));
    // The boxes left out fill nothing; the others fill near their corners.
    std::vector<float> filledFrom;
    for (const TestSupport::RendererCall& call : renderer.CallsNamed("FillRectangle"))
        filledFrom.push_back(std::floor(call.rect.x));
    EXPECT_EQ(std::count(filledFrom.begin(), filledFrom.end(), 200.0f), 0);
    EXPECT_EQ(std::count(filledFrom.begin(), filledFrom.end(), 30.0f), 0);
    EXPECT_EQ(std::count(filledFrom.begin(), filledFrom.end(), 10.0f), 1);
    EXPECT_EQ(std::count(filledFrom.begin(), filledFrom.end(), 5.0f), 1);
    EXPECT_TRUE(renderer.CurrentTransform() == Matrix::Identity());
}

} // namespace
