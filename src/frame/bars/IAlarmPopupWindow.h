#pragma once

// The main window as the alarm pop-up moves it. GUI thread.
class IAlarmPopupWindow {
public:
    virtual ~IAlarmPopupWindow() = default;
    virtual void ShowMainWindow(bool shown) = 0;
    // The operator confirmed: the other program comes back to the front.
    virtual void OtherProgramToFront() = 0;
};
