#pragma once

// What a message box asks of the application to place itself: the size of
// this client's screen and, for a screen instance, that monitor's rectangle.
// GUI thread.
class IDlgMsgBoxScreen {
public:
    struct Rect {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    virtual ~IDlgMsgBoxScreen() = default;
    virtual void GetScreenSize(int& width, int& height) const = 0;
    // True with the monitor's rectangle when the program runs as a screen
    // instance that has one.
    virtual bool GetScreenRect(Rect& rect) const = 0;
};
