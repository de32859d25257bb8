#include "operator/ChangingStation.h"

#include "MimicServer/CMOXYPlot.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CMimicView.h"
#include "Mimics/DrawingD2D/WindowsElements/AlarmHistoryList.h"
#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXList.h"
#include "Mimics/DrawingD2D/WindowsElements/StationDateFormat.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendChart.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendChartRun.h"
#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "TestSupport/ShiftedClock.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CBottomAlarmLine.h"
#include "frame/bars/CChanLines.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/colors/CZentavialColorSchemes.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorStation.h"
#include "operator/OperatorSuite.h"
#include "operator/ScreenWalk.h"
#include "platform/ProgramClock.h"
#include "platform/Utf.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

namespace ChangingStation {

using namespace OperatorDriver;
using ScreenChecks::Finding;

std::string LocalText(int64_t seconds, const std::string& pattern)
{
    const auto moment = static_cast<std::time_t>(seconds);
    std::tm parts{};
    localtime_r(&moment, &parts);
    std::array<char, 96> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), pattern.c_str(), &parts);
    return std::string(text.data(), length);
}

namespace {

constexpr int kPageWaitMs = 30000;
// A chart's history comes from the servers' log storage.
constexpr int kChartWaitMs = 90000;
// The program's clock follows its server's by the time synchronisation,
// which sets it to the second: an alarm the server dated just now may lie
// that much ahead of it.
constexpr int64_t kSyncSlackMs = 2000;
// The status bar's clock is redrawn twice a second; a loaded machine may
// draw it late.
constexpr int kClockSlackSeconds = 2;
// A chart is redrawn as its window moves on by a pixel; a loaded machine
// may draw it late.
constexpr int64_t kChartSlackMs = 5000;
constexpr int64_t kTicksPerMs = 10000;
constexpr int kTrendsPage = 13;
constexpr int kOlderControlsPage = 20;
constexpr int32_t kEngine = 1;

// Every screen's findings of the run so far, for its report.
std::vector<Finding>& RunFindings()
{
    static std::vector<Finding> findings;
    return findings;
}

std::string Narrow(const std::u16string& text) { return platform::ToUtf8(text); }

// A date and a time of day ("HH:MM:SS", tenths after it left out) read in
// the program's local time, as milliseconds since 1970; none for a text that
// is not one.
std::optional<int64_t> LocalMoment(const std::string& date, const std::string& datePattern, const std::string& time)
{
    std::tm parts{};
    const std::string both = date + " " + time.substr(0, 8);
    const char* end = strptime(both.c_str(), (datePattern + " %H:%M:%S").c_str(), &parts);
    if (end == nullptr || *end != '\0')
        return std::nullopt;
    parts.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&parts);
    int64_t ms = static_cast<int64_t>(seconds) * 1000;
    if (time.size() >= 10 && time[9] >= '0' && time[9] <= '9')
        ms += (time[9] - '0') * 100;
    return ms;
}

// The colour scheme shown, as its menu item names it.
std::string SchemeName()
{
    std::vector<std::u16string> names;
    GetColorSchemeNames(names, false);
    const int32_t index = GetCurrentColorSchemeIndex();
    std::string name = index >= 0 && static_cast<std::size_t>(index) < names.size()
        ? Narrow(names[static_cast<std::size_t>(index)])
        : "scheme-" + std::to_string(index);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

// The furthest the program's clock has read: after the clock was stepped
// back, what was dated before the step lies up to that far ahead of now.
int64_t LatestMs()
{
    const TestSupport::ShiftedClock* clock = OperatorRun::Station().ChangingClock();
    const auto latest = clock != nullptr ? clock->LatestWallNow() : platform::WallNow();
    return std::chrono::duration_cast<std::chrono::milliseconds>(latest.time_since_epoch()).count();
}

// Empty when each line of the alarm line shows its alarm's moment in the
// program's local time, none after the furthest the program clock has read;
// else what it shows instead.
std::string AlarmLineProblem()
{
    CMainFrame* frame = MainFrame();
    const CBottomAlarmLine* line = frame->GetBottomAlarmLine();
    const CChanLines& painter = line->GetPainter();
    const std::vector<AlarmListEntry>& alarms = frame->LastAlarms();
    const std::string datePattern = Narrow(frame->GetStatusBar()->GetDateFormat());
    const int64_t latest = LatestMs();
    int shown = 0;
    for (int i = 0; i < line->ShownLineCount() && static_cast<std::size_t>(i) < alarms.size(); ++i) {
        if (!line->HasLine(i))
            continue;
        ++shown;
        const auto at = static_cast<int64_t>(alarms[static_cast<std::size_t>(i)].eventTime);
        const std::string tag = Narrow(painter.GetPaintedCell(i, CChanLines::kTag).text);
        const std::string date = Narrow(painter.GetPaintedCell(i, CChanLines::kDate).text);
        const std::string time = Narrow(painter.GetPaintedCell(i, CChanLines::kTime).text);
        const std::string wanted = LocalText(at / 1000, datePattern + " %H:%M:%S");
        const std::string shows = "line " + std::to_string(i) + " (" + tag + ") shows " + date + " " + time;
        if (tag.empty() || date + " " + time.substr(0, 8) != wanted)
            return shows + " for an alarm of " + wanted + " local time";
        if (at > latest + kSyncSlackMs)
            return shows + ", after the program clock's " + LocalText(latest / 1000, datePattern + " %H:%M:%S");
    }
    return shown == 0 ? "the alarm line shows no alarm" : std::string();
}

// Empty when the status bar's clock shows the program clock's local time.
std::string StatusBarClockProblem()
{
    CMainFrame* frame = MainFrame();
    const std::u16string text = frame->GetStatusBar()->DateTimeText();
    const std::string pattern = Narrow(frame->GetDateTimeFormat());
    const int64_t now = platform::WallNowSeconds();
    for (int64_t off = -kClockSlackSeconds; off <= kClockSlackSeconds; ++off) {
        if (Narrow(text).ends_with(LocalText(now + off, pattern)))
            return {};
    }
    return "the status bar's clock reads '" + Narrow(text) + "' at the program clock's '" + LocalText(now, pattern)
        + "'";
}

// Empty when the alarm history of the page shown lists lines, none dated
// after the furthest the program clock has read.
std::string AlarmHistoryProblem()
{
    const std::vector<Drawing::Windows::AlarmHistoryList*> histories
        = ElementsOf<Drawing::Windows::AlarmHistoryList>(ActivePageElement());
    if (histories.empty())
        return "no alarm history on " + ActivePageFile();
    const Drawing::Windows::AlarmHistoryList& history = *histories.front();
    using Id = Drawing::Windows::ChannelXXXList::ColumnId;
    const std::optional<uint32_t> dateColumn = ColumnPosition(history, Id::kDate);
    const std::optional<uint32_t> timeColumn = ColumnPosition(history, Id::kTime);
    if (!dateColumn || !timeColumn)
        return "the alarm history shows no date and time";
    const std::string datePattern = Drawing::Windows::StationDateFormat::Pattern();
    const int64_t latest = LatestMs();
    int64_t newest = 0;
    std::string newestText;
    for (const std::unique_ptr<Drawing::ListViewItem>& item : history.GetItems()) {
        if (!item)
            continue;
        const std::string date = Narrow(CellText(*item, *dateColumn));
        const std::string time = Narrow(CellText(*item, *timeColumn));
        const std::optional<int64_t> at = LocalMoment(date, datePattern, time);
        if (!at)
            return "an alarm history line dated '" + date + " " + time + "'";
        if (*at > newest) {
            newest = *at;
            newestText = date + " " + time;
        }
    }
    if (newest == 0)
        return "the alarm history lists no line";
    if (newest > latest + kSyncSlackMs)
        return "the alarm history's newest line of " + newestText + " lies after the program clock's "
            + LocalText(latest / 1000, datePattern + " %H:%M:%S");
    return {};
}

// Empty when each trend chart of the page shown draws curves up to the
// program clock's now, or to the end of its window where that is fixed
// before it.
std::string TrendChartsProblem()
{
    const std::vector<Drawing::Windows::TrendChart*> charts
        = ElementsOf<Drawing::Windows::TrendChart>(ActivePageElement());
    if (charts.empty())
        return "no trend chart on " + ActivePageFile();
    const int64_t now = platform::WallNowMs();
    for (std::size_t i = 0; i < charts.size(); ++i) {
        Drawing::Windows::TrendChart& chart = *charts[i];
        const std::string which = "chart " + std::to_string(i);
        // A curve: two points of a run within the plot, not left beyond its
        // edges by a window that moved away from them.
        bool curve = false;
        {
            std::shared_lock lock(chart.GetLock());
            const float left = chart.GetPlotLeft() - 1.0f;
            const float right = chart.GetPlotRight() + 1.0f;
            for (uint32_t run = 0; run < chart.GetRunCount(); ++run) {
                const auto& points = chart.GetRun(run)->GetPoints();
                curve = curve
                    || std::count_if(points.begin(), points.end(),
                                     [&](const auto& point) { return point.x >= left && point.x <= right; })
                        > 1;
            }
        }
        if (!curve)
            return which + " draws no curve";
        int64_t wanted = now;
        if (chart.UsesFixedWindow() && chart.GetComposedEnd() > 0)
            wanted = std::min(wanted, chart.GetComposedEnd() * 1000);
        // The chart moves on a unit of its plot at a time.
        const int64_t unitMs = chart.GetPlotWidth() >= 1.0f
            ? static_cast<int64_t>(chart.GetDuration()) * 1000 / static_cast<int64_t>(chart.GetPlotWidth())
            : 0;
        const int64_t end = chart.GetLastDrawnEnd() / kTicksPerMs;
        if (end > wanted + kSyncSlackMs || end < wanted - 2 * unitMs - kChartSlackMs)
            return which + "'s time axis ends at " + LocalText(end / 1000, "%F %T") + ", the program clock's now is "
                + LocalText(now / 1000, "%F %T");
    }
    return {};
}

// The page the page table lists under number, shown from the service
// console.
bool ShowPageOfNumber(int number)
{
    ActivateMainWindow();
    return ShowNumberedPage(number);
}

} // namespace

void ReadTheStation(const std::string& after)
{
    SCOPED_TRACE("read after " + after);
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(ActivateMainWindow()) << InputState();
    TakeMet();
    const std::string scheme = SchemeName();
    ScreenWalk walk(scheme, "changing-" + after + "-");

    // The overview, with the status bar's clock and the alarm line.
    TypeKey(Qt::Key_F5);
    EXPECT_TRUE(WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, kPageWaitMs)) << ActivePageFile();
    EXPECT_TRUE(WaitFor([] { return StatusBarClockProblem().empty(); }, 10000)) << StatusBarClockProblem();
    EXPECT_TRUE(WaitFor([] { return AlarmLineProblem().empty(); }, kPageWaitMs)) << AlarmLineProblem();
    walk.Check("overview");

    // A group page lists its group's channels.
    EXPECT_TRUE(ShowGroupOverview()) << ActivePageFile();
    EXPECT_TRUE(ClickGroup(u"Engine")) << ActivePageFile();
    EXPECT_TRUE(WaitFor([] { return GroupPageProblem(kEngine).empty(); }, kPageWaitMs)) << GroupPageProblem(kEngine);
    walk.Check("group-page");

    // The alarm page and its history.
    TypeKey(Qt::Key_F3);
    EXPECT_TRUE(WaitFor(
        [] {
            const std::string shown = ActivePageFile();
            return shown == "Alarms.vemx" || shown == "AlarmsSorted.vemx";
        },
        kPageWaitMs))
        << ActivePageFile();
    EXPECT_TRUE(WaitFor([] { return AlarmHistoryProblem().empty(); }, kPageWaitMs)) << AlarmHistoryProblem();
    walk.Check("alarm-page");

    // The trend and log charts.
    EXPECT_TRUE(ShowPageOfNumber(kTrendsPage)) << ActivePageFile();
    EXPECT_TRUE(WaitFor([] { return TrendChartsProblem().empty(); }, kChartWaitMs)) << TrendChartsProblem();
    walk.Check("trends");

    // The older page: its values move and its XY plot goes on taking
    // samples.
    EXPECT_TRUE(ShowPageOfNumber(kOlderControlsPage)) << ActivePageFile();
    const auto shownTexts = [] { return ActiveOlderPageTexts(); };
    EXPECT_TRUE(WaitFor(
        [&] {
            const std::vector<std::u16string> texts = shownTexts();
            return std::find(texts.begin(), texts.end(), u"Sludge tank") != texts.end();
        },
        kPageWaitMs))
        << Joined(shownTexts());
    if (CMimicView* view = ActiveOlderPageView(); view != nullptr && view->Document() != nullptr) {
        const auto* plot = dynamic_cast<const CMOXYPlot*>(view->Document()->Mimic().FindObjectByName(u"MO:XY:0001"));
        EXPECT_NE(plot, nullptr);
        const std::vector<std::u16string> first = shownTexts();
        const uint64_t sampled = plot != nullptr ? plot->LastSampleTick() : 0;
        const int32_t ring = plot != nullptr ? plot->RingPosition() : 0;
        EXPECT_TRUE(WaitFor([&] { return shownTexts() != first; }, kPageWaitMs))
            << "the values stand at " << Joined(first);
        // A sample puts a point on the trail.
        EXPECT_TRUE(WaitFor(
            [&] { return plot == nullptr || (plot->LastSampleTick() > sampled && plot->RingPosition() != ring); },
            kPageWaitMs))
            << "the XY plot's last sample stays at " << sampled << ", its trail at " << ring;
    } else {
        ADD_FAILURE() << "no older page shows";
    }
    walk.Check("older-page-20");

    TypeKey(Qt::Key_F5);
    EXPECT_TRUE(WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, kPageWaitMs)) << ActivePageFile();

    // What the reading met: the console's password prompt, no message.
    for (const Met& met : TakeMet()) {
        EXPECT_NE(met.kind, QStringLiteral("message")) << met.text.toStdString();
    }
    std::vector<Finding>& all = RunFindings();
    all.insert(all.end(), walk.Findings().begin(), walk.Findings().end());
    ScreenWalk::WriteReport(all);
    const std::vector<Finding> unknown = ScreenWalk::Unknown(walk.Findings());
    EXPECT_TRUE(unknown.empty()) << unknown.size() << " findings:\n" << ScreenChecks::Describe(unknown).toStdString();
}

} // namespace ChangingStation
