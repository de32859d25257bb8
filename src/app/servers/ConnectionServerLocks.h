#pragma once

#include "app/servers/IServerLocks.h"

class CServerConnection;

// The configuration locks through the IO-server client. connection must
// outlive this object.
class ConnectionServerLocks final : public IServerLocks {
public:
    explicit ConnectionServerLocks(CServerConnection& connection)
        : _connection(connection)
    {}

    bool ReadLockStatus(LockingStatusRecord& status) override;
    bool UnlockDatabase() override;

private:
    CServerConnection& _connection;
};
