#pragma once

#include <cstdint>
#include <vector>

// Other programs' top-level windows on the operator's desktop: which
// program owns each, and bringing one forward at a place. The real
// implementation speaks to an X11 session; elsewhere there is none. GUI
// thread.
class IDesktopWindows {
public:
    struct Window {
        uint64_t id = 0;
        int32_t processId = 0;
    };
    // Screen coordinates; right and bottom exclusive.
    struct Rect {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
        bool operator==(const Rect&) const = default;
    };
    // How the window is shown once raised.
    enum Placement : int32_t {
        kWorkingArea = 0,
        kMaximized = 1,
        kKeepState = 2,
        kNormal = 3,
        kRectangle = 4,
    };

    virtual ~IDesktopWindows() = default;
    // False when no window system can be asked (then nothing else acts).
    virtual bool Available() = 0;
    // The windows an operator switches to (shown or minimised program
    // windows with a title that holds a letter or digit; no tool, owned or
    // panel windows), in the desktop's order.
    virtual std::vector<Window> TopWindows() = 0;
    // Raises the window and shows it by placement: kWorkingArea and
    // kRectangle restore it and give it area when it lies elsewhere;
    // kMaximized maximises; kNormal shows it normal; any other restores a
    // minimised one only.
    virtual void SwitchTo(uint64_t window, int32_t placement, const Rect& area) = 0;
    // A program just started: the first window of that process that an
    // operator switches to takes area once it shows; a window that has not
    // shown in time is left where the desktop put it.
    virtual void PlaceFirstWindow(int64_t processId, const Rect& area) = 0;
};
