/*
 * Tests Rectangle from its type registration to its drawing and redraw requests. The basic fixture
 * draws a lone rectangle into a recording renderer, with colours looked up in a colour table for
 * the theme selected at that moment. A derived fixture puts the same rectangle on a page in a play
 * window, where the fake project records invalidations. The table-driven tests reuse one
 * rectangle, so each case sets every property it depends on. The last test needs no fixture and
 * compares new rectangles with their descriptors' defaults.
 */
#include "../Xml/XmlTestSupport.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/NotImplementedException.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Drawing;

namespace {

// The rectangle sits at (10, 20) and measures 100 by 50, and the expected numbers in the tests
// derive from that. The context must be given the table before anything is drawn, since colours
// are resolved through it.
class RectangleTest : public testing::Test {
protected:
    RectangleTest()
    {
        rectangle->SetBounds({10.0f, 20.0f, 100.0f, 50.0f}, false);
        context.colorTable = table.Get();
    }

    // Draws the rectangle and answers the drawing calls.
    std::vector<TestSupport::RendererCall> DrawCalls()
    {
        TestSupport::RecordingRenderer renderer;
        rectangle->Draw(renderer, context);
        std::vector<TestSupport::RendererCall> calls;
        // The renderer also records the query for the update region. It paints nothing, so it is
        // left out of the answer.
        for (const TestSupport::RendererCall& call : renderer.calls) {
            if (call.name != "IsInUpdateRegion")
                calls.push_back(call);
        }
        return calls;
    }

    // Looks the colour up in the theme selected now, so the result changes when a test switches
    // the theme.
    uint32_t Argb(Color color) const { return table->GetArgb(color, application.selectedTheme); }

    // Members are built in the order of declaration, so the application exists before the objects
    // below and is destroyed after them.
    TestSupport::FakeDrawingApplication application;
    ObjectRef<ColorTable> table = MakeObject<ColorTable>();
    ObjectRef<Rectangle> rectangle = MakeObject<Rectangle>();
    DrawContext context;
};

TEST_F(RectangleTest, RegisteredWithItsNineProperties)
{
    const char16_t name[] = u"Rectangle";
    // The name is passed as a begin and end pointer. "Rectangle" has 9 letters, so the end lies on
    // the terminating zero, which is not part of the name.
    const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name, name + 9);
    ASSERT_EQ(type, &Rectangle::StaticType);
    EXPECT_EQ(type->GetBase(), &MovableSizableRectangularElement::StaticType);
    std::vector<std::u16string> names;
    // Only the type's own descriptors are listed; Width, Height, X and Y belong to its base
    // classes. The comparison also fixes their order.
    for (PropertyDescriptor* pd : type->GetDescriptors())
        names.emplace_back(pd->GetName());
    EXPECT_EQ(
        names,
        (std::vector<std::u16string>{u"BorderWidth", u"BorderStyle", u"LinePosition", u"BorderColor", u"FillColor",
                                     u"FillPattern", u"FillPatternColor", u"LightingStyle", u"CornerRoundRadius"}));
    const ObjectRef<Object> created = type->CreateInstance();
    ASSERT_NE(dynamic_cast<Rectangle*>(created.Get()), nullptr);
    // A rectangle at its defaults writes none of them.
    EXPECT_EQ(XmlTests::WriteDocument(created.Get()), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Rectangle/>\r\n");
    // Generic names for a line colour and lighting style lead to the rectangle's own descriptors,
    // here BorderColor for the line.
    EXPECT_EQ(rectangle->GetLineColorPD(), &Rectangle::BorderColorPD);
    EXPECT_EQ(rectangle->GetLightingStylePD(), &Rectangle::LightingStylePD);
}

TEST_F(RectangleTest, DefaultDrawsBorderThenFillInTheThemeColours)
{
    const std::vector<TestSupport::RendererCall> calls = DrawCalls();
    ASSERT_EQ(calls.size(), 2u);
    // By default the border lies inside the element, so its rectangle equals the bounds.
    EXPECT_EQ(calls[0].text, "DrawRectangle(FF000000, 0, 1, {10 20 100 50}, 0)");
    EXPECT_EQ(calls[1].name, "FillRectangle");
    EXPECT_EQ(calls[1].argb, 0xFFFFFFFFu);
    EXPECT_EQ(calls[1].lighting, 0);
    EXPECT_EQ(calls[1].lightingAlpha, 0u);
    EXPECT_EQ(calls[1].pattern, 0);
    EXPECT_EQ(calls[1].patternArgb, 0xFF000000u);
    // The fill is inset by the border width less 0.07, so it reaches slightly under the border: 10
    // + 0.93 = 10.93, and 100 - 2 * 0.93 = 98.14 for the width.
    EXPECT_FLOAT_EQ(calls[1].rect.x, 10.93f);
    EXPECT_FLOAT_EQ(calls[1].rect.y, 20.93f);
    EXPECT_FLOAT_EQ(calls[1].rect.width, 98.14f);
    EXPECT_FLOAT_EQ(calls[1].rect.height, 48.14f);
    EXPECT_EQ(calls[1].radius, 0.0f);
}

TEST_F(RectangleTest, ThemeRecoloursWithoutAnyPropertyChange)
{
    // Only the selected theme changes between the two drawings. The rectangle stores colour names
    // rather than ARGB values, so it needs no update.
    application.selectedTheme = ColorTable::kThemeDay;
    const std::vector<TestSupport::RendererCall> day = DrawCalls();
    application.selectedTheme = ColorTable::kThemeNight;
    const std::vector<TestSupport::RendererCall> night = DrawCalls();
    ASSERT_EQ(day.size(), 2u);
    ASSERT_EQ(night.size(), 2u);
    EXPECT_EQ(day[0].argb, 0xFF000000u);
    EXPECT_EQ(night[0].argb, 0xFFC0C0C0u);
    EXPECT_EQ(day[1].argb, 0xFFFFFFFFu);
    EXPECT_EQ(night[1].argb, 0xFF000000u);
}

// One row of input properties with the two rectangles and the fill radius they must lead to.
struct GeometryCase {
    const char* name;
    LinePosition position;
    float width; // element width; height 50
    float borderWidth;
    float cornerRadius;
    Rect border; // rectangle given to DrawRectangle
    Rect fill;   // rectangle given to FillRectangle
    float fillRadius;
};

TEST_F(RectangleTest, BorderAndFillFollowTheLinePosition)
{
    // A border of 4 grows the rectangle by 4 on each side when outside and by 2 when centered. The
    // fill is not inset outside, is inset by 2 - 0.07 = 1.93 centered and by 4 - 0.07 = 3.93
    // inside. For the width of 3, the centered growth of 4 in total is larger, so the border's
    // width is 0. The fill radius is the corner radius less the border width, 10 - 4 = 6, and
    // stops at 0 for a border of 12.
    const GeometryCase cases[] = {
        {"outside", LinePosition::Outside, 100.0f, 4.0f, 0.0f, {6, 16, 108, 58}, {10, 20, 100, 50}, 0.0f},
        {"centered",
         LinePosition::Centered,
         100.0f,
         4.0f,
         0.0f,
         {8, 18, 104, 54},
         {11.93f, 21.93f, 96.14f, 46.14f},
         0.0f},
        {"centered, not wider than the growth",
         LinePosition::Centered,
         3.0f,
         4.0f,
         0.0f,
         {8, 18, 0, 54},
         {11.93f, 21.93f, -0.86f, 46.14f},
         0.0f},
        {"rounded",
         LinePosition::Inside,
         100.0f,
         4.0f,
         10.0f,
         {10, 20, 100, 50},
         {13.93f, 23.93f, 92.14f, 42.14f},
         6.0f},
        {"rounded under a wide border",
         LinePosition::Inside,
         100.0f,
         12.0f,
         10.0f,
         {10, 20, 100, 50},
         {21.93f, 31.93f, 76.14f, 26.14f},
         0.0f},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        rectangle->SetWidth(c.width);
        rectangle->SetLinePosition(c.position);
        rectangle->SetBorderWidth(c.borderWidth);
        rectangle->SetCornerRoundRadius(c.cornerRadius);
        const std::vector<TestSupport::RendererCall> calls = DrawCalls();
        // Stops the test before the calls are indexed if one of the two is absent.
        ASSERT_EQ(calls.size(), 2u);
        ASSERT_EQ(calls[0].name, "DrawRectangle");
        EXPECT_EQ(calls[0].rect, c.border);
        EXPECT_EQ(calls[0].width, c.borderWidth);
        EXPECT_EQ(calls[0].radius, c.cornerRadius);
        ASSERT_EQ(calls[1].name, "FillRectangle");
        // The 0.07 overlap has no exact float form, so the fill is compared with a tolerance,
        // while the border's whole numbers are compared exactly.
        EXPECT_FLOAT_EQ(calls[1].rect.x, c.fill.x);
        EXPECT_FLOAT_EQ(calls[1].rect.y, c.fill.y);
        EXPECT_FLOAT_EQ(calls[1].rect.width, c.fill.width);
        EXPECT_FLOAT_EQ(calls[1].rect.height, c.fill.height);
        EXPECT_EQ(calls[1].radius, c.fillRadius);
    }
}

TEST_F(RectangleTest, InvisibleColoursDrawNothingOutsideDesignView)
{
    // Each row pairs the colour settings with the names of the calls they must produce.
    struct ColourCase {
        const char* name;
        Color border;
        float borderWidth;
        Color fill;
        FillPattern pattern;
        Color patternColor;
        std::vector<std::string> calls;
    };
    // The border needs both a visible colour and a width above zero. The fill is drawn if its
    // colour is visible, and a visible pattern over a transparent fill is enough as well. Only
    // when pattern and fill are both transparent does it disappear.
    const ColourCase cases[] = {
        {"transparent border",
         Color::Transparent,
         1.0f,
         Color::Background,
         FillPattern::Solid,
         Color::Foreground,
         {"FillRectangle"}},
        {"no border width",
         Color::Foreground,
         0.0f,
         Color::Background,
         FillPattern::Solid,
         Color::Foreground,
         {"FillRectangle"}},
        {"transparent solid fill",
         Color::Foreground,
         1.0f,
         Color::Transparent,
         FillPattern::Solid,
         Color::Foreground,
         {"DrawRectangle"}},
        {"pattern over a transparent fill",
         Color::Transparent,
         1.0f,
         Color::Transparent,
         FillPattern::SmallCheckerboard,
         Color::Foreground,
         {"FillRectangle"}},
        {"transparent pattern and fill",
         Color::Transparent,
         1.0f,
         Color::Transparent,
         FillPattern::SmallCheckerboard,
         Color::Transparent,
         {}},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        rectangle->SetBorderColor(c.border);
        rectangle->SetBorderWidth(c.borderWidth);
        rectangle->SetFillColor(c.fill);
        rectangle->SetFillPattern(c.pattern);
        rectangle->SetFillPatternColor(c.patternColor);
        std::vector<std::string> names;
        for (const TestSupport::RendererCall& call : DrawCalls())
            names.push_back(call.name);
        EXPECT_EQ(names, c.calls);
    }

    // Design view keeps an invisible border visible as a grid-coloured hairline.
    context.designView = true;
    // The rectangle still has the settings of the last case, which drew nothing in normal view, so
    // the single call here is due to design view alone.
    const std::vector<TestSupport::RendererCall> design = DrawCalls();
    ASSERT_EQ(design.size(), 1u);
    EXPECT_EQ(design[0].argb, Argb(Color::Grid));
    EXPECT_EQ(design[0].width, 1.0f);
}

TEST_F(RectangleTest, LightingTakesItsStrengthFromTheTheme)
{
    rectangle->SetLightingStyle(LightingStyle::Vertical);
    // The style stays the same in both passes, yet the strength passed to the renderer is 255 by
    // day and 26 by night.
    for (const auto& [theme, intensity] :
         {std::pair{ColorTable::kThemeDay, 255u}, std::pair{ColorTable::kThemeNight, 26u}}) {
        application.selectedTheme = theme;
        const std::vector<TestSupport::RendererCall> calls = DrawCalls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1].lighting, static_cast<int>(LightingStyle::Vertical));
        EXPECT_EQ(calls[1].lightingAlpha, intensity);
    }
}

TEST_F(RectangleTest, OutsideTheUpdateRegionNothingIsDrawn)
{
    TestSupport::RecordingRenderer renderer;
    // The rectangle ends at x 110 and y 70, far from this region.
    renderer.SetUpdateRegion(Rect{500.0f, 500.0f, 10.0f, 10.0f});
    rectangle->Draw(renderer, context);
    EXPECT_TRUE(renderer.DrawingCallNames().empty());
}

TEST_F(RectangleTest, UnknownLinePositionIsNotImplemented)
{
    // The setter accepts the value without complaint. It is the computation of the geometry that
    // throws, both when the outer rectangle is asked for and when drawing.
    rectangle->SetLinePosition(static_cast<LinePosition>(3));
    EXPECT_THROW(rectangle->GetOuterRect(), NotImplementedException);
    TestSupport::RecordingRenderer renderer;
    EXPECT_THROW(rectangle->Draw(renderer, context), NotImplementedException);
}

// A rectangle on a page shown in a play window.
class ShownRectangleTest : public RectangleTest {
protected:
    // The rectangle joins the page before the page is attached, so attaching reaches it too.
    // Entries recorded during this setup are dropped at the end.
    ShownRectangleTest()
    {
        project.playWindows = {&window};
        root->AppendChild(rectangle.Get());
        root->AttachProjectOrFrame(&project);
        project.invalidations.clear();
    }
    // The body runs before the members are destroyed, so the page lets go of the project while
    // both still exist.
    ~ShownRectangleTest() override { root->DetachProjectOrFrame(&project); }

    TestSupport::FakePlayWindow window;
    TestSupport::FakeProjectOrFrame project;
    ObjectRef<ProjectRootElement> root = MakeObject<ProjectRootElement>();
};

TEST_F(ShownRectangleTest, InvalidateSkipsWhatCannotShow)
{
    // The last field tells whether a call to Invalidate must reach the project.
    struct InvalidateCase {
        const char* name;
        Color border;
        float borderWidth;
        Color fill;
        bool flash;
        bool redrawn;
    };
    // A redraw needs a visible fill colour, a visible border with a width, or flashing. Flashing
    // counts even when all colours are transparent.
    const InvalidateCase cases[] = {
        {"opaque fill", Color::Transparent, 0.0f, Color::Background, false, true},
        {"visible border only", Color::Foreground, 1.0f, Color::Transparent, false, true},
        {"border without width", Color::Foreground, 0.0f, Color::Transparent, false, false},
        {"nothing visible", Color::Transparent, 1.0f, Color::Transparent, false, false},
        {"nothing visible but flashing", Color::Transparent, 1.0f, Color::Transparent, true, true},
    };
    for (const InvalidateCase& c : cases) {
        SCOPED_TRACE(c.name);
        rectangle->SetBorderColor(c.border);
        rectangle->SetBorderWidth(c.borderWidth);
        rectangle->SetFillColor(c.fill);
        rectangle->SetFlash(c.flash);
        // A visible pattern alone asks for no redraw.
        rectangle->SetFillPattern(FillPattern::SmallCheckerboard);
        // The setters above request redraws themselves, and those must not be counted with the
        // explicit call.
        project.invalidations.clear();
        rectangle->Invalidate();
        ASSERT_EQ(project.invalidations.size(), c.redrawn ? 1u : 0u);
        if (c.redrawn) {
            // The area arrives as the four corners of the outer rectangle. The border is already
            // included, so no margin is added.
            EXPECT_EQ(project.invalidations[0].points.size(), 4u);
            EXPECT_EQ(project.invalidations[0].margin, 0.0f);
        }
    }
}

TEST_F(ShownRectangleTest, OuterRectangleIsRedrawn)
{
    rectangle->SetLinePosition(LinePosition::Outside);
    rectangle->SetBorderWidth(4.0f);
    project.invalidations.clear();
    rectangle->Invalidate();
    ASSERT_EQ(project.invalidations.size(), 1u);
    // The border of 4 lies wholly outside: 10 - 4 = 6 and 20 - 4 = 16, with 8 added to the width
    // and the height.
    EXPECT_EQ(Rect::FromPoints(project.invalidations[0].points.data(), 4), (Rect{6, 16, 108, 58}));
}

TEST_F(ShownRectangleTest, SettersRedrawTheOldAreaWhereItMatters)
{
    // Opaque to transparent: the old fill is redrawn away before the change.
    rectangle->SetBorderWidth(0.0f);
    // With no border width, the fill is the only thing that can show.
    project.invalidations.clear();
    rectangle->SetFillColor(Color::Transparent);
    // After the change nothing is visible and a request would be skipped, so this one must have
    // been made while the fill was still opaque.
    EXPECT_EQ(project.invalidations.size(), 1u);

    // Makes the rectangle visible again, as the lighting change would otherwise request nothing.
    rectangle->SetFillColor(Color::Background);
    project.invalidations.clear();
    rectangle->SetLightingStyle(LightingStyle::Radial); // after the change only
    EXPECT_EQ(project.invalidations.size(), 1u);

    project.invalidations.clear();
    rectangle->SetCornerRoundRadius(3.0f);
    rectangle->SetCornerRoundRadius(3.0f);
    rectangle->SetLightingStyle(LightingStyle::Radial);
    // Three setter calls lead to one request: the first radius is new, while the repeated radius
    // and the lighting style already set are ignored.
    EXPECT_EQ(project.invalidations.size(), 1u);
}

TEST_F(ShownRectangleTest, RedrawUsesThePagesColourTable)
{
    // The page's table makes Background transparent: the rectangle then cannot show.
    const char16_t* path = u"D:\\tables\\clear.colortable";
    // The page's file is served from the fake application's map. Both colours have alpha 00, which
    // covers the default fill, Background, and the default border, Foreground.
    application.files[path]
        = XmlTests::Bytes("<?xml version=\"1.0\"?>\n<ThemeCollection><Colors>"
                          "<Color String=\"Background;Day=#00FFFFFF\"/><Color String=\"Foreground;Day=#00000000\"/>"
                          "</Colors></ThemeCollection>");
    root->SetColorTableFile(StringBuffer(path));
    // Without a loaded table the final check would not be testing the page's colours, so the test
    // stops here.
    ASSERT_NE(root->GetSharedColorTableFile(), nullptr);
    project.invalidations.clear();
    rectangle->Invalidate();
    // Neither property is set to Transparent. Visibility is therefore decided by the ARGB value in
    // the page's table and not by the colour's name.
    EXPECT_TRUE(project.invalidations.empty());
}

// A new rectangle stores its defaults as constants, without reading the
// descriptors: each must still hold what its descriptor calls the default,
// through every class of its chain.
TEST(RectangleDefaultsTest, NewRectangleHoldsEveryDescriptorsDefault)
{
    // Covers the rectangle's own properties and those inherited from its base classes. A property
    // added to the chain is checked only once it is listed here.
    ValuePropertyDescriptor* const descriptors[] = {
        &SizableRectangularElement::WidthPD,
        &SizableRectangularElement::HeightPD,
        &MovableSizableRectangularElement::XPD,
        &MovableSizableRectangularElement::YPD,
        &Rectangle::BorderWidthPD,
        &Rectangle::BorderStylePD,
        &Rectangle::LinePositionPD,
        &Rectangle::BorderColorPD,
        &Rectangle::FillColorPD,
        &Rectangle::FillPatternPD,
        &Rectangle::FillPatternColorPD,
        &Rectangle::LightingStylePD,
        &Rectangle::CornerRoundRadiusPD,
        &Element::VisiblePD,
        &Element::FlashColorPD,
        &Element::LockOverlayColorPD,
    };
    // Made directly and by the page reader's way, through the type.
    const ObjectRef<Object> made[] = {MakeObject<Rectangle>(), Rectangle::StaticType.CreateInstance()};
    // No bounds are set on these objects, unlike in the fixture, so position and size still hold
    // their initial values.
    for (const ObjectRef<Object>& rectangle : made) {
        ASSERT_NE(rectangle.Get(), nullptr);
        for (ValuePropertyDescriptor* pd : descriptors) {
            // Names the property in a failure message, since the loop checks them all with the
            // same line.
            SCOPED_TRACE(testing::PrintToString(std::u16string(pd->GetName())));
            EXPECT_FALSE(pd->DiffersFromDefault(rectangle.Get()));
        }
    }
}

} // namespace
