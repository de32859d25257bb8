// A partial repaint of a large page looks its children up by area: after
// each change, what it paints must be what a full repaint paints.

#include "PlayAreaTestSupport.h"

#include "Mimics/DrawingD2D/D2DTextLayout.h"
#include "Mimics/DrawingLib/Elements/Panel.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <string>
#include <vector>

using namespace Drawing;
using namespace PlayAreaTests;

namespace {

// 12 x 6 bordered cells of 14 page units over the 200 x 100 page, every
// fifth a text box, the rest rectangles; a panel of its own in the corner.
class PartialPaintTest : public testing::Test {
public:
    static constexpr int kColumns = 12;
    static constexpr int kRows = 6;

    PartialPaintTest()
    {
        // Installed before the first text box is made, so that the boxes get real text layouts.
        page.application.textLayoutFactory
            = [](const StringBuffer& text, const Font& font, float maxWidth, bool multiLine) {
                  return ObjectRef<ITextLayout>::Adopt(
                      Windows::CreateTextLayout(text.c_str(), -1, font, maxWidth, multiLine));
              };
        RootElement* root = page.project.Root();
        for (int i = 0; i < kColumns * kRows; ++i) {
            // Cells repeat every 16 units and are 14 wide, leaving gaps of 2. The last column ends
            // at 2 + 176 + 14 = 192 and the last row at 96, both within the page.
            const Rect cell{2.0f + 16.0f * static_cast<float>(i % kColumns),
                            2.0f + 16.0f * static_cast<float>(i / kColumns), 14.0f, 14.0f};
            // The steps of the test rely on this rule: child 5 is a text box, while 1 to 4 and 6
            // are rectangles.
            if (i % 5 == 0) {
                auto box = MakeObject<TextBox>();
                box->SetBounds(cell, false);
                box->SetFillColor(Color::Yellow);
                box->SetText(StringBuffer(u"7"));
                root->AppendChild(box.Get());
            } else {
                auto rectangle = MakeObject<Rectangle>();
                rectangle->SetBounds(cell, false);
                rectangle->SetBorderWidth(1.0f);
                rectangle->SetFillColor(i % 2 == 0 ? Color::AlarmRed : Color::Black);
                root->AppendChild(rectangle.Get());
            }
        }
        // Uses up the first paint, so that the next one can be a partial repaint.
        page.Paint();
    }

    template <class T>
    T* Child(int index)
    {
        // An index past the end throws, and a child of another type records a failure and yields
        // null. The root keeps the child, so the pointer is only borrowed.
        auto* child = dynamic_cast<T*>(page.project.Root()->GetChildren().at(static_cast<size_t>(index)).Get());
        EXPECT_NE(child, nullptr);
        return child;
    }

    // The picture after the partial repaint of a change, and after a full one.
    void ExpectPartialEqualsFull(const std::string& step, bool partialExpected)
    {
        page.Paint();
        // Without this check a step that repainted everything would compare two full paints and
        // prove nothing about partial ones.
        EXPECT_EQ(page.area->IsFullRepaint(), !partialExpected) << step;
        // A deep copy keeps this picture apart from the buffer that the next Paint draws into.
        const QImage partial = page.area->GetBackBuffer().copy();
        page.area->InvalidateDipsRect(nullptr);
        page.Paint();
        // A failed ASSERT leaves only this function; the loop in the test goes on to the next
        // step.
        ASSERT_TRUE(page.area->IsFullRepaint()) << step;
        const QImage& full = page.area->GetBackBuffer();
        // Counts the differing pixels instead of stopping at the first, so a failure shows how
        // large the damage is.
        int differing = 0;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x)
                differing += partial.pixel(x, y) != full.pixel(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << step;
    }

    // Public like the rest, because the steps reach it through a PartialPaintTest reference, which
    // protected access would not allow from the derived test class.
    PlayAreaFixture page;
};

TEST_F(PartialPaintTest, ChangedElementsPaintAsAFullRepaintDoes)
{
    struct Step {
        std::string name;
        std::function<void(PartialPaintTest&)> change;
        // Insertions and removals repaint the whole window.
        bool partial = true;
    };
    // The steps run in this order on one page, and each starts from what the previous ones left
    // behind.
    const std::vector<Step> steps = {
        {"rectangle moved across the page", [](PartialPaintTest& t) { t.Child<Rectangle>(1)->SetX(150.0f); }},
        {"rectangle moved back", [](PartialPaintTest& t) { t.Child<Rectangle>(1)->SetX(18.0f); }},
        {"rectangle moved without notification",
         [](PartialPaintTest& t) {
             // The move itself announces nothing, so the area is invalidated twice: before it for
             // the old place and after it for the new one.
             t.Child<Rectangle>(2)->Invalidate();
             t.Child<Rectangle>(2)->SetPosition(120.0f, 70.0f, false);
             t.Child<Rectangle>(2)->Invalidate();
         }},
        {"rectangle resized over its neighbours", [](PartialPaintTest& t) { t.Child<Rectangle>(3)->SetWidth(60.0f); }},
        {"border widened", [](PartialPaintTest& t) { t.Child<Rectangle>(4)->SetBorderWidth(5.0f); }},
        {"border moved outside",
         [](PartialPaintTest& t) { t.Child<Rectangle>(4)->SetLinePosition(LinePosition::Outside); }},
        {"text made longer",
         [](PartialPaintTest& t) { t.Child<TextBox>(5)->SetText(StringBuffer(u"a text wider than its box")); }},
        {"text box rotated", [](PartialPaintTest& t) { t.Child<TextBox>(5)->SetRotation(90.0f); }},
        {"text box turned back and moved",
         [](PartialPaintTest& t) {
             t.Child<TextBox>(5)->SetRotation(0.0f);
             t.Child<TextBox>(5)->SetY(60.0f);
         }},
        {"rectangle locked", [](PartialPaintTest& t) { t.Child<Rectangle>(6)->SetUserActionsLocked(true); }},
        {"rectangle unlocked and moved",
         [](PartialPaintTest& t) {
             // Both changes fall into one repaint, so the new lock state and the new place have to
             // appear together.
             t.Child<Rectangle>(6)->SetUserActionsLocked(false);
             t.Child<Rectangle>(6)->SetX(100.0f);
         }},
        {"child inserted",
         [](PartialPaintTest& t) {
             auto rectangle = MakeObject<Rectangle>();
             rectangle->SetBounds({40.0f, 40.0f, 30.0f, 20.0f}, false);
             rectangle->SetFillColor(Color::AlarmRed);
             // Shifts the children from index 3 on by one. The next step removes index 3 again, so
             // later steps find the original numbering and count.
             t.page.project.Root()->InsertChild(3, rectangle.Get());
         },
         false},
        {"child removed", [](PartialPaintTest& t) { t.page.project.Root()->RemoveChildAt(3); }, false},
        {"many moved",
         [](PartialPaintTest& t) {
             // Text boxes stay where they are, so moved rectangles come to overlap them. Child 13
             // goes from y = 18 to 27 and ends at 41, covering 7 units of text box 25, which
             // begins at 34; the order of painting now matters.
             for (int i = 10; i < 40; ++i)
                 if (auto* rectangle = dynamic_cast<Rectangle*>(t.page.project.Root()->GetChildren().at(i).Get()))
                     rectangle->SetY(rectangle->GetY() + 9.0f);
         }},
        // More areas than the window keeps apart: it repaints whole tiles.
        {"every value and colour changed",
         [](PartialPaintTest& t) {
             // Touches all 72 children, which are 15 text boxes and 57 rectangles, so changes are
             // spread over the whole page at once.
             for (int i = 0; i < kColumns * kRows; ++i) {
                 Element* child = t.page.project.Root()->GetChildren().at(static_cast<size_t>(i)).Get();
                 if (auto* box = dynamic_cast<TextBox*>(child))
                     box->SetText(StringBuffer(i % 2 == 0 ? u"12.5" : u"-3"));
                 else if (auto* rectangle = dynamic_cast<Rectangle*>(child))
                     rectangle->SetFillColor(i % 3 == 0 ? Color::Yellow : Color::AlarmRed);
             }
         }},
    };
    for (const Step& step : steps) {
        step.change(*this);
        // The step's name goes into the failure messages, since all steps share the same checks.
        ExpectPartialEqualsFull(step.name, step.partial);
    }
}

} // namespace
