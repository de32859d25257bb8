/*
 * Checks how keyboard focus moves between elements by tab index and how a point in an element maps
 * to the window. The tab tests hang input boxes under a root attached to a fake project, then ask
 * for the element after a given one. The transform tests build small trees, one of them with a
 * frame that shows a separate root, and map a single point through the result. Roots attached to a
 * project or frame are detached again before the test ends.
 */
#include "Mimics/DrawingLib/Elements/ElementTestTree.h"

#include "Mimics/DrawingLib/Elements/ElementTreeUtilities.h"
#include "Mimics/DrawingLib/Elements/IKeyboardInputElement.h"
#include "TestSupport/FakeProjectOrFrame.h"

#include <gtest/gtest.h>

using namespace Drawing;
using namespace ElementTestTree;

namespace {

class InputBox : public Box, public IKeyboardInputElement {
public:
    // Exposes the plain tabIndex field as a property, so a test can change the field directly and
    // the next search sees the new index.
    static StaticValuePropertyDescriptor<Int32PDTraits> TabIndexPD;
    int32_t tabIndex = 0;
    bool accepts = true;

    bool CanReceiveKeyboardInput() override { return accepts; }
    bool GetUseDefaultOSK() override { return false; }
    IPlayWindow::KeyboardInputHandler GetTextEnteredHandler() override { return nullptr; }
    ValuePropertyDescriptor* GetTabIndexPD() override { return &TabIndexPD; }
};
StaticValuePropertyDescriptor<Int32PDTraits> InputBox::TabIndexPD({.name = u"TabIndex"}, 0,
                                                                  FieldAccessors<Int32PDTraits, &InputBox::tabIndex>());

class TabOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        project.root = root.Get();
        project.playing = false;
        root->AttachProjectOrFrame(&project);
    }
    void TearDown() override { root->DetachProjectOrFrame(&project); }

    // Append order matters to the callers: with equal tab indexes, the element appended later lies
    // on top and is preferred.
    ObjectRef<InputBox> Add(IContainer* container, const char* name, int32_t tabIndex)
    {
        ObjectRef<InputBox> box = Make<InputBox>(name);
        box->tabIndex = tabIndex;
        container->AppendChild(box.Get());
        return box;
    }

    TestSupport::FakeProjectOrFrame project;
    ObjectRef<Root> root = Make<Root>("Root");
};

TEST_F(TabOrderTest, NextIsTheSmallestGreaterIndexElseTheSmallestOverall)
{
    const auto a = Add(root.Get(), "A", 3);
    const auto b = Add(root.Get(), "B", 1);
    const auto c = Add(root.Get(), "C", 2);
    EXPECT_EQ(FindNextTabElement(&project, c.Get()), a.Get());
    EXPECT_EQ(FindNextTabElement(&project, a.Get()), b.Get());
    EXPECT_EQ(FindNextTabElement(&project, b.Get()), c.Get());
    // With no current element the search gives the smallest index, here B with 1.
    EXPECT_EQ(FindNextTabElement(&project, nullptr), b.Get());

    c->accepts = false; // e.g. locked
    EXPECT_EQ(FindNextTabElement(&project, b.Get()), a.Get());
    // A negative index takes B out of the order. C still refuses input, so A is the only candidate
    // left and follows itself.
    b->tabIndex = -1;
    EXPECT_EQ(FindNextTabElement(&project, a.Get()), a.Get());
}

TEST_F(TabOrderTest, EqualIndexesGoToTheTopMostAndNestedElementsCount)
{
    ObjectRef<ElementTestTree::Panel> panel = Make<ElementTestTree::Panel>("P");
    const auto lower = Add(root.Get(), "L", 5);
    root->AppendChild(panel.Get());
    const auto nested = Add(panel.Get(), "N", 5);
    const auto first = Add(root.Get(), "F", 1);
    // After index 1 both L and N offer 5. N wins because its panel was appended after L, which
    // also shows that the search goes into containers.
    EXPECT_EQ(FindNextTabElement(&project, first.Get()), nested.Get());
}

TEST(TransformToWindowTest, CombinesEveryContainerUpToTheRoot)
{
    ObjectRef<Root> root = Make<Root>("Root");
    ObjectRef<ElementTestTree::Panel> panel = Make<ElementTestTree::Panel>("P");
    ObjectRef<RotatableBox> box = Make<RotatableBox>("R");
    panel->SetBounds({100, 50, 200, 200}, false);
    box->SetBounds({0, 0, 20, 20}, false);
    box->SetRotation(90);
    root->AppendChild(panel.Get());
    panel->AppendChild(box.Get());
    // The quarter turn about the box centre takes (20, 10) to (10, 20), and the panel offset of
    // (100, 50) then gives (110, 70).
    const Matrix m = GetTransformToWindow(box.Get());
    const Vector p = m.TransformPoint({20, 10}); // turned about (10, 10), then moved by the panel
    EXPECT_NEAR(p.x, 110, 1e-4);
    EXPECT_NEAR(p.y, 70, 1e-4);
}

// A frame element whose inner page is a separate root.
class FakeFrame : public RotatableBox, public TestSupport::FakeProjectOrFrame {};

TEST(TransformToWindowTest, IncludesTheInnerPageTransformOfAFrame)
{
    TestSupport::FakeProjectOrFrame project;
    project.playing = false;
    ObjectRef<Root> outer = Make<Root>("Outer");
    ObjectRef<FakeFrame> frame = MakeObject<FakeFrame>();
    frame->isFrame = true;
    frame->playing = false;
    frame->SetBounds({10, 20, 100, 50}, false);
    outer->AppendChild(frame.Get());
    ObjectRef<Root> inner = Make<Root>("Inner");
    inner->SetSize(200, 100, false);
    ObjectRef<Box> box = Make<Box>("A");
    inner->AppendChild(box.Get());
    frame->root = inner.Get();
    inner->AttachProjectOrFrame(frame.Get());
    outer->AttachProjectOrFrame(&project);

    // The 200 by 100 page is shown in a 100 by 50 frame, so its far corner scales by 0.5 to (100,
    // 50). The frame position (10, 20) then moves it to (110, 70).
    const Vector p = GetTransformToWindow(box.Get()).TransformPoint({200, 100});
    EXPECT_NEAR(p.x, 110, 1e-4);
    EXPECT_NEAR(p.y, 70, 1e-4);

    outer->DetachProjectOrFrame(&project);
    inner->DetachProjectOrFrame(frame.Get());
}

} // namespace
