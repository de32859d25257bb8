#pragma once

#include <cstdint>
#include <functional>

class CServerConnection;
class ServerSwitchKey;

// The application-wide redundancy mode: only the preferred server (0 main,
// 1 back-up, 2 local) counts as usable while it is on.

// Switches the mode on with the preferred server and then tells the
// application (applicationNotice may be empty); nothing without a client.
// The server switch's alone.
void SetRedundancyPreferredServer(CServerConnection* connection, const ServerSwitchKey& key, int32_t preferred,
                                  const std::function<void(int32_t preferred)>& applicationNotice);
// Start-up in independent-servers mode: the mode on with the main server.
void StartRedundancyMode(CServerConnection* connection);
// The preferred server, or -1 without a client.
int32_t GetRedundancyPreferredServer(const CServerConnection* connection);
