/*
 * Passes the redundancy requests on to the connection and keeps no state of its own; each function
 * accepts a null connection.
 */
#include "app/station/RedundancyMode.h"

#include "connection/CServerConnection.h"

void SetRedundancyPreferredServer(CServerConnection* connection, const ServerSwitchKey& key, int32_t preferred,
                                  const std::function<void(int32_t preferred)>& applicationNotice)
{
    if (connection == nullptr)
        return;
    connection->SetPreferredServer(key, preferred);
    if (applicationNotice)
        applicationNotice(preferred);
}

void StartRedundancyMode(CServerConnection* connection)
{
    if (connection != nullptr)
        connection->EnterRedundancyMode();
}

int32_t GetRedundancyPreferredServer(const CServerConnection* connection)
{
    // Server numbers start at 0, so -1 cannot be mistaken for one of them.
    return connection != nullptr ? connection->GetPreferredServer() : -1;
}
