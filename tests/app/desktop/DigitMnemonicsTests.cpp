/*
 * Sends single key presses to the widgets of a small dialog while DigitMnemonics is installed,
 * then compares the buttons clicked and the text typed with a table. The mnemonics are installed
 * once for the whole table, but each case builds a new dialog, so no press or text carries over to
 * the next.
 */
#include "TestSupport/QtApplication.h"
#include "app/desktop/DigitMnemonics.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

namespace {

// A dialog as the station's boxes are: a text field, a list of dated names,
// "&1 OK", "&2 Cancel", a disabled "&3 Print" and a written "&&4".
struct MnemonicDialog {
    MnemonicDialog()
        : edit(new QLineEdit(&dialog))
        , list(new QListWidget(&dialog))
        , ok(new QPushButton(QStringLiteral("&1 OK"), &dialog))
        , cancel(new QPushButton(QStringLiteral("&2 Cancel"), &dialog))
        , print(new QPushButton(QStringLiteral("&3 Print"), &dialog))
        , written(new QPushButton(QStringLiteral("Page &&4"), &dialog))
    {
        auto* layout = new QVBoxLayout(&dialog);
        // The casts give the braced list one element type, which the loop needs to deduce it.
        for (QWidget* widget :
             {static_cast<QWidget*>(edit), static_cast<QWidget*>(list), static_cast<QWidget*>(ok),
              static_cast<QWidget*>(cancel), static_cast<QWidget*>(print), static_cast<QWidget*>(written)})
            layout->addWidget(widget);
        // Both names begin with 2, so the list's own keyboard search has something to find when
        // the "2 in the list" case sends that digit.
        list->addItems({QStringLiteral("20261217.log"), QStringLiteral("20261218.log")});
        print->setEnabled(false);
        for (QPushButton* button : {ok, cancel, print, written})
            QObject::connect(button, &QPushButton::clicked,
                             [this, button] { pressed += button->text().toStdString(); });
        dialog.show();
    }

    // Declared first because the initialisers of the widgets below take it as their parent. It
    // also deletes them, so the raw pointers are good only as long as it lives.
    QDialog dialog;
    QLineEdit* edit;
    QListWidget* list;
    QPushButton* ok;
    QPushButton* cancel;
    QPushButton* print;
    QPushButton* written;
    std::string pressed;
};

// The digit alone presses its button where the widget with the keyboard
// leaves the key; a text field and a list keep their digits; with another
// modifier, on a disabled button or a written ampersand nothing is pressed.
TEST(DigitMnemonics, TheUnderlinedDigitAloneAnswersWhereNoFieldTakesIt)
{
    // Must come before the first MnemonicDialog, as Qt widgets need an application object.
    TestSupport::EnsureQtApplication();
    DigitMnemonics mnemonics;
    mnemonics.Install();
    enum class Focus { OkButton, Edit, List };
    const struct Case {
        const char* what;
        Focus focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* pressed;
        const char* typed;
    } cases[] = {
        {"2 on a button", Focus::OkButton, Qt::Key_2, Qt::NoModifier, "&2 Cancel", ""},
        {"1 from the keypad", Focus::OkButton, Qt::Key_1, Qt::KeypadModifier, "&1 OK", ""},
        {"2 with Control", Focus::OkButton, Qt::Key_2, Qt::ControlModifier, "", ""},
        {"3 of a disabled button", Focus::OkButton, Qt::Key_3, Qt::NoModifier, "", ""},
        {"4 of a written ampersand", Focus::OkButton, Qt::Key_4, Qt::NoModifier, "", ""},
        {"2 in the text field", Focus::Edit, Qt::Key_2, Qt::NoModifier, "", "2"},
        {"2 in the list", Focus::List, Qt::Key_2, Qt::NoModifier, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MnemonicDialog box;
        QWidget* focus = c.focus == Focus::OkButton ? static_cast<QWidget*>(box.ok)
            : c.focus == Focus::Edit                ? static_cast<QWidget*>(box.edit)
                                                    : static_cast<QWidget*>(box.list);
        // Digit key codes equal their character codes, so Qt::Key_2 gives "2", the text a line
        // edit inserts. With Control the event carries no text.
        const QString text = c.modifiers.testFlag(Qt::ControlModifier) ? QString() : QString(QChar(c.key));
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers, text);
        // Delivered synchronously and straight to the widget, so the test does not depend on the
        // window being active and the results can be read on the next line. A key press the widget
        // ignores travels on to its parent.
        QApplication::sendEvent(focus, &press);
        EXPECT_EQ(box.pressed, c.pressed);
        EXPECT_EQ(box.edit->text().toStdString(), c.typed);
    }
    // No button carries a 5, so the lookup answers null. The temporary dialog lives until the end
    // of the statement.
    EXPECT_EQ(DigitMnemonics::ButtonFor(MnemonicDialog().dialog, '5'), nullptr);
}

} // namespace
