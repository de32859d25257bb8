/*
 * Table-driven checks of the SPR sentence parser, from whole sentences down to its two number
 * readers. Sentence rows go through Parse with a record that is already filled, so a field that
 * was not taken shows its earlier value. The number rows call ReadDecimal and ReadWhole directly
 * and compare both the returned value and the taken flag. Sentences with a broken frame are
 * written out by hand, because the NmeaTest helpers add the dollar sign and the line end
 * themselves.
 */
#include "connection/LocalDevices/NmeaSprParser.h"

#include "connection/LocalDevices/NmeaSentence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using NmeaTest::WithChecksum;
using NmeaTest::WithoutChecksum;

namespace {

// No sentence below carries 7000, 42 or 9000, so a field that was kept cannot be mistaken for one
// that was read or cleared.
const NmeaSprValues kBefore{7000, 42, 9000};

struct SentenceCase {
    const char* name;
    std::string sentence;
    bool accepted;
    // The complete record expected after Parse, including the fields the sentence leaves alone;
    // for a refused sentence that is kBefore.
    NmeaSprValues after;
};

} // namespace

TEST(NmeaSprParserTest, SentencesBecomeValuesAndBrokenOnesChangeNothing)
{
    // The same sentence with its checksum 7C written in lower case.
    const std::string lowerCaseSum = "$GPSPR,1,1700000008,2.5*7c\r\n";
    // Proves that 7C is the right sum for this body, so the lower-case row can be refused only for
    // the case of its digit.
    ASSERT_EQ(WithChecksum("GPSPR,1,1700000008,2.5"), "$GPSPR,1,1700000008,2.5*7C\r\n");
    std::string wrongSum = WithChecksum("GPSPR,1,1700000000,2.5");
    // The sentence ends in two digits, CR and LF, so size() - 3 is the second checksum digit. It
    // becomes '0', or '1' if it was '0' already, and therefore differs whatever the sum is.
    wrongSum[wrongSum.size() - 3] = wrongSum[wrongSum.size() - 3] == '0' ? '1' : '0';

    // The flag and the third value come out in thousandths, the time as a plain whole number.
    // "GPSPR, 2, +17," gives 2000 and 17 and keeps 9000, because its last field is empty.
    const SentenceCase cases[] = {
        {"all three fields", WithChecksum("GPSPR,1,1700000000,2.5"), true, {1000, 1700000000, 2500}},
        {"any talker", WithChecksum("XYSPR,1,5,0.5"), true, {1000, 5, 500}},
        {"no checksum", WithoutChecksum("IISPR,0,,1"), true, {0, 42, 1000}},
        {"replay off, logging on: the empty time is not taken", WithChecksum("GPSPR,0,,1"), true, {0, 42, 1000}},
        {"wrong checksum", wrongSum, false, kBefore},
        {"lower-case checksum digits", lowerCaseSum, false, kBefore},
        {"other sentence type", WithChecksum("GPRMC,1,2,3"), false, kBefore},
        {"address of six characters", WithChecksum("GPSPRX,1,2,3"), false, kBefore},
        {"no line feed", "$GPSPR,1,2,3\r", false, kBefore},
        {"no carriage return", "$GPSPR,1,2,3\n", false, kBefore},
        {"too short", "$G,\r\n", false, kBefore},
        {"no comma", WithChecksum("GPSPR"), false, kBefore},
        {"no dollar", "GPSPR,1,2,3\r\n", false, kBefore},
        {"unreadable flag and time keep theirs", WithChecksum("GPSPR,x,-5,3"), true, {7000, 42, 3000}},
        {"a time with a plus and blanks", WithChecksum("GPSPR, 2, +17,"), true, {2000, 17, 9000}},
        {"missing fields keep theirs", WithChecksum("GPSPR,4"), true, {4000, 42, 9000}},
        {"negative decimal", WithChecksum("GPSPR,-1.5,1,-0.0004"), true, {-1500, 1, 0}},
    };
    for (const SentenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each row, so a value taken from one sentence cannot hide a missing
        // write in the next.
        NmeaSprValues values = kBefore;
        EXPECT_EQ(NmeaSprParser::Parse(c.sentence, values), c.accepted);
        EXPECT_EQ(values.replayFlag, c.after.replayFlag);
        EXPECT_EQ(values.replayTime, c.after.replayTime);
        EXPECT_EQ(values.thirdValue, c.after.thirdValue);
    }
}

TEST(NmeaSprParserTest, DecimalNumbersAreThousandthsRoundedByTheFourthDecimal)
{
    struct Case {
        const char* text;
        int32_t value;
        bool taken;
    };
    // The fourth decimal alone decides, away from zero: -0.1235 gives -124, while 0.12349 stays
    // 123 because the 9 behind the 4 does not count. 2147483.647 is the largest text that fits an
    // int32_t in thousandths.
    const Case cases[] = {
        {"0.1235", 124, true},
        {"0.1234", 123, true},
        {"0.12349", 123, true},
        {"-0.1235", -124, true},
        {"2.5", 2500, true},
        {"  +3", 3000, true},
        {"1.", 1000, true},
        {".5", 500, true},
        {"0", 0, true},
        {"2147483.647", 2147483647, true},
        {"-2147483.648", INT32_MIN, true},
        {"2147483.648", INT32_MAX, true},             // clamped, not wrapped
        {"99999999999999999999", INT32_MAX, true},    // clamped, not wrapped
        {"-99999999999999999999.5", INT32_MIN, true}, // clamped, not wrapped
        {"", NmeaSprParser::kDecimalMarker, false},
        {"  ", NmeaSprParser::kDecimalMarker, false},
        {"-", NmeaSprParser::kDecimalMarker, false},
        {"1.2.3", NmeaSprParser::kDecimalMarker, false},
        {"2.5x", NmeaSprParser::kDecimalMarker, false},
        {"1 ", NmeaSprParser::kDecimalMarker, false},
        {"1e3", NmeaSprParser::kDecimalMarker, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts as the opposite of the expected answer, so a reader that does not write the flag
        // fails the row.
        bool taken = !c.taken;
        EXPECT_EQ(NmeaSprParser::ReadDecimal(c.text, taken), c.value);
        EXPECT_EQ(taken, c.taken);
    }
}

TEST(NmeaSprParserTest, WholeNumbersAreUnsigned64Bit)
{
    struct Case {
        const char* text;
        uint64_t value;
        bool taken;
    };
    // 18446744073709551615 is 2^64 - 1. One more is refused with the marker, not clamped as in the
    // decimal reader, and a minus sign is refused as well.
    const Case cases[] = {
        {"1700000000", 1700000000, true},
        {" +12", 12, true},
        {"18446744073709551615", UINT64_MAX, true},
        {"18446744073709551616", NmeaSprParser::kWholeMarker, false},
        {"-1", NmeaSprParser::kWholeMarker, false},
        {"12a", NmeaSprParser::kWholeMarker, false},
        {"1.5", NmeaSprParser::kWholeMarker, false},
        {"", NmeaSprParser::kWholeMarker, false},
        {"+", NmeaSprParser::kWholeMarker, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool taken = !c.taken;
        EXPECT_EQ(NmeaSprParser::ReadWhole(c.text, taken), c.value);
        EXPECT_EQ(taken, c.taken);
    }
}
