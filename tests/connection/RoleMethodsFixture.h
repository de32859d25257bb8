#pragma once

#include "connection/ServerConnectionFixture.h"

#include <string>

// The client against three simulated servers that all hold the test
// channels (1001..1005, group 1 with 1001..1003, users Operator and Chief).
class RoleMethodsFixture : public ServerConnectionFixture {
protected:
    void SetUp() override
    {
        ServerConnectionFixture::SetUp();
        for (int32_t slot = 1; slot <= 3; ++slot) {
            std::string error;
            ASSERT_TRUE(Server(slot).LoadChannelFile(ZV_TEST_DATA_DIR "/ioserver/channels.txt", error)) << error;
            Server(slot).SetServerIdentity(static_cast<char16_t>(u'A' + slot - 1), slot);
        }
    }

    // Starts over with fresh servers and client (for tables of cases).
    void Restart()
    {
        TearDown();
        SetUp();
    }

    static int CallsOf(const IoServerSimulator& server, int32_t position)
    {
        int calls = 0;
        for (const auto& call : server.CallLog())
            calls += call.position == position ? 1 : 0;
        return calls;
    }

    int CallsOf(int32_t slot, int32_t position) { return CallsOf(Server(slot), position); }

    void ClearCallLogs()
    {
        for (int32_t slot = 1; slot <= 3; ++slot)
            Server(slot).ClearCallLog();
    }

    // The in parameters of the last call of a position, as the wire carried them.
    std::vector<uint8_t> LastRequest(int32_t slot, int32_t position)
    {
        std::vector<uint8_t> request;
        for (const auto& call : Server(slot).CallLog()) {
            if (call.position == position)
                request = call.request;
        }
        return request;
    }
};
