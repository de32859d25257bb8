/*
 * Opens real modal message boxes and answers them from inside their own event loops. Show blocks
 * until the box is gone, so each test first queues a check with WhenShown, then calls Show, and
 * compares what the check recorded afterwards. Between them the tests cover the style bits, very
 * long texts and the loss of the window underneath.
 */
#include "platform/QtPlatform/QtMessageBox.h"

#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace {

using platform::QtMessageBox;

// Hands the modal message box to check as soon as one is open.
void WhenShown(std::function<void(QMessageBox&)> check)
{
    // A zero timer fires only when an event loop runs, which here is the one inside Show. If no
    // message box is the active modal widget yet, the check is moved into a new timer and tried
    // again; the lambda is mutable so that it can give the check away.
    QTimer::singleShot(0, [check = std::move(check)]() mutable {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            WhenShown(std::move(check));
            return;
        }
        check(*box);
    });
}

class QtMessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::EnsureQtApplication(); }
};

TEST_F(QtMessageBoxTest, StyleBitsChooseButtonsAndIconAndTheClickIsTheAnswer)
{
    struct Case {
        unsigned style;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton click;
        int answer;
    };
    // The first two cases share a style and differ only in the click, so an answer taken from the
    // style alone would fail one of them.
    const Case cases[] = {
        {platform::kMbAbortRetryIgnore | platform::kMbIconInformation,
         QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Information, QMessageBox::Retry,
         platform::kIdRetry},
        {platform::kMbAbortRetryIgnore | platform::kMbIconInformation,
         QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Information, QMessageBox::Ignore,
         platform::kIdIgnore},
        {platform::kMbYesNo | platform::kMbIconQuestion, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
         QMessageBox::No, platform::kIdNo},
        {platform::kMbOk | platform::kMbIconExclamation, QMessageBox::Ok, QMessageBox::Warning, QMessageBox::Ok,
         platform::kIdOk},
        {platform::kMbYesNo | platform::kMbIconError, QMessageBox::Yes | QMessageBox::No, QMessageBox::Critical,
         QMessageBox::Yes, platform::kIdYes},
        {platform::kMbOk, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok, platform::kIdOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        QMessageBox::StandardButtons shownButtons;
        QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
        QString shownText;
        Qt::TextFormat format = Qt::AutoText;
        // The captured locals outlive the check because Show returns only after the click.
        WhenShown([&, click = c.click](QMessageBox& box) {
            shownButtons = box.standardButtons();
            shownIcon = box.icon();
            shownText = box.text();
            format = box.textFormat();
            box.button(click)->click();
        });
        QtMessageBox messageBox;
        EXPECT_EQ(messageBox.Show(u"Locked by '//<b>PC2</b>'.\r\nTry again later.", c.style), c.answer);
        EXPECT_EQ(shownButtons, c.buttons);
        EXPECT_EQ(shownIcon, c.icon);
        // Each CR LF pair arrives as a single line feed, and the tags stay visible as characters
        // because the format is plain text.
        EXPECT_EQ(shownText, QString("Locked by '//<b>PC2</b>'.\nTry again later."));
        EXPECT_EQ(format, Qt::PlainText);
    }
}

// Client Properties' notice of settings not written names every key a line:
// the box shows the first lines and the whole list as its scrolled detail,
// and stays on the screen with its button.
TEST_F(QtMessageBoxTest, ALongListStaysOnTheScreenWithItsWholeTextAsTheDetail)
{
    // A heading and 300 keys make 301 lines, while the box itself may show at most 12 line breaks,
    // that is 13 lines.
    std::u16string text = u"These settings could not be written to the station INI:";
    for (int i = 1; i <= 300; ++i)
        text += u"\nSettings/KEY" + QString::number(i).toStdU16String();
    QString shownText;
    QString detail;
    int height = 0;
    int screenHeight = 0;
    WhenShown([&](QMessageBox& box) {
        shownText = box.text();
        detail = box.detailedText();
        height = box.frameGeometry().height();
        screenHeight = box.screen()->availableGeometry().height();
        box.button(QMessageBox::Ok)->click();
    });
    QtMessageBox messageBox;
    EXPECT_EQ(messageBox.Show(text, platform::kMbOk | platform::kMbIconExclamation), platform::kIdOk);
    EXPECT_TRUE(shownText.startsWith(QStringLiteral("These settings could not be written to the station INI:\n")));
    EXPECT_LE(shownText.count(u'\n'), 12);
    EXPECT_EQ(detail, QString::fromStdU16String(text));
    EXPECT_LE(height, screenHeight);
}

// The box opens over the active window, which may go while the box waits
// (the connection-lost notice closes when the server answers again): the
// box goes with it, and the answer is Cancel.
TEST_F(QtMessageBoxTest, TheWindowItOpenedOverGoingClosesTheBoxWithCancel)
{
    auto* notice = new QDialog;
    notice->show();
    notice->activateWindow();
    // Activation comes through the event loop, so this waits for it, in up to 100 rounds of at
    // most 10 ms each. Without an active window the box would have nothing to open over.
    for (int i = 0; i < 100 && QApplication::activeWindow() != notice; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(QApplication::activeWindow(), notice);
    bool shown = false;
    // This runs inside Show's event loop, so the window dies while Show is still on the stack and
    // has to come back with an answer. The box must not be touched after the delete.
    WhenShown([&](QMessageBox&) {
        shown = true;
        delete notice;
    });
    QtMessageBox messageBox;
    EXPECT_EQ(messageBox.Show(u"Page 12 is not available.", platform::kMbOk), platform::kIdCancel);
    EXPECT_TRUE(shown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
