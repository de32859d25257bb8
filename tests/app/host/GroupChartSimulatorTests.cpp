/*
 * Runs trend charts against a simulator process and checks what their runs end up showing. The
 * simulator logs its groups into a scratch folder, a server connection and the accessors read from
 * it, TrendHost passes those reads to the charts, and PumpUntil delivers the worker's results on
 * the test thread. A test configures its charts first and then calls Play, which attaches the page
 * to the project. What a chart shows is awaited with a time limit, because it arrives from another
 * thread. The suite runs once for each of two time zones.
 */
#include "Mimics/DrawingD2D/WindowsBindings/PlayingTrendCharts.h"
#include "Mimics/DrawingD2D/WindowsElements/GroupChart.h"
#include "Mimics/DrawingD2D/WindowsElements/LogChart.h"
#include "Mimics/DrawingD2D/WindowsElements/LogValueHistory.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTestSupport.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTimes.h"
#include "Mimics/DrawingLib/Elements/RootElement.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/ManualScheduler.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/TimeZoneGuard.h"
#include "app/host/HostAccessors.h"
#include "connection/SimulatorClientFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <thread>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TrendTests;

namespace {

// Used on both sides: as the number of days the simulator fills in and as the length of the window
// the file chart shows, 2 * 86400 = 172800 seconds. The window and the files therefore stay in
// step when it is changed.
constexpr int32_t kDays = 2;
// The spacing of the logged rows, and also the tolerance at either end of the fixed window test.
constexpr int32_t kIntervalSeconds = 60;

// The engine's host with the application's trend reads behind it.
class TrendHost : public TestSupport::FakeDrawingApplication, public ITrendReader {
public:
    // Keeps a reference, not a copy, so the accessors have to outlive this host. The fixture
    // declares them first and resets the host in TearDown.
    explicit TrendHost(HostAccessors& accessors)
        : _accessors(accessors)
    {}
    bool GetTrendLogFolder(int32_t kind, std::filesystem::path& folder) override
    {
        return _accessors.GetTrendLogFolder(kind, folder);
    }
    std::filesystem::path GetLocalTrendFolder(int32_t kind) override { return _accessors.GetLocalTrendFolder(kind); }
    bool EnumTrendGroups(int32_t& count, GroupListEntry* entries) override
    {
        return _accessors.EnumTrendGroups(count, entries);
    }
    bool GetTrendGroupLayout(int32_t group, int32_t first, int32_t capacity, int32_t& value, int32_t* layout,
                             int32_t& count) override
    {
        return _accessors.GetTrendGroupLayout(group, first, capacity, value, layout, count);
    }
    bool GetTrendGroupData(int32_t group, int32_t first, int32_t capacity, _CHANTEXTRECORD* records,
                           int32_t& count) override
    {
        return _accessors.GetTrendGroupData(group, first, capacity, records, count);
    }
    bool UpdateTrendGroupData(int32_t group, int32_t& count, _CHANUPDATERECORD* records) override
    {
        return _accessors.UpdateTrendGroupData(group, count, records);
    }
    bool ReadTrendMemory(int32_t source, const IoSystemTime& from, int32_t capacity, int32_t& valid,
                         TrendRowRecord* rows, int32_t& count) override
    {
        return _accessors.ReadTrendMemory(source, from, capacity, valid, rows, count);
    }
    bool ReadLogStorage(int32_t channelCount, const int32_t* channels, int32_t symbolCount,
                        const SymbolNameEntry* symbols, const IoSystemTime& from, const IoSystemTime& to,
                        int32_t& valid, int32_t capacity, TrendRowRecord* rows, int32_t& count) override
    {
        return _accessors.ReadLogStorage(channelCount, channels, symbolCount, symbols, from, to, valid, capacity, rows,
                                         count);
    }

private:
    HostAccessors& _accessors;
};

class ChartRoot : public RootElement {
public:
    ChartRoot() = default;
};

// Group charts on a playing page over the simulator, its groups logged
// into a scratch folder with days filled in before now.
class GroupChartSimulatorTest : public ::testing::TestWithParam<const char*> {
protected:
    // The order follows the dependencies: simulator, connection, accessors, host, page. A failed
    // ASSERT returns from here at once and leaves the later pointers null, which is why TearDown
    // tests root and connection before it uses them.
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        // Short periods keep the wait small: with 50 ms between the worker's rounds, PumpUntil,
        // looking every 20 ms, sees a result soon after it was read.
        TrendWorkerTiming timing;
        timing.filePeriodMs = 50;
        timing.serverPeriodMs = 50;
        GroupChart::SetWorkerTiming(&timing);
        groupLog = scratch.Path() / "grouplog";
        ASSERT_TRUE(simulator.Start(0,
                                    {"--group-log-folder", groupLog.string(), "--group-log-days", std::to_string(kDays),
                                     "--group-log-interval", std::to_string(kIntervalSeconds)}));
        // The port is read back only once the simulator has started. The server factory captures
        // it by value, so it does not depend on this local variable later.
        const uint16_t port = simulator.Port();
        // The connection is given this fake pinger as one of its services, so the loopback address
        // is marked as reachable before the server is started.
        pinger.SetReachable(inet_addr("127.0.0.1"), true);
        connection = std::make_unique<CServerConnection>(
            5000, 500, CServerConnection::Services{&sink, &pinger, &timeZoneSystem, &clock});
        connection->SetClientIdentity(u"PC1", std::filesystem::temp_directory_path());
        connection->SetServerFactory(1, GrpcServerFactory([port](int32_t) { return port; }, 5000));
        connection->EnableSlotMonitoring(CServerConnection::kMainSlot);
        ASSERT_TRUE(connection->StartServer(1, "127.0.0.1"));
        // StartServer returning true does not yet mean that the slot is active, so the slot is
        // polled up to a deadline. The assertion after the loop tells a slot that came up from a
        // wait that ran out.
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!connection->IsSlotActive(1) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(connection->IsSlotActive(1));
        // Client id 0 and screen number 1 on this connection.
        accessors.SetAccessorContext({connection.get(), 0, 1, 0});
        accessors.SetTrendFolders({});
        host = std::make_unique<TrendHost>(accessors);
        host->scheduler = &scheduler;
        host->colorTable = table.Get();
        root = MakeObject<ChartRoot>();
        project.root = root.Get();
        // The project and the window point at each other with plain pointers. Both are members of
        // the fixture, so the links hold for the whole test.
        project.playWindows = {&window};
        window.project = &project;
        root->SetSize(1200.0f, 800.0f, false);
    }
    void TearDown() override
    {
        // Undoes the set-up from the page inwards: the page is detached if Play attached it, the
        // charts are removed while the host they read through still exists, and the connection is
        // shut down last.
        if (attached)
            root->DetachProjectOrFrame(&project);
        if (root)
            root->RemoveAllChildren();
        host.reset();
        // The timing is set on the class, not on one chart, so without this call it would carry
        // over to the tests that run after this one.
        GroupChart::SetWorkerTiming(nullptr);
        if (connection)
            connection->Shutdown();
    }

    ObjectRef<GroupChart> AddChart(uint32_t group, bool memory, uint32_t duration)
    {
        // The group, source and duration are set before the chart joins the page, so its first
        // read already asks for the right data. The duration is in seconds: 600 shows ten minutes.
        ObjectRef<GroupChart> chart = MakeObject<GroupChart>();
        chart->SetBounds({0.0f, 0.0f, 600.0f, 316.0f}, false);
        chart->SetGroupNumber(group);
        chart->SetShowMemoryTrending(memory);
        chart->SetDurationShown(duration);
        root->AppendChild(chart.Get());
        return chart;
    }
    void Play()
    {
        root->AttachProjectOrFrame(&project);
        // Tells TearDown that there is an attachment to undo.
        attached = true;
    }
    // The GUI thread's side while the worker runs: hand-offs and ticks.
    bool PumpUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            // The hand-off comes before the condition, so each check sees the newest delivered
            // state. The condition runs once a round, so an expectation inside it is checked again
            // in each round.
            NotifyTrendCharts();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    static std::size_t ShownPoints(GroupChart& chart, uint32_t index)
    {
        // A run that does not exist yet, or has no history yet, counts as 0 points. Wait
        // conditions can therefore ask before the worker has delivered the group's list.
        if (index >= chart.GetRunCount() || chart.GetRun(index)->GetHistory() == nullptr)
            return 0;
        return chart.GetRun(index)->GetHistory()->GetPoints().size();
    }

    // Declared first because members are constructed in order and destroyed in reverse: the zone
    // is in force before the other members exist and outlasts them.
    TestSupport::TimeZoneGuard zone{GetParam()};
    // Stands before the simulator so that the folder outlives the process that logs into it.
    ScratchFolder scratch;
    std::filesystem::path groupLog;
    SimulatorProcess simulator;
    RecordingStatusSink sink;
    FakePinger pinger;
    FakeClientTimeZoneSystem timeZoneSystem;
    QuickMonitorClock clock;
    std::unique_ptr<CServerConnection> connection;
    HostAccessors accessors;
    std::unique_ptr<TrendHost> host;
    TestSupport::ManualScheduler scheduler;
    ObjectRef<ColorTable> table = MakeObject<ColorTable>();
    TestSupport::FakePlayWindow window;
    TestSupport::FakeProjectOrFrame project;
    ObjectRef<ChartRoot> root;
    bool attached = false;
};

// Berlin is one or two hours ahead of UTC, so a mix-up of local time and UTC that cannot show in
// the first zone shifts the window in the second.
INSTANTIATE_TEST_SUITE_P(Zones, GroupChartSimulatorTest, ::testing::Values("UTC", "Europe/Berlin"));

} // namespace

TEST_P(GroupChartSimulatorTest, TheMemoryChartShowsTheGroupAndFollowsTheClock)
{
    ObjectRef<GroupChart> chart = AddChart(1, true, 600);
    Play();
    // The runs come with the group's list and the points with a later read, so both are awaited.
    ASSERT_TRUE(PumpUntil([&] { return chart->GetRunCount() == 12 && ShownPoints(*chart, 0) > 0; }));
    auto* first = dynamic_cast<TrendChartChannelRun*>(chart->GetRun(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetChannelNumber(), 1001u);
    EXPECT_EQ(first->GetTagName(), StringBuffer(u"TT1001"));
    EXPECT_EQ(first->GetLineColor(), Color::ColorTrendLine01);
    EXPECT_EQ(chart->GetRun(11)->GetLineColor(), Color::ColorTrendLine12);
    // Following the clock: the thumb at the right end, the window ending now.
    chart->OnAnimationTick();
    ScrollBar* bar = chart->GetCurrentScrollBar();
    ASSERT_NE(bar, nullptr);
    // Position plus page size is the right edge of the thumb. With a maximum of 100 and a page of
    // 10, a position of 90 passes.
    EXPECT_GE(bar->GetPosition() + bar->GetPageSize(), bar->GetMaximum());
    int64_t end = 0;
    int64_t start = 0;
    // The moment is taken once and handed in, so the window's end can be compared exactly although
    // the clock goes on.
    const int64_t now = chart->Now();
    ASSERT_TRUE(chart->ComputeVisibleWindow(now, end, start, false));
    EXPECT_EQ(end, now);
    EXPECT_EQ(end - start, int64_t{600} * TrendChart::kTicksPerSecond);

    // Another group: the runs are made again from its list.
    chart->SetGroupNumber(2);
    // Checked without pumping: setting the number drops the old runs at once, and the new ones
    // come only with a later hand-off. The pointer in first belongs to the old group and is not
    // used after this.
    EXPECT_EQ(chart->GetRunCount(), 0u);
    ASSERT_TRUE(PumpUntil([&] { return chart->GetRunCount() == 6 && ShownPoints(*chart, 0) > 0; }));
    EXPECT_EQ(dynamic_cast<TrendChartChannelRun*>(chart->GetRun(0))->GetChannelNumber(), 2001u);
}

TEST_P(GroupChartSimulatorTest, TheCsvChartShowsTheBackFilledDays)
{
    ObjectRef<GroupChart> chart = AddChart(1, false, kDays * 86'400);
    Play();
    // A point older than this cannot come from the simulator's run during the test, which began
    // moments ago, so it proves that the back-filled files were read.
    const int64_t dayAgo = (static_cast<int64_t>(std::time(nullptr)) - 86'400) * TrendChart::kTicksPerSecond;
    ASSERT_TRUE(PumpUntil([&] {
        // Has to come first: run 0 may not exist yet, and front() on an empty list of points is
        // undefined.
        if (chart->GetRunCount() != 12 || ShownPoints(*chart, 0) == 0)
            return false;
        return chart->GetRun(0)->GetHistory()->GetPoints().front().ticks < dayAgo;
    }));
    EXPECT_EQ(dynamic_cast<TrendChartChannelRun*>(chart->GetRun(0))->GetTagName(), StringBuffer(u"TT1001"));
}

TEST_P(GroupChartSimulatorTest, TheCsvChartShowsAFixedWindowOfYesterday)
{
    // The duration of one hour is set to differ from the twelve hours of the fixed window, so the
    // checks below can tell which of the two is used.
    ObjectRef<GroupChart> chart = AddChart(1, false, 3600);
    chart->SetUseStartEnd(true);
    ASSERT_TRUE(chart->UsesFixedWindow());
    // The station shows local time, in which the window is given.
    host->localDisplay = true;
    const std::time_t yesterday = std::time(nullptr) - 86'400;
    std::tm day{};
    localtime_r(&yesterday, &day);
    // The day takes the low five bits, the month the next four and the year the rest. 15 March
    // gives 3 * 32 + 15 = 111 in the low nine bits.
    const auto date = static_cast<uint32_t>(((day.tm_year + 1900) << 9) | ((day.tm_mon + 1) << 5) | day.tm_mday);
    chart->SetStartDate(date);
    // From 6:00 to 18:00 is 64800 - 21600 = 43200 seconds. Berlin changes its clocks earlier in
    // the night, so the window is twelve hours long on such a day too.
    chart->SetStartTime(6 * 3600);
    chart->SetEndDate(date);
    chart->SetEndTime(18 * 3600);
    const int64_t start = chart->GetComposedStart();
    const int64_t end = chart->GetComposedEnd();
    ASSERT_EQ(end - start, 12 * 3600);
    Play();
    // Twelve hours at one row a minute make about 720 points, so more than 600 means that most of
    // the window has been read.
    ASSERT_TRUE(PumpUntil([&] { return chart->GetRunCount() == 12 && ShownPoints(*chart, 0) > 600; }));
    {
        // Held over the whole loop, because the points can be replaced while the worker runs.
        std::shared_lock lock(chart->GetLock());
        for (const LogValueSample& sample : chart->GetRun(0)->GetHistory()->GetPoints()) {
            // One row interval is allowed beyond each end, 60 seconds, for a row lying just
            // outside the window.
            EXPECT_GE(sample.ticks, (start - kIntervalSeconds) * TrendChart::kTicksPerSecond);
            EXPECT_LE(sample.ticks, (end + kIntervalSeconds) * TrendChart::kTicksPerSecond);
        }
    }
    // The window is the fixed one, not the clock's.
    EXPECT_EQ(chart->Now(), end * TrendChart::kTicksPerSecond);
}

TEST_P(GroupChartSimulatorTest, AGroupWithoutFilesGivesNoRuns)
{
    ObjectRef<GroupChart> chart = AddChart(77, false, 3600);
    // That nothing comes cannot be awaited directly. This second chart, of a group that has files,
    // shows when reading has got under way, and one more hand-off then delivers whatever is still
    // waiting for the first chart.
    ObjectRef<GroupChart> witness = AddChart(1, false, 3600);
    Play();
    ASSERT_TRUE(PumpUntil([&] { return witness->GetRunCount() == 12; }));
    NotifyTrendCharts();
    EXPECT_EQ(chart->GetRunCount(), 0u);
    EXPECT_EQ(chart->GetRunsSize(), 0u);
}

namespace {

// The packed date and the seconds of the day of local seconds.
std::pair<uint32_t, uint32_t> PackedLocal(int64_t seconds)
{
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&time, &local);
    // Both halves come from the same broken-down time, so they name one moment. 06:30:15 gives
    // 21600 + 1800 + 15 = 23415 seconds.
    return {static_cast<uint32_t>(((local.tm_year + 1900) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday),
            static_cast<uint32_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec)};
}

} // namespace

TEST_P(GroupChartSimulatorTest, TheLogChartsRunsShowTheirOwnChannelsAndSymbols)
{
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    // The station shows local time, in which the window is given.
    host->localDisplay = true;
    // Each end carries its own date, since three hours before or after now may fall on another
    // day.
    const std::pair<uint32_t, uint32_t> start = PackedLocal(now - 3 * 3600);
    const std::pair<uint32_t, uint32_t> end = PackedLocal(now + 3 * 3600);
    const auto makeChart = [&](std::vector<uint32_t> channels, float y) {
        ObjectRef<LogChart> chart = MakeObject<LogChart>();
        chart->SetBounds({0.0f, y, 600.0f, 316.0f}, false);
        chart->SetStartDate(start.first);
        chart->SetStartTime(start.second);
        chart->SetEndDate(end.first);
        chart->SetEndTime(end.second);
        for (const uint32_t channel : channels) {
            ObjectRef<TrendChartChannelRun> run = MakeObject<TrendChartChannelRun>();
            run->SetChannelNumber(channel);
            // Inserting at the current count appends, so the runs keep the order of the given
            // channels. The symbol's run comes after them and has the last index.
            LogChart::RunsPD.Insert(chart.Get(), LogChart::RunsPD.GetCount(chart.Get()), run.Get());
        }
        ObjectRef<TrendChartSymbolRun> symbol = MakeObject<TrendChartSymbolRun>();
        symbol->SetSymbolName(StringBuffer(u"ShipSpeed"));
        LogChart::SymbolRunsPD.Insert(chart.Get(), 0, symbol.Get());
        root->AppendChild(chart.Get());
        return chart;
    };
    // The group's channels the other way round, then a chart of one symbol.
    ObjectRef<LogChart> chart = makeChart({1002u, 1001u}, 0.0f);
    // Without channels the symbol's run is run 0, so its value cannot depend on channel columns
    // standing before it.
    ObjectRef<LogChart> symbolOnly = makeChart({}, 400.0f);
    // The log storage is read once for a window that does not move: the
    // simulator first logs a few rows.
    std::vector<TrendRowRecord> rows(4096);
    int32_t valid = 0;
    int32_t count = 0;
    const auto readRows = [&] {
        // Asks for the last hour in milliseconds and refills rows and count on each call, so
        // pointers into rows are good only until the next call.
        return host->ReadTrendMemory(1, TrendTimes::LocalSystemTime((now - 3600) * 1000), 4096, valid, rows.data(),
                                     count);
    };
    ASSERT_TRUE(PumpUntil([&] { return readRows() && count >= 4; }));
    Play();
    const auto values = [](LogChart& target, uint32_t index) {
        std::vector<float> shown;
        // The values are copied out under the lock, which is released on return, so the callers
        // compare without holding it. A run without history gives an empty list.
        std::shared_lock lock(target.GetLock());
        if (const IChannelValueLogHistory* history = target.GetRun(index)->GetHistory()) {
            for (const LogValueSample& sample : history->GetPoints())
                shown.push_back(sample.value);
        }
        return shown;
    };
    // Runs 0 and 1 of the first chart are its channels and run 2 is its symbol.
    ASSERT_TRUE(PumpUntil([&] {
        return values(*chart, 0).size() > 2 && values(*chart, 1).size() > 2 && values(*chart, 2).size() > 2
            && values(*symbolOnly, 0).size() > 2;
    }));
    // The symbol's own logged value, never a channel's nor zeros.
    for (LogChart* target : {chart.Get(), symbolOnly.Get()}) {
        const std::vector<float> symbolValues = values(*target, target->GetRunCount() - 1);
        for (const float value : symbolValues)
            EXPECT_FLOAT_EQ(value, 12.4f);
    }

    // Each channel's rows as the group's trend memory holds them, unscaled:
    // the simulator's log storage answers them times 1000. The chart opens
    // its view on what the servers first answered and reads the runs again
    // for it, so the rows are compared once the runs hold them.
    const auto compareRuns = [&](bool report) {
        if (!readRows())
            return std::size_t{0};
        // Finds a memory row by its time in milliseconds, the unit the samples' ticks are divided
        // down to below.
        std::map<int64_t, const TrendRowRecord*> byTime;
        for (int32_t k = 0; k < count; ++k)
            byTime[TrendTimes::MomentMs(rows[static_cast<std::size_t>(k)].time, std::nullopt)]
                = &rows[static_cast<std::size_t>(k)];
        std::shared_lock lock(chart->GetLock());
        std::size_t compared = 0;
        // Run 0 shows 1002, the group's second column; run 1 shows 1001.
        const std::size_t groupColumn[] = {1, 0};
        for (uint32_t index = 0; index < 2; ++index) {
            for (const LogValueSample& sample : chart->GetRun(index)->GetHistory()->GetPoints()) {
                const auto row = byTime.find(sample.ticks / TrendChart::kTicksPerMs);
                // The log storage and the trend memory need not hold the same moments, so a sample
                // without a partner is skipped. The returned count keeps the test from passing
                // with nothing compared.
                if (row == byTime.end())
                    continue;
                const auto stored = static_cast<float>(row->second->values[groupColumn[index]]);
                if (report) {
                    EXPECT_FLOAT_EQ(sample.value, stored) << index;
                }
                if (sample.value == stored)
                    ++compared;
            }
        }
        return compared;
    };
    // A chunk arriving between two pumps empties the runs until the next
    // one: the rows are compared while they are shown.
    EXPECT_TRUE(PumpUntil([&] { return compareRuns(true) > 6u; }));
}
