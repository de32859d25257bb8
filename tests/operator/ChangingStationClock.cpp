// The servers' clocks stepped while the station runs, as their own time
// synchronisation steps them, and carried through the daylight-saving
// changes. The main server runs on the station's own PC, so the station's
// clock steps with it (its time synchronisation asks only servers on other
// PCs); each time what the operator reads follows the new time.
#include "Loox/LxGraph.h"
#include "MimicServer/CMOTrendArea.h"
#include "MimicServer/CMOTrendChart.h"
#include "MimicServer/CMOXYPlot.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CMimicView.h"
#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendData.h"
#include "Mimics/DrawingD2D/WindowsElements/LogChart.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendChart.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendChartRun.h"
#include "Mimics/DrawingLib/Elements/DrawnTextRecord.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "TestSupport/ShiftedClock.h"
#include "app/system/StandInTimedated.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/commands/FrameCommands.h"
#include "frame/textpages/CAlarmXXXListDlg.h"
#include "frame/textpages/CLastAlarmView.h"
#include "ioserver-sim/PeerWatch.h"
#include "ioserver-sim/SimulatorControlClient.h"
#include "operator/ChangingStation.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorStation.h"
#include "operator/OperatorSuite.h"
#include "operator/ScreenChecks.h"
#include "platform/ProgramClock.h"
#include "platform/QtPlatform/QtStrings.h"
#include "platform/Utf.h"

#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <shared_mutex>
#include <sstream>
#include <string>
#include <vector>

// A namespace of its own: the suite's sources may be compiled as one.
namespace ChangingStationClock {

using namespace OperatorDriver;

// Wide: a time synchronisation may come between and must not move the
// station's clock away from its servers'.
constexpr int kSyncWaitMs = 45000;
// A synchronisation comes every third cycle of the active server's monitor.
constexpr int kTimeSyncWaitMs = 90000;
constexpr int kWaitMs = 30000;
// A chart's history and grid come once the servers answer.
constexpr int kChartWaitMs = 90000;
// The station's clock reads the servers' time this close.
constexpr int64_t kFollowsWithinMs = 2000;
// Over the first limit of the cooling water inlet temperature (80, high).
constexpr int32_t kAlarmChannel = 1001;
constexpr double kAlarmValue = 90.0;
constexpr double kQuietValue = 62.0;
constexpr int64_t kMinuteMs = 60 * 1000;
constexpr int64_t kDayMs = 24 * 60 * kMinuteMs;
// The servers' clock is set this far before a daylight-saving change, for
// the station to run through it.
constexpr int64_t kBeforeChangeMs = 12 * 1000;

int64_t TrueMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The station's clock: the changing station's clock is the program's.
int64_t ProgramMs() { return platform::WallNowMs(); }

// "HH:MM" of the moment in the station's zone.
std::u16string LocalHourMinute(int64_t ms) { return platform::ToUtf16(ChangingStation::LocalText(ms / 1000, "%H:%M")); }

long OffsetSecondsAt(int64_t ms)
{
    const auto seconds = static_cast<time_t>(ms / 1000);
    tm local{};
    localtime_r(&seconds, &local);
    return local.tm_gmtoff;
}

// 01:00 UTC of the last Sunday of the month: when Central Europe changes.
int64_t LastSundayOneUtcMs(int year, int month)
{
    tm day{};
    day.tm_year = year - 1900;
    day.tm_mon = month; // the first of the next month, then back to a Sunday
    day.tm_mday = 1;
    day.tm_hour = 1;
    int64_t ms = static_cast<int64_t>(timegm(&day)) * 1000 - kDayMs;
    tm last{};
    const auto seconds = static_cast<time_t>(ms / 1000);
    gmtime_r(&seconds, &last);
    return ms - last.tm_wday * kDayMs;
}

// The next change in that month that still lies ahead.
int64_t NextChangeMs(int month)
{
    const auto now = static_cast<time_t>(TrueMs() / 1000);
    tm today{};
    gmtime_r(&now, &today);
    const int year = today.tm_year + 1900;
    const int64_t thisYear = LastSundayOneUtcMs(year, month);
    return thisYear > TrueMs() + kMinuteMs ? thisYear : LastSundayOneUtcMs(year + 1, month);
}

class Servers {
public:
    Servers()
        : _main("127.0.0.1", OperatorRun::Station().IoServerPort())
        , _backup("127.0.0.1", OperatorRun::Station().BackupServerPort())
    {}

    // Both servers' PCs keep one time, as their own synchronisation keeps
    // it. The main server runs on the station's own PC, whose clock the
    // station's time synchronisation leaves alone: the step is that PC's.
    bool SetOffsetMs(int64_t offsetMs)
    {
        OperatorRun::Station().ChangingClock()->StepWall(std::chrono::milliseconds(offsetMs - _offsetMs));
        _offsetMs = offsetMs;
        return _main.SetClockOffsetMs(offsetMs) && _backup.SetClockOffsetMs(offsetMs);
    }
    // The servers' clocks alone: the station's follows through its time
    // synchronisation, where it takes the time from a server on another PC.
    bool SetServersOffsetMs(int64_t offsetMs)
    {
        _offsetMs = offsetMs;
        return _main.SetClockOffsetMs(offsetMs) && _backup.SetClockOffsetMs(offsetMs);
    }
    int64_t NowMs() const { return TrueMs() + _offsetMs; }
    SimulatorControlClient& Main() { return _main; }
    SimulatorControlClient& Backup() { return _backup; }

private:
    SimulatorControlClient _main;
    SimulatorControlClient _backup;
    int64_t _offsetMs = 0;
};

bool ProgramFollows(const Servers& servers)
{
    const bool follows
        = WaitFor([&] { return std::llabs(ProgramMs() - servers.NowMs()) < kFollowsWithinMs; }, kSyncWaitMs);
    return follows;
}

std::u16string ClockText()
{
    CMainFrame* frame = MainFrame();
    return frame != nullptr ? frame->GetStatusBar()->DateTimeText() : std::u16string();
}

// The status bar's clock shows the program's local time (read twice: a
// minute may turn between).
bool ClockShowsProgramTime()
{
    return WaitFor(
        [] {
            const std::u16string text = ClockText();
            return text.find(LocalHourMinute(ProgramMs())) != std::u16string::npos;
        },
        kWaitMs);
}

// The Last Alarms page's lines as the operator reads them.
std::string LastAlarmLines()
{
    CLastAlarmView* view = ShownLastAlarms();
    const std::optional<std::vector<std::u16string>> lines = view != nullptr ? view->PrintedLines(false) : std::nullopt;
    std::string texts;
    for (const std::u16string& line : lines ? *lines : std::vector<std::u16string>{})
        texts += platform::ToUtf8(line) + "\n";
    return texts;
}

// An alarm raised now shows on the Last Alarms page at the server's time,
// in the station's zone; the channel is quiet again after.
void AlarmShowsServerTime(Servers& servers, const std::string& after)
{
    const int64_t raisedMs = servers.NowMs();
    ASSERT_TRUE(servers.Main().SetChannelValue(kAlarmChannel, kAlarmValue));
    ASSERT_TRUE(ChooseGeneralMenuCommand(FrameCommands::kLastAlarmsPage));
    ASSERT_TRUE(WaitFor([] { return ShownLastAlarms() != nullptr; }, kWaitMs));
    // The minute may turn between the raise and the server's answer.
    const std::string at = platform::ToUtf8(LocalHourMinute(raisedMs));
    const std::string next = platform::ToUtf8(LocalHourMinute(raisedMs + 5000));
    const auto shown = [&] {
        std::istringstream lines(LastAlarmLines());
        for (std::string line; std::getline(lines, line);) {
            if (line.find("TT1001") != std::string::npos
                && (line.find(at) != std::string::npos || line.find(next) != std::string::npos))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(WaitFor(shown, kWaitMs)) << "raised at " << at << ", the page reads:\n" << LastAlarmLines();
    Screenshot("changing-" + after + "-last-alarms");
    EXPECT_TRUE(servers.Main().SetChannelValue(kAlarmChannel, kQuietValue));
    ASSERT_TRUE(ActivateMainWindow()) << InputState();
    TypeKey(Qt::Key_F5);
    EXPECT_TRUE(WaitFor([] { return ShownLastAlarms() == nullptr; }, kWaitMs)) << "the Last Alarms page stays";
    // Its filter panel leaves with it, not only once the page's window is gone.
    ASSERT_NE(MainFrame(), nullptr);
    for (const CAlarmXXXListDlg* panel : ChildrenOfType<CAlarmXXXListDlg>(*MainFrame()))
        EXPECT_FALSE(panel->isVisible()) << "the Last Alarms page's filter panel stays over the page shown";
}

// Page 20's XY plot takes two more samples, a second apart.
void XyTrailGoesOn(const char* after)
{
    SCOPED_TRACE(after);
    ASSERT_TRUE(ShowNumberedPage(20));
    const auto plot = []() -> const CMOXYPlot* {
        CMimicView* view = ActiveOlderPageView();
        return view != nullptr
            ? dynamic_cast<const CMOXYPlot*>(view->Document()->Mimic().FindObjectByName(u"MO:XY:0001"))
            : nullptr;
    };
    ASSERT_TRUE(WaitFor([&] { return plot() != nullptr && plot()->LastSampleTick() != 0; }, kWaitMs));
    const uint64_t before = plot()->LastSampleTick();
    EXPECT_TRUE(WaitFor([&] { return plot() != nullptr && plot()->LastSampleTick() >= before + 2000; }, kWaitMs))
        << "the trail stopped at " << before;
}

std::vector<QString> ChartLabels()
{
    std::vector<Drawing::Element*> elements;
    CollectElements(ActivePageRoot(), elements);
    std::vector<QString> labels;
    for (Drawing::Element* element : elements) {
        if (const auto* chart = dynamic_cast<Drawing::Windows::TrendChart*>(element)) {
            for (const Drawing::DrawnTextRecord::Text& text : chart->GetDrawnTextRecord().GetTexts())
                labels.push_back(platform::ToQString(text.text.View()));
        }
    }
    return labels;
}

bool AnyLabelAtHour(const std::vector<QString>& labels, int hour)
{
    // "2:00:00" or "02:00:00".
    const QRegularExpression atHour(QStringLiteral("(^|\\s)0?%1:\\d\\d(:\\d\\d)?($|\\s)").arg(hour));
    for (const QString& label : labels) {
        if (atHour.match(label).hasMatch())
            return true;
    }
    return false;
}

std::string Joined(const std::vector<QString>& labels)
{
    std::string text;
    for (const QString& label : labels)
        text += label.toStdString() + " | ";
    return text;
}

// The Trends page's charts label their time grids in local time: none
// names an hour the change left out or has not reached yet.
void ChartGridReads(int hourNotShown, const std::string& after)
{
    ASSERT_TRUE(ShowPageThroughStatusBar("Trends.vemx")) << ActivePageFile();
    const auto hasTimes = [] {
        for (const QString& label : ChartLabels()) {
            if (label.count(QLatin1Char(':')) == 2)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(WaitFor(hasTimes, kChartWaitMs)) << Joined(ChartLabels());
    // A redraw after the change.
    Settle(1500);
    EXPECT_FALSE(AnyLabelAtHour(ChartLabels(), hourNotShown)) << Joined(ChartLabels());
    Screenshot("changing-" + after + "-trends");
}

// The older trend page's time axes, each read left to right, after a
// change: both areas' windows end at the program clock's now (their axes'
// ends, moments) and no label names the hour the change left out or has not
// reached; after the change that left an hour out the labels go forward
// through it (the one that repeats an hour reads it twice).
void OlderTrendAxesRead(int hourNotShown, bool goesForward, const std::string& after)
{
    ASSERT_TRUE(ShowNumberedPage(21)) << ActivePageFile();
    // By the row the labels stand on, each label by where it stands.
    std::map<int, std::vector<std::pair<int, QString>>> axes;
    std::vector<int64_t> ends;
    const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d(:\\d\\d)?$"));
    const auto read = [&] {
        axes.clear();
        ends.clear();
        CMimicView* older = ActiveOlderPageView();
        if (older == nullptr || older->Document() == nullptr || older->Document()->GetGraph() == nullptr)
            return false;
        // The texts of a paint now: the page shown again keeps those of its
        // last paint, before the change, until it repaints.
        (void)older->grab();
        for (const ScreenChecks::ShownText& text :
             ScreenChecks::OlderPageTexts(*older->Document()->GetGraph(), *older, *MainFrame())) {
            if (text.owner == QStringLiteral("LxAxis") && time.match(text.text).hasMatch())
                axes[text.box.center().y() / 4].emplace_back(text.box.center().x(), text.text);
        }
        CMimic& mimic = older->Document()->Mimic();
        for (CMimicObject* object = mimic.GetFirstObject(); object != nullptr; object = mimic.GetNextObject()) {
            if (const auto* area = dynamic_cast<const CMOTrendArea*>(object); area != nullptr && area->TimeAxis())
                ends.push_back(area->TimeAxis()->End());
        }
        // Both areas, the trend logs' and the trend memory's, each read up
        // to the program clock's now: its axis ends within minutes of it.
        const int64_t now = ProgramMs() / 1000;
        return axes.size() >= 2 && ends.size() >= 2
            && std::all_of(ends.begin(), ends.end(), [now](int64_t end) { return std::llabs(now - end) <= 180; });
    };
    EXPECT_TRUE(WaitFor(read, kChartWaitMs)) << axes.size() << " time axes, " << ends.size()
                                             << " areas not up to now: " <<
        [&] {
            std::string text;
            for (const int64_t end : ends)
                text += ChangingStation::LocalText(end, "%F %T") + " ";
            return text;
        }() << "at " << ChangingStation::LocalText(ProgramMs() / 1000, "%F %T");
    for (auto& [row, labels] : axes) {
        std::sort(labels.begin(), labels.end());
        QString all;
        for (const auto& [x, label] : labels)
            all += label + QStringLiteral(" ");
        SCOPED_TRACE(all.toStdString());
        for (std::size_t i = 0; i < labels.size(); ++i) {
            EXPECT_NE(labels[i].second.left(2).toInt(), hourNotShown);
            if (goesForward && i > 0) {
                EXPECT_GE(labels[i].second, labels[i - 1].second);
            }
        }
    }
    Screenshot("changing-" + after + "-older-trends");
}

// The Trends page's charts after a change: every run's samples go on past
// the change up to the program clock's now, and no box met the operator
// meanwhile (a drawing check does not reach the operator).
void TrendsGoOnPastTheChange(int64_t changeMs, const std::string& after)
{
    ASSERT_TRUE(ShowPageThroughStatusBar("Trends.vemx")) << ActivePageFile();
    TakeMet();
    constexpr int64_t kTicksPerMs = 10000;
    // Past the change by more than a chart's late repaints took to fail.
    constexpr int64_t kPastChangeMs = 100 * 1000;
    std::string problem;
    const auto upToNow = [&] {
        const std::vector<Drawing::Windows::TrendChart*> charts
            = ElementsOf<Drawing::Windows::TrendChart>(ActivePageElement());
        problem = charts.empty() ? "no trend chart" : "";
        const int64_t now = ProgramMs();
        for (std::size_t i = 0; i < charts.size() && problem.empty(); ++i) {
            // A window the page fixes ends where it was composed.
            if (charts[i]->UsesFixedWindow())
                continue;
            std::shared_lock lock(charts[i]->GetLock());
            for (uint32_t r = 0; r < charts[i]->GetRunCount() && problem.empty(); ++r) {
                Drawing::Windows::IChannelValueLogHistory* history = charts[i]->GetRun(r)->GetHistory();
                const int64_t newest = history != nullptr && !history->GetPoints().empty()
                    ? history->GetPoints().back().ticks / kTicksPerMs
                    : 0;
                if (newest < changeMs + kPastChangeMs || newest > now + 5000)
                    problem = "chart " + std::to_string(i) + " run " + std::to_string(r) + "'s newest sample is "
                        + ChangingStation::LocalText(newest / 1000, "%F %T") + ", the clock's now "
                        + ChangingStation::LocalText(now / 1000, "%F %T");
            }
        }
        return problem.empty();
    };
    EXPECT_TRUE(WaitFor(upToNow, kChartWaitMs + static_cast<int>(kPastChangeMs))) << problem;
    // No box of any kind: an error's box is a dialog of its own.
    const std::vector<Met> met = TakeMet();
    EXPECT_TRUE(met.empty()) << MetTexts(met);
    Screenshot("changing-" + after + "-trends-going-on");
}

// The older trend page's top area, the trend logs', read now: its window
// ends at the program clock's now and spans its length, its time axis names
// times of that window, and its curves reach from well inside the window up
// to now, none squeezed into a strip at one edge.
void OlderTopAreaReadsItsWindow(const std::string& after)
{
    ASSERT_TRUE(ShowNumberedPage(21)) << ActivePageFile();
    std::string problem;
    const auto read = [&] {
        problem = "no trend log area";
        CMimicView* older = ActiveOlderPageView();
        if (older == nullptr || older->Document() == nullptr)
            return false;
        CMimic& mimic = older->Document()->Mimic();
        const int64_t now = ProgramMs() / 1000;
        for (CMimicObject* object = mimic.GetFirstObject(); object != nullptr; object = mimic.GetNextObject()) {
            const auto* area = dynamic_cast<const CMOTrendArea*>(object);
            if (area == nullptr || area->GetSettings().memory != 0 || area->TimeAxis() == nullptr)
                continue;
            CMOTrendTimeAxis& axis = *area->TimeAxis();
            const int64_t start = axis.Start();
            const int64_t end = axis.End();
            std::vector<std::string> labels;
            for (const double value : axis.tickValues())
                labels.push_back(axis.tickLabel(value));
            std::string shown;
            for (const std::string& label : labels)
                shown += label + " ";
            problem = "window " + ChangingStation::LocalText(start, "%T") + " - "
                + ChangingStation::LocalText(end, "%T") + " at " + ChangingStation::LocalText(now, "%T") + ", labels "
                + shown;
            if (std::llabs(now - end) > 180 || end - start < 20 * 60 || labels.size() < 2)
                return false;
            for (const std::string& label : labels) {
                // Each label a reading of the window: "HH:MM" between its ends'.
                bool within = false;
                for (int64_t t = start; t <= end && !within; t += 60)
                    within = ChangingStation::LocalText(t, "%H:%M") == label.substr(0, 5);
                if (!within)
                    return false;
            }
            int drawn = 0;
            for (int32_t pen = 0; pen < area->PenCount(); ++pen) {
                const CMOTrendLxChart* curve = area->Grapher() != nullptr ? area->Grapher()->Curve(pen) : nullptr;
                if (curve == nullptr || curve->data() == nullptr || curve->data()->points().empty())
                    continue;
                const auto& points = curve->data()->points();
                const auto [least, most] = std::minmax_element(points.begin(), points.end(),
                                                               [](const auto& a, const auto& b) { return a.x < b.x; });
                problem += ", pen " + std::to_string(pen) + " from " + std::to_string(axis.maximum() - least->x)
                    + " s to " + std::to_string(axis.maximum() - most->x) + " s before the end";
                if (axis.maximum() - most->x > 180 || axis.maximum() - least->x < 15 * 60)
                    return false;
                ++drawn;
            }
            return drawn > 0;
        }
        return false;
    };
    EXPECT_TRUE(WaitFor(read, kChartWaitMs)) << problem;
    Screenshot("changing-" + after + "-older-top-area");
}

// Both servers back at true time and the station's clock with them.
void BackToTrueTime(Servers& servers)
{
    ASSERT_TRUE(servers.SetOffsetMs(0));
    EXPECT_TRUE(ProgramFollows(servers)) << "the station's clock stays " << ProgramMs() - TrueMs() << " ms off";
    EXPECT_TRUE(servers.Main().SetChannelValue(kAlarmChannel, kQuietValue));
}

} // namespace ChangingStationClock

// The servers' clocks stepped back ten minutes, forward an hour and back to
// true time: the station's clock follows each step, and its clock, an older
// page's trail and the alarm line go on with it.
TEST(ChangingStation, ServerClockSteps)
{
    using namespace ChangingStationClock;
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_NE(OperatorRun::Station().ChangingClock(), nullptr);
    Servers servers;
    const struct {
        int64_t offsetMs;
        const char* after;
    } steps[] = {{-10 * kMinuteMs, "clock-back-10min"}, {60 * kMinuteMs, "clock-forward-1h"}, {0, "clock-true-again"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.after);
        ASSERT_TRUE(servers.SetOffsetMs(step.offsetMs));
        ASSERT_TRUE(ProgramFollows(servers))
            << "the station's clock stays " << ProgramMs() - servers.NowMs() << " ms from the server's";
        EXPECT_TRUE(ClockShowsProgramTime()) << platform::ToUtf8(ClockText());
        XyTrailGoesOn(step.after);
        AlarmShowsServerTime(servers, step.after);
        ChangingStation::ReadTheStation(step.after);
    }
    BackToTrueTime(servers);
}

// The back-up server, on another PC, active beside the main one: the
// station's time synchronisation takes its time, and the time service it
// asks moves the station's clock, back ten minutes and forward again.
TEST(ChangingStation, TheTimeSynchronisationStepsTheStationsClockBackAndForward)
{
    using namespace ChangingStationClock;
    ASSERT_NE(MainFrame(), nullptr);
    StandInTimedated* timedated = OperatorRun::Station().TimeService();
    if (timedated == nullptr)
        GTEST_SKIP() << "no dbus-daemon here: the station allows no machine changes";
    Servers servers;
    ASSERT_TRUE(servers.Backup().SetServerState(PeerWatch::kActiveState));
    // The back-up goes back to standby however the steps end.
    struct Standby {
        Servers& servers;
        ~Standby()
        {
            servers.SetServersOffsetMs(0);
            servers.Backup().SetServerState(PeerWatch::kStandbyState);
        }
    } standby{servers};
    const struct {
        int64_t offsetMs;
        const char* after;
    } steps[] = {{-10 * kMinuteMs, "synchronised-back-10min"}, {0, "synchronised-forward-again"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.after);
        const std::size_t asked = timedated->Times().size();
        ASSERT_TRUE(servers.SetServersOffsetMs(step.offsetMs));
        EXPECT_TRUE(WaitFor(
            [&] {
                return timedated->Times().size() > asked
                    && std::llabs(ProgramMs() - servers.NowMs()) < kFollowsWithinMs;
            },
            kTimeSyncWaitMs))
            << "the station's clock stays " << ProgramMs() - servers.NowMs() << " ms from the server's after "
            << timedated->Times().size() - asked << " times set";
        EXPECT_TRUE(ClockShowsProgramTime()) << platform::ToUtf8(ClockText());
        XyTrailGoesOn(step.after);
        AlarmShowsServerTime(servers, step.after);
        ChangingStation::ReadTheStation(step.after);
    }
}

// The servers' clocks carried through the change to summer time and back
// in Central Europe: the station passes each change on its own clock; its
// clock, the alarm line and the log chart's time grid read the new hour,
// and the older trend areas the spring change's.
TEST(ChangingStation, DaylightSavingChanges)
{
    using namespace ChangingStationClock;
    ASSERT_NE(MainFrame(), nullptr);
    const int64_t spring = NextChangeMs(3);
    const int64_t autumn = NextChangeMs(10);
    if (OffsetSecondsAt(spring - 1000) == OffsetSecondsAt(spring + 1000)
        || OffsetSecondsAt(autumn - 1000) == OffsetSecondsAt(autumn + 1000)) {
        const char* zone = std::getenv("TZ");
        GTEST_SKIP() << "the station's zone (TZ=" << (zone != nullptr ? zone : "")
                     << ") does not change with Central Europe's daylight saving; the run sets TZ=Europe/Berlin";
    }
    Servers servers;
    const struct {
        int64_t changeMs;
        // The first hour after the change, the hour the chart may not name.
        int hourAfter;
        int hourNotShown;
        const char* after;
    } changes[] = {{spring, 3, 2, "after-spring-change"}, {autumn, 2, 3, "after-autumn-change"}};
    for (const auto& change : changes) {
        SCOPED_TRACE(change.after);
        ASSERT_TRUE(servers.SetOffsetMs(change.changeMs - kBeforeChangeMs - TrueMs()));
        ASSERT_TRUE(ProgramFollows(servers))
            << "the station's clock stays " << ProgramMs() - servers.NowMs() << " ms from the server's";
        EXPECT_LT(ProgramMs(), change.changeMs) << "the station's clock is past the change already";
        ASSERT_TRUE(WaitFor([&] { return ProgramMs() > change.changeMs + 2000; }, kWaitMs + kBeforeChangeMs));
        char first[8];
        std::snprintf(first, sizeof first, "%02d:0", change.hourAfter);
        EXPECT_TRUE(
            WaitFor([&] { return ClockText().find(platform::ToUtf16(first)) != std::u16string::npos; }, kWaitMs))
            << platform::ToUtf8(ClockText());
        AlarmShowsServerTime(servers, change.after);
        ChartGridReads(change.hourNotShown, change.after);
        const bool forward = change.hourAfter > change.hourNotShown;
        if (!forward)
            TrendsGoOnPastTheChange(change.changeMs, change.after);
        OlderTrendAxesRead(change.hourNotShown, forward, change.after);
        ChangingStation::ReadTheStation(change.after);
    }
    BackToTrueTime(servers);
    EXPECT_TRUE(ClockShowsProgramTime()) << platform::ToUtf8(ClockText());
    ChangingStation::ReadTheStation("daylight-saving-true-time-again");
}

// The night the clocks go back, the servers' clocks (and the station's with
// the main one's) ten minutes back at 02:40 summer time, as a time
// synchronisation steps them, and on to 02:05 winter time: the trend logs
// hold 02:30 after 02:40 and the older trend page's top area reads the rows
// of each pass at their moments, its window and curves up to now.
TEST(ChangingStation, AClockStepBackInTheRepeatedHourLeavesTheOlderTrendAreaOnTime)
{
    using namespace ChangingStationClock;
    ASSERT_NE(MainFrame(), nullptr);
    const int64_t autumn = NextChangeMs(10);
    if (OffsetSecondsAt(autumn - 1000) == OffsetSecondsAt(autumn + 1000))
        GTEST_SKIP() << "the station's zone does not change with Central Europe's daylight saving";
    Servers servers;
    // 02:39:55 summer time, until the rows pass 02:40.
    ASSERT_TRUE(servers.SetOffsetMs(autumn - 20 * kMinuteMs - 5 * 1000 - TrueMs()));
    ASSERT_TRUE(ProgramFollows(servers));
    ASSERT_TRUE(WaitFor([&] { return ProgramMs() > autumn - 20 * kMinuteMs + 5 * 1000; }, kWaitMs));
    ASSERT_TRUE(servers.SetOffsetMs(servers.NowMs() - 10 * kMinuteMs - TrueMs()));
    ASSERT_TRUE(ProgramFollows(servers));
    EXPECT_EQ(LocalHourMinute(ProgramMs()), u"02:30");
    Settle(5000);
    // On to 02:05 winter time: the servers log the rows between.
    ASSERT_TRUE(servers.SetOffsetMs(autumn + 5 * kMinuteMs - TrueMs()));
    ASSERT_TRUE(ProgramFollows(servers));
    OlderTopAreaReadsItsWindow("clock-back-in-repeated-hour");
    BackToTrueTime(servers);
}

// The Trends page left open three minutes, then its clock stepped back ten:
// its log chart asks on at its source's pace, so its newest sample stays
// within that pace of now, and is not left ahead of the clock after the step.
TEST(ChangingStation, TheTrendsPagesLogChartKeepsUpWithTheClockWhileItStaysOpen)
{
    using namespace ChangingStationClock;
    ASSERT_NE(MainFrame(), nullptr);
    Servers servers;
    ASSERT_TRUE(ShowPageThroughStatusBar("Trends.vemx")) << ActivePageFile();
    constexpr int64_t kTicksPerMs = 10000;
    // The log storage keeps a row a second; the chart asks once a period.
    constexpr int64_t kRowStepMs = 1000;
    std::string problem;
    const auto withinPace = [&] {
        const std::vector<Drawing::Windows::LogChart*> charts
            = ElementsOf<Drawing::Windows::LogChart>(ActivePageElement());
        if (charts.empty() || charts.front()->GetCollector() == nullptr) {
            problem = "no log chart collecting";
            return false;
        }
        Drawing::Windows::LogChart& chart = *charts.front();
        const int64_t paceMs = chart.GetCollector()->GetPeriodMs() + kRowStepMs;
        const int64_t now = ProgramMs();
        std::shared_lock lock(chart.GetLock());
        int64_t newest = 0;
        for (uint32_t r = 0; r < chart.GetRunCount(); ++r) {
            Drawing::Windows::IChannelValueLogHistory* history = chart.GetRun(r)->GetHistory();
            if (history != nullptr && !history->GetPoints().empty())
                newest = std::max(newest, history->GetPoints().back().ticks / kTicksPerMs);
        }
        problem = "the newest sample is " + ChangingStation::LocalText(newest / 1000, "%F %T") + ", the clock's now "
            + ChangingStation::LocalText(now / 1000, "%F %T");
        return newest >= now - paceMs && newest <= now + kRowStepMs;
    };
    // Read every half minute for three minutes on the page.
    const auto start = std::chrono::steady_clock::now();
    do {
        EXPECT_TRUE(WaitFor(withinPace, kWaitMs)) << problem;
        Settle(30000);
    } while (std::chrono::steady_clock::now() - start < std::chrono::minutes(3));
    Screenshot("changing-trends-log-chart-after-three-minutes");
    ASSERT_TRUE(servers.SetOffsetMs(-10 * kMinuteMs));
    ASSERT_TRUE(ProgramFollows(servers));
    EXPECT_TRUE(WaitFor(withinPace, kWaitMs)) << problem;
    Settle(10000);
    EXPECT_TRUE(WaitFor(withinPace, kWaitMs)) << problem;
    Screenshot("changing-trends-log-chart-after-clock-back");
    BackToTrueTime(servers);
}

// The Trends page left open through a ten-minute step back, the station's
// clock stepped a quarter minute before its servers' (a server and the
// station need not step together; the servers' memory keeps its rows from
// ahead of the new clock until they step): within two minutes the trend
// memory's chart draws its curves up to now again, and the log chart, read
// every second for a minute, never paints its runs without curves.
TEST(ChangingStation, TheTrendsPagesChartsFollowAStepBackWhileItStaysOpen)
{
    using namespace ChangingStationClock;
    ASSERT_NE(MainFrame(), nullptr);
    Servers servers;
    ASSERT_TRUE(ShowPageThroughStatusBar("Trends.vemx")) << ActivePageFile();
    constexpr int64_t kTicksPerMs = 10000;
    // The memory keeps a row a second; the chart reads once a period.
    constexpr int64_t kRowStepMs = 1000;
    constexpr int kFollowWithinMs = 120 * 1000;
    constexpr int kPicturedSeconds = 60;
    std::string problem;
    const auto memoryUpToNow = [&] {
        problem = "no trend memory chart collecting";
        bool any = false;
        for (Drawing::Windows::TrendChart* chart : ElementsOf<Drawing::Windows::TrendChart>(ActivePageElement())) {
            if (!chart->GetShowMemoryTrending() || chart->UsesFixedWindow() || chart->GetCollector() == nullptr
                || dynamic_cast<Drawing::Windows::LogChart*>(chart) != nullptr)
                continue;
            any = true;
            const int64_t paceMs = chart->GetCollector()->GetPeriodMs() + kRowStepMs;
            const int64_t now = ProgramMs();
            std::shared_lock lock(chart->GetLock());
            for (uint32_t r = 0; r < chart->GetRunCount(); ++r) {
                const Drawing::Windows::IChannelValueLogHistory* history = chart->GetRun(r)->GetHistory();
                const int64_t newest = history != nullptr && !history->GetPoints().empty()
                    ? history->GetPoints().back().ticks / kTicksPerMs
                    : 0;
                if (newest < now - paceMs || newest > now + kRowStepMs || chart->GetRun(r)->GetPoints().size() < 2) {
                    problem = "run " + std::to_string(r) + "'s newest sample is "
                        + ChangingStation::LocalText(newest / 1000, "%F %T") + ", the clock's now "
                        + ChangingStation::LocalText(now / 1000, "%F %T");
                    return false;
                }
            }
        }
        return any;
    };
    // Every log chart's runs that hold samples drew curves at the last paint.
    const auto logCurvesDrawn = [&] {
        for (Drawing::Windows::LogChart* chart : ElementsOf<Drawing::Windows::LogChart>(ActivePageElement())) {
            std::shared_lock lock(chart->GetLock());
            std::size_t points = 0;
            for (uint32_t r = 0; r < chart->GetRunCount(); ++r)
                points += chart->GetRun(r)->GetPoints().size();
            if (points < 2) {
                problem = "the log chart's runs drew " + std::to_string(points) + " points";
                return false;
            }
        }
        return true;
    };
    ASSERT_TRUE(WaitFor(memoryUpToNow, kChartWaitMs)) << problem;
    ASSERT_TRUE(WaitFor(logCurvesDrawn, kChartWaitMs)) << problem;
    constexpr int kServersLagMs = 15 * 1000;
    OperatorRun::Station().ChangingClock()->StepWall(std::chrono::milliseconds(-10 * kMinuteMs));
    Settle(kServersLagMs);
    ASSERT_TRUE(servers.SetServersOffsetMs(-10 * kMinuteMs));
    ASSERT_TRUE(ProgramFollows(servers));
    EXPECT_TRUE(WaitFor(memoryUpToNow, kFollowWithinMs)) << problem;
    Screenshot("changing-trends-memory-chart-after-clock-back");
    int blank = 0;
    for (int second = 0; second < kPicturedSeconds; ++second) {
        Settle(1000);
        if (!logCurvesDrawn()) {
            ++blank;
            ADD_FAILURE() << second << " s on: " << problem;
            Screenshot("changing-trends-log-chart-blank-" + std::to_string(second));
        }
    }
    EXPECT_EQ(blank, 0);
    BackToTrueTime(servers);
}
