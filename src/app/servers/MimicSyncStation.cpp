#include "app/servers/MimicSyncStation.h"

#include "app/station/StationMachineServices.h"
#include "connection/CServerConnection.h"

MimicSyncStation::MimicSyncStation(const StationMachineServices& machine, CServerConnection& connection)
    : _machine(machine)
    , _connection(connection)
{}

std::string MimicSyncStation::StationAddress() const { return _machine.GetStationAddress().text; }

bool MimicSyncStation::ActiveServerState(int32_t slot, int32_t& state) const
{
    return _connection.GetActiveServer(slot, state, nullptr, nullptr);
}
