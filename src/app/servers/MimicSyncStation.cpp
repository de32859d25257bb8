/*
 * Forwards the mimic synchroniser's query for one slot's state to the connection, skipping the
 * optional outputs.
 */
#include "app/servers/MimicSyncStation.h"

#include "connection/CServerConnection.h"

MimicSyncStation::MimicSyncStation(CServerConnection& connection)
    : _connection(connection)
{}

bool MimicSyncStation::ActiveServerState(int32_t slot, int32_t& state) const
{
    return _connection.GetActiveServer(slot, state, nullptr, nullptr);
}
