#pragma once

#include "app/sync/IMimicSyncStation.h"

class CServerConnection;

// The servers' states for the mimic synchroniser. The connection must
// outlive this object.
class MimicSyncStation : public IMimicSyncStation {
public:
    explicit MimicSyncStation(CServerConnection& connection);

    bool ActiveServerState(int32_t slot, int32_t& state) const override;

private:
    CServerConnection& _connection;
};
