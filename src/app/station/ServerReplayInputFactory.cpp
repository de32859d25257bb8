/*
 * Builds replay inputs that all share one command object, which is created on the first request.
 */
#include "app/station/ServerReplayInputFactory.h"

#include "app/station/StationSettings.h"
#include "connection/LocalDevices/CNMEA_inReplayLogHandler.h"
#include "connection/LocalDevices/ServerReplayCommands.h"

ServerReplayInputFactory::ServerReplayInputFactory(CServerConnection& connection, const StationSettings& settings)
    : _connection(connection)
    , _settings(settings)
{}

// Defined here because unique_ptr needs the complete ServerReplayCommands to delete it, and the
// header only declares it.
ServerReplayInputFactory::~ServerReplayInputFactory() = default;

std::unique_ptr<IReplayInput> ServerReplayInputFactory::CreateReplayInput()
{
    if (_commands == nullptr)
        _commands = std::make_unique<ServerReplayCommands>(_connection);
    CNMEA_inReplayLogHandler::Settings replay;
    // Read on each call, so a changed port applies to the next input.
    replay.comPort = _settings.nmeaInReplayServerComPort;
    return std::make_unique<CNMEA_inReplayLogHandler>(*_commands, replay);
}
