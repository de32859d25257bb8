#include "TestSupport/QtApplication.h"
#include "app/desktop/DialogFocusReturn.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace {

// Handles events until done answers true; false after a wide bound.
bool FocusReturnWaitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 10000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class DialogFocusReturnTest : public testing::Test {
protected:
    void SetUp() override
    {
        returner.Install();
        main.setWindowTitle(QStringLiteral("main"));
        main.resize(400, 300);
        main.show();
        main.activateWindow();
        ASSERT_TRUE(FocusReturnWaitFor([this] { return QApplication::activeWindow() == &main; }));
    }

    void Show(QWidget& window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(FocusReturnWaitFor([&window] { return QApplication::activeWindow() == &window; }));
    }

    // The windows are widgets: the application comes first.
    struct QtFirst {
        QtFirst() { TestSupport::EnsureQtApplication(); }
    } qtFirst;
    DialogFocusReturn returner;
    QWidget main;
};

// A dialog of no parent (the login dialog) and a message box over it (the
// account's refusal): each gives the keyboard back to the window it came
// from as it closes.
TEST_F(DialogFocusReturnTest, EachDialogGivesTheKeyboardBackToTheWindowItCameFrom)
{
    QDialog login;
    Show(login);
    QMessageBox refusal(QMessageBox::Warning, QString(), QStringLiteral("Account expired"), QMessageBox::Ok, &login);
    Show(refusal);

    refusal.done(QMessageBox::Ok);
    EXPECT_TRUE(FocusReturnWaitFor([&login] { return QApplication::activeWindow() == &login; }))
        << "the refusal gave the keyboard to no window";
    login.done(QDialog::Accepted);
    EXPECT_TRUE(FocusReturnWaitFor([this] { return QApplication::activeWindow() == &main; }))
        << "the login dialog gave the keyboard to no window";
}

// A dialog closed while another window holds the keyboard leaves it there;
// one whose window is gone meanwhile hands it nowhere.
TEST_F(DialogFocusReturnTest, ADialogClosedBehindAnotherWindowOrAfterItsWindowLeavesTheKeyboard)
{
    QDialog behind;
    Show(behind);
    QWidget other;
    other.resize(200, 100);
    Show(other);
    behind.hide();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &other);

    auto* from = new QWidget;
    from->show();
    Show(*from);
    QDialog orphan;
    Show(orphan);
    delete from;
    orphan.hide();
    QCoreApplication::processEvents();
    EXPECT_NE(QApplication::activeWindow(), &main);
}

// The password dialog of a window a key opens (System Information, the
// service console) closes, and the window shows: that window keeps the
// keyboard, also when the desktop hands it to the main window once more
// (an X server's late focus change).
TEST_F(DialogFocusReturnTest, AWindowShownAsItsPasswordDialogClosesKeepsTheKeyboard)
{
    QDialog password;
    Show(password);
    QDialog information(&main);
    information.setModal(false);
    password.done(QDialog::Accepted);
    information.show();
    main.activateWindow();
    EXPECT_TRUE(FocusReturnWaitFor([&information] { return QApplication::activeWindow() == &information; }))
        << "the main window kept the keyboard";
}

// On a loaded X server the password dialog may close before its own
// activation is through, the main window still named active: the window
// the password opened still gets the keyboard and keeps it when the
// dialog's late unmapping moves the focus.
TEST_F(DialogFocusReturnTest, APasswordDialogClosedBeforeItWasActiveStillHandsTheKeyboardOn)
{
    QDialog password;
    password.setAttribute(Qt::WA_ShowWithoutActivating);
    password.show();
    ASSERT_EQ(QApplication::activeWindow(), &main);
    password.done(QDialog::Accepted);
    QDialog information(&main);
    information.setAttribute(Qt::WA_ShowWithoutActivating);
    information.show();
    const auto informationActive = [&information] { return QApplication::activeWindow() == &information; };
    ASSERT_TRUE(FocusReturnWaitFor(informationActive)) << "the window the password opened never got the keyboard";
    // The password dialog's late unmapping takes the keyboard away again.
    main.activateWindow();
    EXPECT_TRUE(FocusReturnWaitFor(informationActive)) << "the keyboard stayed with the main window";
}

} // namespace
