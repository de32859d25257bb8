/*
 * Runs CMessageBox as a real Qt dialog and checks its defaults, its icon choice and how it is
 * answered by button, key or closing. DoModal blocks until the box is answered, so each test that
 * calls it first queues a lambda on the box; the modal event loop then runs that lambda, which
 * answers the box. The queued call has to come before DoModal, or nothing would end the wait.
 */
#include "TestSupport/QtApplication.h"
#include "app/desktop/DigitMnemonics.h"
#include "dialogs/CMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QTest>

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureQtApplication(); }
};

TEST_F(MessageBoxTest, DefaultsAreTheProgramsNameTheInformationIconAndNumberedButtons)
{
    CMessageBox box;
    EXPECT_EQ(box.caption, u"Zentavial");
    EXPECT_EQ(box.iconType, 0);
    EXPECT_EQ(box.OkButton()->text().toStdU16String(), u"&1 OK");
    EXPECT_EQ(box.CancelButton()->text().toStdU16String(), u"&0 Cancel");
    EXPECT_EQ(box.MessageControl()->objectName(), QStringLiteral("1128"));
    EXPECT_EQ(box.IconControl()->objectName(), QStringLiteral("1129"));
}

TEST_F(MessageBoxTest, DoModalShowsTheSettingsAndAnswersFromTheButtons)
{
    struct Case {
        int32_t iconType;
        bool ok;
        bool icon;
        int answer;
    };
    // Types 0 and 1 show an icon, while 7 and -1 leave the icon control without a visible picture;
    // the box still opens and answers either way.
    const Case cases[] = {
        {1, true, true, CMessageBox::kIdOk},        {1, false, true, CMessageBox::kIdCancel},
        {0, true, true, CMessageBox::kIdOk},        {7, true, false, CMessageBox::kIdOk},
        {-1, false, false, CMessageBox::kIdCancel},
    };
    for (const Case& c : cases) {
        CMessageBox box;
        box.message = u"Clear Alarm Printer Buffer?";
        box.iconType = c.iconType;
        bool shown = false;
        bool iconShown = false;
        // Visibility has to be read while the box is open, so the lambda stores it in locals,
        // which outlive DoModal, before the click ends the box.
        QMetaObject::invokeMethod(
            &box,
            [&box, &shown, &iconShown, ok = c.ok] {
                shown = box.isVisible();
                iconShown = box.IconControl()->isVisible() && !box.IconControl()->pixmap().isNull();
                (ok ? box.OkButton() : box.CancelButton())->click();
            },
            Qt::QueuedConnection);
        EXPECT_EQ(box.DoModal(), c.answer) << c.iconType;
        EXPECT_TRUE(shown);
        EXPECT_EQ(iconShown, c.icon) << c.iconType;
        EXPECT_EQ(box.windowTitle().toStdU16String(), u"Zentavial");
        EXPECT_EQ(box.MessageControl()->text().toStdU16String(), u"Clear Alarm Printer Buffer?");
    }
}

TEST_F(MessageBoxTest, EscapeOrClosingCancels)
{
    CMessageBox box;
    box.message = u"Start Demand Log?";
    QMetaObject::invokeMethod(
        &box, [&box] { box.close(); }, Qt::QueuedConnection);
    EXPECT_EQ(box.DoModal(), CMessageBox::kIdCancel);
}

// The underlined digit answers, pressed alone or on the keypad (Alt never
// reaches the box: the keyboard filter takes it).
TEST_F(MessageBoxTest, TheUnderlinedDigitAnswers)
{
    DigitMnemonics mnemonics;
    mnemonics.Install();
    // Marks a box that no key answered; it has to differ from kIdOk and kIdCancel for the last two
    // rows to mean anything.
    constexpr int kUnanswered = 99;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int answer;
    };
    const Case cases[] = {
        {Qt::Key_0, Qt::NoModifier, CMessageBox::kIdCancel},
        {Qt::Key_1, Qt::NoModifier, CMessageBox::kIdOk},
        {Qt::Key_0, Qt::KeypadModifier, CMessageBox::kIdCancel},
        {Qt::Key_1, Qt::KeypadModifier, CMessageBox::kIdOk},
        {Qt::Key_2, Qt::NoModifier, kUnanswered},
        {Qt::Key_0, Qt::ControlModifier, kUnanswered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CMessageBox box;
        box.message = u"Start Demand Log?";
        QMetaObject::invokeMethod(
            &box,
            [&box, &c] {
                // The key goes to the focused widget, as real typing would, or to the box itself
                // where no widget has focus.
                QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                                       : static_cast<QWidget*>(&box),
                                c.key, c.modifiers);
                // A key that answers has already closed the box here. After Key_2 or Ctrl+0 it is
                // still open, so done(99) ends DoModal, which would otherwise wait on.
                if (box.isVisible())
                    box.done(kUnanswered);
            },
            Qt::QueuedConnection);
        EXPECT_EQ(box.DoModal(), c.answer);
    }
}

} // namespace
