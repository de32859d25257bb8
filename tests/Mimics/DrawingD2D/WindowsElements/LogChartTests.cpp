/*
 * Checks a log chart: its registered properties, how its runs are added, limited, coloured,
 * removed and restored, and how received data becomes curves. Runs come in three groups, the
 * page's channel runs, the play-mode runs and the symbol runs, and indexes and data columns follow
 * that order. Most tests hand chunks to the chart directly; the later ones put a host with a log
 * storage behind it, so that the chart's collector asks from its own thread. An answer is first
 * held as received and becomes drawn points at a merge on the GUI thread, which is why those tests
 * tick, notify and poll. Such hosts are local objects, so the chart is detached before they go.
 */
#include "Mimics/DrawingD2D/WindowsElements/LogChart.h"

#include "Mimics/DrawingD2D/WindowsBindings/IVariableManager.h"
#include "Mimics/DrawingD2D/WindowsBindings/PlayingTrendCharts.h"
#include "Mimics/DrawingD2D/WindowsElements/LogValueHistory.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendChartTestSupport.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTestSupport.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTimes.h"
#include "Mimics/DrawingLib/Host/ITrendReader.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Variables/MimicVariable.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "TestSupport/RecordingRenderer.h"
#include "TestSupport/TimeZoneGuard.h"
#include "connection/VariableRecords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;
using namespace TrendChartTests;

namespace {

// Cuts each UTF-16 unit down to a char, which keeps ASCII text as it is; the names and messages
// compared here are ASCII.
std::string LogNarrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// System variables held here, as the servers would keep them.
class LogChartVariables final : public Drawing::Windows::IVariableManager {
public:
    // Returns a plain pointer that stays owned by the map, or null for an unknown name.
    IVariable* FindVariable(const StringBuffer& key) override
    {
        const auto it = variables.find(std::u16string(key.View()));
        return it != variables.end() ? it->second.Get() : nullptr;
    }
    bool WriteValueByKey(const StringBuffer& key, const StringBuffer& text) override
    {
        return WriteValueByName(key, text);
    }
    bool WriteValue(IVariable* variable, const StringBuffer& text) override { return variable->SetValueFromText(text); }
    bool WriteValueByName(const StringBuffer& name, const StringBuffer& text) override
    {
        IVariable* variable = FindVariable(name);
        return variable != nullptr && variable->SetValueFromText(text);
    }
    // A variable already held under the name is returned as it is, without comparing its value
    // type with the one asked for.
    IVariable* GetOrAddVariable(const StringBuffer& name, VariableValueType valueType, bool, bool) override
    {
        if (IVariable* found = FindVariable(name))
            return found;
        // Tries the creatable variable types one after another until an instance reports the
        // wanted value type. The instances that do not fit are released at the end of their pass.
        for (const TypeDescriptor* type : TypeDescriptor::GetCreatableDerivedTypes(&MimicVariable::StaticType)) {
            ObjectRef<Object> created = type->CreateInstance();
            auto* variable = dynamic_cast<MimicVariable*>(created.Get());
            if (variable != nullptr && variable->GetValueType() == valueType) {
                variable->SetName(name);
                // The map takes its reference before the created one goes out of scope; without it
                // the returned pointer would dangle.
                variables[std::u16string(name.View())] = ObjectRef<MimicVariable>(variable);
                return variable;
            }
        }
        return nullptr;
    }
    // Bindings are not tracked: the tests read the variables directly and wait for no change
    // notices.
    void RegisterBinding(Object*, Drawing::Windows::IVariableBinding*) override {}
    void UnregisterBinding(Object*, Drawing::Windows::IVariableBinding*) override {}

    std::map<std::u16string, ObjectRef<MimicVariable>> variables;
};

// A log chart on a playing page of the fake host: no trend reader, so the
// test hands the chunks over itself.
class LogChartTest : public ::testing::Test {
protected:
    // The chart is created here but joins the page only in Play, so a test can give it runs and
    // properties first, as a page being read would.
    LogChartTest()
    {
        // The page's group chart stays out of the page.
        chart = MakeObject<LogChart>();
        chart->SetBounds({0.0f, 0.0f, 600.0f, 316.0f}, false);
    }
    ~LogChartTest() override
    {
        // Tests with a host of their own detach by themselves and clear the flag, so the page is
        // not detached a second time.
        if (attached)
            page.root->DetachProjectOrFrame(&page.project);
        page.root->RemoveAllChildren();
    }
    void TearDown() override
    {
        // A failed check inside the chart is only recorded while the test runs. Here each one
        // becomes a test failure, so every test of the fixture also asserts that none occurred.
        for (const std::u16string& expression : reports.Expressions())
            ADD_FAILURE() << "unexpected failed check " << LogNarrow(expression);
    }
    // The chart has to be in the tree before the project is attached, because attaching is what
    // starts it playing. The flag tells the destructor to detach.
    void Play()
    {
        page.root->AppendChild(chart.Get());
        page.root->AttachProjectOrFrame(&page.project);
        attached = true;
    }
    // Detaches and attaches the same objects: what the page itself holds stays, whereas the
    // play-mode runs have to come back from the stored variable.
    void SwitchAwayAndBack()
    {
        page.root->DetachProjectOrFrame(&page.project);
        page.root->AttachProjectOrFrame(&page.project);
    }
    void InsertChannelRun(uint32_t channel)
    {
        ObjectRef<TrendChartChannelRun> run = MakeObject<TrendChartChannelRun>();
        run->SetChannelNumber(channel);
        // Inserts at the end through the property descriptor, the way a page reader would add a
        // child, so the limits of that path apply.
        LogChart::RunsPD.Insert(chart.Get(), LogChart::RunsPD.GetCount(chart.Get()), run.Get());
    }
    void InsertSymbolRun(const char16_t* name)
    {
        ObjectRef<TrendChartSymbolRun> run = MakeObject<TrendChartSymbolRun>();
        run->SetSymbolName(StringBuffer(name));
        LogChart::SymbolRunsPD.Insert(chart.Get(), LogChart::SymbolRunsPD.GetCount(chart.Get()), run.Get());
    }
    // Rows every second over the last seconds; column k = k + 1 + t / 1e6.
    void Feed(int64_t seconds, double offset = 0.0)
    {
        const int64_t now = TrendPage::NowMs();
        // Both ends are included, so 4 seconds give 5 rows. Column k holds k + 1 + offset in each
        // of them: with offset 0.5 the first column is 1.5 throughout.
        auto chunk = MakeChunk(now - seconds * 1000, now, 1000, [offset](int k, int64_t) { return k + 1 + offset; });
        chart->ReceiveTrendChunk(*chunk);
    }
    // The values received and not yet merged, oldest first. A null history, or one that is not a
    // log history, gives an empty vector.
    static std::vector<double> Received(const IChannelValueLogHistory* history)
    {
        std::vector<double> values;
        if (const auto* log = dynamic_cast<const LogValueHistory*>(history)) {
            for (const LogValueSample& sample : log->GetReceived())
                values.push_back(sample.value);
        }
        return values;
    }

    // Declared before the page and the chart, so it is already recording when they are constructed
    // and still there when they are destroyed.
    TestSupport::RecordingFatalReporter reports;
    TrendPage page;
    ObjectRef<LogChart> chart;
    bool attached = false;
};

} // namespace

TEST(LogChartRegistrations, TheTypesAndTheirPropertiesAreRegistered)
{
    TestSupport::FakeDrawingApplication application;
    struct Case {
        const TypeDescriptor* type;
        const char* name;
        const TypeDescriptor* base;
        std::vector<std::string> properties;
    };
    // Names are compared with their order, and only those a type registers itself; the base is
    // checked separately.
    const Case cases[] = {
        {&LogChart::StaticType, "LogChart", &TrendChart::StaticType, {"Runs", "SymbolRuns", "PlayModeRunsName"}},
        {&TrendChartSymbolRun::StaticType,
         "TrendChartSymbolRun",
         &TrendChartRunBase::StaticType,
         {"Symbol", "SymbolName"}},
        {&TrendChartRunCollection::StaticType, "TrendChartRunCollection", &Object::StaticType, {"PlayModeRuns"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LogNarrow(c.type->GetClassName()), c.name);
        EXPECT_EQ(c.type->GetBase(), c.base);
        std::vector<std::string> names;
        for (PropertyDescriptor* pd : c.type->GetDescriptors())
            names.push_back(LogNarrow(pd->GetName()));
        EXPECT_EQ(names, c.properties);
    }
    EXPECT_EQ(LogNarrow(TrendChartSymbolRun::StaticType.GetDisplayName()), "TrendChart Symbol Run");
    EXPECT_FALSE(LogChart::PlayModeRunsNamePD.GetBrowsableFlag());
    EXPECT_FALSE(TrendChartRunCollection::PlayModeRunsPD.GetBrowsableFlag());
    ObjectRef<LogChart> chart = MakeObject<LogChart>();
    EXPECT_EQ(LogNarrow(chart->GetPlayModeRunsName().View()), "LogChart_UniqueName");
    ObjectRef<TrendChartSymbolRun> run = MakeObject<TrendChartSymbolRun>();
    EXPECT_EQ(LogNarrow(run->GetSymbolName().View()), "(name)");
    // The symbol is shown to the page's designer, never written to a page file.
    EXPECT_TRUE(TrendChartSymbolRun::SymbolPD.GetBrowsableFlag());
    EXPECT_FALSE(TrendChartSymbolRun::SymbolPD.IsSerializable());
    EXPECT_EQ(run->GetSymbol(), nullptr);
    EXPECT_EQ(TrendChartSymbolRun::SymbolPD.GetChild(run.Get()), nullptr);
}

TEST_F(LogChartTest, TwelveRunsInAllFillTheChart)
{
    // Eleven channel runs and one symbol run make twelve: the limit counts both kinds together.
    for (uint32_t channel = 1; channel <= 11; ++channel)
        InsertChannelRun(channel);
    InsertSymbolRun(u"Tank");
    ASSERT_EQ(chart->GetRunCount(), 12u);
    // Inserted through the page's properties, a run too many is dropped without an error: the
    // counts stay at 11 and 1.
    InsertChannelRun(40);
    InsertSymbolRun(u"Pump");
    EXPECT_EQ(chart->GetDesignRunCount(), 11u);
    EXPECT_EQ(chart->GetSymbolRunCount(), 1u);
    Play();
    try {
        // Added while playing with a range, the same excess raises an exception instead, and the
        // chart must be left with its twelve runs.
        chart->AddChannelRunWithRange(7, false, 0.0f, 10.0f, false, false);
        FAIL() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(LogNarrow(error.GetMessage().View()), "The number of channels can not exceed 12 !");
    }
    EXPECT_EQ(chart->GetRunCount(), 12u);
}

// A page reads the chart's forced bounds before its runs: each run read
// after them takes them.
TEST_F(LogChartTest, ARunReadAfterTheForcedBoundsTakesThem)
{
    chart->SetTopOverrideValue(50.0f);
    chart->SetBottomOverrideValue(-20.0f);
    InsertChannelRun(40);
    Play();
    ASSERT_EQ(chart->GetRunCount(), 1u);
    // The run was inserted after both bounds were set and is given none of its own, so 50 and -20
    // can only come from the chart.
    EXPECT_EQ(chart->GetRun(0)->GetTopValue(), 50.0f);
    EXPECT_EQ(chart->GetRun(0)->GetBottomValue(), -20.0f);
}

// A run that shows its value axis only once it is in the chart gives the
// axis its room, and takes it back when it goes.
TEST_F(LogChartTest, AValueAxisShownAfterTheRunJoinedTakesItsRoomAndGivesItBack)
{
    const float left = chart->GetPlotLeft();
    InsertChannelRun(40);
    chart->GetRun(0)->SetShowYAxisInterval(true);
    EXPECT_GT(chart->GetPlotLeft(), left);
    chart->GetRun(0)->SetShowYAxisInterval(false);
    EXPECT_EQ(chart->GetPlotLeft(), left);
    chart->GetRun(0)->SetShowYAxisInterval(true);
    // Removed while its axis is still shown: the room must return although
    // SetShowYAxisInterval(false) was not called.
    LogChart::RunsPD.Remove(chart.Get(), 0);
    EXPECT_EQ(chart->GetPlotLeft(), left);
}

TEST_F(LogChartTest, AddedRunsTakeTheTwelveLineColoursInTurn)
{
    Play();
    const Color expected[] = {
        Color::ColorTrendLine01, Color::ColorTrendLine02, Color::ColorTrendLine03, Color::ColorTrendLine04,
        Color::ColorTrendLine05, Color::ColorTrendLine06, Color::ColorTrendLine07, Color::ColorTrendLine08,
        Color::ColorTrendLine09, Color::ColorTrendLine10, Color::ColorTrendLine11, Color::ColorTrendLine12,
        Color::ColorTrendLine01,
    };
    // AddChannelRun is not held to twelve, so a thirteenth run can show the wrap: i = 12 takes the
    // first colour again.
    for (uint32_t i = 0; i < std::size(expected); ++i) {
        chart->AddChannelRun(100 + i, false, false);
        EXPECT_EQ(chart->GetRun(i)->GetLineColor(), expected[i]) << i;
        // The title is made of Ch and the channel number, for example Ch 100 for the first.
        EXPECT_EQ(LogNarrow(chart->GetRun(i)->GetTitle().View()), "Ch " + std::to_string(100 + i));
    }
}

// A pen the operator adds never takes the colour of a run the chart shows.
TEST_F(LogChartTest, AnAddedPenTakesAColourNoOtherRunDrawsIn)
{
    InsertChannelRun(5);
    chart->GetRun(0)->SetLineColor(Color::ColorTrendLine01);
    InsertChannelRun(6);
    chart->GetRun(1)->SetLineColor(Color::ColorTrendLine02);
    Play();
    // The first two colours are taken by the page's runs, so the added ones begin at the third.
    // Counting only the added runs would have given the first colour twice.
    chart->AddChannelRun(7, false, false);
    chart->AddChannelRun(8, false, false);
    EXPECT_EQ(chart->GetRun(2)->GetLineColor(), Color::ColorTrendLine03);
    EXPECT_EQ(chart->GetRun(3)->GetLineColor(), Color::ColorTrendLine04);
}

// A window of years over servers that keep a minute: once they answer, the
// view opens on an hour at least, holding what they answered and room after
// now for what they log next, in the bars' times.
TEST_F(LogChartTest, AWindowFarLongerThanTheAnswerOpensOnTheAnswer)
{
    // Dates are packed as year * 512 + month * 32 + day: 2026 * 512 + 32 + 1 = 1037345.
    constexpr uint32_t kFirstOf2026 = 2026u << 9 | 1u << 5 | 1u;
    constexpr uint32_t kFirstOf2035 = 2035u << 9 | 1u << 5 | 1u;
    chart->SetStartDate(kFirstOf2026);
    chart->SetEndDate(kFirstOf2035);
    InsertChannelRun(5);
    Play();
    ScrollBar& bar = *chart->GetCurrentScrollBar();
    // One minute of data in a window of nine years; without fitting, the curve would be far
    // narrower than a pixel.
    Feed(60);
    chart->UpdateRuns();
    EXPECT_EQ(bar.GetPageSize(), TrendChart::kFittedPageMs);
    // The range ends a quarter of a page after now. With the view at its end, three quarters of
    // the page lie before now: for a page of an hour, 45 minutes back and 15 ahead.
    EXPECT_EQ(bar.GetMaximum(), TrendPage::NowMs() + TrendChart::kFittedPageMs / 4);
    EXPECT_EQ(bar.GetPosition() + bar.GetPageSize(), bar.GetMaximum());
    // The view must begin no later than the oldest row fed, 60 seconds back.
    EXPECT_LE(bar.GetPosition(), TrendPage::NowMs() - 60'000);
}

TEST_F(LogChartTest, EachChunkReplacesWhatTheRunsReceived)
{
    InsertChannelRun(5);
    InsertSymbolRun(u"Tank");
    Play();
    // Added last, yet it lands between the page's run and the symbol run, so the symbol's index
    // moves from 1 to 2.
    chart->AddChannelRun(9, false, false);
    // Run order: page runs, play-mode runs, symbol runs.
    ASSERT_EQ(chart->GetRunCount(), 3u);
    Feed(4);
    EXPECT_EQ(Received(chart->GetRun(0)->GetHistory()), std::vector<double>(5, 1.0));
    EXPECT_EQ(Received(chart->GetRun(1)->GetHistory()), std::vector<double>(5, 2.0));
    EXPECT_EQ(Received(chart->GetRun(2)->GetHistory()), std::vector<double>(5, 3.0));
    // The second chunk is shorter and has other values. Three values of 1.5 show that it replaced
    // the first five and was not appended to them.
    Feed(2, 0.5);
    EXPECT_EQ(Received(chart->GetRun(0)->GetHistory()), std::vector<double>(3, 1.5));
    EXPECT_EQ(Received(chart->GetRun(2)->GetHistory()), std::vector<double>(3, 3.5));
}

TEST_F(LogChartTest, ARunTakesOnlyTheColumnThatCameForIt)
{
    InsertChannelRun(5);
    InsertChannelRun(6);
    InsertSymbolRun(u"Tank");
    Play();
    Feed(2);
    // A chunk holding channel 6 and the symbol only, in its own order.
    const int64_t now = TrendPage::NowMs();
    // Two rows, one second apart, with 10 in the first column and 20 in the second.
    auto chunk = MakeChunk(now - 1000, now, 1000, [](int k, int64_t) { return 10.0 * (k + 1); });
    // The chunk now says what its columns stand for, in an order that is not the run order. Runs
    // must find their column by kind and number or name, not by position.
    chunk->namedColumns = 2;
    chunk->columns[0] = {TrendRunKind::Symbol, 0, u"Tank"};
    chunk->columns[1] = {TrendRunKind::Channel, 6, {}};
    chart->ReceiveTrendChunk(*chunk);
    // Channel 5 keeps what it had: nothing came for it, not even zeros.
    EXPECT_EQ(Received(chart->GetRun(0)->GetHistory()), std::vector<double>(3, 1.0));
    // Channel 6 is the second column of the chunk, hence 20; the symbol is the first, hence 10.
    EXPECT_EQ(Received(chart->GetRun(1)->GetHistory()), std::vector<double>(2, 20.0));
    EXPECT_EQ(Received(chart->GetRun(2)->GetHistory()), std::vector<double>(2, 10.0));
}

TEST_F(LogChartTest, RestoredRunsAndThePagesOwnStayWithinTwelve)
{
    LogChartVariables variables;
    // The manager is a local of this test while the page belongs to the fixture, so the pointer is
    // set back to null at the end, before the page is torn down.
    page.app.variableManager = &variables;
    chart->SetPlayModeRunsName(StringBuffer(u"Trends_LogChart"));
    Play();
    for (uint32_t channel = 1; channel <= 12; ++channel)
        chart->AddChannelRun(channel, false, false);
    // Detached here with twelve play-mode runs stored, to be restored when the page is attached
    // again.
    page.root->DetachProjectOrFrame(&page.project);
    // The page now brings two runs of its own.
    InsertChannelRun(40);
    InsertSymbolRun(u"Tank");
    page.root->AttachProjectOrFrame(&page.project);
    // The page's two runs count first, which leaves 12 - 2 = 10 places. The stored runs fill them
    // from the front, so channels 11 and 12 fall away.
    EXPECT_EQ(chart->GetRunCount(), 12u);
    EXPECT_EQ(chart->GetPlayModeRunCount(), 10u);
    for (uint32_t i = 0; i < 10; ++i) {
        // Index 0 is the page's channel 40, so the restored runs begin at 1.
        const auto* run = dynamic_cast<TrendChartChannelRun*>(chart->GetRun(1 + i));
        ASSERT_NE(run, nullptr) << i;
        EXPECT_EQ(run->GetChannelNumber(), i + 1);
    }
    page.app.variableManager = nullptr;
}

TEST_F(LogChartTest, TheScrollBarRangeWaitsForTheCollectionThreadsLock)
{
    InsertChannelRun(5);
    Play();
    Feed(4);
    chart->UpdateRuns();
    ASSERT_NE(chart->GetCurrentScrollBar(), nullptr);
    ASSERT_FALSE(chart->GetRun(0)->GetHistory()->GetPoints().empty());
    // From milliseconds to ticks of 100 nanoseconds, 10,000 to the millisecond.
    const int64_t now = TrendPage::NowMs() * 10'000;
    std::atomic<bool> done{false};
    std::thread reader;
    {
        // As the collection thread holds it while it clears the histories.
        std::unique_lock lock(chart->GetLock());
        // Runs on its own thread, because the call is expected to block while this thread holds
        // the lock exclusively.
        reader = std::thread([&] {
            // In ticks, 600,000,000 is one minute and 6,000,000,000 ten minutes before now.
            chart->UpdateScrollBarRange(now - 600'000'000, now, now - 6'000'000'000, now);
            done = true;
        });
        // Gives the thread time to reach the lock. If the call did not wait for it, done would be
        // set by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(done.load());
    }
    // Joined after the block has released the lock; joining inside it would wait for ever, since
    // the reader needs that lock to finish.
    reader.join();
    EXPECT_TRUE(done.load());
}

TEST_F(LogChartTest, OnlyTheFirstTwelveOfMoreRunsTakeColumns)
{
    Play();
    // Restored play-mode runs know no limit.
    for (uint32_t channel = 1; channel <= 14; ++channel)
        chart->AddChannelRun(channel, false, false);
    ASSERT_EQ(chart->GetRunCount(), 14u);
    Feed(3);
    // Run i reads column i, whose value is i + 1, in the 4 rows of 3 seconds. The thirteenth and
    // fourteenth runs have no column and stay empty; they must not repeat another run's data.
    for (uint32_t i = 0; i < 14; ++i) {
        const std::vector<double> values = Received(chart->GetRun(i)->GetHistory());
        if (i < 12)
            EXPECT_EQ(values, std::vector<double>(4, i + 1.0)) << i;
        else
            EXPECT_TRUE(values.empty()) << i;
    }
}

TEST_F(LogChartTest, RemovingAChannelTakesOnlyItsPlayModeRuns)
{
    InsertChannelRun(5);
    Play();
    chart->AddChannelRun(5, false, false);
    chart->AddChannelRun(6, false, false);
    // Channel 5 is now in the chart three times: once from the page and twice as a play-mode run,
    // with channel 6 between those two.
    chart->AddChannelRun(5, true, true);
    chart->RemoveChannelRuns(5);
    // Both play-mode runs of channel 5 are gone. The page's own run of the same channel stays,
    // because removing by channel looks only at the play-mode runs.
    ASSERT_EQ(chart->GetRunCount(), 2u);
    EXPECT_EQ(dynamic_cast<TrendChartChannelRun*>(chart->GetRun(0))->GetChannelNumber(), 5u);
    EXPECT_EQ(dynamic_cast<TrendChartChannelRun*>(chart->GetRun(1))->GetChannelNumber(), 6u);
    EXPECT_EQ(chart->GetPlayModeRunCount(), 1u);
}

TEST_F(LogChartTest, RemovingSymbolRunZeroLeavesTheChannelRuns)
{
    InsertChannelRun(5);
    InsertSymbolRun(u"Tank");
    InsertSymbolRun(u"Pump");
    // The index counts within the symbol runs. Taken as an index over the whole chart, 0 would be
    // the page's channel 5.
    LogChart::SymbolRunsPD.Remove(chart.Get(), 0);
    ASSERT_EQ(chart->GetSymbolRunCount(), 1u);
    EXPECT_EQ(LogNarrow(dynamic_cast<TrendChartSymbolRun*>(chart->GetSymbolRun(0))->GetSymbolName().View()), "Pump");
    EXPECT_EQ(chart->GetDesignRunCount(), 1u);
}

TEST_F(LogChartTest, ADurationOfOneSecondBecomesTwoAndReachesTheHistories)
{
    InsertChannelRun(5);
    InsertSymbolRun(u"Tank");
    Play();
    chart->SetDurationShown(1);
    // The least duration is two seconds. The histories hold it in milliseconds, hence 2000 below,
    // for the channel run and the symbol run alike.
    EXPECT_EQ(chart->GetDuration(), 2u);
    EXPECT_EQ(chart->GetRun(0)->GetHistory()->GetDuration(), 2000);
    EXPECT_EQ(chart->GetRun(1)->GetHistory()->GetDuration(), 2000);
}

TEST_F(LogChartTest, TwelvePlayModeRunsSurviveAPageSwitch)
{
    LogChartVariables variables;
    page.app.variableManager = &variables;
    chart->SetPlayModeRunsName(StringBuffer(u"Trends_LogChart"));
    Play();
    for (uint32_t channel = 1; channel <= 12; ++channel)
        chart->AddChannelRun(channel, false, false);
    // Twelve runs less channel 3 plus channel 30 make twelve again, with the new one at the end.
    // The order after the switch shows that the stored list followed both changes.
    chart->RemoveChannelRuns(3);
    chart->AddChannelRun(30, false, false);
    // The whole list is kept in one variable, not one for each run.
    ASSERT_EQ(variables.variables.size(), 1u);
    StringBuffer stored;
    variables.variables.begin()->second->GetValueText(stored);
    EXPECT_NE(LogNarrow(stored.View()).find("PlayModeRuns"), std::string::npos) << LogNarrow(stored.View());
    SwitchAwayAndBack();
    ASSERT_EQ(chart->GetPlayModeRunCount(), 12u);
    const uint32_t expected[] = {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 30};
    for (uint32_t i = 0; i < 12; ++i) {
        const auto* run = dynamic_cast<TrendChartChannelRun*>(chart->GetRun(i));
        ASSERT_NE(run, nullptr) << i;
        EXPECT_EQ(run->GetChannelNumber(), expected[i]);
        // A restored run needs a history of its own again, or the next chunk would have nowhere to
        // go.
        EXPECT_NE(run->GetHistory(), nullptr);
    }
    page.app.variableManager = nullptr;
}

TEST_F(LogChartTest, AMissingOrForeignVariableRestoresNoRuns)
{
    LogChartVariables variables;
    page.app.variableManager = &variables;
    // Well-formed text, but of a chart and not of a run collection, so it can be read and must
    // still be refused.
    variables.GetOrAddVariable(StringBuffer(u"Other"), VariableValueType::System, true, true)
        ->SetValueFromText(StringBuffer(u"<LogChart />"));
    for (const char16_t* name : {u"Missing", u"Other"}) {
        chart->SetPlayModeRunsName(StringBuffer(name));
        // Attaching is when the chart looks for its stored runs, so each name is set before Play.
        Play();
        EXPECT_EQ(chart->GetPlayModeRunCount(), 0u);
        page.root->DetachProjectOrFrame(&page.project);
        // Takes the chart out of the tree so that the next pass can append it again. TearDown adds
        // that neither name may set off a failed check.
        page.root->RemoveAllChildren();
        attached = false;
    }
    page.app.variableManager = nullptr;
}

TEST_F(LogChartTest, ALegendRemoveBoxTakesItsPlayModeRunOutAndTheListIsSaved)
{
    LogChartVariables variables;
    page.app.variableManager = &variables;
    InsertChannelRun(5);
    InsertSymbolRun(u"Tank");
    // The boxes belong to the legend, so it has to be on when the chart is drawn.
    chart->SetShowLegend(true);
    Play();
    chart->AddChannelRun(7, false, false);
    chart->AddChannelRun(8, false, false);
    TestSupport::RecordingRenderer renderer;
    // Drawn before the boxes are asked for, as their places follow from the laid-out legend lines.
    chart->Draw(renderer, page.Context());
    // Boxes for the play-mode runs only: not the page's runs, not the symbols.
    const auto boxes = chart->GetRemoveBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    // Run 0 is the page's channel and run 3 the symbol; only runs 1 and 2 between them were added
    // in play mode.
    EXPECT_EQ(boxes[0].first, chart->GetRun(1));
    EXPECT_EQ(boxes[1].first, chart->GetRun(2));
    ObjectRef<ITextLayout> sample;
    // A sample with an ascender and a descender gives the line height of the default font, from
    // which the expected box positions are worked out.
    ASSERT_TRUE(SUCCEEDED(page.app.CreateTextFormat(sample, u"Ag", -1, Font(), 0.0f, false)));
    const float h = sample->GetHeight();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_FLOAT_EQ(boxes[i].second.y, chart->GetY() + 15.0f + static_cast<float>(i + 1) * (h + 2.0f)) << i;
        EXPECT_FLOAT_EQ(boxes[i].second.x, boxes[0].second.x) << i;
        EXPECT_GT(boxes[i].second.x, chart->GetPlotLeft() + 50.0f) << i;
    }
    const Rect first = boxes[0].second;
    Element* capturing = nullptr;
    // Pressed at the centre of the first box, which belongs to channel 7.
    chart->OnMouseDown(&page.window, true, first.x + first.width / 2, first.y + first.height / 2, capturing);
    EXPECT_EQ(capturing, chart.Get());
    ASSERT_EQ(chart->GetPlayModeRunCount(), 1u);
    // Channel 8 has moved up to index 1, which shows that the right run went.
    EXPECT_EQ(dynamic_cast<TrendChartChannelRun*>(chart->GetRun(1))->GetChannelNumber(), 8u);
    EXPECT_EQ(chart->GetRunCount(), 3u);
    // If the removal had not been stored, channel 7 would come back with the restored list.
    SwitchAwayAndBack();
    ASSERT_EQ(chart->GetPlayModeRunCount(), 1u);
    EXPECT_EQ(dynamic_cast<TrendChartChannelRun*>(chart->GetRun(1))->GetChannelNumber(), 8u);
    page.app.variableManager = nullptr;
}

namespace {

// A host whose server answers only from its log storage: no trend groups,
// no trend memory.
class LogStorageOnlyHost : public TestSupport::FakeDrawingApplication, public ITrendReader {
public:
    bool GetTrendLogFolder(int32_t, std::filesystem::path&) override { return false; }
    std::filesystem::path GetLocalTrendFolder(int32_t) override { return {}; }
    // Like the other refusals here, sets the count to 0 as well as returning false, so a caller
    // that looks only at the count finds nothing to read.
    bool EnumTrendGroups(int32_t& count, GroupListEntry*) override
    {
        count = 0;
        return false;
    }
    bool GetTrendGroupLayout(int32_t, int32_t, int32_t, int32_t&, int32_t*, int32_t& count) override
    {
        count = 0;
        return false;
    }
    bool GetTrendGroupData(int32_t, int32_t, int32_t, _CHANTEXTRECORD*, int32_t& count) override
    {
        count = 0;
        return false;
    }
    bool UpdateTrendGroupData(int32_t, int32_t& count, _CHANUPDATERECORD*) override
    {
        count = 0;
        return false;
    }
    bool ReadTrendMemory(int32_t, const IoSystemTime&, int32_t, int32_t&, TrendRowRecord*, int32_t& count) override
    {
        count = 0;
        return false;
    }
};

// The host with a log storage that only notes the windows asked for.
class WindowRecordingHost final : public LogStorageOnlyHost {
public:
    // Called from the chart's collector while the test waits on its own thread, so the lists are
    // changed under the mutex.
    bool ReadLogStorage(int32_t channelCount, const int32_t* channels, int32_t symbolCount,
                        const SymbolNameEntry* symbols, const IoSystemTime& from, const IoSystemTime& to, int32_t&,
                        int32_t, TrendRowRecord*, int32_t& count) override
    {
        count = 0;
        std::lock_guard lock(mutex);
        // Moments are noted in whole seconds, the unit in which the tests give their windows.
        windows.emplace_back(TrendTimes::MomentMs(from, std::nullopt) / 1000,
                             TrendTimes::MomentMs(to, std::nullopt) / 1000);
        std::vector<std::u16string> names;
        for (int32_t k = 0; k < symbolCount; ++k)
            names.emplace_back(symbols[k].name);
        // The names and channel numbers are copied, since they are handed in as plain pointers of
        // the caller.
        columns.emplace_back(std::vector<int32_t>(channels, channels + channelCount), std::move(names));
        changed.notify_all();
        // Reports no data. What was asked for is all that matters here.
        return false;
    }
    using Columns = std::pair<std::vector<int32_t>, std::vector<std::u16string>>;
    // Waits for a request naming exactly these channels and symbols. The predicate looks through
    // all requests noted so far, so one that came before the wait began counts too; false means
    // the patience ran out.
    bool WaitForColumns(const Columns& wanted)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, TrendTests::kPatience,
                                [&] { return std::find(columns.begin(), columns.end(), wanted) != columns.end(); });
    }
    bool WaitForWindow(int64_t from, int64_t to)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, TrendTests::kPatience, [&] {
            return std::find(windows.begin(), windows.end(), std::make_pair(from, to)) != windows.end();
        });
    }

    // Guards both lists; the condition variable signals each request added to them.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<int64_t, int64_t>> windows;
    std::vector<Columns> columns;
};

} // namespace

TEST_F(LogChartTest, ScrollingMovesTheWorkersWindowWithATenthEitherSide)
{
    // In UTC the composed start and end, the bar's positions and the moments noted by the host can
    // be compared without an offset.
    TestSupport::TimeZoneGuard zone("UTC");
    WindowRecordingHost host;
    // The host works with the page's scheduler and colour table, so the chart shares timing and
    // colours with the rest of the page.
    host.scheduler = &page.scheduler;
    host.colorTable = page.table.Get();
    // 2026-01-15 10:00 to 12:00.
    const uint32_t date = (2026u << 9) | (1u << 5) | 15u;
    chart->SetStartDate(date);
    chart->SetStartTime(10 * 3600);
    chart->SetEndDate(date);
    chart->SetEndTime(12 * 3600);
    InsertChannelRun(5);
    Play();
    const int64_t start = chart->GetComposedStart();
    const int64_t end = chart->GetComposedEnd();
    ASSERT_EQ(end - start, 7200);
    ASSERT_NE(chart->GetCollector(), nullptr);
    // The first request is for the chart's full range with no margin. Waiting for it keeps the
    // later window from being mixed up with the start.
    ASSERT_TRUE(host.WaitForWindow(start, end));
    chart->OnAnimationTick();
    chart->Zoom(&page.window, TrendZoomAction::ZoomMiddleIn);
    // The tick after the zoom lets the chart hand its new view on to the collector.
    chart->OnAnimationTick();
    ScrollBar* bar = chart->GetCurrentScrollBar();
    ASSERT_NE(bar, nullptr);
    const int64_t lengthMs = bar->GetPageSize();
    // Makes sure the zoom took effect; with an unchanged length the rest would prove nothing about
    // a moved window.
    ASSERT_LT(lengthMs, 7200 * 1000);
    const int64_t startMs = bar->GetPosition();
    // A tenth of the visible length is added on each side: a view of 3600 seconds asks for 360
    // more before and after, 4320 in all.
    const int64_t margin = lengthMs / 10;
    EXPECT_TRUE(host.WaitForWindow((startMs - margin) / 1000, (startMs + lengthMs + margin) / 1000));
    // The host is destroyed at the end of this test, before the fixture. Detaching first keeps the
    // chart from calling a host that is gone.
    page.root->DetachProjectOrFrame(&page.project);
    attached = false;
}

TEST_F(LogChartTest, TheRequestNamesTheChannelsThenTheSymbols)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> channels;
        std::vector<std::u16string> symbols;
    };
    const Case cases[] = {
        {"channels and symbols", {5, 7}, {u"Tank", u"Pump"}},
        {"only symbols", {}, {u"Tank"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TimeZoneGuard zone("UTC");
        WindowRecordingHost host;
        host.scheduler = &page.scheduler;
        host.colorTable = page.table.Get();
        // A new chart for each case, since runs inserted for one case would stay in the chart for
        // the next.
        chart = MakeObject<LogChart>();
        chart->SetBounds({0.0f, 0.0f, 600.0f, 316.0f}, false);
        const uint32_t date = (2026u << 9) | (1u << 5) | 15u;
        chart->SetStartDate(date);
        chart->SetStartTime(10 * 3600);
        chart->SetEndDate(date);
        chart->SetEndTime(12 * 3600);
        // The symbols are inserted before the channels, so the expected request cannot come about
        // merely from the order of insertion.
        for (const std::u16string& symbol : c.symbols)
            InsertSymbolRun(symbol.c_str());
        for (uint32_t channel : c.channels)
            InsertChannelRun(channel);
        Play();
        // Run channel numbers are unsigned, those in the request signed, hence the conversion
        // before comparing.
        std::vector<int32_t> channels(c.channels.begin(), c.channels.end());
        EXPECT_TRUE(host.WaitForColumns({channels, c.symbols}));
        page.root->DetachProjectOrFrame(&page.project);
        page.root->RemoveAllChildren();
        attached = false;
    }
}

namespace {

// The host with a server's log storage behind it: a row a second of one
// channel over the last 50 minutes, the oldest of the window asked first, as
// many as the reader takes. A clock stepped back writes over the rows from
// ahead of it.
class LogStorageHost final : public LogStorageOnlyHost {
public:
    // Fills the storage up to the given moment. The first call begins 3000 seconds earlier and,
    // with both ends included, makes 3001 rows; later calls go on one second after the last row.
    void RunTo(int64_t nowMs)
    {
        std::lock_guard lock(mutex);
        for (int64_t at = rows.empty() ? nowMs - 3000 * 1000 : rows.back() + 1000; at <= nowMs; at += 1000)
            rows.push_back(at);
    }
    // Lets the clock go back: rows at or after the new time are dropped and one is written at it,
    // so the rows stay in ascending order and later RunTo calls continue from there.
    void StepTo(int64_t nowMs)
    {
        std::lock_guard lock(mutex);
        while (!rows.empty() && rows.back() >= nowMs)
            rows.pop_back();
        rows.push_back(nowMs);
    }
    bool ReadLogStorage(int32_t, const int32_t*, int32_t, const SymbolNameEntry*, const IoSystemTime& from,
                        const IoSystemTime& to, int32_t& valid, int32_t capacity, TrendRowRecord* answer,
                        int32_t& count) override
    {
        // Bounds the clock shows twice take in both of their moments.
        const int64_t fromMs = TrendTests::MomentsNamed(from).front();
        const int64_t toMs = TrendTests::MomentsNamed(to).back();
        std::lock_guard lock(mutex);
        count = 0;
        for (const int64_t at : rows) {
            // Rows go out oldest first, and those beyond the capacity are left out. A full answer
            // therefore lacks the newest rows, and the reader has to ask again from a later start.
            if (at < fromMs || at > toMs || count >= capacity)
                continue;
            TrendRowRecord row{};
            // The row carries its time as local clock time, the form the request's bounds have
            // too.
            row.time = TrendTimes::LocalSystemTime(at);
            row.values[0] = 1000.0;
            answer[count++] = row;
        }
        valid = 1;
        // A window without rows is reported as a failed read with a count of 0.
        return count > 0;
    }

    // The test adds and drops rows on its own thread while the collector reads them.
    std::mutex mutex;
    std::vector<int64_t> rows;
};

} // namespace

// The log chart left open follows the clock: at its source's pace it asks
// for what is newer than it holds, so its newest sample keeps up with now,
// also after the clock was stepped back under the rows it held.
TEST_F(LogChartTest, AChartLeftOpenAsksForNewerRowsAtItsSourcesPaceWhateverTheClockDid)
{
    TestSupport::TimeZoneGuard zone("UTC");
    LogStorageHost host;
    host.scheduler = &page.scheduler;
    host.colorTable = page.table.Get();
    // The Trends page's window: 2026-01-01 to 2035-01-01, the view fitted to
    // what the servers answer.
    chart->SetStartDate((2026u << 9) | (1u << 5) | 1u);
    chart->SetStartTime(0);
    chart->SetEndDate((2035u << 9) | (1u << 5) | 1u);
    chart->SetEndTime(0);
    InsertChannelRun(5);
    host.RunTo(TrendPage::NowMs());
    Play();
    // Keeps the reason for the latest miss, so that a time-out says how far off the newest sample
    // was.
    std::string problem;
    // The newest sample shown lies within the source's pace (a second's row)
    // of now.
    const auto upToNow = [&] {
        // The tick lets the chart take its next step and the notification merges what has been
        // answered; only after both are the points worth examining.
        chart->OnAnimationTick();
        NotifyTrendCharts();
        const int64_t nowMs = TrendPage::NowMs();
        // Held shared while the history is read, because the collection thread changes it under
        // the same lock.
        std::shared_lock lock(chart->GetLock());
        const IChannelValueLogHistory* history = chart->GetRunCount() > 0 ? chart->GetRun(0)->GetHistory() : nullptr;
        if (history == nullptr || history->GetPoints().empty()) {
            problem = "no samples";
            return false;
        }
        // Points carry ticks of 100 nanoseconds, so dividing by 10,000 gives milliseconds.
        const int64_t newestMs = history->GetPoints().back().ticks / 10'000;
        problem = "the newest sample lies " + std::to_string(newestMs - nowMs) + " ms from now";
        // Two-sided on purpose: a sample ahead of now is also wrong. After the step back, the
        // chart passes only once it has dropped the samples it held from the later time.
        return newestMs <= nowMs && newestMs >= nowMs - 1000;
    };
    const auto pumpUntilUpToNow = [&] {
        // The patience is measured on the steady clock, since the page's own clock is moved by the
        // test.
        const auto deadline = std::chrono::steady_clock::now() + TrendTests::kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            if (upToNow())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    ASSERT_TRUE(pumpUntilUpToNow()) << problem;
    // Seconds by which the clock moves: three steps forward, ten minutes back, then two more
    // forward to show that the chart goes on asking afterwards.
    for (const int64_t step : {3, 3, 3, -600, 3, 3}) {
        SCOPED_TRACE(step);
        // The page's clock moves first, so the storage is then filled, or cut back, to the new
        // time.
        page.AdvanceSeconds(step);
        if (step < 0)
            host.StepTo(TrendPage::NowMs());
        else
            host.RunTo(TrendPage::NowMs());
        EXPECT_TRUE(pumpUntilUpToNow()) << problem;
    }
    page.root->DetachProjectOrFrame(&page.project);
    attached = false;
}

// A log chart left open is answered about every second; each answer takes
// the place of the one shown at the merge on the GUI thread: a paint between
// an answer and that merge, or at any other time, draws the curve. On a
// winter day and in the night the clocks go back (02:20 winter time), in
// the zone the tests run in.
TEST_F(LogChartTest, EveryPaintBetweenTwoAnswersDrawsTheCurves)
{
    for (const int64_t start : {kNowSeconds, TrendTests::kNightChange + 1200}) {
        SCOPED_TRACE(start);
        // Sets the steered wall clock, which counts in ticks, to the start of the case before the
        // host and the chart read the time.
        SteeredWall() = start * kTicksPerSecond;
        LogStorageHost host;
        host.scheduler = &page.scheduler;
        host.colorTable = page.table.Get();
        chart = MakeObject<LogChart>();
        chart->SetBounds({0.0f, 0.0f, 600.0f, 316.0f}, false);
        chart->SetStartDate((2026u << 9) | (1u << 5) | 1u);
        chart->SetStartTime(0);
        chart->SetEndDate((2035u << 9) | (1u << 5) | 1u);
        chart->SetEndTime(0);
        InsertChannelRun(5);
        host.RunTo(TrendPage::NowMs());
        Play();
        TestSupport::RecordingRenderer renderer;
        std::string problem;
        // A paint: the first run's points as drawn.
        const auto paintedPoints = [&] {
            renderer.Clear();
            // Drawing works the points out anew, and they are counted afterwards under the shared
            // lock, so the count is that of this paint.
            chart->Draw(renderer, page.Context());
            std::shared_lock lock(chart->GetLock());
            return chart->GetRunCount() > 0 ? chart->GetRun(0)->GetPoints().size() : std::size_t{0};
        };
        // Received samples that are still there mark an answer the merge has not taken up yet.
        // That is the state in which a paint might find the old curve gone and the new one not
        // ready.
        const auto answerInHand = [&] {
            std::shared_lock lock(chart->GetLock());
            const auto* history = chart->GetRunCount() > 0
                ? dynamic_cast<const LogValueHistory*>(chart->GetRun(0)->GetHistory())
                : nullptr;
            return history != nullptr && !history->GetReceived().empty();
        };
        // Until the first answer is drawn.
        const auto deadline = std::chrono::steady_clock::now() + TrendTests::kPatience;
        // A curve needs two points to be a line. Empty paints are allowed only here, before the
        // first answer has been merged.
        while (paintedPoints() < 2 && std::chrono::steady_clock::now() < deadline) {
            chart->OnAnimationTick();
            NotifyTrendCharts();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_GE(paintedPoints(), 2u);
        for (int answer = 0; answer < 3; ++answer) {
            SCOPED_TRACE(answer);
            page.AdvanceSeconds(1);
            host.RunTo(TrendPage::NowMs());
            // Ticks and paints until the next answer is in hand, then a
            // paint before the merge and one after it.
            const auto answerDeadline = std::chrono::steady_clock::now() + TrendTests::kPatience;
            bool answered = false;
            while (!answered && std::chrono::steady_clock::now() < answerDeadline) {
                chart->OnAnimationTick();
                // Looked up before the paint, so the last pass of the loop also paints with an
                // answer in hand. NotifyTrendCharts is not called in this loop, which keeps the
                // answer unmerged.
                answered = answerInHand();
                EXPECT_GE(paintedPoints(), 2u) << "while waiting for the answer";
                if (!answered)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            // Without an answer, the two checks that follow would pass on the old curve and prove
            // nothing.
            ASSERT_TRUE(answered);
            EXPECT_GE(paintedPoints(), 2u) << "with the answer in hand, not yet merged";
            // The merge: the received answer takes the place of the one shown, and the very next
            // paint must already have its points.
            NotifyTrendCharts();
            EXPECT_GE(paintedPoints(), 2u) << "after the merge";
        }
        // The host ends with this pass, so the chart is detached first; emptying the page lets the
        // next pass play a new chart.
        page.root->DetachProjectOrFrame(&page.project);
        page.root->RemoveAllChildren();
        attached = false;
    }
}
