#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

class QEvent;

// Gives the keyboard back to the window a dialog came from when the dialog
// closes. A window manager does that; without one the focus falls to the
// desktop's root window and keys reach nothing until the operator clicks.
// Watches every dialog and message box of the application once, wherever
// it is shown. GUI thread.
class DialogFocusReturn : public QObject {
public:
    DialogFocusReturn() = default;
    ~DialogFocusReturn() override;
    DialogFocusReturn(const DialogFocusReturn&) = delete;
    DialogFocusReturn& operator=(const DialogFocusReturn&) = delete;

    // Installs itself on the running application; removed when destroyed.
    void Install();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnShown(QWidget& dialog);
    void OnHidden(QWidget& dialog);
    // Gives the keyboard to the window again on the coming turns of the
    // event loop while neither it nor another window of ours holds it.
    void GiveBackLater(const QPointer<QWidget>& to, int attemptsLeft);

    // About five seconds: a loaded X server may unmap the dialog late.
    static constexpr int kFocusAttempts = 100;
    static constexpr int kFocusRetryMs = 50;

    // Each dialog shown and the window that was active when it showed;
    // entries of dialogs gone meanwhile are dropped at the next show.
    std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> _cameFrom;
    bool _installed = false;
};
