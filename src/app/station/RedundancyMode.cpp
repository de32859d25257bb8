#include "app/station/RedundancyMode.h"

#include "connection/CServerConnection.h"

void SetRedundancyPreferredServer(CServerConnection* connection, int32_t preferred,
                                  const std::function<void(int32_t preferred)>& applicationNotice)
{
    if (connection == nullptr)
        return;
    connection->SetPreferredServer(preferred);
    if (applicationNotice)
        applicationNotice(preferred);
}

int32_t GetRedundancyPreferredServer(const CServerConnection* connection)
{
    return connection != nullptr ? connection->GetPreferredServer() : -1;
}
