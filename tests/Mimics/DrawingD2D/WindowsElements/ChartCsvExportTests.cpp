/*
 * Exercises the CSV export of chart samples, first through the exporter alone, then through a log
 * chart and a run chart on playing pages. Export opens the file and writes the header before it
 * returns, so a failure there is thrown to the caller; the rows are left to a writer, which ends
 * with the completion callback. A test must therefore join the writer, or let the chart go, before
 * it reads the file. The wall clock is fixed or steered so that stamps can be compared, and each
 * stamp lies half a second after its sample.
 */
#include "Mimics/DrawingD2D/WindowsElements/ChartCsvExport.h"

#include "Mimics/DrawingD2D/WindowsBindings/PlayingTrendCharts.h"
#include "Mimics/DrawingD2D/WindowsElements/LogChart.h"
#include "Mimics/DrawingD2D/WindowsElements/RunChartTestSupport.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendChartTestSupport.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTestSupport.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "TestSupport/FileSizeLimit.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "TestSupport/RecordingRenderer.h"
#include "TestSupport/TimeZoneGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

// 2026-01-15 12:00:00 UTC in 100-nanosecond units.
constexpr int64_t kExportWall = 1'768'478'400LL * 10'000'000;
// Ticks of 100 nanoseconds in a millisecond. The exporter gets this as the scale of the sample
// clock, so it must change together with the unit of the samples; nanosecond samples need
// 1,000,000 instead.
constexpr int64_t kTicksPerMs = 10'000;

// Stands in for the system clock in the exporter, which takes its clock as a function pointer.
int64_t FixedExportWall() { return kExportWall; }

// A file that does not exist reads as no lines, the same as an empty one, so a test that cares
// about the difference asks the file system as well. Binary mode keeps a carriage return visible
// in the line.
std::vector<std::string> ReadLines(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line))
        lines.push_back(line);
    return lines;
}

// Converts unit by unit, which is right for ASCII only; the headings, messages and paths of these
// tests keep to that. Wide does the same in the other direction.
std::string Narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

std::u16string Wide(const std::filesystem::path& path)
{
    const std::string text = path.string();
    return std::u16string(text.begin(), text.end());
}

// Samples on the system clock itself, as a log chart keeps them: ms after
// 12:00:00.000 UTC.
ChartExportRun RunOf(const char* heading, const std::vector<std::pair<int64_t, float>>& samples)
{
    ChartExportRun run;
    run.heading = heading;
    // Positive offsets lie after the fixed export time. The exporter writes such samples too; it
    // is the chart that leaves out what is ahead of its now.
    for (const auto& [ms, value] : samples)
        run.samples.push_back({kExportWall + ms * kTicksPerMs, value});
    return run;
}

class ChartCsvExportTest : public ::testing::Test {
protected:
    // The file name is fixed and an export does not write over an existing file, so a test can
    // call this once. Join has to come before the read, or the rows may still be missing.
    std::vector<std::string> ExportAndRead(std::vector<ChartExportRun> runs, IEditorZentavialApplication* host)
    {
        ChartCsvExport exporter(nullptr, kTicksPerMs, &FixedExportWall);
        const std::filesystem::path path = scratch.Path() / "export.csv";
        exporter.Export(Wide(path), std::move(runs), nullptr, host);
        exporter.Join();
        return ReadLines(path);
    }

    TrendTests::ScratchFolder scratch;
};

} // namespace

TEST_F(ChartCsvExportTest, RowsMergeOnTheTimeLineAndLeaveMissingValuesEmpty)
{
    // These exports have no host, so the stamps are local readings of the PC and the zone must be
    // pinned for the texts to match.
    TestSupport::TimeZoneGuard zone("UTC");
    const std::vector<std::string> lines = ExportAndRead(
        {
            RunOf("Flow, main (5)", {{0, 1.5f}, {500, 2.25f}, {1000, 1234567.0f}}),
            RunOf("Level (7)", {{0, -3.0f}}),
            RunOf("Tank (TankSymbol)", {{500, 0.1f}}),
        },
        nullptr);
    // Samples of equal time share a row, and a run without a sample there leaves its field empty,
    // so the number of value fields is the same in each row. At 500 ms only Flow and Tank have
    // samples, which gives 2.25,,0.1. Values carry six significant digits: 1234567 becomes
    // 1.23457e+06.
    const std::vector<std::string> expected = {
        "Time,Flow, main (5),Level (7),Tank (TankSymbol)",
        "2026-01-15 12:00:00:500,1.5,-3,",
        "2026-01-15 12:00:01:000,2.25,,0.1",
        "2026-01-15 12:00:01:500,1.23457e+06,,",
    };
    EXPECT_EQ(lines, expected);
}

// A sample of 12:00:00.000 UTC stamped half a second on, as the station
// displays it: the UTC reading under GMT, the PC's under local time.
TEST_F(ChartCsvExportTest, StampsAreTheSampleTimesAndHalfASecondAsDisplayed)
{
    struct Case {
        const char* zone;
        bool localDisplay;
        int64_t sampleSeconds;
        const char* stamp;
    };
    // The export clock stays in January while this sample lies in July. The offset must come from
    // the date of the row and not from the moment of export: St. John's is 3:30 behind UTC in
    // winter and 2:30 behind in summer, so noon UTC reads 08:30 and 09:30.
    constexpr int64_t kSummerNoon = 1'784'116'800; // 2026-07-15 12:00:00 UTC
    const int64_t winterNoon = kExportWall / 10'000'000;
    const Case cases[] = {
        {"UTC", false, winterNoon, "2026-01-15 12:00:00:500"},
        {"UTC", true, winterNoon, "2026-01-15 12:00:00:500"},
        {"Europe/Berlin", false, winterNoon, "2026-01-15 12:00:00:500"},
        {"Europe/Berlin", true, winterNoon, "2026-01-15 13:00:00:500"},
        {"Europe/Berlin", true, kSummerNoon, "2026-07-15 14:00:00:500"},
        {"Asia/Kathmandu", true, winterNoon, "2026-01-15 17:45:00:500"},
        {"America/St_Johns", false, kSummerNoon, "2026-07-15 12:00:00:500"},
        {"America/St_Johns", true, winterNoon, "2026-01-15 08:30:00:500"},
        {"America/St_Johns", true, kSummerNoon, "2026-07-15 09:30:00:500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + (c.localDisplay ? " local " : " GMT ") + std::to_string(c.sampleSeconds));
        TestSupport::TimeZoneGuard zone(c.zone);
        TestSupport::FakeDrawingApplication host;
        if (c.localDisplay)
            host.localDisplay = true;
        ChartExportRun run;
        run.heading = "A (1)";
        run.samples.push_back({c.sampleSeconds * 10'000'000, 1.0f});
        ChartCsvExport exporter(nullptr, kTicksPerMs, &FixedExportWall);
        // A file of its own each: an export never writes over another.
        const std::filesystem::path path = scratch.Path() / ("stamp" + std::to_string(&c - cases) + ".csv");
        exporter.Export(Wide(path), {run}, nullptr, &host);
        exporter.Join();
        const std::vector<std::string> lines = ReadLines(path);
        // Stops before lines[1] is read if the row is missing.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], std::string(c.stamp) + ",1");
    }
}

TEST_F(ChartCsvExportTest, TheRowTimeIsTheSampleAgeBackFromTheSystemClockInWholeMilliseconds)
{
    using std::chrono::milliseconds;
    const ChartCsvExport::Moment wall{milliseconds{kExportWall / kTicksPerMs}};
    // A run chart: samples on the monotonic nanosecond clock.
    EXPECT_EQ(ChartCsvExport::RowTime(kExportWall, 9'000'000'000, 8'000'000'000, 1'000'000),
              wall - milliseconds{1000} + milliseconds{500});
    // A part of a millisecond of age counts as none.
    EXPECT_EQ(ChartCsvExport::RowTime(kExportWall, 9'000'000'000, 8'999'999'999, 1'000'000), wall + milliseconds{500});
}

TEST_F(ChartCsvExportTest, WithoutRunsNoFileIsMade)
{
    ChartCsvExport exporter(nullptr, kTicksPerMs, &FixedExportWall);
    const std::filesystem::path path = scratch.Path() / "none.csv";
    exporter.Export(Wide(path), {}, nullptr, nullptr);
    // Join must return at once when no writer was ever started.
    exporter.Join();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ChartCsvExportTest, AFileThatCannotBeMadeIsReportedAndTheExportEnds)
{
    ChartCsvExport exporter(nullptr, kTicksPerMs, &FixedExportWall);
    const std::u16string path = Wide(scratch.Path() / "missing" / "x.csv");
    // The folder does not exist, so opening fails inside Export and the exception reaches the
    // caller. FAIL returns from the test and does not throw, so the catch below cannot hide a
    // missing exception.
    try {
        exporter.Export(path, {RunOf("A (1)", {{0, 1.0f}})}, nullptr, nullptr);
        FAIL() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(Narrow(error.GetMessage().View()), "File " + Narrow(path) + " could not be opened!");
    }
    // The writing state has to be cleared on the way out of a failed export; otherwise the next
    // one would be dropped as a second export during writing.
    EXPECT_FALSE(exporter.IsWriting());
    const std::filesystem::path next = scratch.Path() / "next.csv";
    exporter.Export(Wide(next), {RunOf("A (1)", {{0, 1.0f}})}, nullptr, nullptr);
    exporter.Join();
    EXPECT_EQ(ReadLines(next).size(), 2u);
}

// The roads by which an export fails: each is reported (an exception at once,
// or a log line and no completion from the writer) and leaves what was on
// disk as it was.
TEST_F(ChartCsvExportTest, AnExportThatFailsChangesNothingAndIsNeverReportedWritten)
{
    // A row such as 2026-01-15 12:00:00:500,1.5 takes 28 bytes with its line end, so 4000 rows
    // need about 112,000 bytes. The header takes 11. A limit of 2000 bytes thus lets the header
    // through and stops the writer among the rows, while a limit of 4 already stops the header,
    // which is why only that one throws.
    std::vector<ChartExportRun::Sample> many;
    for (int64_t ms = 0; ms < 4000; ++ms)
        many.push_back({kExportWall + ms * kTicksPerMs, 1.5f});
    ChartExportRun longRun;
    longRun.heading = "A (1)";
    longRun.samples = many;
    const struct {
        const char* name;
        bool existing;    // a file of that name is there already
        rlim_t sizeLimit; // 0: none; else the disk fills at that size
        bool throws;
    } cases[] = {
        {"same name an hour later", true, 0, true},
        {"disk full while writing", false, 2000, false},
        {"disk full before the header", false, 4, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const std::filesystem::path path = scratch.Path() / (std::string(test.name) + ".csv");
        if (test.existing)
            std::ofstream(path, std::ios::binary) << "Time,Old (1)\nkept\n";
        // Taken before the export and compared afterwards: the old file must keep its content, and
        // where there was none, the partly written file must be gone.
        const std::vector<std::string> before = ReadLines(path);
        bool completed = false;
        bool thrown = false;
        {
            // The inner scope ends the size limit before the file is read back. Join stands inside
            // it, so the limit is still in force while the writer works; without that the writer
            // could finish after the limit was lifted.
            ChartCsvExport exporter(nullptr, kTicksPerMs, &FixedExportWall);
            TestSupport::FileSizeLimit limit(test.sizeLimit);
            try {
                exporter.Export(
                    Wide(path), {longRun}, [&completed](const std::u16string&) { completed = true; }, nullptr);
            } catch (const Exception&) {
                thrown = true;
            }
            exporter.Join();
        }
        EXPECT_EQ(thrown, test.throws);
        // The callback sets this flag through a reference, so it may be read only after Join.
        EXPECT_FALSE(completed);
        EXPECT_EQ(std::filesystem::exists(path), test.existing);
        EXPECT_EQ(ReadLines(path), before);
    }
}

TEST_F(ChartCsvExportTest, ASecondExportWhileWritingIsDroppedAndTheCompletionHasThePath)
{
    // Without a host the stamps are the PC's readings.
    TestSupport::TimeZoneGuard zone("UTC");
    // The callback of the first export holds the writer until release is set, which gives the test
    // a certain moment at which an export is still running. Export has to return while the
    // callback waits, so the callback cannot run on the calling thread.
    ChartCsvExport exporter(nullptr, kTicksPerMs, &FixedExportWall);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<std::u16string> told;
    const std::filesystem::path first = scratch.Path() / "first.csv";
    const std::filesystem::path second = scratch.Path() / "second.csv";
    exporter.Export(
        Wide(first), {RunOf("A (1)", {{0, 1.0f}})},
        [&told, released](const std::u16string& path) {
            told.set_value(path);
            released.wait();
        },
        nullptr);
    // Waits until the writer has reached its completion. The callback has not returned yet, so the
    // export still counts as writing.
    EXPECT_EQ(told.get_future().get(), Wide(first));
    EXPECT_TRUE(exporter.IsWriting());
    // Dropped quietly: no exception, no queueing and no file.
    exporter.Export(Wide(second), {RunOf("B (2)", {{0, 2.0f}})}, nullptr, nullptr);
    // Must come before Join, which would otherwise wait for a callback that never returns.
    release.set_value();
    exporter.Join();
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_EQ(ReadLines(first), (std::vector<std::string>{"Time,A (1)", "2026-01-15 12:00:00:500,1"}));
}

// The charts' own exports, on playing pages.

TEST(LogChartExport, TheRunsGiveTheirShownSamplesAndTheChartWaitsForItsWriter)
{
    TestSupport::TimeZoneGuard zone("UTC");
    TestSupport::RecordingFatalReporter reports;
    TrendTests::ScratchFolder scratch;
    TrendChartTests::TrendPage page;
    ObjectRef<LogChart> chart = MakeObject<LogChart>();
    chart->SetBounds({0.0f, 0.0f, 600.0f, 316.0f}, false);
    ObjectRef<TrendChartChannelRun> design = MakeObject<TrendChartChannelRun>();
    design->SetChannelNumber(5);
    design->SetTitle(StringBuffer(u"Flow, main"));
    LogChart::RunsPD.Insert(chart.Get(), 0, design.Get());
    ObjectRef<TrendChartSymbolRun> symbol = MakeObject<TrendChartSymbolRun>();
    symbol->SetSymbolName(StringBuffer(u"TankSymbol"));
    symbol->SetTitle(StringBuffer(u"Tank"));
    LogChart::SymbolRunsPD.Insert(chart.Get(), 0, symbol.Get());
    page.root->AppendChild(chart.Get());
    page.root->AttachProjectOrFrame(&page.project);
    // Many rows, so that the chart goes while its writer may still write.
    const int64_t now = TrendChartTests::TrendPage::NowMs();
    const int64_t rows = 2000;
    // Both ends count, so 1999 steps of one second give the 2000 rows. Series 0 is the channel run
    // and the other one the symbol run, the same order as the columns of the file.
    auto chunk = TrendChartTests::MakeChunk(now - (rows - 1) * 1000, now, 1000,
                                            [](int k, int64_t) { return k == 0 ? 1.5 : 7.0; });
    chart->ReceiveTrendChunk(*chunk);
    // Merges the received answer into the histories of the runs. The point count checked next
    // depends on it.
    NotifyTrendCharts();
    ASSERT_EQ(chart->GetRun(0)->GetHistory()->GetPoints().size(), static_cast<std::size_t>(rows));
    const std::filesystem::path path = scratch.Path() / "log.csv";
    EXPECT_EQ(chart->Export(Wide(path), nullptr), 0);
    // The page stops and the last reference to the chart goes without JoinExport. The file can be
    // complete right after this only if the chart waits for its writer as it is destroyed.
    page.root->DetachProjectOrFrame(&page.project);
    page.root->RemoveAllChildren();
    chart = nullptr;
    const std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(rows + 1));
    EXPECT_EQ(lines[0], "Time,Flow, main (5),Tank (TankSymbol)");
    EXPECT_EQ(lines.back(), "2026-01-15 12:00:00:500,1.5,7");
    EXPECT_TRUE(reports.Expressions().empty());
}

// The export holds what the chart shows up to its now: an answer in hand
// that the GUI thread has not merged yet takes the place of the one shown
// (never an export of the header alone), and no row stamped after now is
// written, whether the clock stepped back under the rows shown or the
// servers still answer rows from ahead of it. On a winter day and at 02:20
// winter time in the night the clocks go back, in the zone the tests run in.
TEST(LogChartExport, TheExportHoldsTheShownRowsUpToTheChartsNow)
{
    // What happens between the first merged answer and the export. AnswerInHand leaves a second
    // answer unmerged, ClockBack moves only the clock, and AnswerAheadMerged does both and merges.
    enum class Then { AnswerInHand, ClockBack, AnswerAheadMerged };
    struct Case {
        const char* name;
        Then then;
        // The rows expected, seconds before the first answer's newest, and
        // their value.
        int64_t newestBefore;
        int64_t oldestBefore;
        double value;
    };
    // Rows are one second apart and both ends count. Seconds 60 to 0 before the newest give 61
    // rows; with the clock 30 seconds back, 60 to 30 give 31. The value tells which answer was
    // written: 1 for the first, 2 for the second.
    const Case cases[] = {
        {"the next answer in hand, not yet merged", Then::AnswerInHand, 0, 60, 2.0},
        {"the clock stepped back 30 s under the rows shown", Then::ClockBack, 30, 60, 1.0},
        {"an answer holding rows from ahead of the clock, merged", Then::AnswerAheadMerged, 30, 60, 2.0},
    };
    // The second start lies 1200 seconds after the change, in the hour whose clock readings occur
    // twice that night, so a cut made by local reading could go wrong there.
    for (const int64_t start : {TrendChartTests::kNowSeconds, TrendTests::kNightChange + 1200}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(start) + ": " + c.name);
            TestSupport::RecordingFatalReporter reports;
            TrendTests::ScratchFolder scratch;
            TrendChartTests::TrendPage page;
            // Set before the chart plays and before NowMs is read, since the answers and the
            // expected rows are counted from that first now.
            TrendChartTests::SteeredWall() = start * TrendChartTests::kTicksPerSecond;
            ObjectRef<LogChart> chart = MakeObject<LogChart>();
            chart->SetBounds({0.0f, 0.0f, 600.0f, 316.0f}, false);
            ObjectRef<TrendChartChannelRun> design = MakeObject<TrendChartChannelRun>();
            design->SetChannelNumber(5);
            design->SetTitle(StringBuffer(u"Flow"));
            LogChart::RunsPD.Insert(chart.Get(), 0, design.Get());
            page.root->AppendChild(chart.Get());
            page.root->AttachProjectOrFrame(&page.project);
            const int64_t firstNowMs = TrendChartTests::TrendPage::NowMs();
            // Bounded by the first now even after the clock has stepped back. That is how the
            // later answer comes to hold rows 30 seconds ahead of the clock.
            const auto answer = [&](double value) {
                auto chunk = TrendChartTests::MakeChunk(firstNowMs - 60'000, firstNowMs, 1000,
                                                        [value](int, int64_t) { return value; });
                chart->ReceiveTrendChunk(*chunk);
            };
            answer(1.0);
            NotifyTrendCharts();
            switch (c.then) {
            case Then::AnswerInHand:
                answer(2.0);
                break;
            case Then::ClockBack:
                page.AdvanceSeconds(-30);
                break;
            case Then::AnswerAheadMerged:
                page.AdvanceSeconds(-30);
                answer(2.0);
                NotifyTrendCharts();
                break;
            }
            const std::filesystem::path path = scratch.Path() / "log.csv";
            EXPECT_EQ(chart->Export(Wide(path), nullptr), 0);
            // The chart is still referenced here, so nothing else waits for the writer before the
            // file is read.
            chart->JoinExport();
            page.root->DetachProjectOrFrame(&page.project);
            page.root->RemoveAllChildren();
            std::vector<std::string> expected = {"Time,Flow (5)"};
            auto* host = dynamic_cast<IEditorZentavialApplication*>(Drawing::Application);
            // Counts down from the oldest row, which gives the rows in rising time. The stamps
            // come from the exporter's own RowReading and RowStamp, so this test settles which
            // rows and values are written, and the fixed texts in the tests above settle how a
            // stamp reads.
            for (int64_t before = c.oldestBefore; before >= c.newestBefore; --before) {
                const ChartCsvExport::Moment moment{std::chrono::milliseconds(firstNowMs - before * 1000 + 500)};
                expected.push_back(ChartCsvExport::RowStamp(ChartCsvExport::RowReading(moment, host)) + ","
                                   + ChartCsvExport::ValueText(static_cast<float>(c.value)));
            }
            EXPECT_EQ(ReadLines(path), expected);
            EXPECT_TRUE(reports.Expressions().empty());
        }
    }
}

TEST(RunChartExport, TheRunsGiveTheirStoredValuesDatedBackFromTheWallClock)
{
    TestSupport::TimeZoneGuard zone("UTC");
    TrendTests::ScratchFolder scratch;
    RunChartTests::ChartPage page;
    ObjectRef<RunChartRun> run = MakeObject<RunChartRun>();
    run->SetChannelNumber(1001);
    run->SetTitle(StringBuffer(u"Tank"));
    page.chart->InsertRun(0, run.Get());
    page.reader.SetValue(1001, 4.0);
    page.Play();
    // One second of play puts the newest sample at 12:00:01, which the export stamps 12:00:01:500.
    page.Advance(1000);
    ASSERT_NE(run->GetHistory(), nullptr);
    ASSERT_GE(run->GetHistory()->GetSamples().size(), 1u);
    const std::filesystem::path path = scratch.Path() / "run.csv";
    EXPECT_EQ(page.chart->Export(Wide(path), nullptr), 0);
    page.chart->JoinExport();
    const std::vector<std::string> lines = ReadLines(path);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Time,Tank (1001)");
    // The newest sample was taken at the present: half a second on.
    EXPECT_EQ(lines.back(), "2026-01-15 12:00:01:500,4");
}

namespace {

// Time of day without a date, the part that a label and a row have in common. The defaulted
// comparison is what std::find uses to look up a label among the rows.
struct ClockTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const ClockTime&) const = default;
};

// "h:mm:ss" of a time label, or the time of a row stamped at a whole second
// and a half ("YYYY-MM-DD hh:mm:ss:500"); nothing for any other text.
std::optional<ClockTime> LabelTime(const std::u16string& text)
{
    ClockTime time;
    char tail = 0;
    const std::string narrow(text.begin(), text.end());
    // Exactly three conversions means that the text ends after the seconds. Any further character
    // is read into tail and makes it four, so 12:00:05 is taken and 12:00:05:500 is not.
    if (std::sscanf(narrow.c_str(), "%d:%2d:%2d%c", &time.hour, &time.minute, &time.second, &tail) == 3)
        return time;
    return std::nullopt;
}

std::optional<ClockTime> HalfSecondRowTime(const std::string& line)
{
    ClockTime time;
    int year = 0;
    int month = 0;
    int day = 0;
    int milliseconds = 0;
    // The scan stops at the comma before the values with all seven numbers read. The header gives
    // none, and a row not stamped at 500 ms is left out, since its second need not be that of its
    // sample.
    if (std::sscanf(line.c_str(), "%d-%d-%d %d:%d:%d:%d", &year, &month, &day, &time.hour, &time.minute, &time.second,
                    &milliseconds)
            == 7
        && milliseconds == 500)
        return time;
    return std::nullopt;
}

} // namespace

// The file says what the screen says: every time label the chart draws over
// its samples names the second of a sample, which the export stamps half a
// second on, under local time and GMT, in zones with daylight saving and
// with offsets of parts of an hour.
TEST(RunChartExport, TheStampsAreTheTimesTheChartLabels)
{
    struct Case {
        const char* zone;
        bool localDisplay;
        int64_t wallSeconds;
    };
    constexpr int64_t kWinterNoon = 1'768'478'400; // 2026-01-15 12:00:00 UTC
    constexpr int64_t kSummerNoon = 1'784'116'800; // 2026-07-15 12:00:00 UTC
    const Case cases[] = {
        {"UTC", true, kWinterNoon},
        {"Europe/Berlin", true, kWinterNoon},
        {"Europe/Berlin", true, kSummerNoon},
        {"Europe/Berlin", false, kSummerNoon},
        {"America/St_Johns", true, kSummerNoon},
        {"Asia/Kathmandu", true, kWinterNoon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + (c.localDisplay ? " local " : " GMT ") + std::to_string(c.wallSeconds));
        // Must precede the offset computed below, which depends on the zone in force.
        TestSupport::TimeZoneGuard zone(c.zone);
        TrendTests::ScratchFolder scratch;
        RunChartTests::ChartPage page;
        RunChartTests::SteeredWall() = c.wallSeconds * 10'000'000;
        // The host's answers in that zone; the collector takes the offset when made.
        if (c.localDisplay)
            page.app.localDisplay = true;
        // The offset is UTC minus local time in minutes: Berlin in winter reads 13:00 at 12:00
        // UTC, which gives -60, and St. John's in summer gives 150. It is set for the GMT case
        // too, where the stamps must not follow it.
        page.app.timeZoneOffsetMinutes = static_cast<int32_t>(
            (c.wallSeconds - TestSupport::FakeDrawingApplication::LocalDisplayTime(c.wallSeconds)) / 60);
        page.collector
            = std::make_unique<ChannelCollector>(&page.app, &page.reader, nullptr, ChannelCollector::Worker::None);
        ObjectRef<RunChartRun> run = MakeObject<RunChartRun>();
        run->SetChannelNumber(1001);
        run->SetTitle(StringBuffer(u"Tank"));
        page.chart->InsertRun(0, run.Get());
        page.reader.SetValue(1001, 4.0);
        page.Play();
        // Longer than the chart shows: a sample under every label.
        page.Advance(40'000);
        TestSupport::RecordingRenderer renderer;
        // Drawn and exported without moving the clock in between, so the labels and the rows
        // describe the same moment.
        page.chart->Draw(renderer, page.Context());
        const std::filesystem::path path = scratch.Path() / "run.csv";
        ASSERT_EQ(page.chart->Export(Wide(path), nullptr), 0);
        page.chart->JoinExport();

        std::vector<ClockTime> stamped;
        for (const std::string& line : ReadLines(path)) {
            if (const std::optional<ClockTime> time = HalfSecondRowTime(line))
                stamped.push_back(*time);
        }
        // A run of 40 seconds must leave at least 30 usable rows, or the search below would have
        // too little to look in.
        ASSERT_GE(stamped.size(), 30u);
        std::size_t labels = 0;
        for (const TestSupport::RendererCall& call : renderer.CallsNamed("DrawTextLayout")) {
            // The chart draws other texts through the same call; those that do not read as a time
            // are passed over.
            const std::optional<ClockTime> label = LabelTime(call.string);
            if (!label)
                continue;
            ++labels;
            // A sample of 12:00:07 is labelled 12:00:07 and stamped 12:00:07:500, so label and row
            // agree to the second. A wrong zone or offset on either side would leave the label
            // without a row.
            EXPECT_NE(std::find(stamped.begin(), stamped.end(), *label), stamped.end())
                << std::string(call.string.begin(), call.string.end());
        }
        // Without this the test would pass when no label was drawn or recognised.
        EXPECT_GE(labels, 2u);
    }
}
