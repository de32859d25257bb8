#include "app/desktop/SystemScreenSaverDesktop.h"

#include "app/system/RunSystemProgram.h"

SystemScreenSaverDesktop::SystemScreenSaverDesktop(bool allowMachineChanges)
    : _allowMachineChanges(allowMachineChanges)
{}

bool SystemScreenSaverDesktop::IsScreenSaverRunning() { return false; }

void SystemScreenSaverDesktop::CloseForegroundWindow() {}

bool SystemScreenSaverDesktop::GetScreenSaverActive(bool& active)
{
    active = _allowMachineChanges;
    return _allowMachineChanges;
}

bool SystemScreenSaverDesktop::SetScreenSaverActive(bool, bool)
{
    if (!_allowMachineChanges)
        return false;
    return RunSystemProgram({"xdg-screensaver", "reset"});
}
