#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOTrendArea.h"
#include "MimicServer/CMOTrendChart.h"
#include "MimicServer/CMOTrendDlg.h"
#include "MimicServer/CMOTrendTime.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/MimicTextLegibility.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTestSupport.h"
#include "Mimics/DrawingLib/Graphics/ColorDifference.h"
#include "TestSupport/CivilSeconds.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/ShiftedClock.h"
#include "TestSupport/TimeZoneGuard.h"
#include "platform/ProgramClock.h"
#include "platform/TimeBases.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QColor>
#include <QCoreApplication>
#include <QDateEdit>
#include <QImage>
#include <QPushButton>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using TrendTests::LocalSeconds;
using TrendTests::ScratchFolder;

// Moments of UTC calendar fields, which the axis reads as they are while the
// station shows GMT.
using TestSupport::UtcSeconds;

// A reading of the given seconds, as the axis and the dialog hand them on.
std::chrono::local_seconds Reading(int64_t seconds)
{
    return std::chrono::local_seconds{std::chrono::seconds{seconds}};
}

// ------------------------------------------------------------- time axis

TEST(TrendAreaTime, TitlesAndTickLabelsFollowTheSpanAndTheAxisWidth)
{
    struct Case {
        int64_t start;
        int64_t end;
        int32_t width;
        const char* title;
        const char* endLabel;
    };
    const Case cases[] = {
        {UtcSeconds(2024, 5, 6, 8 * 3600), UtcSeconds(2024, 5, 6, 10 * 3600), 300, "t (hh:mm)", "10:00"},
        {UtcSeconds(2024, 5, 6, 8 * 3600), UtcSeconds(2024, 5, 6, 8 * 3600 + 4 * 60), 300, "t (hh:mm:ss)", "08:04:00"},
        {UtcSeconds(2024, 5, 6, 8 * 3600), UtcSeconds(2024, 5, 9, 8 * 3600), 300, "t (DD-MM hh)", "09-05 08"},
        {UtcSeconds(2024, 5, 6, 8 * 3600), UtcSeconds(2024, 9, 6, 8 * 3600), 300, "t (DD-MM)", "06-09"},
        {UtcSeconds(2023, 12, 31, 23 * 3600), UtcSeconds(2024, 1, 1, 1 * 3600), 300, "t (DD-MM-YYYY hh:mm)",
         "01-01-2024 01:00"},
        {UtcSeconds(2024, 12, 31, 23 * 3600), UtcSeconds(2025, 1, 1, 1 * 3600), 8000, "t (DD-MM-YYYY hh:mm:ss)",
         "01-01-2025 01:00:00"},
        {UtcSeconds(2100, 2, 28, 12 * 3600), UtcSeconds(2100, 3, 1, 12 * 3600), 300, "t (DD-MM hh)", "01-03 12"},
        {UtcSeconds(2020, 1, 1, 0), UtcSeconds(2030, 1, 1, 0), 300, "t (DD-MM-YYYY)", "01-01-2030"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        CMOTrendTimeAxis axis;
        axis.EnableLabels();
        axis.SetWidth(c.width);
        EXPECT_EQ(axis.tickLabel(1e6), "");
        axis.SetWindow(c.start, c.end, false);
        EXPECT_STREQ(axis.title(), c.title);
        EXPECT_EQ(axis.tickLabel(axis.maximum()), c.endLabel);
        EXPECT_EQ(CMOTrendTime::TimeOf(axis.maximum(), c.start, c.end), c.end);
        // A value of one day or less (1 January, midnight) reads as no time.
        EXPECT_EQ(CMOTrendTime::TimeOf(axis.minimum(), c.start, c.end), axis.minimum() > 86400 ? c.start : 0);
    }
}

// Under GMT the axis reads the UTC calendar, under local time the host's
// display reading, which is taken once.
TEST(TrendAreaTime, TheLocalDisplayShowsTheAxisInTheHostsDisplayTime)
{
    const int64_t start = UtcSeconds(2024, 5, 6, 8 * 3600);
    const int64_t end = UtcSeconds(2024, 5, 6, 10 * 3600);
    struct Case {
        bool local;
        const char* endLabel;
    };
    for (const Case& c : {Case{false, "10:00"}, Case{true, "12:00"}}) {
        CMOTrendTimeAxis axis;
        axis.EnableLabels();
        axis.SetWidth(300);
        axis.SetDisplayTime([](std::chrono::sys_seconds moment) {
            return std::chrono::local_seconds{moment.time_since_epoch()} + std::chrono::hours{2};
        });
        axis.SetWindow(start, end, c.local);
        EXPECT_STREQ(axis.title(), "t (hh:mm)");
        EXPECT_EQ(axis.tickLabel(axis.maximum()), c.endLabel) << c.local;
    }
}

// Across the spring change (Berlin, 02:00 becomes 03:00) the axis counts the
// seconds that pass: no empty hour opens, and the labels go forward.
TEST(TrendAreaTime, TheAxisGoesForwardThroughAChangeOfTheLocalOffset)
{
    TestSupport::TimeZoneGuard zone("Europe/Berlin");
    const int64_t start = UtcSeconds(2026, 3, 28, 23 * 3600 + 50 * 60); // 00:50 winter time
    const int64_t end = start + 2 * 3600;                               // 03:50 summer time
    for (int64_t t = start; t <= end; t += 600)
        EXPECT_EQ(CMOTrendTime::Position(t, start) - CMOTrendTime::Position(start, start), t - start);

    CMOTrendTimeAxis axis;
    axis.EnableLabels();
    axis.SetWidth(300);
    axis.SetDisplayTime([](std::chrono::sys_seconds moment) {
        const std::time_t t = moment.time_since_epoch().count();
        std::tm fields{};
        localtime_r(&t, &fields);
        return std::chrono::local_seconds{moment.time_since_epoch()} + std::chrono::seconds{fields.tm_gmtoff};
    });
    axis.SetWindow(start, end, true);
    std::vector<std::string> labels;
    for (double value = std::ceil(axis.minimum() / 1800) * 1800; value <= axis.maximum(); value += 1800)
        labels.push_back(axis.tickLabel(value));
    EXPECT_EQ(labels, (std::vector<std::string>{"01:00", "01:30", "03:00", "03:30"}));
    EXPECT_EQ(axis.tickLabel(axis.minimum()), "00:50");
    EXPECT_EQ(axis.tickLabel(axis.maximum()), "03:50");
}

// The ticks stand at times their labels name exactly: a window that starts
// and ends between whole minutes gets its ticks on round minutes, not on
// quarters of its span that the minute labels would round.
TEST(TrendAreaTime, TicksStandAtTimesTheirLabelsNameExactly)
{
    struct Case {
        const char* what;
        int64_t start;
        int64_t span;
        int32_t width;
        std::vector<std::string> labels;
    };
    const int64_t at = UtcSeconds(2024, 5, 6, 10 * 3600 + 27 * 60 + 30); // 10:27:30
    const Case cases[] = {
        {"ten minutes from 10:27:30", at, 600, 300, {"10:30", "10:35"}},
        {"an hour from 10:27:30", at, 3600, 300, {"10:30", "10:45", "11:00", "11:15"}},
        {"four minutes, to the second", at, 240, 300, {"10:28:00", "10:29:00", "10:30:00", "10:31:00"}},
        {"three days by the hour", at, 3 * 86400, 300, {"07-05 00", "08-05 00", "09-05 00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMOTrendTimeAxis axis;
        axis.EnableLabels();
        axis.SetWidth(c.width);
        axis.SetWindow(c.start, c.start + c.span, false);
        std::vector<std::string> labels;
        for (const double value : axis.tickValues()) {
            EXPECT_GE(value, axis.minimum());
            EXPECT_LE(value, axis.maximum());
            labels.push_back(axis.tickLabel(value));
        }
        EXPECT_EQ(labels, c.labels);
    }
}

// Ticks a day apart, the local display on, over the day the clock goes back:
// each stands at a midnight, and each day is named once.
TEST(TrendAreaTime, DayTicksStandAtMidnightsThroughTheDayTheClockGoesBack)
{
    struct Case {
        const char* zone;
        int month;
        int day;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {"Europe/Berlin", 10, 29, {"30-10 00", "31-10 00", "01-11 00"}},
        {"America/New_York", 11, 5, {"06-11 00", "07-11 00", "08-11 00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        TestSupport::TimeZoneGuard zone(c.zone);
        const int64_t start = LocalSeconds(2027, c.month, c.day, 10);
        CMOTrendTimeAxis axis;
        axis.EnableLabels();
        axis.SetWidth(300);
        axis.SetDisplayTime([](std::chrono::sys_seconds moment) { return platform::LocalReading(moment); });
        axis.SetWindow(start, start + 3 * 86400 + 3600 - 600, true);
        std::vector<std::string> labels;
        for (const double value : axis.tickValues())
            labels.push_back(axis.tickLabel(value));
        EXPECT_EQ(labels, c.labels);
    }
}

TEST(TrendAreaTime, TheEndOfAYearAddsTheDaysOfEveryYearBetween)
{
    const int64_t start = LocalSeconds(2023, 12, 31, 23, 0);
    EXPECT_EQ(CMOTrendTime::Position(start, start), 365 * 86400.0 + 23 * 3600);
    EXPECT_EQ(CMOTrendTime::Position(LocalSeconds(2024, 1, 1, 1, 0), start), (365 + 1) * 86400.0 + 3600);
    EXPECT_EQ(CMOTrendTime::Position(LocalSeconds(2025, 1, 1), start), (365 + 366 + 1) * 86400.0);
    // The Gregorian rule: 2100, divisible by four, has 365 days.
    EXPECT_EQ(CMOTrendTime::Position(LocalSeconds(2101, 1, 1), LocalSeconds(2100, 2, 1)), (365 + 1) * 86400.0);
    // 2100 is no leap year: 1 March follows 28 February.
    const int64_t february = LocalSeconds(2100, 2, 28, 12, 0);
    EXPECT_EQ(CMOTrendTime::Position(LocalSeconds(2100, 3, 1, 12, 0), february), 60 * 86400.0 + 12 * 3600);
    EXPECT_EQ(CMOTrendTime::TimeOf(86400, february, february), 0);
}

TEST(TrendAreaTime, DateFormatsFollowTheLocaleOrderAndSeparator)
{
    EXPECT_EQ(CMOTrendTime::DateFormat(1, "."), "%d.%m.%Y");
    EXPECT_EQ(CMOTrendTime::DateFormat(0, "/"), "%m/%d/%Y");
    EXPECT_EQ(CMOTrendTime::DateFormat(2, "-"), "%Y-%m-%d");
    EXPECT_EQ(CMOTrendTime::TimeFormat(":"), "%H:%M:%S");
    EXPECT_EQ(CMOTrendTime::Format("%d.%m.%Y", Reading(UtcSeconds(2024, 3, 5, 0))), "05.03.2024");
    struct Case {
        const char* date;
        int32_t order;
        const char* separator;
    };
    for (const Case c : {Case{"dd.MM.yyyy", 1, "."}, Case{"M/d/yy", 0, "/"}, Case{"yyyy-MM-dd", 2, "-"}}) {
        const QLocaleFormats formats = TrendFormatsOf(QString::fromUtf8(c.date), QStringLiteral("HH:mm"));
        EXPECT_EQ(formats.order, c.order) << c.date;
        EXPECT_EQ(formats.dateSeparator, c.separator) << c.date;
        EXPECT_EQ(formats.timeSeparator, ":");
    }
}

TEST(TrendAreaTime, AValueAxisTurnedUpsideDownMirrorsItsLabels)
{
    CMOTrendValueAxis axis;
    axis.EnableLabels();
    EXPECT_EQ(axis.tickLabel(3), "");
    axis.SetMaximum(0);
    axis.SetMinimum(100);
    EXPECT_EQ(axis.tickLabel(25), " 75");
    CMOTrendValueAxis plain;
    plain.EnableLabels();
    plain.SetMinimum(0);
    plain.SetMaximum(100);
    EXPECT_EQ(plain.tickLabel(25), "25");
}

TEST(TrendAreaFixedGroups, OnlyWholeGroupNumbersMatch)
{
    struct Case {
        const char16_t* list;
        int32_t group;
        bool listed;
    };
    const Case cases[] = {{u"7,", 7, true},       {u"17,", 7, false}, {u"3, 7,12,", 12, true},
                          {u"3, 7,12,", 7, true}, {u"7", 7, false},   {u"", 7, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CMOTrendArea::ListsGroup(c.list, c.group), c.listed);
}

// ------------------------------------------------------------- on a graph

class TrendAreaGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        window = std::make_unique<QWidget>();
        graph = std::make_unique<LxGraph>(window.get(), 1);
    }
    static TrendPenInfo Pen(int32_t channel, double low, double high)
    {
        TrendPenInfo pen;
        pen.channel = channel;
        pen.rangeLow = low;
        pen.rangeHigh = high;
        pen.limit = high * 0.8;
        pen.valueFormat = "%8.1f";
        return pen;
    }
    std::unique_ptr<QWidget> window;
    std::unique_ptr<LxGraph> graph;
};

TEST_F(TrendAreaGraphTest, CommonScaleDrawsEachPenOnTheWidestRange)
{
    CMOTrendLxGrapher grapher(graph.get(), nullptr, {10, 10, 300, 200}, true, 1.0, true, true);
    CMOTrendLxChart* first = grapher.AddPen(0, Pen(1, 0, 100), {});
    CMOTrendLxChart* second = grapher.AddPen(1, Pen(2, 0, 10), {});
    CMOTrendLxChart* flat = grapher.AddPen(2, Pen(3, 5, 5), {});
    grapher.Rescale(0xFFFFFF);
    EXPECT_EQ(grapher.CurveCount(), 3);
    EXPECT_EQ(grapher.CommonMinimum(), 0);
    EXPECT_EQ(grapher.CommonMaximum(), 100);
    EXPECT_EQ(second->Mapped(5), 50);
    EXPECT_EQ(first->Mapped(5), 5);
    EXPECT_EQ(flat->Scale(), 1.0);
    EXPECT_EQ(grapher.yAxis(), first->OwnAxis());
    EXPECT_EQ(grapher.yMinimum(), 0);
    EXPECT_EQ(grapher.yMaximum(), 100);
    // The second pen's limit 8 sits at 80 on the common axis.
    ASSERT_NE(second->LimitLine(), nullptr);
    EXPECT_EQ(second->LimitLine()->y(), 10 + 200 - 160);
}

TEST_F(TrendAreaGraphTest, AnEmptyTagShowsTheChannelWhenNoChannelColumnDoes)
{
    for (const bool channelColumn : {false, true}) {
        SCOPED_TRACE(channelColumn);
        CMOTrendLxGrapher grapher(graph.get(), nullptr, {10, 10, 300, 200}, false, 1.0, false, false);
        CMOTrendLxLegend::Style style;
        style.columnBits = 1 | 2 | 8 | (channelColumn ? 128 : 0);
        CMOTrendLxLegend legend(&grapher, {10, 250, 600, 200}, style, {"D", "T", "C", "H", "L", "V", "U"});
        legend.SetPenCount(2);
        TrendPenInfo pen = Pen(1234, 0, 100);
        pen.color = 0x00FF00;
        legend.SetPen(0, pen, false);
        TrendPenInfo tagged = Pen(77, 0, 10);
        tagged.tag = "PUMP";
        legend.SetPen(1, tagged, false);
        TrendAreaSampleBlock::Row row{};
        row[0].value = 42.25;
        legend.SetValues(row);
        legend.Invalidate();
        legend.Update();
        EXPECT_STREQ(legend.Cell(CMOTrendLxLegend::Tag, 0)->element()->string(), channelColumn ? "" : "01234");
        EXPECT_STREQ(legend.Cell(CMOTrendLxLegend::Tag, 1)->element()->string(), "PUMP");
        EXPECT_EQ(legend.Cell(CMOTrendLxLegend::Tag, 0)->element()->foreground(), 0x00FF00u);
        EXPECT_STREQ(legend.Cell(CMOTrendLxLegend::Value, 0)->element()->string(), "    42.2");
        if (channelColumn) {
            EXPECT_STREQ(legend.Cell(CMOTrendLxLegend::Channel, 0)->element()->string(), "01234");
        }
        EXPECT_EQ(legend.Cell(CMOTrendLxLegend::Tag, 2)->element()->show(), 0);
    }
}

// ------------------------------------------------------------- the dialog

TEST(TrendAreaDialog, FontCaptionAndTheOfferedTime)
{
    TestSupport::EnsureQtApplication();
    EXPECT_EQ(CMOTrendDlg::FontSizeFor(96), 80);
    EXPECT_EQ(CMOTrendDlg::FontSizeFor(120), 70);
    EXPECT_EQ(CMOTrendDlg::CaptionFor(5), "Unknown window");
    TrendWindowRequest request;
    request.mode = 1;
    request.offered = Reading(UtcSeconds(2024, 3, 5, 8 * 3600));
    request.proposed = Reading(UtcSeconds(2024, 3, 6, 9 * 3600 + 30 * 60));
    request.dateFormat = "%d-%m-%Y";
    request.timeFormat = "%H:%M:%S";
    CMOTrendDlg dialog(request);
    EXPECT_EQ(dialog.DateEditor()->date(), QDate(2024, 3, 6));
    dialog.DateEditor()->setDate(QDate(2024, 3, 9));
    dialog.OfferedButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.Chosen().Typed().has_value());
    EXPECT_EQ(dialog.DateEditor()->date(), QDate(2024, 3, 5));
    CMOTrendDlg edited(request);
    edited.DateEditor()->setDate(QDate(2024, 3, 9));
    edited.OkButton()->click();
    EXPECT_EQ(edited.Chosen().Typed(), Reading(UtcSeconds(2024, 3, 9, 9 * 3600 + 30 * 60)));
}

// The date picker writes its date as the offered date beside it is written,
// whatever the locale's own words for a date.
TEST(TrendAreaDialog, TheDatePickerReadsAsTheOfferedDate)
{
    TestSupport::EnsureQtApplication();
    struct Case {
        const char* pattern;
        const char* display;
        const char* shown;
    };
    for (const Case& c : {Case{"%d-%m-%Y", "dd-MM-yyyy", "06-03-2024"}, Case{"%m/%d/%Y", "MM/dd/yyyy", "03/06/2024"},
                          Case{"%Y.%m.%d", "yyyy.MM.dd", "2024.03.06"}}) {
        TrendWindowRequest request;
        request.mode = 2;
        request.offered = Reading(UtcSeconds(2024, 3, 5, 8 * 3600));
        request.proposed = Reading(UtcSeconds(2024, 3, 6, 9 * 3600 + 30 * 60));
        request.dateFormat = c.pattern;
        request.timeFormat = "%H:%M:%S";
        const CMOTrendDlg dialog(request);
        EXPECT_EQ(dialog.DateEditor()->displayFormat().toStdString(), c.display) << c.pattern;
        EXPECT_EQ(dialog.DateEditor()->text().toStdString(), c.shown) << c.pattern;
    }
}

// ------------------------------------------------------------- the area

// highs: the pens' high ranges in turn; none: each pen 0..100.
std::string OlderLog(int group, int columns, int64_t first, int64_t step, int rows, const std::vector<int>& highs = {})
{
    char line[64];
    std::snprintf(line, sizeof line, "%03d,Tanks,\n", group);
    std::string text = line;
    const char* labels[]
        = {"Channel", "Tag", "Description", "High", "Low", "Limit 1", "Limit 2", "Unit", "Decimals", "Time"};
    for (int l = 0; l < 10; ++l) {
        text += std::string(labels[l]) + ",";
        for (int k = 0; k < columns; ++k) {
            switch (l) {
            case 0:
                text += std::to_string(1001 + k);
                break;
            case 1:
                text += k == 0 ? "" : "LT" + std::to_string(k);
                break;
            case 3:
                text += highs.empty() ? "100" : std::to_string(highs[static_cast<std::size_t>(k) % highs.size()]);
                break;
            case 4:
                text += "0";
                break;
            case 8:
                text += "1";
                break;
            default:
                text += "x";
                break;
            }
            text += ",";
        }
        text += "\n";
    }
    for (int r = 0; r < rows; ++r) {
        text += TrendTests::Stamp(first + r * step) + ",";
        for (int k = 0; k < columns; ++k) {
            char value[32];
            std::snprintf(value, sizeof value, "%8.1f,", 10.0 * (k + 1) + r % 10);
            text += value;
        }
        text += "\n";
    }
    return text;
}

class TrendAreaPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        window = std::make_unique<QWidget>();
        CMOTrendArea::Services services;
        const std::filesystem::path path = folder.Path();
        services.dataHost.trendFolder = [this, path] { return folderAbsent ? path / "absent" : path; };
        services.dialog = [this](const TrendWindowRequest& request,
                                 const PageBoxes::Watch& owner) -> std::optional<TrendWindowChoice> {
            requests.push_back(request);
            WhileOpen("dialog", owner);
            // The zone changes while the dialog is open.
            displayShift += shiftWhileOpen;
            if (answers.empty())
                return std::nullopt;
            const std::optional<int64_t> answer = answers.front();
            answers.erase(answers.begin());
            if (!answer)
                return std::nullopt;
            if (*answer == kOffered)
                return TrendWindowChoice::Offered();
            return TrendWindowChoice::Reading(Reading(*answer));
        };
        services.message = [this](int32_t id, const PageBoxes::Watch& owner) {
            messages.push_back(id);
            WhileOpen("message", owner);
        };
        services.prompt = [this](const TrendAreaMessage&, const std::u16string&, const PageBoxes::Watch& owner) {
            WhileOpen("prompt", owner);
            return true;
        };
        services.display.local = [this] { return localDisplay; };
        services.display.toDisplay = [this](std::chrono::sys_seconds moment) {
            if (pcZoneDisplay)
                return platform::LocalReading(moment);
            return std::chrono::local_seconds{moment.time_since_epoch()} + std::chrono::seconds{displayShift};
        };
        CMOTrendArea::SetServices(services);
    }
    void TearDown() override
    {
        page.reset();
        CMOTrendArea::SetServices(std::nullopt);
        std::error_code ignored;
        std::filesystem::remove(PagePath(), ignored);
    }
    static std::filesystem::path PagePath()
    {
        return std::filesystem::path(::testing::TempDir())
            / ("TrendAreaPageTest-" + std::to_string(::getpid()) + ".lxp");
    }
    void Load(const std::string& dataSource)
    {
        const std::filesystem::path path = PagePath();
        {
            std::ofstream out(path);
            out << R"(<LooxPage format="1" background="#000000" foreground="#FFFFFF">
 <primitive x="0" y="0">
  <dynamic kind="plain" dataSource=")"
                << dataSource << R"("/>
  <rect name="MO:TA:0001" x="20" y="20" w="600" h="420"/>
  <rect name="TRENDBOX" x="60" y="40" w="400" h="200"/>
  <rect name="TREND" x="60" y="40" w="400" h="200"/>
  <rect name="LEGENDBOX" x="60" y="300" w="520" h="120" fill="2" bg="#101010" fg="#E0E0E0"/>
  <text name="DESCR1" x="60" y="290" font="-*-Arial-regular-r-normal-*-11-*-*-*-p-*-iso8859-1"/>
 </primitive>
</LooxPage>
)";
        }
        page = std::make_unique<CMimic>();
        ASSERT_TRUE(page->Load(path, window.get(), 0));
        LxPrimitive** primitives = nullptr;
        int32_t count = 0;
        page->GetPrimitiveArray(primitives, count);
        for (int32_t i = 0; i < count; ++i)
            page->CreateObjectFor(primitives[i], &context, nullptr);
        CMimic::FreePrimitiveArray(primitives);
        area = dynamic_cast<CMOTrendArea*>(page->FindObjectByName(u"MO:TA:0001"));
    }
    // Refreshes as the view timer would until the curves hold points.
    bool RefreshUntilDrawn()
    {
        const auto end = std::chrono::steady_clock::now() + TrendTests::kPatience;
        while (std::chrono::steady_clock::now() < end) {
            area->Refresh(&context, false);
            if (area->PenCount() > 0 && area->Grapher() != nullptr && area->Grapher()->Curve(0) != nullptr
                && area->Grapher()->Curve(0)->data() != nullptr && !area->Grapher()->Curve(0)->data()->points().empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // A box the services open: the page goes while it is open when asked to.
    void WhileOpen(const std::string& box, const PageBoxes::Watch& owner)
    {
        if (box != pageGoesIn)
            return;
        const std::shared_ptr<void> hold = owner.OnGone([this] { ++closedBoxes; });
        page.reset();
        area = nullptr;
        goneSeen = owner.Gone();
    }

    ScratchFolder folder;
    bool folderAbsent = false;
    std::string pageGoesIn;
    int closedBoxes = 0;
    bool goneSeen = false;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<CMimic> page;
    MimicRefreshContext context;
    CMOTrendArea* area = nullptr;
    std::vector<TrendWindowRequest> requests;
    // An answer: the offered time's button.
    static constexpr int64_t kOffered = std::numeric_limits<int64_t>::min();
    std::vector<std::optional<int64_t>> answers;
    std::vector<int32_t> messages;
    // The display zone is the PC's (TZ) instead of a shift.
    bool pcZoneDisplay = false;
    // The station's local-time display: two hours ahead of the logs.
    static constexpr int64_t kDisplayShift = 7200;
    int64_t displayShift = kDisplayShift;
    int64_t shiftWhileOpen = 0;
    bool localDisplay = false;
};

const int64_t kLogStart = LocalSeconds(2024, 3, 5, 8, 0, 0);

void WriteGroupLog(const std::filesystem::path& folder, int group, int columns, const std::vector<int>& highs = {})
{
    char name[64];
    std::snprintf(name, sizeof name, "%03d_20240305_001.csv", group);
    TrendTests::WriteFile(folder / name, OlderLog(group, columns, kLogStart, 10, 720, highs));
}

// The operator reads each curve on the value axis only where the axis's
// labels are the curve's own range, else from the legend's range columns.
TEST_F(TrendAreaPageTest, EachCurveIsReadOnItsOwnRangeOnTheAxisOrInTheLegend)
{
    struct Case {
        const char* what;
        const char* dataSource;
        std::vector<int> highs;
        bool misreadingAxis;
        std::size_t unread;
    };
    const Case cases[] = {
        {"common scale of mixed ranges, labelled", "1@60@0@100@0@3@7", {100, 10}, true, 6},
        {"common scale of mixed ranges, labelled, ranges in the legend", "1@60@0@100@0@7@7", {100, 10}, true, 0},
        {"common scale of one range, labelled", "1@60@0@100@0@3@7", {100}, false, 0},
        {"drawn at their values, labelled", "1@60@0@100@0@3@3", {100, 10}, false, 0},
        {"common scale unlabelled, no ranges in the legend", "1@60@0@100@0@3@5", {100, 10}, false, 12},
        {"common scale unlabelled, ranges in the legend", "1@60@0@100@0@7@5", {100, 10}, false, 0},
        {"no labels and no legend", "1@60@0@100@0@0@1", {100, 10}, false, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteGroupLog(folder.Path(), 1, 15, c.highs);
        Load(c.dataSource);
        ASSERT_NE(area, nullptr);
        ASSERT_TRUE(RefreshUntilDrawn());
        const CMOTrendArea::ScalesShown shown = area->Scales();
        EXPECT_EQ(shown.misreadingAxis, c.misreadingAxis);
        EXPECT_EQ(shown.unread.size(), c.unread);
    }
}

TEST_F(TrendAreaPageTest, TheDefaultPenColoursReadOnADarkLegendAndStayApart)
{
    WriteGroupLog(folder.Path(), 1, 15);
    Load("1@60@0@100@0@3@1");
    ASSERT_NE(area, nullptr);
    for (int32_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(MimicTextLegibility::Ratio(area->PenColor(i), 0x202020), 4.5);
        EXPECT_GE(MimicTextLegibility::Ratio(area->PenColor(i), 0x000000), 4.5);
        for (int32_t j = 0; j < i; ++j)
            EXPECT_NE(area->PenColor(i), area->PenColor(j));
    }
}

// The older trend page at night: the scheme gave two pens one colour and
// most others near-identical rose or beige. On the black plot each curve is
// told apart from those before it by its hue, then by a dash, its legend
// row in the curve's colour.
TEST_F(TrendAreaPageTest, PensOfOneColourAtNightAreToldApartOnTheDarkPlot)
{
    WriteGroupLog(folder.Path(), 1, 15);
    // Long form: memory, transparent grapher and legend, grapher, legend,
    // grapher foreground, time label, legend text and axis colours, then
    // the twelve pens (0xBBGGRR).
    const uint32_t pens[12] = {0x007CDF, 0x8080C0, 0x8C8CC8, 0x90A0C8, 0x7C8CB8, 0x98A8D0,
                               0xA0A0C0, 0x88A0B0, 0x007CDF, 0x94A4C4, 0x8898C8, 0xA0B0D0};
    std::string source = "1@60@0@100@0@3@1@0@0@0@0@1052688@3618615@16777215@14737632@14737632";
    for (const uint32_t pen : pens)
        source += "@" + std::to_string(pen);
    Load(source);
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->GetSettings().longForm);
    ASSERT_TRUE(RefreshUntilDrawn());
    ASSERT_EQ(area->PenCount(), 12);
    const auto argbOf = [](uint32_t colorRef) {
        return 0xFF000000u | ((colorRef & 0xFFu) << 16) | (colorRef & 0xFF00u) | ((colorRef >> 16) & 0xFFu);
    };
    for (int32_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const CMOTrendArea::PenLook look = area->PenShown(i);
        ASSERT_NE(area->Grapher()->Curve(i), nullptr);
        EXPECT_EQ(area->Grapher()->Curve(i)->foreground(), look.color);
        EXPECT_EQ(area->Grapher()->Curve(i)->lineStyle() != 0, look.dashed);
        EXPECT_GE(MimicTextLegibility::Ratio(look.color, 0x000000), 3.0);
        for (int32_t j = 0; j < i; ++j) {
            const CMOTrendArea::PenLook earlier = area->PenShown(j);
            EXPECT_FALSE(earlier.dashed == look.dashed
                         && Drawing::ColorDifference::HueFamily(argbOf(earlier.color))
                             == Drawing::ColorDifference::HueFamily(argbOf(look.color)))
                << j << " and " << i << " alike";
        }
    }
}

// At night two pens of one hue differ on the plot only by the dash, and the
// legend showed coloured texts alone: each row now starts with a sample of
// its pen, its curve's colour (readable on the legend) and dash, which the
// screen checks read as the legend's swatches.
TEST_F(TrendAreaPageTest, EachLegendRowStartsWithASampleOfItsPen)
{
    WriteGroupLog(folder.Path(), 1, 15);
    const uint32_t pens[12] = {0x007CDF, 0x8080C0, 0x8C8CC8, 0x90A0C8, 0x7C8CB8, 0x98A8D0,
                               0xA0A0C0, 0x88A0B0, 0x007CDF, 0x94A4C4, 0x8898C8, 0xA0B0D0};
    std::string source = "1@60@0@100@0@3@1@0@0@0@0@1052688@3618615@16777215@14737632@14737632";
    for (const uint32_t pen : pens)
        source += "@" + std::to_string(pen);
    Load(source);
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(RefreshUntilDrawn());
    ASSERT_EQ(area->PenCount(), 12);
    ASSERT_NE(area->Legend(), nullptr);
    LxGraph* graph = page->Graph();
    ASSERT_NE(graph, nullptr);
    const QImage picture = graph->renderImage(QSize(640, 560));
    const auto argbOf = [](uint32_t colorRef) {
        return 0xFF000000u | ((colorRef & 0xFFu) << 16) | (colorRef & 0xFF00u) | ((colorRef >> 16) & 0xFFu);
    };
    int32_t swatches = 0;
    for (const LxGraph::DrawnGraphic& drawn : graph->drawnGraphics()) {
        if (!drawn.name.starts_with("legend swatch "))
            continue;
        ++swatches;
        const int32_t row = std::stoi(drawn.name.substr(14)) - 1;
        SCOPED_TRACE(row);
        ASSERT_TRUE(row >= 0 && row < 12);
        const CMOTrendArea::PenLook look = area->PenShown(row);
        EXPECT_EQ(drawn.dashed, look.dashed);
        EXPECT_EQ(Drawing::ColorDifference::HueFamily(argbOf(drawn.foreground)),
                  Drawing::ColorDifference::HueFamily(argbOf(look.color)));
        EXPECT_GE(MimicTextLegibility::Ratio(drawn.foreground, drawn.background), 3.0);
        // Before the row's texts, on the row.
        const LxText* tag = area->Legend()->Cell(CMOTrendLxLegend::Tag, row);
        ASSERT_NE(tag, nullptr);
        EXPECT_LE(drawn.box.x + drawn.box.width, tag->x());
        EXPECT_GE(drawn.box.y, tag->y());
        EXPECT_LE(drawn.box.y + drawn.box.height, tag->y() + tag->element()->rheight());
        // Drawn in that colour, in dashes where the curve is.
        int drawnPixels = 0;
        int gaps = 0;
        bool inDash = false;
        const int y = static_cast<int>(drawn.box.y + drawn.box.height / 2);
        for (int x = static_cast<int>(drawn.box.x); x < static_cast<int>(drawn.box.x + drawn.box.width); ++x) {
            const bool ink = (picture.pixel(x, y) & 0xFFFFFFu) == (argbOf(drawn.foreground) & 0xFFFFFFu);
            drawnPixels += ink ? 1 : 0;
            gaps += inDash && !ink ? 1 : 0;
            inDash = ink;
        }
        EXPECT_GE(drawnPixels, static_cast<int>(drawn.box.width) / 2);
        EXPECT_EQ(gaps > 0, look.dashed) << gaps << " gaps";
    }
    EXPECT_EQ(swatches, 12);
}

// The worker follows live data only while the page's updates run: it reads
// the page's flag as the view sets it, refreshed or not.
TEST_F(TrendAreaPageTest, TheWorkerSeesThePagesUpdatesStartAndStop)
{
    WriteGroupLog(folder.Path(), 1, 15);
    Load("1@60@0@100@0@3@1");
    ASSERT_NE(area, nullptr);
    page->SetRunning(1);
    ASSERT_TRUE(RefreshUntilDrawn());
    ASSERT_NE(area->Data(), nullptr);
    EXPECT_TRUE(area->Data()->IsPageRunning());
    // The view stops the page: no refresh of the area comes after that.
    page->SetRunning(0);
    EXPECT_FALSE(area->Data()->IsPageRunning());
    page->SetRunning(1);
    EXPECT_TRUE(area->Data()->IsPageRunning());
}

TEST_F(TrendAreaPageTest, AFileAreaDrawsTheGroupsPensOverItsWindow)
{
    WriteGroupLog(folder.Path(), 1, 15);
    Load("1@60@0@100@0@3@1");
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetSettings().group, 1);
    EXPECT_FALSE(area->GetSettings().longForm);
    ASSERT_TRUE(RefreshUntilDrawn());
    EXPECT_EQ(area->PenCount(), 12);
    const int64_t end = kLogStart + 7190;
    EXPECT_EQ(area->TimeAxis()->End(), end);
    EXPECT_EQ(area->TimeAxis()->Start(), end - 3600);
    EXPECT_STREQ(area->TimeAxis()->title(), "t (hh:mm)");
    EXPECT_EQ(area->Grapher()->Curve(11)->data()->points().size(), 361u);
    EXPECT_EQ(area->Grapher()->Curve(0)->foreground(), 0x8888FDu);
    LxPrimitive* dateRight = page->Graph()->getPrimitiveFromName("DATER");
    ASSERT_NE(dateRight, nullptr);
    EXPECT_EQ(std::string(dateRight->firstElement()->string()),
              CMOTrendTime::Format(area->Data()->GetDateFormat(), Reading(end)));
    // Both ends on one day: the left date is hidden.
    EXPECT_EQ(page->Graph()->getPrimitiveFromName("DATEL")->firstElement()->show(), 0);
    ASSERT_NE(area->Legend(), nullptr);
    // The first pen has no tag: its channel stands in the tag column.
    EXPECT_STREQ(area->Legend()->Cell(CMOTrendLxLegend::Tag, 0)->element()->string(), "01001");
    EXPECT_STREQ(area->Legend()->Cell(CMOTrendLxLegend::Tag, 1)->element()->string(), "LT1");
    // The legend box keeps its page colours in the short form.
    EXPECT_EQ(page->Graph()->getPrimitiveFromName("MO:TA:0001")->elementNamed("LEGENDBOX")->background(), 0x101010u);
    EXPECT_EQ(page->Graph()->getPrimitiveFromName("MO:TA:0001")->elementNamed("TREND")->show(), 0);
}

TEST_F(TrendAreaPageTest, APressAtTheTimeAxisEndsOpensTheWindowDialogs)
{
    WriteGroupLog(folder.Path(), 1, 3);
    Load("1@60@0@100@0@0@1");
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(RefreshUntilDrawn());
    CMOTrendLxHAxisInteractor* interactor = area->Interactor();
    ASSERT_NE(interactor, nullptr);
    const LxBox& box = area->TrendBox();
    const int64_t start = area->Data()->GetWindowStart();
    // Too early first, then Cancel: the message, the dialog again, nothing set.
    answers = {kLogStart - 100, std::nullopt};
    window->move(300, 200);
    interactor->event(0, 0, box.x + 10, box.y + box.height + 10, 0);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].mode, 1);
    // Anchored in screen pixels: the press plus the view's screen origin.
    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    EXPECT_NE(origin, QPoint(0, 0));
    EXPECT_EQ(requests[0].anchorX, origin.x() + static_cast<int32_t>(box.x + 10));
    EXPECT_EQ(requests[0].anchorY, origin.y() + static_cast<int32_t>(box.y + box.height + 10));
    EXPECT_EQ(requests[0].offered, Reading(kLogStart));
    EXPECT_EQ(requests[0].proposed, Reading(start));
    EXPECT_EQ(messages, std::vector<int32_t>{10829});
    EXPECT_EQ(area->Data()->GetWindowStart(), start);
    EXPECT_TRUE(area->Data()->GetFollowLive());
    // The end dialog from the right end.
    requests.clear();
    interactor->event(0, 0, box.x + box.width + 5, box.y + box.height + 10, 0);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].mode, 2);
    // A press inside the grapher opens nothing.
    requests.clear();
    interactor->event(0, 0, box.x + 100, box.y + 50, 0);
    EXPECT_TRUE(requests.empty());
    // An accepted start fixes the window.
    answers = {kLogStart + 1000};
    interactor->event(0, 0, box.x + 10, box.y + box.height + 10, 0);
    EXPECT_EQ(area->Data()->GetWindowStart(), kLogStart + 1000);
}

TEST_F(TrendAreaPageTest, TheWindowDialogsAskAndAnswerInTheTimesTheAxisShows)
{
    WriteGroupLog(folder.Path(), 1, 3);
    localDisplay = true;
    Load("1@60@0@100@0@0@1");
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(RefreshUntilDrawn());
    const int64_t end = kLogStart + 7190;
    EXPECT_EQ(std::string(page->Graph()->getPrimitiveFromName("DATER")->firstElement()->string()),
              CMOTrendTime::Format(area->Data()->GetDateFormat(), Reading(end + kDisplayShift)));
    CMOTrendLxHAxisInteractor* interactor = area->Interactor();
    ASSERT_NE(interactor, nullptr);
    const LxBox& box = area->TrendBox();
    const double y = box.y + box.height + 10;
    const int64_t start = area->Data()->GetWindowStart();

    // The start: offered and proposed as shown; a time shown before the
    // oldest row shown is refused, though it lies after the oldest row.
    answers = {kLogStart + 100, kLogStart + kDisplayShift + 1000};
    interactor->event(0, 0, box.x + 10, y, 0);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].offered, Reading(kLogStart + kDisplayShift));
    EXPECT_EQ(requests[0].proposed, Reading(start + kDisplayShift));
    EXPECT_EQ(messages, std::vector<int32_t>{10829});
    EXPECT_EQ(area->Data()->GetWindowStart(), kLogStart + 1000);

    // The end: the newest row offered as shown, the answer stored back.
    requests.clear();
    messages.clear();
    answers = {end + kDisplayShift - 600};
    interactor->event(0, 0, box.x + box.width + 5, y, 0);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].offered, Reading(area->Data()->GetNewestTime() + kDisplayShift));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(area->Data()->GetWindowEnd(), end - 600);
    EXPECT_FALSE(area->Data()->GetFollowLive());
}

// The zone changes while a window dialog is open: a time left as proposed
// keeps the moment it was proposed for; one typed is read in the zone of now.
TEST_F(TrendAreaPageTest, ATimeLeftAsProposedKeepsItsMomentWhenTheZoneChangesMeanwhile)
{
    WriteGroupLog(folder.Path(), 1, 3);
    localDisplay = true;
    Load("1@60@0@100@0@0@1");
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(RefreshUntilDrawn());
    CMOTrendLxHAxisInteractor* interactor = area->Interactor();
    ASSERT_NE(interactor, nullptr);
    const LxBox& box = area->TrendBox();
    const double y = box.y + box.height + 10;
    const int64_t start = area->Data()->GetWindowStart();
    const int64_t end = area->Data()->GetWindowEnd();
    shiftWhileOpen = -3600;
    answers = {start + kDisplayShift};
    interactor->event(0, 0, box.x + 10, y, 0);
    EXPECT_EQ(area->Data()->GetWindowStart(), start);
    answers = {end + displayShift};
    interactor->event(0, 0, box.x + box.width + 5, y, 0);
    EXPECT_EQ(area->Data()->GetWindowEnd(), end);
    EXPECT_TRUE(messages.empty());
}

// The offered time's button in the hour the clock shows twice, the local
// display on, east and west of UTC, the rows from the first pass on and
// ending in either pass: the window starts at the oldest row or ends at the
// newest, whichever pass its reading names, with no warning, and the
// window follows the clock again.
TEST_F(TrendAreaPageTest, TheOfferedTimeIsItsOwnMomentInTheHourTheClockShowsTwice)
{
    struct Case {
        const char* zone;
        int64_t change; // the moment the clock goes back
        const char* day;
        bool endsInSecondPass;
        bool startDialog;
    };
    constexpr int64_t kBerlin = 1824944400;  // 2027-10-31 01:00 UTC
    constexpr int64_t kNewYork = 1825567200; // 2027-11-07 06:00 UTC
    std::vector<Case> cases;
    for (const bool second : {false, true}) {
        for (const bool start : {true, false}) {
            cases.push_back({"Europe/Berlin", kBerlin, "20271031", second, start});
            cases.push_back({"America/New_York", kNewYork, "20271107", second, start});
        }
    }
    pcZoneDisplay = true;
    localDisplay = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + (c.endsInSecondPass ? ", ends in the second pass" : ", ends in the first")
                     + (c.startDialog ? ", start dialog" : ", end dialog"));
        TestSupport::TimeZoneGuard zone(c.zone);
        // From 0:05 into the first pass to 0:40 into either.
        const int64_t first = c.change - 3600 + 300;
        const int64_t last = c.change - 3600 + 2400 + (c.endsInSecondPass ? 3600 : 0);
        TestSupport::ShiftedClock clock;
        clock.StepWall(std::chrono::seconds(last + 5)
                       - std::chrono::duration_cast<std::chrono::seconds>(clock.WallNow().time_since_epoch()));
        const platform::ScopedProgramClock scope(clock);
        TrendTests::WriteFile(folder.Path() / (std::string("001_") + c.day + "_001.csv"),
                              OlderLog(1, 3, first, 10, static_cast<int>((last - first) / 10 + 1)));
        Load("1@60@0@100@0@0@1");
        ASSERT_NE(area, nullptr);
        ASSERT_TRUE(RefreshUntilDrawn());
        ASSERT_EQ(area->Data()->GetOldestTime(), first);
        ASSERT_EQ(area->Data()->GetNewestTime(), last);
        ASSERT_TRUE(area->Data()->GetFollowLive());
        if (!c.startDialog) {
            // An end set before, ten minutes back: not the newest row's.
            area->Data()->SetFollowLive(false);
            area->Data()->SetWindowEnd(last - 600);
        }
        const LxBox& box = area->TrendBox();
        requests.clear();
        messages.clear();
        answers = {kOffered, std::nullopt};
        area->Interactor()->event(0, 0, c.startDialog ? box.x + 10 : box.x + box.width + 5, box.y + box.height + 10, 0);
        EXPECT_EQ(requests.size(), 1u);
        EXPECT_TRUE(messages.empty()) << messages.front();
        if (c.startDialog) {
            EXPECT_EQ(area->Data()->GetWindowStart(), first);
        } else {
            EXPECT_EQ(area->Data()->GetWindowEnd(), last);
        }
        EXPECT_TRUE(area->Data()->GetFollowLive());
        page.reset();
        area = nullptr;
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directories(folder.Path());
    }
}

// A switch of the time display shows the window the area holds in the new
// base at once, before the worker's next collection.
TEST_F(TrendAreaPageTest, ASwitchOfTheTimeDisplayShowsTheWindowInTheNewBaseAtOnce)
{
    WriteGroupLog(folder.Path(), 1, 3);
    Load("1@60@0@100@0@0@1");
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(RefreshUntilDrawn());
    const int64_t end = area->TimeAxis()->End();
    const auto dateRight
        = [this] { return std::string(page->Graph()->getPrimitiveFromName("DATER")->firstElement()->string()); };
    const std::string shownEnd = area->TimeAxis()->tickLabel(area->TimeAxis()->maximum());
    ASSERT_EQ(dateRight(), CMOTrendTime::Format(area->Data()->GetDateFormat(), Reading(end)));
    localDisplay = true;
    area->Refresh(&context, true);
    EXPECT_EQ(dateRight(), CMOTrendTime::Format(area->Data()->GetDateFormat(), Reading(end + kDisplayShift)));
    EXPECT_NE(area->TimeAxis()->tickLabel(area->TimeAxis()->maximum()), shownEnd);
    EXPECT_FALSE(area->Grapher()->Curve(0)->data()->points().empty());
}

// The page goes while a box of its area is open (a scheme's sync rebuilds an
// older page inside the box's loop): the box is closed with it and the area
// is not touched after the box returns.
TEST_F(TrendAreaPageTest, APageThatGoesWhileABoxIsOpenClosesTheBoxAndIsNotTouchedAfter)
{
    struct Road {
        const char* name;
        const char* goesIn;
        double x; // from the trend box's left, or -1 for a view tick
        std::vector<std::optional<int64_t>> answers;
    };
    const std::vector<Road> roads = {
        {"start dialog", "dialog", 10, {kLogStart + 1000}},
        {"end dialog", "dialog", 405, {kLogStart + 3600}},
        {"start too early", "message", 10, {kLogStart - 100, kLogStart + 1000}},
        {"end too late", "message", 405, {kLogStart + 99999, kLogStart + 3600}},
        {"file warning on a view tick", "prompt", -1, {}},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        WriteGroupLog(folder.Path(), 1, 3);
        folderAbsent = road.x < 0;
        pageGoesIn = road.goesIn;
        closedBoxes = 0;
        goneSeen = false;
        Load("1@60@0@100@0@0@1");
        ASSERT_NE(area, nullptr);
        if (road.x < 0) {
            // Not inside the page's tick: the tick's caller walks the page.
            area->Refresh(&context, false);
            EXPECT_NE(page, nullptr);
            QCoreApplication::sendPostedEvents();
        } else {
            ASSERT_TRUE(RefreshUntilDrawn());
            const LxBox& box = area->TrendBox();
            answers = road.answers;
            area->Interactor()->event(0, 0, box.x + road.x, box.y + box.height + 10, 0);
        }
        EXPECT_EQ(page, nullptr);
        EXPECT_EQ(closedBoxes, 1);
        EXPECT_TRUE(goneSeen);
        // Nothing asked again of the operator once the page went.
        EXPECT_LE(requests.size(), 1u);
        requests.clear();
        messages.clear();
    }
}

TEST_F(TrendAreaPageTest, AMemoryAreaOpensNoWindowDialog)
{
    Load("1@60@0@100@0@0@1@1@0@0@0@0@0@0@0@0@0@0@0@0@0@0@0@0@0@0@0@0");
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->GetSettings().longForm);
    EXPECT_EQ(area->GetSettings().memory, 1);
    CMOTrendLxHAxisInteractor interactor(page->Graph(), nullptr, area->Data(), nullptr, true,
                                         [this](const TrendWindowRequest& request, const PageBoxes::Watch&) {
                                             requests.push_back(request);
                                             return std::optional<TrendWindowChoice>();
                                         },
                                         {});
    interactor.event(0, 0, 70, 250, 0);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(page->Graph()->getPrimitiveFromName("TIMEL"), nullptr);
}

} // namespace
