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
    std::erase_if(_cameFrom, [&dialog](const auto& entry) { return entry.first.isNull() || entry.first == &dialog; });
    _cameFrom.emplace_back(&dialog, from);
}

void DialogFocusReturn::OnHidden(QWidget& dialog)
{
    const auto found = std::find_if(_cameFrom.begin(), _cameFrom.end(),
                                    [&dialog](const auto& entry) { return entry.first == &dialog; });
    if (found == _cameFrom.end())
        return;
    const QPointer<QWidget> from = found->second;
    _cameFrom.erase(found);
    if (from.isNull() || !from->isVisible())
        return;
    // Only when the closing dialog held the keyboard: a dialog closed
    // behind another window leaves that one alone. A window already hidden
    // (a message box over this dialog) may still be named active.
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active != &dialog && active->isVisible())
        return;
    from->activateWindow();
    GiveX11InputFocus(*from);
    GiveBackLater(from, kFocusAttempts);
}

void DialogFocusReturn::GiveBackLater(const QPointer<QWidget>& to, int attemptsLeft)
{
    // The dialog's X window may still be on its way out when it says it is
    // hidden, and its unmapping then drops the focus on the root window after
    // our request: look again on the next turns until the focus is there.
    const int delay = attemptsLeft == kFocusAttempts ? 0 : kFocusRetryMs;
    QTimer::singleShot(delay, this, [this, to, attemptsLeft] {
        if (to.isNull() || !to->isVisible())
            return;
        QWidget* active = QApplication::activeWindow();
        // Another window of ours took the keyboard meanwhile.
        if (active != nullptr && active != to && active->isVisible())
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
            to->activateWindow();
            GiveX11InputFocus(*to);
        }
        if (attemptsLeft > 1)
            GiveBackLater(to, attemptsLeft - 1);
    });
}
