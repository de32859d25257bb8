#pragma once

class IAlarmPopupBox;

// Where the alarm pop-up shows. GUI thread.
class IAlarmPopupHost {
public:
    virtual ~IAlarmPopupHost() = default;
    // True while another program's window has the foreground.
    virtual bool OtherProgramInForeground() const = 0;
    // The box to show; null shows none.
    virtual IAlarmPopupBox* AlarmPopupBox() = 0;
};
