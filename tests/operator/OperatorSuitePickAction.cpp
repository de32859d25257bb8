// The older tank page's pick action as the operator uses it: "Pumps..." opens
// the bilge pump's dialog with its buttons, not an empty window.
#include "MimicServer/CMimicView.h"
#include "MimicServer/CPickActionDlg.h"
#include "diagnostics/CDebug.h"
#include "diagnostics/CDebugEdit.h"
#include "frame/CMainFrame.h"
#include "frame/commands/FrameCommands.h"
#include "ioserver-sim/SimulatorControlClient.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorStation.h"
#include "operator/OperatorSuite.h"

#include "MimicServer/CMOClientEditorInterface.h"
#include "connection/ChannelRecords.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace OperatorDriver;

constexpr int kPickWaitMs = 30000;

QAbstractButton* DialogButton(CPickActionDlg& dialog, const QString& caption)
{
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->text() == caption)
            return button;
    }
    return nullptr;
}

} // namespace

TEST(OperatorSuite, ThePumpsPickActionOpensADialogWithItsButtons)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty(); }, kPickWaitMs));
    // A console an earlier step left open serves as it is.
    QPointer<CDebug> console = MainFrame()->Commands().DebugConsole();
    // A key an earlier step left in an editor or a menu is taken back with
    // Escape before the console is asked for again.
    for (int attempt = 0; attempt < 3 && (console == nullptr || !console->isVisible()); ++attempt) {
        TypeKey(Qt::Key_Escape);
        Settle(300);
        AnswerCredentials(QStringLiteral("Captain"), QStringLiteral("bridge42"));
        TypeKey(Qt::Key_D, Qt::ControlModifier);
        if (!WaitFor(CredentialsAnswered, 10000))
            continue;
        WaitFor(
            [&] {
                console = MainFrame()->Commands().DebugConsole();
                return console != nullptr && console->isVisible();
            },
            10000);
    }
    ASSERT_TRUE(console != nullptr && console->isVisible()) << "the console did not open";
    QTest::keyClicks(&console->Edit(), QStringLiteral("MPG 18"));
    QTest::keyClick(&console->Edit(), Qt::Key_Return);
    Settle(100);
    QTest::keyClick(&console->Edit(), Qt::Key_Escape);
    WaitFor([&] { return console.isNull(); });
    CMimicView* view = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (view = ActiveOlderPageView()) != nullptr; }, kPickWaitMs));
    Settle(1000);

    const QPoint pumps = OlderPagePoint(*view, 365, 175);
    QPointer<CPickActionDlg> dialog;
    const auto open = [&] {
        QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, pumps);
        return WaitFor([&] {
            dialog = view->PickActionDialog(u"PA:PUMPS");
            return dialog != nullptr && dialog->isVisible();
        });
    };
    // A dialog left alone closes within two of its close checks: the
    // channel is made ready before it opens and its buttons are pressed at
    // once.
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.SetChannelValue(3003, 0));
    ASSERT_TRUE(WaitFor([] { return ChannelValue(3003) == 0; }));
    ASSERT_TRUE(open());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Bilge pump"));
    ASSERT_NE(DialogButton(*dialog, QStringLiteral("Start")), nullptr) << "the dialog shows no Start button";
    ASSERT_NE(DialogButton(*dialog, QStringLiteral("Stop")), nullptr);
    ASSERT_NE(DialogButton(*dialog, QStringLiteral("Cancel")), nullptr);

    // Start and Stop write the bilge pump's channel and close the dialog.
    QTest::mouseClick(DialogButton(*dialog, QStringLiteral("Start")), Qt::LeftButton);
    EXPECT_TRUE(WaitFor([] { return ChannelValue(3003) == 1; })) << "Start wrote no 1 to 3003";
    EXPECT_TRUE(WaitFor([&] { return dialog.isNull() || !dialog->isVisible(); }));
    ASSERT_TRUE(open());
    ASSERT_NE(DialogButton(*dialog, QStringLiteral("Stop")), nullptr);
    QTest::mouseClick(DialogButton(*dialog, QStringLiteral("Stop")), Qt::LeftButton);
    EXPECT_TRUE(WaitFor([] { return ChannelValue(3003) == 0; })) << "Stop wrote no 0 to 3003";
    if (!dialog.isNull())
        dialog->close();
    TypeKey(Qt::Key_F5);
    WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, kPickWaitMs);
}

// The station takes the page's lock with the pick; a dialog the operator then
// leaves alone closes by itself all the same.
TEST(OperatorSuite, APickActionDialogLeftAloneClosesByItself)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty(); }, kPickWaitMs));
    TakeMet();
    ASSERT_TRUE(ShowPageFromConsoleAndClose(18)) << InputState();
    CMimicView* view = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::vector<std::u16string> texts = ActiveOlderPageTexts();
            return (view = ActiveOlderPageView()) != nullptr
                && std::find(texts.begin(), texts.end(), u"Pumps...") != texts.end();
        },
        kPickWaitMs));
    Settle(1000);

    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, OlderPagePoint(*view, 365, 175));
    QPointer<CPickActionDlg> dialog;
    ASSERT_TRUE(WaitFor([&] {
        dialog = view->PickActionDialog(u"PA:PUMPS");
        return dialog != nullptr && dialog->isVisible();
    })) << "the pick action opened no dialog";
    EXPECT_FALSE(view->IsLockNotHeld()) << "the pick took the page's lock";
    // Nothing touched: no key, no click.
    EXPECT_TRUE(WaitFor([&] { return dialog.isNull() || !dialog->isVisible(); }, kPickWaitMs))
        << "the dialog stayed open";
    EXPECT_EQ(view->PickActionDialog(u"PA:PUMPS"), nullptr);
    if (!dialog.isNull())
        dialog->close();
    TypeKey(Qt::Key_F5);
    WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, kPickWaitMs);
    TakeMet();
}

namespace {

bool OlderPageShowsText(const std::u16string& text)
{
    const std::vector<std::u16string> texts = ActiveOlderPageTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

// Page 17's dynamic text takes the text the operator sets in its pick
// dialog, and the page's next refreshes keep it: the page reads its
// channel's description on every pass.
TEST(OperatorSuite, TheTextSetInTheDynamicTextsDialogStays)
{
    ASSERT_NE(MainFrame(), nullptr);
    TakeMet();
    ASSERT_TRUE(ShowNumberedPage(17));
    CMimicView* view = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (view = ActiveOlderPageView()) != nullptr && OlderPageShowsText(u"Fuel flow"); },
                        kPickWaitMs));
    QPointer<CPickActionDlg> dialog;
    ASSERT_TRUE(WaitFor(
        [&] {
            QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, OlderPagePoint(*view, 470, 306));
            return WaitFor(
                [&] {
                    dialog = view->PickActionDialog(u"MO:DT:0001");
                    return dialog != nullptr && dialog->isVisible();
                },
                5000);
        },
        kPickWaitMs))
        << "the dynamic text's dialog did not open; " << MetTexts(TakeMet());
    auto* edit = qobject_cast<QLineEdit*>(dialog->Control(CPickActionDlg::kFirstEdit));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("Fuel flow"));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Fuel return"));
    QAbstractButton* ok = DialogButton(*dialog, QStringLiteral("OK"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(WaitFor([&] { return dialog.isNull() || !dialog->isVisible(); }));
    EXPECT_TRUE(WaitFor([] { return OlderPageShowsText(u"Fuel return"); }, kPickWaitMs));
    // Several refresh passes later the text is still the one set.
    Settle(2000);
    EXPECT_TRUE(OlderPageShowsText(u"Fuel return")) << "the old text came back: " << Joined(ActiveOlderPageTexts());
    Screenshot("older-dynamic-text-set");

    // The demo's own text back for the steps after this one.
    DynamicTextRecord record{};
    record.channelNumber = 1012;
    const std::u16string original = u"Fuel flow";
    std::copy(original.begin(), original.end(), record.text);
    ASSERT_TRUE(CMOClientEditorInterface().SetDynamicText(record));
    EXPECT_TRUE(WaitFor([] { return OlderPageShowsText(u"Fuel flow"); }, kPickWaitMs));
    TakeMet();
}
