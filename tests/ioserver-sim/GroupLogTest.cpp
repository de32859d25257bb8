/*
 * Tests the simulator's CSV group log and the log queries answered through the proxy. The log
 * tests build a simulator of their own, start logging and read the written files back. The query
 * tests use the fixture's chain from proxy over in-process transport and dispatcher to the
 * simulator. Channels must be loaded before logging starts, and the clock moves only when a test
 * sets or advances it, so the expected rows are exact.
 */
#include "TestSupport/TimeZoneGuard.h"
#include "connection/ConfigurationRecords.h"
#include "connection/InProcessIoTransport.h"
#include "connection/IoServerDispatcher.h"
#include "connection/IoServerProxy.h"
#include "connection/IoStatus.h"
#include "connection/VariableRecords.h"
#include "ioserver-sim/IoServerSimulator.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int64_t kHourMs = 3600 * 1000;

// A file that cannot be opened gives no lines, so callers check the size before they index.
std::vector<std::string> LinesOf(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

class GroupLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static std::atomic<int> counter{0};
        // Process id and counter together give each test its own folder, also when several test
        // processes run at once. A leftover from an earlier process with the same id is removed
        // before use.
        folder = std::filesystem::temp_directory_path()
            / ("zv-group-log-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(folder);
        std::string error;
        ASSERT_TRUE(simulator.LoadChannelFile(ZV_TEST_DATA_DIR "/ioserver/channels.txt", error)) << error;
        ASSERT_TRUE(transport.Connect());
    }
    void TearDown() override
    {
        // With an error code, remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    IoServerSimulator simulator;
    // Each member below refers to the one before it, so this order of declaration must stay:
    // construction goes down the chain and destruction back up.
    IoServerDispatcher dispatcher{simulator};
    InProcessIoTransport transport{dispatcher, &simulator};
    IoServerProxy proxy{transport};
};

} // namespace

// The logger writes its own wall clock, a file a day of it, as the server's
// logs carry it.
TEST_F(GroupLogTest, BackFillsTheDaysAndAppendsAsTheClockMoves)
{
    struct Case {
        const char* zone;
        // The back-fill reaches 24 hours back from the local time. In UTC that is 00:00 to 23:00
        // of the old day, 24 rows, and 00:00 to 02:00 of the new one, 3 rows. Berlin starts at
        // 01:00, which leaves 23 rows for the old day and 00:00 to 03:00, 4 rows, for the new one.
        std::size_t rowsOfTheFirstDay;
        std::size_t rowsOfTheNewDay;
        const char* lastStamp;
    };
    // The clock stands at 2024-01-01 00:00 UTC, 01:00 in Berlin: one
    // back-filled day and the rows of the new one, two hours later.
    const Case cases[]
        = {{"UTC", 24, 3, "2024-01-01 02:00:00.000,"}, {"Europe/Berlin", 23, 4, "2024-01-01 03:00:00.000,"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        TestSupport::TimeZoneGuard zone(c.zone);
        // Both zones write files of the same names, so each gets its own folder.
        const std::filesystem::path logFolder = folder / c.zone;
        IoServerSimulator logger;
        std::string error;
        ASSERT_TRUE(logger.LoadChannelFile(ZV_TEST_DATA_DIR "/ioserver/channels.txt", error)) << error;
        // The settings are the folder, the days to back-fill and the seconds between rows.
        ASSERT_TRUE(logger.StartGroupLog({logFolder, 1, 3600}, error)) << error;
        const std::filesystem::path first = logFolder / "001_20231231_001.csv";
        const std::filesystem::path second = logFolder / "001_20240101_001.csv";
        ASSERT_TRUE(std::filesystem::exists(first));
        ASSERT_TRUE(std::filesystem::exists(second));

        logger.AdvanceClockMs(2 * kHourMs);
        const std::vector<std::string> lines = LinesOf(second);
        // Eleven header lines come first, so index 11 is the first data row.
        ASSERT_EQ(lines.size(), 11u + c.rowsOfTheNewDay);
        EXPECT_EQ(lines[0].substr(0, 4), "001,");
        EXPECT_EQ(lines[1].substr(0, 13), "Channel,1001,");
        // The last header line carries the units under the time's title, not
        // the tags of line 3 a second time.
        EXPECT_EQ(lines[10], "Time" + lines[8].substr(lines[8].find(',')));
        EXPECT_EQ(lines[2].find("Tag,"), 0u);
        EXPECT_EQ(lines[10].find(lines[2].substr(lines[2].find(','))), std::string::npos);
        // 24 characters cover the 23 of the time stamp and the comma after it.
        EXPECT_EQ(lines[11].substr(0, 24), "2024-01-01 00:00:00.000,");
        EXPECT_EQ(lines.back().substr(0, 24), c.lastStamp);
        for (const std::string& line : lines)
            EXPECT_EQ(line.back(), ',') << line;
        const std::vector<std::string> day = LinesOf(first);
        ASSERT_EQ(day.size(), 11u + c.rowsOfTheFirstDay);
        EXPECT_EQ(day.back().substr(0, 24), "2023-12-31 23:00:00.000,");
        // Rows of equal length show that the values are written at a fixed width.
        for (std::size_t k = 11; k < day.size(); ++k)
            EXPECT_EQ(day[k].size(), day[11].size()) << day[k];
    }
}

// A signal of a minute's period logged a minute apart for a day: as an
// installation logs, each row lies close to the one before, the day shows
// the curve's course, and the last row meets the live value.
TEST_F(GroupLogTest, BackFilledDaysHoldCurvesThatMeetTheLiveValues)
{
    TestSupport::TimeZoneGuard zone("UTC");
    IoServerSimulator logger;
    std::string error;
    ASSERT_TRUE(logger.LoadChannelText("[channel 2001]\ntag = TT2001\nformat = %4.1f\nprofile = sine 62 6 60000\n"
                                       "[group 1]\nchannels = 2001\n",
                                       error))
        << error;
    // Sampling a 60-second sine every 60 seconds hits the same phase each time and would give a
    // flat line. The spread of more than 3.0 demanded below therefore needs back-filled values
    // that follow a slower course.
    logger.SetClockMs(1704067200000 + 17 * 1000); // 2024-01-01 00:00:17 UTC
    ASSERT_TRUE(logger.StartGroupLog({folder / "log", 1, 60}, error)) << error;
    const std::vector<std::string> lines = LinesOf(folder / "log" / "001_20231231_001.csv");
    // At least one row is needed, because the results of minmax_element are dereferenced below.
    ASSERT_GT(lines.size(), 11u);
    std::vector<double> values;
    // The value starts after the first comma; stod stops by itself at the comma that ends the row.
    for (std::size_t k = 11; k < lines.size(); ++k)
        values.push_back(std::stod(lines[k].substr(lines[k].find(',') + 1)));
    double largestStep = 0;
    for (std::size_t k = 1; k < values.size(); ++k)
        largestStep = std::max(largestStep, std::abs(values[k] - values[k - 1]));
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    EXPECT_LT(largestStep, 0.1);
    EXPECT_GT(*high - *low, 3.0);
    const std::vector<std::string> today = LinesOf(folder / "log" / "001_20240101_001.csv");
    ASSERT_GT(today.size(), 11u);
    EXPECT_NEAR(std::stod(today.back().substr(today.back().find(',') + 1)), logger.ChannelRecord(2001)->value, 0.05);
}

TEST_F(GroupLogTest, PathZeroNamesTheFolder)
{
    std::string error;
    ASSERT_TRUE(simulator.StartGroupLog({folder, 0, 10}, error)) << error;
    char16_t path[256] = {};
    ASSERT_EQ(proxy.GetGroupLogPath(0, path), kIoStatusOk);
    const std::string text = folder.string();
    // The path is widened character by character, which holds only for a folder name in plain
    // ASCII.
    EXPECT_EQ(std::u16string(path), std::u16string(text.begin(), text.end()));
}

TEST_F(GroupLogTest, LogStorageSourceZeroAnswersTheNamedChannelsAndSymbols)
{
    simulator.SetSymbol(u"ShipSpeed", 1, u"12.5");
    simulator.AdvanceClockMs(5000);
    std::vector<TrendRowRecord> memory(16);
    int32_t valid = 0;
    int32_t count = 0;
    // Group 1 holds 1001, 1002 and 1003.
    ASSERT_EQ(proxy.GetTrendMemoryData(1, IoSystemTime{}, 16, &valid, memory.data(), &count), kIoStatusOk);
    // Without a row, count - 1 below would index outside the vectors.
    ASSERT_GT(count, 0);

    std::vector<TrendRowRecord> rows(16);
    int32_t logCount = 0;
    IoSystemTime to{};
    // An end far beyond the simulated clock lets every stored row fall into the asked range.
    to.year = 2100;
    to.month = 1;
    to.day = 1;
    // Channels in any order, one the server does not have; a symbol, a tag
    // name as a symbol and an unknown name.
    std::array<int32_t, 12> channels{1003, 1001, 9999};
    // The slots start zeroed, so each copied name is terminated without further work.
    std::array<SymbolNameEntry, 12> symbols{};
    const std::u16string names[] = {u"shipspeed", u"PT1002", u"Nothing"};
    for (std::size_t k = 0; k < std::size(names); ++k)
        std::copy(names[k].begin(), names[k].end(), symbols[k].name);
    // The two threes are the numbers of channels and symbols in use; the remaining slots of both
    // arrays are not asked for.
    ASSERT_EQ(proxy.GetLogStorageData(0, 3, 3, 0, IoSystemTime{}, to, &valid, 16, rows.data(), &logCount,
                                      channels.data(), symbols.data()),
              kIoStatusOk);
    ASSERT_EQ(logCount, count);
    EXPECT_EQ(valid, 1);
    const TrendRowRecord& last = rows[static_cast<std::size_t>(logCount - 1)];
    const TrendRowRecord& lastMemory = memory[static_cast<std::size_t>(count - 1)];
    EXPECT_EQ(std::memcmp(&last.time, &lastMemory.time, sizeof(last.time)), 0);
    // The answer holds the channels in the order asked, then the symbols. 1003 was asked first and
    // is the group's third channel, so values[0] is compared with memory value 2. Channel values
    // come back multiplied by 1000.
    EXPECT_DOUBLE_EQ(last.values[0], lastMemory.values[2] * 1000.0);
    EXPECT_DOUBLE_EQ(last.values[1], lastMemory.values[0] * 1000.0);
    // Channel 9999 does not exist; NaN keeps its column, so the later values do not shift.
    EXPECT_TRUE(std::isnan(last.values[2]));
    // The symbols start at index 3, right after the three channels. "shipspeed" finds ShipSpeed,
    // so case does not matter.
    EXPECT_DOUBLE_EQ(last.values[3], 12.5);
    // A channel reached by its tag name as a symbol is not multiplied by 1000.
    EXPECT_DOUBLE_EQ(last.values[4], lastMemory.values[1]);
    EXPECT_TRUE(std::isnan(last.values[5]));
    // Columns past the six requested stay 0, unlike the NaN of an unknown name.
    EXPECT_DOUBLE_EQ(last.values[6], 0.0);
}
