#pragma once

#include "diagnostics/IFieldBusServer.h"

#include <functional>

class CServerConnection;

// The fieldbus reads over the IO-server client, looked up at each call (null
// while there is none: every read fails).
class ConnectionFieldBusServer final : public IFieldBusServer {
public:
    explicit ConnectionFieldBusServer(std::function<CServerConnection*()> connection);

    bool ReadNodes(JyxcDiagnosticsBlock& block) override;
    bool ReadWorksOrders(WoDiagnosticsBlock& block) override;
    bool ReadExtended(JyxeDiagnosticsBlock& block) override;
    bool ReadDownloadStatus(DownloadStatusRecord& status) override;
    bool ForceCommand(int32_t command, int32_t firstArgument, int32_t secondArgument) override;

private:
    std::function<CServerConnection*()> _connection;
};
