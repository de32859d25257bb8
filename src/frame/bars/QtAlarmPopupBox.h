#pragma once

#include "dialogs/CDlgMsgBox.h"
#include "frame/bars/IAlarmPopupBox.h"

#include <QPointer>

#include <memory>

class IDlgMsgBoxScreen;

// The alarm pop-up as the program's own topmost box: caption, the alarm's
// message, the exclamation icon, OK and Cancel. GUI thread.
class QtAlarmPopupBox : public IAlarmPopupBox {
public:
    static constexpr int32_t kIconType = 2;

    // screen places the box; it outlives this object.
    explicit QtAlarmPopupBox(const IDlgMsgBoxScreen& screen);
    // Ends an open box.
    ~QtAlarmPopupBox() override;
    QtAlarmPopupBox(const QtAlarmPopupBox&) = delete;
    QtAlarmPopupBox& operator=(const QtAlarmPopupBox&) = delete;

    // On OK the window of this program that was active before comes back.
    int32_t ShowModal(const std::u16string& caption, const std::u16string& text) override;
    void SetText(const std::u16string& text) override;
    void Close() override;

    // The open box, null without one.
    CDlgMsgBox* OpenBox() const { return _box; }

private:
    const IDlgMsgBoxScreen& _screen;
    QPointer<CDlgMsgBox> _box;
    // Tells a returning box whether this object still exists.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
