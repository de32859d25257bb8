/*
 * Tests a check box's drawing, clicking and XML form on a played page supplied by the shared
 * fixture. A click is a press followed by a release: the press captures the mouse, and the
 * completed click asks permission, flips the state and then runs the click actions. The tests
 * start from a new box, which is checked, and follow the outcome through the window's permission
 * requests, the page's journal and the session log.
 */
#include "../Xml/XmlTestSupport.h"
#include "Mimics/DrawingLib/Elements/CheckBox.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Xml/XmlObjectReader.h"
#include "PlayedElementTest.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace DrawingTests {
namespace {

using namespace Drawing;

class CheckBoxTest : public PlayedElementTest<CheckBox> {
protected:
    CheckBoxTest()
        : PlayedElementTest({10.0f, 20.0f, 20.0f, 20.0f})
    {}

    void Click(float x = 15.0f, float y = 25.0f, bool playMode = true)
    {
        // The release lies far outside the box, yet the click counts, so it is the press position
        // that decides. The captured element is not looked at here.
        Element* captured = nullptr;
        checkBox->OnMouseDown(&page.window, playMode, x, y, captured);
        checkBox->OnMouseUp(&page.window, playMode, 300.0f, 300.0f);
    }
    TestAction* AddAction(const char* name)
    {
        // The local reference ends with this function, so the returned pointer is good just as
        // long as the action stays held elsewhere, as in the click action list.
        const ObjectRef<TestAction> action = page.MakeAction(name);
        checkBox->GetClickActions().Insert(checkBox.Get(), checkBox->GetClickActions().GetCount(), action.Get());
        return action.Get();
    }

    // The element under test by its own name.
    ObjectRef<CheckBox>& checkBox = element;
};

// The check mark's outline in its own bounding box, as fractions of it.
std::vector<Vector> NormalisedOutline(const PathGeometry& geometry, Rect& box)
{
    // Uses the start and the segment end points of the first figure; at(0) throws if the geometry
    // has none.
    std::vector<Vector> points;
    const PathGeometry::Figure& figure = geometry.GetFigures().at(0);
    points.push_back(figure.start);
    for (const PathGeometry::Segment& segment : figure.segments)
        points.push_back(segment.point);
    // The box goes back to the caller in absolute units. It must have some width and height, as
    // both are divisors below; a point in its middle becomes (0.5, 0.5).
    box = Rect::FromPoints(points.data(), static_cast<uint32_t>(points.size()));
    for (Vector& p : points)
        p = {(p.x - box.x) / box.width, (p.y - box.y) / box.height};
    return points;
}

TEST_F(CheckBoxTest, NewCheckBoxDrawsSunkenBorderFillAndTick)
{
    // The order matters as well as the count: the border comes first, then the fill, and the tick
    // last so that it lies on top.
    const std::vector<TestSupport::RendererCall> calls = DrawCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "DrawRectangle");
    EXPECT_EQ(calls[0].argb, Argb(Color::ButtonOutline));
    EXPECT_EQ(calls[0].lineStyle, static_cast<int>(LineStyle::Sunken));
    EXPECT_EQ(calls[0].width, 3.0f);
    EXPECT_EQ(calls[1].name, "FillRectangle");
    EXPECT_EQ(calls[1].argb, Argb(Color::Background));
    EXPECT_EQ(calls[2].name, "FillGeometry");
    EXPECT_EQ(calls[2].brush.argb, Argb(Color::Foreground));
    ASSERT_TRUE(calls[2].geometry.has_value());
    ASSERT_EQ(calls[2].geometry->GetFigures().size(), 1u);
    EXPECT_TRUE(calls[2].geometry->GetFigures()[0].closed);
    EXPECT_TRUE(calls[2].geometry->GetFigures()[0].filled);

    // Clearing the state drops the tick and leaves border and fill.
    checkBox->SetChecked(false);
    EXPECT_EQ(DrawCalls().size(), 2u);
}

TEST_F(CheckBoxTest, TheTickKeepsItsShapeAndStaysInsideAtEverySize)
{
    // The expected sizes fit 1.3 times the shorter side less the border on both sides: 20 - 6 = 14
    // gives 18.2, and 50 - 6 = 44 gives 57.2. For 4 by 4 that would be negative, and 3 is expected
    // instead. The width of -30 covers a box drawn from right to left.
    struct Case {
        float width;
        float height;
        float borderWidth;
        float markSize;
    };
    const Case cases[] = {
        {20.0f, 20.0f, 3.0f, 18.2f},  {4.0f, 4.0f, 3.0f, 3.0f},     {200.0f, 50.0f, 3.0f, 57.2f},
        {-30.0f, 30.0f, 0.0f, 39.0f}, {12.0f, 400.0f, 1.0f, 13.0f},
    };
    checkBox->SetBounds({0.0f, 0.0f, 20.0f, 20.0f}, false);
    Rect referenceBox;
    const std::vector<Vector> reference = NormalisedOutline(checkBox->MakeCheckMark(), referenceBox);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        checkBox->SetBounds({10.0f, 20.0f, c.width, c.height}, false);
        checkBox->SetBorderWidth(c.borderWidth);
        EXPECT_NEAR(checkBox->GetCheckMarkSize(), c.markSize, 1e-4);
        Rect box;
        const std::vector<Vector> outline = NormalisedOutline(checkBox->MakeCheckMark(), box);
        ASSERT_EQ(outline.size(), reference.size());
        for (std::size_t i = 0; i < outline.size(); ++i) {
            EXPECT_NEAR(outline[i].x, reference[i].x, 1e-4);
            EXPECT_NEAR(outline[i].y, reference[i].y, 1e-4);
        }
        // Scaling both axes to 0..1 hides any stretching, so the proportions need a check of their
        // own.
        EXPECT_NEAR(box.height / box.width, referenceBox.height / referenceBox.width, 1e-4);
        const Rect element = checkBox->GetRect();
        // A negative width is turned round before the containment test: x 10 with width -30
        // becomes x -20 with width 30. Heights in the table are positive and need no such step.
        const Rect normalised{std::min(element.x, element.x + element.width), element.y, std::abs(element.width),
                              element.height};
        EXPECT_TRUE(normalised.Contains(box)) << box.x << " " << box.y << " " << box.width << " " << box.height;
    }
}

TEST_F(CheckBoxTest, ClickTogglesThenRunsTheActionsThatSeeTheNewState)
{
    std::vector<bool> seen;
    // The action reads the state while it runs. The new box is checked, so seeing false on the
    // first click proves that the toggle comes before the actions.
    AddAction("write")->onExecute = [&] { seen.push_back(checkBox->GetChecked()); };
    Click();
    EXPECT_FALSE(checkBox->GetChecked());
    EXPECT_EQ(seen, std::vector<bool>{false});
    EXPECT_EQ(page.session.Descriptions(), std::vector<std::u16string>{u"write"});
    ASSERT_EQ(page.window.permissionRequests.size(), 1u);
    EXPECT_EQ(page.window.permissionRequests[0].element, checkBox.Get());
    Click();
    EXPECT_TRUE(checkBox->GetChecked());
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(CheckBoxTest, RefusedNotPlayingOrLockedClicksChangeNothing)
{
    AddAction("write");
    page.window.permissionAnswer = 0;
    Click();
    EXPECT_TRUE(checkBox->GetChecked());
    // Permission is granted again so that the next click can fail for one reason alone, being
    // outside play mode.
    page.window.permissionAnswer = 1;
    Click(15.0f, 25.0f, false);
    EXPECT_TRUE(checkBox->GetChecked());
    // The lock is set on the root, not on the box, so this also shows that it reaches elements
    // below.
    page.root->SetUserActionsLocked(true);
    Click();
    EXPECT_TRUE(checkBox->GetChecked());
    EXPECT_TRUE(page.journal.empty());
    EXPECT_TRUE(page.session.entries.empty());
}

TEST_F(CheckBoxTest, PressCapturesInsideOnlyAndChangesNothing)
{
    Element* captured = nullptr;
    // The box spans x 10 to 30. The right edge at 30 is already outside, while the top left corner
    // (10, 20) counts as inside.
    checkBox->OnMouseDown(&page.window, true, 30.0f, 25.0f, captured);
    EXPECT_EQ(captured, nullptr);
    checkBox->OnMouseDown(&page.window, true, 10.0f, 20.0f, captured);
    EXPECT_EQ(captured, checkBox.Get());
    EXPECT_TRUE(checkBox->GetChecked());
}

TEST_F(CheckBoxTest, ReadsOlderNamesAndWritesCheckedOnlyWhenCleared)
{
    // LineColor, LineWidth and OutlineStyle are accepted on reading and land in the border
    // properties.
    XmlObjectReader reader(XmlTests::Bytes("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<CheckBox LineColor=\"Red\" "
                                           "LineWidth=\"5\" OutlineStyle=\"Raised\" Checked=\"False\"/>"),
                           StringBuffer());
    reader.ReadXmlDeclaration(nullptr);
    const ObjectRef<Object> read = reader.ReadObject();
    auto* loaded = dynamic_cast<CheckBox*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetBorderColor(), Color::Red);
    EXPECT_EQ(loaded->GetBorderWidth(), 5.0f);
    EXPECT_EQ(loaded->GetBorderStyle(), LineStyle::Raised);
    EXPECT_FALSE(loaded->GetChecked());
    EXPECT_NE(XmlTests::WriteDocument(loaded).find("Checked=\"False\""), std::string::npos);
    loaded->SetChecked(true);
    // Checked is the default and is left out. The search cannot hit the tag by mistake, since
    // CheckBox does not contain the word Checked.
    EXPECT_EQ(XmlTests::WriteDocument(loaded).find("Checked"), std::string::npos);

    // The reporter must exist before the insert, so that the failed check is recorded for the test
    // to inspect. The unsuitable action is reported and also kept out of the list.
    TestSupport::RecordingFatalReporter reports;
    const ObjectRef<PlainTestAction> plain = MakeObject<PlainTestAction>();
    checkBox->GetClickActions().Insert(checkBox.Get(), 0, plain.Get());
    EXPECT_TRUE(reports.HasExpression(u"dynamic_cast<ICheckBoxUserAction*>(ca) != nullptr"));
    EXPECT_EQ(checkBox->GetClickActions().GetCount(), 0u);
}

} // namespace
} // namespace DrawingTests
