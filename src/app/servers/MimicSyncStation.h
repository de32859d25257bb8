#pragma once

#include "app/sync/IMimicSyncStation.h"

class CServerConnection;
class StationMachineServices;

// The station's address and the servers' states for the mimic synchroniser.
// Both must outlive this object.
class MimicSyncStation : public IMimicSyncStation {
public:
    MimicSyncStation(const StationMachineServices& machine, CServerConnection& connection);

    std::string StationAddress() const override;
    bool ActiveServerState(int32_t slot, int32_t& state) const override;

private:
    const StationMachineServices& _machine;
    CServerConnection& _connection;
};
