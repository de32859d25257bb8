/*
 * Tests a tabbed container: registration, page selection, the geometry of header, tabs and page
 * area, presses on tabs, drawing and the XML round trip. The fixture holds a panel at fixed bounds
 * under a page root; AddPages fills it and Page reads a page back by index. Outers collects the
 * tab rectangles the panel reports, and DrawnBoxes walks the element tree with DrawTree to learn
 * which leaf boxes get drawn. Text metrics are fixed, so expected coordinates can be worked out by
 * hand.
 */
#include "ElementTestTree.h"
#include "ShapeTestSupport.h"

#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Elements/TabPage.h"
#include "Mimics/DrawingLib/Elements/TabPanel.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "TestSupport/LocaleGuard.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Drawing;

namespace {

using ElementTestTree::Box;

// The tree drawing of the player: hidden elements are skipped with their
// children, each container draws its children through its child transform.
void DrawTree(Element& element, TestSupport::RecordingRenderer& renderer, const DrawContext& context)
{
    // The walk stops here for a page that is not selected, so its whole subtree stays undrawn.
    // IsShown is not the same as GetVisible: the press test below expects a box with Visible off
    // to be drawn.
    if (!element.IsShown())
        return;
    element.Draw(renderer, context);
    IContainer* container = element.AsContainer();
    if (container == nullptr)
        return;
    // The child transform is multiplied onto the current one, and the saved matrix is put back
    // after the loop. Without that, a sibling drawn after this container would still be placed in
    // the container's coordinates.
    const Matrix saved = renderer.GetTransform();
    renderer.MultiplyTransform(container->GetChildTransform());
    for (const ObjectRef<Element>& child : container->GetChildren())
        DrawTree(*child, renderer, context);
    renderer.SetTransform(saved);
}

ObjectRef<TabPage> MakePage(const char16_t* name)
{
    ObjectRef<TabPage> page = MakeObject<TabPage>();
    page->SetPageName(StringBuffer(name));
    return page;
}

ObjectRef<Box> MakeBox(const std::string& name, Rect bounds)
{
    ObjectRef<Box> box = MakeObject<Box>();
    box->name = name;
    box->SetBounds(bounds, false);
    return box;
}

// A panel at (10, 20), 300 x 200, with the fixed text layouts of the fake
// host (7 units a character, 16 a line) and a fixed font size.
class TabPanelTest : public ShapeTests::ShownShapeTest<TabPanel> {
protected:
    TabPanelTest()
    {
        shape->SetBounds({10.0f, 20.0f, 300.0f, 200.0f}, true);
        shape->SetAutoSizeFont(false);
        // The log belongs to no fixture object, so entries left by an earlier test are dropped
        // before the test body starts.
        ElementTestTree::Log().clear();
    }

    TabPanel& Panel() { return *shape; }
    void AddPages(std::initializer_list<const char16_t*> names)
    {
        // The temporary reference from MakePage ends with the statement. From then on the panel's
        // own reference keeps the page alive.
        for (const char16_t* name : names)
            Panel().AppendChild(MakePage(name).Get());
    }
    // The pointer is borrowed and is good while something still holds the page. An index past the
    // last page throws; a child of another type would give null.
    TabPage* Page(std::size_t index) { return dynamic_cast<TabPage*>(Panel().GetChildren().at(index).Get()); }
    std::vector<Rect> Outers()
    {
        std::vector<Rect> outers;
        // A page with Visible off still yields an entry, so an index into the result matches the
        // page index: HeaderAndTabsOnTheTop reads entry 2 while page 1 is hidden.
        Panel().ForEachTab(
            [&](uint32_t, const Rect& outer, const Rect&, bool, bool, bool*) { outers.push_back(outer); });
        return outers;
    }
    std::vector<std::string> DrawnBoxes()
    {
        // The renderer's calls are thrown away; the answer is what the boxes log. Clearing first
        // limits it to this one pass.
        ElementTestTree::Log().clear();
        TestSupport::RecordingRenderer renderer;
        DrawTree(*root, renderer, context);
        return ElementTestTree::Log();
    }
};

TEST_F(TabPanelTest, RegisteredWithItsPropertiesInOrderAndTheOlderLineColorName)
{
    const char16_t panelName[] = u"TabPanel";
    // The lookup takes a begin and an end pointer, the end lying just before the terminating zero:
    // "TabPanel" has 8 letters, hence + 8.
    const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(panelName, panelName + 8);
    ASSERT_EQ(type, &TabPanel::StaticType);
    std::vector<std::u16string> names;
    for (PropertyDescriptor* pd : type->GetDescriptors())
        names.emplace_back(pd->GetName());
    EXPECT_EQ(names,
              (std::vector<std::u16string>{u"Children", u"GridSpacing", u"ClipToBounds", u"HeaderVisible", u"Font",
                                           u"AutoSizeFont", u"SelectedPageIndex", u"MinTabSize", u"HeaderSide",
                                           u"ActiveTabColor", u"InactiveTabColor", u"BorderColor", u"TextColor",
                                           u"PermissionLevelRequested", u"UserActionPasswordTimeout"}));
    const char16_t pageName[] = u"TabPage";
    EXPECT_EQ(TypeDescriptor::FindTypeDescriptorByName(pageName, pageName + 7), &TabPage::StaticType);

    const char16_t lineColor[] = u"LineColor";
    // LineColor is missing from the list above, yet it leads to the same descriptor as
    // BorderColor.
    EXPECT_EQ(Panel().FindPropertyDescriptor(lineColor, lineColor + 9), &TabPanel::BorderColorPD);
    EXPECT_TRUE(Panel().CanInsert(&TabPage::StaticType));
    EXPECT_FALSE(Panel().CanInsert(&Rectangle::StaticType));

    const ObjectRef<TabPage> page = MakeObject<TabPage>();
    EXPECT_EQ(page->GetPageName(), StringBuffer(u"New Page"));
    EXPECT_EQ(page->GetRect(), (Rect{0, 0, 100, 100}));
    EXPECT_FALSE(page->IsShown());
}

TEST_F(TabPanelTest, OnlyPagesGoIntoAPanel)
{
    // The reporter has to exist before AppendChild, since the refusal is reported as a failed
    // check during that call.
    TestSupport::RecordingFatalReporter reports;
    const ObjectRef<Rectangle> rectangle = MakeObject<Rectangle>();
    Panel().AppendChild(rectangle.Get());
    EXPECT_TRUE(Panel().GetChildren().empty());
    EXPECT_EQ(rectangle->GetContainer(), nullptr);
    EXPECT_TRUE(reports.HasExpression(u"_containerElement->CanInsert(child->GetType())"));
}

TEST_F(TabPanelTest, SelectedPageIndexIsClampedToThePages)
{
    Panel().SetSelectedPageIndex(3);
    EXPECT_EQ(Panel().GetSelectedPageIndex(), -1);
    AddPages({u"One", u"Two", u"Three"});
    struct Case {
        int32_t set;
        int32_t read;
    };
    // With three pages the range is -1 to 2: 7 is cut to the last index 2, -5 is raised to -1, and
    // 1 and 0 pass unchanged. So a panel with pages can still have none selected.
    for (const Case c : {Case{7, 2}, Case{-5, -1}, Case{1, 1}, Case{0, 0}}) {
        Panel().SetSelectedPageIndex(c.set);
        EXPECT_EQ(Panel().GetSelectedPageIndex(), c.read) << c.set;
    }
}

TEST_F(TabPanelTest, InsertionSelectsTheFirstPageAndFollowsTheSelectedOne)
{
    ShapeTests::PropertyEventLog log(&Panel());
    AddPages({u"One"});
    EXPECT_EQ(Panel().GetSelectedPage(), Page(0));
    // A leading plus marks the event that opens a pair. The selection pair lies inside the
    // Children pair, so the first page is already selected when the Children change is announced
    // as done.
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"+Children", "+SelectedPageIndex", "SelectedPageIndex", "Children"}));

    AddPages({u"Two", u"Three"});
    EXPECT_EQ(Panel().GetSelectedPage(), Page(0));
    Panel().SetSelectedPageIndex(2);
    TabPage* third = Page(2);
    const ObjectRef<TabPage> first = MakePage(u"Zero");
    // Appending behind the selected page left the selection alone; inserting at index 0 makes the
    // new page the selected one and hides the page that was shown.
    Panel().InsertChild(0, first.Get());
    EXPECT_EQ(Panel().GetSelectedPage(), first.Get());
    EXPECT_FALSE(third->IsShown());
    EXPECT_TRUE(first->IsShown());
}

TEST_F(TabPanelTest, RemovalMovesTheSelectionAsTheRulesSay)
{
    AddPages({u"One", u"Two", u"Three"});
    Panel().SetSelectedPageIndex(1);
    {
        // The selected page, not the last: the next one follows, its number unchanged, no event.
        ShapeTests::PropertyEventLog log(&Panel());
        TabPage* next = Page(2);
        // Removing Two moves Three to index 1. The index stays 1 while the page behind it changes,
        // so a listener that watches SelectedPageIndex alone hears nothing of the switch.
        Panel().RemoveChildAt(1);
        EXPECT_EQ(Panel().GetSelectedPage(), next);
        EXPECT_EQ(log.events, (std::vector<std::string>{"+Children", "Children"}));
    }
    {
        // A page before the selected one: both events, same page.
        ShapeTests::PropertyEventLog log(&Panel());
        TabPage* selected = Panel().GetSelectedPage();
        // Three sits at index 1 here; removing One in front of it shifts it to 0, so the index
        // must change for the selection to stay on the same page.
        Panel().RemoveChildAt(0);
        EXPECT_EQ(Panel().GetSelectedPage(), selected);
        EXPECT_EQ(Panel().GetSelectedPageIndex(), 0);
        EXPECT_EQ(log.events,
                  (std::vector<std::string>{"+Children", "+SelectedPageIndex", "SelectedPageIndex", "Children"}));
    }
    AddPages({u"Four"});
    Panel().SetSelectedPageIndex(1);
    TabPage* before = Page(0);
    // With no page behind it to take over, a removed selected page hands the selection to the one
    // before it. Removing the last remaining page leaves null and -1.
    Panel().RemoveChildAt(1);
    EXPECT_EQ(Panel().GetSelectedPage(), before);
    Panel().RemoveChildAt(0);
    EXPECT_EQ(Panel().GetSelectedPage(), nullptr);
    EXPECT_EQ(Panel().GetSelectedPageIndex(), -1);
}

TEST_F(TabPanelTest, HeaderAndTabsOnTheTop)
{
    AddPages({u"One", u"Two", u"Three"});
    // Caption height 16: header height 22, tabs 27 and 41 wide with 3 units of padding each side.
    EXPECT_EQ(Panel().GetHeader(), (Rect{14, 20, 96, 22}));
    // "One" and "Two" are 21 + 6 = 27 wide, "Three" 35 + 6 = 41. The tabs start at 14, 14 + 27 =
    // 41 and 41 + 27 = 68; an outer rectangle is one unit wider than its step, so neighbours
    // overlap by one. The selected tab has the full height of 22, the others start 3 lower, and
    // the three end at y = 42.
    EXPECT_EQ(Outers(), (std::vector<Rect>{{14, 20, 28, 22}, {41, 23, 28, 19}, {68, 23, 42, 19}}));
    // The page lies one unit inside the page area on its four sides: it runs from (11, 42) to
    // (309, 219), the area from (10, 41) to (310, 220).
    EXPECT_EQ(Panel().GetPageRect(), (Rect{0, 0, 298, 177}));
    EXPECT_EQ(Panel().GetChildTransform().TransformPoint({0, 0}), (Vector{11, 42}));
    EXPECT_EQ(Panel().GetPageArea(), (Rect{10, 41, 300, 179}));
    EXPECT_EQ(Page(1)->GetRect(), Panel().GetPageRect());

    // The minimum replaces the natural width of 27, so the second tab starts at 14 + 40 = 54.
    Panel().SetMinTabSize(40.0f);
    const std::vector<Rect> outers = Outers();
    EXPECT_EQ(outers[0], (Rect{14, 20, 41, 22}));
    EXPECT_EQ(outers[1].x, 54.0f);

    // A page that is not visible takes no room in the header.
    Page(1)->SetVisible(false);
    EXPECT_EQ(Outers()[2].x, 54.0f);

    Panel().SetHeaderVisible(false);
    EXPECT_EQ(Panel().GetPageRect(), (Rect{0, 0, 300, 200}));
    EXPECT_EQ(Panel().GetChildTransform().TransformPoint({0, 0}), (Vector{10, 20}));
}

TEST_F(TabPanelTest, HeaderAndTabsOnTheLeft)
{
    AddPages({u"One", u"Three"});
    Panel().SetMinTabSize(40.0f);
    Panel().SetHeaderSide(Side::Left);
    // As wide as the widest caption plus 9; each tab's union widens the header by one.
    EXPECT_EQ(Panel().GetHeader(), (Rect{10, 24, 47, 45}));
    // Tabs are stacked here: the second starts at 24 + 22 = 46, one unit before the first ends.
    // The selected one reaches 3 units further left, and both end at x = 58. The minimum of 40
    // does not raise their height of 23.
    EXPECT_EQ(Outers(), (std::vector<Rect>{{10, 24, 48, 23}, {13, 46, 45, 23}}));
    EXPECT_EQ(Panel().GetPageRect(), (Rect{0, 0, 252, 198}));
    EXPECT_EQ(Panel().GetChildTransform().TransformPoint({0, 0}), (Vector{57, 21}));
    EXPECT_EQ(Panel().GetPageArea(), (Rect{56, 20, 254, 200}));

    Element* capturing = nullptr;
    // y = 60 lies in the second tab, which spans 46 to 69; the first ends at 47.
    Panel().OnMouseDown(&window, true, 20.0f, 60.0f, capturing);
    EXPECT_EQ(Panel().GetSelectedPageIndex(), 1);
}

TEST_F(TabPanelTest, AutoSizeFontFollowsThePanelSize)
{
    AddPages({u"One"});
    struct Case {
        Rect bounds;
        bool autoSize;
        float size;
    };
    // The first and last case share their bounds, so the step from 10 to 18 comes from the flag
    // alone. With the flag off, the size does not stay at the last automatic value of 20.
    const Case cases[]
        = {{{0, 0, 100, 300}, true, 10.0f}, {{0, 0, 400, 300}, true, 20.0f}, {{0, 0, 100, 300}, false, 18.0f}};
    for (const Case& c : cases) {
        Panel().SetAutoSizeFont(c.autoSize);
        Panel().SetBounds(c.bounds, true);
        ASSERT_NE(Page(0)->GetTabLayout(), nullptr);
        EXPECT_EQ(Page(0)->GetTabLayout()->GetFont()._size, c.size) << c.bounds.width;
        EXPECT_EQ(Page(0)->GetTabLayout()->GetText(), StringBuffer(u"One"));
    }
}

TEST_F(TabPanelTest, PressOnATabSwitchesPagesAndKeepsTheirChildren)
{
    AddPages({u"One", u"Two"});
    const ObjectRef<Box> first = MakeBox("first", {5, 5, 20, 20});
    const ObjectRef<Box> second = MakeBox("second", {5, 5, 20, 20});
    Page(0)->AppendChild(first.Get());
    Page(1)->AppendChild(second.Get());
    // The cleared flag is a mark: finding it still cleared after switching away and back shows
    // that the box was kept and not built anew.
    first->SetVisible(false);
    EXPECT_EQ(DrawnBoxes(), (std::vector<std::string>{"first.Draw"}));

    Element* capturing = nullptr;
    // x = 50 lies in the second tab, which spans 41 to 69; the first ends at 42.
    Panel().OnMouseDown(&window, true, 50.0f, 30.0f, capturing);
    EXPECT_EQ(capturing, &Panel());
    EXPECT_EQ(Panel().GetSelectedPageIndex(), 1);
    EXPECT_FALSE(first->IsEffectivelyVisible());
    EXPECT_TRUE(second->IsEffectivelyVisible());
    EXPECT_EQ(DrawnBoxes(), (std::vector<std::string>{"second.Draw"}));

    std::vector<Element*> visited;
    // The walk yields neither the pages themselves nor the children of the page that is not
    // selected.
    Panel().VisitElements(false, [&](Element* element, bool*) { visited.push_back(element); });
    EXPECT_EQ(visited, (std::vector<Element*>{second.Get()}));

    // A press inside the page area goes to the selected page's child.
    capturing = nullptr;
    // Page coordinates start at (11, 42), so this point is (10, 10) on the page, inside the second
    // box at (5, 5, 20, 20).
    Panel().OnMouseDown(&window, true, 21.0f, 52.0f, capturing);
    EXPECT_EQ(capturing, second.Get());

    // Back to the first tab, also while the page is edited: the child is the same, its state kept.
    capturing = nullptr;
    Panel().OnMouseDown(&window, false, 20.0f, 30.0f, capturing);
    EXPECT_EQ(capturing, &Panel());
    EXPECT_EQ(Panel().GetChildren().at(0)->AsContainer()->GetChildren().at(0).Get(), first.Get());
    EXPECT_FALSE(first->GetVisible());
    EXPECT_EQ(DrawnBoxes(), (std::vector<std::string>{"first.Draw"}));

    // The tab of the selected page still captures the press.
    ShapeTests::PropertyEventLog log(&Panel());
    capturing = nullptr;
    Panel().OnMouseDown(&window, true, 20.0f, 30.0f, capturing);
    EXPECT_EQ(capturing, &Panel());
    EXPECT_TRUE(log.events.empty());
}

TEST_F(TabPanelTest, SelectionPathRaisesOneEventPairAndRedrawsBothPages)
{
    AddPages({u"One", u"Two"});
    ShapeTests::PropertyEventLog log(&Panel());
    // Requests made while the pages were added are dropped, so what is found afterwards comes from
    // the switch.
    project.invalidations.clear();
    Panel().SetSelectedPageIndex(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"+SelectedPageIndex", "SelectedPageIndex"}));
    EXPECT_FALSE(project.invalidations.empty());
    EXPECT_FALSE(Page(0)->IsShown());
    EXPECT_TRUE(Page(1)->IsShown());
}

TEST_F(TabPanelTest, DrawsFillsUnderOutlinesAndOneCaptionPerShownTab)
{
    AddPages({u"One", u"Two", u"Three"});
    Page(2)->SetVisible(false);
    TestSupport::RecordingRenderer renderer;
    Panel().Draw(renderer, context);
    std::vector<std::string> names;
    // Runs of equal calls are folded into one name, which fixes the order of drawing but not how
    // many lines make an outline. The fills have to come first, or they would paint over outlines.
    for (const std::string& name : renderer.DrawingCallNames()) {
        if (names.empty() || names.back() != name)
            names.push_back(name);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"FillRectangle", "DrawPlainLine", "DrawTextLayout", "DrawPlainLine",
                                        "DrawTextLayout", "DrawPlainLine"}));
    const std::vector<TestSupport::RendererCall> fills = renderer.CallsNamed("FillRectangle");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].argb, Argb(Color::Background));
    EXPECT_EQ(fills[1].argb, Argb(Color::InactivePanelFace));
    const std::vector<TestSupport::RendererCall> captions = renderer.CallsNamed("DrawTextLayout");
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_EQ(captions[0].layout->GetText(), StringBuffer(u"One"));
    // Centred in the inner rectangle (14, 23, 27, 19), one unit down.
    EXPECT_EQ(captions[0].points.at(0), (Vector{17, 24}));
    for (const TestSupport::RendererCall& line : renderer.CallsNamed("DrawPlainLine"))
        EXPECT_EQ(line.argb, Argb(Color::Foreground));

    Panel().SetHeaderVisible(false);
    renderer.Clear();
    Panel().Draw(renderer, context);
    EXPECT_TRUE(renderer.DrawingCallNames().empty());
}

TEST_F(TabPanelTest, TranslatableCaptionFollowsTheLanguage)
{
    Dictionary& dictionary = Dictionary::Instance();
    const int32_t previous = dictionary.GetCurrentLanguage();
    // In an empty dictionary the test language would itself take index 0, the index the source
    // phrase is stored under, so another language goes in first.
    if (dictionary.GetLanguages().empty())
        dictionary.AddLanguage(StringBuffer(u"English"));
    const int32_t language = dictionary.AddLanguage(StringBuffer(u"TabPanelTestLanguage"));
    dictionary.AddPhrase(0, StringBuffer(u"Motors"), StringBuffer(u"Motors"));
    dictionary.AddPhrase(language, StringBuffer(u"Motors"), StringBuffer(u"Moteurs"));
    AddPages({u"Motors"});
    EXPECT_EQ(Page(0)->GetTabLayout()->GetText(), StringBuffer(u"Motors"));
    dictionary.SetCurrentLanguage(language);
    // What a language change does: the same text written back through the setter.
    Page(0)->SetPageName(Page(0)->GetPageName());
    EXPECT_EQ(Page(0)->GetTabLayout()->GetText(), StringBuffer(u"Moteurs"));
    EXPECT_EQ(Page(0)->GetPageName(), StringBuffer(u"Motors"));
    // The dictionary is one instance for the process, so the former language is put back for the
    // tests that follow.
    dictionary.SetCurrentLanguage(previous);
}

TEST(TabPanelPageFileTest, ReadsAndIsWrittenBackByteForByte)
{
    TestSupport::FakeDrawingApplication application;
    const std::vector<uint8_t> bytes = XmlTests::ReadDataFile("project-tabpanel.vemx");
    // Reading and writing are repeated under different locales, because a locale's decimal
    // separator must not reach the numbers in the file. A failed ASSERT leaves the lambda, not the
    // test.
    TestSupport::ForEachTextFormLocale([&] {
        const ObjectRef<ProjectRootElement> root = ShapeTests::LoadPage(bytes);
        ASSERT_EQ(root->GetChildren().size(), 1u);
        auto* panel = dynamic_cast<TabPanel*>(root->GetChildren()[0].Get());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetHeaderSide(), Side::Bottom);
        EXPECT_FALSE(panel->GetAutoSizeFont());
        EXPECT_EQ(panel->GetMinTabSize(), 40.0f);
        EXPECT_EQ(panel->GetBorderColor(), Color::Blue);
        ASSERT_EQ(panel->GetChildren().size(), 2u);
        EXPECT_EQ(panel->GetSelectedPageIndex(), 0);
        auto* valves = dynamic_cast<TabPage*>(panel->GetChildren()[1].Get());
        ASSERT_NE(valves, nullptr);
        EXPECT_EQ(valves->GetPageName(), StringBuffer(u"Valves"));
        EXPECT_EQ(valves->GetColor(), Color::Gray);
        EXPECT_EQ(valves->GetChildren().size(), 1u);
        EXPECT_EQ(XmlTests::WriteDocument(root.Get()), XmlTests::AsString(bytes));
    });
}

} // namespace
