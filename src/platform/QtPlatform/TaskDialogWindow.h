#pragma once

#include "platform/ITaskDialog.h"

#include <QDialog>

class QAbstractButton;

namespace platform {

// The on-screen form of a task dialog: icon, main instruction, content and
// one button per answer; closing it answers the clicked button's id. It
// cannot be dismissed without an answer (no close button, Escape ignored).
class TaskDialogWindow : public QDialog {
    Q_OBJECT
public:
    explicit TaskDialogWindow(const TaskDialogConfig& config, QWidget* parent = nullptr);

    // The buttons in the order of the configuration.
    const QList<QAbstractButton*>& Buttons() const { return _buttons; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QList<QAbstractButton*> _buttons;
};

} // namespace platform
