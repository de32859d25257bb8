/*
 * Passes each replay request unchanged to the server connection it holds by reference and returns
 * that connection's answer, keeping no state of its own.
 */
#include "connection/LocalDevices/ServerReplayCommands.h"

#include "connection/CServerConnection.h"

ServerReplayCommands::ServerReplayCommands(CServerConnection& connection)
    : _connection(connection)
{}

bool ServerReplayCommands::SetReplayTime(int32_t item, int64_t value) { return _connection.SetReplayTime(item, value); }

bool ServerReplayCommands::ForceCommand(int32_t command, int32_t firstArgument, int32_t secondArgument)
{
    return _connection.ForceCommand(command, firstArgument, secondArgument);
}
