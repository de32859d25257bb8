#pragma once

#include "app/desktop/IScreenSaverDesktop.h"

// The desktop's screen saver as far as a program may reach it here: no
// running saver is seen and no window is closed; setting the active state
// restarts the idle time through xdg-screensaver. Without machine changes
// allowed it does nothing and reports failure.
class SystemScreenSaverDesktop : public IScreenSaverDesktop {
public:
    explicit SystemScreenSaverDesktop(bool allowMachineChanges);

    bool IsScreenSaverRunning() override;
    void CloseForegroundWindow() override;
    bool GetScreenSaverActive(bool& active) override;
    bool SetScreenSaverActive(bool active, bool broadcast) override;

private:
    bool _allowMachineChanges;
};
