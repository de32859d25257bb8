#pragma once

#include "app/system/IMachinePower.h"

// Power-off through the service manager, ignoring inhibitors; refused
// unless machine changes are allowed.
class SystemMachinePower : public IMachinePower {
public:
    explicit SystemMachinePower(bool allowMachineChanges);

    bool EnableShutdownPrivilege() override;
    bool ShutdownForced() override;

private:
    bool _allowMachineChanges;
};
