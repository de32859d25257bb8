/*
 * Checks how ChatService shares one client among the consumers of a server name and when that
 * client ends. A consumer is known by its name and context pointer: with a callback it is told
 * messages, with a null callback it merely keeps the client in use. The fixture starts the
 * simulated server and then gives its port to the service before a test registers anything.
 */
#include "Mimics/DrawingD2D/Chat/ChatService.h"

#include "ChatTestSupport.h"

namespace Drawing::Windows {
namespace {

using chattest::ChatServerFixture;
using chattest::RecordingConsumer;
using chattest::WaitUntil;

class ChatServiceTest : public ChatServerFixture {
protected:
    void SetUp() override
    {
        // Has to come first, because the server has no port to ask for until it has started.
        ChatServerFixture::SetUp();
        service.SetServerPort(server.GetPort());
    }

    // Separate from the process-wide instance, so the changed port and the clients do not leak
    // into other tests.
    ChatService service;
};

TEST_F(ChatServiceTest, ConsumersOfOneNameShareOneClientAndTheLastOneEndsIt)
{
    Put(1, kChatMessageSent);
    RecordingConsumer list;
    int binding = 0;
    IChatServer* first = nullptr;
    IChatServer* second = nullptr;
    service.Register(u"127.0.0.1", &RecordingConsumer::OnMessage, &list, first);
    service.Register(u"127.0.0.1", nullptr, &binding, second);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // Two registrations, yet only one stream on the server.
    ASSERT_TRUE(WaitUntil([&] { return list.Count() == 1 && server.GetRunningStreams() == 1; }));
    EXPECT_EQ(second->GetMessageCount(kChatMessageSent), 1);

    service.Unregister(u"127.0.0.1", &list);
    EXPECT_EQ(service.FindServer(u"127.0.0.1"), first);
    EXPECT_EQ(server.GetRunningStreams(), 1u);
    // Unknown names and contexts change nothing.
    service.Unregister(u"127.0.0.1", &list);
    service.Unregister(u"elsewhere", &binding);
    EXPECT_EQ(service.FindServer(u"127.0.0.1"), first);

    // Ends the client, so first and second must not be dereferenced from here on.
    service.Unregister(u"127.0.0.1", &binding);
    EXPECT_EQ(service.FindServer(u"127.0.0.1"), nullptr);
    EXPECT_TRUE(WaitUntil([&] { return server.GetRunningStreams() == 0; }));
}

TEST_F(ChatServiceTest, NamesAreComparedExactly)
{
    // Only the addresses matter: they serve as three distinct contexts.
    int a = 0;
    int b = 0;
    int c = 0;
    IChatServer* lower = nullptr;
    IChatServer* upper = nullptr;
    IChatServer* numeric = nullptr;
    service.Register(u"localhost", nullptr, &a, lower);
    service.Register(u"LOCALHOST", nullptr, &b, upper);
    service.Register(u"127.0.0.1", nullptr, &c, numeric);
    EXPECT_NE(lower, upper);
    EXPECT_NE(lower, numeric);
    EXPECT_NE(upper, numeric);
    service.Unregister(u"localhost", &a);
    service.Unregister(u"LOCALHOST", &b);
    service.Unregister(u"127.0.0.1", &c);
}

TEST_F(ChatServiceTest, RegisteringAgainReplaysTheStoreAndOnlyCallbacksAreTold)
{
    Put(1, kChatMessageSent);
    Put(2, kChatMessageRead);
    RecordingConsumer list;
    RecordingConsumer silent;
    IChatServer* client = nullptr;
    service.Register(u"127.0.0.1", &RecordingConsumer::OnMessage, &list, client);
    ASSERT_TRUE(WaitUntil([&] { return list.Count() == 2; }));
    IChatServer* same = nullptr;
    // No callback: the binding's way; nothing is replayed to it.
    service.Register(u"127.0.0.1", nullptr, &silent, same);
    EXPECT_EQ(same, client);

    service.Register(u"127.0.0.1", &RecordingConsumer::OnMessage, &list, same);
    EXPECT_EQ(same, client);
    // Read without a wait, since Register replays the store before it returns.
    const auto calls = list.Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2].id, 1);
    EXPECT_EQ(calls[2].index, 0);
    EXPECT_EQ(calls[3].id, 2);
    EXPECT_EQ(calls[3].index, 1);

    Put(3, kChatMessageSent);
    // Two first calls, two replayed and one for message 3 make 5; registering the list twice must
    // not double what it is told.
    ASSERT_TRUE(WaitUntil([&] { return list.Count() == 5; }));
    EXPECT_EQ(silent.Count(), 0u);
    service.Unregister(u"127.0.0.1", &list);
    service.Unregister(u"127.0.0.1", &silent);
}

TEST(ChatServiceInstanceTest, OneServiceForTheProcess)
{
    EXPECT_EQ(ChatService::GetInstance(), ChatService::GetInstance());
    EXPECT_EQ(GetChatService(), ChatService::GetInstance());
    // Holds only while nothing in the process has set another port on the shared instance.
    EXPECT_EQ(ChatService::GetInstance()->GetServerPort(), ChatServer::kChatServerPort);
}

} // namespace
} // namespace Drawing::Windows
