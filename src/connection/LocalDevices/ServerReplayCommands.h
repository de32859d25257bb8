#pragma once

#include "connection/LocalDevices/IReplayCommands.h"

class CServerConnection;

// The replay requests sent through the IO-server client, which must outlive
// this object.
class ServerReplayCommands : public IReplayCommands {
public:
    explicit ServerReplayCommands(CServerConnection& connection);

    bool SetReplayTime(int32_t item, int64_t value) override;
    bool ForceCommand(int32_t command, int32_t firstArgument, int32_t secondArgument) override;

private:
    CServerConnection& _connection;
};
