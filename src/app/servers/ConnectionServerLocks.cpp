/*
 * Passes lock queries and the unlock request on to the server connection and returns its success
 * result.
 */
#include "app/servers/ConnectionServerLocks.h"

#include "app/servers/CZentavialServerSetUpCheck.h"
#include "connection/CServerConnection.h"

bool ConnectionServerLocks::ReadLockStatus(LockingStatusRecord& status) { return _connection.GetLockingStatus(status); }

bool ConnectionServerLocks::UnlockDatabase()
{
    return _connection.ForceCommand(CZentavialServerSetUpCheck::kUnlockDatabaseCommand, 0, 0);
}
