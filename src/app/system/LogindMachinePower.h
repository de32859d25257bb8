#pragma once

#include "app/system/IMachinePower.h"

#include <cstdint>
#include <string>

class ILoginManager;

// Power-off through the session manager, only where the station allows
// machine changes; every refusal and the request itself are logged once.
// manager must outlive it. GUI thread.
class LogindMachinePower final : public IMachinePower {
public:
    static constexpr const char* kLogSource = "CZentavialApp::ShutdownSystem";

    LogindMachinePower(bool allowMachineChanges, ILoginManager& manager);

    // The station allows it and the manager would power off without asking.
    bool EnableShutdownPrivilege() override;
    bool ShutdownForced() override;

private:
    // Logs text unless it was the last line logged, so a retried request
    // does not fill the log.
    void LogOnce(const std::string& text, int32_t reportType);

    bool _allowMachineChanges;
    ILoginManager& _manager;
    std::string _lastLogged;
};
