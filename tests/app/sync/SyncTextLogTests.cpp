/*
 * Drives a text log against real files in a test folder and compares what it leaves on disk. The
 * fixture hands the log a clock that reads a member of the fixture, so a test moves time by
 * changing that member and can expect exact time stamps. The cases cover the stamp's pattern, the
 * folding of repeats, the move to the backup file, the cut of long messages and a log that is
 * switched off.
 */
#include "app/sync/SyncTextLog.h"

#include "TestSupport/LocaleGuard.h"
#include "app/AppTestFolder.h"

#include <string>

namespace {

constexpr int64_t kSeptember9th2001 = 1000000000; // 01:46:40 UTC
constexpr std::string_view kSource = "Owner::Routine";

class SyncTextLogTest : public AppTestFolder {
protected:
    SyncTextLog MakeLog(bool enabled = true)
    {
        // The clock captures the fixture and reads _now at each call, so a log made here must not
        // outlive the test.
        return SyncTextLog(_dir / "test.log", _dir / "test.bak", enabled, [this] { return _now; });
    }
    int64_t _now = kSeptember9th2001;
};

TEST(SyncTextLogFormat, TimeStampPatternFollowsDateOrderAndSeparators)
{
    struct Case {
        char order;
        char dateSeparator;
        char timeSeparator;
        const char* pattern;
    };
    // '7' is no known date order and gives the same year-first pattern as '2'.
    for (const Case& c :
         {Case{'0', '/', ':', "GMT: %m/%d/%Y  %H:%M:%S "}, Case{'1', '.', ':', "GMT: %d.%m.%Y  %H:%M:%S "},
          Case{'2', '-', '.', "GMT: %Y-%m-%d  %H.%M.%S "}, Case{'7', '-', ':', "GMT: %Y-%m-%d  %H:%M:%S "}})
        EXPECT_EQ(SyncTextLog::BuildTimeFormat(c.order, c.dateSeparator, c.timeSeparator), c.pattern) << c.order;
    EXPECT_EQ(SyncTextLog::KindTag(0), "*INFO*");
    EXPECT_EQ(SyncTextLog::KindTag(6), "*ERROR*");
    EXPECT_EQ(SyncTextLog::KindTag(7), "*Warning*");
    EXPECT_EQ(SyncTextLog::KindTag(8), "*Report*");
}

// Three identical lines and a different one: the first line, the repeat
// line with the third one's time and the count 2, then the new line.
TEST_F(SyncTextLogTest, RunOfIdenticalLinesIsFoldedIntoOneRepeatLine)
{
    TestSupport::LocaleGuard locale("C");
    SyncTextLog log = MakeLog();
    log.Log(kSource, "same", SyncTextLog::kInfo);
    _now += 1;
    log.Log(kSource, "same", SyncTextLog::kInfo);
    _now += 1;
    log.Log(kSource, "same", SyncTextLog::kInfo);
    _now += 5;
    log.Log(kSource, "other", SyncTextLog::kError);
    // The clock starts at 01:46:40; two steps of 1 give the repeat line's :42, and 5 more give
    // :47.
    EXPECT_EQ(ReadText(_dir / "test.log"),
              "GMT: 09/09/2001  01:46:40 Owner::Routine *INFO*: same\r\n"
              "GMT: 09/09/2001  01:46:42  (REPEATS 2) Owner::Routine *INFO*: same\r\n"
              "GMT: 09/09/2001  01:46:47 Owner::Routine *ERROR*: other\r\n");
}

TEST_F(SyncTextLogTest, LogRollsOverOnlyAboveItsLimit)
{
    const std::string atLimit(SyncTextLog::kRollOverBytes, 'a');
    WriteText(_dir / "test.log", atLimit);
    WriteText(_dir / "test.bak", "older");
    SyncTextLog log = MakeLog();
    log.Log(kSource, "first", SyncTextLog::kInfo);
    EXPECT_EQ(ReadText(_dir / "test.bak"), "older");
    EXPECT_GT(std::filesystem::file_size(_dir / "test.log"), SyncTextLog::kRollOverBytes);

    // The file is now one byte over the limit when the next line comes, so its whole content
    // replaces "older" in the backup.
    WriteText(_dir / "test.log", atLimit + "b");
    log.Log(kSource, "second", SyncTextLog::kInfo);
    EXPECT_EQ(ReadText(_dir / "test.bak"), atLimit + "b");
    const std::string fresh = ReadText(_dir / "test.log");
    EXPECT_NE(fresh.find("second"), std::string::npos);
    // The new line takes about 57 bytes, so a size below 100 shows that nothing of the old file
    // was carried over.
    EXPECT_LT(fresh.size(), 100u);
}

TEST_F(SyncTextLogTest, LongMessageIsCutToTheLineBuffer)
{
    SyncTextLog log = MakeLog();
    log.Log(kSource, std::string(3000, 'x'), SyncTextLog::kInfo);
    const std::string text = ReadText(_dir / "test.log");
    // The limit applies to the line without its time stamp, so the stamp's length is taken off
    // first.
    const std::string stamp = log.TimeStampText();
    ASSERT_GT(text.size(), stamp.size());
    EXPECT_LT(text.size() - stamp.size(), SyncTextLog::kMaxLineBytes);
    EXPECT_EQ(text.substr(text.size() - 3), "x\r\n");
}

TEST_F(SyncTextLogTest, DisabledLogWritesNothing)
{
    SyncTextLog log = MakeLog(false);
    log.Log(kSource, "line", SyncTextLog::kInfo);
    EXPECT_FALSE(std::filesystem::exists(_dir / "test.log"));
}

} // namespace
