#pragma once

#include "app/desktop/IDesktopWindows.h"

#include <memory>
#include <string>
#include <vector>

class QTimer;

// The windows of an X11 session through libX11 and the desktop's window
// manager hints: its client list, each window's process id, the active
// window and move requests; without a window manager the windows are
// raised and placed directly. X11 gives a program no start-up place of the
// caller's choosing: a started program's window is looked for on a timer
// and moved once it shows. Opens the display for each call. GUI thread.
class X11DesktopWindows final : public IDesktopWindows {
public:
    // How often, and how many times, a started program's window is looked for.
    static constexpr int kLookIntervalMs = 200;
    static constexpr int kLooks = 150;

    // displayName: the session's display; empty takes $DISPLAY.
    explicit X11DesktopWindows(std::string displayName = {});
    ~X11DesktopWindows() override;
    X11DesktopWindows(const X11DesktopWindows&) = delete;
    X11DesktopWindows& operator=(const X11DesktopWindows&) = delete;

    bool Available() override;
    std::vector<Window> TopWindows() override;
    void SwitchTo(uint64_t window, int32_t placement, const Rect& area) override;
    void PlaceFirstWindow(int64_t processId, const Rect& area) override;
    // One look for the started programs' windows (the timer's tick): a
    // window that shows is placed, and its program forgotten, as is one
    // that has had all its looks.
    void PlaceStartedWindows();
    bool HasStartedWindowsPending() const { return !_started.empty(); }

private:
    struct Started {
        int64_t processId = 0;
        Rect area;
        int looksLeft = 0;
    };

    std::string _displayName;
    std::vector<Started> _started;
    std::unique_ptr<QTimer> _timer;
};
