#pragma once

#include "frame/bars/IAlarmPopupBox.h"

#include <QPointer>

#include <memory>

class QMessageBox;

// The alarm pop-up as a topmost warning box with OK and Cancel. GUI thread.
class QtAlarmPopupBox : public IAlarmPopupBox {
public:
    QtAlarmPopupBox() = default;
    // Ends an open box.
    ~QtAlarmPopupBox() override;
    QtAlarmPopupBox(const QtAlarmPopupBox&) = delete;
    QtAlarmPopupBox& operator=(const QtAlarmPopupBox&) = delete;

    int32_t ShowModal(const std::u16string& caption, const std::u16string& text) override;
    void SetText(const std::u16string& text) override;
    void Close() override;

private:
    QPointer<QMessageBox> _box;
    // Tells a returning box whether this object still exists.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
