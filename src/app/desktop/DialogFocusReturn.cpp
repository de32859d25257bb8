#include "app/desktop/DialogFocusReturn.h"

#include "app/desktop/X11InputFocus.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>

#include <algorithm>

DialogFocusReturn::~DialogFocusReturn()
{
    if (_installed && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
}

void DialogFocusReturn::Install()
{
    if (_installed || QCoreApplication::instance() == nullptr)
        return;
    QCoreApplication::instance()->installEventFilter(this);
    _installed = true;
}

bool DialogFocusReturn::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Hide) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog != nullptr && dialog->isWindow()) {
            if (type == QEvent::Show)
                OnShown(*dialog);
            else
                OnHidden(*dialog);
        }
    }
    return QObject::eventFilter(watched, event);
}

void DialogFocusReturn::OnShown(QWidget& dialog)
{
    QWidget* from = QApplication::activeWindow();
    if (from == nullptr || from == &dialog) {
        // Shown before any window of ours was active: its owner's window.
        QWidget* parent = dialog.parentWidget();
        from = parent != nullptr ? parent->window() : nullptr;
    }
    if (from == &dialog)
        from = nullptr;
    std::erase_if(_cameFrom,
                  [&dialog](const Shown& entry) { return entry.dialog.isNull() || entry.dialog == &dialog; });
    _cameFrom.push_back({&dialog, from, ++_shownCount});
}

void DialogFocusReturn::OnHidden(QWidget& dialog)
{
    const auto found = std::find_if(_cameFrom.begin(), _cameFrom.end(),
                                    [&dialog](const Shown& entry) { return entry.dialog == &dialog; });
    if (found == _cameFrom.end())
        return;
    const QPointer<QWidget> from = found->from;
    const uint64_t order = found->order;
    _cameFrom.erase(found);
    if (from.isNull() || !from->isVisible())
        return;
    // Only when the closing dialog held the keyboard: a dialog closed
    // behind another window leaves that one alone. A window already hidden
    // (a message box over this dialog) may still be named active, and on a
    // loaded X server the window it came from may still be, the dialog's
    // own activation not yet through: its unmapping then drops the focus.
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active != &dialog && active != from && active->isVisible())
        return;
    GiveKeyboard(*from);
    GiveBackLater(from, order, kFocusAttempts);
}

QWidget* DialogFocusReturn::ShownAfter(uint64_t order) const
{
    QWidget* newest = nullptr;
    uint64_t newestOrder = order;
    for (const Shown& entry : _cameFrom) {
        // A tool window (a page's floating panel) never takes the keyboard.
        if (entry.order > newestOrder && !entry.dialog.isNull() && entry.dialog->isVisible()
            && (entry.dialog->windowFlags() & Qt::WindowType_Mask) != Qt::Tool) {
            newest = entry.dialog.data();
            newestOrder = entry.order;
        }
    }
    return newest;
}

void DialogFocusReturn::GiveKeyboard(QWidget& window)
{
    window.activateWindow();
    GiveX11InputFocus(window);
}

void DialogFocusReturn::GiveBackLater(const QPointer<QWidget>& back, uint64_t after, int attemptsLeft)
{
    // The dialog's X window may still be on its way out when it says it is
    // hidden, and its unmapping then drops the focus on the root window after
    // our request: look again on the next turns until the focus is there.
    const int delay = attemptsLeft == kFocusAttempts ? 0 : kFocusRetryMs;
    QTimer::singleShot(delay, this, [this, back, after, attemptsLeft] {
        // A window the closing dialog led to (the one its password opened)
        // takes the keyboard rather than the window it came from.
        QWidget* shownAfter = ShownAfter(after);
        const QPointer<QWidget> to = shownAfter != nullptr ? QPointer<QWidget>(shownAfter) : back;
        if (to.isNull() || !to->isVisible())
            return;
        QWidget* active = QApplication::activeWindow();
        // Another window of ours took the keyboard meanwhile.
        if (active != nullptr && active != to && active != back && active->isVisible())
            return;
        const bool x11 = IsX11Session();
        const bool holdsX11Focus = HoldsX11InputFocus(*to);
        if (active == to && !x11)
            return;
        if (active == to && holdsX11Focus) {
            // Held now; the dialog's late unmapping may still take it away.
        } else if (active == nullptr && holdsX11Focus && x11) {
            // The X focus reached the window while the dialog still blocked
            // it, so Qt let that focus event pass, and asking again moves
            // nothing in the X server: tell Qt where the keyboard is.
            QApplication::setActiveWindow(to);
        } else {
            GiveKeyboard(*to);
        }
        if (attemptsLeft > 1)
            GiveBackLater(back, after, attemptsLeft - 1);
    });
}
