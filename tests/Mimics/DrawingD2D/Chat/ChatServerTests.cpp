/*
 * Runs a ChatServer client over loopback against a simulated messaging server in the same process.
 * A typical test puts messages into the simulator, connects a client and waits until the delivery
 * shows in a RecordingConsumer or in the client's counts. Delivery is asynchronous, so the checks
 * on what arrived stand behind a WaitUntil. The closing part swaps the simulator for a bare socket
 * that never answers and measures how long destroying the client takes.
 */
#include "Mimics/DrawingD2D/Chat/ChatServer.h"

#include "ChatTestSupport.h"
#include "TestSupport/MovedClock.h"

#include <google/protobuf/util/time_util.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <thread>

namespace Drawing::Windows {
namespace {

using chattest::ChatServerFixture;
using chattest::RecordingConsumer;
using chattest::WaitUntil;

class ChatServerTest : public ChatServerFixture {
protected:
    // The port is known only once SetUp has started the server. Tests hold the client in a local,
    // so it is gone before TearDown stops that server.
    std::unique_ptr<ChatServer> Connect() { return std::make_unique<ChatServer>(u"127.0.0.1", server.GetPort()); }
    static bool Joined(ChatServer& client) { return client.GetConnectionState() == IChatServer::kJoined; }
};

TEST(ChatServerTargetTest, AppendsThePortToTheAddressAsItStands)
{
    // The port is added even where the name already carries one, so chat.example:80 ends in
    // :80:5001. The last row also fixes the conversion from UTF-16 to UTF-8: U+00F6 becomes the
    // bytes C3 B6.
    const struct {
        std::u16string name;
        const char* target;
    } cases[] = {
        {u"localhost", "localhost:5001"},
        {u"192.168.1.20", "192.168.1.20:5001"},
        {u"chat.example:80", "chat.example:80:5001"},
        {u"h\u00f6st", "h\xc3\xb6st:5001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChatServer::MakeTarget(c.name, ChatServer::kChatServerPort), c.target);
}

TEST_F(ChatServerTest, StoredMessagesArriveInIdOrderAndLateConsumersGetThemAtOnce)
{
    // Stored as 3, 1, 2, so the order 1, 2, 3 expected below cannot come from the order of
    // insertion.
    Put(3, kChatMessageSent);
    Put(1, kChatMessageSent);
    Put(2, kChatMessageRead);
    const auto client = Connect();
    RecordingConsumer early;
    client->AddConsumer(&RecordingConsumer::OnMessage, &early);
    ASSERT_TRUE(WaitUntil([&] { return early.Count() == 3; }));
    // Put only after the three stored messages were told, which makes its call the fourth. Its
    // index 3 is its place among the messages held, not its id.
    Put(5, kChatMessageSent);
    ASSERT_TRUE(WaitUntil([&] { return early.Count() == 4; }));

    const std::vector<RecordingConsumer::Call> calls = early.Calls();
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].id, i + 1);
        EXPECT_EQ(calls[i].index, i);
    }
    EXPECT_EQ(calls[3].id, 5);
    EXPECT_EQ(calls[3].index, 3);

    RecordingConsumer late;
    client->AddConsumer(&RecordingConsumer::OnMessage, &late);
    // Read without a wait: AddConsumer has to replay the whole store before it returns.
    const std::vector<RecordingConsumer::Call> replay = late.Calls();
    ASSERT_EQ(replay.size(), 4u);
    const int32_t ids[] = {1, 2, 3, 5};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(replay[i].id, ids[i]);
        EXPECT_EQ(replay[i].index, i);
        // The very objects the first consumer holds.
        EXPECT_EQ(replay[i].message, calls[i < 3 ? i : 3].message);
    }
    // Messages 1, 3 and 5 are sent, message 2 is read.
    EXPECT_EQ(client->GetMessageCount(kChatMessageSent), 3);
    EXPECT_EQ(client->GetMessageCount(kChatMessageRead), 1);
}

TEST_F(ChatServerTest, CountsFollowEveryStatusChange)
{
    Put(1, kChatMessageSent);
    Put(2, kChatMessageDraft);
    const auto client = Connect();
    RecordingConsumer consumer;
    client->AddConsumer(&RecordingConsumer::OnMessage, &consumer);
    ASSERT_TRUE(WaitUntil([&] { return consumer.Count() == 2; }));

    // Only message 1 moves; message 2 stays a draft and adds to neither column. Reading twice
    // keeps 0 and 1 instead of counting up, and status 7 gives 0 and 0, after which a return to
    // sent must bring back exactly 1 and 0.
    const struct {
        int32_t status;
        int32_t unread;
        int32_t read;
    } steps[] = {
        {kChatMessageRead, 0, 1}, {kChatMessageRead, 0, 1}, {kChatMessageDone, 0, 0},
        {kChatMessageRead, 0, 1}, {kChatMessageSent, 1, 0}, {7, 0, 0},
        {kChatMessageSent, 1, 0},
    };
    std::size_t told = consumer.Count();
    for (const auto& step : steps) {
        ASSERT_TRUE(server.SetStatus(1, step.status));
        // A repeated status is told as well, so each step adds one call, and waiting for told + 1
        // ties the last call to this step.
        ASSERT_TRUE(WaitUntil([&] { return consumer.Count() == told + 1; }));
        told = consumer.Count();
        const RecordingConsumer::Call last = consumer.Calls().back();
        EXPECT_EQ(last.id, 1);
        EXPECT_EQ(last.index, 0);
        EXPECT_EQ(last.status, step.status);
        // No further wait here, so the client must have its counts right by the time it tells the
        // consumer.
        EXPECT_EQ(client->GetMessageCount(kChatMessageSent), step.unread) << step.status;
        EXPECT_EQ(client->GetMessageCount(kChatMessageRead), step.read) << step.status;
    }
    for (int32_t other : {0, 3, 4, -1})
        EXPECT_EQ(client->GetMessageCount(other), 0);
}

TEST_F(ChatServerTest, KeepsTheTextsOfTheFirstArrivalAndReadsMissingTimesAsZero)
{
    // The title literal is split because a hex escape takes in all hex digits that follow;
    // unsplit, the final e would become part of \x9f.
    auto message = chatsim::ChatSimulator::MakeMessage(4,
                                                       "Gr\xc3\xb6\xc3\x9f"
                                                       "e",
                                                       "Line \xe2\x82\xac", "Deck", 1, 0);
    // MakeMessage was given 0 seconds, but clearing removes the field itself, and that is the case
    // the client must read as 0.
    message.clear_sendtimestamp();
    server.PutMessage(message);
    Put(6, kChatMessageSent, "Six", "Body", "Engine", 1700000123);
    const auto client = Connect();
    RecordingConsumer consumer;
    client->AddConsumer(&RecordingConsumer::OnMessage, &consumer);
    ASSERT_TRUE(WaitUntil([&] { return consumer.Count() == 2; }));

    const std::vector<RecordingConsumer::Call> calls = consumer.Calls();
    EXPECT_EQ(calls[0].message->title, u"Gr\u00f6\u00dfe");
    EXPECT_EQ(calls[0].message->content, u"Line \u20ac");
    EXPECT_EQ(calls[0].message->sender, u"Deck");
    EXPECT_EQ(calls[0].message->sendTime, 0);
    EXPECT_EQ(calls[1].message->sendTime, 1700000123);

    // A resend is a status update only.
    Put(6, kChatMessageRead, "Changed", "Changed", "Changed", 5);
    ASSERT_TRUE(WaitUntil([&] { return consumer.Count() == 3; }));
    const std::shared_ptr<ChatMessage> six = consumer.Calls().back().message;
    // The same object as before: the update is written into the message the consumer already
    // holds, and only its status may change.
    EXPECT_EQ(six, calls[1].message);
    EXPECT_EQ(six->title, u"Six");
    EXPECT_EQ(six->content, u"Body");
    EXPECT_EQ(six->sender, u"Engine");
    EXPECT_EQ(six->sendTime, 1700000123);
    EXPECT_EQ(six->status.load(), kChatMessageRead);
}

TEST_F(ChatServerTest, StatusUpdatesRoundTripThroughTheServer)
{
    Put(1, kChatMessageSent);
    Put(2, kChatMessageSent);
    const auto client = Connect();
    RecordingConsumer consumer;
    client->AddConsumer(&RecordingConsumer::OnMessage, &consumer);
    ASSERT_TRUE(WaitUntil([&] { return consumer.Count() == 2; }));

    // The two readings bracket the time stamped on the update. All are whole seconds and often
    // equal, hence the inclusive comparisons below.
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    ASSERT_TRUE(client->UpdateStatus(u"WS\u00e97", 2, kChatMessageRead));
    const int64_t after = static_cast<int64_t>(std::time(nullptr));
    const auto updates = server.GetUpdates();
    // UpdateStatus blocks until the call has finished, so the server's record can be read at once.
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].messageid(), 2);
    EXPECT_EQ(updates[0].status(), kChatMessageRead);
    EXPECT_EQ(updates[0].workstationid(),
              "WS\xc3\xa9"
              "7");
    EXPECT_GE(updates[0].timestamp().seconds(), before);
    EXPECT_LE(updates[0].timestamp().seconds(), after);

    // The local copy changes only when the server sends the message back.
    ASSERT_TRUE(WaitUntil([&] { return client->GetMessageCount(kChatMessageRead) == 1; }));
    EXPECT_EQ(client->GetMessageCount(kChatMessageSent), 1);
    ASSERT_TRUE(client->UpdateStatus(u"WS1", 2, kChatMessageDone));
    ASSERT_TRUE(WaitUntil([&] { return client->GetMessageCount(kChatMessageRead) == 0; }));
    EXPECT_EQ(consumer.Calls().back().message->status.load(), kChatMessageDone);
}

TEST_F(ChatServerTest, AFinishedStatusUpdateIsDoneWhateverTheServerAnswered)
{
    Put(1, kChatMessageSent);
    const auto client = Connect();
    ASSERT_TRUE(WaitUntil([&] { return Joined(*client); }));
    // The server does not know the message and answers so: the call finished all the same.
    EXPECT_TRUE(client->UpdateStatus(u"WS1", 99, kChatMessageRead));
    ASSERT_FALSE(server.GetUpdates().empty());
    EXPECT_EQ(server.GetUpdates().back().messageid(), 99);
    // The server noted the update for 99 but had no message to send back, so nothing changes
    // locally.
    EXPECT_EQ(client->GetMessageCount(kChatMessageRead), 0);

    // A server that never answers holds the caller (the operator's screen)
    // only until the call's deadline.
    server.HoldUpdates(true);
    // The result is left open, since what counts is that the call returns. The next update, with
    // the hold lifted, shows that the client still works.
    client->UpdateStatus(u"WS1", 1, kChatMessageRead);
    server.HoldUpdates(false);
    EXPECT_TRUE(client->UpdateStatus(u"WS1", 1, kChatMessageRead));
    ASSERT_TRUE(WaitUntil([&] { return client->GetMessageCount(kChatMessageRead) == 1; }));
}

// A second messaging server cannot take the port of a running one: the
// clients would otherwise join either, each with messages and send times of
// its own.
TEST_F(ChatServerTest, ASecondServerDoesNotShareThePort)
{
    // Asks for the port the fixture's server is using at this moment, so Start has to report
    // failure.
    chatsim::ChatSimulator second;
    EXPECT_FALSE(second.Start("127.0.0.1:" + std::to_string(server.GetPort())));
}

TEST(ChatServerNoServerTest, AnUnreachableServerLeavesTheClientDisconnectedAndUsable)
{
    // A port nobody listens on: the simulator's own, once it is gone.
    int port = 0;
    {
        chatsim::ChatSimulator gone;
        // Port 0 lets the system pick a free port. The inner scope then ends the simulator, so the
        // number is free again before the client dials it.
        ASSERT_TRUE(gone.Start("127.0.0.1:0"));
        port = gone.GetPort();
    }
    ChatServer client(u"127.0.0.1", port);
    EXPECT_NE(client.GetConnectionState(), IChatServer::kJoined);
    ASSERT_TRUE(WaitUntil([&] { return client.GetConnectionState() == IChatServer::kDisconnected; }));
    EXPECT_EQ(client.GetMessageCount(kChatMessageSent), 0);
    // The update returns; nothing arrives.
    client.UpdateStatus(u"WS1", 1, kChatMessageRead);
    EXPECT_EQ(client.GetMessageCount(kChatMessageRead), 0);
    EXPECT_NE(client.GetConnectionState(), IChatServer::kJoined);
}

TEST_F(ChatServerTest, ADroppedStreamReconnectsAndTheCountsStartAgainFromTheReplay)
{
    Put(1, kChatMessageSent);
    Put(2, kChatMessageSent);
    Put(3, kChatMessageRead);
    const auto client = Connect();
    RecordingConsumer consumer;
    client->AddConsumer(&RecordingConsumer::OnMessage, &consumer);
    ASSERT_TRUE(WaitUntil([&] { return consumer.Count() == 3; }));
    const uint32_t joins = server.GetJoinCount();

    server.DropStreams();
    ASSERT_TRUE(WaitUntil([&] { return server.GetJoinCount() > joins; }));
    // Three calls from the first stream and three from the replay make 6. The counts must still be
    // 2 and 1 afterwards; added up over both streams they would be 4 and 2.
    ASSERT_TRUE(WaitUntil([&] { return Joined(*client) && consumer.Count() >= 6; }));
    // The recorded calls keep the first stream's messages alive, so a new object cannot land on an
    // old address and compare equal by chance.
    const std::vector<RecordingConsumer::Call> calls = consumer.Calls();
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[3 + i].id, i + 1);
        EXPECT_EQ(calls[3 + i].index, i);
        // Every new stream brings new message objects.
        EXPECT_NE(calls[3 + i].message, calls[i].message);
    }
    EXPECT_EQ(client->GetMessageCount(kChatMessageSent), 2);
    EXPECT_EQ(client->GetMessageCount(kChatMessageRead), 1);

    server.SetStatus(1, kChatMessageRead);
    ASSERT_TRUE(WaitUntil([&] { return client->GetMessageCount(kChatMessageRead) == 2; }));
    EXPECT_EQ(client->GetMessageCount(kChatMessageSent), 1);
}

TEST_F(ChatServerTest, AMessageThatDoesNotParseEndsTheStreamAndTheClientJoinsAgain)
{
    Put(1, kChatMessageSent);
    const auto client = Connect();
    RecordingConsumer consumer;
    client->AddConsumer(&RecordingConsumer::OnMessage, &consumer);
    ASSERT_TRUE(WaitUntil([&] { return consumer.Count() == 1; }));
    const uint32_t joins = server.GetJoinCount();

    // Not UTF-8: the client cannot parse the message.
    Put(2, kChatMessageSent, "bad \xff\xfe text");
    // Two more joins, not one: the bad message stays in the store, so the stream that replaces the
    // broken one meets it again and ends too.
    ASSERT_TRUE(WaitUntil([&] { return server.GetJoinCount() >= joins + 2; }));
    // Message 1 may be replayed on every join, so the number of calls is open and only the id is
    // fixed.
    for (const RecordingConsumer::Call& call : consumer.Calls())
        EXPECT_EQ(call.id, 1);

    // The reader still runs: once the server mends the message it arrives.
    Put(2, kChatMessageSent, "good text");
    ASSERT_TRUE(WaitUntil([&] { return client->GetMessageCount(kChatMessageSent) == 2 && Joined(*client); }));
    EXPECT_EQ(consumer.Calls().back().message->title, u"good text");
}

TEST_F(ChatServerTest, ClosingTheClientEndsItsStream)
{
    Put(1, kChatMessageSent);
    auto client = Connect();
    // Both ends must see the stream first; otherwise the 0 awaited below could mean a stream that
    // had not started yet.
    ASSERT_TRUE(WaitUntil([&] { return server.GetRunningStreams() == 1 && Joined(*client); }));
    client.reset();
    EXPECT_TRUE(WaitUntil([&] { return server.GetRunningStreams() == 0; }));
}

} // namespace
} // namespace Drawing::Windows

namespace Drawing::Windows {
namespace {

// A page change must not wait for a messaging server that never answers,
// whatever the clock does meanwhile.
constexpr std::chrono::milliseconds kStopBound{500};

enum class NeverAnswering { kNobodyListens, kListensAndNeverSpeaks };

struct StopCase {
    // Becomes part of the test's name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* name;
    NeverAnswering server;
    bool movedClock;
};

// A loopback port held for the test: bound only (a connection is refused),
// or listening with connections taken by the kernel and never spoken to.
class HeldPort {
public:
    explicit HeldPort(NeverAnswering kind)
        : _fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // The address still has port 0, so bind picks a free port and getsockname reads it back.
        // The order matters, and the first step that fails ends the chain and leaves _port at 0,
        // which the test checks for.
        if (_fd < 0 || ::bind(_fd, reinterpret_cast<sockaddr*>(&address), length) != 0
            || (kind == NeverAnswering::kListensAndNeverSpeaks && ::listen(_fd, 16) != 0)
            || ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        _port = ntohs(address.sin_port);
    }
    ~HeldPort()
    {
        // The descriptor can be open although _port is 0, for example after a failed bind, so
        // closing goes by _fd.
        if (_fd >= 0)
            ::close(_fd);
    }
    // A copy would close the same descriptor a second time.
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;
    int Port() const { return _port; }

private:
    int _fd;
    int _port = 0;
};

class ChatServerStopTest : public ::testing::TestWithParam<StopCase> {};

TEST_P(ChatServerStopTest, EndingTheClientWhileItsChannelWaitsForTheServerReturnsAtOnce)
{
    // Outside the moved run, such a case is handed to RunCurrentCaseMoved and ends here. The steps
    // below run for it only once InMovedRun holds.
    if (GetParam().movedClock && !movedclock::InMovedRun())
        return movedclock::RunCurrentCaseMoved();
    const HeldPort port(GetParam().server);
    ASSERT_NE(port.Port(), 0);
    auto client = std::make_unique<ChatServer>(u"127.0.0.1", port.Port());
    // The reader is inside its wait for the channel; then the clock is
    // stepped back, as the station sets its clock from its servers.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    movedclock::StepBack(std::chrono::minutes(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(client->GetConnectionState(), IChatServer::kJoined);
    // Taken after the step back, so the jump is not part of the measured span. The span has to
    // stay below 500 ms; exactly 500 fails.
    const std::chrono::milliseconds start = movedclock::RealNow();
    client.reset();
    EXPECT_LT(movedclock::RealNow() - start, kStopBound);
}

// Each kind of silent server is run with and without the moved clock, which makes four cases.
INSTANTIATE_TEST_SUITE_P(
    NeverAnsweringServers, ChatServerStopTest,
    ::testing::Values(StopCase{"NobodyListens", NeverAnswering::kNobodyListens, false},
                      StopCase{"ListensAndNeverSpeaks", NeverAnswering::kListensAndNeverSpeaks, false},
                      StopCase{"NobodyListensMovedClock", NeverAnswering::kNobodyListens, true},
                      StopCase{"ListensAndNeverSpeaksMovedClock", NeverAnswering::kListensAndNeverSpeaks, true}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace Drawing::Windows
