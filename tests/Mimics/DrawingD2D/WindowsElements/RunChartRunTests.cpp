/*
 * Checks how a RunChartRun turns channel samples into plot points, how its ranges and scales
 * behave, and how runs and their bindings survive being read from and written to XML. Points are
 * made while the chart draws, so most plotting tests insert a run, start play, add samples to a
 * scripted history, draw a frame and then read the run's points. Tests that change ranges per case
 * build a page of their own for each case. The XML tests go through a small pair of read and write
 * helpers, and the fixture fails a test that leaves a reported check behind.
 */
#include "Mimics/DrawingD2D/WindowsElements/RunChartTestSupport.h"

#include "Mimics/DrawingLib/Text/UTF8Encoder.h"
#include "Mimics/DrawingLib/Text/WriteBuffer.h"
#include "Mimics/DrawingLib/Xml/XmlObjectReader.h"
#include "Mimics/DrawingLib/Xml/XmlObjectWriter.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;
using RunChartTests::kSecond;

namespace {

// A history the test fills; it never trims.
class ScriptedHistory final : public IChannelValueHistory {
public:
    void AddRef() override { ++_refs; }
    // Frees the object when the last reference goes; the initial count of 1 belongs to the
    // ObjectRef that adopts it in SetUp.
    void Release() override
    {
        if (--_refs == 0)
            delete this;
    }
    void FillRandom(int64_t, int64_t, float, float) override {}
    int64_t GetSpan() const override { return 300'000; }
    // Hands out the live container, so samples a test pushes or clears are seen by the next frame
    // without any notice to the run.
    const std::deque<ChannelValueSample>& GetSamples() const override { return samples; }

    std::deque<ChannelValueSample> samples;

private:
    ~ScriptedHistory() = default;
    int32_t _refs = 1;
};

// One sample by its age, which lets a case state positions in the window without knowing the
// clock.
struct Sample {
    int64_t msBeforeNow;
    float value;
};

class RunChartRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        history = ObjectRef<ScriptedHistory>::Adopt(new ScriptedHistory());
        // The same history is returned for whatever channel and span are asked for.
        page.app.channelValueHistories
            = [this](int32_t, int64_t) { return ObjectRef<IChannelValueHistory>(history.Get()); };
        run = MakeObject<RunChartRun>();
        run->SetChannelNumber(1001);
        // The plot's whole height: a legend would take its top.
        page.chart->SetShowLegend(false);
    }
    // A test that provokes a failed check on purpose has to clear the reporter before it ends, as
    // the binding test does.
    void TearDown() override { EXPECT_TRUE(reports.Empty()) << "unexpected failed check"; }

    // Ages are turned into absolute times against the clock at this moment. The cases list older
    // samples first, so the history stays in time order.
    void Add(const std::vector<Sample>& samples)
    {
        for (const Sample& s : samples)
            history->samples.push_back(
                {ChannelValueHistory::Now() - s.msBeforeNow * RunChartTests::kMillisecond, s.value});
    }
    // The recorded drawing is thrown away; the call is made for its effect on the run's points and
    // range.
    void Frame()
    {
        TestSupport::RecordingRenderer renderer;
        page.chart->Draw(renderer, page.Context());
    }
    // Inserts the run before play begins, which makes it a run of the page and not a play-mode
    // run.
    void Start()
    {
        page.chart->InsertRun(0, run.Get());
        page.Play();
    }
    // Expected x of a sample of the given age: the present is at the right edge, 616, and 30 s ago
    // at 0. An age of 10,000 gives 616 - 205.33 = 410.67, and older samples than the window come
    // out negative.
    static float X(int64_t msBeforeNow) { return 616.0f - 616.0f * static_cast<float>(msBeforeNow) / 30'000.0f; }

    TestSupport::RecordingFatalReporter reports;
    RunChartTests::ChartPage page;
    ObjectRef<ScriptedHistory> history;
    ObjectRef<RunChartRun> run;
};

TEST_F(RunChartRunTest, SamplesBecomePointsOfThePlot)
{
    // 616 pixels for 30 s; values -100..100 map to 278..10 (ShowTime).
    struct Case {
        const char* name;
        std::vector<Sample> samples;
        std::vector<RunChartRun::Point> points;
    };
    // With y = 10 + 268 * (100 - v) / 200 a value of 0 gives 144. The value 300 would give -258
    // and is held at 0, above the 10 of the range's top; -300 would give 546 and is held at 278.
    // In the edge case the window starts at 30 s, halfway between the samples at 40 s and 20 s, so
    // the moved point takes the halfway value 0 and lands at y = 144.
    const Case cases[] = {
        {"a sample at the window end is not plotted", {{10'000, 0.0f}, {0, 100.0f}}, {{X(10'000), 144.0f}}},
        {"a lone sample before the window stays put", {{40'000, 0.0f}}, {{X(40'000), 144.0f}}},
        {"the point before the edge moves onto it",
         {{40'000, -100.0f}, {20'000, 100.0f}},
         {{0.0f, 144.0f}, {X(20'000), 10.0f}}},
        {"values beyond the range are held in the plot",
         {{2'000, 300.0f}, {1'000, -300.0f}},
         {{X(2'000), 0.0f}, {X(1'000), 278.0f}}},
        {"an empty range draws at mid-height", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        history->samples.clear();
        Add(c.samples);
        // The history was replaced, not extended, so points kept from the previous case must not
        // be carried on.
        run->MarkForRebuild();
        // Only the first case inserts the run and starts play; the later ones go on with the same
        // playing page.
        if (!page.attached)
            Start();
        Frame();
        const std::deque<RunChartRun::Point>& points = run->GetPoints();
        ASSERT_EQ(points.size(), c.points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x, c.points[i].x, 1e-3) << i;
            EXPECT_NEAR(points[i].y, c.points[i].y, 1e-3) << i;
        }
    }
}

TEST_F(RunChartRunTest, OlderPointsShiftLeftByTheTimeGoneBy)
{
    Start();
    Add({{10'000, 0.0f}});
    Frame();
    ASSERT_EQ(run->GetPoints().size(), 1u);
    // No rebuild is requested here, so the point already made has to be moved: 3 s are 61.6
    // pixels, from 410.67 to 349.07. The second sample's age counts from the new present.
    page.Advance(3'000, false);
    Add({{1'000, 100.0f}});
    Frame();
    ASSERT_EQ(run->GetPoints().size(), 2u);
    EXPECT_NEAR(run->GetPoints()[0].x, X(13'000), 1e-2);
    EXPECT_NEAR(run->GetPoints()[1].x, X(1'000), 1e-2);
    EXPECT_NEAR(run->GetPoints()[1].y, 10.0f, 1e-3);
}

TEST_F(RunChartRunTest, AnEqualRangeMapsToMidHeight)
{
    // Both ends may be equal. The usual mapping divides by top minus bottom, which is zero here,
    // so each value goes to the middle, (10 + 278) / 2 = 144, even the 7 that lies outside the
    // range.
    run->SetTopValue(50.0f);
    run->SetBottomValue(50.0f);
    EXPECT_EQ(run->GetTopValue(), run->GetBottomValue());
    Start();
    Add({{5'000, 50.0f}, {4'000, 7.0f}});
    Frame();
    ASSERT_EQ(run->GetPoints().size(), 2u);
    EXPECT_EQ(run->GetPoints()[0].y, 144.0f);
    EXPECT_EQ(run->GetPoints()[1].y, 144.0f);
}

TEST_F(RunChartRunTest, NiceScaleRoundsToStepsOfAboutANinth)
{
    struct Case {
        float a, b;
        float low, high, step;
    };
    // First case: the span 14.7 divided by nine is 1.63, which becomes a step of 2, and the ends
    // move outwards to multiples of it, 2 and 18. For -100..100 the ninth is 22.2 and the step 20,
    // so the ends stay as they are.
    const Case cases[] = {
        {3.2f, 17.9f, 2.0f, 18.0f, 2.0f},
        {0.12f, 0.87f, 0.1f, 0.9f, 0.1f},
        {-100.0f, 100.0f, -100.0f, 100.0f, 20.0f},
        {0.0f, 0.5f, 0.0f, 0.55f, 0.05f}, // 0.5f / 0.05f is a little over 10
        {1e7f, 1e7f + 1.0f, 1e7f, 1e7f + 1.0f, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ".." << c.b);
        const RunChartRun::Scale scale = RunChartRun::NiceScale(c.a, c.b);
        EXPECT_FLOAT_EQ(scale.low, c.low);
        EXPECT_FLOAT_EQ(scale.high, c.high);
        EXPECT_FLOAT_EQ(scale.step, c.step);
    }
    // No range: no step, and no label loop can hang on it.
    EXPECT_EQ(RunChartRun::NiceScale(5.0f, 5.0f).step, 0.0f);
    EXPECT_EQ(RunChart::CountAxisLabels(5.0f, 5.0f, 0.0f), 1);
    // Both ends are counted: 200 / 20 is 10 steps and so 11 labels.
    EXPECT_EQ(RunChart::CountAxisLabels(-100.0f, 100.0f, 20.0f), 11);
    // Called here with the plain end 0.5, which gives 11. An axis that uses the scale's own high
    // of 0.55 has one label more.
    EXPECT_EQ(RunChart::CountAxisLabels(0.0f, 0.5f, 0.05f), 11);
    EXPECT_EQ(RunChart::CountAxisLabels(1e7f, 1e7f + 1.0f, 0.1f), 11);
}

TEST_F(RunChartRunTest, AutoScaleCoversThePointsAndKeepsItsRangeWithoutAny)
{
    struct Case {
        const char* name;
        std::vector<Sample> samples;
        float initialTop;
        float top, bottom, step;
    };
    // In the last case there is nothing to scale by: the top stays at the 50 set beforehand, the
    // bottom at its default of -100, and the step remains 0.
    const Case cases[] = {
        {"3.2 to 17.9", {{3'000, 3.2f}, {2'000, 17.9f}, {1'000, 10.0f}}, 100.0f, 18.0f, 2.0f, 2.0f},
        {"0.12 to 0.87", {{3'000, 0.12f}, {2'000, 0.87f}}, 100.0f, 0.9f, 0.1f, 0.1f},
        {"no points keep the range", {}, 50.0f, 50.0f, -100.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Auto scaling overwrites the run's range, so each case gets a fresh page, history and run
        // and cannot inherit the range of the one before.
        RunChartTests::ChartPage local;
        ObjectRef<ScriptedHistory> scripted = ObjectRef<ScriptedHistory>::Adopt(new ScriptedHistory());
        local.app.channelValueHistories
            = [&scripted](int32_t, int64_t) { return ObjectRef<IChannelValueHistory>(scripted.Get()); };
        ObjectRef<RunChartRun> scaled = MakeObject<RunChartRun>();
        scaled->SetAutoScale(true);
        scaled->SetTopValue(c.initialTop);
        local.chart->InsertRun(0, scaled.Get());
        local.Play();
        for (const Sample& s : c.samples)
            scripted->samples.push_back(
                {ChannelValueHistory::Now() - s.msBeforeNow * RunChartTests::kMillisecond, s.value});
        // Only the state after the third frame is checked: by then the range must have been found,
        // and drawing again must not have moved it.
        for (int frame = 0; frame < 3; ++frame) {
            TestSupport::RecordingRenderer renderer;
            local.chart->Draw(renderer, local.Context());
        }
        EXPECT_FLOAT_EQ(scaled->GetTopValue(), c.top);
        EXPECT_FLOAT_EQ(scaled->GetBottomValue(), c.bottom);
        EXPECT_FLOAT_EQ(scaled->GetAxisStep(), c.step);
        // The page's lambda refers to the local history, which is declared later and so destroyed
        // earlier. Play is therefore stopped and the run removed while both still exist.
        local.Stop();
        local.chart->RemoveRun(0);
    }
}

TEST_F(RunChartRunTest, AnglePlotWrapsByAFullTurnIntoANarrowerRange)
{
    struct Case {
        const char* name;
        float bottom, top;
        float value;
        float expectedY;
    };
    // y = 10 + 268 * (top - v) / (top - bottom)
    const Case cases[] = {
        {"355 is drawn as -5", -10.0f, 10.0f, 355.0f, 10.0f + 268.0f * 15.0f / 20.0f},
        {"-355 is drawn as 5", -10.0f, 10.0f, -355.0f, 10.0f + 268.0f * 5.0f / 20.0f},
        {"not narrower than the user range: no correction", 0.0f, 360.0f, 355.0f, 10.0f + 268.0f * 5.0f / 360.0f},
    };
    // For -10..10 the value 355 lies outside, and a full turn less makes it -5, drawn at 10 + 268
    // * 15 / 20 = 211. Likewise -355 becomes 5 and is drawn at 77. In the last case the range is
    // as wide as the user range of 360, so 355 is plotted unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunChartTests::ChartPage local;
        local.chart->SetShowLegend(false);
        ObjectRef<ScriptedHistory> scripted = ObjectRef<ScriptedHistory>::Adopt(new ScriptedHistory());
        local.app.channelValueHistories
            = [&scripted](int32_t, int64_t) { return ObjectRef<IChannelValueHistory>(scripted.Get()); };
        ObjectRef<RunChartRun> angle = MakeObject<RunChartRun>();
        // The page file's values are the user range.
        angle->SetTopValue(360.0f);
        angle->SetBottomValue(0.0f);
        ASSERT_TRUE(RunChartRun::AnglePlotPD.SetValueFromText(angle.Get(), u"True", u"True" + 4));
        local.chart->InsertRun(0, angle.Get());
        local.Play();
        // While playing a binding narrows the range; the user range stays.
        angle->SetBottomValue(c.bottom);
        angle->SetTopValue(c.top);
        // The range set before play is what the angle correction compares with, so it must not
        // follow the narrower range set during play.
        EXPECT_EQ(angle->GetUserTopValue(), 360.0f);
        EXPECT_EQ(angle->GetUserBottomValue(), 0.0f);
        scripted->samples.push_back({ChannelValueHistory::Now() - 1'000 * RunChartTests::kMillisecond, c.value});
        TestSupport::RecordingRenderer renderer;
        local.chart->Draw(renderer, local.Context());
        ASSERT_EQ(angle->GetPoints().size(), 1u);
        EXPECT_NEAR(angle->GetPoints()[0].y, c.expectedY, 1e-3);
        local.Stop();
        local.chart->RemoveRun(0);
    }
}

TEST_F(RunChartRunTest, UserRangesBelongToEachRun)
{
    ObjectRef<RunChartRun> first = MakeObject<RunChartRun>();
    ObjectRef<RunChartRun> second = MakeObject<RunChartRun>();
    first->SetTopValue(360.0f);
    second->SetTopValue(90.0f);
    EXPECT_EQ(first->GetUserTopValue(), 360.0f);
    EXPECT_EQ(second->GetUserTopValue(), 90.0f);
    // A run made afterwards still has the default, so the values set on the other two are not
    // shared through the class.
    EXPECT_EQ(MakeObject<RunChartRun>()->GetUserBottomValue(), -100.0f);
}

TEST_F(RunChartRunTest, RangeAndIntervalSettersKeepTheirRules)
{
    run->SetBottomValue(-50.0f);
    run->SetTopValue(20.0f);
    // NaN does not leave the 20 in place but brings the top back to 100.
    run->SetTopValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(run->GetTopValue(), 100.0f);
    // An end may not cross the other one: -60 is below the bottom of -50, and 200 further down is
    // above the top of 100. Both calls leave the range as it was.
    run->SetTopValue(-60.0f);
    EXPECT_EQ(run->GetTopValue(), 100.0f);
    run->SetBottomValue(200.0f);
    EXPECT_EQ(run->GetBottomValue(), -50.0f);
    // Intervals below 100 are raised to 100.
    run->SetSamplingInterval(20);
    EXPECT_EQ(run->GetSamplingInterval(), 100u);
    run->SetAutoScale(true);
    EXPECT_TRUE(run->GetAutoScale());
    // Binding to the range and auto scaling exclude each other; the one switched on last wins
    // here, and the property descriptor must report the same as the getter.
    run->SetBindToRange(true);
    EXPECT_FALSE(run->GetAutoScale());
    EXPECT_EQ(RunChartRun::AutoScalePD.GetValue(run.Get()), false);
}

// The writer sends text through the encoder into the buffer, so it has to be flushed before the
// bytes are taken.
std::vector<uint8_t> Write(Object* object)
{
    auto buffer = MakeObject<WriteBuffer>();
    auto encoder = MakeObject<UTF8Encoder>(buffer.Get());
    XmlObjectWriter writer(encoder.Get());
    writer.WriteXmlDeclaration();
    writer.WriteObject(object);
    writer.Flush();
    return buffer->GetBytes();
}

// Reads the declaration first and then the single root object. Callers keep the returned reference
// in a local, because the pointers they cast from it own nothing.
ObjectRef<Object> Read(const std::string& text)
{
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    XmlObjectReader reader(bytes, StringBuffer());
    reader.ReadXmlDeclaration(nullptr);
    return reader.ReadObject();
}

TEST_F(RunChartRunTest, PageFilesSetChannelsThroughTheTimestampedBindingAndComeBackWhole)
{
    const std::string page = R"(<?xml version="1.0" encoding="utf-8"?>
<Trending X="10" Y="20" Width="600" Height="300" LineColor="Red" DurationShown="60">
	<Runs>
		<TrendingRun Title="Pump" TopValue="360" BottomValue="0" AnglePlot="True">
			<Bindings>
				<TimestampedChannelValueBinding ChannelNumber="1234" TargetPropertyName="Value"/>
			</Bindings>
		</TrendingRun>
	</Runs>
</Trending>)";
    ObjectRef<Object> object = Read(page);
    auto* chart = dynamic_cast<RunChart*>(object.Get());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetBorderColor(), Color::Red);
    EXPECT_EQ(chart->GetDurationShown(), 60u);
    ASSERT_EQ(chart->GetRunCount(), 1u);
    RunChartRun* loaded = chart->GetRunAt(0);
    // The binding aimed at Value is not kept as a binding: its channel number moves to the run,
    // and Value itself stays at its default.
    EXPECT_EQ(loaded->GetChannelNumber(), 1234u);
    EXPECT_EQ(loaded->FindBindingForProperty(&RunChartRun::ValuePD), nullptr);
    EXPECT_EQ(RunChartRun::ValuePD.GetValue(loaded), (TimestampedFloat{0, 0.0f}));
    EXPECT_EQ(loaded->GetUserTopValue(), 360.0f);
    EXPECT_EQ(loaded->GetUserBottomValue(), 0.0f);
    // The chart gave the run its tag-name binding.
    EXPECT_NE(loaded->FindBindingForProperty(&RunChartRun::TAGNamePD), nullptr);

    const std::vector<uint8_t> written = Write(chart);
    const std::string text(written.begin(), written.end());
    // The leading blank matters: without it TopValue= and BottomValue= would match too.
    EXPECT_EQ(text.find(" Value="), std::string::npos) << text;
    ObjectRef<Object> again = Read(text);
    auto* copy = dynamic_cast<RunChart*>(again.Get());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetRunCount(), 1u);
    EXPECT_EQ(copy->GetRunAt(0)->GetChannelNumber(), 1234u);
    EXPECT_EQ(copy->GetRunAt(0)->GetTitle(), StringBuffer(u"Pump"));
    EXPECT_TRUE(copy->GetRunAt(0)->GetAnglePlot());
    // The one binding is the tag-name binding; a second would mean that it had been both loaded
    // from the file and added again by the chart.
    EXPECT_EQ(copy->GetRunAt(0)->GetBindingCount(), 1u);
    const std::vector<uint8_t> rewritten = Write(copy);
    // Compares the two written forms and not the original page, whose layout and attribute order
    // the writer need not repeat.
    EXPECT_EQ(rewritten, written);
}

TEST_F(RunChartRunTest, RangesOfPageFilesLoadAsWritten)
{
    struct Case {
        const char* attributes;
        float bottom, top;
    };
    // The setters refuse a bottom above the top, so 600 set against the default top of 100 would
    // be lost if the attributes were simply applied in turn. The first two cases hold the same
    // range in both orders and must load alike, and the last keeps an empty range.
    const Case cases[] = {
        {R"(BottomValue="600" TopValue="800")", 600.0f, 800.0f},
        {R"(TopValue="800" BottomValue="600")", 600.0f, 800.0f},
        {R"(BottomValue="-300" TopValue="-200")", -300.0f, -200.0f},
        {R"(BottomValue="0" TopValue="360")", 0.0f, 360.0f},
        {R"(BottomValue="5" TopValue="5")", 5.0f, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        ObjectRef<Object> object
            = Read(std::string(R"(<?xml version="1.0" encoding="utf-8"?><TrendingRun )") + c.attributes + "/>");
        auto* loaded = dynamic_cast<RunChartRun*>(object.Get());
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetBottomValue(), c.bottom);
        EXPECT_EQ(loaded->GetTopValue(), c.top);
        // Loading happens outside play, so the values of the file also become the user range.
        EXPECT_EQ(loaded->GetUserBottomValue(), c.bottom);
        EXPECT_EQ(loaded->GetUserTopValue(), c.top);
    }
}

TEST_F(RunChartRunTest, TheBindingOnlyCarriesAChannel)
{
    ObjectRef<TimestampedChannelValueBinding> binding = MakeObject<TimestampedChannelValueBinding>();
    binding->SetChannelNumber(77);
    EXPECT_EQ(binding->GetDisplayName(), StringBuffer(u"Ch 77 Value"));
    EXPECT_EQ(StringBuffer(binding->GetSourceTypeName()), StringBuffer(u"TimestampedFloat"));
    ObjectRef<Object> clone = binding->Clone();
    EXPECT_EQ(static_cast<TimestampedChannelValueBinding*>(clone.Get())->GetChannelNumber(), 77u);
    StringBuffer text;
    // Only the value is formatted; the time stamp 5 does not appear in the text.
    TimestampedFloatPDTraits::Format({5, 2.5f}, text);
    EXPECT_EQ(text, StringBuffer(u"2.5"));
    TimestampedFloat value{};
    EXPECT_FALSE(TimestampedFloatPDTraits::Parse(u"1", u"1" + 1, value));
    // Parsing is refused with a failed check whose expression is the word false. It is expected
    // here, so it is compared and then cleared before TearDown looks at the reporter.
    EXPECT_EQ(reports.Expressions(), (std::vector<std::u16string>{u"false"}));
    reports.Clear();
}

} // namespace
