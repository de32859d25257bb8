/*
 * Tests how symbol values get from the fake server through the collector to bound targets. A
 * playing binding registers its symbol name, the collector counts the registrations per name, and
 * each poll reads the server and passes the values on. With Mode::None the tests run every poll
 * themselves through RunCycle, so the results are exact; with Mode::Thread a worker polls by
 * itself and the tests wait for the value to appear. The last test drives the worker alone, to
 * show that stopping it ends a read in progress.
 */
#include "Mimics/DrawingD2D/WindowsBindings/CollectedValuesTestFixture.h"

#include "Mimics/DrawingD2D/WindowsBindings/SymbolCollector.h"
#include "Mimics/DrawingD2D/WindowsBindings/SymbolValueBinding.h"
#include "TestSupport/QtApplication.h"
#include "connection/IoMethodTable.h"
#include "platform/RemoteCallRunFlag.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <thread>

namespace WindowsBindingsTests {
namespace {

using Drawing::Windows::CollectorWorker;
using Drawing::Windows::SymbolCollector;

class SymbolCollectorTest : public CollectedValuesFixture {
protected:
    // The host gets a plain pointer while the fixture keeps ownership, so the collector must be
    // taken out of the host before it is destroyed.
    void MakeCollector(CollectorWorker::Mode mode)
    {
        collector = std::make_unique<SymbolCollector>(app.get(), mode);
        host.symbolCollector = collector.get();
    }
    // The pointer in the host is cleared first, so that nothing can reach the collector through
    // the host while it is being destroyed.
    void ReleaseCollectors() override
    {
        host.symbolCollector = nullptr;
        collector.reset();
    }
    Drawing::ObjectRef<Drawing::Binding> BindSymbol(BindingTarget& target, std::u16string_view name)
    {
        Drawing::ObjectRef<Drawing::Binding> binding = BindByName(target, u"SymbolValueBinding", u"Float");
        SetText(binding.Get(), u"Name", name);
        return binding;
    }

    std::unique_ptr<SymbolCollector> collector;
};

TEST_F(SymbolCollectorTest, BoundSymbolShowsTheServersValueOnTheNextPoll)
{
    MakeCollector(CollectorWorker::Mode::None);
    auto target = NewTarget();
    BindSymbol(*target, u"ShipSpeed");
    Play(*target);

    collector->RunCycle();
    EXPECT_FLOAT_EQ(target->GetFloat(), 12.5f);

    struct Step {
        const char* what;
        const char16_t* text;
        int32_t state;
        float shown; // NaN: not a number shown
    };
    // The steps build on each other. "12 kn" leaves the 30.25 of the step before; the invalid
    // record gives NaN although its text, 31, is a number; and -4 shows that the binding recovers
    // from it.
    const Step steps[] = {
        {"changed on the server", u"30.25", 1, 30.25f},
        {"text that is not wholly a number keeps the value", u"12 kn", 1, 30.25f},
        {"invalid record shows no value", u"31", 0, NAN},
        {"valid again", u"-4", 1, -4.0f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Server(1).SetSymbol(u"ShipSpeed", 1, step.text, step.state);
        collector->RunCycle();
        // NaN equals nothing, itself included, so it needs a check of its own.
        if (std::isnan(step.shown))
            EXPECT_TRUE(std::isnan(target->GetFloat())) << target->GetFloat();
        else
            EXPECT_FLOAT_EQ(target->GetFloat(), step.shown);
    }
    EXPECT_TRUE(reports.Empty());
}

TEST_F(SymbolCollectorTest, RegistrationsCountPerNameAndFollowRenames)
{
    MakeCollector(CollectorWorker::Mode::None);
    auto first = NewTarget();
    auto second = NewTarget();
    auto blank = NewTarget();
    BindSymbol(*first, u"ShipSpeed");
    Drawing::ObjectRef<Drawing::Binding> moving = BindSymbol(*second, u"ShipSpeed");
    BindSymbol(*blank, u"   ");
    Play(*first);
    Play(*second);
    Play(*blank);
    // Two bindings on one name make one entry with count 2. The name made of blanks is not
    // registered at all.
    EXPECT_EQ(collector->GetUsageCounts(), (std::map<std::u16string, uint32_t>{{u"ShipSpeed", 2}}));

    SetText(moving.Get(), u"Name", u"Heading");
    // Renaming while playing moves the registration: the old name drops from 2 to 1 and the new
    // one starts at 1.
    EXPECT_EQ(collector->GetUsageCounts(), (std::map<std::u16string, uint32_t>{{u"Heading", 1}, {u"ShipSpeed", 1}}));
    collector->RunCycle();
    EXPECT_FLOAT_EQ(first->GetFloat(), 12.5f);
    EXPECT_FLOAT_EQ(second->GetFloat(), 184.0f);

    // Later writes of the old name no longer reach the renamed binding.
    Server(1).SetSymbol(u"ShipSpeed", 1, u"14");
    collector->RunCycle();
    EXPECT_FLOAT_EQ(first->GetFloat(), 14.0f);
    EXPECT_FLOAT_EQ(second->GetFloat(), 184.0f);

    Stop(*first);
    Stop(*second);
    Stop(*blank);
    EXPECT_TRUE(collector->GetUsageCounts().empty());
    EXPECT_TRUE(reports.Empty());
}

TEST_F(SymbolCollectorTest, LookupOfAnUncollectedNameReadsOnceAndKeepsNothing)
{
    MakeCollector(CollectorWorker::Mode::None);
    // No poll has run and nothing is bound, so the lookup itself has to ask the server.
    Drawing::ISymbol* symbol = collector->GetSymbol(Drawing::StringBuffer(u"Heading"));
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(std::u16string(symbol->GetName().View()), u"Heading");
    // A lookup is no registration; otherwise later polls would go on reading a name that no
    // binding shows.
    EXPECT_TRUE(collector->GetUsageCounts().empty());
    // A type code no symbol type carries, and an unknown name, give none.
    EXPECT_EQ(collector->GetSymbol(Drawing::StringBuffer(u"NoValueType")), nullptr);
    EXPECT_EQ(collector->GetSymbol(Drawing::StringBuffer(u"Nowhere")), nullptr);

    auto target = NewTarget();
    Drawing::ObjectRef<Drawing::Binding> binding = BindSymbol(*target, u"Nowhere");
    // "Unknow" is the exact text given for a symbol that cannot be found.
    EXPECT_EQ(std::u16string(binding->GetSourceTypeName()), u"Unknow");
    EXPECT_EQ(std::u16string(binding->GetDisplayName().View()), u"Symbol Value");
}

TEST_F(SymbolCollectorTest, BindingsRegisterAndLeaveWhilePollsRun)
{
    MakeCollector(CollectorWorker::Mode::Thread);
    // Every read waits on the server, so registrations meet running polls.
    Server(1).SetMethodDelayMs(IoPosition::GetSymbolValues, 40);
    auto steady = NewTarget();
    BindSymbol(*steady, u"ShipSpeed");
    Play(*steady);
    // Waits for the steady value first, so the rounds below start with the worker known to be
    // polling. Comparing with == is fine because 12.5 has an exact float form.
    ASSERT_TRUE(WaitFor([&] { return steady->GetFloat() == 12.5f; })) << steady->GetFloat();

    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        auto passing = NewTarget();
        BindSymbol(*passing, u"Heading");
        Play(*passing);
        // The value alternates between 90 and 270, so one left over from the round before cannot
        // satisfy the wait.
        Server(1).SetSymbol(u"Heading", 2, round % 2 == 0 ? u"90" : u"270");
        const float expected = round % 2 == 0 ? 90.0f : 270.0f;
        EXPECT_TRUE(WaitFor([&] { return passing->GetFloat() == expected; })) << passing->GetFloat();
        Stop(*passing);
    }
    // The passing bindings have all left, and their coming and going must not have touched the
    // steady one's count.
    EXPECT_EQ(collector->GetUsageCounts(), (std::map<std::u16string, uint32_t>{{u"ShipSpeed", 1}}));

    Server(1).SetSymbol(u"ShipSpeed", 1, u"15.5");
    EXPECT_TRUE(WaitFor([&] { return steady->GetFloat() == 15.5f; })) << steady->GetFloat();
    Server(1).ReleaseDelays();
    EXPECT_TRUE(reports.Empty());
}

// The server holds a read as long as a call may take; as a bound remote
// call, it ends only once the reading thread's run flag drops. The worker's
// stop (its collector going with the pages, the exit) ends the read instead
// of waiting it out.
TEST(CollectorWorkerTest, TheStopEndsAReadTheServerHolds)
{
    TestSupport::EnsureQtApplication();
    // Both flags are declared before the worker, whose callback refers to them, so they outlive
    // it.
    std::atomic<bool> entered{false};
    std::atomic<bool> bound{false};
    CollectorWorker worker(
        [&] {
            // Asked for inside the callback because the flag belongs to the thread that runs the
            // read, not to the test's thread.
            const std::atomic<int32_t>* run = RemoteCallRunFlag::Current();
            // Stored before entered, so that once the test sees entered, bound already has its
            // final value.
            bound = run != nullptr;
            entered = true;
            // Without a run flag the loop ends at once, so the test fails at the check on bound
            // instead of hanging.
            while (run != nullptr && run->load() != 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return false;
        },
        [] {}, CollectorWorker::Mode::Thread);
    ASSERT_TRUE(WaitFor([&] { return entered.load(); }));
    EXPECT_TRUE(bound.load()) << "the worker's stop waits out the read";
    // The loop has no time limit of its own: with a flag bound, only its drop to 0 lets the read
    // return.
    worker.Stop();
}

} // namespace
} // namespace WindowsBindingsTests
