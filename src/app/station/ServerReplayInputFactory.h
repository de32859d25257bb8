#pragma once

#include "app/station/IReplayInputFactory.h"

#include <memory>

class CServerConnection;
class ServerReplayCommands;
struct StationSettings;

// Replay inputs on NMEAINREPLAYSERVERCOMPORT that drive the servers' replay.
// The connection and the settings must outlive this object, and this object
// every input it made.
class ServerReplayInputFactory : public IReplayInputFactory {
public:
    ServerReplayInputFactory(CServerConnection& connection, const StationSettings& settings);
    ~ServerReplayInputFactory() override;
    ServerReplayInputFactory(const ServerReplayInputFactory&) = delete;
    ServerReplayInputFactory& operator=(const ServerReplayInputFactory&) = delete;

    std::unique_ptr<IReplayInput> CreateReplayInput() override;

private:
    CServerConnection& _connection;
    const StationSettings& _settings;
    // Made with the first input.
    std::unique_ptr<ServerReplayCommands> _commands;
};
