/*
 * Powers the machine off through systemctl, only where machine changes are allowed.
 */
#include "app/system/SystemMachinePower.h"

#include "app/system/RunSystemProgram.h"

SystemMachinePower::SystemMachinePower(bool allowMachineChanges)
    : _allowMachineChanges(allowMachineChanges)
{}

bool SystemMachinePower::EnableShutdownPrivilege() { return _allowMachineChanges; }

bool SystemMachinePower::ShutdownForced()
{
    if (!_allowMachineChanges)
        return false;
    // With --no-block systemctl does not wait for the job, so true means requested, not done.
    return RunSystemProgram({"systemctl", "poweroff", "--ignore-inhibitors", "--no-block"});
}
