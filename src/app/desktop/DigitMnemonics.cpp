/*
 * Clicks a dialog's button when the digit its text marks with an ampersand is pressed alone. The
 * event filter on the application picks out key presses that reach a dialog itself, ButtonFor
 * looks up the button, and all other events pass on untouched.
 */
#include "app/desktop/DigitMnemonics.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>

DigitMnemonics::~DigitMnemonics()
{
    if (_installed && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
}

void DigitMnemonics::Install()
{
    if (_installed || QCoreApplication::instance() == nullptr)
        return;
    QCoreApplication::instance()->installEventFilter(this);
    _installed = true;
}

bool DigitMnemonics::eventFilter(QObject* watched, QEvent* event)
{
    // A key reaches the dialog itself only when the widget holding the
    // keyboard left it.
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (dialog == nullptr)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // Keypad digits carry KeypadModifier, so it is masked out; a digit with Shift, Ctrl or Alt
    // passes on.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->key() < Qt::Key_0 || key->key() > Qt::Key_9)
        return false;
    QAbstractButton* button = ButtonFor(*dialog, static_cast<char>('0' + (key->key() - Qt::Key_0)));
    if (button == nullptr)
        return false;
    button->click();
    return true;
}

QAbstractButton* DigitMnemonics::ButtonFor(const QWidget& dialog, char digit)
{
    const QString mnemonic = QStringLiteral("&") + QLatin1Char(digit);
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        // The search also descends into child windows, whose buttons report another window().
        if (button->window() != &dialog || !button->isVisible() || !button->isEnabled())
            continue;
        const QString text = button->text();
        // "&&" is a written ampersand, no mnemonic.
        for (qsizetype at = text.indexOf(mnemonic); at >= 0; at = text.indexOf(mnemonic, at + 1)) {
            // In "A&&1 &1" the match at 2 follows an ampersand and is skipped; the one at 5
            // counts.
            if (at == 0 || text[at - 1] != u'&')
                return button;
        }
    }
    return nullptr;
}
