/*
 * Reads the same page text in two ways and compares the results: XmlProjectReader may apply
 * attributes while it is still reading a start tag, whereas ListReader collects them into a list
 * first. Warnings, the failing line and the written text must agree, so the list way serves as the
 * reference for the quicker one. The remaining tests look at the objects themselves: that
 * notifications work again after a quiet read, and which types answer yes to ReadsQuietly and
 * TakesAttributeList.
 */
#include "PageReadSupport.h"
#include "XmlTestSupport.h"

#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/MissingValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/UTF8Encoder.h"
#include "Mimics/DrawingLib/Text/WriteBuffer.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "Mimics/DrawingLib/Xml/XmlProjectWriter.h"
#include "TestSupport/FakeDrawingApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace Drawing;
using namespace XmlTests;

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
const char16_t kPagePath[] = u"D:\\pages\\p.vemx";

// Rectangles skip the attribute list; this reader hands every element its
// list, as for an element that may be shared, so both ways can be compared.
class ListReader final : public XmlProjectReader {
public:
    using XmlProjectReader::XmlProjectReader;

protected:
    bool MayTakeSharedObject(TextRange) override { return true; }
};

// A case that expects a format error passes mayFail and then finds the line in failingLine of the
// result.
template <class Reader>
PageRead Read(const std::string& text, bool mayFail = false)
{
    return ReadPage<Reader>(text, kPagePath, mayFail);
}

// The pointer is borrowed from the root inside the PageRead, so that result has to stay alive
// while the rectangle is used. Null means no such child or one of another type.
Rectangle* RectangleAt(ProjectRootElement* root, std::size_t index)
{
    const auto& children = root->GetChildren();
    return index < children.size() ? dynamic_cast<Rectangle*>(children[index].Get()) : nullptr;
}

TEST(QuietAttributeReadingTest, RectanglesReadAsWithTheAttributeList)
{
    // Two values with entities: each keeps its own text, though the reader
    // decodes them into one reused buffer. Unsettable values warn at the
    // same line and column either way.
    const std::string text = kDeclaration
        + "<ProjectRootElement Width=\"640\">\r\n"
          "\t<Children>\r\n"
          "\t\t<Rectangle Width=\"8\" X=\"10.5\" Y=\"-3\" Note=\"a &amp; b\" Tag=\"&lt;x&gt;\"\r\n"
          "\t\t  BorderWidth=\"thick\" FillColor=\"AlarmRed\" CornerRoundRadius=\"2.5\"/>\r\n"
          "\t\t<Rectangle Height=\"6.25\" CornerRoundRadius=\"round\"></Rectangle>\r\n"
          "\t</Children>\r\n"
          "</ProjectRootElement>\r\n";
    const PageRead quick = Read<XmlProjectReader>(text);
    const PageRead listed = Read<ListReader>(text);

    Rectangle* first = RectangleAt(quick.root.Get(), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetWidth(), 8.0f);
    EXPECT_EQ(first->GetX(), 10.5f);
    EXPECT_EQ(first->GetY(), -3.0f);
    EXPECT_EQ(first->GetFillColor(), Color::AlarmRed);
    EXPECT_EQ(first->GetCornerRoundRadius(), 2.5f);
    // Both values need decoding. If the kept attribute pointed into the reused buffer instead of
    // owning its text, decoding Tag would change what Note reads.
    EXPECT_EQ(KeptText(first, u"Note"), u"a & b");
    EXPECT_EQ(KeptText(first, u"Tag"), u"<x>");
    Rectangle* second = RectangleAt(quick.root.Get(), 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetHeight(), 6.25f);

    // The two are BorderWidth with the text thick and CornerRoundRadius with the text round. Note
    // and Tag are merely unknown and give no warning.
    ASSERT_EQ(quick.warnings.size(), 2u);
    ExpectSameWarnings(quick.warnings, listed.warnings);
    EXPECT_EQ(quick.warnings[0].line, 5u);
    EXPECT_EQ(quick.warnings[1].line, 6u);
    // Comparing the written pages also covers values not checked one by one above, and the order
    // of the attributes.
    EXPECT_EQ(WriteDocument(quick.root.Get()), WriteDocument(listed.root.Get()));
}

// The first rectangle teaches the reader its attributes; the later ones
// are applied while their start tags are still being read.
TEST(QuietAttributeReadingTest, KnownAttributesWarnAndFailAsWithTheAttributeList)
{
    const std::string teach = kDeclaration
        + "<ProjectRootElement>\r\n"
          "\t<Children>\r\n"
          "\t\t<Rectangle X=\"1\" Y=\"2\" Width=\"3\" Height=\"4\" BorderWidth=\"1\"/>\r\n";
    const std::string end = "\t</Children>\r\n</ProjectRootElement>\r\n";
    struct Case {
        const char* what;
        std::string rectangles;
        bool fails;
    };
    // The cases interrupt the quick way at different points: by a bad value, by an unknown name
    // after some attributes were already handled, and by an unquoted value, which is a format
    // error. The third case also names its attributes in another order than the first rectangle
    // did.
    const Case cases[] = {
        {"warnings on two lines, then an unknown attribute",
         "\t\t<Rectangle X=\"wide\" Y=\"5\"\r\n\t\t  Width=\"w\" Note=\"n\"\r\n\t\t  Height=\"h\"/>\r\n", false},
        {"warning, then the tag goes on on the next line",
         "\t\t<Rectangle BorderWidth=\"thick\"\r\n\t\t\tX=\"7\"\r\n\t\t\t/>\r\n", false},
        {"all known, no warning", "\t\t<Rectangle Height=\"9\" X=\"8\"/>\r\n", false},
        {"warning, then a format error", "\t\t<Rectangle X=\"wide\"\r\n\t\t  Y=\"5\" Width=3/>\r\n", true},
        {"warning, then an unknown attribute, then a format error",
         "\t\t<Rectangle Y=\"tall\" Tag=\"t\"\r\n\t\t  Y=5/>\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = teach + c.rectangles + end;
        const PageRead quick = Read<XmlProjectReader>(text, c.fails);
        const PageRead listed = Read<ListReader>(text, c.fails);
        // Compared with the expectation first, since two readers that wrongly agree would pass the
        // next line.
        EXPECT_EQ(quick.failingLine.has_value(), c.fails);
        EXPECT_EQ(quick.failingLine, listed.failingLine);
        // Holds for failing pages too: a warning given before the format error must not be lost or
        // given twice.
        ExpectSameWarnings(quick.warnings, listed.warnings);
        if (!c.fails) {
            EXPECT_EQ(WriteDocument(quick.root.Get()), WriteDocument(listed.root.Get()));
        }
    }
}

TEST(QuietAttributeReadingTest, ReadRectangleNotifiesAgainAfterwards)
{
    const PageRead read = Read<XmlProjectReader>(
        kDeclaration
        + "<ProjectRootElement>\r\n\t<Children>\r\n\t\t<Rectangle Width=\"3\" X=\"4\" BorderWidth=\"2\"/>\r\n"
          "\t</Children>\r\n</ProjectRootElement>\r\n");
    Rectangle* rectangle = RectangleAt(read.root.Get(), 0);
    ASSERT_NE(rectangle, nullptr);
    // Quiet reading has to end with the element. If the state stayed on, the setters below would
    // raise no events.
    EXPECT_FALSE(rectangle->IsReadingQuietly());

    std::vector<std::u16string> changed;
    // The lambda captures nothing, so it can serve as a plain function pointer; the vector reaches
    // it through the context.
    const auto onChanged = [](void* context, Object*, const PropertyChange& change) {
        static_cast<std::vector<std::u16string>*>(context)->emplace_back(change.pd->GetName());
    };
    const EventConnection connection = ConnectEventHandler<PropertyChangedEvent>(rectangle, onChanged, &changed);
    rectangle->SetBorderWidth(5.0f);
    // Y is passed unchanged, so only X is announced. In the next call the width is already 3 from
    // the page, so only Height is. A setter that announced both halves would add entries to the
    // list.
    rectangle->SetPosition(7.0f, rectangle->GetY(), true);
    rectangle->SetSize(3.0f, 9.0f, true);
    EXPECT_EQ(changed, (std::vector<std::u16string>{u"BorderWidth", u"X", u"Height"}));
}

// Only types whose notifications, while nothing holds them, would only
// redraw and raise events; a text box lays its text out again on a new size.
TEST(QuietAttributeReadingTest, OnlyTypesWhoseNotificationsOnlyRedrawReadQuietly)
{
    const TestSupport::FakeDrawingApplication application;
    struct Case {
        const char16_t* typeName;
        bool quiet;
    };
    // TextBox and Frame are the two types here that must answer false. A type added to the quiet
    // ones needs the same test: its notifications may do no more than redraw and raise events.
    const Case cases[] = {
        {u"Rectangle", true}, {u"Ellipse", true},  {u"Line", true},  {u"Polyline", true}, {u"Bezier", true},
        {u"Button", true},    {u"FillBar", true},  {u"Panel", true}, {u"CheckBox", true}, {u"Slider", true},
        {u"Bitmap", true},    {u"TextBox", false}, {u"Point", true}, {u"Frame", false},
    };
    for (const Case& c : cases) {
        const std::u16string_view name(c.typeName);
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name.data(), name.data() + name.size());
        ASSERT_NE(type, nullptr);
        const ObjectRef<Object> object = type->CreateInstance();
        ASSERT_TRUE(object);
        EXPECT_EQ(object->ReadsQuietly(), c.quiet);
    }
    // A root is made by the caller and can have handlers before reading starts, so its changes
    // must be announced.
    EXPECT_FALSE(MakeObject<ProjectRootElement>()->ReadsQuietly());
}

// The page benchmark's mixed page: twelve element classes as the page
// writer writes them, colours in every form, unknown attributes. Read with
// or without the attribute list, it is written back as the writer wrote it.
TEST(QuietAttributeReadingTest, MixedPageReadsAsWithTheAttributeListAndWritesBackByteForByte)
{
    const TestSupport::FakeDrawingApplication application;
    static constexpr char16_t kBenchPagePath[] = u"/pages/bench.vemx";
    const std::string written = AsString(ReadDataFile("project-mixed-classes-written.vemx"));
    // Takes the steps of a page write in order: declaration, object, then Flush. The bytes are
    // fetched only after the flush, so that nothing still held on the way to the buffer is
    // missing.
    const auto writeProject = [](Object* root) {
        auto buffer = MakeObject<WriteBuffer>();
        auto encoder = MakeObject<UTF8Encoder>(buffer.Get());
        XmlProjectWriter writer(encoder.Get(), StringBuffer(kBenchPagePath));
        writer.WriteXmlDeclaration();
        writer.WriteObject(root);
        writer.Flush();
        return AsString(buffer->GetBytes());
    };
    // As older editors leave it (legacy colour names, "#AARRGGBB"), and as written.
    for (const char* file : {"project-mixed-classes.vemx", "project-mixed-classes-written.vemx"}) {
        SCOPED_TRACE(file);
        const std::string text = AsString(ReadDataFile(file));
        const PageRead quick = ReadPage<XmlProjectReader>(text, kBenchPagePath);
        const PageRead listed = ReadPage<ListReader>(text, kBenchPagePath);
        EXPECT_EQ(quick.root->GetChildren().size(), 24u);
        // The warnings are compared only with each other; their number is not fixed here.
        ExpectSameWarnings(quick.warnings, listed.warnings);
        EXPECT_EQ(writeProject(quick.root.Get()), written);
        EXPECT_EQ(writeProject(listed.root.Get()), written);
    }
}

TEST(QuietAttributeReadingTest, OnlyTypesThatRearrangeTheirAttributesTakeTheList)
{
    const TestSupport::FakeDrawingApplication application;
    // Here takesList is the object's own answer. ListReader above gets its lists another way, by
    // overriding the reader's MayTakeSharedObject.
    struct Case {
        const char16_t* typeName;
        bool takesList;
    };
    // A frame puts names its inner page may export last.
    const Case cases[] = {
        {u"Rectangle", false}, {u"TextBox", false}, {u"Point", false}, {u"Frame", true}, {u"FrameBinding", true},
    };
    for (const Case& c : cases) {
        const std::u16string_view name(c.typeName);
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name.data(), name.data() + name.size());
        ASSERT_NE(type, nullptr);
        const ObjectRef<Object> object = type->CreateInstance();
        // Fatal, because the next line dereferences the new object.
        ASSERT_TRUE(object);
        EXPECT_EQ(object->TakesAttributeList(), c.takesList);
    }
}

} // namespace
