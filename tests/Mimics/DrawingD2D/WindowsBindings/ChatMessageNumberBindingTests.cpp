/*
 * Runs ChatMessageNumberBinding against a chat simulator on the loopback address and checks the
 * number it writes to its target property. The fixture points the shared ChatService at the
 * simulator's port; a started binding holds a client from that service, and bindings with the same
 * server address share one. Counts arrive with a delay, so the tests keep ticking until the target
 * shows the expected number. Stopping the last binding of a server has to make the service forget
 * it.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChatMessageNumberBinding.h"

#include "Mimics/DrawingD2D/Chat/ChatService.h"
#include "Mimics/DrawingD2D/Chat/ChatTestSupport.h"
#include "Mimics/DrawingD2D/WindowsBindings/HostBindingTestFixture.h"

#include <gtest/gtest.h>

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

using chattest::WaitUntil;

class ChatMessageNumberBindingTest : public WindowsBindingsTests::HostTickBindingFixture {
protected:
    void SetUp() override
    {
        // Port 0 lets the system choose a free port, so the real one is known only after the start
        // and is passed on in the next line.
        ASSERT_TRUE(server.Start("127.0.0.1:0"));
        ChatService::GetInstance()->SetServerPort(server.GetPort());
    }
    void TearDown() override
    {
        // The base goes first, while the simulator still runs. The service is a singleton, so its
        // usual port is put back for other tests before the simulator stops.
        HostTickBindingFixture::TearDown();
        ChatService::GetInstance()->SetServerPort(ChatServer::kChatServerPort);
        server.Stop();
    }

    // The address is set before Start, because the client is taken for the address the binding has
    // then. If the type does not match, the result is null.
    ObjectRef<ChatMessageNumberBinding> BindCount(MessageStatus type)
    {
        ObjectRef<Binding> binding = Bind(u"ChatMessageNumberBinding", u"UInt32");
        ObjectRef<ChatMessageNumberBinding> count(dynamic_cast<ChatMessageNumberBinding*>(binding.Get()));
        EXPECT_TRUE(count);
        if (count) {
            count->SetServerIPAddress(StringBuffer(u"127.0.0.1"));
            count->SetChatMessageType(type);
        }
        return count;
    }
    // Ticks until the target shows the value.
    bool TicksTo(uint32_t value)
    {
        // The tick is part of the condition, so each poll gives the binding another chance to
        // write its target.
        return WaitUntil([&] {
            FormulaTick();
            return target->GetUInt32() == value;
        });
    }
    // Texts and time are the same for each message, so the counts in the tests depend on the
    // status alone.
    void Put(int32_t id, int32_t status)
    {
        server.PutMessage(chatsim::ChatSimulator::MakeMessage(id, "T", "C", "S", status, 1700000000));
    }

    chatsim::ChatSimulator server;
};

TEST(ChatMessageNumberBindingDefaults, CountsTheReadMessagesOfLocalhost)
{
    ObjectRef<ChatMessageNumberBinding> binding = MakeObject<ChatMessageNumberBinding>();
    // Despite its name, this kind counts the messages with the status read, as the next test
    // shows.
    EXPECT_EQ(binding->GetChatMessageType(), MessageStatusPending);
    EXPECT_EQ(std::u16string(binding->GetServerIPAddress().View()), u"localhost");
    EXPECT_EQ(std::u16string(binding->GetDisplayName().View()), u"Chat Message Number");
    EXPECT_EQ(std::u16string(binding->GetDescription()), u"Binds the property to the Chat application message number");
    EXPECT_EQ(std::u16string(ChatMessageNumberBinding::StaticType.GetDisplayName()), u"Chat Message Number");
    // The two property names do not follow one pattern: this one carries the PD suffix and the
    // next does not.
    EXPECT_EQ(std::u16string(ChatMessageNumberBinding::ChatMessageTypePD.GetName()), u"ChatMessageTypePD");
    EXPECT_EQ(std::u16string(ChatMessageNumberBinding::ServerIPAddressPD.GetName()), u"ServerIPAddress");
}

TEST_F(ChatMessageNumberBindingTest, FollowsTheClientsCountsWhileStarted)
{
    Put(1, kChatMessageSent);
    Put(2, kChatMessageSent);
    Put(3, kChatMessageRead);
    ObjectRef<ChatMessageNumberBinding> unread = BindCount(MessageStatusUnRead);
    Start();
    ASSERT_NE(unread->GetChatServer(), nullptr);
    // Messages 1 and 2 are sent but not read, message 3 is read, so the unread count is 2.
    ASSERT_TRUE(TicksTo(2));

    // The operator reads one: it leaves the unread count.
    ASSERT_TRUE(unread->GetChatServer()->UpdateStatus(u"WS1", 1, kChatMessageRead));
    ASSERT_TRUE(TicksTo(1));
    // Changed without a restart; the read messages are now 1 and 3, which gives 2.
    unread->SetChatMessageType(MessageStatusPending);
    ASSERT_TRUE(TicksTo(2));
    // Values outside the two kinds count nothing.
    unread->SetChatMessageType(static_cast<MessageStatus>(3));
    ASSERT_TRUE(TicksTo(0));

    Stop();
    EXPECT_EQ(unread->GetChatServer(), nullptr);
    EXPECT_EQ(ChatService::GetInstance()->FindServer(u"127.0.0.1"), nullptr);
    // The stream ends on the server's side some time after Stop, so its end has to be waited for.
    EXPECT_TRUE(WaitUntil([&] { return server.GetRunningStreams() == 0; }));
}

TEST_F(ChatMessageNumberBindingTest, BindingsOfOneServerShareOneStreamAndCountsRestartAfterADrop)
{
    Put(1, kChatMessageSent);
    ObjectRef<ChatMessageNumberBinding> first = BindCount(MessageStatusUnRead);
    // The second one on a second page object.
    using WindowsBindingsTests::RecordingBindingTarget;
    ObjectRef<RecordingBindingTarget> other = MakeObject<RecordingBindingTarget>();
    ObjectRef<ChatMessageNumberBinding> second = MakeObject<ChatMessageNumberBinding>();
    // Set up by hand, because BindCount works on the fixture's own target.
    second->SetTargetPropertyName(StringBuffer(u"UInt32"));
    second->SetServerIPAddress(StringBuffer(u"127.0.0.1"));
    other->AppendBinding(second.Get());
    Start();
    // Start does not reach the second page object, so it is attached to the same provider
    // separately.
    other->AttachDataProvider(provider.Get());
    EXPECT_EQ(first->GetChatServer(), second->GetChatServer());
    ASSERT_TRUE(TicksTo(1));
    EXPECT_EQ(server.GetRunningStreams(), 1u);

    // Taken before the drop, so a higher count afterwards proves that the client has joined again.
    const uint32_t joins = server.GetJoinCount();
    server.DropStreams();
    Put(2, kChatMessageSent);
    ASSERT_TRUE(WaitUntil([&] { return server.GetJoinCount() > joins; }));
    // Message 1 comes again with the new stream. Had the old count been kept, it would be counted
    // twice and the result would be 3.
    ASSERT_TRUE(TicksTo(2));
    EXPECT_EQ(server.GetRunningStreams(), 1u);

    // One of them stops: the other keeps the stream.
    other->DetachDataProvider(provider.Get());
    // The first binding still uses the client, so the service must keep it.
    EXPECT_EQ(ChatService::GetInstance()->FindServer(u"127.0.0.1"), first->GetChatServer());
    EXPECT_EQ(server.GetRunningStreams(), 1u);
}

TEST_F(ChatMessageNumberBindingTest, AServerNameChangedWhileStartedStillReleasesItsClient)
{
    ObjectRef<ChatMessageNumberBinding> count = BindCount(MessageStatusUnRead);
    Start();
    ASSERT_NE(ChatService::GetInstance()->FindServer(u"127.0.0.1"), nullptr);
    // The client was taken for 127.0.0.1. Stop has to release that one and must not go by the name
    // the binding has now.
    count->SetServerIPAddress(StringBuffer(u"elsewhere"));
    Stop();
    EXPECT_EQ(ChatService::GetInstance()->FindServer(u"127.0.0.1"), nullptr);
}

// Settings are copied, but the client and the active state are not: they belong to the binding
// that was started.
TEST_F(ChatMessageNumberBindingTest, ACloneStartsWithoutAClient)
{
    ObjectRef<ChatMessageNumberBinding> count = BindCount(MessageStatusUnRead);
    Start();
    ObjectRef<Object> copy = count->Clone();
    auto* clone = dynamic_cast<ChatMessageNumberBinding*>(copy.Get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetChatServer(), nullptr);
    EXPECT_FALSE(clone->IsActive());
    EXPECT_EQ(clone->GetChatMessageType(), MessageStatusUnRead);
    EXPECT_EQ(std::u16string(clone->GetServerIPAddress().View()), u"127.0.0.1");
}

} // namespace
