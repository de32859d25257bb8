/*
 * Adapter between the start-up sequence's interface and the IO-server client, so that the sequence
 * can run without depending on the client's class.
 */
#pragma once

#include "app/servers/IServerInitTarget.h"

class CServerConnection;

// The start-up sequence's calls on the IO-server client. Slots 1..3 are
// also the client's selectors of the same servers.
class ServerConnectionInitTarget final : public IServerInitTarget {
public:
    explicit ServerConnectionInitTarget(CServerConnection& connection)
        : _connection(connection)
    {}

    void StartServer(int32_t slot, const std::string& address) override;
    void SetTimeZoneCheckSlot(int32_t slot) override;
    bool PingServer(int32_t slot) override;
    bool Connect(int32_t slot) override;
    std::u16string GetServerErrorText(int32_t slot) override;
    bool GetConfigLastChange(int32_t slot, std::u16string& text, int32_t& flag) override;
    bool Initialize(int32_t slot, int32_t step) override;
    bool AnswersRoleQuery(int32_t slot) override;
    bool HasActiveServer() override;
    void SetInitialized(int32_t slot, bool initialized) override;
    void SetStartupDone(int32_t which) override;

private:
    // Held by reference and not owned: the connection must outlive this object, since each call
    // goes through it without a check.
    CServerConnection& _connection;
};
