/*
 * Checks how a group's logging is switched through the host, over a simulated IO server in slot 1.
 * The switch first reads the group's log status and sends a forced command if the group is free.
 * The tests script or fail that status reply, then compare the result, the message and the
 * commands found in the server's call log. A final test drives HostGroupLogging directly with no
 * services at all.
 */
#include "app/host/HostGroupLogging.h"

#include "app/CZentavialApp.h"
#include "app/TestAppServices.h"
#include "app/station/TextTable.h"
#include "connection/RoleMethodsFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kFailedStatus = 5;

// The three fields lie in the order of the command request, 12 bytes without padding, so a request
// can be copied straight into it.
struct SentCommand {
    int32_t command;
    int32_t first;
    int32_t second;
    friend bool operator==(const SentCommand&, const SentCommand&) = default;
};

// Builds the 8-byte status answer: a at byte 0 and b at byte 4, both in the machine's own byte
// order.
std::vector<uint8_t> LogStatusReply(int32_t a, int32_t b)
{
    std::vector<uint8_t> reply(8);
    std::memcpy(reply.data(), &a, 4);
    std::memcpy(reply.data() + 4, &b, 4);
    return reply;
}

// The host over the simulated server of slot 1, with the refusal texts
// (10820 left out).
class HostGroupLoggingTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        RoleMethodsFixture::SetUp();
        Start({1});
        texts.AddTextItem(HostGroupLogging::kTextGroup, u"Group", u"");
        texts.AddTextItem(HostGroupLogging::kTextLoggingRunning, u"Logging runs", u"");
        texts.AddTextItem(HostGroupLogging::kTextLoggingRunningHint, u"Stop it first", u"");
        texts.AddTextItem(HostGroupLogging::kTextLoggingBusy, u"is busy", u"");
        // The services take the connection's pointer and the application takes the services, so
        // this order has to stay.
        startedServices = std::make_unique<TestAppServices>(connection.get());
        app = std::make_unique<CZentavialApp>(startedServices->Started());
        app->SetTextTable(&texts);
    }
    void TearDown() override
    {
        // The application goes before the fixture takes down the connection it was built over.
        app.reset();
        RoleMethodsFixture::TearDown();
    }

    HRESULT Switch(int32_t group, int32_t enable, std::u16string& message)
    {
        Drawing::IEditorZentavialApplication& host = *app;
        // The marker text shows whether the call wrote a message: it survives a successful switch
        // and is replaced by a refusal.
        Drawing::StringBuffer text(u"untouched");
        const HRESULT result = host.SetGroupLogging(group, enable, text);
        message = text.c_str();
        return result;
    }

    std::vector<SentCommand> Commands()
    {
        std::vector<SentCommand> commands;
        for (const auto& call : Server(1).CallLog()) {
            // Shorter requests are passed over, since the copy below reads 12 bytes.
            if (call.position == IoPosition::ForceCommand && call.request.size() >= sizeof(SentCommand)) {
                SentCommand command{};
                std::memcpy(&command, call.request.data(), sizeof(command));
                commands.push_back(command);
            }
        }
        return commands;
    }

    TextTable texts;
    std::unique_ptr<TestAppServices> startedServices;
    std::unique_ptr<CZentavialApp> app;
};

TEST_F(HostGroupLoggingTest, AFreeGroupIsSwitchedWithTheLowByteOfTheFlag)
{
    std::u16string message;
    // 0x101 is 257, but its low byte is 1, so the command carries 1 as its last value.
    EXPECT_EQ(Switch(1, 0x101, message), S_OK);
    EXPECT_EQ(message, u"untouched");
    EXPECT_EQ(Commands(), (std::vector<SentCommand>{{HostGroupLogging::kCommandGroupLogging, 1, 1}}));
    const std::vector<uint8_t> status = LastRequest(1, IoPosition::GetGroupLogStatus);
    int32_t asked = 0;
    ASSERT_GE(status.size(), sizeof(asked));
    std::memcpy(&asked, status.data(), sizeof(asked));
    EXPECT_EQ(asked, 1);
}

TEST_F(HostGroupLoggingTest, RefusalsTellWhy)
{
    struct Case {
        int32_t a;
        int32_t b;
        const char16_t* message;
    };
    // A first value of 3 gives the running message whatever the second is; 0 with 5 gives the busy
    // message, where the absent text shows as a placeholder.
    for (const Case& c : {Case{3, 0, u"Logging runs\nStop it first"}, Case{3, 5, u"Logging runs\nStop it first"},
                          Case{0, 5, u"Group 7 is busy \n ITEM 10820 NOT FOUND"}}) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
        Server(1).SetScriptedReply(IoPosition::GetGroupLogStatus, LogStatusReply(c.a, c.b));
        // Clears the log so that the check for no commands covers this case alone.
        Server(1).ClearCallLog();
        std::u16string message;
        EXPECT_EQ(Switch(7, 1, message), E_FAIL);
        EXPECT_EQ(message, c.message);
        EXPECT_TRUE(Commands().empty());
    }
}

TEST_F(HostGroupLoggingTest, FailedStatusReadOrRefusedSwitchIsNoSuccess)
{
    std::u16string message;
    Server(1).SetForcedStatus(IoPosition::GetGroupLogStatus, kFailedStatus,
                              IoServerSimulator::ForcedMode::AfterApplying);
    EXPECT_EQ(Switch(1, 1, message), E_FAIL);
    EXPECT_EQ(message, HostGroupLogging::kStatusReadFailed);
    EXPECT_TRUE(Commands().empty());

    // Group 99 does not exist: the server refuses the switch itself.
    Server(1).ClearForcedStatus(IoPosition::GetGroupLogStatus);
    EXPECT_EQ(Switch(99, 1, message), E_FAIL);
    EXPECT_EQ(message, u"Group 99: the IO server refused to switch its logging");
    const std::vector<SentCommand> sent = Commands();
    ASSERT_FALSE(sent.empty());
    // The failed read above sent no command, so the last one must come from group 99: the refusal
    // follows the send.
    EXPECT_EQ(sent.back(), (SentCommand{HostGroupLogging::kCommandGroupLogging, 99, 1}));
}

TEST(HostGroupLogging, WithoutAServerTheStatusCannotBeRead)
{
    HostGroupLogging logging(nullptr, nullptr);
    std::u16string message;
    // Without services the message is the same as for a status read that the server fails.
    EXPECT_EQ(logging.SetGroupLogging(1, 1, message), E_FAIL);
    EXPECT_EQ(message, HostGroupLogging::kStatusReadFailed);
}

} // namespace
