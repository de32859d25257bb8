#pragma once

#include "app/station/ServerMachineFlags.h"

#include <cstdint>

class CServerConnection;

// The server role of this station (its own main or back-up server active
// and answering) as the main frame's timer last saw it: when the role
// changes, the job message of the server taking the role is asked for and
// its connection report logged. GUI thread.
class ServerRoleMessages {
public:
    static constexpr int32_t kNoRole = 0;
    static constexpr int32_t kMainRole = 1;
    static constexpr int32_t kBackupRole = 2;

    // The role now: main before back-up when both run on this PC.
    static int32_t CurrentRole(const CServerConnection* connection, const ServerMachineFlags& flags);
    // Answers whether the role changed since the last call.
    bool Check(CServerConnection* connection, const ServerMachineFlags& flags);
    int32_t LastRole() const { return _lastRole; }

private:
    int32_t _lastRole = kNoRole;
};
