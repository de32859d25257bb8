/*
 * Reads project pages with XmlProjectReader and checks three things: the elements and values that
 * come out, the line recorded for a format error, and the text WriteDocument gives back. LoadPage
 * turns a LineNumberError into the root's load error line, so tests of good pages check for 0
 * there before they look at the children. RectangleAt and KeptAttribute then pick out single
 * elements and attributes. The fixtures create a fake application before a test body runs; the
 * colour table fixture also fills it with files, whose read counters show whether a table was
 * shared.
 */
#include "XmlTestSupport.h"

#include "Mimics/DrawingLib/Elements/FrameRootElement.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/Properties/MissingValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/LocaleGuard.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace Drawing;
using namespace XmlTests;

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
const char16_t kPagePath[] = u"D:\\pages\\p.vemx";

// Loads a page as the player does: a format error leaves its line in the root.
ObjectRef<ProjectRootElement> LoadPage(const std::vector<uint8_t>& bytes, const char16_t* path = kPagePath)
{
    auto root = MakeObject<ProjectRootElement>();
    try {
        // The constructor stands inside the try as well, so a LineNumberError from it or from
        // ReadProject ends up in the root. Other exceptions pass through and fail the test.
        XmlProjectReader reader(bytes, StringBuffer(path), root.Get());
        reader.ReadProject(StringBuffer(path));
    } catch (const LineNumberError& error) {
        // The root is returned after a failure too, with whatever it had received by then. A
        // caller can tell the two outcomes apart only by GetLoadErrorLine, which is 0 after a
        // clean load.
        root->SetLoadErrorLine(error.GetLine());
    }
    return root;
}

// Null means either an index past the end or a child of another type. The pointer is borrowed: the
// caller's reference to the root has to outlive it.
Rectangle* RectangleAt(RootElement* root, std::size_t index)
{
    const std::vector<ObjectRef<Element>>& children = root->GetChildren();
    return index < children.size() ? dynamic_cast<Rectangle*>(children[index].Get()) : nullptr;
}

// Null has two meanings: the object has no such attribute, or the name belongs to a declared
// property, whose descriptor fails the cast. The lookup takes begin and end pointers rather than a
// terminated string.
const MissingValuePropertyDescriptor* KeptAttribute(Object* object, std::u16string_view name)
{
    return dynamic_cast<MissingValuePropertyDescriptor*>(
        object->FindPropertyDescriptor(name.data(), name.data() + name.size()));
}

class ProjectPageFileTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so file contents, read counts and the
    // selected theme start afresh. The locals of a test body are gone before this member is
    // destroyed.
    TestSupport::FakeDrawingApplication application;
};

TEST_F(ProjectPageFileTest, CanonicalPageIsWrittenBackByteForByte)
{
    const std::vector<uint8_t> bytes = ReadDataFile("project-minimal.vemx");
    // The page has fractions such as 50.5 and 4.25, which must read and write the same whatever
    // the decimal separator of the locale. A failing ASSERT in here returns from the lambda only,
    // not from the test.
    TestSupport::ForEachTextFormLocale([&] {
        const ObjectRef<ProjectRootElement> root = LoadPage(bytes);
        ASSERT_EQ(root->GetLoadErrorLine(), 0u);
        EXPECT_EQ(root->GetWidth(), 640.0f);
        EXPECT_EQ(root->GetContainerElement().GetGridSpacing(), 10.0f);
        EXPECT_EQ(root->GetVemxGraphVersion().View(), u"2.1");
        ASSERT_EQ(root->GetChildren().size(), 2u);
        Rectangle* first = RectangleAt(root.Get(), 0);
        ASSERT_NE(first, nullptr);
        // The outer parentheses are needed: without them the preprocessor would split the braced
        // list at its commas into extra macro arguments.
        EXPECT_EQ(first->GetRect(), (Rect{10.0f, 20.0f, 200.0f, 50.5f}));
        EXPECT_EQ(first->GetBorderWidth(), 2.0f);
        EXPECT_EQ(first->GetFillColor(), Color::AlarmRed);
        Rectangle* second = RectangleAt(root.Get(), 1);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetLinePosition(), LinePosition::Outside);
        EXPECT_EQ(second->GetFillPattern(), FillPattern::SmallWaves);
        EXPECT_EQ(second->GetLightingStyle(), LightingStyle::Radial);
        EXPECT_EQ(second->GetCornerRoundRadius(), 4.25f);
        // The whole text is compared, so attribute order, indentation, line ends and number forms
        // count as much as the values checked above.
        EXPECT_EQ(WriteDocument(root.Get()), AsString(bytes));
    });
}

TEST_F(ProjectPageFileTest, UnknownAttributesSurviveAfterTheKnownOnes)
{
    const ObjectRef<ProjectRootElement> root = LoadPage(ReadDataFile("project-unknown-attributes.vemx"));
    ASSERT_EQ(root->GetLoadErrorLine(), 0u);
    ASSERT_EQ(root->GetChildren().size(), 1u);
    const MissingValuePropertyDescriptor* vendor = KeptAttribute(root.Get(), u"Vendor");
    ASSERT_NE(vendor, nullptr);
    EXPECT_EQ(vendor->GetText().View(), u"Halvex");
    // X and Y of a root are taken and dropped, the Themes element skipped.
    EXPECT_EQ(KeptAttribute(root.Get(), u"X"), nullptr);
    // Only the root drops X. On the rectangle it is an ordinary property and is set.
    EXPECT_EQ(RectangleAt(root.Get(), 0)->GetX(), 5.0f);
    // Vendor follows Width, and Revision and Note follow FillColor, as known attributes are
    // written first. The apostrophes in the note come out as entities although the value stands
    // between double quotes.
    EXPECT_EQ(WriteDocument(root.Get()),
              kDeclaration
                  + "<ProjectRootElement Width=\"640\" Vendor=\"Halvex\">\r\n"
                    "\t<Children>\r\n"
                    "\t\t<Rectangle X=\"5\" FillColor=\"Red\" Revision=\"7\" Note=\"a &apos;b&apos;\"/>\r\n"
                    "\t</Children>\r\n"
                    "</ProjectRootElement>\r\n");
}

TEST_F(ProjectPageFileTest, LegacyFormsReadAsTodaysValues)
{
    const ObjectRef<ProjectRootElement> root = LoadPage(ReadDataFile("project-legacy.vemx"));
    ASSERT_EQ(root->GetLoadErrorLine(), 0u);
    // Fatal on a wrong count, because the lines below dereference RectangleAt without a null
    // check.
    ASSERT_EQ(root->GetChildren().size(), 6u);

    EXPECT_EQ(RectangleAt(root.Get(), 0)->GetFillPattern(), FillPattern::LargeCheckerboard);
    // The old name was used up by the conversion to FillPattern. Were it also kept as an unknown
    // attribute, it would be written back beside the new one.
    EXPECT_EQ(KeptAttribute(RectangleAt(root.Get(), 0), u"FillStyle"), nullptr);
    // A root is not among the types that knew FillStyle.
    const MissingValuePropertyDescriptor* rootFillStyle = KeptAttribute(root.Get(), u"FillStyle");
    ASSERT_NE(rootFillStyle, nullptr);
    EXPECT_EQ(rootFillStyle->GetText().View(), u"SmallWaves");

    // A colour given by value has no predefined name, so its name is built from the ARGB digits:
    // alpha FF, then 336699.
    EXPECT_EQ(Color::GetName(RectangleAt(root.Get(), 1)->GetFillColor()).View(), u"Color_FF336699");
    EXPECT_EQ(RectangleAt(root.Get(), 1)->GetBorderColor(), Color::Foreground);
    EXPECT_EQ(RectangleAt(root.Get(), 2)->GetFillColor(), Color::AlarmRed);
    EXPECT_EQ(RectangleAt(root.Get(), 2)->GetBorderColor(), Color::NoAlarmGreen);
    EXPECT_EQ(RectangleAt(root.Get(), 2)->GetFillPatternColor(), Color::Background);

    struct LightingCase {
        std::size_t index;
        FillPattern pattern;
        LightingStyle lighting;
    };
    // One old value can carry a pattern, a lighting or both. Rectangle 3 ends with a pattern and a
    // lighting, while 4 and 5 get a lighting and stay Solid.
    const LightingCase lightingCases[] = {
        {3, FillPattern::SmallWaves, LightingStyle::Horizontal},
        {4, FillPattern::Solid, LightingStyle::Vertical},
        {5, FillPattern::Solid, LightingStyle::Radial},
    };
    for (const LightingCase& c : lightingCases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(RectangleAt(root.Get(), c.index)->GetFillPattern(), c.pattern);
        EXPECT_EQ(RectangleAt(root.Get(), c.index)->GetLightingStyle(), c.lighting);
    }

    // Written back in today's form only.
    const std::string written = WriteDocument(root.Get());
    EXPECT_NE(written.find("<Rectangle FillPattern=\"SmallWaves\" LightingStyle=\"Horizontal\"/>"), std::string::npos);
    // The closing quote makes this match values that end in Lighting, such as RadialLighting. The
    // attribute name LightingStyle does not match, since an S follows there.
    EXPECT_EQ(written.find("Lighting\""), std::string::npos);
}

TEST_F(ProjectPageFileTest, LightingNamesOnAnObjectWithoutLightingAreAWarning)
{
    // A fill pattern value is only a lighting name for an element with both roles.
    auto rectangle = MakeObject<Rectangle>();
    // No page surrounds the rectangle here, so the test itself has to consume the declaration
    // before ReadObject can start at the element.
    XmlObjectReader plain(Bytes(kDeclaration + "<Rectangle FillPattern=\"RadialLighting\"/>"), StringBuffer());
    plain.ReadXmlDeclaration(nullptr);
    plain.ReadObject(rectangle.Get());
    EXPECT_EQ(rectangle->GetLightingStyle(), LightingStyle::None);
    EXPECT_EQ(plain.GetWarnings().size(), 1u);
}

TEST_F(ProjectPageFileTest, AFontOfNoSizeIsAWarningAndTheElementKeepsItsFont)
{
    // It could never be written back: taken, it failed the page's next write.
    TestSupport::RecordingFatalReporter assertions;
    const std::string page = kDeclaration
        + "<ProjectRootElement Width=\"640\">\r\n"
          "\t<Children>\r\n"
          "\t\t<TextBox Font=\"Arial;.0;B;N;N\"/>\r\n"
          "\t</Children>\r\n"
          "</ProjectRootElement>\r\n";
    // LoadPage is not used because the warnings belong to the reader, which LoadPage destroys
    // before it returns. A format error would leave ReadProject as an exception and fail the test.
    auto root = MakeObject<ProjectRootElement>();
    XmlProjectReader reader(Bytes(page), StringBuffer(kPagePath), root.Get());
    reader.ReadProject(StringBuffer(kPagePath));
    EXPECT_EQ(reader.GetWarnings().size(), 1u);
    ASSERT_EQ(root->GetChildren().size(), 1u);
    auto* box = dynamic_cast<TextBox*>(root->GetChildren()[0].Get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetFont(), Font::GetDefaultControlFont());
    // The element is written with the font it kept, size 18.0, and no part of the rejected Arial
    // value is left in it.
    EXPECT_NE(WriteDocument(root.Get()).find("<TextBox Font=\"Segoe UI;18.0;B;N;N\"/>"), std::string::npos);
    // Checked last, so that it covers the write as well as the read.
    EXPECT_TRUE(assertions.Reports().empty());
}

struct BadPageCase {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t line;
};

TEST_F(ProjectPageFileTest, BadFilesShowTheirLineInThePage)
{
    const BadPageCase cases[] = {
        {"unknown element", ReadDataFile("project-bad-unknown-element.vemx"), 5},
        {"child element a rectangle does not have", ReadDataFile("project-bad-child-of-rectangle.vemx"), 6},
        {"tab panel child that is no tab page", ReadDataFile("project-bad-child-of-tabpanel.vemx"), 7},
        {"point among the children", ReadDataFile("project-bad-point-among-children.vemx"), 5},
        {"root named after a shape", Bytes(kDeclaration + "\n<Rectangle/>"), 3},
        {"root named after the other root", Bytes(kDeclaration + "<FrameRootElement/>"), 2},
        {"unclosed root", Bytes(kDeclaration + "<ProjectRootElement>\n<Children>\n<Rectangle/>\n"), 5},
    };
    for (const BadPageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so a report from one page cannot be counted against the
        // next. A format error in a page is expected input and must not reach the fatal reporter.
        TestSupport::RecordingFatalReporter reports;
        const ObjectRef<ProjectRootElement> root = LoadPage(c.bytes);
        EXPECT_EQ(root->GetLoadErrorLine(), c.line);
        EXPECT_TRUE(reports.Empty());

        TestSupport::FakeProjectOrFrame project;
        project.path = StringBuffer(kPagePath);
        // The overlay names the file as well as the line, so the project carries the page path
        // before the root is attached and drawn.
        root->AttachProjectOrFrame(&project);
        TestSupport::RecordingRenderer renderer;
        root->Draw(renderer, DrawContext{.projectOrFrame = &project});
        ASSERT_EQ(renderer.CallsNamed("DrawOverlayText").size(), 1u);
        const TestSupport::RendererCall call = renderer.CallsNamed("DrawOverlayText")[0];
        // Decimal digits are ASCII, so widening them one char at a time gives the right UTF-16
        // text.
        const std::string line = std::to_string(c.line);
        EXPECT_EQ(call.string,
                  u"Could not completely load (Unknown XML)\r\nFile : D:\\pages\\p.vemx\r\nLine : "
                      + std::u16string(line.begin(), line.end()) + u"\r\n");
        // The project is declared after the root and therefore destroyed before it, so it is
        // detached while both still exist.
        root->DetachProjectOrFrame(&project);
    }
}

TEST_F(ProjectPageFileTest, EveryRootNameFillsTheRootsThatDeriveFromIt)
{
    // A root takes the name of its own type or of a base type. RootElement therefore fills a
    // project root, while FrameRootElement, a sibling, is refused for it in the test above.
    const auto page = LoadPage(Bytes(kDeclaration + "<RootElement Width=\"7\"/>"));
    EXPECT_EQ(page->GetLoadErrorLine(), 0u);
    EXPECT_EQ(page->GetWidth(), 7.0f);

    // LoadPage makes project roots only, so the frame root gets a reader of its own.
    auto frameRoot = MakeObject<FrameRootElement>();
    XmlProjectReader reader(Bytes(kDeclaration + "<FrameRootElement Height=\"9\"/>"), StringBuffer(kPagePath),
                            frameRoot.Get());
    reader.ReadProject(StringBuffer(kPagePath));
    EXPECT_EQ(frameRoot->GetHeight(), 9.0f);
}

class ColorTableFilePageTest : public ProjectPageFileTest {
protected:
    // The base fixture, and with it the fake application, is complete when this body runs. The
    // files must be in place before a page is loaded, because loading the page is what reads its
    // table.
    ColorTableFilePageTest()
    {
        application.files[kPlant] = ReadDataFile("colortables/plant.colortable");
        application.files[kMalformed] = ReadDataFile("colortables/malformed.colortable");
    }

    // The fake looks files up by full path, so these keys must match the path the page's table
    // name leads to; GetColorTableFile is compared with the same constant.
    static constexpr const char16_t* kPlant = u"D:\\pages\\tables\\plant.colortable";
    static constexpr const char16_t* kMalformed = u"D:\\pages\\tables\\malformed.colortable";
};

TEST_F(ColorTableFilePageTest, PagesNamingOneFileShareOneRead)
{
    const std::vector<uint8_t> bytes = ReadDataFile("project-colortable.vemx");
    const ObjectRef<ProjectRootElement> first = LoadPage(bytes);
    // The first root is still held here. That keeps the shared table alive, so the second page
    // finds it instead of reading the file again.
    const ObjectRef<ProjectRootElement> second = LoadPage(bytes);
    ASSERT_NE(first->GetSharedColorTableFile(), nullptr);
    EXPECT_EQ(first->GetSharedColorTableFile(), second->GetSharedColorTableFile());
    EXPECT_EQ(application.fileReads[kPlant], 1);
    EXPECT_EQ(first->GetColorTableFile().View(), kPlant);

    // The page draws its colour with the file's table.
    application.selectedTheme = ColorTable::kThemeNight;
    TestSupport::RecordingRenderer renderer;
    // The rectangle is drawn on its own, not through its root, so the test has to hand the table
    // over in the context.
    const DrawContext context{.colorTable = first->GetSharedColorTableFile()->GetColorTable()};
    RectangleAt(first.Get(), 0)->Draw(renderer, context);
    ASSERT_EQ(renderer.CallsNamed("FillRectangle").size(), 1u);
    EXPECT_EQ(renderer.CallsNamed("FillRectangle")[0].argb, 0xFF004000u);
}

TEST_F(ColorTableFilePageTest, MalformedFileLeavesThePageWithoutATable)
{
    const std::vector<uint8_t> bytes = ReadDataFile("project-malformed-colortable.vemx");
    // A broken table does not count as a broken page: the error line stays 0, and the page ends up
    // with neither a table nor a file name.
    for (int load = 1; load <= 2; ++load) {
        const ObjectRef<ProjectRootElement> root = LoadPage(bytes);
        EXPECT_EQ(root->GetLoadErrorLine(), 0u);
        EXPECT_EQ(root->GetSharedColorTableFile(), nullptr);
        EXPECT_TRUE(root->GetColorTableFile().IsEmpty());
        // Not cached: every load reads it again.
        EXPECT_EQ(application.fileReads[kMalformed], load);
    }
}

// What the reader sets on a root that is watched before reading is
// announced as on any live object, next to the unwatched objects it creates.
TEST_F(ProjectPageFileTest, HandlersOfTheRootSeeWhatTheReaderSets)
{
    // The handlers are static and get the log through the context pointer. The log is declared
    // before the connections, so it outlives them.
    struct Log {
        std::vector<std::string> entries;
        static void Add(void* context, const char* what, const PropertyChange& change)
        {
            std::string name = "?";
            if (change.pd != nullptr) {
                const std::u16string_view wide(change.pd->GetName());
                name.assign(wide.begin(), wide.end());
            }
            // The kind is logged as a plain number. The expected entries show -1 for the
            // attributes and 0 for each child added to Children.
            static_cast<Log*>(context)->entries.push_back(std::string(what) + " " + name + " "
                                                          + std::to_string(change.kind));
        }
        static void Changing(void* context, Object*, const PropertyChange& change) { Add(context, "changing", change); }
        static void Changed(void* context, Object*, const PropertyChange& change) { Add(context, "changed", change); }
    } log;
    auto root = MakeObject<ProjectRootElement>();
    // Both handlers are connected before the reader starts; otherwise the Width and Height changes
    // of the root would go unseen.
    const EventConnection changing = ConnectEventHandler<PropertyChangingEvent>(root.Get(), &Log::Changing, &log);
    const EventConnection changed = ConnectEventHandler<PropertyChangedEvent>(root.Get(), &Log::Changed, &log);
    XmlProjectReader reader(Bytes(kDeclaration
                                  + "<ProjectRootElement Width=\"7\" Height=\"9\">\r\n"
                                    "\t<Children>\r\n\t\t<Rectangle Width=\"3\"/>\r\n"
                                    "\t\t<Rectangle Height=\"4\"/>\r\n\t</Children>\r\n"
                                    "</ProjectRootElement>\r\n"),
                            StringBuffer(kPagePath), root.Get());
    reader.ReadProject(StringBuffer(kPagePath));
    ASSERT_EQ(root->GetChildren().size(), 2u);
    // Two attributes and two children give four pairs, each with changing before changed. The
    // rectangles' own Width and Height leave no entry, as the handlers sit on the root alone.
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{"changing Width -1", "changed Width -1", "changing Height -1",
                                        "changed Height -1", "changing Children 0", "changed Children 0",
                                        "changing Children 0", "changed Children 0"}));
}

} // namespace
