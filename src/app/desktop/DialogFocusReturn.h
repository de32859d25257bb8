#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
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
    struct Shown {
        QPointer<QWidget> dialog;
        QPointer<QWidget> from;
        // In the order the dialogs showed.
        uint64_t order = 0;
    };

    void OnShown(QWidget& dialog);
    void OnHidden(QWidget& dialog);
    // Gives the keyboard to the window again on the coming turns of the
    // event loop while neither it nor another window of ours holds it; a
    // dialog shown after the one that closed (a window a password opened)
    // takes it instead.
    void GiveBackLater(const QPointer<QWidget>& to, uint64_t after, int attemptsLeft);
    // The dialog shown last after order that is still shown and takes the
    // keyboard; null for none.
    QWidget* ShownAfter(uint64_t order) const;
    static void GiveKeyboard(QWidget& window);

    // About five seconds: a loaded X server may unmap the dialog late.
    static constexpr int kFocusAttempts = 100;
    static constexpr int kFocusRetryMs = 50;

    // Each dialog shown and the window that was active when it showed;
    // entries of dialogs gone meanwhile are dropped at the next show.
    std::vector<Shown> _cameFrom;
    uint64_t _shownCount = 0;
    bool _installed = false;
};
