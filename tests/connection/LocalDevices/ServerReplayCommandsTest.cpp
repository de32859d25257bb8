/*
 * Checks that ServerReplayCommands passes replay requests to the server connection and hands back
 * the outcome. Without a started server a request fails; with server 1 running, each request
 * appears once in its call log, and a forced error status makes the result false.
 */
#include "connection/LocalDevices/ServerReplayCommands.h"

#include "connection/IoMethodTable.h"
#include "connection/ServerConnectionFixture.h"

#include <cstdint>

namespace {

class ServerReplayCommandsTest : public ServerConnectionFixture {
protected:
    int CallsOf(int32_t slot, int32_t position)
    {
        int calls = 0;
        for (const auto& call : Server(slot).CallLog())
            calls += call.position == position ? 1 : 0;
        return calls;
    }
};

} // namespace

TEST_F(ServerReplayCommandsTest, RequestsGoThroughTheServerClient)
{
    ServerReplayCommands commands(*connection);
    // No server yet: refused, so the input logs it.
    EXPECT_FALSE(commands.SetReplayTime(IReplayCommands::kReplayStartItem, 1704067200000));

    Start({1});
    // Drops whatever starting the server logged, so the counts below belong to these two requests
    // alone.
    Server(1).ClearCallLog();
    EXPECT_TRUE(commands.SetReplayTime(IReplayCommands::kReplayStartItem, 1704067200000));
    EXPECT_TRUE(commands.ForceCommand(IReplayCommands::kCommandReplay, 1, 0));
    EXPECT_EQ(CallsOf(1, IoPosition::SetReplayTime), 1);
    EXPECT_EQ(CallsOf(1, IoPosition::ForceCommand), 1);

    Server(1).SetForcedStatus(IoPosition::ForceCommand, 5);
    EXPECT_FALSE(commands.ForceCommand(IReplayCommands::kCommandLogging, 0, 0));
}
