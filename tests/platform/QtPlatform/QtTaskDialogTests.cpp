/*
 * Covers the task dialog at two levels: the window built directly from a configuration, and the
 * blocking Show call that returns the id of the clicked button. Clicks are queued before Show and
 * run in the dialog's event loop. The later tests call Show from a worker thread and request a
 * quit while the dialog is open.
 */
#include "platform/QtPlatform/QtTaskDialog.h"
#include "platform/QtPlatform/TaskDialogWindow.h"

#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <QCommandLinkButton>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using platform::QtTaskDialog;
using platform::TaskDialogConfig;
using platform::TaskDialogWindow;

// The ids run from 10 in button order, so the button at index 1 answers 11. The first line of a
// button's text becomes its label and the rest its note.
TaskDialogConfig ErrorDialogConfig()
{
    TaskDialogConfig config;
    config.mainInstruction = u"Application Error";
    config.content = u"A copy of this error message has been placed to clipboard.\r\n\r\nExpression: a < b\r\n";
    config.icon = platform::TaskDialogIcon::Error;
    config.commandLinks = true;
    config.buttons = {
        {10, u"Close Application\nYou will lose unsaved work."},
        {11, u"Ignore Error\nApplication might eventually crash."},
        {12, u"Debug Application"},
    };
    config.defaultButtonId = 10;
    return config;
}

// Clicks the button with the given index of the modal task dialog as soon as
// one is open.
void ClickWhenShown(int index)
{
    // The zero timer queues itself again until a task dialog is the active modal widget, so it may
    // be started before the dialog exists, even when another thread is about to open it.
    QTimer::singleShot(0, [index] {
        auto* window = qobject_cast<TaskDialogWindow*>(QApplication::activeModalWidget());
        if (!window) {
            ClickWhenShown(index);
            return;
        }
        window->Buttons().at(index)->click();
    });
}

class QtTaskDialogTest : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureQtApplication(); }
};

TEST_F(QtTaskDialogTest, WindowShowsInstructionContentAndCommandLinks)
{
    TaskDialogWindow window(ErrorDialogConfig());
    EXPECT_EQ(window.findChild<QLabel*>("mainInstruction")->text(), "Application Error");
    EXPECT_EQ(window.findChild<QLabel*>("content")->text(),
              "A copy of this error message has been placed to clipboard.\n\nExpression: a < b\n");
    EXPECT_EQ(window.findChild<QLabel*>("content")->textFormat(), Qt::PlainText);
    EXPECT_FALSE(window.findChild<QLabel*>("icon")->pixmap().isNull());
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));

    // An assertion, since the loop below indexes three buttons.
    ASSERT_EQ(window.Buttons().size(), 3);
    struct Expected {
        const char* text;
        const char* note;
    };
    const Expected expected[] = {
        {"Close Application", "You will lose unsaved work."},
        {"Ignore Error", "Application might eventually crash."},
        {"Debug Application", ""},
    };
    for (int i = 0; i < 3; ++i) {
        auto* link = qobject_cast<QCommandLinkButton*>(window.Buttons().at(i));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->text(), expected[i].text);
        EXPECT_EQ(link->description(), expected[i].note);
    }
    EXPECT_TRUE(qobject_cast<QCommandLinkButton*>(window.Buttons().at(0))->isDefault());
}

TEST_F(QtTaskDialogTest, AnswerIsTheClickedButtonsIdAndEscapeDoesNotAnswer)
{
    for (int index : {0, 1, 2}) {
        // Queued ahead of the click, this tries to dismiss the dialog by reject and by close. Show
        // must still return the id of the button clicked later, 10 for index 0 up to 12 for index
        // 2.
        QTimer::singleShot(0, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                auto* window = qobject_cast<TaskDialogWindow*>(modal);
                window->reject();
                window->close();
            }
        });
        ClickWhenShown(index);
        QtTaskDialog dialog;
        EXPECT_EQ(dialog.Show(ErrorDialogConfig()), 10 + index);
    }
}

TEST_F(QtTaskDialogTest, ShowFromAWorkerThreadRunsTheDialogOnTheGuiThread)
{
    std::atomic<int> answer{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        QtTaskDialog dialog;
        answer = dialog.Show(ErrorDialogConfig());
        done = true;
    });
    ClickWhenShown(1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The dialog runs on this thread while the worker waits in Show, so events have to be
    // processed here; joining at once would leave both threads waiting for each other. The loop
    // gives up after 30 seconds.
    while (!done && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(answer, 11);
}

TEST_F(QtTaskDialogTest, QuitRequestedWhileOpenIsPostedAgainAfterTheAnswer)
{
    // Only the re-posted request may end the loop below.
    QApplication::setQuitOnLastWindowClosed(false);
    int answer = 0;
    bool quitSeenWhileOpen = false;
    // The outer timer opens the dialog from within exec, and the inner one then fires in the
    // dialog's nested loop. There it requests the quit, notes that the dialog is still open, and
    // queues the click that answers 11.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [&] {
            QCoreApplication::quit();
            quitSeenWhileOpen = QApplication::activeModalWidget() != nullptr;
            ClickWhenShown(1);
        });
        QtTaskDialog dialog;
        answer = dialog.Show(ErrorDialogConfig());
    });
    // Ends the test instead of hanging when the quit request is lost.
    QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });
    // A result of 0 means the quit request ended the loop; 99 means the guard timer did.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    // The application object is shared between tests, so the setting is put back.
    QApplication::setQuitOnLastWindowClosed(true);
    EXPECT_TRUE(quitSeenWhileOpen);
    EXPECT_EQ(answer, 11);
}

} // namespace
