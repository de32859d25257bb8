/*
 * Drives ChannelCollector against a scripted channel reader and checks what reached the bindings,
 * which calls the reader saw and how usages were counted. Tests made with Worker::None call
 * RunCycle themselves, so one call stands for one complete cycle. Those made with Worker::Thread
 * let a background thread read, and their bindings see nothing until the test thread processes Qt
 * events, which WaitFor does. The fixture owns the reader, the collector and the list of
 * registered bindings; TearDown unregisters what is left, destroys the collector and then demands
 * that no failed check was recorded. A test that provokes such a check on purpose has to clear the
 * reports itself.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelCollector.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelCollectorTestObjects.h"
#include "Mimics/DrawingD2D/WindowsBindings/ChannelValueHistory.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "platform/RemoteCallRunFlag.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace CollectorTests {
namespace {

using Drawing::MakeObject;
using Drawing::ObjectRef;
using Drawing::Windows::ChannelCollector;
using Usage = std::map<int32_t, uint32_t>;

// An upper limit, not a delay: waiting ends as soon as the condition holds, so only a failing wait
// uses up the ten seconds.
constexpr auto kConditionBound = std::chrono::seconds(10);

// Runs the GUI thread's queue until the condition holds or the bound passes.
bool WaitFor(const std::function<bool()>& condition)
{
    // The steady clock keeps the limit right when the system time is changed during a wait.
    const auto end = std::chrono::steady_clock::now() + kConditionBound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // The worker's hand-offs run on this thread from inside this call, so a condition may look
        // at plain variables that update handlers change.
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The number is set before registration, so the collector counts this channel at once and sees no
// later move.
ObjectRef<TestChannelBinding> MakeChannelBinding(uint32_t channel)
{
    auto binding = MakeObject<TestChannelBinding>();
    binding->SetChannelNumber(channel);
    return binding;
}

// Members are destroyed in reverse order, so the collector goes before the reader and the reporter
// declared above it, even if TearDown did not reset it.
class ChannelCollectorTest : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureQtApplication(); }
    void TearDown() override
    {
        // Goes to the collector directly, because the fixture's Unregister erases from the vector
        // this loop walks.
        for (auto& binding : registered)
            collector->UnregisterBinding(binding.Get(), binding.Get());
        registered.clear();
        // Destroyed before the reports are looked at, so a failed check raised while the collector
        // goes is still noticed.
        collector.reset();
        EXPECT_TRUE(reports.Empty()) << "unexpected failed check";
    }

    // Creates the collector without a host. With Worker::Thread reading may begin at once, so a
    // hook on the reader has to be set before this call.
    void Make(ChannelCollector::Worker worker)
    {
        collector = std::make_unique<ChannelCollector>(nullptr, &reader, nullptr, worker);
    }
    // Needs a collector from Make. The reference kept in the list lets TearDown find the binding
    // when the test does not unregister it.
    ObjectRef<TestChannelBinding> Register(uint32_t channel)
    {
        auto binding = MakeChannelBinding(channel);
        collector->RegisterBinding(binding.Get(), binding.Get());
        registered.push_back(binding);
        return binding;
    }
    void Unregister(const ObjectRef<TestChannelBinding>& binding)
    {
        collector->UnregisterBinding(binding.Get(), binding.Get());
        // Without this TearDown would unregister the binding a second time, which is a failed
        // check.
        std::erase(registered, binding);
    }

    TestSupport::RecordingFatalReporter reports;
    ScriptedChannelReader reader;
    std::unique_ptr<ChannelCollector> collector;
    // Mirrors what the collector has registered now. One test also searches it to learn whether a
    // partner binding is still there.
    std::vector<ObjectRef<TestChannelBinding>> registered;
};

// The count works like a reference count: two bindings on 1001 give 2, the first to leave makes it
// 1, and the last one removes the entry together with its record.
TEST_F(ChannelCollectorTest, RegistrationsCountUsagesPerChannel)
{
    Make(ChannelCollector::Worker::None);
    auto first = Register(1001);
    auto second = Register(1001);
    auto third = Register(1002);
    EXPECT_EQ(collector->GetUsageCounts(), (Usage{{1001, 2}, {1002, 1}}));

    Unregister(first);
    EXPECT_EQ(collector->GetUsageCounts(), (Usage{{1001, 1}, {1002, 1}}));
    Unregister(second);
    EXPECT_EQ(collector->GetUsageCounts(), (Usage{{1002, 1}}));
    EXPECT_EQ(collector->GetUpdateRecord(1001), nullptr);
    // Registered and not read yet: no record either.
    EXPECT_EQ(collector->GetUpdateRecord(1002), nullptr);
    reader.SetValue(1002, 3.0);
    collector->RunCycle();
    EXPECT_NE(collector->GetUpdateRecord(1002), nullptr);
    // A further cycle must not bring back a record for the channel that was released.
    collector->RunCycle();
    EXPECT_EQ(collector->GetUpdateRecord(1001), nullptr);
}

// Adding and releasing such a number also has to pass without a failed check, since TearDown would
// report one.
TEST_F(ChannelCollectorTest, InvalidChannelNumbersGetNoEntry)
{
    Make(ChannelCollector::Worker::None);
    for (const int32_t channel : {0, -1, 1900, 999999, 120000}) {
        collector->AddChannel(channel);
        EXPECT_EQ(collector->GetUpdateRecord(channel), nullptr) << channel;
        EXPECT_EQ(collector->GetTextRecord(channel), nullptr) << channel;
        collector->ReleaseChannel(channel);
    }
    EXPECT_TRUE(collector->GetUsageCounts().empty());
}

// The expected texts are the conditions of the collector's own checks, so renaming a variable
// there means changing them here too.
TEST_F(ChannelCollectorTest, DoubleRegistrationAndUnknownUnregistrationAreFailedChecks)
{
    Make(ChannelCollector::Worker::None);
    auto binding = Register(1001);
    collector->RegisterBinding(binding.Get(), binding.Get());
    EXPECT_TRUE(reports.HasExpression(u"it == _registeredBindings.end()"));
    // The refused second registration must not raise the usage to 2, or the single unregistration
    // later would leave the channel in use.
    EXPECT_EQ(collector->GetUsageCounts(), (Usage{{1001, 1}}));

    auto stranger = MakeChannelBinding(1002);
    collector->UnregisterBinding(stranger.Get(), stranger.Get());
    EXPECT_TRUE(reports.HasExpression(u"it != _registeredBindings.end()"));
    // These two failed checks were intended; left in place they would fail the test in TearDown.
    reports.Clear();
}

TEST_F(ChannelCollectorTest, ChangingTheChannelNumberMovesTheUsage)
{
    Make(ChannelCollector::Worker::None);
    reader.SetValue(1001, 1.5);
    reader.SetValue(1002, 2.5);
    auto binding = Register(1001);
    // Keeps 1001 in use, so the move below has to lower its count from 2 to 1 and not drop the
    // entry.
    auto other = Register(1001);
    collector->RunCycle();
    EXPECT_EQ(binding->LastValue(), 1.5);

    // The binding stays registered while its number changes; the collector has to follow by
    // itself, releasing 1001 and adding 1002.
    binding->SetChannelNumber(1002);
    EXPECT_EQ(collector->GetUsageCounts(), (Usage{{1001, 1}, {1002, 1}}));
    collector->RunCycle();
    EXPECT_EQ(binding->LastValue(), 2.5);

    // Unregistering releases the number the binding holds now.
    Unregister(binding);
    // Had the number from registration time been released instead, 1001 would be gone and 1002
    // would still be counted.
    EXPECT_EQ(collector->GetUsageCounts(), (Usage{{1001, 1}}));
}

TEST_F(ChannelCollectorTest, PausesNestAndAFullRefreshClearsThemAll)
{
    Make(ChannelCollector::Worker::None);
    reader.SetValue(1001, 1.0);
    auto binding = Register(1001);
    collector->RunCycle();
    reader.ClearCalls();

    // One control call followed by one cycle; reads tells whether that cycle asks the reader for
    // values.
    struct Step {
        int32_t mode; // -1: none
        bool reads;
    };
    // The pause depth goes 1, 2, 1, 0, and the surplus resume leaves it at 0. If it fell to -1,
    // the pause after it would only bring it back to 0 and that cycle would read. The full refresh
    // then takes the depth from 2 straight to 0.
    const Step steps[] = {
        {ChannelCollector::kControlPause, false},      {ChannelCollector::kControlPause, false},
        {ChannelCollector::kControlResume, false},     {ChannelCollector::kControlResume, true},
        {ChannelCollector::kControlResume, true}, // nothing left to resume
        {ChannelCollector::kControlPause, false},      {ChannelCollector::kControlPause, false},
        {ChannelCollector::kControlFullRefresh, true}, {7, true}, // unknown modes do nothing
    };
    for (const Step& step : steps) {
        collector->Control(step.mode);
        // Cleared right before the cycle, so the count below belongs to this step alone.
        reader.ClearCalls();
        collector->RunCycle();
        EXPECT_EQ(reader.ValueReads() != 0, step.reads) << "mode " << step.mode;
    }
}

TEST_F(ChannelCollectorTest, APauseDuringACycleAbandonsIt)
{
    Make(ChannelCollector::Worker::None);
    reader.SetValue(1001, 1.0);
    reader.SetTag(1001, u"A");
    auto binding = Register(1001);
    // The hook runs inside the value read, so the pause arrives after the cycle has begun but
    // before its result is stored.
    reader.duringValueRead = [this] { collector->Control(ChannelCollector::kControlPause); };
    collector->RunCycle();
    // No record stored, no configuration asked, no pass.
    EXPECT_TRUE(binding->Values().empty());
    // The single call is the value read itself; asking for the configuration would have been a
    // second one.
    EXPECT_EQ(reader.Calls().size(), 1u);
    // An abandoned cycle must not stay counted, because the worker stops reading once two
    // hand-offs are outstanding.
    EXPECT_EQ(collector->GetOutstandingHandOffs(), 0);

    // Removed before the resume, or the next read would pause the collector again.
    reader.duringValueRead = nullptr;
    collector->Control(ChannelCollector::kControlResume);
    reader.ClearCalls();
    collector->RunCycle();
    EXPECT_EQ(binding->LastValue(), 1.0);
    EXPECT_EQ(binding->LastText(), u"A");
}

TEST_F(ChannelCollectorTest, FullRefreshRefetchesEveryConfiguration)
{
    Make(ChannelCollector::Worker::None);
    reader.SetValue(1001, 1.0);
    reader.SetValue(1002, 2.0);
    reader.SetTag(1001, u"A");
    reader.SetTag(1002, u"B");
    auto first = Register(1001);
    auto second = Register(1002);
    collector->RunCycle();
    EXPECT_EQ(first->LastText(), u"A");

    // The first cycle fetched both configurations, so this one should consist of value reads
    // alone.
    reader.ClearCalls();
    collector->RunCycle();
    for (const auto& call : reader.Calls())
        EXPECT_NE(call.kind, ScriptedChannelReader::kConfiguration) << "configuration asked again unprompted";

    // The reader's tag changes without any sign in the values, so it takes the refresh to make the
    // collector ask again.
    reader.SetTag(1002, u"B2");
    collector->Control(ChannelCollector::kControlFullRefresh);
    reader.ClearCalls();
    collector->RunCycle();
    const auto calls = reader.Calls();
    // One value read, then one configuration call covering both channels, including 1001 whose tag
    // did not change.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].kind, ScriptedChannelReader::kConfiguration);
    EXPECT_EQ(calls[1].channels, (Drawing::IChannelReader::ChannelSet{1001, 1002}));
    EXPECT_EQ(second->LastText(), u"B2");
}

TEST_F(ChannelCollectorTest, ConfigurationChangedByteRefetchesInTheSameCycle)
{
    Make(ChannelCollector::Worker::None);
    reader.SetValue(1001, 1.0);
    reader.SetValue(1002, 2.0);
    reader.SetTag(1001, u"OLD");
    reader.SetTag(1002, u"OTHER");
    auto binding = Register(1001);
    auto other = Register(1002);
    collector->RunCycle();
    EXPECT_EQ(binding->LastText(), u"OLD");

    reader.SetTag(1001, u"NEW");
    // The value stays 1.0 and only the third argument, the changed byte, differs, so the refetch
    // cannot come from a new value.
    reader.SetValue(1001, 1.0, 1);
    reader.ClearCalls();
    collector->RunCycle();
    const auto calls = reader.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].kind, ScriptedChannelReader::kConfiguration);
    // 1002 is left out because its byte did not change. The log was cleared before a single cycle,
    // which shows that the refetch happened within it.
    EXPECT_EQ(calls[1].channels, (Drawing::IChannelReader::ChannelSet{1001}));
    EXPECT_EQ(binding->LastText(), u"NEW");
}

// The late channel is registered after a full cycle, so the collector already holds the
// configuration of 1001 and has to tell the two apart.
TEST_F(ChannelCollectorTest, NewChannelsFetchTheirConfigurationOnce)
{
    Make(ChannelCollector::Worker::None);
    reader.SetValue(1001, 1.0);
    reader.SetTag(1001, u"FIRST");
    auto binding = Register(1001);
    collector->RunCycle();
    reader.SetValue(1003, 3.0);
    reader.SetTag(1003, u"LATE");
    auto late = Register(1003);
    reader.ClearCalls();
    collector->RunCycle();
    const auto calls = reader.Calls();
    ASSERT_EQ(calls.size(), 2u);
    // A set that also held 1001 would mean that each new binding causes the known configurations
    // to be fetched again.
    EXPECT_EQ(calls[1].channels, (Drawing::IChannelReader::ChannelSet{1003}));
    EXPECT_EQ(late->LastText(), u"LATE");
}

TEST_F(ChannelCollectorTest, WrittenValueShowsAtOnceAndReplacesTheNextDifferingRecordOnce)
{
    // server is what the reader returns in a cycle, shown what the binding receives from that same
    // cycle.
    struct Step {
        double server;
        double shown;
    };
    // In the case where the server takes the write, the records with 7 do not differ from the
    // written 7, so it stays pending. The first 8 is then replaced by 7, and the second 8 is shown
    // as it is.
    struct Case {
        const char* name;
        std::vector<Step> steps; // after writing 7 over the server's 5
    };
    // The written value stands in for the next record that differs from it;
    // the record after that shows what the server has, so a write it ignored
    // or clamped does not stay on the page.
    const Case cases[] = {
        {"server ignores the write", {{5.0, 7.0}, {5.0, 5.0}, {5.0, 5.0}}},
        {"server clamps the write", {{6.0, 7.0}, {6.0, 6.0}, {8.0, 8.0}}},
        {"server takes the write", {{7.0, 7.0}, {7.0, 7.0}, {8.0, 7.0}, {8.0, 8.0}}},
        {"server moves on", {{9.0, 7.0}, {9.0, 9.0}, {5.0, 5.0}}},
    };
    // A new collector for each case keeps a pending value from reaching the next one.
    for (const Case& testCase : cases) {
        Make(ChannelCollector::Worker::None);
        reader.SetValue(1001, 5.0);
        auto binding = Register(1001);
        collector->RunCycle();
        ASSERT_EQ(binding->LastValue(), 5.0);

        collector->SetWrittenValue(1001, 7.0);
        // No cycle has run since the write, so the stored record itself must have taken the value.
        // It exists because the cycle above filled it.
        EXPECT_EQ(collector->GetUpdateRecord(1001)->value, 7.0) << testCase.name;
        for (const Step& step : testCase.steps) {
            reader.SetValue(1001, step.server);
            collector->RunCycle();
            EXPECT_EQ(binding->LastValue(), step.shown) << testCase.name << ", server " << step.server;
        }
        // Has to come before the reset, or the fixture's list would keep a binding that the next
        // collector does not know.
        Unregister(binding);
        collector.reset();
    }
}

TEST_F(ChannelCollectorTest, SecondWriteReplacesThePendingValue)
{
    Make(ChannelCollector::Worker::None);
    reader.SetValue(1001, 5.0);
    auto binding = Register(1001);
    collector->RunCycle();
    collector->SetWrittenValue(1001, 7.0);
    collector->SetWrittenValue(1001, 8.0);
    collector->RunCycle();
    // The server still returns 5, which differs from 8, so this cycle shows the written 8 and uses
    // it up.
    EXPECT_EQ(binding->LastValue(), 8.0);
    reader.SetValue(1001, 6.0);
    collector->RunCycle();
    // If the earlier 7 had been kept behind the 8, it would appear here in place of 6.
    EXPECT_EQ(binding->LastValue(), 6.0);
}

TEST_F(ChannelCollectorTest, WrittenValueEqualToTheStoredOneIsNotPending)
{
    Make(ChannelCollector::Worker::None);
    reader.SetValue(1001, 5.0);
    auto binding = Register(1001);
    collector->RunCycle();
    // Equal to the stored 5, so nothing is left pending; otherwise the 6 read next would be shown
    // as 5.
    collector->SetWrittenValue(1001, 5.0);
    reader.SetValue(1001, 6.0);
    collector->RunCycle();
    EXPECT_EQ(binding->LastValue(), 6.0);

    // A channel without an entry takes nothing.
    collector->SetWrittenValue(1002, 3.0);
    EXPECT_EQ(collector->GetUpdateRecord(1002), nullptr);
}

TEST_F(ChannelCollectorTest, PendingWrittenValueGoesWithTheLastUsage)
{
    Make(ChannelCollector::Worker::None);
    reader.SetValue(1001, 5.0);
    auto binding = Register(1001);
    collector->RunCycle();
    collector->SetWrittenValue(1001, 7.0);
    // This was the only usage of 1001, so the channel's entry goes and the pending 7 with it.
    Unregister(binding);

    reader.SetValue(1001, 6.0);
    auto again = Register(1001);
    collector->RunCycle();
    // A 7 that survived the unregistration would differ from the 6 read here and would be shown
    // instead.
    EXPECT_EQ(again->LastValue(), 6.0);
}

TEST_F(ChannelCollectorTest, FailedReadsKeepTheLastRecord)
{
    Make(ChannelCollector::Worker::None);
    reader.SetValue(1001, 5.0);
    reader.SetTag(1001, u"A");
    auto binding = Register(1001);
    // No value is scripted for 1002, so the reader gives no answer for it until one is set further
    // down.
    auto unanswered = Register(1002);
    collector->RunCycle();
    EXPECT_EQ(binding->LastValue(), 5.0);
    // Never answered: no record at all, so no binding shows zeros as the
    // channel's value or state.
    EXPECT_TRUE(std::isnan(unanswered->LastValue()));
    EXPECT_EQ(unanswered->LastText(), u"<none>");

    // From here on the reader no longer answers for 1001 either; the record from the first cycle
    // has to stay.
    reader.Forget(1001);
    reader.ClearCalls();
    collector->RunCycle();
    EXPECT_EQ(binding->LastValue(), 5.0);
    EXPECT_EQ(binding->LastText(), u"A");
    // The configuration that never arrived is asked for again.
    const auto calls = reader.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].channels, (Drawing::IChannelReader::ChannelSet{1002}));

    // Once they come they show.
    reader.SetValue(1002, 0.0);
    reader.SetTag(1002, u"B");
    collector->RunCycle();
    // A zero that was really read is shown, unlike the NaN of a channel that has not been
    // answered.
    EXPECT_EQ(unanswered->LastValue(), 0.0);
    EXPECT_EQ(unanswered->LastText(), u"B");
}

// The spans asked for are 60000, 30000 and 90000: the smaller one changes nothing, and the larger
// one widens the history that already exists.
TEST_F(ChannelCollectorTest, HistorySpanOnlyGrowsAndKeepsItsChannel)
{
    Make(ChannelCollector::Worker::None);
    auto history = collector->GetValueHistory(1001, 60000);
    ASSERT_TRUE(history);
    EXPECT_EQ(history->GetSpan(), 60000);
    auto again = collector->GetValueHistory(1001, 30000);
    EXPECT_EQ(again.Get(), history.Get());
    EXPECT_EQ(history->GetSpan(), 60000);
    collector->GetValueHistory(1001, 90000);
    EXPECT_EQ(history->GetSpan(), 90000);
    // Three requests reach the same history, and together they count as one usage of the channel.
    EXPECT_EQ(collector->GetUsageCounts(), (Usage{{1001, 1}}));
}

TEST_F(ChannelCollectorTest, HistoryTakesSamplesOnlyFromFilledRecords)
{
    Make(ChannelCollector::Worker::None);
    auto history = collector->GetValueHistory(1001, 60000);
    collector->RunCycle(); // no record yet: the time field is 0
    EXPECT_TRUE(history->GetSamples().empty());
    reader.SetValue(1001, 4.5);
    collector->RunCycle();
    collector->RunCycle();
    // The value did not change between the two cycles, so samples are taken per cycle and not per
    // change.
    ASSERT_EQ(history->GetSamples().size(), 2u);
    EXPECT_EQ(history->GetSamples()[0].value, 4.5f);
    // Equal times are allowed, since two cycles in quick succession may read the same clock value.
    EXPECT_LE(history->GetSamples()[0].timeNs, history->GetSamples()[1].timeNs);
}

TEST_F(ChannelCollectorTest, HistoryKeepsOneSampleOlderThanTheSpan)
{
    Make(ChannelCollector::Worker::None);
    // A span of 0 makes trimming start with the first cycles, so the test need not wait for
    // samples to age.
    auto history = collector->GetValueHistory(1001, 0);
    reader.SetValue(1001, 1.0);
    for (int i = 0; i < 4; ++i)
        collector->RunCycle();
    // With no span every sample but the newest is old; one old sample stays
    // for the chart's left edge.
    ASSERT_EQ(history->GetSamples().size(), 2u);
    EXPECT_EQ(history->GetSamples().back().value, 1.0f);
}

TEST_F(ChannelCollectorTest, FillRandomWalksWithinTheRange)
{
    Make(ChannelCollector::Worker::None);
    auto history = collector->GetValueHistory(1001, 1000);
    // 10000 ms in steps of 100 ms are 100 intervals and so 101 samples. The walk starts in the
    // middle of the range, (10 + 20) / 2 = 15. The history's own span of 1000 ms does not cut the
    // filled samples.
    history->FillRandom(10000, 100, 10.0f, 20.0f);
    const auto& samples = history->GetSamples();
    ASSERT_EQ(samples.size(), 101u);
    EXPECT_EQ(samples.front().value, 15.0f);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_GE(samples[i].value, 10.0f);
        EXPECT_LE(samples[i].value, 20.0f);
        if (i > 0) {
            // 100 ms expressed in nanoseconds.
            EXPECT_EQ(samples[i].timeNs - samples[i - 1].timeNs, 100'000'000);
        }
    }
}

// Giving the same name twice must raise no failed check, and naming channels does not count as
// using them.
TEST_F(ChannelCollectorTest, NamedChannelListsAreKept)
{
    Make(ChannelCollector::Worker::None);
    collector->SetNamedChannelList(Drawing::StringBuffer(u"pumps"), {1001, 1002});
    collector->SetNamedChannelList(Drawing::StringBuffer(u"pumps"), {1003});
    EXPECT_TRUE(collector->GetUsageCounts().empty());
}

// Lives outside the test because the clock function that reads it is a lambda without captures.
int64_t steeredMonotonicNs = 0;

TEST_F(ChannelCollectorTest, HistoriesKeepTheZoneOffsetTakenWhenTheCollectorWasMade)
{
    // A daylight-saving change between hand-offs must not date the next
    // samples an hour away from the others: they would fall out of order
    // and off every run chart's present.
    Drawing::Windows::ChannelValueHistory::SetMonotonicClock([] { return steeredMonotonicNs; });
    TestSupport::FakeDrawingApplication host;
    // Set before the collector is made, since that is the moment the offset is taken.
    host.timeZoneOffsetMinutes = -60;
    // Built directly because Make passes no host.
    collector = std::make_unique<ChannelCollector>(&host, &reader, nullptr, ChannelCollector::Worker::None);
    auto history = collector->GetValueHistory(1001, 60000);
    reader.SetValue(1001, 1.0);
    // -60 minutes are -3'600'000'000'000 ns, so the first sample, taken at 1'000'000'000, is dated
    // -3'599'000'000'000.
    const int64_t offsetNs = -60LL * 60 * 1'000'000'000;
    struct Step {
        int32_t hostOffsetMinutes;
        int64_t monotonicNs;
    };
    const Step steps[] = {{-60, 1'000'000'000}, {-120, 1'250'000'000}, {0, 1'500'000'000}, {-60, 1'750'000'000}};
    for (const Step& step : steps) {
        // The host's offset moves before each cycle; a collector that asked for it again would
        // date the second sample an hour too early.
        host.timeZoneOffsetMinutes = step.hostOffsetMinutes;
        steeredMonotonicNs = step.monotonicNs;
        collector->RunCycle();
    }
    std::vector<int64_t> times;
    for (const Drawing::ChannelValueSample& sample : history->GetSamples())
        times.push_back(sample.timeNs);
    EXPECT_EQ(times,
              (std::vector<int64_t>{1'000'000'000 + offsetNs, 1'250'000'000 + offsetNs, 1'500'000'000 + offsetNs,
                                    1'750'000'000 + offsetNs}));
    EXPECT_EQ(collector->GetTimeZoneOffsetMinutes(), -60);
    EXPECT_EQ(Drawing::Windows::ChannelValueHistory::GetTimeBaseOffsetMinutes(), -60);
    EXPECT_EQ(Drawing::Windows::ChannelValueHistory::Now(), 1'750'000'000 + offsetNs);
    history = nullptr;
    // The collector was given the address of the local host, so it is destroyed while that host
    // still exists.
    collector.reset();
    // The clock is set through a static call and would outlast this test, so the steered one is
    // taken out again.
    Drawing::Windows::ChannelValueHistory::SetMonotonicClock(nullptr);
}

TEST_F(ChannelCollectorTest, EventsBracketEveryWritePass)
{
    Make(ChannelCollector::Worker::None);
    std::vector<std::string> log;
    auto binding = Register(1001);
    // No value is scripted for 1001, yet the pass still calls the binding, so the order can be
    // checked without any data.
    binding->onUpdate = [&log] { log.push_back("update"); };
    // The handlers capture nothing; the log reaches them as the context pointer given last and is
    // cast back inside.
    auto before = Drawing::ConnectEventHandler<ChannelCollector::BeforeWriteToIoServerBindingsEvent>(
        collector.get(), [](void* context) { static_cast<std::vector<std::string>*>(context)->push_back("before"); },
        &log);
    auto after = Drawing::ConnectEventHandler<ChannelCollector::AfterWriteToIoServerBindingsEvent>(
        collector.get(), [](void* context) { static_cast<std::vector<std::string>*>(context)->push_back("after"); },
        &log);
    collector->RunCycle();
    EXPECT_EQ(log, (std::vector<std::string>{"before", "update", "after"}));
}

TEST_F(ChannelCollectorTest, WorkerReadsAnEmptySetAndHandsEachCycleOver)
{
    Make(ChannelCollector::Worker::Thread);
    // A plain int is enough, because the handler runs on this thread while WaitFor processes
    // events.
    int passes = 0;
    auto before = Drawing::ConnectEventHandler<ChannelCollector::BeforeWriteToIoServerBindingsEvent>(
        collector.get(), [](void* context) { ++*static_cast<int*>(context); }, &passes);
    // The second pass shows that the worker carries on after its first hand-off has been dealt
    // with.
    ASSERT_TRUE(WaitFor([&] { return passes >= 2; }));
    const auto calls = reader.Calls();
    ASSERT_FALSE(calls.empty());
    for (const auto& call : calls) {
        EXPECT_EQ(call.kind, ScriptedChannelReader::kValues);
        // Nothing is registered, so the values are asked for with an empty set and no
        // configuration call follows.
        EXPECT_TRUE(call.channels.empty());
    }
}

TEST_F(ChannelCollectorTest, ABlockedGuiThreadHoldsAtMostTwoHandOffs)
{
    Make(ChannelCollector::Worker::Thread);
    reader.SetValue(1001, 3.0);
    auto binding = Register(1001);
    // No events are processed: the GUI thread is busy.
    const auto end = std::chrono::steady_clock::now() + kConditionBound;
    // WaitFor would process events here and so take the hand-offs off the count; this loop only
    // sleeps.
    while (collector->GetOutstandingHandOffs() < 2 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(collector->GetOutstandingHandOffs(), 2);
    const std::size_t readsAtTwo = reader.ValueReads();
    // Several worker periods pass; the worker must stay idle.
    std::this_thread::sleep_for(std::chrono::milliseconds(4 * ChannelCollector::kCycleIntervalMs));
    EXPECT_EQ(collector->GetOutstandingHandOffs(), 2);
    // A worker that merely skipped the hand-off but went on reading would raise this count.
    EXPECT_EQ(reader.ValueReads(), readsAtTwo);
    EXPECT_TRUE(binding->Values().empty());

    // The GUI thread catches up and the worker starts again.
    ASSERT_TRUE(WaitFor([&] { return binding->Values().size() >= 2; }));
    EXPECT_EQ(binding->Values().front(), 3.0);
    // Further reads show that the limit held the worker back for a time and did not end it.
    ASSERT_TRUE(WaitFor([&] { return reader.ValueReads() > readsAtTwo; }));
}

// The server holds a read as long as a call may take; as a bound remote
// call, it ends only once the reading thread's run flag drops. The
// collector going (its page replaced, the exit) ends the read instead of
// waiting it out.
TEST_F(ChannelCollectorTest, TheCollectorGoingEndsAReadTheServerHolds)
{
    // Atomic because the hook sets them on the worker thread while the test thread looks at them.
    std::atomic<bool> entered{false};
    std::atomic<bool> bound{false};
    reader.duringValueRead = [&] {
        const std::atomic<int32_t>* run = RemoteCallRunFlag::Current();
        bound = run != nullptr;
        entered = true;
        // Without a run flag the loop is skipped, so the test fails on the check below and does
        // not hang in the read.
        while (run != nullptr && run->load() != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    Make(ChannelCollector::Worker::Thread);
    ASSERT_TRUE(WaitFor([&] { return entered.load(); }));
    EXPECT_TRUE(bound.load()) << "the collector's stop waits out the read";
    // The read ends when the collector drops the run flag; one that merely waited for its worker
    // would hang here. It also has to happen inside the test body, because the hook refers to
    // local variables.
    collector.reset();
}

TEST_F(ChannelCollectorTest, WorkerPauseStopsReadingUntilResumed)
{
    Make(ChannelCollector::Worker::Thread);
    reader.SetValue(1001, 3.0);
    auto binding = Register(1001);
    ASSERT_TRUE(WaitFor([&] { return !binding->Values().empty(); }));
    collector->Control(ChannelCollector::kControlPause);
    collector->Control(ChannelCollector::kControlPause);
    // A cycle that was running when the pause came may still end.
    WaitFor([&] { return collector->GetOutstandingHandOffs() == 0; });
    QCoreApplication::processEvents();
    const std::size_t readsPaused = reader.ValueReads();
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * ChannelCollector::kCycleIntervalMs));
    // The first of the two resumes: the depth goes from 2 to 1, so the worker has to stay paused.
    collector->Control(ChannelCollector::kControlResume);
    std::this_thread::sleep_for(std::chrono::milliseconds(2 * ChannelCollector::kCycleIntervalMs));
    // The one extra read allowed is for a cycle that was still under way when the pause came.
    EXPECT_LE(reader.ValueReads(), readsPaused + 1);
    collector->Control(ChannelCollector::kControlResume);
    // Goes beyond that allowance, so a late cycle alone cannot satisfy it.
    ASSERT_TRUE(WaitFor([&] { return reader.ValueReads() > readsPaused + 2; }));
}

TEST_F(ChannelCollectorTest, BindingMovingAnotherDuringThePassNeitherDeadlocksNorMissesAnUpdate)
{
    // The worker waits for the lock the pass holds while the pass re-enters it.
    // Every hook is in place before the worker thread can call it.
    reader.duringValueRead = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
    Make(ChannelCollector::Worker::Thread);
    reader.SetValue(1001, 1.0);
    reader.SetValue(1002, 2.0);
    reader.SetValue(1003, 3.0);
    auto driver = MakeChannelBinding(1001);
    auto driven = MakeChannelBinding(1002);
    std::atomic<bool> armed = false;
    std::atomic<bool> moved = false;
    driver->onUpdate = [&] {
        // The exchange makes the move happen once, although the driver is updated in each later
        // pass too.
        if (armed && !moved.exchange(true))
            driven->SetChannelNumber(1003);
    };
    // Registered by hand and not through Register, because onUpdate has to be set before the
    // collector knows the binding.
    for (const auto& binding : {driver, driven}) {
        collector->RegisterBinding(binding.Get(), binding.Get());
        registered.push_back(binding);
    }
    armed = true;
    ASSERT_TRUE(WaitFor([&] { return moved.load(); }));
    // The move came from inside the pass, yet the counts must come out as they would outside it:
    // 1002 gone and 1003 used once.
    EXPECT_EQ(collector->GetUsageCounts(), (Usage{{1001, 1}, {1003, 1}}));
    ASSERT_TRUE(WaitFor([&] { return driven->LastValue() == 3.0; }));
    // A second value shows that the moved binding keeps following 1003 and did not just receive it
    // once.
    reader.SetValue(1003, 4.0);
    ASSERT_TRUE(WaitFor([&] { return driven->LastValue() == 4.0; }));
}

TEST_F(ChannelCollectorTest, BindingUnregisteredDuringThePassIsNotWritten)
{
    Make(ChannelCollector::Worker::None);
    reader.SetValue(1001, 1.0);
    auto first = Register(1001);
    auto second = Register(1001);
    // Whichever comes first takes the other out of the pass.
    first->onUpdate = [&] {
        // The partner may already be gone, and unregistering it again would be a failed check.
        if (std::find(registered.begin(), registered.end(), second) != registered.end())
            Unregister(second);
    };
    second->onUpdate = [&] {
        if (std::find(registered.begin(), registered.end(), first) != registered.end())
            Unregister(first);
    };
    collector->RunCycle();
    // The order within the pass is left open, so the sum is checked: one binding has a single
    // value and the other has none.
    EXPECT_EQ(first->Values().size() + second->Values().size(), 1u);
}

TEST_F(ChannelCollectorTest, OpenFatalReportDropsTheCycle)
{
    Make(ChannelCollector::Worker::None);
    reader.SetValue(1001, 1.0);
    auto binding = Register(1001);
    // A global flag; it is cleared before the checks so that it does not stay set for other tests.
    FatalReportActive = true;
    collector->RunCycle();
    FatalReportActive = false;
    EXPECT_TRUE(binding->Values().empty());
    EXPECT_EQ(collector->GetOutstandingHandOffs(), 0);
    // The same collector goes on normally, so dropping a cycle leaves nothing behind that blocks
    // the next one.
    collector->RunCycle();
    EXPECT_EQ(binding->LastValue(), 1.0);
}

} // namespace
} // namespace CollectorTests
