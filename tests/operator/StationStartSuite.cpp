// The run of a station that allows the configuration tool and the editors
// (installed beside the program with their version records) and works in
// independent-servers mode with one server: it starts, reads that server,
// and its exit asks for the password however the window is closed.

#include "MimicServer/CMOClientEditorInterface.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Host/ILoginSession.h"
#include "app/station/StationSettings.h"
#include "connection/ChannelRecords.h"
#include "connection/IoMethodTable.h"
#include "frame/CMainFrame.h"
#include "ioserver-sim/SimulatorControlClient.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorStation.h"
#include "operator/OperatorSuite.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

namespace {

using namespace OperatorDriver;

constexpr int kServerWaitMs = 120000;

double ServerChannelValue(int32_t channel)
{
    _CHANUPDATERECORD record{};
    return CMOClientEditorInterface().UpdateChannelData(channel, record) ? record.value : -1;
}

bool ServerWasAskedFor(SimulatorControlClient& control, int32_t position)
{
    const auto calls = control.CallLog();
    if (!calls)
        return false;
    for (const auto& call : *calls) {
        if (call.position == position)
            return true;
    }
    return false;
}

// The exit's password is asked; an unknown user leaves the station running.
void ExpectTheExitPasswordAndStay(const char* way, const std::function<void()>& close)
{
    SCOPED_TRACE(way);
    TakeMet();
    AnswerCredentials(QStringLiteral("Nobody"), QStringLiteral("nothing"));
    close();
    EXPECT_TRUE(WaitFor(CredentialsAnswered, 20000)) << "the exit's password was not asked; " << InputState();
    Settle(1000);
    ASSERT_NE(MainFrame(), nullptr);
    EXPECT_TRUE(MainFrame()->isVisible());
    TakeMet();
}

} // namespace

TEST(StationStart, TheStationWithTheToolsAllowedStarts)
{
    ASSERT_NE(MainFrame(), nullptr);
    const StationSettings& settings = MainFrame()->GetSettings();
    EXPECT_EQ(settings.allowConfig, 1);
    EXPECT_EQ(settings.allowEditor, 1);
    EXPECT_EQ(settings.independentServersLogin, 1);
}

TEST(StationStart, IndependentServersReadTheMainServer)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient main("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(main.ClearCallLog());
    // The alarm timer's reads go to the preferred server.
    EXPECT_TRUE(WaitFor([&main] { return ServerWasAskedFor(main, IoPosition::CountAlarms); }, kServerWaitMs));
}

TEST(StationStart, AnIdlePageLoginEndsAfterTheStationsIdleTime)
{
    ASSERT_TRUE(ShowPageThroughStatusBar("Station.vemx"));
    Drawing::ILoginSession* session = PagesLoginSession();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(ClickButtonCaptioned("Log in as Operator"));
    ASSERT_TRUE(WaitFor([session] { return session->IsLoggedIn(); }, kServerWaitMs)) << "the page login failed";
    TakeMet();
    // Nothing touched from here on: the login ends after the station's idle
    // time, not the hour a station without the setting keeps it.
    EXPECT_TRUE(
        WaitFor([session] { return !session->IsLoggedIn(); }, (OperatorStation::kShortIdleLogoutSeconds + 30) * 1000))
        << "the idle page login did not end";
    TakeMet();
}

TEST(StationStart, AltF4AndTheWindowManagersCloseAskForThePassword)
{
    ASSERT_NE(MainFrame(), nullptr);
    // Without an active server the exit needs no password: one reads first.
    SimulatorControlClient main("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(main.ClearCallLog());
    ASSERT_TRUE(WaitFor([&main] { return ServerWasAskedFor(main, IoPosition::CountAlarms); }, kServerWaitMs));
    ASSERT_TRUE(ActivateMainWindow());
    // The station's display is set to large fonts: its dialogs take the
    // smaller point size.
    int buttonPoints = 0;
    InspectDialogs([&buttonPoints](QWidget& dialog) {
        const auto edits = dialog.findChildren<QLineEdit*>();
        if (std::none_of(edits.begin(), edits.end(),
                         [](const QLineEdit* edit) { return edit->echoMode() == QLineEdit::Password; }))
            return;
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            buttonPoints = button->font().pointSize();
    });
    ExpectTheExitPasswordAndStay("Alt+F4", [] { TypeKey(Qt::Key_F4, Qt::AltModifier); });
    InspectDialogs(nullptr);
    EXPECT_EQ(buttonPoints, 7) << "the exit's password dialog ignores the station's large fonts";
    // As the window manager closes it: not through the program's own exit.
    ExpectTheExitPasswordAndStay("window manager", [] { MainFrame()->close(); });
}

// The Commands page's "Ejector: run while held" held through Alt+F4: the
// exit's password box takes the pointer, so the hold ends there and the
// output goes; refused, the station stays, the button is no longer drawn
// pressed, and the release that follows writes nothing.
TEST(StationStart, AButtonHeldThroughAltF4LetsItsOutputGo)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.SetChannelValue(4107, 0));
    ASSERT_TRUE(WaitFor([] { return ServerChannelValue(4107) == 0; }, kServerWaitMs));
    ASSERT_TRUE(ShowPageThroughStatusBar("Commands.vemx")) << ActivePageFile();
    const std::vector<Drawing::Button*> buttons = ElementsOf<Drawing::Button>(ActivePageElement());
    const auto found = std::find_if(buttons.begin(), buttons.end(), [](const Drawing::Button* button) {
        return button->GetText().View() == std::u16string_view(u"Ejector: run while held");
    });
    ASSERT_NE(found, buttons.end()) << "the Commands page has no held-to-run button";
    Drawing::Button* held = *found;
    QWidget* target = nullptr;
    QPoint point;
    ASSERT_TRUE(ElementTarget(*held, target, point));
    QPointer<QWidget> widget = target;
    ASSERT_TRUE(ActivateMainWindow());
    TakeMet();

    QTest::mousePress(widget.data(), Qt::LeftButton, {}, point);
    EXPECT_TRUE(WaitFor([] { return ServerChannelValue(4107) == 1; }, kServerWaitMs)) << "the press wrote no 1 to 4107";
    ExpectTheExitPasswordAndStay("Alt+F4 while held", [] { TypeKey(Qt::Key_F4, Qt::AltModifier); });
    EXPECT_TRUE(WaitFor([] { return ServerChannelValue(4107) == 0; }, kServerWaitMs)) << "the output stayed on";
    EXPECT_FALSE(held->IsPressed()) << "the button is still drawn pressed";
    constexpr double kUntouched = 77.0;
    ASSERT_TRUE(control.SetChannelValue(4107, kUntouched));
    ASSERT_TRUE(WaitFor([] { return ServerChannelValue(4107) == kUntouched; }, kServerWaitMs));
    if (!widget.isNull())
        QTest::mouseRelease(widget.data(), Qt::LeftButton, {}, point);
    Settle(1500);
    EXPECT_EQ(ServerChannelValue(4107), kUntouched) << "the release wrote after the hold had ended";
    ASSERT_TRUE(control.SetChannelValue(4107, 0));
    TakeMet();
}
