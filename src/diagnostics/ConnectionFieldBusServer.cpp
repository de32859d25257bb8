/*
 * Passes fieldbus requests on to the IO-server client the stored function returns at that moment;
 * no pointer is kept between calls, so a replaced client is picked up by the next one.
 */
#include "diagnostics/ConnectionFieldBusServer.h"

#include "connection/CServerConnection.h"

#include <cstring>

// The function must not be empty: each request calls it unchecked, and an empty std::function
// throws.
ConnectionFieldBusServer::ConnectionFieldBusServer(std::function<CServerConnection*()> connection)
    : _connection(std::move(connection))
{}

bool ConnectionFieldBusServer::ReadNodes(JyxcDiagnosticsBlock& block)
{
    CServerConnection* connection = _connection();
    return connection != nullptr && connection->DiagnosticsGetJYXC(block);
}

bool ConnectionFieldBusServer::ReadWorksOrders(WoDiagnosticsBlock& block)
{
    CServerConnection* connection = _connection();
    return connection != nullptr && connection->DiagnosticsGetWO(block);
}

bool ConnectionFieldBusServer::ReadExtended(JyxeDiagnosticsBlock& block)
{
    CServerConnection* connection = _connection();
    return connection != nullptr && connection->DiagnosticsGetJYXE(block);
}

bool ConnectionFieldBusServer::ReadDownloadStatus(DownloadStatusRecord& status)
{
    CServerConnection* connection = _connection();
    if (connection == nullptr) {
        // With no client to fill the record, it is zeroed here, so a caller can read it after the
        // failure.
        std::memset(&status, 0, sizeof status);
        return false;
    }
    return connection->GetDownloadStatus(status);
}

bool ConnectionFieldBusServer::ForceCommand(int32_t command, int32_t firstArgument, int32_t secondArgument)
{
    CServerConnection* connection = _connection();
    return connection != nullptr && connection->ForceCommand(command, firstArgument, secondArgument);
}
