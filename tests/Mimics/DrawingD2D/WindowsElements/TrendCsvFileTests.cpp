/*
 * Checks how trend CSV files are picked by name, accepted by their header and read row by row, up
 * to windows that span several days. Window tests write files into a scratch folder and take a
 * CCollectTrendFile through ScanFiles, GetLatestTime, PrepareRange and then ReadChunk until it
 * returns false. Other tests go straight to CCollectTrendLogFile for one file and to TrendLineFile
 * for single lines. The fixture's tests run once per time zone, and their expected times are built
 * from local calendar values.
 */
#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendFile.h"
#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendLogFile.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendLineFile.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTestSupport.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTimes.h"
#include "TestSupport/LocaleGuard.h"
#include "TestSupport/TimeZoneGuard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Drawing::Windows;
using namespace TrendTests;

namespace {

// The stop flag the reads ask for. It is const and false, so no reading in these tests is broken
// off.
const std::atomic<bool> kGoOn{false};

// Reads the whole prepared window, chunk by chunk.
std::vector<TrendSampleRecord> ReadAll(CCollectTrendFile& source, bool toFileEnd = true)
{
    std::vector<TrendSampleRecord> rows;
    auto chunk = std::make_unique<TrendSampleChunk>();
    for (;;) {
        // One chunk serves all turns, so its count is reset each time; only the first count
        // records are copied, as those behind them may be left from an earlier turn.
        chunk->count = 0;
        if (!source.ReadChunk(*chunk, kGoOn, toFileEnd))
            break;
        rows.insert(rows.end(), chunk->records.begin(), chunk->records.begin() + chunk->count);
    }
    return rows;
}

// Prepares the window up to the newest row and reads it.
std::vector<TrendSampleRecord> ReadNewest(CCollectTrendFile& source, int64_t spanSeconds)
{
    // A latest time of 0 means there is no row to end the window at. An empty result thus stands
    // for either no newest row or a declined window, and a test that expects it cannot tell the
    // two apart.
    const int64_t to = source.GetLatestTime(true);
    if (to == 0 || !source.PrepareRange(to - spanSeconds, to, kGoOn))
        return {};
    return ReadAll(source);
}

// The zone guard is the first member, so the zone is set before the folder and the test body, and
// is put back after the folder is gone.
class TrendCsvFileTest : public ::testing::TestWithParam<const char*> {
protected:
    TestSupport::TimeZoneGuard zone{GetParam()};
    ScratchFolder folder;
};

// Berlin is an hour ahead of UTC in winter, so a stamp read as UTC instead of local time would be
// off by 3600 seconds there, while the UTC run alone would not notice.
INSTANTIATE_TEST_SUITE_P(Zones, TrendCsvFileTest, ::testing::Values("UTC", "Europe/Berlin"));

} // namespace

TEST_P(TrendCsvFileTest, ChainsTheNewestDayOfOneSequenceAndOlderDaysOfOneSequence)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> daysAndSequences; // day of January 2024, sequence
        std::vector<int> readDays;                         // days whose rows are read, oldest first
    };
    // Each file has five rows. In the first case the newest day has two sequences: only its
    // sequence 2 is read, five rows from 12:00, and the chain does not go back to day 1. With one
    // sequence per day it does go back, also over a day without a file.
    const Case cases[] = {
        {"the second day's highest sequence only", {{1, 1}, {2, 1}, {2, 2}}, {2}},
        {"two days of one sequence each", {{1, 1}, {2, 1}}, {1, 2}},
        {"a gap day in between", {{1, 1}, {3, 1}}, {1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        for (const auto& [day, sequence] : c.daysAndSequences) {
            // The sequence shows in the hour, so each file's rows are its own.
            WriteDay(scratch.Path(), 3, 2024, 1, day, sequence, LocalSeconds(2024, 1, day, 10 + sequence), 60, 5);
        }
        CCollectTrendFile source(scratch.Path(), 3);
        ASSERT_TRUE(source.ScanFiles());
        // The window opens at the first midnight, before any row, so rows that are missing were
        // left out by the chain and not by the window.
        const int64_t first = LocalSeconds(2024, 1, 1);
        const int64_t to = source.GetLatestTime(true);
        ASSERT_TRUE(source.PrepareRange(first, to, kGoOn));
        const std::vector<TrendSampleRecord> rows = ReadAll(source);
        ASSERT_EQ(rows.size(), 5 * c.readDays.size());
        for (std::size_t d = 0; d < c.readDays.size(); ++d) {
            const int day = c.readDays[d];
            // Works out the highest sequence written for this day, the one whose file should have
            // been read. Row d * 5 is the first of that file, and its hour, 10 + sequence, gives
            // the file away.
            int sequence = 0;
            for (const auto& [fileDay, fileSequence] : c.daysAndSequences)
                if (fileDay == day)
                    sequence = std::max(sequence, fileSequence);
            EXPECT_EQ(rows[d * 5].time, LocalSeconds(2024, 1, day, 10 + sequence) * 1000);
        }
    }
}

TEST_P(TrendCsvFileTest, HeaderChecksDecideWhetherAFileIsRead)
{
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    };
    const std::string header = Header(3, {101, 102});
    const int64_t t = LocalSeconds(2024, 1, 1, 10);
    const std::string threeRows = Row(t, 2) + Row(t + 1, 2) + Row(t + 2, 2);
    std::string fewerDescriptions = header;
    // Twelve is the length of "Channel 102," with its comma, so one whole field goes and two
    // channels are left with one description.
    fewerDescriptions.replace(fewerDescriptions.find("Channel 102,"), 12, "");
    // Two data rows are too few, three are enough. The overlong line stands in the place of the
    // second data row, and there it costs the whole file; in the third place it costs only itself,
    // as ARowThatDoesNotDecodeSkipsItsRowOnly shows.
    const Case cases[] = {
        {"three data rows", header + threeRows, true},
        {"two data rows", header + Row(t, 2) + Row(t + 1, 2), false},
        {"fewer descriptions than channels", fewerDescriptions + threeRows, false},
        {"another group", Header(4, {101, 102}) + threeRows, false},
        {"a line over 64 KiB", header + Row(t, 2) + std::string(70000, '1') + "\n" + threeRows, false},
        {"a header line without its end", header.substr(0, header.size() - 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(folder.Path() / "003_20240101_001.csv", c.text);
        CCollectTrendLogFile file(folder.Path() / "003_20240101_001.csv", 3);
        EXPECT_EQ(file.IsHeaderValid(), c.valid);
    }
}

TEST_P(TrendCsvFileTest, HeaderGivesTheColumns)
{
    WriteDay(folder.Path(), 3, 2024, 1, 1, 1, LocalSeconds(2024, 1, 1, 10), 1, 3, {7, 8});
    CCollectTrendLogFile file(folder.Path() / "003_20240101_001.csv", 3);
    ASSERT_TRUE(file.IsHeaderValid());
    EXPECT_EQ(file.GetChannelCount(), 2);
    TrendChannelInfo info;
    // Columns count from 0, so index 1 is the second channel, number 8.
    ASSERT_TRUE(file.GetChannelInfo(1, info));
    EXPECT_EQ(info.channel, 8u);
    EXPECT_EQ(info.tag, u"T8");
    EXPECT_EQ(info.description, u"Channel 8");
    EXPECT_DOUBLE_EQ(info.top, 100.0);
    EXPECT_DOUBLE_EQ(info.bottom, -5.5);
    // Three rows one second apart give an interval of 1 and a last time two seconds after the
    // first.
    EXPECT_EQ(file.GetInterval(), 1);
    EXPECT_EQ(file.GetLastTime(), LocalSeconds(2024, 1, 1, 10, 0, 2));
}

TEST_P(TrendCsvFileTest, RowsReadTheirFieldsWithoutTheLocale)
{
    struct Case {
        const char* name;
        const char* locale;
        std::string line;
        std::vector<double> values;
    };
    // A value counts once its comma has come: "1.5,,2" gives two values, and the 2 is dropped
    // because it may still be unfinished. A field without a number, such as x, reads as 0 and
    // keeps its place, so later columns do not shift.
    const Case cases[] = {
        {"an empty field is 0", "C", "2024-01-01 10:00:00.250,1.5,,2,", {1.5, 0.0, 2.0}},
        {"under a comma locale", "de_DE.UTF-8", "2024-01-01 10:00:00.250,1.5,,2,", {1.5, 0.0, 2.0}},
        {"no trailing comma loses the last value", "C", "2024-01-01 10:00:00.250,1.5,,2", {1.5, 0.0}},
        {"spaces and signs", "C", "2024-01-01 10:00:00.250,  -3.25,+4,x,", {-3.25, 4.0, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // German number format uses a decimal comma, so a conversion that follows the locale would
        // stop at the point and turn 1.5 into 1. The guard lives for one case only.
        TestSupport::LocaleGuard locale(c.locale);
        double values[12] = {};
        const int32_t count = CCollectTrendLogFile::ParseValues(c.line, values, 12);
        ASSERT_EQ(count, static_cast<int32_t>(c.values.size()));
        for (std::size_t k = 0; k < c.values.size(); ++k)
            EXPECT_DOUBLE_EQ(values[k], c.values[k]);
        const std::optional<IoSystemTime> stamp = CCollectTrendLogFile::ParseStamp(c.line);
        ASSERT_TRUE(stamp);
        EXPECT_EQ(TrendTimes::MomentMs(*stamp, std::nullopt), LocalSeconds(2024, 1, 1, 10) * 1000 + 250);
    }
}

TEST_P(TrendCsvFileTest, StampsOutOfRangeAreRefusedAndShortOnesAreZero)
{
    EXPECT_FALSE(CCollectTrendLogFile::ParseStamp("2024-13-01 10:00:00.000,1,"));
    EXPECT_FALSE(CCollectTrendLogFile::ParseStamp("2024-01-01 24:00:00.000,1,"));
    EXPECT_FALSE(CCollectTrendLogFile::ParseStamp("2024-01-01 1x:00:00.000,1,"));
    // Refused stamps become -1, which keeps them apart from stamps that are accepted but count as
    // moment 0.
    const auto momentOf = [](std::string_view line) {
        const std::optional<IoSystemTime> stamp = CCollectTrendLogFile::ParseStamp(line);
        return stamp ? TrendTimes::MomentMs(*stamp, std::nullopt) : -1;
    };
    // Without its seconds the stamp is too short, and it gives 0 instead of being refused. The
    // year 1800 is also accepted: its seconds count as 0 and only the 120 milliseconds remain.
    EXPECT_EQ(momentOf("2024-01-01 10:00"), 0);
    EXPECT_EQ(momentOf("1800-01-01 10:00:00.120,"), 120);
}

// A row that does not decode leaves out itself only, at every reading.
TEST_P(TrendCsvFileTest, ARowThatDoesNotDecodeSkipsItsRowOnly)
{
    const int64_t t = LocalSeconds(2024, 1, 1, 10);
    // Row ends with a line feed. The case below cuts it off and adds digits, so the overlong row
    // starts with a good stamp, t + 2, and must still be left out as a whole.
    const std::string longRow = Row(t + 2, 1);
    const struct {
        const char* name;
        std::string row;
    } cases[] = {
        {"bad stamp", "2024-13-01 10:00:02.000,5,\n"},
        {"row over 64 KiB", longRow.substr(0, longRow.size() - 1) + std::string(70 * 1024, '7') + ",\n"},
        {"garbage over 64 KiB", std::string(100 * 1024, 'x') + "\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string text
            = Header(3, {101}) + Row(t, 1) + Row(t + 1, 1) + test.row + Row(t + 3, 1) + Row(t + 4, 1);
        WriteFile(folder.Path() / "003_20240101_001.csv", text);
        CCollectTrendFile source(folder.Path(), 3);
        ASSERT_TRUE(source.ScanFiles());
        // The second turn uses the same source again, so anything it kept from the first reading
        // must not bring the bad row back or lose a good one.
        for (int reading = 0; reading < 2; ++reading) {
            const std::vector<TrendSampleRecord> rows = ReadNewest(source, 3600);
            // Five lines were written and four are left: t, t + 1, t + 3 and t + 4. Index 2 is
            // therefore the row right after the skipped one.
            ASSERT_EQ(rows.size(), 4u);
            EXPECT_EQ(rows[2].time, (t + 3) * 1000);
            EXPECT_EQ(rows[3].time, (t + 4) * 1000);
        }
    }
}

TEST_P(TrendCsvFileTest, AHalfWrittenLastRowWaitsForItsLineEnd)
{
    const int64_t t = LocalSeconds(2024, 1, 1, 10);
    const std::string complete = Header(3, {101}) + Row(t, 1) + Row(t + 1, 1) + Row(t + 2, 1) + Row(t + 3, 1);
    const std::string last = Row(t + 4, 1);
    const std::filesystem::path path = folder.Path() / "003_20240101_001.csv";
    // Twenty-six characters cover the stamp, its comma and the start of the value, so the last
    // line has a good time but a cut number and no line end.
    WriteFile(path, complete + last.substr(0, 26));
    CCollectTrendFile source(folder.Path(), 3);
    ASSERT_TRUE(source.ScanFiles());
    std::vector<TrendSampleRecord> rows = ReadNewest(source, 3600);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows.back().time, (t + 3) * 1000);
    // The newest complete row keeps its own value, the second of the day; nothing of the
    // half-written line has got into it.
    EXPECT_DOUBLE_EQ(rows.back().values[0], static_cast<double>((t + 3) % 86400));

    // The same beginning with the last line now complete, so to the source the file has only
    // grown.
    WriteFile(path, complete + last);
    source.StoreLastDelivered(rows.back().time);
    rows = ReadNewest(source, 3600);
    ASSERT_FALSE(rows.empty());
    // Only the newest row is checked. How many of the rows already delivered come again is left
    // open here.
    EXPECT_EQ(rows.back().time, (t + 4) * 1000);
}

TEST_P(TrendCsvFileTest, EqualFirstStampsAreNeverRead)
{
    const int64_t t = LocalSeconds(2024, 1, 1, 10);
    // The first two rows share the stamp t, so there is no interval between them. Scanning still
    // succeeds; it is the reading that gives nothing, although the third row is a second later.
    WriteFile(folder.Path() / "003_20240101_001.csv", Header(3, {101}) + Row(t, 1) + Row(t, 1) + Row(t + 1, 1));
    CCollectTrendFile source(folder.Path(), 3);
    ASSERT_TRUE(source.ScanFiles());
    EXPECT_TRUE(ReadNewest(source, 3600).empty());
}

TEST_P(TrendCsvFileTest, AWindowEndingAfterTheNewestRowIsDeclined)
{
    const int64_t t = LocalSeconds(2024, 1, 1, 10);
    WriteDay(folder.Path(), 3, 2024, 1, 1, 1, t, 1, 10);
    CCollectTrendFile source(folder.Path(), 3);
    ASSERT_TRUE(source.ScanFiles());
    const int64_t newest = source.GetLatestTime(true);
    ASSERT_EQ(newest, t + 9);
    // One second past the newest row is enough to be declined, so a caller should take the end
    // from GetLatestTime. The refusal does not spoil the source: the next call, ending exactly at
    // the newest row, succeeds.
    EXPECT_FALSE(source.PrepareRange(t, newest + 1, kGoOn));
    EXPECT_TRUE(source.PrepareRange(t, newest, kGoOn));
}

TEST_P(TrendCsvFileTest, MalformedNamesAreLeftOut)
{
    const int64_t t = LocalSeconds(2024, 1, 1, 10);
    // All seven files have the same good content, so only the name decides: a letter in the date,
    // month 13, a letter in the sequence, a second extension, a group of two digits and another
    // group are all left out.
    const char* const names[]
        = {"003_2024AB01_001.csv", "003_20241301_001.csv", "003_20240101_0x1.csv", "003_20240101_001.csv.bak",
           "03_20240101_001.csv",  "004_20240101_001.csv", "003_20240101_001.csv"};
    for (const char* name : names)
        WriteFile(folder.Path() / name, Header(3, {101}) + Row(t, 1) + Row(t + 1, 1) + Row(t + 2, 1));
    const std::vector<CCollectTrendFile::CCollectFileFound> found = CCollectTrendFile::ListFiles(folder.Path(), 3);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "003_20240101_001.csv");
    // The date in the name stands for local midnight, not for the time of the first row.
    EXPECT_EQ(found[0].date, LocalSeconds(2024, 1, 1));
}

TEST_P(TrendCsvFileTest, AWindowAcrossThreeDaysIsFoundByJumps)
{
    // Three days of a row a second from 08:00 to 14:00.
    for (int day = 1; day <= 3; ++day)
        WriteDay(folder.Path(), 3, 2024, 3, day, 1, LocalSeconds(2024, 3, day, 8), 1, 6 * 3600);
    CCollectTrendFile source(folder.Path(), 3);
    ASSERT_TRUE(source.ScanFiles());
    ASSERT_EQ(source.GetFileCount(), 3u);
    ASSERT_EQ(source.GetLatestTime(true), LocalSeconds(2024, 3, 3, 13, 59, 59));
    const int64_t from = LocalSeconds(2024, 3, 1, 11, 30, 17);
    const int64_t to = LocalSeconds(2024, 3, 3, 9, 15);
    ASSERT_TRUE(source.PrepareRange(from, to, kGoOn));
    // With toFileEnd false the reading stops at the end of the window; the third file goes on
    // until 13:59:59.
    const std::vector<TrendSampleRecord> rows = ReadAll(source, false);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().time, from * 1000);
    EXPECT_EQ(rows.back().time, to * 1000);
    // Day 1 gives 8983 rows from 11:30:17 to its end, day 2 all 21600, and day 3 4500 up to 09:15
    // plus one because the end itself is included: 35084 in all.
    const std::size_t expected
        = (LocalSeconds(2024, 3, 1, 14) - from) + 6 * 3600 + (to - LocalSeconds(2024, 3, 3, 8)) + 1;
    EXPECT_EQ(rows.size(), expected);
    // Strictly rising times show that no row comes twice where one chunk or one file passes to the
    // next.
    for (std::size_t k = 1; k < rows.size(); ++k)
        ASSERT_GT(rows[k].time, rows[k - 1].time);
}

TEST(TrendCsvFileSkipWidth, CoversAboutSixtySeconds)
{
    struct Case {
        int64_t rowLength;
        int64_t interval;
        int64_t width;
    };
    // With rows of 100 bytes, one a second, 59 rows make 5900; at ten seconds it is a tenth of
    // that, 590. An interval of 0 counts like 1, so nothing is divided by zero. The width does not
    // simply fall as the interval grows: it is 42 at 59 seconds and 99 at 60.
    const Case cases[] = {{100, 1, 5900}, {100, 0, 5900}, {100, 10, 590}, {100, 59, 42}, {100, 60, 99}};
    for (const Case& c : cases)
        EXPECT_EQ(CCollectTrendLogFile::SkipWidth(c.rowLength, c.interval), c.width) << c.interval;
}

// A read that fails is not the file's end: the readers give no rows for it.
TEST(TrendLineFileRead, AFailedReadIsAnErrorNotTheEnd)
{
    ScratchFolder folder;
    // The path of a folder opens but cannot be read, which gives a real read error without special
    // hardware or a mock.
    TrendLineFile unreadable(folder.Path());
    ASSERT_TRUE(unreadable.IsOpen());
    std::string line;
    EXPECT_EQ(unreadable.ReadLine(line), TrendLineFile::Result::Error);
    EXPECT_EQ(unreadable.SkipRestOfLine(), TrendLineFile::Result::Error);
    WriteFile(folder.Path() / "rows.csv", std::string("a\n") + std::string(10, 'y') + "\nb");
    // A limit of 4 characters keeps the data small: "a" fits and the ten y do not.
    TrendLineFile file(folder.Path() / "rows.csv", 4);
    EXPECT_EQ(file.ReadLine(line), TrendLineFile::Result::Line);
    // TooLong leaves the reader inside the line, so SkipRestOfLine has to follow before the next
    // ReadLine. The final "b" has no line feed and therefore gives End, not Line.
    EXPECT_EQ(file.ReadLine(line), TrendLineFile::Result::TooLong);
    EXPECT_EQ(file.SkipRestOfLine(), TrendLineFile::Result::Line);
    EXPECT_EQ(file.ReadLine(line), TrendLineFile::Result::End);
}

// Overlong rows are left out one by one; one the logger has not ended yet is
// the end for now, and a failed read stays an error.
TEST(TrendLineFileRead, ARowReadLeavesOutOverlongRowsAlone)
{
    ScratchFolder folder;
    const std::string longRow(10, 'y');
    // Two overlong rows in a row, one of them ended by a carriage return and line feed, then a
    // good row, then an overlong one that is not ended.
    WriteFile(folder.Path() / "rows.csv", "a\n" + longRow + "\n" + longRow + "\r\nb\n" + longRow);
    TrendLineFile file(folder.Path() / "rows.csv", 4);
    std::string line;
    ASSERT_EQ(file.ReadRow(line), TrendLineFile::Result::Line);
    EXPECT_EQ(line, "a");
    // This one call passes over both overlong rows. Unlike with ReadLine, the caller neither sees
    // TooLong nor has to skip anything.
    ASSERT_EQ(file.ReadRow(line), TrendLineFile::Result::Line);
    EXPECT_EQ(line, "b");
    EXPECT_EQ(file.ReadRow(line), TrendLineFile::Result::End);
    TrendLineFile unreadable(folder.Path());
    EXPECT_EQ(unreadable.ReadRow(line), TrendLineFile::Result::Error);
}
