/*
 * Pins down the conversions between UTF-8 and UTF-16 and the helpers around them, mostly with
 * tables of inputs and expected results. Valid text has to survive a round trip, while malformed
 * input turns into U+FFFD instead of failing. The cutting test builds on the same counting: a bad
 * sequence takes one UTF-16 unit, just as its replacement would after conversion.
 */
#include "platform/Utf.h"

#include <gtest/gtest.h>

namespace {

using platform::CutUtf8ToUtf16Units;
using platform::ToUtf16;
using platform::ToUtf8;

TEST(Utf, ValidTextRoundTrips)
{
    // The last text holds U+FFFD itself and the noncharacter U+FFFF: both are valid code points
    // and must come through unchanged.
    const std::u16string texts[] = {
        u"",
        u"Alarm 42",
        u"Stra\u00DFe \u00C4\u00D6\u00DC",
        u"\u20AC 3\u00B0C \u2192",
        u"\U0001F600 pump",
        u"\uFFFD\uFFFF",
    };
    for (const std::u16string& text : texts) {
        EXPECT_EQ(ToUtf16(ToUtf8(text)), text);
    }
    EXPECT_EQ(ToUtf8(u"\u00E4\u20AC\U0001F600"), "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(Utf, UnpairedSurrogatesBecomeReplacementCharacters)
{
    struct Case {
        std::u16string utf16;
        const char* utf8;
    };
    const Case cases[] = {
        {std::u16string(1, char16_t(0xD800)), "\xEF\xBF\xBD"},
        {std::u16string(1, char16_t(0xDC00)) + u"a",
         "\xEF\xBF\xBD"
         "a"},
        {u"a" + std::u16string(1, char16_t(0xD83D)) + u"b",
         "a\xEF\xBF\xBD"
         "b"},
        {std::u16string{char16_t(0xDE00), char16_t(0xD83D)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToUtf8(c.utf16), c.utf8);
}

TEST(Utf, MalformedUtf8BecomesOneReplacementPerBadSequence)
{
    struct Case {
        const char* utf8;
        std::u16string utf16;
    };
    // A replacement covers the longest start of a sequence that could still have become valid. E2
    // 82 is such a start and gives one; after E0 the byte 80 is not allowed, so E0, 80 and AF give
    // one each. The literals are split because "\x80b" would be read as a single hex escape.
    const Case cases[] = {
        {"a\x80"
         "b",
         u"a\uFFFDb"},                                     // stray continuation byte
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                     // overlong lead
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},           // overlong three-byte form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xE2\x82"
         "x",
         u"\uFFFDx"},                // truncated, then good text
        {"\xF0\x9F\x98", u"\uFFFD"}, // truncated at the end
        {"\xFF"
         "ok",
         u"\uFFFDok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(ToUtf16(c.utf8), c.utf16);
    }
}

std::string Repeat(std::string_view piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

TEST(Utf, CutCountsUtf16UnitsAndKeepsSequencesWhole)
{
    const std::string e = "\xC3\xA9";             // U+00E9, one unit
    const std::string euro = "\xE2\x82\xAC";      // U+20AC, one unit
    const std::string smile = "\xF0\x9F\x98\x80"; // U+1F600, two units
    struct Case {
        const char* name;
        std::string text;
        std::size_t maxUnits;
        std::string expected;
    };
    // The limit counts UTF-16 units, not bytes: 254 euro signs are 762 bytes and still fit. With
    // 253 letters before it, the two-unit character would end at 255, so it is left out whole and
    // 253 units remain.
    const Case cases[] = {
        {"short text stays", "abc", 254, "abc"},
        {"ASCII", std::string(300, 'x'), 254, std::string(254, 'x')},
        {"two-byte characters", Repeat(e, 300), 254, Repeat(e, 254)},
        {"three-byte characters", Repeat(euro, 300), 254, Repeat(euro, 254)},
        {"pair fits exactly", std::string(252, 'x') + smile + "y", 254, std::string(252, 'x') + smile},
        {"pair would straddle the limit", std::string(253, 'x') + smile, 254, std::string(253, 'x')},
        {"malformed byte counts as one",
         "a\xFF"
         "bc",
         3,
         "a\xFF"
         "b"},
        {"truncated sequence counts as one",
         "\xE2\x82"
         "xy",
         2,
         "\xE2\x82"
         "x"},
        {"nothing allowed", e, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string_view cut = CutUtf8ToUtf16Units(c.text, c.maxUnits);
        EXPECT_EQ(cut, c.expected);
        // The result has to be a view of the start of the given text, not of a copy.
        EXPECT_EQ(cut.data(), c.text.data());
        EXPECT_LE(ToUtf16(cut).size(), c.maxUnits);
    }
}

} // namespace

TEST(Utf, TextOfFieldStopsAtTheFirstNulOrTheFieldsEnd)
{
    // One field ends at a NUL with more characters behind it, one is filled to its end without a
    // NUL, and one starts with a NUL.
    const char16_t terminated[6] = {u'a', u'b', u'\0', u'c', u'd', u'e'};
    const char16_t full[3] = {u'x', u'y', u'z'};
    const char16_t empty[2] = {u'\0', u'q'};
    EXPECT_EQ(platform::TextOfField(terminated), u"ab");
    EXPECT_EQ(platform::TextOfField(full), u"xyz");
    EXPECT_EQ(platform::TextOfField(empty), u"");
    EXPECT_EQ(platform::TextOfField(full, 2), u"xy");
}

namespace {

TEST(Utf, IsUtf8TellsWellFormedText)
{
    struct Case {
        std::string bytes;
        bool wellFormed;
    };
    // A replacement character already in the text is well formed, so looking for U+FFFD after a
    // conversion could not tell these cases apart. DF opens a two-byte sequence, which the letter
    // e does not continue.
    const Case cases[] = {
        {"", true},
        {"Action=24", true},
        {"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", true},
        {"\xEF\xBF\xBD", true},
        {"Action=\xFF", false},
        {"\xC3", false},
        {"\xC0\xAF", false},
        {"\xED\xA0\x80", false},
        {"Stra\xDF"
         "e",
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::IsUtf8(c.bytes), c.wellFormed) << c.bytes;
}

} // namespace
