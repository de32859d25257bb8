/*
 * Exercises StringBuffer, a UTF-16 string that keeps up to 15 characters inside the object and
 * longer text in a heap array. Tests change a buffer and then usually call ExpectConsistent, which
 * ties text, length, terminator and capacity together. Many expected capacities are exact numbers,
 * so a changed growth or rounding rule fails here. A replaced array operator new, steered by a
 * thread-local flag, lets the last test make heap growth fail on demand.
 */
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include "TestSupport/LocaleGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

// Array allocations (the string's heap arrays) can be made to fail on demand.
// ThreadSanitizer's runtime defines these operators itself and they cannot be
// replaced there: its build leaves the failure cases out.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZV_NO_ARRAY_NEW_REPLACEMENT 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define ZV_NO_ARRAY_NEW_REPLACEMENT 1
#endif

namespace {
// Thread-local, so raising it fails array allocations on the raising thread alone.
thread_local bool failArrayNew = false;
}

#ifndef ZV_NO_ARRAY_NEW_REPLACEMENT
// Replaces the operator for the whole test binary. Plain operator new is untouched, so
// std::u16string and std::vector, which allocate through std::allocator, keep working while the
// flag is raised.
void* operator new[](std::size_t size)
{
    if (failArrayNew)
        throw std::bad_alloc();
    // malloc(0) may return null, which would look like exhausted memory; asking for one byte gives
    // a zero-length array a real pointer.
    if (void* memory = std::malloc(size != 0 ? size : 1))
        return memory;
    throw std::bad_alloc();
}

// The replaced operator new[] takes its memory from malloc, so both delete forms must hand it back
// to free.
void operator delete[](void* memory) noexcept { std::free(memory); }

void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
#endif

namespace Drawing {
namespace {

// Fails array allocations for the length of a scope; the destructor lowers the flag even when an
// exception leaves the scope. Scopes do not nest: the end of an inner one lowers the flag for the
// outer one too.
class ArrayAllocationFailure {
public:
    ArrayAllocationFailure() { failArrayNew = true; }
    ~ArrayAllocationFailure() { failArrayNew = false; }
};

std::u16string Text(const StringBuffer& s) { return std::u16string(s.View()); }

// Repeats a to z, so text taken from a wrong offset shows up in a comparison: Letters(28) ends in
// "zab".
std::u16string Letters(std::size_t count)
{
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i)
        text.push_back(static_cast<char16_t>(u'a' + i % 26));
    return text;
}

// Passes the length explicitly, while other tests build from terminated text, so both constructors
// are used.
StringBuffer Make(const std::u16string& text) { return StringBuffer(text.data(), static_cast<uint32_t>(text.size())); }

// Length, terminator and mode agree with each other.
void ExpectConsistent(const StringBuffer& s, const std::u16string& expected)
{
    EXPECT_EQ(Text(s), expected);
    EXPECT_EQ(s.GetStrLen(), expected.size());
    // Capacity leaves out the terminator, so this unit exists even when the length equals the
    // capacity.
    EXPECT_EQ(s.c_str()[s.GetStrLen()], u'\0');
    EXPECT_GE(s.GetCapacity(), s.GetStrLen());
}

TEST(StringBufferTest, FifteenCharactersStayInlineAndTheSixteenthMovesToTheHeap)
{
    StringBuffer s(Letters(15).c_str());
    EXPECT_TRUE(s.IsInline());
    EXPECT_EQ(s.GetCapacity(), 15u);
    ExpectConsistent(s, Letters(15));

    s.AppendChar(u'p');
    EXPECT_FALSE(s.IsInline());
    // Room for 16 characters becomes 16 | 15 = 31.
    EXPECT_EQ(s.GetCapacity(), 31u);
    ExpectConsistent(s, Letters(15) + u"p");
}

TEST(StringBufferTest, GrowthByOneCharacterFollowsTheCapacityRule)
{
    StringBuffer s;
    std::vector<uint32_t> capacities{s.GetCapacity()};
    for (int i = 0; i < 200; ++i) {
        s.AppendChar(u'x');
        // Records changes only, so the list also shows the cost of 200 appends: six reallocations.
        if (s.GetCapacity() != capacities.back())
            capacities.push_back(s.GetCapacity());
    }
    // Counting the terminator, the storage is 16, 32, 48, 72, 108, 162 and 243 units: it doubles
    // once, then grows by half each time.
    EXPECT_EQ(capacities, (std::vector<uint32_t>{15, 31, 47, 71, 107, 161, 242}));
    ExpectConsistent(s, std::u16string(200, u'x'));
}

TEST(StringBufferTest, ConstructionPicksTheModeFromTheRequestedRoom)
{
    struct Case {
        uint32_t capacity;
        bool inlineMode;
        uint32_t expectedCapacity;
    };
    // Up to 15 stays inline. Above that the low four bits of the request are set: 32 | 15 = 47 and
    // 100 | 15 = 111, while 47 has them set already and stays as it is.
    for (const Case& c : {Case{0, true, 15}, Case{15, true, 15}, Case{16, false, 31}, Case{32, false, 47},
                          Case{47, false, 47}, Case{100, false, 111}}) {
        SCOPED_TRACE(c.capacity);
        StringBuffer byCapacity(c.capacity);
        EXPECT_EQ(byCapacity.IsInline(), c.inlineMode);
        EXPECT_EQ(byCapacity.GetCapacity(), c.expectedCapacity);
        ExpectConsistent(byCapacity, u"");

        const std::u16string text = Letters(c.capacity);
        StringBuffer byText = Make(text);
        EXPECT_EQ(byText.IsInline(), c.inlineMode);
        EXPECT_EQ(byText.GetCapacity(), c.expectedCapacity);
        ExpectConsistent(byText, text);
    }
}

TEST(StringBufferTest, CopyOfAShortenedHeapStringIsInline)
{
    StringBuffer source = Make(Letters(40));
    // Cuts 40 characters to "abc". The source keeps its array of capacity 47, so the copy below
    // must choose its mode by length and not by the source's mode.
    source.Erase(3, 37);
    StringBuffer copy(source);
    EXPECT_TRUE(copy.IsInline());
    ExpectConsistent(copy, u"abc");
    EXPECT_FALSE(source.IsInline());
    EXPECT_EQ(source.GetCapacity(), 47u);

    StringBuffer assigned = Make(Letters(100));
    // The target owned an array for 100 characters. Copy assignment returns it to inline storage,
    // unlike the shortening calls of the next test, which keep the array.
    assigned = source;
    EXPECT_TRUE(assigned.IsInline());
    ExpectConsistent(assigned, u"abc");

    // A long copy gets length | 15, not the source's capacity.
    StringBuffer roomy(200);
    // The source has room for 200 | 15 = 207 characters but holds 20, so the copy gets 20 | 15 =
    // 31.
    roomy.Append(Letters(20).c_str());
    StringBuffer longCopy(roomy);
    EXPECT_EQ(longCopy.GetCapacity(), 31u);
    ExpectConsistent(longCopy, Letters(20));
}

TEST(StringBufferTest, ShorteningKeepsTheHeapArray)
{
    struct Case {
        const char* name;
        std::function<void(StringBuffer&)> shorten;
        std::u16string expected;
    };
    // Each case starts from 40 characters with capacity 47 and ends with text that would fit
    // inline. The unchanged capacity shows that shortening in place does not give the array back.
    const std::vector<Case> cases = {
        {"Clear", [](StringBuffer& s) { s.Clear(); }, u""},
        {"Erase", [](StringBuffer& s) { s.Erase(2, 38); }, u"ab"},
        {"SetAt NUL", [](StringBuffer& s) { s.SetAt(4, u'\0'); }, u"abcd"},
        {"AssignCString", [](StringBuffer& s) { s.AssignCString(u"xy"); }, u"xy"},
        {"GetBuffer",
         [](StringBuffer& s) {
             // GetBuffer empties the text and nothing is written, so ReleaseBuffer finds the
             // terminator at once and sets length 0.
             s.GetBuffer(3);
             s.ReleaseBuffer();
         },
         u""},
        {"Format", [](StringBuffer& s) { s.Format(u"%d", 12); }, u"12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StringBuffer s = Make(Letters(40));
        c.shorten(s);
        EXPECT_FALSE(s.IsInline());
        EXPECT_EQ(s.GetCapacity(), 47u);
        ExpectConsistent(s, c.expected);
    }
}

TEST(StringBufferTest, MoveTakesTheBlockAndEmptiesTheSource)
{
    StringBuffer heap = Make(Letters(30));
    // Thirty characters lie on the heap, so an equal address after the move proves that the array
    // changed hands and no text was copied.
    const char16_t* array = heap.c_str();
    StringBuffer moved(std::move(heap));
    EXPECT_EQ(moved.c_str(), array);
    // A moved-from string must be a usable empty inline string, no longer tied to the array it
    // gave away.
    EXPECT_TRUE(heap.IsInline()); // NOLINT(bugprone-use-after-move)
    ExpectConsistent(heap, u"");

    StringBuffer target(u"short");
    target = std::move(moved);
    EXPECT_EQ(target.c_str(), array);
    ExpectConsistent(target, Letters(30));
    ExpectConsistent(moved, u""); // NOLINT(bugprone-use-after-move)

    // A second name for the same object makes both assignments below self-assignments. A move that
    // released the target's array before taking the source's would lose the text.
    StringBuffer& self = target;
    target = std::move(self);
    ExpectConsistent(target, Letters(30));
    target = self;
    ExpectConsistent(target, Letters(30));
}

TEST(StringBufferTest, AppendWithoutCountTakesTheWholeTerminatedText)
{
    StringBuffer s(u"ab");
    // A count of 0 means up to the terminator, not nothing, so all four characters arrive.
    s.Append(u"cdef", 0);
    ExpectConsistent(s, u"abcdef");
    s.Append(u"xyz", 2);
    ExpectConsistent(s, u"abcdefxy");
    s.Append(StringBuffer());
    ExpectConsistent(s, u"abcdefxy");
}

TEST(StringBufferTest, AppendingItsOwnTextDoublesIt)
{
    struct Case {
        const char* name;
        std::size_t length;
        uint32_t reserve; // 0: none
    };
    // One path each: 5 + 5 fits in 15; 10 + 10 leaves inline storage; 20 + 20 fits in the reserved
    // 111; 31 + 31 needs a new array while the source lies in the old one.
    for (const Case& c : {Case{"inline stays inline", 5, 0}, Case{"inline to heap", 10, 0},
                          Case{"heap with room", 20, 100}, Case{"heap that reallocates", 31, 0}}) {
        SCOPED_TRACE(c.name);
        StringBuffer s(c.reserve);
        s.Append(Letters(c.length).c_str());
        // The source ends at the target's own terminator, which the first appended character
        // overwrites. Its length must be taken before copying, and old storage must outlive the
        // copy.
        s.Append(s.c_str(), 0);
        ExpectConsistent(s, Letters(c.length) + Letters(c.length));

        StringBuffer t(c.reserve);
        t.Append(Letters(c.length).c_str());
        t.Append(t);
        ExpectConsistent(t, Letters(c.length) + Letters(c.length));
    }
}

TEST(StringBufferTest, InsertOfItsOwnTextMatchesInsertingACopy)
{
    // Every piece of the text inserted at every position, inline, heap with
    // room, and heap that must grow.
    struct Case {
        std::size_t length;
        uint32_t reserve;
    };
    // At most 6 + 6 characters stay inline, 20 + 20 fit in the reserved room, and one more than 31
    // forces growth. For length 6 alone that makes 21 pieces at 7 positions, 147 insertions.
    for (const Case& c : {Case{6, 0}, Case{20, 200}, Case{31, 0}}) {
        const std::u16string original = Letters(c.length);
        for (std::size_t start = 0; start < c.length; ++start) {
            for (std::size_t count = 1; start + count <= c.length; ++count) {
                for (std::size_t index = 0; index <= c.length; ++index) {
                    StringBuffer s(c.reserve);
                    s.Append(original.c_str());
                    // Opening the gap moves the tail, and with it the part of the source at or
                    // behind the index. With start 1, count 3 and index 2 on "abcdef", the piece
                    // "bcd" straddles the gap and the result is "abbcdcdef".
                    s.Insert(static_cast<uint32_t>(index), s.c_str() + start, static_cast<uint32_t>(count));
                    std::u16string expected = original;
                    expected.insert(index, original.substr(start, count));
                    // ASSERT leaves the test at the first mismatch, so one fault does not print
                    // thousands of failures.
                    ASSERT_EQ(Text(s), expected)
                        << "length " << c.length << " start " << start << " count " << count << " index " << index;
                    ASSERT_EQ(s.c_str()[s.GetStrLen()], u'\0');
                }
            }
        }
    }
}

TEST(StringBufferTest, InsertWithoutCountTakesTheWholeTerminatedText)
{
    StringBuffer s(u"ad");
    s.Insert(1, u"bc");
    ExpectConsistent(s, u"abcd");
    // An index equal to the length is valid and appends.
    s.Insert(4, u"e");
    ExpectConsistent(s, u"abcde");
    // 5 + 20 characters exceed 15, so this insertion at the front also moves the text to the heap.
    s.Insert(0, Letters(20).c_str());
    ExpectConsistent(s, Letters(20) + u"abcde");
}

TEST(StringBufferTest, AssignCharsFromItsOwnText)
{
    StringBuffer inlineText(u"abcdef");
    // Source units 2 to 4 overlap target units 0 to 2. The terminator goes to index 3, where the
    // "d" still has to be read, so it must be written after the copy.
    inlineText.AssignChars(inlineText.c_str() + 2, 3);
    ExpectConsistent(inlineText, u"cde");

    StringBuffer heapText = Make(Letters(40));
    // Takes a half-open pointer range, 30 - 10 = 20 characters, and reuses the array: the capacity
    // stays 47.
    heapText.Assign(heapText.c_str() + 10, heapText.c_str() + 30);
    ExpectConsistent(heapText, Letters(40).substr(10, 20));
    EXPECT_EQ(heapText.GetCapacity(), 47u);

    StringBuffer grows(u"abc");
    grows.AssignChars(Letters(50).c_str(), 50);
    ExpectConsistent(grows, Letters(50));
    EXPECT_EQ(grows.GetCapacity(), 63u);

    StringBuffer empty(u"abc");
    empty.AssignCString(u"");
    ExpectConsistent(empty, u"");
}

TEST(StringBufferTest, SetAtNulTruncates)
{
    StringBuffer s(u"abcdef");
    // A NUL cuts the length to its index, so it never remains inside the counted text; another
    // character just replaces the old one.
    s.SetAt(3, u'\0');
    ExpectConsistent(s, u"abc");
    s.SetAt(1, u'X');
    ExpectConsistent(s, u"aXc");
}

TEST(StringBufferTest, GetBufferEmptiesAndReleaseBufferSetsTheLength)
{
    StringBuffer s(u"previous");
    // Discards the text and returns storage to write into directly. The length stays 0 until
    // ReleaseBuffer sets it.
    char16_t* buffer = s.GetBuffer(100);
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.GetCapacity(), 111u);
    // The fourth unit is the terminator, which ReleaseBuffer(-1) looks for to arrive at length 3.
    std::char_traits<char16_t>::copy(buffer, u"xyz", 4);
    s.ReleaseBuffer(-1);
    ExpectConsistent(s, u"xyz");

    StringBuffer t;
    buffer = t.GetBuffer(15);
    EXPECT_TRUE(t.IsInline());
    // No terminator is copied here; ReleaseBuffer(15) has to put it into the last inline unit.
    std::char_traits<char16_t>::copy(buffer, Letters(15).c_str(), 15);
    t.ReleaseBuffer(15);
    ExpectConsistent(t, Letters(15));

    // An unterminated write ends at the storage's last unit.
    buffer = t.GetBuffer(10);
    // Fills all 16 inline units, leaving no terminator to find. The search must stop at capacity
    // 15, and the terminator replaces the last "q".
    std::char_traits<char16_t>::assign(buffer, 16, u'q');
    t.ReleaseBuffer();
    ExpectConsistent(t, std::u16string(15, u'q'));

    buffer = t.GetBuffer(5);
    std::char_traits<char16_t>::copy(buffer, u"hello world", 11);
    t.ReleaseBuffer(5);
    ExpectConsistent(t, u"hello");
}

TEST(StringBufferTest, ReadingOperations)
{
    const StringBuffer s(u"abcabc");
    EXPECT_EQ(s.GetAt(1), u'b');
    // The index equal to the length is readable and gives the terminator.
    EXPECT_EQ(s.GetAt(6), u'\0');
    EXPECT_EQ(s.Find(u'c'), 2);
    EXPECT_EQ(s.Find(u'z'), -1);
    const auto [first, last] = s.GetRange();
    EXPECT_EQ(last - first, 6);
    EXPECT_TRUE(StringBuffer().IsEmpty());
    EXPECT_FALSE(s.IsEmpty());
}

TEST(StringBufferTest, CopyToTruncatesAndTerminates)
{
    struct Case {
        uint32_t size;
        std::u16string expected;
    };
    const StringBuffer s(u"abcdef");
    // The size counts the terminator: 4 units hold three characters, 1 holds the terminator alone,
    // and 7 is an exact fit.
    for (const Case& c : {Case{4, u"abc"}, Case{1, u""}, Case{7, u"abcdef"}, Case{20, u"abcdef"}}) {
        SCOPED_TRACE(c.size);
        // Filled with "#" instead of zeros, so the terminator found below was written by CopyTo.
        std::vector<char16_t> destination(c.size, u'#');
        s.CopyTo(destination.data(), c.size);
        EXPECT_EQ(std::u16string(destination.data()), c.expected);
    }
}

TEST(StringBufferTest, EqualityAndOrderAreExactAndCaseSensitive)
{
    struct Case {
        const char16_t* left;
        const char16_t* right;
        bool equal;
        bool less;
    };
    // Order goes by unsigned code unit: "A" (0x41) before "a" (0x61), 0x00E9 after "e" (0x65), and
    // 0xFFFF after "a", where a signed comparison would see -1. A prefix sorts before the longer
    // text.
    for (const Case& c :
         {Case{u"abc", u"abcd", false, true}, Case{u"ABC", u"abc", false, true}, Case{u"abc", u"abc", true, false},
          Case{u"", u"a", false, true}, Case{u"b", u"abc", false, false}, Case{u"a", u"\xFFFF", false, true},
          Case{u"\x00E9", u"e", false, false}}) {
        const StringBuffer left(c.left);
        const StringBuffer right(c.right);
        SCOPED_TRACE(testing::Message() << left.GetStrLen() << " vs " << right.GetStrLen());
        EXPECT_EQ(left.Equals(right), c.equal);
        EXPECT_EQ(left.NotEquals(right), !c.equal);
        EXPECT_EQ(left.EqualsCString(c.right), c.equal);
        EXPECT_EQ(left.NotEqualsCString(c.right), !c.equal);
        EXPECT_EQ(left < right, c.less);
    }

    std::map<StringBuffer, int> ordered{
        {StringBuffer(u"abcd"), 1}, {StringBuffer(u"abc"), 2}, {StringBuffer(u"ABC"), 3}};
    std::vector<std::u16string> keys;
    for (const auto& [key, value] : ordered)
        keys.push_back(Text(key));
    EXPECT_EQ(keys, (std::vector<std::u16string>{u"ABC", u"abc", u"abcd"}));
}

TEST(StringBufferTest, TextKeyedMapsFindEachKey)
{
    std::unordered_map<StringBuffer, int, StringBufferHash> map;
    map[StringBuffer(u"Name")] = 1;
    map[Make(Letters(20))] = 2;
    EXPECT_EQ(map.at(StringBuffer(u"Name")), 1);
    // The lookup key is a separate object with its own array, so hash and equality must depend on
    // the text and not on addresses.
    EXPECT_EQ(map.at(Make(Letters(20))), 2);
    EXPECT_EQ(map.count(StringBuffer(u"name")), 0u);
}

TEST(StringBufferTest, IsBlankUsesTheWideCharacterClasses)
{
    TestSupport::ForEachTextFormLocale([&] {
        EXPECT_TRUE(StringBuffer().IsBlank());
        EXPECT_TRUE(StringBuffer(u" \t\r\n\v\f").IsBlank());
        EXPECT_FALSE(StringBuffer(u" a ").IsBlank());
        EXPECT_FALSE(StringBuffer(u"\x00E9").IsBlank());
    });
    TestSupport::LocaleGuard german("de_DE.UTF-8");
    // Checked only where the guard reports the locale as active. U+3000 is the ideographic space,
    // outside ASCII.
    if (german.IsActive()) {
        EXPECT_TRUE(StringBuffer(u"\x3000 ").IsBlank());
    }
}

TEST(StringBufferTest, FormatKeepsThePreviousTextOnAnInvalidFormat)
{
    StringBuffer s(u"before");
    // The argument kind does not suit %d. The text may be replaced only once the format is known
    // to be valid.
    EXPECT_FALSE(s.Format(u"%d", u"text"));
    ExpectConsistent(s, u"before");
    EXPECT_FALSE(s.Format(u"%d"));
    ExpectConsistent(s, u"before");
    EXPECT_TRUE(s.Format(u"%g", 1.5));
    ExpectConsistent(s, u"1.5");

    // An unknown conversion appends nothing.
    s.AppendFormat(u"%q", 1);
    ExpectConsistent(s, u"1.5");
    s.AppendFormat(u"/%s%02d", u"x", 7);
    ExpectConsistent(s, u"1.5/x07");
}

TEST(StringBufferTest, FormatSwitchesToTheHeapForLongResults)
{
    StringBuffer s;
    EXPECT_TRUE(s.Format(u"%s", Letters(15).c_str()));
    EXPECT_TRUE(s.IsInline());
    ExpectConsistent(s, Letters(15));
    EXPECT_TRUE(s.Format(u"%s%d", Letters(15).c_str(), 1));
    EXPECT_FALSE(s.IsInline());
    EXPECT_EQ(s.GetCapacity(), 31u);
    ExpectConsistent(s, Letters(15) + u"1");
}

TEST(StringBufferTest, FormatMayUseItsOwnTextAsArgumentOrFormat)
{
    StringBuffer shortText(u"abc");
    // The text is read twice while the result is made, so writing the result straight over it
    // would spoil the second %s.
    EXPECT_TRUE(shortText.Format(u"%s-%s", shortText, shortText));
    ExpectConsistent(shortText, u"abc-abc");

    StringBuffer longText = Make(Letters(20));
    // Forty characters do not fit in the capacity of 31, and c_str() points into the array being
    // replaced; it must live until the result is complete.
    EXPECT_TRUE(longText.Format(u"%s%s", longText, longText.c_str()));
    ExpectConsistent(longText, Letters(20) + Letters(20));

    StringBuffer format(u"<%d>");
    EXPECT_TRUE(format.Format(format.c_str(), 7));
    ExpectConsistent(format, u"<7>");
}

TEST(StringBufferTest, MakeFormattedIgnoresTheProcessLocale)
{
    TestSupport::ForEachTextFormLocale([&] {
        EXPECT_EQ(Text(StringBuffer::MakeFormatted(u"%s=%d %g", u"x", 5, 1.5)), u"x=5 1.5");
        // The star takes the precision 2 from the arguments. A locale with a decimal comma must
        // not turn the result into "1234,57".
        EXPECT_EQ(Text(StringBuffer::MakeFormatted(u"%.*f;%e", 2, 1234.5678, 0.25)), u"1234.57;2.500000e-01");
    });
}

TEST(StringBufferTest, FailedAllocationLeavesTheStringAsItWas)
{
#ifdef ZV_NO_ARRAY_NEW_REPLACEMENT
    // GTEST_SKIP returns from the test, so nothing below runs in such a build.
    GTEST_SKIP() << "array allocations cannot be made to fail in this build";
#endif
    struct Case {
        const char* name;
        std::function<void(StringBuffer&)> grow;
    };
    const StringBuffer longText = Make(Letters(40));
    const std::vector<Case> cases = {
        {"Append", [](StringBuffer& s) { s.Append(Letters(40).c_str()); }},
        {"Insert", [](StringBuffer& s) { s.Insert(1, Letters(40).c_str()); }},
        {"AssignChars", [](StringBuffer& s) { s.AssignChars(Letters(40).c_str(), 40); }},
        {"copy assignment", [&](StringBuffer& s) { s = longText; }},
        {"Format", [](StringBuffer& s) { s.Format(u"%s", Letters(40).c_str()); }},
    };
    // One start is inline, the other on the heap with capacity 31. Every case needs at least 40
    // characters, so each must allocate from either start.
    for (const std::u16string& start : {std::u16string(u"abc"), Letters(20)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " from length " << start.size());
            StringBuffer s = Make(start);
            {
                // The inner scope lowers the flag before the checks, since the later append may
                // itself need an array.
                ArrayAllocationFailure failure;
                EXPECT_THROW(c.grow(s), std::bad_alloc);
            }
            ExpectConsistent(s, start);
            // Shows that the string can still be changed after the failure and is not merely
            // readable.
            s.Append(u"!");
            ExpectConsistent(s, start + u"!");
        }
    }

    // Stays raised to the end of the test: 16 characters need an array and throw, while the 13 of
    // "no allocation" fit inline and must succeed.
    ArrayAllocationFailure failure;
    EXPECT_THROW({ StringBuffer tooLong(Letters(16).c_str()); }, std::bad_alloc);
    StringBuffer shortCopy(StringBuffer(u"no allocation"));
    ExpectConsistent(shortCopy, u"no allocation");
}

} // namespace
} // namespace Drawing
