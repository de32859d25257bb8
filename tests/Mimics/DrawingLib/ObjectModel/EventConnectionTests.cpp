#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"

#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Drawing;

struct PingEvent {
    using Handler = void (*)(void* context, int value);
};

struct Listener {
    std::string name;
    std::vector<std::string>* log;

    static void OnPing(void* context, int value)
    {
        auto* self = static_cast<Listener*>(context);
        self->log->push_back(self->name + ":" + std::to_string(value));
    }
};

// No test here may make the bus report anything.
class EventConnectionTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(reports.Expressions(), std::vector<std::u16string>{}); }

    EventConnection Connect(Listener& listener)
    {
        return ConnectEventHandler<PingEvent>(&source, &Listener::OnPing, &listener);
    }
    std::vector<std::string> Ping(int value)
    {
        log.clear();
        RaiseEvent<PingEvent>(&source, value);
        return log;
    }

    TestSupport::RecordingFatalReporter reports;
    int source = 0;
    std::vector<std::string> log;
    Listener first{"first", &log};
    Listener second{"second", &log};
};

using Log = std::vector<std::string>;

TEST_F(EventConnectionTest, HandlerLastsAsLongAsItsConnection)
{
    {
        const EventConnection connection = Connect(first);
        EXPECT_EQ(Ping(1), Log{"first:1"});
    }
    EXPECT_EQ(Ping(2), Log{});

    EventConnection connection = Connect(first);
    connection.Reset();
    connection.Reset(); // an empty connection has nothing to remove
    EXPECT_EQ(Ping(3), Log{});
}

TEST_F(EventConnectionTest, MoveCarriesTheRegistrationAndAssignmentDropsTheOldOne)
{
    EventConnection a = Connect(first);
    EventConnection b = std::move(a);
    a.Reset(); // moved from: empty
    EXPECT_EQ(Ping(1), Log{"first:1"});

    EventConnection c = Connect(second);
    b = std::move(c); // first's registration goes, second's moves in
    EXPECT_EQ(Ping(2), Log{"second:2"});
    c = EventConnection();
    EXPECT_EQ(Ping(3), Log{"second:3"});

    b.Reset();
    EXPECT_EQ(Ping(4), Log{});
}

TEST_F(EventConnectionTest, ResetRemovesItsOwnRegistrationNotAnEqualOne)
{
    // The same (function, context) registered twice, the second time through
    // a connection: resetting it must leave the first in its place.
    AddEventHandler<PingEvent>(&source, &Listener::OnPing, &first);
    const EventConnection middle = Connect(second);
    EventConnection last = Connect(first);
    EXPECT_EQ(Ping(1), (Log{"first:1", "second:1", "first:1"}));
    last.Reset();
    EXPECT_EQ(Ping(2), (Log{"first:2", "second:2"}));
    RemoveEventHandler<PingEvent>(&source, &Listener::OnPing, &first);
}

TEST_F(EventConnectionTest, ConnectionOfADeadSourceRemovesNothingLater)
{
    EventConnection stale = Connect(first);
    EventBus::RemoveAllEventHandlers(&source); // as a dying source does
    EXPECT_EQ(Ping(1), Log{});

    // Something new registers at the same address before the stale
    // connection goes: it keeps its handler.
    const EventConnection fresh = Connect(second);
    stale.Reset();
    EXPECT_EQ(Ping(2), Log{"second:2"});
}

// An object that follows another object's changes, as elements will.
class Watcher : public Object {
public:
    int changes = 0;

    void Watch(Object* source)
    {
        _connection = ConnectEventHandler<PropertyChangedEvent>(source, &Watcher::OnChanged, this);
    }
    void StopWatching() { _connection.Reset(); }

private:
    static void OnChanged(void* context, Object*, const PropertyChange&) { ++static_cast<Watcher*>(context)->changes; }

    EventConnection _connection;
};

TEST_F(EventConnectionTest, SourceDiesFirstThenTheWatchersConnectionGoes)
{
    auto watcher = MakeObject<Watcher>();
    auto source = MakeObject<Object>();
    watcher->Watch(source.Get());
    source->RaisePropertyChangedEvent(PropertyChange{});
    EXPECT_EQ(watcher->changes, 1);

    const void* address = source.Get();
    source = nullptr;
    // A new object at the old address must not reach the watcher.
    RaiseEvent<PropertyChangedEvent>(address, static_cast<Object*>(nullptr), PropertyChange{});
    EXPECT_EQ(watcher->changes, 1);

    watcher->StopWatching();
    watcher = nullptr;
}

TEST_F(EventConnectionTest, WatcherDiesFirstAndTheSourceRaisesIntoNothing)
{
    auto source = MakeObject<Object>();
    auto watcher = MakeObject<Watcher>();
    watcher->Watch(source.Get());
    watcher = nullptr;
    source->RaisePropertyChangedEvent(PropertyChange{}); // would reach the dead watcher
    source = nullptr;
}

} // namespace
