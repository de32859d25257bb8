/*
 * Runs the XML reader, the name rules and the XML writer on text held in memory. Whole documents
 * go through ReadRootAttributes, which calls a reader in the order it needs: declaration, start
 * tag, attributes, end of the start tag, then the body up to the matching end tag. FailingLine
 * turns a raised LineNumberError into its line, so a case is settled either by an error line or by
 * the attribute values. The writer tests let a StringWriteStream collect the output and compare it
 * as one string.
 */
#include "XmlTestSupport.h"

#include "Mimics/DrawingLib/Text/ICharWriteStream.h"
#include "Mimics/DrawingLib/Xml/XmlName.h"
#include "Mimics/DrawingLib/Xml/XmlReader.h"
#include "Mimics/DrawingLib/Xml/XmlWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Drawing;
using namespace XmlTests;

namespace {

// Reads the declaration and one element with its attributes, skipping its
// body; answers the attributes.
std::vector<std::u16string> ReadRootAttributes(const std::string& text)
{
    XmlReader reader(Bytes(text), StringBuffer());
    reader.ReadXmlDeclaration(nullptr);
    const TextRange name = reader.ReadStartTag();
    if (name.IsEmpty())
        reader.ThrowLineError();
    std::vector<XmlAttribute> attributes;
    reader.ReadAttributes(&attributes);
    std::vector<std::u16string> values;
    for (const XmlAttribute& attribute : attributes)
        values.emplace_back(attribute.value.View());
    // True means the tag closed itself with "/>", so there is no body and no end tag to read.
    if (!reader.ReadEndOfStartTag()) {
        // The end tag is tried first, then text, and what is neither has to be a child element.
        // For "text<A x="1"><B/>more</A></Root>" the first round skips "text", the second skips A
        // with all it holds, and the third finds the end tag.
        while (!reader.ReadEndTag(name)) {
            if (!reader.SkipText())
                reader.SkipElement();
        }
    }
    return values;
}

// Without a failingLine the document has to be accepted, and then values is compared too. With
// one, values stays unused.
struct DocumentCase {
    const char* name;
    std::string text;
    std::optional<uint32_t> failingLine;
    std::vector<std::u16string> values;
};

TEST(XmlReaderTest, AcceptsTheSubsetAndRaisesTheLineOfEveryError)
{
    const std::string decl = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
    const DocumentCase cases[] = {
        {"declaration and self-closed root", decl + "<Root/>", std::nullopt, {}},
        {"space before the declaration", " " + decl + "<Root/>", 1u, {}},
        {"byte-order mark before the declaration", "\xEF\xBB\xBF" + decl + "<Root/>", std::nullopt, {}},
        {"comment between name and attribute", decl + "<Root <!-- c -->A=\"1\"/>", std::nullopt, {u"1"}},
        {"comments and space around =", decl + "<Root A <!--x-->=\n \"1\"B=\"2\"/>", std::nullopt, {u"1", u"2"}},
        {"apostrophe through its entity", decl + "<Root A=\"x&apos;y\"/>", std::nullopt, {u"x'y"}},
        {"all five entities", decl + "<Root A=\"&quot;&apos;&lt;&gt;&amp;\"/>", std::nullopt, {u"\"'<>&"}},
        {"raw greater-than kept", decl + "<Root A=\"a>b\"/>", std::nullopt, {u"a>b"}},
        {"raw line end kept", decl + "<Root A=\"a\r\nb\"\r\n/>", std::nullopt, {u"a\r\nb"}},
        {"raw apostrophe in a value", decl + "\n<Root A=\"it's\"/>", 3u, {}},
        {"value in apostrophes", decl + "<Root\nA='1'/>", 3u, {}},
        {"ampersand without entity", decl + "\n\n<Root A=\"a & b\"/>", 4u, {}},
        {"unknown entity", decl + "<Root A=\"&nbsp;\"/>", 2u, {}},
        {"character reference", decl + "<Root A=\"&#65;\"/>", 2u, {}},
        {"entity cut off by the end", decl + "<Root A=\"&am", 2u, {}},
        {"value cut off by the end", decl + "<Root A=\"abc", 2u, {}},
        {"space before > of an end tag", decl + "<Root>\n</Root >", 3u, {}},
        {"space between / and >", decl + "<Root\n/ >", 3u, {}},
        {"end tag of another name", decl + "<Root>\n<A></B>\n</Root>", 3u, {}},
        {"text and children skipped", decl + "<Root>text<A x=\"1\"><B/>more</A></Root>", std::nullopt, {}},
        {"unclosed comment runs to the end", decl + "<Root/><!-- never closed", std::nullopt, {}},
        {"missing ?>", "<?xml version=\"1.0\"\n<Root/>", 2u, {}},
        {"no root element", decl + "\n", 3u, {}},
        {"missing =", decl + "<Root A \"1\"/>", 2u, {}},
    };
    for (const DocumentCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::u16string> values;
        const std::optional<uint32_t> line = FailingLine([&] { values = ReadRootAttributes(c.text); });
        // Both sides are optional, so this catches an error nobody expected, a missing one and one
        // on the wrong line.
        EXPECT_EQ(line, c.failingLine);
        if (!c.failingLine) {
            EXPECT_EQ(values, c.values);
        }
    }
}

TEST(XmlReaderTest, StartTagWithExpectedNameMatchesTheWholeName)
{
    XmlReader reader(Bytes("<sis/>"), StringBuffer());
    // "si" is the beginning of "sis", so a comparison that stopped at the end of the expected name
    // would accept it. A mismatch leaves the reader at the "<", which lets the next call read the
    // same tag.
    EXPECT_TRUE(reader.ReadStartTag(u"si").IsEmpty());
    EXPECT_EQ(*reader.GetReadPtr(), u'<');
    EXPECT_EQ(reader.ReadStartTag(u"sis").View(), u"sis");
    EXPECT_TRUE(reader.ReadEndOfStartTag());
}

TEST(XmlReaderTest, DeclarationPseudoAttributesAreReported)
{
    XmlReader reader(Bytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?><R/>"), StringBuffer());
    std::vector<XmlAttribute> attributes;
    reader.ReadXmlDeclaration(&attributes);
    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(attributes[1].name.View(), u"encoding");
    EXPECT_EQ(attributes[1].value.View(), u"UTF-8");
}

TEST(XmlReaderTest, TextRunsDecodeEntitiesAndStopAtTheNextTag)
{
    XmlReader reader(Bytes("a &lt;b&gt;\nc</t>"), StringBuffer());
    // The buffer starts with "x" to show that the text is appended and does not replace what is
    // there.
    StringBuffer text(u"x");
    EXPECT_TRUE(reader.ReadTextInto(text));
    EXPECT_EQ(text.View(), u"xa <b>\nc");
    EXPECT_EQ(reader.GetLine(), 2u);
    // The reader now stands at "</t>", so there is no text to take and the end tag is still
    // unread.
    EXPECT_FALSE(reader.ReadTextInto(text));
    EXPECT_TRUE(reader.ReadEndTag(u"t"));
}

TEST(XmlReaderTest, DeepNestingIsAFormatErrorNotACrash)
{
    std::string text = "<?xml version=\"1.0\"?>\n<Root>\n";
    for (int i = 0; i < 100000; ++i)
        text += "<A>\n";
    const std::optional<uint32_t> line = FailingLine([&] { ReadRootAttributes(text); });
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(*line, 3u + XmlReader::kMaxElementDepth);
}

TEST(XmlNameTest, ValidNames)
{
    struct Case {
        std::u16string_view name;
        bool valid;
    };
    // Names that begin with "xml" in any mix of cases are refused, while "xm" is still allowed.
    // U+00D7 lies in the gap between two ranges of letters.
    const Case cases[] = {
        {u"xmlns", false}, {u"XMLData", false}, {u"", false},       {u"xm", true},      {u"_x", true},
        {u"a:b", true},    {u"1a", false},      {u"a b", false},    {u"\u00C0b", true}, {u"-a", false},
        {u"a-1.b", true},  {u"xMl", false},     {u"\u00D7", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidXmlName(c.name), c.valid) << testing::PrintToString(std::u16string(c.name));
}

TEST(XmlNameTest, NameCharactersAreTheXmlRangesOfTheWholePlane)
{
    struct Range {
        char16_t first;
        char16_t last;
    };
    const Range startRanges[] = {
        {u':', u':'},     {u'A', u'Z'},     {u'_', u'_'},     {u'a', u'z'},     {0x00C0, 0x00D6},
        {0x00D8, 0x00F6}, {0x00F8, 0x02FF}, {0x0370, 0x037D}, {0x037F, 0x1FFF}, {0x200C, 0x200D},
        {0x2070, 0x218F}, {0x2C00, 0x2FEF}, {0x3001, 0xD7FF}, {0xF900, 0xFDCF}, {0xFDF0, 0xFFFD},
    };
    // These units may follow the first one but not start a name. Together with startRanges they
    // make up the name characters.
    const Range moreNameRanges[] = {
        {u'-', u'.'}, {u'0', u'9'}, {0x00B7, 0x00B7}, {0x0300, 0x036F}, {0x203F, 0x2040},
    };
    const auto in = [](const auto& ranges, char16_t unit) {
        for (const Range& range : ranges) {
            if (unit >= range.first && unit <= range.last)
                return true;
        }
        return false;
    };
    // The counter is wider than char16_t, which would wrap from 0xFFFF to 0 and never end the
    // loop.
    for (uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const auto c = static_cast<char16_t>(unit);
        const bool start = in(startRanges, c);
        // ASSERT ends the test at the first wrong unit, where EXPECT could report thousands.
        ASSERT_EQ(IsXmlNameStartChar(c), start) << unit;
        ASSERT_EQ(IsXmlNameChar(c), start || in(moreNameRanges, c)) << unit;
    }
}

// Collects the written units.
class StringWriteStream final : public ICharWriteStream {
public:
    // The stream lives on the test's stack, so references neither own nor delete it. It is
    // declared before its writer and therefore outlives it.
    void AddRef() override {}
    void Release() override {}
    StringBuffer GetName() override { return StringBuffer(); }
    void Flush() override { ++flushes; }
    void Write(char16_t unit) override { text.push_back(unit); }

    std::u16string text;
    int flushes = 0;
};

TEST(XmlWriterTest, WritesIndentedElementsWithEscapedAttributes)
{
    StringWriteStream stream;
    XmlWriter writer(&stream);
    writer.WriteXmlDeclaration();
    writer.BeginElement(u"Root");
    writer.CloseStartTag();
    writer.BeginElement(u"Tag");
    writer.WriteAttribute(u"Text", u"say \"a\" & <b> 'c'");
    writer.EndElement(u"Tag");
    writer.EndElement(u"Root");
    writer.Flush();
    // Tag got no content, so EndElement closes it with "/>", while Root was opened with
    // CloseStartTag and gets an end tag. Attribute values keep ">" as it is but escape the
    // apostrophe, which matches what the reader accepts.
    EXPECT_EQ(stream.text,
              u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
              u"<Root>\r\n"
              u"\t<Tag Text=\"say &quot;a&quot; &amp; &lt;b> &apos;c&apos;\"/>\r\n"
              u"</Root>\r\n");
    EXPECT_EQ(writer.GetIndent(), 0);
    EXPECT_EQ(stream.flushes, 1);
}

TEST(XmlWriterTest, WriteEscapedUsesEveryEntity)
{
    StringWriteStream stream;
    XmlWriter writer(&stream);
    // The second argument lists the characters to escape. Here it includes ">", which
    // WriteAttribute leaves alone.
    writer.WriteEscaped(u"<a & 'b' \"c\">", u"<>&'\"");
    EXPECT_EQ(stream.text, u"&lt;a &amp; &apos;b&apos; &quot;c&quot;&gt;");
}

} // namespace
