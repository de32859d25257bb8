/*
 * Runs trend collection end to end against a simulator process reached over gRPC. The simulator
 * logs its groups into a scratch folder; the connection and HostAccessors give the
 * CCollectTrendData worker access to those files and to the server's data. The worker delivers its
 * columns and chunks to a FakeChart, where the tests wait for them and then check them under the
 * chart's mutex. The parameterised tests run once per time zone, because logged stamps have to be
 * turned into moments. The last two tests need no simulator and check who acts as trend reader and
 * which folder is used without a server.
 */
#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendData.h"
#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendLogFile.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTestSupport.h"
#include "TestSupport/TimeZoneGuard.h"
#include "app/CZentavialApp.h"
#include "app/host/HostAccessors.h"
#include "connection/IoMethodTable.h"
#include "connection/SimulatorClientFixture.h"
#include "ioserver-sim/SimulatorControlClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

using namespace Drawing::Windows;
using namespace TrendTests;

namespace {

constexpr int32_t kDays = 2;
constexpr int32_t kIntervalSeconds = 60;

// Copies the bytes because a field in the request need not be aligned for an int32_t. The offset
// is not checked, so the request's size has to be asserted first.
int32_t Int32At(const std::vector<uint8_t>& request, std::size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, request.data() + offset, sizeof value);
    return value;
}

// A logger stamp, the server's wall clock, read as local time, as the trend
// sources read it: the moment it was logged.
int64_t StampAsLocalMs(const std::string& stamp)
{
    std::tm fields{};
    // A tm counts years from 1900 and months from 0, hence the two corrections.
    fields.tm_year = std::stoi(stamp.substr(0, 4)) - 1900;
    fields.tm_mon = std::stoi(stamp.substr(5, 2)) - 1;
    fields.tm_mday = std::stoi(stamp.substr(8, 2));
    fields.tm_hour = std::stoi(stamp.substr(11, 2));
    fields.tm_min = std::stoi(stamp.substr(14, 2));
    fields.tm_sec = std::stoi(stamp.substr(17, 2));
    // Reads the fields as if they were UTC, then takes off the zone's offset. A stamp of 12:00 in
    // a Berlin winter becomes 12:00 UTC less 3600 s, which is 11:00 UTC.
    const std::time_t utc = timegm(&fields);
    std::tm local{};
    localtime_r(&utc, &local);
    return (static_cast<int64_t>(utc) - local.tm_gmtoff) * 1000;
}

// The simulator logging its groups into a scratch folder, the client on
// its main slot and the host's trend reader over that client; in UTC and in
// a zone with daylight saving.
class TrendCollectionGrpcTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        groupLog = scratch.Path() / "grouplog";
        ASSERT_TRUE(simulator.Start(0,
                                    {"--test-controls", "--group-log-folder", groupLog.string(), "--group-log-days",
                                     std::to_string(kDays), "--group-log-interval", std::to_string(kIntervalSeconds)}));
        // Read after the start and copied into the factory below, so the client connects to the
        // port the simulator really has.
        const uint16_t port = simulator.Port();
        // The fake pinger decides whether the address counts as reachable, so this comes before
        // the slot is monitored and started.
        pinger.SetReachable(inet_addr("127.0.0.1"), true);
        connection = std::make_unique<CServerConnection>(
            5000, 500, CServerConnection::Services{&sink, &pinger, &timeZoneSystem, &clock});
        connection->SetClientIdentity(u"PC1", std::filesystem::temp_directory_path());
        connection->SetServerFactory(1, GrpcServerFactory([port](int32_t) { return port; }, 5000));
        connection->EnableSlotMonitoring(CServerConnection::kMainSlot);
        ASSERT_TRUE(connection->StartServer(1, "127.0.0.1"));
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        // The slot does not become active within StartServer, so it is polled every 20 ms up to
        // the deadline. The assertion after the loop tells success from a timeout.
        while (!connection->IsSlotActive(1) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(connection->IsSlotActive(1));
        accessors.SetAccessorContext({connection.get(), 0, 1, 0});
        // No folders of its own are given, so a trend folder found in these tests must have come
        // from the server.
        accessors.SetTrendFolders({});
        controls = std::make_unique<SimulatorControlClient>("127.0.0.1", port);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when an assertion in SetUp failed, at which point there
        // may be no connection yet.
        if (connection)
            connection->Shutdown();
    }

    static TrendWorkerTiming Timing()
    {
        TrendWorkerTiming timing;
        // Short periods keep the worker from holding the tests up between its reads.
        timing.filePeriodMs = 50;
        timing.serverPeriodMs = 50;
        return timing;
    }

    // Declared first, so the zone is in force before the other members are built and until they
    // are destroyed.
    TestSupport::TimeZoneGuard zone{GetParam()};
    ScratchFolder scratch;
    std::filesystem::path groupLog;
    SimulatorProcess simulator;
    RecordingStatusSink sink;
    FakePinger pinger;
    FakeClientTimeZoneSystem timeZoneSystem;
    QuickMonitorClock clock;
    // Declared after the sink, pinger, zone system and clock whose addresses it is given, so it is
    // destroyed before them.
    std::unique_ptr<CServerConnection> connection;
    HostAccessors accessors;
    std::unique_ptr<SimulatorControlClient> controls;
};

INSTANTIATE_TEST_SUITE_P(Zones, TrendCollectionGrpcTest, ::testing::Values("UTC", "Europe/Berlin"));

} // namespace

TEST_P(TrendCollectionGrpcTest, CsvSourceReadsTheBackFilledDaysThroughPathZero)
{
    std::filesystem::path folder;
    ASSERT_TRUE(accessors.GetTrendLogFolder(0, folder));
    EXPECT_EQ(folder, groupLog);

    FakeChart chart;
    const int64_t span = static_cast<int64_t>(kDays) * 86400;
    CCollectTrendData worker(chart, accessors, TrendSourceSpec{.group = 1, .spanSeconds = static_cast<int32_t>(span)},
                             3600, Timing());
    // The back-filled days hold a row a minute.
    const std::size_t expectedRows = static_cast<std::size_t>(span / kIntervalSeconds) - 2;
    // Two days at one row a minute make 172800 / 60 = 2880 rows, and the bar is set two lower, at
    // 2878. Rows may be spread over several chunks, so they are summed.
    ASSERT_TRUE(chart.WaitFor([&] {
        std::size_t rows = 0;
        for (const FakeChart::Delivered& chunk : chart.chunks)
            rows += chunk.records.size();
        return rows >= expectedRows;
    }));
    // The worker is still running and may deliver more, so the lock is held to the end of the
    // test. Being declared after the worker, it is released before the worker is destroyed.
    std::lock_guard lock(chart.mutex);
    ASSERT_EQ(chart.built.size(), 12u);
    EXPECT_EQ(chart.built[0].channel, 1001u);
    EXPECT_EQ(chart.built[0].tag, u"TT1001");
    EXPECT_FLOAT_EQ(chart.built[0].top, 120.0f);

    // The newest file's first row, its stamp read as local time.
    std::vector<std::filesystem::path> files;
    // With position 0, rfind is a plain prefix test; it keeps the files of group 1, the group the
    // worker was asked for.
    for (const auto& entry : std::filesystem::directory_iterator(groupLog))
        if (entry.path().filename().string().rfind("001_", 0) == 0)
            files.push_back(entry.path());
    // Directory order is unspecified. The date follows the group number in the name, so sorting by
    // name puts the newest file last.
    std::sort(files.begin(), files.end());
    // The two back-filled days and the current one make three files.
    ASSERT_EQ(files.size(), static_cast<std::size_t>(kDays + 1));
    std::ifstream newest(files.back());
    std::string line;
    // Each read overwrites the line, so the twelfth remains: the first data row after eleven lines
    // of heading.
    for (int n = 0; n < 12; ++n)
        std::getline(newest, line);
    const int64_t firstOfNewest = StampAsLocalMs(line);
    bool found = false;
    int64_t previous = 0;
    for (const FakeChart::Delivered& chunk : chart.chunks) {
        for (const TrendSampleRecord& record : chunk.records) {
            found = found || record.time == firstOfNewest;
            // The previous time carries over from chunk to chunk, so a row repeated or out of
            // order where two chunks meet fails as well.
            EXPECT_GT(record.time, previous);
            previous = record.time;
        }
    }
    EXPECT_TRUE(found);
    // The first row delivered lies on an older day than the newest file's.
    EXPECT_LT(chart.chunks.front().records.front().time, firstOfNewest - 3600 * 1000);
}

TEST_P(TrendCollectionGrpcTest, MemorySourceReadsTheGroupOverGrpc)
{
    FakeChart chart;
    CCollectTrendData worker(chart, accessors, TrendSourceSpec{.group = 1, .spanSeconds = 600, .useMemory = 1}, 600,
                             Timing());
    ASSERT_TRUE(chart.WaitFor([&] { return !chart.chunks.empty(); }));
    std::lock_guard lock(chart.mutex);
    ASSERT_FALSE(chart.built.empty());
    EXPECT_EQ(chart.built[0].channel, 1001u);
    EXPECT_EQ(chart.built[0].tag, u"TT1001");
    EXPECT_GT(chart.chunks.front().count, 0);
}

TEST_P(TrendCollectionGrpcTest, LogStorageNamesTheChannelsAndSymbolsAfterTheCounts)
{
    FakeChart chart;
    // A symbol stands between two channels, and the channels are not in numeric order. The request
    // must list the channels first, in the chart's order, and the symbols separately.
    chart.runs = {
        {TrendRunKind::Channel, 1002, {}}, {TrendRunKind::Symbol, 0, u"ShipSpeed"}, {TrendRunKind::Channel, 1001, {}}};
    CCollectTrendData worker(chart, accessors, TrendSourceSpec{.group = 0, .spanSeconds = 3600, .useLogStorage = 1},
                             7200, Timing());
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // A window wide enough for the simulator's first rows.
    worker.SetTimeWindow(now - 6 * 3600, now + 6 * 3600);
    ASSERT_TRUE(chart.WaitFor([&] { return !chart.chunks.empty(); }));

    const std::optional<std::vector<IoServerSimulator::LoggedCall>> calls = controls->CallLog();
    ASSERT_TRUE(calls.has_value());
    std::vector<uint8_t> request;
    // Keeps the last matching request if the worker has asked more than once.
    for (const IoServerSimulator::LoggedCall& call : *calls)
        if (call.position == static_cast<int32_t>(IoPosition::GetLogStorageData))
            request = call.request;
    // Source, channel count, symbol count, fourth, two times, capacity; then
    // 12 channel numbers and 12 symbol names of 100 characters.
    constexpr std::size_t kChannels = 4 * 4 + 2 * 16 + 4;
    // The channels start at 16 + 32 + 4 = 52 and the symbols at 52 + 48 = 100. With 12 names of
    // 200 bytes the whole request is 2500 bytes.
    constexpr std::size_t kSymbols = kChannels + 12 * 4;
    ASSERT_EQ(request.size(), kSymbols + 12 * 200);
    EXPECT_EQ(Int32At(request, 0), 0);
    EXPECT_EQ(Int32At(request, 4), 2);
    EXPECT_EQ(Int32At(request, 8), 1);
    EXPECT_EQ(Int32At(request, 12), 0);
    EXPECT_EQ(Int32At(request, kChannels), 1002);
    EXPECT_EQ(Int32At(request, kChannels + 4), 1001);
    // Channel places beyond the two in use are filled with zero.
    EXPECT_EQ(Int32At(request, kChannels + 8), 0);
    std::u16string symbol(100, u'\0');
    std::memcpy(symbol.data(), request.data() + kSymbols, 200);
    // Going through c_str cuts the 100-character field at its first null, leaving the bare name.
    EXPECT_EQ(std::u16string(symbol.c_str()), u"ShipSpeed");

    std::lock_guard lock(chart.mutex);
    const FakeChart::Delivered& chunk = chart.chunks.front();
    ASSERT_GT(chunk.count, 0);
    ASSERT_EQ(chunk.columns.size(), 3u);
    // Columns come back in the request's order, channels before symbols, not in the order of the
    // chart's runs.
    EXPECT_EQ(chunk.columns[0].channel, 1002u);
    EXPECT_EQ(chunk.columns[1].channel, 1001u);
    EXPECT_EQ(chunk.columns[2].symbol, u"ShipSpeed");
    // Each column its own values: 1002 swings 74 +- 8, 1001 62 +- 6.
    for (const TrendSampleRecord& record : chunk.records) {
        // The bounds lie 0.1 outside each swing: 74 - 8 = 66 gives 65.9, and 62 + 6 = 68 gives
        // 68.1.
        EXPECT_GE(record.values[0], 65.9);
        EXPECT_LE(record.values[0], 82.1);
        EXPECT_GE(record.values[1], 55.9);
        EXPECT_LE(record.values[1], 68.1);
    }
}

TEST(TrendReaderOfHost, TheApplicationIsItsOwnTrendReader)
{
    CZentavialApp app;
    // Compares addresses: the reader found must be the application object itself, not a helper it
    // owns.
    EXPECT_EQ(Drawing::TrendReaderOf(&app), static_cast<Drawing::ITrendReader*>(&app));
}

TEST(TrendReaderOfHost, WithoutAServerTheStationsOwnFolderIsTheTrendFolder)
{
    ScratchFolder own;
    WriteFile(own.Path() / "001_20240101_001.csv", "001,\n");
    HostAccessors accessors;
    accessors.SetTrendFolders({.shareRoot = {}, .groupLogFolder = own.Path()});
    std::filesystem::path folder;
    // No accessor context was set, so the server's folder cannot be had, and GetTrendFolder must
    // fall back to the station's own.
    EXPECT_FALSE(accessors.GetTrendLogFolder(0, folder));
    EXPECT_TRUE(GetTrendFolder(accessors, folder));
    EXPECT_EQ(folder, own.Path());
    EXPECT_TRUE(accessors.GetLocalTrendFolder(1).empty());
}
