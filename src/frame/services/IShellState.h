#pragma once

#include <cstdint>
#include <string>
#include <utility>

class QRect;

// What the main frame reads of the shell around it: start-up, its screen,
// the command line and the page engine's flash. GUI thread.
class IShellState {
public:
    virtual ~IShellState() = default;
    virtual bool IsStartupComplete() const = 0;
    // The program is closing: the carousel stops.
    virtual bool IsQuitting() const = 0;
    // 0 or the screen (1..3) the window belongs on.
    virtual int32_t ScreenNumber() const = 0;
    // Keeps monitor (1..3)'s rectangle as the application's screen rectangle.
    virtual void SetMonitorRect(int32_t screen, const QRect& rect) = 0;
    // The process command line (its start-page switches).
    virtual std::string CommandLine() const = 0;
    // The bars on full-screen pages as the operator last left them
    // (bottom, top).
    virtual std::pair<bool, bool> FullScreenBars() const = 0;
    // The page engine's flash event, with the flash counter.
    virtual void RaiseFlashEvent(int32_t counter) = 0;
    // The page engine's flash phase: bit 1 set while the flash phase is off,
    // bit 0 set while the fast phase is off.
    virtual void SetFlashState(int32_t state) = 0;
    virtual void SwitchScreenSaverOff() = 0;
};
