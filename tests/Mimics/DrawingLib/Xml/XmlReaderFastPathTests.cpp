// The reader passes the common forms (an ASCII name, =" right after it, a
// plain value; one line end and tab indentation between tags) by fast paths
// that read several units at once. These tables hold each form beside a
// variant only the general path reads, and forms at the edges of the fast
// paths, to show that both agree on every name, value, line and column.

#include "XmlTestSupport.h"

#include "Mimics/DrawingLib/Xml/XmlReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace Drawing;
using namespace XmlTests;

namespace {

class AttributeReader : public XmlReader {
public:
    using XmlReader::MakeExpectedPattern;
    using XmlReader::ReadAttribute;
    using XmlReader::ReadExpectedAttribute;
    using XmlReader::XmlReader;
};

struct ReadAttributeResult {
    std::u16string name;
    std::u16string value;
    bool isDecoded = false;
    uint32_t line = 0;
    uint32_t column = 0;
    std::optional<uint32_t> failingLine;
};

// The first attribute of the first element of text, and where the cursor
// stands after it.
ReadAttributeResult ReadFirstAttribute(const std::string& text)
{
    ReadAttributeResult result;
    result.failingLine = FailingLine([&] {
        AttributeReader reader(Bytes(text), StringBuffer());
        if (reader.ReadStartTag().IsEmpty())
            reader.ThrowLineError();
        TextRange name;
        TextRange value;
        StringBuffer decoded;
        bool isDecoded = false;
        if (!reader.ReadAttribute(name, value, decoded, isDecoded))
            return;
        result.name.assign(name.View());
        result.value.assign(value.View());
        result.isDecoded = isDecoded;
        result.line = reader.GetLine();
        result.column = reader.GetColumn();
    });
    return result;
}

std::string Utf8(char32_t codePoint)
{
    std::string bytes;
    if (codePoint < 0x80) {
        bytes += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        bytes += static_cast<char>(0xC0 | (codePoint >> 6));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        bytes += static_cast<char>(0xE0 | (codePoint >> 12));
        bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return bytes;
}

// UTF-16 units of UTF-8 text of the Basic Multilingual Plane.
uint32_t Units(const std::string& bytes)
{
    uint32_t units = 0;
    for (char byte : bytes) {
        if ((static_cast<uint8_t>(byte) & 0xC0) != 0x80)
            ++units;
    }
    return units;
}

struct AttributeCase {
    std::string name;
    std::string value;
    std::u16string expectedName;
    std::u16string expectedValue;
    bool decoded = false;
    bool fails = false;
};

TEST(XmlReaderFastPathTest, AttributesReadAsByTheGeneralPath)
{
    const std::string e9 = Utf8(0xE9);      // a name character beyond ASCII
    const std::string x8022 = Utf8(0x8022); // low bits those of a quote
    const std::string x8026 = Utf8(0x8026); // low bits those of an ampersand
    const std::string x800A = Utf8(0x800A); // low bits those of a line feed
    const std::string xFFFD = Utf8(0xFFFD);
    const AttributeCase cases[] = {
        // Names of every length across two four-unit words.
        {"X", "1", u"X", u"1"},
        {"Wi", "1", u"Wi", u"1"},
        {"Wid", "1", u"Wid", u"1"},
        {"Widt", "1", u"Widt", u"1"},
        {"Width", "9", u"Width", u"9"},
        {"Height", "6.25", u"Height", u"6.25"},
        {"FillCol", "x", u"FillCol", u"x"},
        {"FillColo", "x", u"FillColo", u"x"},
        {"FillColor", "NoAlarmGreen", u"FillColor", u"NoAlarmGreen"},
        {"CornerRoundRadius", "2.5", u"CornerRoundRadius", u"2.5"},
        // Name characters that are no letters, at every place in a word.
        {"A1", "v", u"A1", u"v"},
        {"Abcd1234", "v", u"Abcd1234", u"v"},
        {"Ab_c", "v", u"Ab_c", u"v"},
        {"Abcde-f.g:h", "v", u"Abcde-f.g:h", u"v"},
        {"_abc", "v", u"_abc", u"v"},
        {":abc", "v", u":abc", u"v"},
        {"ABCZ", "v", u"ABCZ", u"v"},
        {"abcz", "v", u"abcz", u"v"},
        // Units next to the letters: no name characters.
        {"Ab@c", "v", u"", u"", false, true},
        {"Ab[c", "v", u"", u"", false, true},
        {"Ab`c", "v", u"", u"", false, true},
        {"Ab{c", "v", u"", u"", false, true},
        {"Abcd^", "v", u"", u"", false, true},
        // Name characters beyond ASCII, first, after a word and within.
        {e9 + "t", "v", u"\u00E9t", u"v"},
        {"Wid" + e9, "v", u"Wid\u00E9", u"v"},
        {"Widt" + e9 + "h", "v", u"Widt\u00E9h", u"v"},
        {"A" + Utf8(0x300), "v", u"A\u0300", u"v"},
        {"Ab" + Utf8(0xD7), "v", u"", u"", false, true},
        // Values of every length across words, empty included.
        {"A", "", u"A", u""},
        {"A", "ab", u"A", u"ab"},
        {"A", "abc", u"A", u"abc"},
        {"A", "abcd", u"A", u"abcd"},
        {"A", "abcde", u"A", u"abcde"},
        {"A", "abcdefgh", u"A", u"abcdefgh"},
        {"A", "Color_FF336699", u"A", u"Color_FF336699"},
        // Units below '(' that end no run, and units from 0x8000 on whose
        // low bits are those of units that do.
        {"A", "a b", u"A", u"a b"},
        {"A", "#!$%", u"A", u"#!$%"},
        {"A", "ab\tcdefg", u"A", u"ab\tcdefg"},
        {"A", "a>b", u"A", u"a>b"},
        {"A", x8022 + "b", u"A", u"\u8022b"},
        {"A", "abc" + x8026 + x800A + "d", u"A", u"abc\u8026\u800Ad"},
        {"A", xFFFD + xFFFD + xFFFD + xFFFD + "x", u"A", u"\uFFFD\uFFFD\uFFFD\uFFFDx"},
        {"A", Utf8(0xE9) + "t" + Utf8(0x3A9), u"A", u"\u00E9t\u03A9"},
        // References at every place in a word.
        {"A", "&amp;", u"A", u"&", true},
        {"A", "a&lt;", u"A", u"a<", true},
        {"A", "abcd&gt;", u"A", u"abcd>", true},
        {"A", "abcde&quot;x", u"A", u"abcde\"x", true},
        {"A", "abc&#65;", u"", u"", false, true},
        {"A", "abc&bad;", u"", u"", false, true},
        // Apostrophes end a value early.
        {"A", "it's", u"", u"", false, true},
        {"A", "abcd'", u"", u"", false, true},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.name + "=" + c.value);
        const std::string head = "<R " + c.name;
        const std::string tail = "\"" + c.value + "\" B=\"1\"/>";
        // The same attribute with a blank before "=", read by the general
        // path only: the cursor stands one column further on.
        const ReadAttributeResult fast = ReadFirstAttribute(head + "=" + tail);
        const ReadAttributeResult general = ReadFirstAttribute(head + " =" + tail);
        if (c.fails) {
            EXPECT_EQ(fast.failingLine, std::optional<uint32_t>(1u));
            EXPECT_EQ(general.failingLine, std::optional<uint32_t>(1u));
            continue;
        }
        ASSERT_FALSE(fast.failingLine.has_value());
        ASSERT_FALSE(general.failingLine.has_value());
        EXPECT_EQ(fast.name, c.expectedName);
        EXPECT_EQ(fast.value, c.expectedValue);
        EXPECT_EQ(fast.isDecoded, c.decoded);
        EXPECT_EQ(general.name, fast.name);
        EXPECT_EQ(general.value, fast.value);
        EXPECT_EQ(general.isDecoded, fast.isDecoded);
        // Columns count UTF-16 units: the cursor stands on B.
        EXPECT_EQ(fast.column, 1 + Units("<R " + c.name + "=\"" + c.value + "\" "));
        EXPECT_EQ(fast.line, 1u);
        EXPECT_EQ(general.line, 1u);
        EXPECT_EQ(general.column, fast.column + 1);
    }
}

struct GapCase {
    const char* name;
    std::string gap;
    uint32_t line;
    uint32_t column;
};

TEST(XmlReaderFastPathTest, SpaceBetweenTagsCountsLinesAndColumns)
{
    const GapCase cases[] = {
        {"nothing", "", 1, 5},
        {"CR LF and two tabs", "\r\n\t\t", 2, 3},
        {"LF and a tab", "\n\t", 2, 2},
        {"CR LF alone", "\r\n", 2, 1},
        {"CR alone", "\r\t", 2, 2},
        {"a blank after the tabs", "\r\n\t \t", 2, 4},
        {"blanks before the line end", " \t\r\n\t", 2, 2},
        {"two line ends", "\r\n\r\n\t", 3, 2},
        {"LF CR", "\n\r\t", 3, 2},
        {"a comment after the tabs", "\r\n\t\t<!-- c -->", 2, 13},
        {"a comment over a line end", "\r\n\t<!-- a\r\nb -->\t", 3, 7},
        {"a comment and a line end", "\r\n<!---->\r\n\t\t", 3, 3},
    };
    for (const GapCase& c : cases) {
        SCOPED_TRACE(c.name);
        XmlReader reader(Bytes("<R/>" + c.gap + "<S/>"), StringBuffer());
        ASSERT_FALSE(reader.ReadStartTag().IsEmpty());
        EXPECT_TRUE(reader.ReadEndOfStartTag());
        EXPECT_EQ(reader.GetLine(), c.line);
        EXPECT_EQ(reader.GetColumn(), c.column);
        EXPECT_EQ(reader.ReadStartTag().View(), u"S");
        EXPECT_TRUE(reader.ReadEndOfStartTag());
        EXPECT_TRUE(reader.IsAtEnd());
    }
}

TEST(XmlReaderFastPathTest, IndentationAtTheEndOfTheText)
{
    XmlReader reader(Bytes("<R/>\r\n\t\t"), StringBuffer());
    ASSERT_FALSE(reader.ReadStartTag().IsEmpty());
    EXPECT_TRUE(reader.ReadEndOfStartTag());
    EXPECT_EQ(reader.GetLine(), 2u);
    EXPECT_EQ(reader.GetColumn(), 3u);
    EXPECT_TRUE(reader.IsAtEnd());
}

TEST(XmlReaderFastPathTest, TheTextEndsWithinATokenAtAnyLength)
{
    // The multi-unit reads look past the end of the text: every cut-off
    // start tag is a format error on its own line, never a read beyond.
    const std::string text = "\n<Rectangle Width=\"9\" FillColor=\"NoAlarmGreen\"/>";
    for (std::size_t length = 2; length < text.size(); ++length) {
        SCOPED_TRACE(length);
        const std::optional<uint32_t> line = FailingLine([&] {
            AttributeReader reader(Bytes(text.substr(0, length)), StringBuffer());
            reader.SkipSpaceAndComments();
            if (reader.ReadStartTag().IsEmpty())
                reader.ThrowLineError();
            TextRange name;
            TextRange value;
            StringBuffer decoded;
            bool isDecoded = false;
            while (reader.ReadAttribute(name, value, decoded, isDecoded)) {
            }
            reader.ReadEndOfStartTag();
        });
        EXPECT_EQ(line, std::optional<uint32_t>(2u));
    }
}

// An attribute expected by name is read as ReadAttribute reads it, or not
// at all: names longer, shorter or different at any unit, other forms, and
// the text cut off anywhere.
TEST(XmlReaderFastPathTest, ExpectedAttributeReadsAsReadAttributeOrNotAtAll)
{
    const char16_t* const names[] = {u"X",      u"Id",      u"Top",       u"Name",        u"Width",
                                     u"Height", u"Visible", u"FillColor", u"BorderWidth", u"CornerRoundRadius"};
    const std::string attributes[] = {
        "X=\"1\"",
        "XY=\"1\"",
        "Y=\"1\"",
        "x=\"1\"",
        "Id=\"7\"",
        "Ix=\"7\"",
        "Top=\"2\"",
        "Tops=\"2\"",
        "Name=\"n\"",
        "Nam=\"n\"",
        "Width=\"9\"",
        "Widtj=\"9\"",
        "Width =\"9\"",
        "Width=\"9&amp;\"",
        "Height=\"6.25\"",
        "HeighT=\"6.25\"",
        "Visible=\"False\"",
        "FillColor=\"AlarmRed\"",
        "FillColor=\"Alarm\r\nRed\"",
        "BorderWidth=\"2\"",
        "BorderWidthX=\"2\"",
        "CornerRoundRadius=\"2.5\"",
        "CornerRoundRadiuS=\"2.5\"",
    };
    for (const char16_t* name : names) {
        const std::u16string pattern = AttributeReader::MakeExpectedPattern(name);
        const std::size_t length = std::u16string_view(name).size() + 2;
        for (const std::string& attribute : attributes) {
            const std::string text = "<R " + attribute + "/>";
            for (std::size_t cut = 3; cut <= text.size(); ++cut) {
                SCOPED_TRACE(text.substr(0, cut));
                const std::string shown = text.substr(0, cut);
                const ReadAttributeResult general = ReadFirstAttribute(shown);
                AttributeReader reader(Bytes(shown), StringBuffer());
                ASSERT_FALSE(reader.ReadStartTag().IsEmpty());
                const uint32_t column = reader.GetColumn();
                TextRange value;
                if (reader.ReadExpectedAttribute(pattern.data(), length, value)) {
                    EXPECT_FALSE(general.failingLine.has_value());
                    EXPECT_EQ(general.name, name);
                    EXPECT_EQ(general.value, value.View());
                    EXPECT_FALSE(general.isDecoded);
                    EXPECT_EQ(general.line, reader.GetLine());
                    EXPECT_EQ(general.column, reader.GetColumn());
                } else {
                    EXPECT_EQ(reader.GetLine(), 1u);
                    EXPECT_EQ(reader.GetColumn(), column);
                    // Only what the fast path does not take is left to the caller.
                    EXPECT_TRUE(general.failingLine.has_value() || general.name != name || general.isDecoded
                                || attribute.find('\r') != std::string::npos
                                || attribute.find(' ') != std::string::npos);
                }
            }
        }
    }
}

} // namespace
