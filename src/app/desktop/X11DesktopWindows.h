#pragma once

#include "app/desktop/IDesktopWindows.h"

#include <string>

// The windows of an X11 session through libX11 and the desktop's window
// manager hints: its client list, each window's process id, the active
// window and move requests; without a window manager the windows are
// raised and placed directly. Opens the display for each call. GUI thread.
class X11DesktopWindows final : public IDesktopWindows {
public:
    // displayName: the session's display; empty takes $DISPLAY.
    explicit X11DesktopWindows(std::string displayName = {});

    bool Available() override;
    std::vector<Window> TopWindows() override;
    void SwitchTo(uint64_t window, int32_t placement, const Rect& area) override;

private:
    std::string _displayName;
};
