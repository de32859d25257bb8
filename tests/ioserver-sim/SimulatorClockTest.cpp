#include "SystemUtilities/CivilCalendar.h"
#include "TestSupport/TimeZoneGuard.h"
#include "connection/InProcessIoTransport.h"
#include "connection/IoServerDispatcher.h"
#include "connection/IoServerProxy.h"
#include "connection/IoStatus.h"
#include "connection/TimeRecords.h"
#include "ioserver-sim/IoServerSimulator.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The server PC's clock stepped while the server runs, as a time
// synchronisation or a person at its keyboard steps it.
namespace {

constexpr int64_t kMinuteMs = 60 * 1000;
constexpr int64_t kDayMs = 24 * 60 * kMinuteMs;

class SimulatorClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(simulator.LoadChannelFile(ZV_TEST_DATA_DIR "/ioserver/channels.txt", error)) << error;
        ASSERT_TRUE(transport.Connect());
    }

    TestSupport::TimeZoneGuard zone{"UTC"};
    IoServerSimulator simulator;
    IoServerDispatcher dispatcher{simulator};
    InProcessIoTransport transport{dispatcher, &simulator};
    IoServerProxy proxy{transport};
};

std::string LastLineOf(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::string last;
    for (std::string line; std::getline(file, line);)
        last = line;
    return last;
}

} // namespace

TEST_F(SimulatorClockTest, AnOffsetStepsTheClockAtOnceAndTheClockFollowsThePcWithIt)
{
    const int64_t pcMs = IoServerSimulator::kDefaultClockMs;
    simulator.FollowPcClockMs(pcMs);
    simulator.SetClockOffsetMs(-10 * kMinuteMs);
    EXPECT_EQ(simulator.ClockMs(), pcMs - 10 * kMinuteMs);
    simulator.FollowPcClockMs(pcMs + 250);
    EXPECT_EQ(simulator.ClockMs(), pcMs + 250 - 10 * kMinuteMs);
    simulator.SetClockOffsetMs(60 * kMinuteMs);
    EXPECT_EQ(simulator.ClockMs(), pcMs + 250 + 60 * kMinuteMs);
    simulator.SetClockOffsetMs(0);
    simulator.FollowPcClockMs(pcMs + 500);
    EXPECT_EQ(simulator.ClockMs(), pcMs + 500);
}

// Every record the server keeps goes on from the stepped clock: the trend
// memory's newest row, the group log's newest row and a random walk that
// moves.
TEST_F(SimulatorClockTest, RecordsGoOnFromAClockSteppedEitherWay)
{
    struct Case {
        const char* name;
        int64_t stepMs;
        const char* logFile;
        const char* lastLogStamp;
        uint16_t day;
        uint16_t hour;
        uint16_t minute;
    };
    // The clock starts at 2024-01-01 00:00 UTC, runs a minute, is stepped
    // and runs 30 s on.
    const Case cases[] = {
        {"back 10 minutes", -10 * kMinuteMs, "001_20231231_001.csv", "2023-12-31 23:51:30.000,", 31, 23, 51},
        {"forward 4 months", 120 * kDayMs, "001_20240430_001.csv", "2024-04-30 00:01:30.000,", 30, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        static std::atomic<int> counter{0};
        const std::filesystem::path folder = std::filesystem::temp_directory_path()
            / ("zv-sim-clock-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        IoServerSimulator server;
        std::string error;
        ASSERT_TRUE(server.LoadChannelFile(ZV_TEST_DATA_DIR "/ioserver/channels.txt", error)) << error;
        ASSERT_TRUE(server.StartGroupLog({folder, 0, 10}, error)) << error;
        IoServerDispatcher serverDispatcher{server};
        InProcessIoTransport serverTransport{serverDispatcher, &server};
        IoServerProxy serverProxy{serverTransport};
        ASSERT_TRUE(serverTransport.Connect());

        for (int second = 0; second < 60; ++second)
            server.AdvanceClockMs(1000);
        server.AdvanceClockMs(c.stepMs);
        std::vector<double> walk;
        for (int second = 0; second < 30; ++second) {
            server.AdvanceClockMs(1000);
            walk.push_back(server.ChannelRecord(1005)->value);
        }

        std::vector<TrendRowRecord> rows(IoServerSimulator::kTrendRows);
        int32_t valid = 0;
        int32_t count = 0;
        ASSERT_EQ(serverProxy.GetTrendMemoryData(1, IoSystemTime{}, static_cast<int32_t>(rows.size()), &valid,
                                                 rows.data(), &count),
                  kIoStatusOk);
        ASSERT_GT(count, 0);
        const IoSystemTime& newest = rows[static_cast<std::size_t>(count - 1)].time;
        EXPECT_EQ(newest.day, c.day);
        EXPECT_EQ(newest.hour, c.hour);
        EXPECT_EQ(newest.minute, c.minute);
        EXPECT_EQ(newest.second, 30);

        EXPECT_EQ(LastLineOf(folder / c.logFile).substr(0, 24), c.lastLogStamp);
        // No rows for the days the clock jumped over.
        EXPECT_FALSE(std::filesystem::exists(folder / "001_20240215_001.csv"));

        EXPECT_NE(std::count(walk.begin(), walk.end(), walk.front()), static_cast<std::ptrdiff_t>(walk.size()))
            << "the random walk stood still";
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

namespace {

// A SYSTEMTIME of the UTC zone the tests run in, as milliseconds since 1970,
// and back.
int64_t UtcMsOf(const IoSystemTime& time)
{
    return DaysFromCivil(time.year, time.month, time.day) * kCivilMsPerDay
        + ((time.hour * int64_t{60} + time.minute) * 60 + time.second) * 1000 + time.milliseconds;
}

IoSystemTime UtcSystemTimeOf(int64_t ms)
{
    const SystemTime civil = CivilFromMs(ms);
    return IoSystemTime{civil.year, civil.month,  civil.dayOfWeek, civil.day,
                        civil.hour, civil.minute, civil.second,    civil.milliseconds};
}

} // namespace

// After the clock was stepped back, a read of the window that ends at the
// new now finds the rows inside it, in time order: the rows recorded ahead
// of the new clock before the step neither come first nor stand in for the
// new ones.
TEST_F(SimulatorClockTest, AReadUpToNowAfterAStepBackFindsTheRowsOfItsWindow)
{
    constexpr int64_t kWindowMs = 10 * kMinuteMs;
    using Read = int32_t (*)(IoServerProxy&, int64_t fromMs, int64_t toMs, std::vector<TrendRowRecord> & rows,
                             int32_t & count);
    struct Case {
        const char* name;
        Read read;
    };
    const Case cases[] = {
        {"trend memory",
         [](IoServerProxy& server, int64_t fromMs, int64_t, std::vector<TrendRowRecord>& rows, int32_t& count) {
             int32_t valid = 0;
             return server.GetTrendMemoryData(1, UtcSystemTimeOf(fromMs), static_cast<int32_t>(rows.size()), &valid,
                                              rows.data(), &count);
         }},
        {"log storage",
         [](IoServerProxy& server, int64_t fromMs, int64_t toMs, std::vector<TrendRowRecord>& rows, int32_t& count) {
             int32_t valid = 0;
             std::array<int32_t, 12> channels{};
             std::array<SymbolNameEntry, 12> symbols{};
             return server.GetLogStorageData(1, 0, 12, 0, UtcSystemTimeOf(fromMs), UtcSystemTimeOf(toMs), &valid,
                                             static_cast<int32_t>(rows.size()), rows.data(), &count, channels.data(),
                                             symbols.data());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IoServerSimulator server;
        std::string error;
        ASSERT_TRUE(server.LoadChannelFile(ZV_TEST_DATA_DIR "/ioserver/channels.txt", error)) << error;
        IoServerDispatcher serverDispatcher{server};
        InProcessIoTransport serverTransport{serverDispatcher, &server};
        IoServerProxy serverProxy{serverTransport};
        ASSERT_TRUE(serverTransport.Connect());

        // Twenty minutes of rows, the clock stepped back ten and run on 30 s.
        for (int second = 0; second < 1200; ++second)
            server.AdvanceClockMs(1000);
        server.AdvanceClockMs(-kWindowMs);
        for (int second = 0; second < 30; ++second)
            server.AdvanceClockMs(1000);

        const int64_t nowMs = server.ClockMs();
        const int64_t fromMs = nowMs - kWindowMs;
        std::vector<TrendRowRecord> rows(IoServerSimulator::kTrendRows);
        int32_t count = 0;
        ASSERT_EQ(c.read(serverProxy, fromMs, nowMs, rows, count), kIoStatusOk);
        ASSERT_GT(count, 0);
        // Checked row by row, each case to its end.
        int64_t previousMs = fromMs - 1;
        bool ordered = true;
        for (int32_t k = 0; k < count && ordered; ++k) {
            const int64_t atMs = UtcMsOf(rows[static_cast<std::size_t>(k)].time);
            EXPECT_GT(atMs, previousMs) << "row " << k;
            EXPECT_LE(atMs, nowMs) << "row " << k;
            ordered = atMs > previousMs && atMs <= nowMs;
            previousMs = atMs;
        }
        EXPECT_EQ(UtcMsOf(rows[static_cast<std::size_t>(count - 1)].time), nowMs);
        EXPECT_LE(UtcMsOf(rows.front().time), fromMs + 1000);
    }
}

// The night Berlin's clock goes back (2027-10-31, 03:00 summer time is 02:00
// winter time at 01:00 UTC), the server run from 02:50 summer time to 02:30
// winter time: a stamp of the repeated hour a client sends names the moment
// of a row the server keeps, the latest it can, so the rows after it come in
// their order; a window's bounds take in both moments they name.
TEST_F(SimulatorClockTest, StampsOfTheRepeatedHourAnswerTheRowsAfterThemInOrder)
{
    TestSupport::TimeZoneGuard berlin("Europe/Berlin");
    constexpr int64_t kUtcMidnightMs = 1824940800000; // 2027-10-31 00:00:00 UTC
    const auto reading = [](int hour, int minute) {
        return IoSystemTime{2027, 10, 0, 31, static_cast<uint16_t>(hour), static_cast<uint16_t>(minute), 0, 0};
    };
    simulator.SetClockMs(kUtcMidnightMs + 50 * kMinuteMs);
    for (int second = 0; second < 40 * 60; ++second)
        simulator.AdvanceClockMs(1000);
    std::vector<TrendRowRecord> rows(IoServerSimulator::kTrendRows);
    int32_t valid = 0;
    int32_t count = 0;
    struct Case {
        const char* what;
        IoSystemTime from;
        int32_t count;
    };
    const Case cases[] = {
        {"after 02:55, only the first pass held then", reading(2, 55), 35 * 60},
        {"after 02:20, of the second pass", reading(2, 20), 10 * 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(proxy.GetTrendMemoryData(1, c.from, static_cast<int32_t>(rows.size()), &valid, rows.data(), &count),
                  kIoStatusOk);
        EXPECT_EQ(count, c.count);
        ASSERT_GT(count, 0);
        EXPECT_EQ(rows[0].time.minute, c.from.minute);
        EXPECT_EQ(rows[0].time.second, 1);
    }
    std::array<int32_t, 12> channels{};
    std::array<SymbolNameEntry, 12> symbols{};
    ASSERT_EQ(proxy.GetLogStorageData(1, 0, 12, 0, reading(2, 55), reading(2, 10), &valid,
                                      static_cast<int32_t>(rows.size()), rows.data(), &count, channels.data(),
                                      symbols.data()),
              kIoStatusOk);
    EXPECT_EQ(count, 15 * 60 + 1);
}

// A clock stepped back from days ahead: the group log's files of the days
// after the new clock are gone, so the newest file is the day's again, and
// its rows go on from the new time.
TEST_F(SimulatorClockTest, AClockSteppedBackDropsTheGroupLogsDaysAhead)
{
    static std::atomic<int> counter{0};
    const std::filesystem::path folder = std::filesystem::temp_directory_path()
        / ("zv-sim-days-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    IoServerSimulator server;
    std::string error;
    ASSERT_TRUE(server.LoadChannelFile(ZV_TEST_DATA_DIR "/ioserver/channels.txt", error)) << error;
    ASSERT_TRUE(server.StartGroupLog({folder, 0, 10}, error)) << error;
    // 2024-01-01 00:00 UTC, a minute on, two days ahead, back to 00:01:30.
    for (int second = 0; second < 60; ++second)
        server.AdvanceClockMs(1000);
    server.AdvanceClockMs(2 * kDayMs);
    server.AdvanceClockMs(60 * 1000);
    ASSERT_TRUE(std::filesystem::exists(folder / "001_20240103_001.csv"));
    server.AdvanceClockMs(-2 * kDayMs - 30 * 1000);
    EXPECT_FALSE(std::filesystem::exists(folder / "001_20240103_001.csv"));
    EXPECT_EQ(LastLineOf(folder / "001_20240101_001.csv").substr(0, 24), "2024-01-01 00:01:30.000,");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// The time synchronisation answer carries the server's own zone, the one
// its clock is read in, with its yearly changes.
TEST_F(SimulatorClockTest, TheTimeSyncAnswerCarriesTheServersOwnZone)
{
    struct Case {
        const char* zone;
        int32_t bias;
        int32_t daylightBias;
        uint16_t daylightMonth;
        uint16_t standardMonth;
        const char16_t* standardName;
    };
    const Case cases[] = {
        {"UTC", 0, 0, 0, 0, u"UTC"},
        {"Europe/Berlin", -60, -60, 3, 10, u"CET"},
        {"Asia/Kathmandu", -345, 0, 0, 0, u"+0545"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        TestSupport::TimeZoneGuard guard(c.zone);
        // 2024-06-01 12:00 UTC.
        simulator.SetClockMs(1717243200000);
        IoTimeZoneInformation answer{};
        IoSystemTime time{};
        ASSERT_EQ(proxy.TimeSync(&answer, &time), kIoStatusOk);
        EXPECT_EQ(answer.bias, c.bias);
        EXPECT_EQ(answer.daylightBias, c.daylightBias);
        EXPECT_EQ(answer.daylightDate.month, c.daylightMonth);
        EXPECT_EQ(answer.standardDate.month, c.standardMonth);
        EXPECT_EQ(std::u16string(answer.standardName), c.standardName);
        // The time itself is UTC.
        EXPECT_EQ(time.year, 2024);
        EXPECT_EQ(time.month, 6);
        EXPECT_EQ(time.hour, 12);
    }
}
