/*
 * Checks a Panel's registration, drawing, child coordinates, invalidation, clipping and reading
 * from XML. The base fixture draws a free-standing panel into a recording renderer and compares
 * the recorded calls with expected rectangles and colours. A derived fixture places the same panel
 * on a playing page with a child that reaches outside it, since invalidations are recorded by the
 * attached project. Expected rectangles follow from the panel's bounds of 10, 20, 100, 50.
 */
#include "../Xml/XmlTestSupport.h"
#include "Mimics/DrawingLib/Elements/Panel.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Drawing;

namespace {

// Keeps the panel off any page; drawing needs only the context, whose colour table is set here.
class PanelTest : public testing::Test {
protected:
    PanelTest()
    {
        panel->SetBounds({10.0f, 20.0f, 100.0f, 50.0f}, false);
        context.colorTable = table.Get();
    }

    std::vector<TestSupport::RendererCall> DrawCalls()
    {
        // A fresh renderer for each call, so calls from an earlier draw never mix in.
        TestSupport::RecordingRenderer renderer;
        panel->Draw(renderer, context);
        std::vector<TestSupport::RendererCall> calls;
        for (const TestSupport::RendererCall& call : renderer.calls) {
            // Update-region queries draw nothing and are dropped, so tests can count and index the
            // drawing calls alone.
            if (call.name != "IsInUpdateRegion")
                calls.push_back(call);
        }
        return calls;
    }

    // Resolves through the same table and selected theme as the drawing, so the tests hold no
    // fixed colour values.
    uint32_t Argb(Color color) const { return table->GetArgb(color, application.selectedTheme); }

    TestSupport::FakeDrawingApplication application;
    ObjectRef<ColorTable> table = MakeObject<ColorTable>();
    ObjectRef<Drawing::Panel> panel = MakeObject<Drawing::Panel>();
    DrawContext context;
};

TEST_F(PanelTest, RegisteredWithContainerAndOwnProperties)
{
    const char16_t name[] = u"Panel";
    // The name is passed as a begin and end pointer; adding 5 stops before the terminating zero.
    const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name, name + 5);
    ASSERT_EQ(type, &Drawing::Panel::StaticType);
    EXPECT_EQ(type->GetBase(), &RotatableRectangularElement::StaticType);
    std::vector<std::u16string> names;
    for (PropertyDescriptor* pd : type->GetDescriptors())
        names.emplace_back(pd->GetName());
    // The order counts as well as the names. Properties from the base type, such as Rotation, are
    // not part of this list.
    EXPECT_EQ(names,
              (std::vector<std::u16string>{u"Children", u"GridSpacing", u"ClipToBounds", u"CoordSysPlacement",
                                           u"BorderWidth", u"BorderStyle", u"BorderColor", u"FillColor", u"FillPattern",
                                           u"FillPatternColor", u"LightingStyle", u"PermissionLevelRequested",
                                           u"UserActionPasswordTimeout", u"CornerRoundRadius"}));
    const ObjectRef<Object> created = type->CreateInstance();
    auto* fresh = dynamic_cast<Drawing::Panel*>(created.Get());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->AsContainer(), static_cast<IContainer*>(fresh));
    // Written from the new instance, not the fixture's panel, whose bounds are already changed. An
    // untouched panel writes no attributes, because values at their defaults are left out.
    EXPECT_EQ(XmlTests::WriteDocument(created.Get()), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Panel/>\r\n");
    // The generic line width maps to the border width, while a panel offers no line position,
    // hence the null.
    EXPECT_EQ(panel->GetLineWidthPD(), &Drawing::Panel::BorderWidthPD);
    EXPECT_EQ(panel->GetLinePositionPD(), nullptr);
}

TEST_F(PanelTest, DefaultDrawsRaisedBorderAndFillInPanelFace)
{
    const std::vector<TestSupport::RendererCall> calls = DrawCalls();
    // The border comes first and the fill second. The border gets the full bounds and the fill a
    // smaller rectangle.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].name, "DrawRectangle");
    EXPECT_EQ(calls[0].argb, Argb(Color::PanelFace));
    EXPECT_EQ(calls[0].lineStyle, static_cast<int>(LineStyle::Raised));
    EXPECT_EQ(calls[0].width, 3.0f);
    EXPECT_EQ(calls[0].rect, (Rect{10, 20, 100, 50}));
    EXPECT_EQ(calls[1].name, "FillRectangle");
    EXPECT_EQ(calls[1].argb, Argb(Color::PanelFace));
    // The fill is inset by 2.93 on each side, slightly less than the border width of 3, so the two
    // overlap by 0.07. That gives 10 + 2.93 = 12.93 for x and 100 - 5.86 = 94.14 for the width.
    EXPECT_FLOAT_EQ(calls[1].rect.x, 12.93f);
    EXPECT_FLOAT_EQ(calls[1].rect.y, 22.93f);
    EXPECT_FLOAT_EQ(calls[1].rect.width, 94.14f);
    EXPECT_FLOAT_EQ(calls[1].rect.height, 44.14f);
}

TEST_F(PanelTest, CornerRadiusOfTheFillShrinksByTheBorder)
{
    struct Case {
        float borderWidth;
        float radius;
        float fillRadius;
    };
    // The fill radius is the corner radius less the border width, but not below zero: 10 - 4 = 6,
    // 10 - 12 becomes 0, and without a border 5 stays 5.
    const Case cases[] = {{4.0f, 10.0f, 6.0f}, {12.0f, 10.0f, 0.0f}, {0.0f, 5.0f, 5.0f}};
    for (const Case& c : cases) {
        panel->SetBorderWidth(c.borderWidth);
        panel->SetCornerRoundRadius(c.radius);
        const std::vector<TestSupport::RendererCall> calls = DrawCalls();
        ASSERT_FALSE(calls.empty());
        // The fill is the last call, so looking at the back works whether or not a border was
        // drawn before it.
        EXPECT_EQ(calls.back().name, "FillRectangle");
        EXPECT_EQ(calls.back().radius, c.fillRadius) << c.borderWidth;
    }
}

TEST_F(PanelTest, ChildTransformFollowsCoordSysPlacement)
{
    // By default a child's origin is the panel's top left corner.
    Vector origin = panel->GetChildTransform().TransformPoint({0.0f, 0.0f});
    EXPECT_EQ(origin.x, 10.0f);
    EXPECT_EQ(origin.y, 20.0f);
    panel->GetContainerElement().SetCoordSysPlacement(CoordSysPlacement::Center);
    origin = panel->GetChildTransform().TransformPoint({0.0f, 0.0f});
    // With Center the origin moves to the middle of the panel: 10 + 100 / 2 = 60 and 20 + 50 / 2 =
    // 45.
    EXPECT_EQ(origin.x, 60.0f);
    EXPECT_EQ(origin.y, 45.0f);
}

// Adds a page attached to a project, so that invalidations have somewhere to arrive.
class ShownPanelTest : public PanelTest {
protected:
    ShownPanelTest()
    {
        project.playWindows = {&window};
        // Relative to the panel, so on the page the child covers x -10 to 290 and y 0 to 10,
        // entirely above the panel's top edge at 20.
        child->SetBounds({-20.0f, -20.0f, 300.0f, 10.0f}, false);
        panel->AppendChild(child.Get());
        root->AppendChild(panel.Get());
        root->AttachProjectOrFrame(&project);
        // Drops whatever building and attaching the page recorded, so tests start from an empty
        // list.
        project.invalidations.clear();
    }
    // Detached while the project is still alive, since members are destroyed only after this body.
    ~ShownPanelTest() override { root->DetachProjectOrFrame(&project); }

    TestSupport::FakePlayWindow window;
    TestSupport::FakeProjectOrFrame project;
    ObjectRef<ProjectRootElement> root = MakeObject<ProjectRootElement>();
    ObjectRef<Rectangle> child = MakeObject<Rectangle>();
};

TEST_F(ShownPanelTest, InvalidateCoversChildrenOrTheClippedRectangle)
{
    // Without a visible fill or border the panel paints nothing itself, so its own rectangle is
    // not invalidated.
    panel->SetFillColor(Color::Transparent);
    panel->SetBorderWidth(0.0f);

    // The property changes above may have recorded entries of their own.
    project.invalidations.clear();
    panel->Invalidate();
    // Only the child, which reaches outside the panel.
    ASSERT_EQ(project.invalidations.size(), 1u);
    // The four corner points are turned back into a rectangle: -20 + 10 = -10 and -20 + 20 = 0,
    // with the child's size unchanged.
    EXPECT_EQ(Rect::FromPoints(project.invalidations[0].points.data(), 4), (Rect{-10, 0, 300, 10}));

    // With clipping on, a single invalidation of the panel's bounds replaces the child's, even
    // though the child lies outside them.
    panel->GetContainerElement().SetClipToBounds(true);
    project.invalidations.clear();
    panel->Invalidate();
    ASSERT_EQ(project.invalidations.size(), 1u);
    EXPECT_EQ(Rect::FromPoints(project.invalidations[0].points.data(), 4), (Rect{10, 20, 100, 50}));
}

TEST_F(ShownPanelTest, ClipRectangleStopsAtAVisibleBorder)
{
    panel->SetBorderWidth(4.0f);
    // The border takes 4 from each side: 10 + 4 = 14, 20 + 4 = 24, 100 - 8 = 92 and 50 - 8 = 42.
    EXPECT_EQ(panel->GetClipRect(), (Rect{14, 24, 92, 42}));
    // The width is still 4, but a transparent border takes no room from the clip rectangle.
    panel->SetBorderColor(Color::Transparent);
    EXPECT_EQ(panel->GetClipRect(), (Rect{10, 20, 100, 50}));
    // A visible colour again, so the full rectangle below is due to the zero width alone.
    panel->SetBorderColor(Color::Foreground);
    panel->SetBorderWidth(0.0f);
    EXPECT_EQ(panel->GetClipRect(), (Rect{10, 20, 100, 50}));
}

TEST_F(PanelTest, PageWithOlderRotationNameSetsRotation)
{
    // The panel carries ChildrenRotation, an accepted name for the value that GetRotation returns,
    // next to ordinary attributes and a nested child.
    const std::string page = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                             "<ProjectRootElement Width=\"640\" Height=\"480\">\r\n"
                             "\t<Children>\r\n"
                             "\t\t<Panel X=\"5\" ChildrenRotation=\"30\" BorderWidth=\"2\">\r\n"
                             "\t\t\t<Children>\r\n"
                             "\t\t\t\t<Rectangle X=\"1\"/>\r\n"
                             "\t\t\t</Children>\r\n"
                             "\t\t</Panel>\r\n"
                             "\t</Children>\r\n"
                             "</ProjectRootElement>\r\n";
    auto root = MakeObject<ProjectRootElement>();
    XmlProjectReader reader(XmlTests::Bytes(page), StringBuffer(u"/p.vemx"), root.Get());
    // The reader fills the root it was given, so the results are read from that object.
    reader.ReadProject(StringBuffer(u"/p.vemx"));
    ASSERT_EQ(root->GetChildren().size(), 1u);
    auto* read = dynamic_cast<Drawing::Panel*>(root->GetChildren()[0].Get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetRotation(), 30.0f);
    EXPECT_EQ(read->GetBorderWidth(), 2.0f);
    // The child is still read, so the older attribute name does not disturb the rest of the
    // element.
    ASSERT_EQ(read->GetChildren().size(), 1u);
    EXPECT_NE(XmlTests::WriteDocument(root.Get()).find("Rotation=\"30\""), std::string::npos);
}

} // namespace
