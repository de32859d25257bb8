/*
 * Loads page XML into object trees and compares fields, written text and error lines with what is
 * expected. Most tests hand bytes to ReadPage, which fills a root the test made through
 * XmlProjectReader; the fields are then inspected, and some trees go back through WriteDocument to
 * be compared as text. Malformed pages are read inside FailingLine, which turns the format error
 * into its line number, or nothing when the page loads. Expected lines are counted by hand from
 * the declaration, so changing a line end in a test text shifts them.
 */
#include "XmlTestSupport.h"
#include "XmlTestTypes.h"

#include "Mimics/DrawingLib/Properties/MissingValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Xml/XmlObjectReader.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "TestSupport/LocaleGuard.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <string>

using namespace Drawing;
using namespace XmlTests;

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

// Fills a root made here instead of taking one from the reader, and checks that ReadProject
// returns that same object. The path names no file to open: the bytes are already given, and its
// folder is what relative paths in the page are resolved against. A format error passes through to
// the caller.
ObjectRef<PageTestRoot> ReadPage(const std::vector<uint8_t>& bytes, const char16_t* path = u"D:\\pages\\p.vemx")
{
    auto root = MakeObject<PageTestRoot>();
    XmlProjectReader reader(bytes, StringBuffer(path), root.Get());
    EXPECT_EQ(reader.ReadProject(StringBuffer(path)), root.Get());
    return root;
}

// Stands for memory running out while a page is read.
class PageTestOutOfMemory : public Object {
public:
    static const TypeDescriptor StaticType;
    const TypeDescriptor* GetType() const override { return &StaticType; }
    // Throws before any object exists. The type descriptor below carries this function, so the
    // failure strikes when the reader creates an object for an element of this name.
    static Object* Create() { throw std::bad_alloc(); }
};
const TypeDescriptor PageTestOutOfMemory::StaticType(u"PageTestOutOfMemory", nullptr, &Object::StaticType,
                                                     &PageTestOutOfMemory::Create, nullptr, 0);

// Gives null past the end, so a caller that dereferences the result has to know the number of
// children first.
PageTestShape* ChildAt(PageTestRoot* root, std::size_t index)
{
    return index < root->_children.size() ? root->_children[index].Get() : nullptr;
}

TEST(PageFileTest, CanonicalPageIsWrittenBackByteForByte)
{
    const std::vector<uint8_t> bytes = ReadDataFile("minimal.vemx");
    // Repeated under several locales because numbers such as 480.5 must be read and written with a
    // point, even where the locale uses another decimal sign.
    TestSupport::ForEachTextFormLocale([&] {
        const ObjectRef<PageTestRoot> root = ReadPage(bytes);
        EXPECT_EQ(root->_width, 640.0f);
        EXPECT_EQ(root->_height, 480.5f);
        ASSERT_EQ(root->_children.size(), 2u);
        EXPECT_EQ(ChildAt(root.Get(), 0)->_fillColor, Color::AlarmRed);
        EXPECT_EQ(ChildAt(root.Get(), 1)->_label.View(), u"Pump \"A\" & <B>");
        EXPECT_NE(ChildAt(root.Get(), 1)->_child.Get(), nullptr);
        EXPECT_EQ(ChildAt(root.Get(), 1)->_points, (std::vector<float>{1.5f, -2.0f}));
        EXPECT_EQ(WriteDocument(root.Get()), AsString(bytes));
    });
}

// Values equal to their defaults are left out, and with no child elements either there is nothing
// to put between a start and an end tag.
TEST(PageFileTest, ObjectWithDefaultsOnlyIsOneSelfClosedElement)
{
    const auto shape = MakeObject<PageTestShape>();
    EXPECT_EQ(WriteDocument(shape.Get()), kDeclaration + "<PageTestShape/>\r\n");
}

TEST(PageFileTest, UnknownAttributesSurviveAfterTheKnownOnes)
{
    const ObjectRef<PageTestRoot> root = ReadPage(ReadDataFile("unknown-attributes.vemx"));
    ASSERT_EQ(root->_children.size(), 1u);
    auto* kept = dynamic_cast<MissingValuePropertyDescriptor*>(root->FindPropertyDescriptor(u"Vendor", u"Vendor" + 6));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetText().View(), u"Halvex");
    // Kept text is escaped anew on writing: apostrophes and the less-than sign become references,
    // while the greater-than sign stays bare. Known Width comes before unknown Vendor.
    EXPECT_EQ(WriteDocument(root.Get()),
              kDeclaration
                  + "<PageTestRoot Width=\"640\" Vendor=\"Halvex\">\r\n"
                    "\t<Children>\r\n"
                    "\t\t<PageTestShape FillColor=\"Red\" Revision=\"7\" Note=\"a &apos;b&apos; &lt;c>\"/>\r\n"
                    "\t</Children>\r\n"
                    "</PageTestRoot>\r\n");
}

TEST(PageFileTest, LegacyColourFormsReadAsColourNames)
{
    const ObjectRef<PageTestRoot> root = ReadPage(ReadDataFile("legacy-colors.vemx"));
    ASSERT_EQ(root->_children.size(), 5u);
    EXPECT_EQ(Color::GetName(ChildAt(root.Get(), 0)->_fillColor).View(), u"Color_FF336699");
    EXPECT_EQ(ChildAt(root.Get(), 1)->_fillColor, Color::Background);
    EXPECT_EQ(ChildAt(root.Get(), 2)->_fillColor, Color::AlarmRed);
    EXPECT_EQ(ChildAt(root.Get(), 3)->_fillColor, Color::NoAlarmGreen);
    EXPECT_EQ(Color::GetName(ChildAt(root.Get(), 4)->_fillColor).View(), u"Pump");
}

// Counterpart of the legacy colour test: without the project reader nothing rewrites the text, so
// the leading # stays in the colour's name instead of giving Color_FF336699.
TEST(PageFileTest, PlainObjectReaderLeavesColourTextToTheTraits)
{
    XmlObjectReader reader(Bytes(kDeclaration + "<PageTestShape FillColor=\"#FF336699\"/>"), StringBuffer());
    // ReadObject expects to stand at an element, so the declaration has to be consumed first;
    // ReadProject does this by itself.
    reader.ReadXmlDeclaration(nullptr);
    const ObjectRef<Object> object = reader.ReadObject();
    auto* shape = dynamic_cast<PageTestShape*>(object.Get());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(Color::GetName(shape->_fillColor).View(), u"#FF336699");
}

TEST(PageFileTest, RelativePathsAreTakenFromThePageFolder)
{
    const ObjectRef<PageTestRoot> root = ReadPage(ReadDataFile("relative-paths.vemx"));
    ASSERT_EQ(root->_children.size(), 2u);
    EXPECT_EQ(ChildAt(root.Get(), 0)->_image.View(), u"D:\\pages\\img\\a.png");
    ASSERT_EQ(ChildAt(root.Get(), 0)->_paths.size(), 2u);
    EXPECT_EQ(ChildAt(root.Get(), 0)->_paths[0].View(), u"D:\\shared\\b.vemx");
    EXPECT_EQ(ChildAt(root.Get(), 0)->_paths[1].View(), u"C:\\x.png");
    EXPECT_EQ(ChildAt(root.Get(), 1)->_image.View(), u"C:\\x.png");

    // The same file under a path with forward slashes: the folder becomes /srv/pages/, while the
    // backslash inside the relative part is kept as it was written.
    const ObjectRef<PageTestRoot> onLinux = ReadPage(ReadDataFile("relative-paths.vemx"), u"/srv/pages/p.vemx");
    EXPECT_EQ(ChildAt(onLinux.Get(), 0)->_image.View(), u"/srv/pages/img\\a.png");
}

TEST(PageFileTest, UnsettableValueAddsAWarningAndKeepsTheValue)
{
    const std::string text = kDeclaration + "<PageTestRoot\r\n Width=\"wide\" Height=\"5\"/>";
    auto root = MakeObject<PageTestRoot>();
    // The reader is built here and not by ReadPage because the warnings are kept on it and are
    // needed after the read.
    XmlProjectReader reader(Bytes(text), StringBuffer(u"p.vemx"), root.Get());
    reader.ReadProject(StringBuffer(u"p.vemx"));
    EXPECT_EQ(root->_width, 100.0f);
    EXPECT_EQ(root->_height, 5.0f);
    ASSERT_EQ(reader.GetWarnings().size(), 1u);
    EXPECT_EQ(reader.GetWarnings()[0].line, 3u);
    EXPECT_EQ(reader.GetWarnings()[0].message.View(),
              u"Can't set value 'wide' to property 'Width' of type 'Coord' on object 'PageTestRoot'");
}

// The element's type only has to be one the root derives from; the attributes still land in the
// given root. A type unrelated to it is a format error, as the table of bad pages shows.
TEST(PageFileTest, RootElementMayNameABaseTypeOfTheRoot)
{
    const ObjectRef<PageTestRoot> root = ReadPage(Bytes(kDeclaration + "<PageTestBase Width=\"7\"/>"));
    EXPECT_EQ(root->_width, 7.0f);
}

// Nested elements and loose text under Ignored are passed over unchecked, though text inside an
// object is otherwise an error. The shape that follows proves that reading resumes at the right
// place.
TEST(PageFileTest, IgnoredChildElementsAreSkipped)
{
    const ObjectRef<PageTestRoot> root
        = ReadPage(Bytes(kDeclaration
                         + "<PageTestRoot>\n<Ignored><Theme String=\"Day\"/>text</Ignored>\n"
                           "<Children><PageTestShape/></Children></PageTestRoot>"));
    EXPECT_EQ(root->_children.size(), 1u);
}

struct BadPageCase {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t line;
};

TEST(PageFileTest, FormatErrorsRaiseTheirLine)
{
    const auto inRoot
        = [](const std::string& body) { return Bytes(kDeclaration + "<PageTestRoot>\n" + body + "\n</PageTestRoot>"); };
    const BadPageCase cases[] = {
        {"space before the declaration", ReadDataFile("bad-space-before-declaration.vemx"), 1},
        {"character reference", ReadDataFile("bad-character-reference.vemx"), 4},
        {"unknown element", ReadDataFile("bad-unknown-element.vemx"), 5},
        {"self-closed object-property element", ReadDataFile("bad-self-closed-object-property.vemx"), 5},
        {"root of another type", Bytes(kDeclaration + "\n<PageTestShape/>"), 3},
        {"unknown child element", inRoot("<Nothing/>"), 3},
        {"attribute naming a collection", Bytes(kDeclaration + "<PageTestRoot\nChildren=\"1\"/>"), 3},
        {"child element naming a value property", inRoot("<Width>1</Width>"), 3},
        {"abstract type where an object is created", inRoot("<Children>\n<PageTestBase/></Children>"), 4},
        {"item the collection refuses", inRoot("<Children>\n\n<PageTestRoot/></Children>"), 5},
        {"child the property refuses",
         inRoot("<Children><PageTestShape><Child>\n<PageTestRoot/>\n</Child></PageTestShape></Children>"), 4},
        {"two objects in an object property",
         inRoot(
             "<Children><PageTestShape><Child><PageTestShape/>\n<PageTestShape/></Child></PageTestShape></Children>"),
         4},
        {"entry of another name", inRoot("<Children><PageTestShape><Points>\n<Dot Coord=\"1\"/>"), 4},
        {"entry with another attribute", inRoot("<Children><PageTestShape><Points>\n<Point X=\"1\"/>"), 4},
        {"entry that does not parse", inRoot("<Children><PageTestShape><Points>\n<Point Coord=\"x\"/>"), 4},
        {"entry that is not self-closed", inRoot("<Children><PageTestShape><Points>\n<Point Coord=\"1\">\n</Point>"),
         4},
        {"text inside an object", inRoot("<Children>\nx</Children>"), 4},
        {"end of file inside an object", Bytes(kDeclaration + "<PageTestRoot>\n<Children>\n"), 4},
        {"memory running out for an object", inRoot("<Children><PageTestShape><Items>\n<PageTestOutOfMemory/>"), 4},
    };
    for (const BadPageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A file's content never reaches the fatal reporter.
        TestSupport::RecordingFatalReporter reports;
        // The reporter is made anew for each case and before the read, so a report counts against
        // the case that raised it. Even running out of memory has to arrive here as an error with
        // a line.
        const std::optional<uint32_t> line = FailingLine([&] { ReadPage(c.bytes); });
        EXPECT_EQ(line, c.line);
        EXPECT_TRUE(reports.Empty());
    }
}

TEST(PageFileTest, ObjectsBeyondTheLimitOfOneLoadAreAFormatError)
{
    // Lowers the limit to 3 until the test ends. The root is not counted, as three shapes below it
    // still load.
    const ObjectLimitGuard limit(3);
    struct Case {
        const char* name;
        std::string children;
        // No value means that the page loads.
        std::optional<uint32_t> line;
    };
    const Case cases[] = {
        {"as many as the limit", "<PageTestShape/>\n<PageTestShape/>\n<PageTestShape/>\n", std::nullopt},
        {"another load counts afresh", "<PageTestShape/>\n<PageTestShape/>\n<PageTestShape/>\n", std::nullopt},
        {"one sibling more", "<PageTestShape/>\n<PageTestShape/>\n<PageTestShape/>\n<PageTestShape/>\n", 7},
        {"objects inside objects count too",
         "<PageTestShape><Child><PageTestShape/></Child></PageTestShape>\n<PageTestShape><Items>\n"
         "<PageTestShape/></Items></PageTestShape>\n",
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes
            = Bytes(kDeclaration + "<PageTestRoot>\n<Children>\n" + c.children + "</Children>\n</PageTestRoot>");
        EXPECT_EQ(FailingLine([&] { ReadPage(bytes); }), c.line);
    }
}

TEST(PageFileTest, AMillionSiblingsStopAtTheRealLimit)
{
    std::string page = kDeclaration + "<PageTestRoot>\n<Children>\n";
    // The count has to stay above kMaxObjectsPerLoad, or the page loads and there is no failing
    // line to compare.
    for (int i = 0; i < 1000000; ++i)
        page += "<PageTestShape/>\n";
    page += "</Children>\n</PageTestRoot>";
    // One line per object from line 4 on: the first beyond the limit fails.
    EXPECT_EQ(FailingLine([&] { ReadPage(Bytes(page)); }), 4 + XmlObjectReader::kMaxObjectsPerLoad);
}

TEST(PageFileTest, DeepNestingIsAFormatErrorNotACrash)
{
    std::string text = kDeclaration + "<PageTestRoot>\n<Children>\n";
    // The elements are never closed: the depth limit must stop the read long before the text ends.
    // Each line adds a shape and its Items element, yet the expected line moves on by one per
    // level, so only the shapes use up depth.
    for (int i = 0; i < 100000; ++i)
        text += "<PageTestShape><Items>\n";
    TestSupport::RecordingFatalReporter reports;
    const std::optional<uint32_t> line = FailingLine([&] { ReadPage(Bytes(text)); });
    // The root is the first level; shape k stands on line 3 + k.
    EXPECT_EQ(line, 3u + XmlReader::kMaxElementDepth);
    EXPECT_TRUE(reports.Empty());
}

} // namespace
