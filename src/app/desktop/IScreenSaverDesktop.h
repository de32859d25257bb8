#pragma once

// The desktop side of the screen saver. The real implementation does
// nothing unless a station setting allows machine changes; tests use fakes.
class IScreenSaverDesktop {
public:
    virtual ~IScreenSaverDesktop() = default;
    virtual bool IsScreenSaverRunning() = 0;
    // Asks the foreground window to close unless it is the main frame.
    virtual void CloseForegroundWindow() = 0;
    virtual bool GetScreenSaverActive(bool& active) = 0;
    // Setting it, even to the same value, restarts the idle time;
    // broadcast tells every window of the change.
    virtual bool SetScreenSaverActive(bool active, bool broadcast) = 0;
};
