// What an operator reads in the dialogs: the password dialog in the middle
// of the screen, the Client Properties sheet's tabs and columns, the replay
// bar's file name and times, the replay server dialog's dates in the
// station's format and the service console's grids, whose texts end in
// "..." where they do not fit. Each dialog is kept as a picture.

#include "operator/OperatorSuite.h"

#include "Mimics/DrawingD2D/WindowsElements/StationDateFormat.h"
#include "diagnostics/CDebug.h"
#include "diagnostics/CDebugEdit.h"
#include "diagnostics/CFieldBusDisplayBase.h"
#include "diagnostics/CFieldBusDisplayGrid.h"
#include "diagnostics/QORGridCell.h"
#include "dialogs/CReplayDialog.h"
#include "dialogs/CReplayServerDlg.h"
#include "dialogs/ElidedLabel.h"
#include "dialogs/UserPasswordDialog.h"
#include "frame/CMainFrame.h"
#include "frame/commands/FrameCommands.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorStation.h"
#include "platform/Utf.h"

#include <QApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace OperatorDriver;

void ReadsKeep(QWidget& window, const std::string& name) { KeepPicture(window.grab().toImage(), name + ".png"); }

// The first label of page whose text is text; null for none.
QLabel* ReadsLabel(QWidget& page, const QString& text)
{
    for (QLabel* label : page.findChildren<QLabel*>()) {
        if (label->text() == text && label->isVisible())
            return label;
    }
    return nullptr;
}

// The gap from a column's heading down to the first field under it.
int ReadsGapBelow(const QWidget& heading, const QWidget& field)
{
    const QPoint headingBottom = heading.mapToGlobal(QPoint(0, heading.height()));
    const QPoint fieldTop = field.mapToGlobal(QPoint(0, 0));
    return fieldTop.y() - headingBottom.y();
}

// The strftime date of the station as a pattern of digits.
QString ReadsDateExpression()
{
    const QString pattern = QString::fromStdString(Drawing::Windows::StationDateFormat::Pattern());
    QString expression;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'%' && i + 1 < pattern.size()) {
            const QChar field = pattern[++i];
            expression += field == u'Y'          ? QStringLiteral("\\d{4}")
                : field == u'd' || field == u'm' ? QStringLiteral("\\d\\d")
                                                 : QRegularExpression::escape(QString(field));
        } else {
            expression += QRegularExpression::escape(QString(pattern[i]));
        }
    }
    return expression;
}

} // namespace

// Ctrl+A: the password dialog opens in the middle of the screen; the sheet
// shows every tab's caption whole, and on the Dimming and desk-keyboard
// pages each column's heading sits right over its fields, which are wide
// enough for a channel number.
TEST(OperatorSuite, ThePasswordDialogIsCentredAndTheSheetShowsItsTabsAndColumnsWhole)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty(); }));
    ASSERT_TRUE(ActivateMainWindow());
    TakeMet();
    QRect passwordFrame;
    QRect passwordScreen;
    InspectDialogs([&](QWidget& dialog) {
        if (dynamic_cast<UserPasswordDialog*>(&dialog) != nullptr && passwordFrame.isNull()) {
            passwordFrame = dialog.frameGeometry();
            passwordScreen = dialog.screen() != nullptr ? dialog.screen()->geometry() : QRect();
            ReadsKeep(dialog, "reads-password");
        }
    });
    bool tabsWhole = false;
    bool tabsFit = true;
    QString tabsShown;
    int dimmingGap = -1;
    int dimmingRowHeight = 0;
    int keyboardGap = -1;
    int keyboardRowHeight = 0;
    int channelWidth = 0;
    int channelDigitsWidth = 0;
    // In three turns, so that each page is laid out before it is measured:
    // the tabs, the Dimming page, the desk-keyboard page.
    const auto showTab = [](QWidget& dialog, const QString& caption) {
        auto* tabs = dialog.findChild<QTabWidget*>();
        for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
            if (tabs->tabText(i) == caption)
                tabs->setCurrentIndex(i);
        }
    };
    const auto measureKeyboard = [&](QWidget& dialog) {
        auto* setPoint = dialog.findChild<QLabel*>(QStringLiteral("c1440"));
        auto* firstChannel = dialog.findChild<QLineEdit*>(QStringLiteral("c1376"));
        if (setPoint != nullptr && firstChannel != nullptr) {
            keyboardGap = ReadsGapBelow(*setPoint, *firstChannel);
            keyboardRowHeight = firstChannel->height();
            channelWidth = firstChannel->width();
            channelDigitsWidth = firstChannel->fontMetrics().horizontalAdvance(QStringLiteral("00000"));
        }
        ReadsKeep(dialog, "reads-client-properties-keyboard");
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            buttons->button(QDialogButtonBox::Cancel)->click();
    };
    const auto measureDimming = [&](QWidget& dialog) {
        auto* dayRed = dialog.findChild<QLineEdit*>(QStringLiteral("c1062"));
        QLabel* red = dayRed != nullptr ? ReadsLabel(*dayRed->parentWidget(), QStringLiteral("Red")) : nullptr;
        if (red != nullptr && dayRed != nullptr) {
            dimmingGap = ReadsGapBelow(*red, *dayRed);
            dimmingRowHeight = dayRed->height();
        }
        ReadsKeep(dialog, "reads-client-properties-dimming");
        showTab(dialog, QStringLiteral("DP Keyboard Configuration"));
        AnswerDialog(QStringLiteral("clientProperties"), measureKeyboard);
    };
    AnswerDialog(QStringLiteral("clientProperties"), [&](QWidget& dialog) {
        auto* tabs = dialog.findChild<QTabWidget*>();
        if (tabs == nullptr)
            return;
        QTabBar* bar = tabs->tabBar();
        // A screen narrower than the row (the offscreen one) scrolls it.
        const QRect available = dialog.screen() != nullptr ? dialog.screen()->availableGeometry() : QRect();
        tabsFit = bar->sizeHint().width() + 40 <= available.width();
        tabsWhole = true;
        for (int i = 0; i < bar->count(); ++i) {
            tabsShown += bar->tabText(i) + QStringLiteral(" ");
            if (!bar->rect().contains(bar->tabRect(i)))
                tabsWhole = false;
        }
        ReadsKeep(dialog, "reads-client-properties");
        showTab(dialog, QStringLiteral("Dimming"));
        AnswerDialog(QStringLiteral("clientProperties"), measureDimming);
    });
    AnswerCredentials(QStringLiteral("Chief"), QStringLiteral("chiefeng"));
    TypeKey(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    ASSERT_TRUE(WaitFor([] { return DialogAnswered(QStringLiteral("clientProperties")); })) << TakeMet().size();
    InspectDialogs({});

    ASSERT_FALSE(passwordFrame.isNull()) << "no password dialog met";
    EXPECT_LE(std::abs(passwordFrame.center().x() - passwordScreen.center().x()), 2)
        << "at " << passwordFrame.x() << "," << passwordFrame.y();
    EXPECT_LE(std::abs(passwordFrame.center().y() - passwordScreen.center().y()), 2)
        << "at " << passwordFrame.x() << "," << passwordFrame.y();
    if (tabsFit) {
        EXPECT_TRUE(tabsWhole) << tabsShown.toStdString();
    }
    EXPECT_GE(dimmingGap, 0);
    EXPECT_LT(dimmingGap, dimmingRowHeight) << "the colour headings lie " << dimmingGap << " px above the fields";
    EXPECT_GE(keyboardGap, 0);
    EXPECT_LT(keyboardGap, keyboardRowHeight) << "the button headings lie " << keyboardGap << " px above the fields";
    EXPECT_GT(channelWidth, channelDigitsWidth) << "a channel box is " << channelWidth << " px wide";
    ActivateMainWindow();
}

// Ctrl+R: the NMEA date and time each read whole, and the pickers write
// dates as the status bar does.
TEST(OperatorSuite, TheReplayServerDialogWritesDatesAsTheStation)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty(); }));
    ASSERT_TRUE(ActivateMainWindow());
    TakeMet();
    AnswerCredentials(QStringLiteral("Captain"), QStringLiteral("bridge42"));
    TypeKey(Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    const auto serverDialog = [] { return MainFrame()->Commands().ReplayServerDialog(); };
    ASSERT_TRUE(WaitFor([&] { return serverDialog() != nullptr && serverDialog()->isVisible(); }));
    CReplayServerDlg* dialog = serverDialog();
    Settle(300);
    const QString date = ReadsDateExpression();
    const QString nmeaDate = dialog->Edit(CReplayServerDlg::kNmeaDateEdit)->text();
    const QString nmeaTime = dialog->Edit(CReplayServerDlg::kNmeaTimeEdit)->text();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^(UT|LT): ") + date + QStringLiteral("$")).match(nmeaDate).hasMatch())
        << nmeaDate.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(nmeaTime).hasMatch())
        << nmeaTime.toStdString();
    for (int id : {CReplayServerDlg::kStartDate, CReplayServerDlg::kEndDate}) {
        auto* picker = qobject_cast<QDateEdit*>(dialog->Control(id));
        ASSERT_NE(picker, nullptr);
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^") + date + QStringLiteral("$")).match(picker->text()).hasMatch())
            << picker->text().toStdString();
    }
    ReadsKeep(*dialog, "reads-replay-server");
    QWidget* close = dialog->Control(CReplayServerDlg::kClose);
    Click(close, close->rect().center());
    EXPECT_TRUE(WaitFor([&] { return !serverDialog()->isVisible(); }));
    ActivateMainWindow();
}

// Ctrl+T: the bar shows the whole file name; a file of over an hour starts
// at "00:00:00", and under an hour of it elapsed reads in minutes.
TEST(OperatorSuite, TheReplayBarShowsTheWholeFileNameAndItsTimesAlike)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty(); }));
    ASSERT_TRUE(ActivateMainWindow());
    TakeMet();
    AnswerCredentials(QStringLiteral("Captain"), QStringLiteral("bridge42"));
    TypeKey(Qt::Key_T, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    const auto player = [] { return MainFrame()->Commands().ReplayPlayer(); };
    ASSERT_TRUE(WaitFor([&] { return player() != nullptr && player()->isVisible(); }));
    const auto clickPlayer = [&](int id) {
        QPushButton* button = player()->Button(id);
        Click(button, button->rect().center());
    };
    AnswerFileName(QStringLiteral("GMT_20240101_0000.QOR"));
    clickPlayer(CReplayDialog::kOpen);
    ASSERT_TRUE(WaitFor(FileNameAnswered)) << TakeMet().size();
    ASSERT_TRUE(WaitFor([&] { return player()->FileName() == u"GMT_20240101_0000.QOR"; }));
    clickPlayer(CReplayDialog::kPlay);
    QLabel* elapsed = player()->Label(CReplayDialog::kElapsedLabel);
    EXPECT_TRUE(WaitFor([&] { return elapsed->text() != QStringLiteral("00:00:00"); }, 30000));
    Settle(300);
    const auto* name = dynamic_cast<const ElidedLabel*>(player()->Label(CReplayDialog::kFileLabel));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->text().startsWith(QStringLiteral("GMT_20240101_0000.QOR"))) << name->text().toStdString();
    const QRect screen = player()->screen() != nullptr ? player()->screen()->availableGeometry() : QRect();
    // On a screen narrower than the bar wants (the offscreen one) the name
    // is cut with "...".
    if (player()->sizeHint().width() <= screen.width()) {
        EXPECT_EQ(name->DrawnText(), name->text())
            << "bar " << player()->width() << " wants " << player()->sizeHint().width() << " at least "
            << player()->minimumWidth() << ", name " << name->width();
    } else {
        EXPECT_TRUE(name->DrawnText().endsWith(QStringLiteral("..."))) << name->DrawnText().toStdString();
    }
    EXPECT_EQ(player()->Label(CReplayDialog::kDurationLabel)->text(), QStringLiteral("01:05:30"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(elapsed->text()).hasMatch())
        << elapsed->text().toStdString();
    EXPECT_TRUE(screen.contains(player()->frameGeometry())) << player()->width();
    ReadsKeep(*player(), "reads-replay-bar");
    clickPlayer(CReplayDialog::kClose);
    EXPECT_TRUE(WaitFor([&] { return !player()->isVisible(); }));
    ActivateMainWindow();
}

// The service console's network display: a grid text that does not fit its
// column ends in "..." and starts as the whole text does.
TEST(OperatorSuite, TheFieldbusGridsCutTheirTextsWithAnEllipsis)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty(); }));
    ASSERT_TRUE(ActivateMainWindow());
    TakeMet();
    AnswerCredentials(QStringLiteral("Captain"), QStringLiteral("bridge42"));
    TypeKey(Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor(CredentialsAnswered));
    const auto console = [] { return MainFrame()->Commands().DebugConsole(); };
    ASSERT_TRUE(WaitFor([&] { return console() != nullptr && console()->isVisible(); }));
    QPointer<CDebug> shown = console();
    QTest::keyClicks(&shown->Edit(), QStringLiteral("FBD N"));
    QTest::keyClick(&shown->Edit(), Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] {
        CFieldBusDisplayBase* network = shown->DisplayOf(CDebug::Display::Network);
        return network != nullptr && network->isVisible();
    }));
    CFieldBusDisplayBase* network = shown->DisplayOf(CDebug::Display::Network);
    Settle(500);
    CFieldBusDisplayGrid& grid = network->Grid();
    ASSERT_FALSE(grid.grab().isNull());
    int drawn = 0;
    for (int row = -grid.HeadingRows(); row < grid.GetNumberRows(); ++row) {
        for (int column = 0; column < grid.GetNumberCols(); ++column) {
            const QORGridCell* cell = grid.GetCell(column, row);
            const QString text = grid.DrawnText(column, row);
            if (cell == nullptr || text.isEmpty() || cell->type != QORGridCell::Type::Normal)
                continue;
            ++drawn;
            if (text != cell->text) {
                EXPECT_TRUE(text.endsWith(QStringLiteral("..."))) << text.toStdString();
                EXPECT_TRUE(cell->text.startsWith(text.chopped(3)))
                    << text.toStdString() << " of " << cell->text.toStdString();
            }
        }
    }
    EXPECT_GT(drawn, 0);
    ReadsKeep(*network, "reads-fieldbus-network");
    QTest::keyClick(&shown->Edit(), Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return shown.isNull(); }));
    ActivateMainWindow();
}
