/*
 * Tests how handlers are registered on a source address, called when an event is raised there, and
 * dropped again. Most tests use a fixture whose subscribers append "name:value" to one shared log,
 * so the order of the log is the order of the calls. A subscriber may also run an action from
 * inside its handler, which is how the tests remove, add or raise in the middle of a dispatch. The
 * bus is reached through free and static functions and outlives a single test, so each test has to
 * leave its sources without handlers. The later tests cover sources that die and the quick check
 * that spares a raise its handler lookup.
 */
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"

#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using namespace Drawing;

// The event type itself is the key: this struct and OtherEvent have the same handler signature, so
// a handler that fits both is still called just for the type it was registered under.
struct TestEvent {
    using Handler = void (*)(void* context, Object* sender, int value);
};
struct OtherEvent {
    using Handler = void (*)(void* context, Object* sender, int value);
};

// A subscriber: records its calls into a shared log and may run an action.
struct Subscriber {
    std::string name;
    // Not owned; the log has to outlive every raise that can reach this subscriber.
    std::vector<std::string>* log;
    // May be empty, in which case the handler only logs.
    std::function<void()> action;

    // The context must be the Subscriber given at registration, since the cast is unchecked. The
    // entry is logged before the action runs, so whatever a nested raise logs comes after the
    // entry of the handler that caused it.
    static void OnEvent(void* context, Object*, int value)
    {
        auto* self = static_cast<Subscriber*>(context);
        self->log->push_back(self->name + ":" + std::to_string(value));
        if (self->action)
            self->action();
    }
};

class EventBusTest : public ::testing::Test {
protected:
    // Takes out what the test left registered while the subscribers are still alive, because
    // members are destroyed after this body. It calls RemoveEventHandler directly: the fixture's
    // Remove would erase from the list being walked here.
    ~EventBusTest() override
    {
        for (auto& [source, subscriber] : _registered)
            RemoveEventHandler<TestEvent>(source, &Subscriber::OnEvent, subscriber);
    }

    // Each subscriber has its own heap allocation, so the returned reference, which also serves as
    // the handler's context, stays valid when the vector grows.
    Subscriber& Make(const std::string& name)
    {
        _subscribers.push_back(std::make_unique<Subscriber>(Subscriber{name, &_log, {}}));
        return *_subscribers.back();
    }
    // Registers and records in step. Adding the same pair twice gives two records, matching the
    // two registrations in the bus.
    void Add(const void* source, Subscriber& subscriber)
    {
        AddEventHandler<TestEvent>(source, &Subscriber::OnEvent, &subscriber);
        _registered.emplace_back(source, &subscriber);
    }
    // Drops one record for the one registration removed, so an equal second registration stays
    // listed for the destructor. The loop must stop after the erase, which invalidates its
    // iterator.
    void Remove(const void* source, Subscriber& subscriber)
    {
        RemoveEventHandler<TestEvent>(source, &Subscriber::OnEvent, &subscriber);
        for (auto it = _registered.begin(); it != _registered.end(); ++it) {
            if (it->first == source && it->second == &subscriber) {
                _registered.erase(it);
                break;
            }
        }
    }

    // The sources serve only as distinct addresses; their values are never read.
    int _sourceA = 0;
    int _sourceB = 0;
    std::vector<std::string> _log;
    std::vector<std::unique_ptr<Subscriber>> _subscribers;
    // One entry for each registration made through Add that is still to be removed.
    std::vector<std::pair<const void*, Subscriber*>> _registered;
};

TEST_F(EventBusTest, HandlersRunInRegistrationOrderAndTwiceWhenRegisteredTwice)
{
    Subscriber& first = Make("first");
    Subscriber& second = Make("second");
    Add(&_sourceA, first);
    Add(&_sourceA, second);
    Add(&_sourceA, first);
    // Neither this handler on another source nor the OtherEvent raise below may add to the log, so
    // no "second" entry beyond the one from the first source appears.
    Add(&_sourceB, second);

    RaiseEvent<TestEvent>(&_sourceA, nullptr, 1);
    RaiseEvent<OtherEvent>(&_sourceA, nullptr, 2);
    EXPECT_EQ(_log, (std::vector<std::string>{"first:1", "second:1", "first:1"}));
}

TEST_F(EventBusTest, RemovingOneOfTwoEqualRegistrationsKeepsTheOther)
{
    Subscriber& first = Make("first");
    Add(&_sourceA, first);
    Add(&_sourceA, first);
    Remove(&_sourceA, first);
    RaiseEvent<TestEvent>(&_sourceA, nullptr, 1);
    EXPECT_EQ(_log, (std::vector<std::string>{"first:1"}));
}

TEST_F(EventBusTest, HandlerRemovedDuringDispatchIsSkipped)
{
    Subscriber& remover = Make("remover");
    Subscriber& victim = Make("victim");
    Subscriber& last = Make("last");
    // Runs while the first of three handlers is being called. The victim's turn has not come yet,
    // so it must be passed over without the last handler losing its turn.
    remover.action = [&] { Remove(&_sourceA, victim); };
    Add(&_sourceA, remover);
    Add(&_sourceA, victim);
    Add(&_sourceA, last);

    RaiseEvent<TestEvent>(&_sourceA, nullptr, 1);
    EXPECT_EQ(_log, (std::vector<std::string>{"remover:1", "last:1"}));
}

TEST_F(EventBusTest, HandlerMayRemoveItself)
{
    Subscriber& once = Make("once");
    // The handler removes its own registration while it is running; the raise with 2 then finds
    // nobody.
    once.action = [&] { Remove(&_sourceA, once); };
    Add(&_sourceA, once);
    RaiseEvent<TestEvent>(&_sourceA, nullptr, 1);
    RaiseEvent<TestEvent>(&_sourceA, nullptr, 2);
    EXPECT_EQ(_log, (std::vector<std::string>{"once:1"}));
}

TEST_F(EventBusTest, HandlerAddedDuringDispatchWaitsButJoinsNestedRaises)
{
    Subscriber& adder = Make("adder");
    Subscriber& added = Make("added");
    Subscriber& nester = Make("nester");
    bool addedOnce = false;
    // Traced: adder:1 registers "added", then nester:1 raises 2, which calls adder, nester and the
    // new handler. Back in the outer dispatch nothing is left to call, so "added:1" never appears.
    adder.action = [&] {
        // The nested raise calls this action again; without the flag it would register "added" a
        // second time.
        if (!addedOnce) {
            addedOnce = true;
            Add(&_sourceA, added);
        }
    };
    bool nested = false;
    nester.action = [&] {
        // Without the flag the nested raise would call this handler again and recurse without end.
        if (!nested) {
            nested = true;
            RaiseEvent<TestEvent>(&_sourceA, nullptr, 2);
        }
    };
    Add(&_sourceA, adder);
    Add(&_sourceA, nester);

    RaiseEvent<TestEvent>(&_sourceA, nullptr, 1);
    // The outer dispatch never calls "added"; the nested raise does.
    EXPECT_EQ(_log, (std::vector<std::string>{"adder:1", "nester:1", "adder:2", "nester:2", "added:2"}));
}

TEST_F(EventBusTest, RemovalDuringNestedDispatchIsHonouredByTheOuterOne)
{
    Subscriber& nester = Make("nester");
    Subscriber& remover = Make("remover");
    Subscriber& victim = Make("victim");
    bool nested = false;
    nester.action = [&] {
        if (!nested) {
            nested = true;
            // The nested raise is on the other source, yet its handler removes the victim from the
            // source whose dispatch is still waiting. The outer dispatch has to notice a removal
            // that it did not cause itself.
            RaiseEvent<TestEvent>(&_sourceB, nullptr, 2);
        }
    };
    remover.action = [&] { Remove(&_sourceA, victim); };
    Add(&_sourceA, nester);
    Add(&_sourceA, victim);
    Add(&_sourceB, remover);

    RaiseEvent<TestEvent>(&_sourceA, nullptr, 1);
    EXPECT_EQ(_log, (std::vector<std::string>{"nester:1", "remover:2"}));
}

TEST_F(EventBusTest, ReregisteredHandlerStaysSkippedUntilTheOutermostDispatchEnds)
{
    Subscriber& remover = Make("remover");
    Subscriber& victim = Make("victim");
    Subscriber& nester = Make("nester");
    bool done = false;
    remover.action = [&] {
        if (done)
            return;
        done = true;
        Remove(&_sourceA, victim);
        // The same function and context now sit on the second source, but they were removed during
        // this outermost dispatch. The nested raise of 2 therefore passes them over and "victim:2"
        // is missing; once the outer raise has returned, the raise of 4 reaches them.
        Add(&_sourceB, victim);
    };
    nester.action = [&] { RaiseEvent<TestEvent>(&_sourceB, nullptr, 2); };
    Add(&_sourceA, remover);
    Add(&_sourceA, victim);
    Add(&_sourceA, nester);

    RaiseEvent<TestEvent>(&_sourceA, nullptr, 1);
    EXPECT_EQ(_log, (std::vector<std::string>{"remover:1", "nester:1"}));

    _log.clear();
    // A raise without handlers leaves the removed list alone; the next real
    // outermost dispatch starts afresh.
    RaiseEvent<OtherEvent>(&_sourceB, nullptr, 3);
    RaiseEvent<TestEvent>(&_sourceB, nullptr, 4);
    EXPECT_EQ(_log, (std::vector<std::string>{"victim:4"}));
}

TEST_F(EventBusTest, MoreThanEightHandlersAreAllCalled)
{
    std::vector<std::string> expected;
    // Nine handlers are one more than the eight in the test's name; the log must read h0:5 to h8:5
    // in order.
    for (int i = 0; i < 9; ++i) {
        Subscriber& subscriber = Make("h" + std::to_string(i));
        Add(&_sourceA, subscriber);
        expected.push_back("h" + std::to_string(i) + ":5");
    }
    RaiseEvent<TestEvent>(&_sourceA, nullptr, 5);
    EXPECT_EQ(_log, expected);
}

TEST_F(EventBusTest, RemovalDuringDispatchOfManyHandlersIsSkipped)
{
    std::vector<Subscriber*> subscribers;
    for (int i = 0; i < 10; ++i) {
        subscribers.push_back(&Make("h" + std::to_string(i)));
        Add(&_sourceA, *subscribers.back());
    }
    // The first handler removes the tenth, so nine calls remain and the last is h8. The action
    // looks into the vector only when it runs, by which time the vector is filled.
    subscribers[0]->action = [&] { Remove(&_sourceA, *subscribers[9]); };
    RaiseEvent<TestEvent>(&_sourceA, nullptr, 1);
    // Stops the test on a mismatch, because back() on an empty log is undefined.
    ASSERT_EQ(_log.size(), 9u);
    EXPECT_EQ(_log.back(), "h8:1");
}

TEST_F(EventBusTest, RemovingAnUnknownRegistrationIsReported)
{
    TestSupport::RecordingFatalReporter recorder;
    Subscriber& known = Make("known");
    Subscriber& stranger = Make("stranger");
    // Nothing is registered on this source yet, so the search for the source itself fails, giving
    // the first expected report. The next two removals find the source but no match: one has the
    // wrong context, the other the right context under the wrong event type.
    RemoveEventHandler<TestEvent>(&_sourceA, &Subscriber::OnEvent, &stranger);
    Add(&_sourceA, known);
    RemoveEventHandler<TestEvent>(&_sourceA, &Subscriber::OnEvent, &stranger);
    RemoveEventHandler<OtherEvent>(&_sourceA, &Subscriber::OnEvent, &known);
    EXPECT_EQ(
        recorder.Expressions(),
        (std::vector<std::u16string>{u"it1 != eventHandlers.end()", u"it != range.second", u"it != range.second"}));
    // The real registration survived the failed removals.
    RaiseEvent<TestEvent>(&_sourceA, nullptr, 1);
    EXPECT_EQ(_log, (std::vector<std::string>{"known:1"}));
}

TEST(EventSourceLifetimeTest, HandlersRegisteredOnAnObjectGoWithIt)
{
    TestSupport::RecordingFatalReporter reports;
    std::vector<std::string> log;
    Subscriber subscriber{"subscriber", &log, {}};
    auto source = MakeObject<Object>();
    AddEventHandler<TestEvent>(source.Get(), &Subscriber::OnEvent, &subscriber);
    AddEventHandler<OtherEvent>(source.Get(), &Subscriber::OnEvent, &subscriber);

    const void* address = source.Get();
    // Drops the only reference, so the object dies here and has to take its handlers for both
    // event types with it. The address kept above is used afterwards only as a key.
    source = nullptr;
    // What a new object at the old address raises reaches nobody.
    RaiseEvent<TestEvent>(address, nullptr, 1);
    RaiseEvent<OtherEvent>(address, nullptr, 2);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(reports.Empty());
}

TEST(EventSourceLifetimeTest, SourceDyingDuringItsOwnDispatchSkipsTheRemainingHandlers)
{
    std::vector<std::string> log;
    auto source = MakeObject<Object>();
    // Assigning null inside the handler releases the last reference while the dispatch on that
    // very object is running. The second handler must then not be called, as its registration went
    // with the source.
    Subscriber killer{"killer", &log, [&] { source = nullptr; }};
    Subscriber late{"late", &log, {}};
    AddEventHandler<TestEvent>(source.Get(), &Subscriber::OnEvent, &killer);
    AddEventHandler<TestEvent>(source.Get(), &Subscriber::OnEvent, &late);

    // Copied beforehand because the first handler empties the reference during the raise.
    Object* sender = source.Get();
    RaiseEvent<TestEvent>(sender, sender, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"killer:1"}));
    EXPECT_EQ(source, nullptr);
}

struct ChangeLog {
    std::vector<std::pair<Object*, PropertyChange>> changes;
    static void OnChanged(void* context, Object* sender, const PropertyChange& change)
    {
        // Stores a copy of the change, so it can be examined after the raise has returned.
        static_cast<ChangeLog*>(context)->changes.emplace_back(sender, change);
    }
};

TEST(ObjectEventsTest, RaisersPassSenderAndArgument)
{
    auto object = MakeObject<Object>();
    ChangeLog log;
    AddEventHandler<PropertyChangedEvent>(object.Get(), &ChangeLog::OnChanged, &log);
    // Only the changed event has a handler, so this raise must leave no record. The different kind
    // and index of the two changes show which one arrived.
    object->RaisePropertyChangingEvent(PropertyChange{nullptr, PropertyChange::kItemInserted, 3});
    object->RaisePropertyChangedEvent(PropertyChange{nullptr, PropertyChange::kItemRemoved, 4});
    RemoveEventHandler<PropertyChangedEvent>(object.Get(), &ChangeLog::OnChanged, &log);
    ASSERT_EQ(log.changes.size(), 1u);
    EXPECT_EQ(log.changes[0].first, object.Get());
    EXPECT_EQ(log.changes[0].second.kind, PropertyChange::kItemRemoved);
    EXPECT_EQ(log.changes[0].second.index, 4);
}

} // namespace

namespace {

// Raising on sources without handlers is skipped before any lookup; every
// source that has a handler, next to many that have none, is still served,
// also when it gets its handler after raises on it found none.
TEST_F(EventBusTest, OnlyTheSourcesWithHandlersAreServedAmongManyWithout)
{
    std::vector<int> sources(100000);
    Subscriber& late = Make("late");
    Subscriber& early = Make("early");
    Add(&sources[40000], early);
    for (int& source : sources)
        RaiseEvent<TestEvent>(&source, static_cast<Object*>(nullptr), 1);
    EXPECT_EQ(_log, (std::vector<std::string>{"early:1"}));
    // This source was already raised on without a handler; that earlier miss must not keep the new
    // handler from being called.
    Add(&sources[40001], late);
    _log.clear();
    // The raised value is the index of the source, so the log tells which sources were served.
    for (int i = 39990; i < 40010; ++i)
        RaiseEvent<TestEvent>(&sources[static_cast<std::size_t>(i)], static_cast<Object*>(nullptr), i);
    EXPECT_EQ(_log, (std::vector<std::string>{"early:40000", "late:40001"}));
    Remove(&sources[40001], late);
    _log.clear();
    RaiseEvent<TestEvent>(&sources[40001], static_cast<Object*>(nullptr), 2);
    EXPECT_TRUE(_log.empty());
}

// Sources of this test alone: no other test's handlers share their filter
// groups.
alignas(64) char filterTestSources[2 << 20];

// Two addresses in filterTestSources that share one filter group.
std::pair<const void*, const void*> TwoSourcesOfOneGroup()
{
    std::unordered_map<std::size_t, const void*> firstOfGroup;
    // There are 2097152 / 16 = 131072 addresses for at most 65536 groups, so two of them must meet
    // in one group before the loop ends.
    for (std::size_t offset = 0; offset < sizeof filterTestSources; offset += 16) {
        const void* source = &filterTestSources[offset];
        const auto address = reinterpret_cast<std::uintptr_t>(source);
        // The caller's checks on the neighbour hold only if this is the grouping the bus uses. As
        // an example, addresses 0x10 and 0x100000 both give group 1: 1 ^ 0, and 0x10000 ^ 1 cut to
        // sixteen bits.
        const std::size_t group = ((address >> 4) ^ (address >> 20)) & 0xFFFF;
        // try_emplace leaves an existing entry alone, so on the second hit the iterator still
        // gives the first address of the group.
        const auto [it, isFirst] = firstOfGroup.try_emplace(group, source);
        if (!isFirst)
            return {it->second, source};
    }
    return {};
}

// Once a source's last handler goes, by any of the ways a handler goes,
// raising on it needs no lookup again, unless another source of its filter
// group still has handlers; an element read where an earlier page's element
// with handlers lay pays for no lookup either.
TEST_F(EventBusTest, ASourceLosingItsLastHandlerNeedsNoLookupAgain)
{
    enum class Way { Remove, Disconnect, SourceDies };
    for (const Way way : {Way::Remove, Way::Disconnect, Way::SourceDies}) {
        SCOPED_TRACE(static_cast<int>(way));
        const auto [source, neighbour] = TwoSourcesOfOneGroup();
        ASSERT_NE(neighbour, nullptr);
        // The array yields the same pair in each round, so this also checks that the previous
        // round left the group without handlers.
        ASSERT_FALSE(EventBus::MayHaveHandlers(source));
        Subscriber& subscriber = Make("s");
        Subscriber& other = Make("o");
        // The binding is copied under its own name because lambdas could not capture structured
        // bindings before C++20.
        const auto removeBoth = [&, source = source] {
            switch (way) {
            case Way::Remove:
                Remove(source, subscriber);
                Remove(source, other);
                break;
            // Nothing to do here: the two connections remove their handlers when the block below
            // ends.
            case Way::Disconnect:
                break;
            case Way::SourceDies:
                EventBus::RemoveAllEventHandlers(source);
                // The bus has already dropped these registrations; records left here would make
                // the fixture's destructor remove unknown handlers.
                _registered.clear();
                break;
            }
        };
        {
            // Declared outside the branch so that they live until the end of the block, just
            // before the check that follows it.
            EventConnection first;
            EventConnection second;
            if (way == Way::Disconnect) {
                first = ConnectEventHandler<TestEvent>(source, &Subscriber::OnEvent, &subscriber);
                second = ConnectEventHandler<TestEvent>(source, &Subscriber::OnEvent, &other);
            } else {
                Add(source, subscriber);
                Add(source, other);
            }
            EXPECT_TRUE(EventBus::MayHaveHandlers(source));
            removeBoth();
        }
        EXPECT_FALSE(EventBus::MayHaveHandlers(source));

        // A neighbour with handlers keeps the group looked up, until it too
        // has none.
        Add(neighbour, other);
        Add(source, subscriber);
        Remove(source, subscriber);
        // The source has no handler of its own now, but the answer is given for the whole group,
        // so true means only that a lookup is needed.
        EXPECT_TRUE(EventBus::MayHaveHandlers(source));
        _log.clear();
        RaiseEvent<TestEvent>(neighbour, static_cast<Object*>(nullptr), 3);
        EXPECT_EQ(_log, (std::vector<std::string>{"o:3"}));
        Remove(neighbour, other);
        EXPECT_FALSE(EventBus::MayHaveHandlers(source));
    }
}

} // namespace
