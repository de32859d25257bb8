#pragma once

#include <cstdint>

struct DownloadStatusRecord;
struct JyxcDiagnosticsBlock;
struct JyxeDiagnosticsBlock;
struct WoDiagnosticsBlock;

// What the fieldbus displays and the download dialog read of the IO server
// and send it. Each read is false when it failed; its block is then not to
// be trusted. GUI thread.
class IFieldBusServer {
public:
    virtual ~IFieldBusServer() = default;
    virtual bool ReadNodes(JyxcDiagnosticsBlock& block) = 0;
    virtual bool ReadWorksOrders(WoDiagnosticsBlock& block) = 0;
    virtual bool ReadExtended(JyxeDiagnosticsBlock& block) = 0;
    // Zero-filled when the read failed.
    virtual bool ReadDownloadStatus(DownloadStatusRecord& status) = 0;
    virtual bool ForceCommand(int32_t command, int32_t firstArgument, int32_t secondArgument) = 0;
};
