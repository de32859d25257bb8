#include "MimicServer/CMOTrendData.h"
#include "MimicServer/CMOTrendFile.h"
#include "MimicServer/CMOTrendLogFile.h"
#include "MimicServer/CMOTrendMemory.h"
#include "MimicServer/CMOTrendTime.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTestSupport.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTimes.h"
#include "Mimics/DrawingLib/Host/ITrendReader.h"
#include "TestSupport/SteppedClock.h"
#include "TestSupport/TimeZoneGuard.h"
#include "connection/ChannelRecords.h"
#include "connection/ConfigurationRecords.h"
#include "platform/ProgramClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using TrendTests::LocalSeconds;
using TrendTests::ScratchFolder;
using TrendTests::Stamp;
using TrendTests::WriteFile;

// Records what the reader tells the operator and answers with a fixed
// choice.
class RecordingPrompt final : public ITrendAreaPrompt {
public:
    explicit RecordingPrompt(bool yes = true)
        : _yes(yes)
    {}
    bool Ask(const TrendAreaMessage& message) override
    {
        std::lock_guard lock(_mutex);
        _messages.push_back(message);
        return _yes;
    }
    std::vector<TrendAreaMessage> Messages()
    {
        std::lock_guard lock(_mutex);
        return _messages;
    }

private:
    bool _yes;
    std::mutex _mutex;
    std::vector<TrendAreaMessage> _messages;
};

// The 11 header lines of a file of the group over these many columns; a
// line's entry count can be cut.
std::string OlderHeader(int group, int columns, int shortLine = 0, const std::string& decimals = "1")
{
    char first[32];
    std::snprintf(first, sizeof first, "%03d,Group %d,", group, group);
    static const char* const kLabels[]
        = {"Channel", "Tag", "Description", "High", "Low", "Limit 1", "Limit 2", "Unit", "Decimals", "Time"};
    std::string text = std::string(first) + "\n";
    for (int line = 2; line <= 11; ++line) {
        std::string row = std::string(kLabels[line - 2]) + ",";
        const int entries = line == shortLine ? columns - 1 : columns;
        for (int k = 0; k < entries; ++k) {
            switch (line) {
            case 2:
                row += std::to_string(1000 + k);
                break;
            case 3:
                row += "TAG" + std::to_string(k);
                break;
            case 4:
                row += "Pen " + std::to_string(k);
                break;
            case 5:
                row += "100";
                break;
            case 6:
                row += "0";
                break;
            case 7:
                row += "80";
                break;
            case 8:
                row += "90";
                break;
            case 9:
                row += "bar";
                break;
            case 10:
                row += decimals;
                break;
            default:
                row += "T" + std::to_string(k);
                break;
            }
            row += ",";
        }
        text += row + "\n";
    }
    return text;
}

// What column k of the row at the time holds: k + the seconds within the
// UTC hour / 10000 (a local hour starts elsewhere in a zone whose offset
// has a part of an hour).
double OlderValue(int k, int64_t seconds) { return k + static_cast<double>(seconds % 3600) / 10000.0; }

std::string OlderRow(int64_t seconds, int columns)
{
    std::string row = Stamp(seconds) + ",";
    for (int k = 0; k < columns; ++k) {
        char value[32];
        std::snprintf(value, sizeof value, "%10.4f,", OlderValue(k, seconds));
        row += value;
    }
    return row + "\n";
}

std::filesystem::path FileName(const std::filesystem::path& folder, int group, int64_t day)
{
    const std::time_t time = static_cast<std::time_t>(day);
    std::tm calendar{};
    localtime_r(&time, &calendar);
    char name[96];
    std::snprintf(name, sizeof name, "%03d_%04d%02d%02d_001.csv", group, calendar.tm_year + 1900, calendar.tm_mon + 1,
                  calendar.tm_mday);
    return folder / name;
}

// A file of the group (its header may name another) with rows at the times.
std::filesystem::path WriteLog(const std::filesystem::path& folder, int fileGroup, int headerGroup, int columns,
                               const std::vector<int64_t>& times, int shortLine = 0, const std::string& decimals = "1")
{
    std::string text = OlderHeader(headerGroup, columns, shortLine, decimals);
    for (const int64_t time : times)
        text += OlderRow(time, columns);
    const std::filesystem::path path = FileName(folder, fileGroup, times.front());
    WriteFile(path, text);
    return path;
}

std::vector<int64_t> Steps(int64_t first, int64_t step, int count)
{
    std::vector<int64_t> times;
    for (int n = 0; n < count; ++n)
        times.push_back(first + n * step);
    return times;
}

const int64_t kDayStart = LocalSeconds(2024, 3, 5, 8, 0, 0);

// ------------------------------------------------------------- the header

TEST(TrendAreaLogFile, ShortHeaderLinesAreReportedByTheirNumber)
{
    for (int line = 3; line <= 10; ++line) {
        SCOPED_TRACE(line);
        ScratchFolder folder;
        RecordingPrompt prompt;
        const auto path = WriteLog(folder.Path(), 4, 4, 3, Steps(kDayStart, 1, 10), line);
        CMOTrendLogFile file(&prompt, path, 4);
        EXPECT_FALSE(file.IsHeaderValid());
        const auto messages = prompt.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].code, line);
        EXPECT_FALSE(messages[0].yesNo);
        EXPECT_EQ(messages[0].fileName, path.filename().string());
    }
}

TEST(TrendAreaLogFile, DecimalsGiveTheValueFormat)
{
    struct Case {
        const char* decimals;
        const char* format;
    };
    for (const Case c : {Case{"0", "%8.0f"}, Case{"2", "%8.2f"}, Case{"3", "%8.3f"}, Case{"1", "%8.1f"},
                         Case{"5", "%8.1f"}, Case{"", "%8.1f"}, Case{"27", "%8.2f"}})
        EXPECT_EQ(CMOTrendLogFile::ValueFormatOf(c.decimals), c.format) << c.decimals;

    ScratchFolder folder;
    RecordingPrompt prompt;
    CMOTrendLogFile file(&prompt, WriteLog(folder.Path(), 4, 4, 2, Steps(kDayStart, 1, 10), 0, "2"), 4);
    ASSERT_TRUE(file.IsHeaderValid());
    TrendPenInfo pen;
    ASSERT_TRUE(file.GetPenInfo(1, pen));
    EXPECT_EQ(pen.valueFormat, "%8.2f");
    char text[32];
    std::snprintf(text, sizeof text, pen.valueFormat.c_str(), 3.14);
    EXPECT_STREQ(text, "    3.14");
    EXPECT_EQ(pen.channel, 1001);
    EXPECT_EQ(pen.tag, "TAG1");
    EXPECT_EQ(pen.description, "Pen 1");
    EXPECT_EQ(pen.rangeHigh, 100);
    EXPECT_EQ(pen.limit, 80);
    EXPECT_EQ(pen.further, 90);
    EXPECT_EQ(pen.units, "bar");
    EXPECT_EQ(file.GetGroupDescription(), "Group 4");
    EXPECT_TRUE(prompt.Messages().empty());
}

TEST(TrendAreaLogFile, AChannelNumberBeyondInt32IsAContentError)
{
    struct Case {
        const char* channel;
        bool valid;
        int32_t read;
    };
    const Case cases[] = {{"inf", false, 0},
                          {"nan", false, 0},
                          {"-1e10", false, 0},
                          {"1e10", false, 0},
                          {"2147483648", false, 0},
                          {"-2147483649", false, 0},
                          {"2147483647", true, 2147483647},
                          {"-2147483648", true, -2147483647 - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        ScratchFolder folder;
        RecordingPrompt prompt;
        std::string text = OlderHeader(4, 2);
        const std::size_t at = text.find("Channel,1000,");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, 13, std::string("Channel,") + c.channel + ",");
        for (const int64_t time : Steps(kDayStart, 1, 10))
            text += OlderRow(time, 2);
        const std::filesystem::path path = FileName(folder.Path(), 4, kDayStart);
        WriteFile(path, text);
        CMOTrendLogFile file(&prompt, path, 4);
        EXPECT_EQ(file.IsHeaderValid(), c.valid);
        const auto messages = prompt.Messages();
        if (c.valid) {
            TrendPenInfo pen;
            ASSERT_TRUE(file.GetPenInfo(0, pen));
            EXPECT_EQ(pen.channel, c.read);
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].code, 0);
        }
    }
}

TEST(TrendAreaLogFile, AHugeStepSkipsWithoutOverflow)
{
    ScratchFolder folder;
    RecordingPrompt prompt;
    // Rows a minute apart: the interval is above one second.
    CMOTrendLogFile file(&prompt, WriteLog(folder.Path(), 4, 4, 2, Steps(kDayStart, 60, 10)), 4);
    ASSERT_TRUE(file.IsHeaderValid());
    for (const int64_t step :
         {int64_t{120}, std::numeric_limits<int64_t>::max() / 4, std::numeric_limits<int64_t>::max()}) {
        SCOPED_TRACE(step);
        EXPECT_GT(file.SkipWidth(step), 0);
    }
}

TEST(TrendAreaLogFile, AFileOfAnotherGroupIsReadOnlyOnYes)
{
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        ScratchFolder folder;
        RecordingPrompt prompt(yes);
        CMOTrendLogFile file(&prompt, WriteLog(folder.Path(), 4, 5, 3, Steps(kDayStart, 1, 10)), 4);
        const auto messages = prompt.Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].code, 2);
        EXPECT_TRUE(messages[0].yesNo);
        EXPECT_EQ(file.IsHeaderValid(), yes);
    }
}

// ------------------------------------------------------------- the rows

TEST(TrendAreaLogFile, AChangedRowStepFlagsTheFirstRowAfterIt)
{
    ScratchFolder folder;
    RecordingPrompt prompt;
    std::vector<int64_t> times = Steps(kDayStart, 1, 5);
    times.push_back(times.back() + 5);
    times.push_back(times.back() + 5);
    times.push_back(times.back() + 5);
    CMOTrendLogFile file(&prompt, WriteLog(folder.Path(), 4, 4, 2, times), 4);
    ASSERT_TRUE(file.IsHeaderValid());
    std::atomic<bool> abort{false};
    CMOTrendFileRows rows;
    ASSERT_EQ(file.ReadRows(rows, abort, true, -1), 8);
    const std::vector<int64_t> flags = {0, 0, 0, 0, 0, 1, 0, 0};
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(rows.rows[static_cast<std::size_t>(r)].flag, flags[static_cast<std::size_t>(r)]) << r;
        EXPECT_EQ(rows.rows[static_cast<std::size_t>(r)].time, times[static_cast<std::size_t>(r)]);
    }
}

// A row longer than a line may be is left out alone: the rows after it are
// read, and nothing is told, as for any row that does not decode.
TEST(TrendAreaLogFile, ARowOverTheLineLimitIsLeftOutAlone)
{
    const std::vector<int64_t> times = Steps(kDayStart, 1, 6);
    const std::string stamped = OlderRow(times[3], 2);
    const struct {
        const char* name;
        std::string row;
    } cases[] = {
        {"stamped row over 64 KiB", stamped.substr(0, stamped.size() - 1) + std::string(70 * 1024, '5') + ",\n"},
        {"garbage over 64 KiB", std::string(100 * 1024, 'x') + "\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ScratchFolder folder;
        RecordingPrompt prompt;
        std::string text = OlderHeader(4, 2);
        for (std::size_t r = 0; r < times.size(); ++r)
            text += r == 3 ? test.row : OlderRow(times[r], 2);
        const std::filesystem::path path = FileName(folder.Path(), 4, times.front());
        WriteFile(path, text);
        CMOTrendLogFile file(&prompt, path, 4);
        ASSERT_TRUE(file.IsHeaderValid());
        std::atomic<bool> abort{false};
        CMOTrendFileRows rows;
        ASSERT_EQ(file.ReadRows(rows, abort, true, -1), 5);
        EXPECT_EQ(rows.rows[2].time, times[2]);
        EXPECT_EQ(rows.rows[3].time, times[4]);
        EXPECT_EQ(rows.rows[4].time, times[5]);
        EXPECT_TRUE(prompt.Messages().empty());
    }
}

// Every row the step asks for is read, short steps included: the jump never
// passes a row the time test would take.
TEST(TrendAreaLogFile, ThinningOverOneSecondRowsSkipsToTheStep)
{
    ScratchFolder folder;
    RecordingPrompt prompt;
    const std::filesystem::path path = WriteLog(folder.Path(), 4, 4, 2, Steps(kDayStart, 1, 600));
    for (const int64_t step : {int64_t{2}, int64_t{3}, int64_t{5}, int64_t{30}}) {
        SCOPED_TRACE(step);
        CMOTrendLogFile file(&prompt, path, 4);
        ASSERT_TRUE(file.IsHeaderValid());
        std::atomic<bool> abort{false};
        CMOTrendFileRows rows;
        const int32_t count = file.ReadRows(rows, abort, true, step);
        ASSERT_GE(count, std::min<int64_t>(CMOTrendFileRows::kMaxRows, 600 / step - 1));
        // From three seconds on the reader jumps; below, the time test thins.
        for (int r = 1; r < count; ++r) {
            const int64_t apart
                = rows.rows[static_cast<std::size_t>(r)].time - rows.rows[static_cast<std::size_t>(r - 1)].time;
            EXPECT_EQ(apart, step >= 3 ? step : 1) << r;
        }
    }
}

TEST(TrendAreaLogFile, ThirtyColumnsMakeThreePages)
{
    ScratchFolder folder;
    RecordingPrompt prompt;
    CMOTrendLogFile file(&prompt, WriteLog(folder.Path(), 4, 4, 30, Steps(kDayStart, 1, 10)), 4);
    ASSERT_TRUE(file.IsHeaderValid());
    EXPECT_EQ(file.GetColumnCount(), 30);
    EXPECT_EQ(file.GetPenCount(0), 12);
    EXPECT_EQ(file.GetPenCount(1), 12);
    EXPECT_EQ(file.GetPenCount(2), 6);
}

// ------------------------------------------------------------- the source

TEST(TrendAreaFile, AnHourOfSecondRowsIsReadInSlicesUntil1724RowsAreTaken)
{
    ScratchFolder folder;
    RecordingPrompt prompt;
    WriteLog(folder.Path(), 4, 4, 3, Steps(kDayStart, 1, 3700));
    CMOTrendFile source(&prompt, folder.Path(), 4);
    ASSERT_TRUE(source.ListFiles());
    std::atomic<bool> abort{false};
    const int64_t from = kDayStart + 10;
    const int64_t to = from + 3600;
    ASSERT_TRUE(source.SetStartStop(from, to, abort));
    TrendAreaSampleBlock block;
    block.Reset(TrendAreaSampleBlock::kMaxRows, from, to);
    ASSERT_TRUE(source.GetWindowData(block, abort, false, 0));
    // Slices of 256 rows: the one that passes 1723 is the last read.
    EXPECT_EQ(block.count, 7 * 256);
    for (int r = 1; r < block.count; ++r) {
        const auto& row = block.rows[static_cast<std::size_t>(r)];
        const auto& previous = block.rows[static_cast<std::size_t>(r - 1)];
        ASSERT_EQ(row[0].position - previous[0].position, 1.0) << r;
    }
    EXPECT_EQ(block.rows[0][0].position, CMOTrendTime::Position(from, from));
    EXPECT_TRUE(prompt.Messages().empty());
}

TEST(TrendAreaFile, PageZeroOfThirtyColumnsShowsColumnsZeroToEleven)
{
    ScratchFolder folder;
    RecordingPrompt prompt;
    WriteLog(folder.Path(), 4, 4, 30, Steps(kDayStart, 10, 100));
    CMOTrendFile source(&prompt, folder.Path(), 4);
    ASSERT_TRUE(source.ListFiles());
    std::atomic<bool> abort{false};
    const int64_t from = kDayStart + 100;
    const int64_t to = from + 200;
    ASSERT_TRUE(source.SetStartStop(from, to, abort));
    EXPECT_EQ(source.GetPenCount(2), 6);
    TrendAreaSampleBlock block;
    block.Reset(500, from, to);
    ASSERT_TRUE(source.GetWindowData(block, abort, false, 0));
    EXPECT_EQ(block.count, 21);
    for (int k = 0; k < 12; ++k)
        EXPECT_NEAR(block.rows[0][static_cast<std::size_t>(k)].value, OlderValue(k, from), 1e-9) << k;
    block.Reset(500, from, to);
    ASSERT_TRUE(source.SetStartStop(from, to, abort));
    ASSERT_TRUE(source.GetWindowData(block, abort, false, 2));
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(block.rows[0][static_cast<std::size_t>(k)].value, OlderValue(24 + k, from), 1e-9) << k;
    EXPECT_EQ(block.rows[0][6].value, 0);
}

TEST(TrendAreaFile, AWindowOverMidnightStartsByJumpsAndEndsInTheNewerDay)
{
    ScratchFolder folder;
    RecordingPrompt prompt;
    const int64_t evening = LocalSeconds(2024, 3, 5, 20, 0, 0);
    const int64_t midnight = LocalSeconds(2024, 3, 6, 0, 0, 0);
    WriteLog(folder.Path(), 4, 4, 3, Steps(evening, 10, 1440));
    WriteLog(folder.Path(), 4, 4, 3, Steps(midnight, 10, 1440));
    CMOTrendFile source(&prompt, folder.Path(), 4);
    ASSERT_TRUE(source.ListFiles());
    std::atomic<bool> abort{false};
    // Between two rows: the first row after it opens the window.
    const int64_t from = LocalSeconds(2024, 3, 5, 21, 0, 5);
    const int64_t to = LocalSeconds(2024, 3, 6, 1, 0, 0);
    ASSERT_TRUE(source.SetStartStop(from, to, abort));
    TrendAreaSampleBlock block;
    block.Reset(TrendAreaSampleBlock::kMaxRows, from, to);
    ASSERT_TRUE(source.GetWindowData(block, abort, false, 0));
    ASSERT_EQ(block.count, static_cast<int32_t>((to - (from + 5)) / 10 + 1));
    EXPECT_EQ(block.rows[0][0].position, CMOTrendTime::Position(from + 5, from));
    for (int r = 1; r < block.count; ++r)
        ASSERT_EQ(block.rows[static_cast<std::size_t>(r)][0].position
                      - block.rows[static_cast<std::size_t>(r - 1)][0].position,
                  10.0)
            << r;
    EXPECT_EQ(block.to, to);
    EXPECT_TRUE(prompt.Messages().empty());
}

TEST(TrendAreaFile, AnEndInNoFileIsToldAndGivesNoData)
{
    ScratchFolder folder;
    RecordingPrompt prompt;
    WriteLog(folder.Path(), 4, 4, 3, Steps(kDayStart, 1, 100));
    CMOTrendFile source(&prompt, folder.Path(), 4);
    ASSERT_TRUE(source.ListFiles());
    std::atomic<bool> abort{false};
    // A day earlier than the file: not the file's day.
    EXPECT_FALSE(source.SetStartStop(kDayStart - 90000, kDayStart - 86400, abort));
    const auto messages = prompt.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].code, TrendAreaMessage::NoEndData);
    // Nothing selected: no newest time until the files are scanned again.
    EXPECT_EQ(source.GetNewestTime(false), 0);
    EXPECT_EQ(source.GetNewestTime(true), kDayStart + 99);
}

// The group's folder is looked at again every 30 s of the steady clock: a
// file begun after a step of the PC's clock, either way, is found at the
// next look, and the curve goes on into it.
TEST(TrendAreaFile, ANewFileIsFoundWhenThePcClockWasStepped)
{
    for (const TestSupport::WallClockStep& c : TestSupport::kWallClockSteps) {
        SCOPED_TRACE(c.name);
        TestSupport::SteppedClock clock;
        ScratchFolder folder;
        RecordingPrompt prompt;
        WriteLog(folder.Path(), 4, 4, 3, Steps(kDayStart, 10, 10));
        CMOTrendFile source(&prompt, folder.Path(), 4);
        ASSERT_TRUE(source.ListFiles());
        EXPECT_EQ(source.GetNewestTime(false), kDayStart + 90);
        const int64_t nextDay = kDayStart + 86400;
        WriteLog(folder.Path(), 4, 4, 3, Steps(nextDay, 10, 5));
        clock.StepWall(c.step);
        clock.Advance(std::chrono::seconds(1));
        EXPECT_EQ(source.GetNewestTime(false), kDayStart + 90) << "looked again before its period";
        clock.Advance(CMOTrendFile::kRescanPeriod);
        EXPECT_EQ(source.GetNewestTime(false), nextDay + 40);
    }
}

// ------------------------------------------------------------- the worker

CMOTrendData::Host FolderHost(const std::filesystem::path& folder)
{
    CMOTrendData::Host host;
    host.trendFolder = [folder] { return folder; };
    return host;
}

// Polls the GUI side until the condition holds; false after the patience.
bool Eventually(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + TrendTests::kPatience;
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(TrendAreaData, EachCollectionIsTakenOnce)
{
    ScratchFolder folder;
    WriteLog(folder.Path(), 4, 4, 3, Steps(kDayStart, 10, 200));
    CMOTrendData data(FolderHost(folder.Path()), {4, 10, 0, 0}, 300, 0);
    ASSERT_TRUE(data.IsRunning());
    TrendAreaSampleBlock block;
    ASSERT_TRUE(Eventually([&] { return data.TakeSamples(block, 0); }));
    EXPECT_EQ(block.count, 61);
    EXPECT_EQ(block.to, kDayStart + 1990);
    EXPECT_EQ(block.from, kDayStart + 1990 - 600);
    EXPECT_FALSE(data.TakeSamples(block, 0));
    EXPECT_EQ(data.GetPenCount(0), 3);
    TrendPenInfo pen;
    ASSERT_TRUE(data.GetPenInfo(2, pen));
    EXPECT_EQ(pen.channel, 1002);
    EXPECT_EQ(data.GetGroupTitle(), "Group 4");
    EXPECT_EQ(data.GetWindowEnd(), kDayStart + 1990);
    EXPECT_EQ(data.GetOldestTime(), kDayStart);
}

TEST(TrendAreaData, ANewPenPageForcesARefresh)
{
    ScratchFolder folder;
    WriteLog(folder.Path(), 4, 4, 30, Steps(kDayStart, 10, 200));
    CMOTrendData data(FolderHost(folder.Path()), {4, 10, 0, 0}, 300, 0);
    TrendAreaSampleBlock block;
    ASSERT_TRUE(Eventually([&] { return data.TakeSamples(block, 0); }));
    EXPECT_NEAR(block.rows[0][0].value, OlderValue(0, kDayStart + 1390), 1e-9);
    EXPECT_FALSE(data.TakeSamples(block, 2));
    ASSERT_TRUE(Eventually([&] { return data.TakeSamples(block, 2); }));
    EXPECT_NEAR(block.rows[0][0].value, OlderValue(24, kDayStart + 1390), 1e-9);
}

// The logger's day files after the clock was stepped months forward (a new
// day's file) and back (the days ahead gone): the first collection after
// each step shows the window up to the clock's new now, the steady clock
// standing still.
TEST(TrendAreaData, AFileWindowEndsAtTheClocksNowAfterTheClockWasStepped)
{
    TestSupport::SteppedClock clock;
    ScratchFolder folder;
    const int64_t start = platform::WallNowSeconds();
    WriteLog(folder.Path(), 4, 4, 3, Steps(start - 1990, 10, 200));
    CMOTrendData data(FolderHost(folder.Path()), {4, 10, 0, 0}, 300, 0);
    TrendAreaSampleBlock block;
    ASSERT_TRUE(Eventually([&] { return data.TakeSamples(block, 0) && block.to == start; }));
    const std::chrono::milliseconds months = std::chrono::days(214);
    const int64_t ahead = start + months.count() / 1000;
    const std::filesystem::path aheadFile = WriteLog(folder.Path(), 4, 4, 3, Steps(ahead - 1990, 10, 200));
    clock.StepWall(months);
    ASSERT_TRUE(Eventually([&] { return data.TakeSamples(block, 0) && block.to != start; }));
    EXPECT_EQ(block.to, ahead);
    std::filesystem::remove(aheadFile);
    clock.StepWall(-months);
    ASSERT_TRUE(Eventually([&] { return data.TakeSamples(block, 0) && block.to != ahead; }));
    EXPECT_EQ(block.to, start);
    EXPECT_EQ(block.from, start - 600);
}

TEST(TrendAreaData, AStopWhileTheWorkerAwaitsAnAnswerEndsTheThread)
{
    ScratchFolder folder;
    WriteLog(folder.Path(), 4, 5, 3, Steps(kDayStart, 10, 200));
    CMOTrendData data(FolderHost(folder.Path()), {4, 10, 0, 0}, 300, 0);
    ASSERT_TRUE(Eventually([&] { return data.HasPendingMessage(); }));
    EXPECT_TRUE(data.StopTrendThread());
    EXPECT_FALSE(data.IsRunning());
}

TEST(TrendAreaData, YesToAnotherGroupsFileReadsIt)
{
    ScratchFolder folder;
    WriteLog(folder.Path(), 4, 5, 3, Steps(kDayStart, 10, 200));
    CMOTrendData data(FolderHost(folder.Path()), {4, 10, 0, 0}, 300, 0);
    std::vector<TrendAreaMessage> shown;
    TrendAreaSampleBlock block;
    ASSERT_TRUE(Eventually([&] {
        data.AnswerMessages([&shown](const TrendAreaMessage& message) {
            shown.push_back(message);
            return true;
        });
        return data.TakeSamples(block, 0);
    }));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].code, 2);
    EXPECT_EQ(block.count, 61);
}

TEST(TrendAreaData, AMissingFolderIsToldAndGivesNoSource)
{
    ScratchFolder folder;
    CMOTrendData data(FolderHost(folder.Path() / "absent"), {4, 10, 0, 0}, 300, 0);
    EXPECT_FALSE(data.HasSource());
    EXPECT_FALSE(data.IsRunning());
    EXPECT_EQ(data.GetPenCount(0), -1);
    std::vector<int32_t> codes;
    data.AnswerMessages([&codes](const TrendAreaMessage& message) {
        codes.push_back(message.code);
        return false;
    });
    EXPECT_EQ(codes, std::vector<int32_t>{TrendAreaMessage::NoFolder});
}

// A trend folder that goes while the page shows it is told once, and again
// when it went a second time after it was back.
TEST(TrendAreaData, AFolderThatGoesIsToldOnceEachTime)
{
    ScratchFolder scratch;
    const std::filesystem::path folder = scratch.Path() / "trend";
    std::filesystem::create_directories(folder);
    WriteLog(folder, 4, 4, 3, Steps(kDayStart, 10, 200));
    CMOTrendData data(FolderHost(folder), {4, 10, 0, 0}, 300, 0);
    TrendAreaSampleBlock block;
    ASSERT_TRUE(Eventually([&] { return data.TakeSamples(block, 0); }));
    const auto told = [&data] {
        std::vector<int32_t> codes;
        data.AnswerMessages([&codes](const TrendAreaMessage& message) {
            codes.push_back(message.code);
            return false;
        });
        return codes;
    };
    EXPECT_TRUE(told().empty());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove_all(folder);
        data.ForceTrendRefresh();
        ASSERT_TRUE(Eventually([&] { return data.HasPendingMessage(); }));
        EXPECT_EQ(told(), std::vector<int32_t>{TrendAreaMessage::NoFolder});
        // Still gone at the next refresh: nothing more is told.
        data.ForceTrendRefresh();
        std::filesystem::create_directories(folder);
        WriteLog(folder, 4, 4, 3, Steps(kDayStart, 10, 200));
        data.ForceTrendRefresh();
        ASSERT_TRUE(Eventually([&] { return data.TakeSamples(block, 0); }));
        EXPECT_TRUE(told().empty());
    }
}

// A folder the logger has not written into yet is the trend folder all the
// same: its first log file is read, nothing is told.
TEST(TrendAreaData, AnEmptyFolderIsReadOnceItsFirstLogFileIsWritten)
{
    ScratchFolder folder;
    CMOTrendData data(FolderHost(folder.Path()), {4, 10, 0, 0}, 300, 0);
    EXPECT_TRUE(data.HasSource());
    EXPECT_TRUE(data.IsRunning());
    WriteLog(folder.Path(), 4, 4, 3, Steps(kDayStart, 10, 200));
    data.ForceTrendRefresh();
    TrendAreaSampleBlock block;
    ASSERT_TRUE(Eventually([&] { return data.TakeSamples(block, 0); }));
    EXPECT_EQ(block.count, 61);
    EXPECT_EQ(data.GetPenCount(0), 3);
    std::vector<int32_t> codes;
    data.AnswerMessages([&codes](const TrendAreaMessage& message) {
        codes.push_back(message.code);
        return false;
    });
    EXPECT_TRUE(codes.empty());
}

// ------------------------------------------------------------- trend memory

// A group of the server's trend memory with rows a step apart (a second by
// default).
class FakeMemory final : public Drawing::ITrendReader {
public:
    FakeMemory(int32_t channels, int rows, int64_t stepMs = 1000)
        : _channels(channels)
    {
        Place(kDayStart * 1000 + (rows - 1) * stepMs, rows, stepMs);
    }
    // The memory holds these rows alone, the last at lastMs; any thread.
    void Place(int64_t lastMs, int rows, int64_t stepMs = 1000)
    {
        std::lock_guard lock(_mutex);
        _rows = TrendTests::KeepTrendRows(lastMs - (rows - 1) * stepMs, stepMs, rows);
    }
    bool GetTrendLogFolder(int32_t, std::filesystem::path&) override { return false; }
    std::filesystem::path GetLocalTrendFolder(int32_t) override { return {}; }
    bool EnumTrendGroups(int32_t& count, GroupListEntry* entries) override
    {
        std::memset(entries, 0, sizeof *entries);
        entries[0].groupNumber = 3;
        entries[0].name[0] = u'G';
        count = 1;
        return true;
    }
    bool GetTrendGroupLayout(int32_t, int32_t, int32_t, int32_t& value, int32_t* layout, int32_t& count) override
    {
        value = 0;
        count = _channels;
        for (int32_t k = 0; k < count; ++k)
            layout[k] = 3001 + k;
        return true;
    }
    bool GetTrendGroupData(int32_t, int32_t, int32_t, _CHANTEXTRECORD* records, int32_t& count) override
    {
        count = _channels;
        for (int32_t k = 0; k < count; ++k) {
            std::memset(&records[k], 0, sizeof records[k]);
            const std::u16string format = k == 0 ? u"%5.1f" : u"%4.2f";
            std::copy(format.begin(), format.end(), records[k].valueFormat);
        }
        return true;
    }
    bool UpdateTrendGroupData(int32_t, int32_t& count, _CHANUPDATERECORD* records) override
    {
        count = valuesAnswered >= 0 ? valuesAnswered : _channels;
        for (int32_t k = 0; k < 12; ++k) {
            std::memset(&records[k], 0, sizeof records[k]);
            if (k < count)
                records[k].limit1 = 40 + k;
        }
        return true;
    }
    // How many value records the server answers; all of the group's when -1.
    int32_t valuesAnswered = -1;
    bool ReadTrendMemory(int32_t, const IoSystemTime& from, int32_t capacity, int32_t& valid, TrendRowRecord* rows,
                         int32_t& count) override
    {
        std::lock_guard lock(_mutex);
        valid = 1;
        count = TrendTests::KeptRowsAfter(_rows, from, capacity, rows);
        return true;
    }
    bool ReadLogStorage(int32_t, const int32_t*, int32_t, const SymbolNameEntry*, const IoSystemTime&,
                        const IoSystemTime&, int32_t&, int32_t, TrendRowRecord*, int32_t& count) override
    {
        count = 0;
        return false;
    }

private:
    int32_t _channels;
    std::mutex _mutex;
    TrendTests::KeptTrendRows _rows;
};

// The older area's server calls are bound to its worker's run: a stop while
// the server hangs ends the call in hand and the worker with it.
TEST(TrendAreaData, AStopEndsTheServerCallInHand)
{
    TrendTests::HangingTrendServer server;
    CMOTrendData::Host host;
    host.reader = &server;
    CMOTrendData data(host, {3, 0, 1, 600}, 300, 0);
    ASSERT_TRUE(data.IsRunning());
    ASSERT_TRUE(server.WaitForACall());
    EXPECT_TRUE(data.StopTrendThread());
    EXPECT_FALSE(data.IsRunning());
    EXPECT_EQ(server.Unbound(), std::vector<std::string>{});
}

TEST(TrendAreaMemory, ServerFormatsOutsideTheFourKnownBecomeOneDecimal)
{
    for (const char* kept : {"%4.0f", "%4.1f", "%4.2f", "%4.3f"})
        EXPECT_EQ(CMOTrendMemory::CheckedValueFormat(kept), kept);
    for (const char* replaced : {"%5.1f", "%4.4f", "%d", "", "%4.1f%n"})
        EXPECT_EQ(CMOTrendMemory::CheckedValueFormat(replaced), "%4.1f") << replaced;
    FakeMemory reader(2, 10);
    CMOTrendMemory memory(&reader, 3);
    ASSERT_TRUE(memory.Load());
    TrendPenInfo pen;
    ASSERT_TRUE(memory.GetPenInfo(0, pen));
    EXPECT_EQ(pen.valueFormat, "%4.1f");
    ASSERT_TRUE(memory.GetPenInfo(1, pen));
    EXPECT_EQ(pen.valueFormat, "%4.2f");
    EXPECT_EQ(pen.channel, 3002);
    EXPECT_EQ(memory.GetGroupName(), "G");
}

// Pens the server sent no value record for draw no limit line: their limit
// is no number, not the 0 of a record that did not come.
TEST(TrendAreaMemory, APenWithoutItsValueRecordHasNoLimit)
{
    FakeMemory reader(3, 10);
    reader.valuesAnswered = 1;
    CMOTrendMemory memory(&reader, 3);
    ASSERT_TRUE(memory.Load());
    TrendPenInfo pen;
    ASSERT_TRUE(memory.GetPenInfo(0, pen));
    EXPECT_EQ(pen.limit, 40);
    for (const int32_t index : {1, 2}) {
        ASSERT_TRUE(memory.GetPenInfo(index, pen));
        EXPECT_TRUE(std::isnan(pen.limit)) << index;
    }
}

TEST(TrendAreaMemory, AGroupWithoutChannelsLoadsWithNoPens)
{
    FakeMemory reader(0, 10);
    CMOTrendMemory memory(&reader, 3);
    EXPECT_TRUE(memory.Load());
    EXPECT_EQ(memory.GetPenCount(0), 0);
}

TEST(TrendAreaMemory, WithoutASpanTheWindowIsTheRowsTimesTheInterval)
{
    FakeMemory reader(1, 1200);
    CMOTrendMemory memory(&reader, 3);
    ASSERT_TRUE(memory.Load());
    TrendAreaSampleBlock block;
    block.Reset(500, 0, 0);
    EXPECT_FALSE(memory.GetWindowData(block, 0)); // the first read resets
    block.Reset(500, 0, 0);
    ASSERT_TRUE(memory.GetWindowData(block, 0));
    EXPECT_EQ(block.to - block.from, 500);
    EXPECT_EQ(block.count, 500);
    EXPECT_EQ(block.to, kDayStart + 499);
    // The next read keeps the rows still inside and adds the newer ones.
    block.Reset(500, 0, 0);
    ASSERT_TRUE(memory.GetWindowData(block, 0));
    EXPECT_EQ(block.to, kDayStart + 999);
    EXPECT_EQ(block.count, 500);
    EXPECT_EQ(block.rows[0][0].value, 499);
}

// The server's trend memory names no sampling interval: it is the step
// between the first two records of an answer that brings two or more.
TEST(TrendAreaMemory, TheIntervalIsTheStepOfTheFirstTwoRecords)
{
    for (const int64_t stepMs : {500, 2000}) {
        SCOPED_TRACE(stepMs);
        FakeMemory reader(1, 1200, stepMs);
        CMOTrendMemory memory(&reader, 3);
        ASSERT_TRUE(memory.Load());
        TrendAreaSampleBlock block;
        block.Reset(500, 0, 0);
        EXPECT_FALSE(memory.GetWindowData(block, 0)); // the first read resets
        block.Reset(500, 0, 0);
        ASSERT_TRUE(memory.GetWindowData(block, 0));
        EXPECT_EQ(block.to - block.from, (500 * stepMs + 500) / 1000);
    }
}

// The trend memory read on through the repeated hour of the night the
// clocks go back, the server's rows a minute apart from 02:30 summer time:
// the rows of both passes of 02:00-02:59 come in the order of their moments.
TEST(TrendAreaNight, AMemoryReadAcrossTheRepeatedHourKeepsTheRowsInOrder)
{
    TestSupport::TimeZoneGuard zone("Europe/Berlin");
    const int64_t firstMs = (TrendTests::kNightChange - 1800) * 1000;
    for (const int firstBatch : {10, 30, 50}) {
        SCOPED_TRACE(firstBatch);
        FakeMemory reader(1, 1);
        CMOTrendMemory memory(&reader, 3);
        ASSERT_TRUE(memory.Load());
        TrendAreaSampleBlock block;
        block.Reset(500, 0, 0);
        EXPECT_FALSE(memory.GetWindowData(block, 0)); // the first read resets
        // Each read comes within the hour of the one before, as a live area's
        // reads do.
        for (const int held : {firstBatch, firstBatch + 25, 100}) {
            reader.Place(firstMs + (held - 1) * 60000, held, 60000);
            block.Reset(500, 0, 0);
            ASSERT_TRUE(memory.GetWindowData(block, 0));
        }
        EXPECT_EQ(block.to, firstMs / 1000 + 99 * 60);
        ASSERT_EQ(block.count, 100);
        for (int32_t r = 0; r < block.count; ++r) {
            const TrendAreaSampleBlock::Entry& entry = block.rows[static_cast<std::size_t>(r)][0];
            EXPECT_EQ(entry.value, r);
            EXPECT_DOUBLE_EQ(entry.position, CMOTrendTime::Position(firstMs / 1000 + r * 60, block.from)) << r;
        }
    }
}

// A day's log of rows 10 s apart across the change, begun at midnight or at
// 02:59 summer time (the logger starts at the minute it starts), read by an
// older trend area from a window's start: every row at its own moment, and
// the interval is the rows' step.
TEST(TrendAreaNight, ALogAcrossTheChangeIsReadAtItsMoments)
{
    TestSupport::TimeZoneGuard zone("Europe/Berlin");
    constexpr int64_t kStep = TrendTests::kNightLogStep;
    const std::atomic<bool> goOn{false};
    for (const TrendTests::NightLog& c : TrendTests::kNightLogs) {
        SCOPED_TRACE(c.what);
        ScratchFolder folder;
        const int64_t last = c.first + (c.count - 1) * kStep;
        TestSupport::SteppedClock clock(std::chrono::sys_seconds{std::chrono::seconds{last + 5}});
        RecordingPrompt prompt;
        CMOTrendLogFile file(&prompt, WriteLog(folder.Path(), 4, 4, 2, Steps(c.first, kStep, c.count)), 4);
        ASSERT_TRUE(file.IsHeaderValid());
        EXPECT_EQ(file.GetInterval(), kStep);
        EXPECT_EQ(file.GetFirstTime(), c.first);
        EXPECT_EQ(file.GetLastTime(), last);
        ASSERT_TRUE(file.SeekStart(c.windowFrom, goOn));
        std::vector<int64_t> times;
        CMOTrendFileRows rows;
        while (file.ReadRows(rows, goOn, true, -1) > 0) {
            for (int32_t r = 0; r < rows.count; ++r)
                times.push_back(rows.rows[static_cast<std::size_t>(r)].time);
        }
        EXPECT_EQ(times, Steps(c.windowFrom, kStep, static_cast<int>((last - c.windowFrom) / kStep + 1)));
    }
}

// The server's clock, and the station's with it, stepped months forward
// and back: the rows the area took lie in another time, and its first
// collection after each step shows the window up to the clock's new now.
TEST(TrendAreaData, AMemoryWindowEndsAtTheClocksNowAfterTheClockWasStepped)
{
    // A span of 0 is the rows times the server's interval: 300 rows a
    // second apart.
    for (const int32_t span : {200, 0}) {
        SCOPED_TRACE(span);
        const int64_t shown = span > 0 ? span : 300;
        TestSupport::SteppedClock clock;
        FakeMemory reader(1, 1000);
        reader.Place(platform::WallNowMs(), 1000);
        CMOTrendData::Host host;
        host.reader = &reader;
        CMOTrendData data(host, {3, 0, 1, span}, 300, 0);
        TrendAreaSampleBlock block;
        ASSERT_TRUE(Eventually([&] { return data.TakeSamples(block, 0) && block.to == platform::WallNowSeconds(); }));
        for (const int64_t days : {214, -214}) {
            SCOPED_TRACE(days);
            const int64_t before = block.to;
            const std::chrono::milliseconds step = std::chrono::days(days);
            const int64_t nowAfterMs = platform::WallNowMs() + step.count();
            // The memory's rows are a thousand seconds up to the new now, and
            // never lie ahead of the clock: a step back has them written first.
            if (days < 0)
                reader.Place(nowAfterMs, 1000);
            clock.StepWall(step);
            if (days > 0)
                reader.Place(nowAfterMs, 1000);
            ASSERT_TRUE(Eventually([&] { return data.TakeSamples(block, 0) && block.to != before; }));
            EXPECT_EQ(block.to, platform::WallNowSeconds());
            EXPECT_EQ(block.from, platform::WallNowSeconds() - shown);
            // The whole window at once, not the rows from now on.
            EXPECT_GE(block.count, 200);
        }
    }
}

} // namespace
