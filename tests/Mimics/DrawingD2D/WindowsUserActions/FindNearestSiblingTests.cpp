/*
 * Checks how the search for an element beside a button picks among candidates: by distance between
 * centres, by a test of kind, and within the owner's own container only. The fixture puts one
 * button in a page's root, and each case adds rectangles, text boxes or panels around it through
 * Add before it asks. FindNearestSibling yields one element or null, while FindSiblings yields the
 * matches in container order. Results are compared as pointers, so a case passes only if the very
 * element it placed comes back.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/FindNearestSibling.h"

#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/Panel.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "TestSupport/FakeDrawingApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

// A page whose root holds a button and the children a case places around it.
class FindNearestSiblingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        button->SetBounds({0.0f, 0.0f, 20.0f, 20.0f}, false);
        root->AppendChild(button.Get());
    }
    // The container's reference keeps the element alive once the local ObjectRef goes, so the
    // returned pointer holds only while the element stays in its container.
    template <class T>
    T* Add(IContainer& container, const Rect& bounds)
    {
        ObjectRef<T> element = MakeObject<T>();
        element->SetBounds(bounds, false);
        container.AppendChild(element.Get());
        return element.Get();
    }

    TestSupport::FakeDrawingApplication application;
    ObjectRef<ProjectRootElement> root = MakeObject<ProjectRootElement>();
    ObjectRef<Button> button = MakeObject<Button>();
};

TEST_F(FindNearestSiblingTest, TheNearestCentreWinsAndTheEarlierChildOnEqualDistances)
{
    // The button's centre is (10, 10); each rectangle is 10 by 10, given by its centre.
    struct Case {
        const char* name;
        std::vector<Vector> centres; // in the container's order
        int expected;                // index into centres
    };
    // The single-precision case works out so: 4139^2 is 17131321, which rounds to 17131320; adding
    // 91^2 = 8281 gives 17139601, which rounds to 17139600, exactly 4140^2. A search comparing in
    // double precision would choose index 1 instead of 0.
    const Case cases[] = {
        {"nearer second", {{110.0f, 10.0f}, {60.0f, 10.0f}}, 1},
        {"nearer first", {{60.0f, 10.0f}, {110.0f, 10.0f}}, 0},
        {"equal, left and right", {{-40.0f, 10.0f}, {60.0f, 10.0f}}, 0},
        {"equal, right and left", {{60.0f, 10.0f}, {-40.0f, 10.0f}}, 0},
        {"equal, below and right", {{10.0f, 60.0f}, {60.0f, 10.0f}, {-40.0f, 10.0f}}, 0},
        {"a nearer third after two equal", {{10.0f, 60.0f}, {60.0f, 10.0f}, {30.0f, 10.0f}}, 2},
        // 4140^2 is 2 less than 4139^2 + 91^2, yet both are the same single-precision number.
        {"equal in single precision only", {{4149.0f, 101.0f}, {4150.0f, 10.0f}}, 0},
        {"the one of its kind", {{10.0f, 10.0f}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Element*> placed;
        for (const Vector& centre : c.centres)
            placed.push_back(Add<Rectangle>(*root, {centre.x - 5.0f, centre.y - 5.0f, 10.0f, 10.0f}));
        EXPECT_EQ(FindNearestSibling(button.Get(), IsOfClass<Rectangle>()),
                  placed[static_cast<std::size_t>(c.expected)]);
        // The rectangles go before the next case, since a leftover nearer one would win there.
        for (Element* element : placed)
            root->RemoveChild(element);
    }
}

TEST_F(FindNearestSiblingTest, TheKindTestPassesDerivedClassesOrOnlyTheExactType)
{
    // The centres lie at x 40 and 310 against the button's 10, so the text box is the nearer by 30
    // to 300. It passes the class test for Rectangle but not the exact one, which makes the far
    // rectangle the answer there.
    TextBox* derived = Add<TextBox>(*root, {30.0f, 0.0f, 20.0f, 20.0f});
    Rectangle* exact = Add<Rectangle>(*root, {300.0f, 0.0f, 20.0f, 20.0f});
    EXPECT_EQ(FindNearestSibling(button.Get(), IsOfClass<Rectangle>()), derived);
    EXPECT_EQ(FindNearestSibling(button.Get(), IsOfExactType(Rectangle::StaticType)), exact);
    EXPECT_EQ(FindNearestSibling(button.Get(), IsOfExactType(TextBox::StaticType)), derived);
    EXPECT_EQ(FindNearestSibling(button.Get(), IsOfClass<Panel>()), nullptr);

    std::vector<Element*> siblings;
    for (const ObjectRef<Element>& sibling : FindSiblings(button.Get(), IsOfClass<Rectangle>()))
        siblings.push_back(sibling.Get());
    EXPECT_EQ(siblings, (std::vector<Element*>{derived, exact}));
    EXPECT_TRUE(FindSiblings(button.Get(), IsOfExactType(Panel::StaticType)).empty());
}

TEST_F(FindNearestSiblingTest, OnlyTheOwnersOwnContainerIsSearched)
{
    // The only rectangle lies in a nested panel, right beside the button.
    Panel* nested = Add<Panel>(*root, {20.0f, 0.0f, 100.0f, 100.0f});
    Add<Rectangle>(*nested, {0.0f, 0.0f, 10.0f, 10.0f});
    EXPECT_EQ(FindNearestSibling(button.Get(), IsOfClass<Rectangle>()), nullptr);
    EXPECT_TRUE(FindSiblings(button.Get(), IsOfClass<Rectangle>()).empty());

    // A button inside the panel sees the panel's children only.
    Button* inner = Add<Button>(*nested, {50.0f, 50.0f, 10.0f, 10.0f});
    // The nested rectangle is still much nearer than this one at x 200, so finding this one shows
    // that distance never reaches into a panel.
    Rectangle* outer = Add<Rectangle>(*root, {200.0f, 0.0f, 10.0f, 10.0f});
    EXPECT_EQ(FindNearestSibling(button.Get(), IsOfClass<Rectangle>()), outer);
    EXPECT_EQ(FindNearestSibling(inner, IsOfClass<Rectangle>()), nested->GetChildren()[0].Get());

    // Nor is anything found for an owner outside a container.
    ObjectRef<Button> loose = MakeObject<Button>();
    EXPECT_EQ(FindNearestSibling(loose.Get(), IsOfClass<Rectangle>()), nullptr);
    EXPECT_EQ(FindNearestSibling(nullptr, IsOfClass<Rectangle>()), nullptr);
}

} // namespace
