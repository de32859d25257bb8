#pragma once

#include <cstdint>
#include <string>

// The program's own message box as the alarm pop-up shows it: modal, with a
// text that may change while it is open. GUI thread.
class IAlarmPopupBox {
public:
    virtual ~IAlarmPopupBox() = default;
    // Runs until the operator answers or Close; 1 when the operator confirmed.
    virtual int32_t ShowModal(const std::u16string& caption, const std::u16string& text) = 0;
    // The text of the open box; nothing without one.
    virtual void SetText(const std::u16string& text) = 0;
    // Ends an open box as if cancelled.
    virtual void Close() = 0;
};
