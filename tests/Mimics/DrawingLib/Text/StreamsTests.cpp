/*
 * Checks both directions of the text conversion: the parser, which decodes UTF-8 into UTF-16 units
 * while it is built and then moves over them counting lines and columns, and the encoder, which
 * turns units into UTF-8 and passes them to a byte buffer. Encoded bytes are also decoded again
 * and compared, so the two have to agree, even on lone surrogates. Long texts push sequences
 * across block and buffer edges that short ones do not reach.
 */
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Text/Parser.h"
#include "Mimics/DrawingLib/Text/UTF8Encoder.h"
#include "Mimics/DrawingLib/Text/WriteBuffer.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using namespace Drawing;

namespace {

std::u16string Decode(const std::vector<uint8_t>& bytes)
{
    Parser parser(bytes, StringBuffer());
    return std::u16string(parser.GetText());
}

// Only building the parser is tried, so a line comes back just when decoding itself fails; no
// value means the bytes were accepted.
std::optional<uint32_t> DecodeError(const std::vector<uint8_t>& bytes)
{
    try {
        Parser parser(bytes, StringBuffer());
    } catch (const LineNumberError& error) {
        return error.GetLine();
    }
    return std::nullopt;
}

std::vector<uint8_t> Encode(const std::u16string& units)
{
    auto buffer = MakeObject<WriteBuffer>();
    auto encoder = MakeObject<UTF8Encoder>(buffer.Get());
    for (char16_t unit : units)
        encoder->Write(unit);
    // A trailing high surrogate can only be written once it is known that no low one follows, so
    // the bytes are complete only after Flush.
    encoder->Flush();
    return buffer->GetBytes();
}

struct DecodeCase {
    const char* name;
    std::vector<uint8_t> bytes;
    std::u16string units;
};

TEST(ParserTest, DecodesUtf8IncludingBothSurrogateForms)
{
    // F0 9F 98 80 is code point 0x1F600; less 0x10000 that is 0xF600, whose upper ten bits give
    // D83D and lower ten DE00. A sequence cut off by the end of the input is dropped without an
    // error, while one broken by another byte is refused, as InvalidUtf8RaisesLineOne shows.
    const DecodeCase cases[] = {
        {"empty", {}, u""},
        {"ascii", {0x41, 0x42}, u"AB"},
        {"two bytes", {0xC3, 0xA9}, u"\u00E9"},
        {"three bytes", {0xE2, 0x82, 0xAC}, u"\u20AC"},
        {"four bytes as a surrogate pair", {0xF0, 0x9F, 0x98, 0x80}, u"\xD83D\xDE00"},
        {"older files: one three-byte sequence per surrogate", {0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}, u"\xD83D\xDE00"},
        {"byte-order mark stays", {0xEF, 0xBB, 0xBF, 0x3C}, u"\uFEFF<"},
        {"two-byte sequence cut off", {0x41, 0xC3}, u"A"},
        {"three-byte sequence cut off", {0x41, 0xE2, 0x82}, u"A"},
        {"four-byte sequence cut off", {0x41, 0xF0, 0x9F, 0x98}, u"A"},
        {"highest code point", {0xF4, 0x8F, 0xBF, 0xBF}, u"\xDBFF\xDFFF"},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decode(c.bytes), c.units);
    }
}

// ASCII goes in blocks: a sequence beyond ASCII, or a stray byte, at any
// place before, inside or after a block is found as in a short text.
TEST(ParserTest, LongTextsDecodeWhereverTheirSequencesStand)
{
    for (std::size_t offset = 0; offset < 100; ++offset) {
        SCOPED_TRACE(offset);
        std::vector<uint8_t> bytes(offset, 'a');
        std::u16string units(offset, u'a');
        const uint8_t euro[] = {0xE2, 0x82, 0xAC};
        bytes.insert(bytes.end(), std::begin(euro), std::end(euro));
        units += u'\u20AC';
        for (std::size_t i = 0; i < 70; ++i) {
            bytes.push_back(static_cast<uint8_t>('0' + i % 10));
            units += static_cast<char16_t>(u'0' + i % 10);
        }
        EXPECT_EQ(Decode(bytes), units);

        std::vector<uint8_t> broken(offset + 70, '\n');
        broken[offset] = 0xBF;
        EXPECT_EQ(DecodeError(broken), 1u);
    }
}

TEST(ParserTest, InvalidUtf8RaisesLineOne)
{
    // F4 90 80 80 would give 0x110000, one past the last code point. F0 8F BF BF would give
    // 0xFFFF, which fits in three bytes, so the longer form is refused.
    const std::vector<std::vector<uint8_t>> cases = {
        {0x80},                         // stray continuation byte
        {0x0A, 0x0A, 0xBF},             // line ends do not count yet
        {0xC3, 0x41},                   // lead without continuation
        {0xE2, 0x82, 0x41},             //
        {0xF0, 0x9F, 0x41, 0x80},       //
        {0xF4, 0x90, 0x80, 0x80},       // beyond U+10FFFF
        {0xF0, 0x8F, 0xBF, 0xBF},       // four bytes for a BMP unit
        {0xF8, 0x80, 0x80, 0x80, 0x80}, // five-byte lead
        {0xFF},
    };
    for (const auto& bytes : cases)
        EXPECT_EQ(DecodeError(bytes), 1u) << testing::PrintToString(bytes);
}

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
// The feature check has an #if of its own because a compiler without __has_feature could not parse
// the call in a combined condition.
#define ZV_THREAD_SANITIZER 1
#endif
#endif

TEST(ParserTest, TextTooLargeForMemoryRaisesLineOne)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(ZV_THREAD_SANITIZER)
    GTEST_SKIP() << "the sanitizer stops at an allocation this large";
#else
    // No memory holds the text of this many bytes: the allocation fails
    // before a byte is read.
    const uint8_t bytes[1] = {'<'};
    // The array holds a single byte, so this count works only as long as the allocation fails
    // first. The shift needs a 64-bit size_t.
    const std::size_t count = std::size_t(1) << 61;
    std::optional<uint32_t> line;
    try {
        Parser parser(bytes, count, StringBuffer());
    } catch (const LineNumberError& error) {
        line = error.GetLine();
    }
    // Running out of memory has to arrive as a LineNumberError: without an error the line stays
    // empty, and another exception type fails the test.
    EXPECT_EQ(line, 1u);
#endif
}

TEST(ParserTest, DecodesLongTextCompletely)
{
    const std::vector<uint8_t> bytes(20001, 'x');
    // Columns start at 1, so after 20001 units on one line the column is 20002.
    Parser parser(bytes, StringBuffer());
    EXPECT_EQ(parser.GetText().size(), 20001u);
    parser.Advance(20001);
    EXPECT_TRUE(parser.IsAtEnd());
    EXPECT_EQ(parser.GetColumn(), 20002u);
}

TEST(ParserTest, MultiByteSequencesDecodeAtEveryPlaceInALongAsciiRun)
{
    // ASCII is taken eight bytes at a time: put the sequence at each offset
    // of such a block and at its edges.
    for (std::size_t at = 0; at <= 20; ++at) {
        SCOPED_TRACE(at);
        std::vector<uint8_t> bytes(24, 'x');
        std::u16string units(24, u'x');
        bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), {0xE2, 0x82, 0xAC});
        units.insert(units.begin() + static_cast<std::ptrdiff_t>(at), u'\u20AC');
        EXPECT_EQ(Decode(bytes), units);

        std::vector<uint8_t> invalid(24, 'x');
        invalid[at] = 0x80; // a stray continuation byte
        EXPECT_EQ(DecodeError(invalid), 1u);
    }
}

TEST(ParserTest, EmptyFileStandsAtTheEnd)
{
    Parser parser(std::vector<uint8_t>(), StringBuffer(u"empty"));
    EXPECT_TRUE(parser.IsAtEnd());
    EXPECT_EQ(parser.GetLine(), 1u);
    EXPECT_EQ(parser.GetFileName(), u"empty");
}

TEST(ParserTest, EveryLineEndFormCountsOneLine)
{
    for (const char* text : {"a\r\nb", "a\rb", "a\nb"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        const std::string s(text);
        Parser parser(std::vector<uint8_t>(s.begin(), s.end()), StringBuffer());
        parser.Advance(1);
        // CR LF has to go in one match: the second call would succeed if the LF were left behind.
        EXPECT_TRUE(parser.MatchLineEnd());
        EXPECT_FALSE(parser.MatchLineEnd());
        parser.Advance(1);
        EXPECT_TRUE(parser.IsAtEnd());
        EXPECT_EQ(parser.GetLine(), 2u);
        EXPECT_EQ(parser.GetColumn(), 2u);
    }
}

TEST(ParserTest, AdvanceCountsLineEndsInside)
{
    const std::string s = "ab\r\ncd\ref\ng";
    Parser parser(std::vector<uint8_t>(s.begin(), s.end()), StringBuffer());
    const TextRange range = parser.Advance(s.size() - 1);
    EXPECT_EQ(range.Length(), s.size() - 1);
    EXPECT_EQ(parser.GetLine(), 4u);
    EXPECT_EQ(parser.GetColumn(), 1u);
}

TEST(ParserTest, LiteralsMatchWholeOrNotAtAll)
{
    const std::string s = "<!-";
    Parser parser(std::vector<uint8_t>(s.begin(), s.end()), StringBuffer());
    // A partial match returns an empty range and leaves the read position where it was, so a
    // shorter literal can still be tried.
    EXPECT_TRUE(parser.MatchLiteral(u"<!--").IsEmpty());
    EXPECT_EQ(parser.GetReadPtr(), parser.GetText().data());
    EXPECT_EQ(parser.MatchLiteral(u"<!").Length(), 2u);
    EXPECT_EQ(parser.GetColumn(), 3u);
    try {
        parser.ExpectLiteral(u"x");
        FAIL() << "no error";
    } catch (const LineNumberError& error) {
        EXPECT_EQ(error.GetLine(), 1u);
    }
}

TEST(ParserTest, ReadNameCharsTakesTheLongestRun)
{
    const std::string s = "ab-c.1:d=";
    Parser parser(std::vector<uint8_t>(s.begin(), s.end()), StringBuffer());
    // The run ends before the equals sign, after eight units, which puts the column at 9. A second
    // call there finds no name character and returns an empty range.
    EXPECT_EQ(parser.ReadNameChars().View(), u"ab-c.1:d");
    EXPECT_TRUE(parser.ReadNameChars().IsEmpty());
    EXPECT_EQ(parser.GetColumn(), 9u);
}

struct EncodeCase {
    const char* name;
    std::u16string units;
    std::vector<uint8_t> bytes;
};

TEST(UTF8EncoderTest, WritesStandardUtf8)
{
    // A high surrogate that no low one follows is written alone as three bytes; of two in a row
    // only the second joins the low one. The literal before the letter is split because A would
    // otherwise be read as a further hex digit of the escape.
    const EncodeCase cases[] = {
        {"ascii", u"A", {0x41}},
        {"two bytes", u"\u00E9", {0xC3, 0xA9}},
        {"three bytes", u"\u20AC", {0xE2, 0x82, 0xAC}},
        {"pair as four bytes", u"\xD83D\xDE00", {0xF0, 0x9F, 0x98, 0x80}},
        {"lone high surrogate before a letter",
         u"\xD83D"
         u"A",
         {0xED, 0xA0, 0xBD, 0x41}},
        {"lone high surrogate at the end", u"A\xD83D", {0x41, 0xED, 0xA0, 0xBD}},
        {"lone low surrogate", u"\xDE00", {0xED, 0xB8, 0x80}},
        {"two high surrogates then a low one", u"\xD83D\xD83D\xDE00", {0xED, 0xA0, 0xBD, 0xF0, 0x9F, 0x98, 0x80}},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Encode(c.units), c.bytes);
        // What we write reads back unchanged, lone surrogates included.
        EXPECT_EQ(Decode(c.bytes), c.units);
    }
}

TEST(UTF8EncoderTest, RunsGiveTheBytesOfSingleUnitsAcrossItsBuffer)
{
    std::u16string text;
    while (text.size() < 20000)
        text += u"ab\u00E9<\u20AC\xD83D\xDE00z\t";
    text += u'\xD83D'; // a high surrogate left at the very end
    const std::vector<uint8_t> expected = Encode(text);

    auto buffer = MakeObject<WriteBuffer>();
    // The pattern is nine units long, so its fifth copy starts at 36 with the pair at 41 and 42,
    // and the run beginning at 42 starts with the low half. The encoder has to keep the high half
    // from one call to the next.
    auto encoder = MakeObject<UTF8Encoder>(buffer.Get());
    // Runs of 7 units split surrogate pairs between calls.
    for (std::size_t at = 0; at < text.size(); at += 7)
        encoder->WriteUnits(text.data() + at, std::min<std::size_t>(7, text.size() - at));
    encoder->Flush();
    EXPECT_EQ(buffer->GetBytes(), expected);
    EXPECT_EQ(Decode(expected), text);
}

// ASCII runs of every length up to 13, each ended by a unit whose low or
// high byte alone is above ASCII, in one call and so across the buffer.
TEST(UTF8EncoderTest, LongAsciiRunsGiveTheBytesOfSingleUnits)
{
    static const char16_t kEnds[] = {u'\x80', u'\xFF', u'\x100', u'\x7F00', u'\u20AC'};
    std::u16string text;
    // Run lengths repeat every 14 rounds and endings every 5, so all 70 combinations occur long
    // before 20000 units are reached.
    for (int i = 0; text.size() < 20000; ++i) {
        for (int k = 0; k < i % 14; ++k)
            text += static_cast<char16_t>(u'!' + (i + k) % 90);
        text += kEnds[i % 5];
    }
    text += u"tail";
    const std::vector<uint8_t> expected = Encode(text);

    auto buffer = MakeObject<WriteBuffer>();
    auto encoder = MakeObject<UTF8Encoder>(buffer.Get());
    encoder->WriteUnits(text.data(), text.size());
    encoder->Flush();
    EXPECT_EQ(buffer->GetBytes(), expected);
    EXPECT_EQ(Decode(expected), text);
}

TEST(WriteBufferTest, KeepsEveryWrite)
{
    auto buffer = MakeObject<WriteBuffer>();
    std::vector<uint8_t> expected;
    for (int i = 0; i < 5000; ++i) {
        // The first two bytes number the write, 300 giving 2C 01, so a lost or swapped one shows.
        // Seven-byte writes also straddle block edges at powers of two.
        const uint8_t bytes[7] = {uint8_t(i), uint8_t(i >> 8), 1, 2, 3, 4, 5};
        buffer->Write(bytes, sizeof bytes);
        expected.insert(expected.end(), bytes, bytes + sizeof bytes);
    }
    EXPECT_EQ(buffer->GetBytes(), expected);
    EXPECT_EQ(static_cast<std::size_t>(buffer->end() - buffer->begin()), expected.size());
}

} // namespace
