// The older pages' guards in the running program: a page of another format
// gives way to page 0, push buttons act only where their guard lets them,
// and a pre-warned action first shows its template's box.

#include "operator/OperatorSuite.h"

#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMOXYPlot.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CMimicView.h"
#include "MimicServer/CMimicViewNew.h"
#include "MimicServer/CMimicViewNewArea.h"
#include "MimicServer/CPickActionDlg.h"
#include "Mimics/DrawingD2D/PlayArea.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/ElementTreeUtilities.h"
#include "Mimics/DrawingLib/Elements/FloatingFrame.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Host/ILoginSession.h"
#include "TestSupport/ShiftedClock.h"
#include "app/station/StationSettings.h"
#include "connection/ChannelRecords.h"
#include "connection/ConfigurationRecords.h"
#include "connection/IoMethodTable.h"
#include "diagnostics/CDebug.h"
#include "diagnostics/CDebugEdit.h"
#include "dialogs/CDlgMsgBox.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/bars/CZEVButton.h"
#include "frame/commands/FrameCommands.h"
#include "ioserver-sim/SimulatorControlClient.h"
#include "operator/OperatorDriver.h"
#include "operator/ScreenChecks.h"
#include "platform/ProgramClock.h"
#include "platform/Utf.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace OperatorDriver;

constexpr int kOlderPageWaitMs = 30000;
// Two of the frame's change checks, with room for a loaded machine.
constexpr int kFrameChecksWaitMs = 120000;
// What the simulated server answers a call it refuses.
constexpr int32_t kRefusedStatus = 5;

bool FrontOlderPageShows(const std::u16string& text)
{
    const std::vector<std::u16string> texts = ActiveOlderPageTexts();
    return ActiveOlderPageView() != nullptr && std::find(texts.begin(), texts.end(), text) != texts.end();
}

double ServerValue(int32_t channel)
{
    _CHANUPDATERECORD record{};
    return CMOClientEditorInterface().UpdateChannelData(channel, record) ? record.value : -1;
}

bool MetMessage(std::vector<Met>& met, const QString& part)
{
    const std::vector<Met> more = TakeMet();
    met.insert(met.end(), more.begin(), more.end());
    return std::any_of(met.begin(), met.end(), [&part](const Met& one) {
        return one.kind == QStringLiteral("message") && one.text.contains(part);
    });
}

// The colour the page's level text is drawn in; 0 when it has none.
uint32_t LevelTextColour(CMimicView& view)
{
    LxGraph* graph = view.Document() != nullptr ? view.Document()->GetGraph() : nullptr;
    for (LxPrimitive* primitive = graph != nullptr ? graph->nextPrimitive(nullptr) : nullptr; primitive != nullptr;
         primitive = graph->nextPrimitive(primitive)) {
        if (const LxElement* text = primitive->elementNamed("TEXTVALUE"))
            return text->foreground();
    }
    return 0;
}

bool LockedByItsChannel(const CMimicView& view)
{
    return view.GetControlState() == CMimicView::ControlState::Locked && view.LockOwner() == u"-1";
}

// Page 19 shown with LT2004 (2004) in alarm, and so locked; 3007 at 0.
void ShowPage19LockedByLT2004(SimulatorControlClient& control, QPointer<CMimicView>& view)
{
    ASSERT_TRUE(control.SetChannelValue(3007, 0));
    ASSERT_TRUE(control.SetChannelValue(2004, 96.3));
    ASSERT_TRUE(ShowNumberedPage(19));
    ASSERT_TRUE(WaitFor([] { return FrontOlderPageShows(u"Close"); }, kOlderPageWaitMs));
    view = ActiveOlderPageView();
    ASSERT_FALSE(view.isNull());
    ASSERT_TRUE(WaitFor([&view] { return view.isNull() || LockedByItsChannel(*view); }, kOlderPageWaitMs))
        << "LT2004's alarm did not lock the page";
}

// Back to the first process page, through the status bar's first button.
bool BackToTheOverview()
{
    CMainFrame* frame = MainFrame();
    CZEVButton* first = frame->GetStatusBar()->Button(1);
    Click(first, first->rect().center());
    return WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, kOlderPageWaitMs);
}

// Double-clicks the pre-warned pick action: its template's box comes
// first; Stop leaves the action.
void ExpectTheShoreBreakerPreWarning(CMimicView& view, const std::string& screenshot)
{
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, OlderPagePoint(view, 100, 175));
    ASSERT_TRUE(WaitFor([&view] {
        const CPickActionDlg* dialog = view.PickActionDialog(u"PA:BREAKER");
        return dialog != nullptr && dialog->MessageBox() != nullptr && dialog->MessageBox()->isVisible();
    })) << "the pre-warning did not show";
    QPointer<CPickActionDlg> dialog = view.PickActionDialog(u"PA:BREAKER");
    CDlgMsgBox* box = dialog->MessageBox();
    EXPECT_FALSE(dialog->isVisible()) << "the pre-warning comes first";
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Shore breaker"));
    EXPECT_EQ(box->Control(CDlgMsgBox::kLine1Control)->text(), QStringLiteral("The shore breaker is under load."));
    EXPECT_EQ(box->Button(CDlgMsgBox::kOkButton)->text(), QStringLiteral("Go on"));
    EXPECT_EQ(box->Button(CDlgMsgBox::kCancelButton)->text(), QStringLiteral("Stop"));
    Screenshot(screenshot);
    Click(box->Button(CDlgMsgBox::kCancelButton), box->Button(CDlgMsgBox::kCancelButton)->rect().center());
    EXPECT_TRUE(WaitFor([&] { return dialog.isNull() || !dialog->isVisible(); }));
    if (!dialog.isNull())
        dialog->close();
}

// Page 25 shown with its channels at rest.
CMimicView* ShowTheGuardedPage(SimulatorControlClient& control)
{
    for (const int32_t channel : {4103, 4104, 4105}) {
        if (!control.SetChannelValue(channel, 0))
            return nullptr;
    }
    if (!WaitFor([] { return ServerValue(4103) == 0 && ServerValue(4104) == 0 && ServerValue(4105) == 0; })
        || !ShowNumberedPage(25) || !WaitFor([] { return FrontOlderPageShows(u"Own station"); }, kOlderPageWaitMs))
        return nullptr;
    return ActiveOlderPageView();
}

// Waits until the frame has checked the servers' changes this many times
// from now on; each check reloads the pick templates first.
bool WaitForFrameChecks(SimulatorControlClient& control, int checks)
{
    if (!control.ClearCallLog())
        return false;
    return WaitFor(
        [&] {
            const auto calls = control.CallLog();
            return calls
                && std::count_if(calls->begin(), calls->end(),
                                 [](const auto& call) { return call.position == IoPosition::GetSaveChangesStatus; })
                >= checks;
        },
        kFrameChecksWaitMs);
}

} // namespace

// Page 24 holds an object of another format: its message shows and the
// default page (the requested page 0) replaces it.
TEST(OperatorSuite, AnIncompatibleOlderPageLeadsBackToPageZero)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(ShowNumberedPage(18));
    ASSERT_TRUE(WaitFor([] { return FrontOlderPageShows(u"Pumps..."); }, kOlderPageWaitMs));
    TakeMet();

    ASSERT_TRUE(ShowPageFromConsoleAndClose(24));
    std::vector<Met> met;
    EXPECT_TRUE(
        WaitFor([&] { return MetMessage(met, QStringLiteral("Incompatible mimic file format")); }, kOlderPageWaitMs));
    EXPECT_TRUE(WaitFor([] { return ActiveOlderPageView() == nullptr && ActivePageFile() == "Overview.vemx"; },
                        kOlderPageWaitMs))
        << "shown: " << ActivePageFile();
    Screenshot("older-incompatible-back-to-page-0");
    TakeMet();
}

// Page 25 on a station without an application number: the button guarded
// by its target channel never acts; the free one acts without asking; the
// pre-warned pick action first shows its template's box.
TEST(OperatorSuite, TheGuardedOlderPageActsOnlyWhereItsGuardsLetIt)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    CMimicView* view = ShowTheGuardedPage(control);
    ASSERT_NE(view, nullptr);
    TakeMet();

    Click(view, OlderPagePoint(*view, 110, 115));
    Settle(1500);
    EXPECT_EQ(ServerValue(4104), 0) << "channel 4103 holds 0, which names no station";
    Click(view, OlderPagePoint(*view, 290, 115));
    EXPECT_TRUE(WaitFor([] { return ServerValue(4105) == 1; })) << "the free button wrote no 1 to 4105";
    for (const Met& one : TakeMet())
        EXPECT_NE(one.kind, QStringLiteral("credentials")) << "no button here asks for a password";

    ExpectTheShoreBreakerPreWarning(*view, "older-pre-warning");

    ASSERT_TRUE(BackToTheOverview());
    TakeMet();
}

// The page asked for its pre-warning template when it was built: a reload
// of the pick templates that the server refuses once keeps the template,
// and the pre-warned action still shows "Shore breaker", not the fallback
// box.
TEST(OperatorSuite, APickTemplateReloadTheServerRefusesKeepsThePreWarning)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    CMimicView* view = ShowTheGuardedPage(control);
    ASSERT_NE(view, nullptr);
    TakeMet();

    ASSERT_TRUE(control.SetForcedStatusAfterApplying(IoPosition::GetPickTempDlg, kRefusedStatus));
    const bool refused = WaitForFrameChecks(control, 2);
    ASSERT_TRUE(control.ClearForcedStatus(IoPosition::GetPickTempDlg));
    ASSERT_TRUE(refused) << "the frame did not check the servers' changes";
    ASSERT_TRUE(WaitForFrameChecks(control, 2)) << "the frame did not check the servers' changes";
    ASSERT_EQ(ActiveOlderPageView(), view);

    ExpectTheShoreBreakerPreWarning(*view, "older-pre-warning-after-refused-reload");

    ASSERT_TRUE(BackToTheOverview());
    TakeMet();
}

// Page 25's "Run while held" button keeps its output on while it is held;
// another page shown meanwhile (here from the console, as a page channel or
// an alarm would show it) lets the output go.
TEST(OperatorSuite, AHeldButtonsOutputGoesWithItsPage)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.SetChannelValue(4107, 0));
    ASSERT_TRUE(WaitFor([] { return ServerValue(4107) == 0; }));
    QPointer<CDebug> console = ShowPageFromConsole(25);
    ASSERT_FALSE(console.isNull()) << MetTexts(TakeMet());
    ASSERT_TRUE(WaitFor([] { return FrontOlderPageShows(u"Run while held"); }, kOlderPageWaitMs));
    QPointer<CMimicView> view = ActiveOlderPageView();
    ASSERT_FALSE(view.isNull());

    const QPoint held = OlderPagePoint(*view, 110, 235);
    QTest::mousePress(view.data(), Qt::LeftButton, {}, held);
    EXPECT_TRUE(WaitFor([] { return ServerValue(4107) == 1; })) << "the press wrote no 1 to 4107";
    Screenshot("older-button-held");
    ConsoleCommand(*console, QStringLiteral("MPG 18"));
    ASSERT_TRUE(WaitFor([] { return FrontOlderPageShows(u"Pumps..."); }, kOlderPageWaitMs));
    EXPECT_TRUE(WaitFor([] { return ServerValue(4107) == 0; })) << "the output stayed on with its page gone";
    if (!view.isNull())
        QTest::mouseRelease(view.data(), Qt::LeftButton, {}, held);
    Settle(600);
    EXPECT_EQ(ServerValue(4107), 0);

    QTest::keyClick(&console->Edit(), Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return console.isNull(); }));
    ASSERT_TRUE(BackToTheOverview());
    TakeMet();
}

// Logged in on the pages, the operator holds page 25's "Run while held"
// button past the idle limit: the logout lets the output go, and the
// release that follows writes nothing more.
TEST(OperatorSuite, AHeldButtonsOutputGoesWithTheOperatorsLogout)
{
    ASSERT_NE(MainFrame(), nullptr);
    Drawing::ILoginSession* session = PagesLoginSession();
    ASSERT_NE(session, nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    const bool wasLoggedIn = session->IsLoggedIn();
    ASSERT_TRUE(ShowPageThroughStatusBar("Station.vemx")) << ActivePageFile();
    ASSERT_TRUE(ClickButtonCaptioned("Log in as Operator"));
    ASSERT_TRUE(WaitFor([session] { return session->IsLoggedIn(); }, kOlderPageWaitMs)) << "the login failed";
    ASSERT_TRUE(control.SetChannelValue(4107, 0));
    ASSERT_TRUE(WaitFor([] { return ServerValue(4107) == 0; }));
    ASSERT_TRUE(ShowNumberedPage(25));
    ASSERT_TRUE(WaitFor([] { return FrontOlderPageShows(u"Run while held"); }, kOlderPageWaitMs));
    QPointer<CMimicView> view = ActiveOlderPageView();
    ASSERT_FALSE(view.isNull());
    TakeMet();

    const QPoint held = OlderPagePoint(*view, 110, 235);
    QTest::mousePress(view.data(), Qt::LeftButton, {}, held);
    EXPECT_TRUE(WaitFor([] { return ServerValue(4107) == 1; })) << "the press wrote no 1 to 4107";
    const int32_t idleLimit = MainFrame()->GetSettings().maxSessionIdleTimeout;
    session->SetIdleLogoutSeconds(2);
    const bool loggedOut = WaitFor([session] { return !session->IsLoggedIn(); }, kOlderPageWaitMs);
    session->SetIdleLogoutSeconds(idleLimit);
    ASSERT_TRUE(loggedOut) << "no idle logout came while the button was held";
    EXPECT_TRUE(WaitFor([] { return ServerValue(4107) == 0; })) << "the output stayed on after the logout";
    Screenshot("older-button-held-at-logout");
    constexpr double kUntouched = 77.0;
    ASSERT_TRUE(control.SetChannelValue(4107, kUntouched));
    ASSERT_TRUE(WaitFor([] { return ServerValue(4107) == kUntouched; }));
    if (!view.isNull())
        QTest::mouseRelease(view.data(), Qt::LeftButton, {}, held);
    Settle(1500);
    EXPECT_EQ(ServerValue(4107), kUntouched) << "the release wrote after the logout had let the button go";

    ASSERT_TRUE(control.SetChannelValue(4107, 0));
    if (wasLoggedIn) {
        ASSERT_TRUE(ShowPageThroughStatusBar("Station.vemx")) << ActivePageFile();
        ASSERT_TRUE(ClickButtonCaptioned("Log in as Operator"));
        ASSERT_TRUE(WaitFor([session] { return session->IsLoggedIn(); }, kOlderPageWaitMs));
    }
    ASSERT_TRUE(BackToTheOverview());
    TakeMet();
}

// The Commands page's "Ejector: run while held" button keeps its output on
// while the mouse holds it; the page replaced by F5, or the operator's login
// ending, lets the output go, and the release that follows writes nothing.
TEST(OperatorSuite, APageButtonHeldToRunLetsItsOutputGoWithItsPageOrLogin)
{
    ASSERT_NE(MainFrame(), nullptr);
    Drawing::ILoginSession* session = PagesLoginSession();
    ASSERT_NE(session, nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    const bool wasLoggedIn = session->IsLoggedIn();
    const int32_t idleLimit = MainFrame()->GetSettings().maxSessionIdleTimeout;
    const struct {
        const char* name;
        std::function<bool()> leave;
    } ways[] = {
        {"page replaced",
         [] {
             TypeKey(Qt::Key_F5);
             return WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, kOlderPageWaitMs);
         }},
        {"logged out",
         [session, idleLimit] {
             session->SetIdleLogoutSeconds(2);
             const bool loggedOut = WaitFor([session] { return !session->IsLoggedIn(); }, kOlderPageWaitMs);
             session->SetIdleLogoutSeconds(idleLimit);
             return loggedOut;
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(ShowPageThroughStatusBar("Station.vemx")) << ActivePageFile();
        ASSERT_TRUE(ClickButtonCaptioned("Log in as Operator"));
        ASSERT_TRUE(WaitFor([session] { return session->IsLoggedIn(); }, kOlderPageWaitMs)) << "the login failed";
        ASSERT_TRUE(control.SetChannelValue(4107, 0));
        ASSERT_TRUE(WaitFor([] { return ServerValue(4107) == 0; }));
        ASSERT_TRUE(ShowPageThroughStatusBar("Commands.vemx")) << ActivePageFile();
        std::vector<Drawing::Element*> elements;
        CollectElements(ActivePageRoot(), elements);
        const auto found = std::find_if(elements.begin(), elements.end(), [](Drawing::Element* element) {
            const auto* button = dynamic_cast<Drawing::Button*>(element);
            return button != nullptr && button->GetText().View() == std::u16string_view(u"Ejector: run while held");
        });
        ASSERT_NE(found, elements.end()) << "the Commands page has no held-to-run button";
        QWidget* widget = nullptr;
        QPoint point;
        ASSERT_TRUE(ElementTarget(**found, widget, point));
        QPointer<QWidget> pressed = widget;
        TakeMet();

        QTest::mousePress(widget, Qt::LeftButton, {}, point);
        EXPECT_TRUE(WaitFor([] { return ServerValue(4107) == 1; })) << "the press wrote no 1 to 4107";
        Settle(500);
        EXPECT_EQ(ServerValue(4107), 1) << "the output went while the button was held";
        ASSERT_TRUE(way.leave());
        EXPECT_TRUE(WaitFor([] { return ServerValue(4107) == 0; })) << "the output stayed on";
        Screenshot(std::string("page-button-held-then-") + (way.name[0] == 'p' ? "page-replaced" : "logged-out"));
        constexpr double kUntouched = 77.0;
        ASSERT_TRUE(control.SetChannelValue(4107, kUntouched));
        ASSERT_TRUE(WaitFor([] { return ServerValue(4107) == kUntouched; }));
        if (!pressed.isNull())
            QTest::mouseRelease(pressed.data(), Qt::LeftButton, {}, point);
        Settle(1500);
        EXPECT_EQ(ServerValue(4107), kUntouched) << "the release wrote after the button had been let go";
        ASSERT_TRUE(control.SetChannelValue(4107, 0));
    }
    if (wasLoggedIn) {
        ASSERT_TRUE(ShowPageThroughStatusBar("Station.vemx")) << ActivePageFile();
        ASSERT_TRUE(ClickButtonCaptioned("Log in as Operator"));
        ASSERT_TRUE(WaitFor([session] { return session->IsLoggedIn(); }, kOlderPageWaitMs));
    } else if (session->IsLoggedIn()) {
        ASSERT_TRUE(ShowPageThroughStatusBar("Station.vemx")) << ActivePageFile();
        ASSERT_TRUE(ClickButtonCaptioned("Log out"));
        ASSERT_TRUE(WaitFor([session] { return !session->IsLoggedIn(); }, kOlderPageWaitMs));
    }
    ASSERT_TRUE(BackToTheOverview());
    TakeMet();
}

// The Commands page's "Ejector pop-up..." opens the held-to-run button in a
// pop-up that closes by itself 5 seconds after its last press: held past
// that, the pop-up closes under the operator's hand and the output goes with
// it; the release that follows writes nothing.
TEST(OperatorSuite, AButtonHeldInAPopupThatClosesByItselfLetsItsOutputGo)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.SetChannelValue(4107, 0));
    ASSERT_TRUE(WaitFor([] { return ServerValue(4107) == 0; }));
    ASSERT_TRUE(ShowPageThroughStatusBar("Commands.vemx")) << ActivePageFile();
    TakeMet();
    CMimicViewNew* view = ActivePageView();
    ASSERT_TRUE(view != nullptr && view->GetPlayArea() != nullptr);
    Drawing::Windows::PlayArea* area = view->GetPlayArea();
    ASSERT_TRUE(ClickButtonCaptioned("Ejector pop-up..."));
    Drawing::Button* held = nullptr;
    ASSERT_TRUE(WaitFor(
        [area, &held] {
            for (Drawing::FloatingFrame* frame : area->GetFloatingFrames()) {
                for (Drawing::Button* button : ElementsOf<Drawing::Button>(frame->GetInnerRootElement())) {
                    if (button->GetText().View() == std::u16string_view(u"Ejector: run while held"))
                        held = button;
                }
            }
            return held != nullptr;
        },
        kOlderPageWaitMs))
        << "the pop-up did not open";
    const Drawing::Rect rect = held->GetRect();
    const Drawing::Vector onPage
        = Drawing::GetTransformToWindow(held).TransformPoint({rect.x + rect.width / 2, rect.y + rect.height / 2});
    // The pop-up's button lies clear of the button that opened it and of the
    // page's own held-to-run button, which it would otherwise all but cover.
    const Drawing::Rect popup = Drawing::FloatingFrame::GetElementBounds(held);
    int seen = 0;
    for (Drawing::Button* button : ElementsOf<Drawing::Button>(ActivePageElement())) {
        const std::u16string caption(button->GetText().View());
        if (caption != u"Ejector: run while held" && caption != u"Ejector pop-up...")
            continue;
        ++seen;
        const Drawing::Rect shown = Drawing::FloatingFrame::GetElementBounds(button);
        EXPECT_FALSE(popup.x < shown.x + shown.width && shown.x < popup.x + popup.width
                     && popup.y < shown.y + shown.height && shown.y < popup.y + popup.height)
            << "the pop-up's button at " << popup.x << "," << popup.y << " covers the page's '"
            << platform::ToUtf8(caption) << "' at " << shown.x << "," << shown.y;
    }
    EXPECT_EQ(seen, 2) << "the page's two Ejector buttons";
    Screenshot("ejector-popup-open");
    const Drawing::Vector at = area->GetZoomTransform().TransformPoint(onPage);
    const QPoint point(static_cast<int>(at.x), static_cast<int>(at.y));
    QPointer<QWidget> widget = area->GetHwnd();
    ASSERT_FALSE(widget.isNull());
    ASSERT_TRUE(widget->rect().contains(point));

    QTest::mousePress(widget.data(), Qt::LeftButton, {}, point);
    EXPECT_TRUE(WaitFor([] { return ServerValue(4107) == 1; })) << "the press wrote no 1 to 4107";
    EXPECT_TRUE(WaitFor([area] { return area->GetFloatingFrames().empty(); }, kOlderPageWaitMs))
        << "the pop-up did not close by itself";
    EXPECT_TRUE(WaitFor([] { return ServerValue(4107) == 0; })) << "the output stayed on with its pop-up gone";
    Screenshot("popup-button-held-then-closed");
    constexpr double kUntouched = 77.0;
    ASSERT_TRUE(control.SetChannelValue(4107, kUntouched));
    ASSERT_TRUE(WaitFor([] { return ServerValue(4107) == kUntouched; }));
    if (!widget.isNull())
        QTest::mouseRelease(widget.data(), Qt::LeftButton, {}, point);
    Settle(1500);
    EXPECT_EQ(ServerValue(4107), kUntouched) << "the release wrote after the pop-up had gone";
    ASSERT_TRUE(control.SetChannelValue(4107, 0));
    ASSERT_TRUE(BackToTheOverview());
    TakeMet();
}

// Page 19 allows control at level 2 and is locked while LT2004 (2004) is
// in alarm: "Close" then shows the lock message; with LT2004 back to
// normal the first click asks for level 2's password and the second writes
// 1 to channel 3007. The level box reads LT2004 whole, in its alarm colour.
TEST(OperatorSuite, TheLockedOlderPageTellsItsLockAndAsksForItsLevel)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    QPointer<CMimicView> view;
    ASSERT_NO_FATAL_FAILURE(ShowPage19LockedByLT2004(control, view));
    EXPECT_TRUE(WaitFor([] { return FrontOlderPageShows(u"96.3"); }, kOlderPageWaitMs))
        << Joined(ActiveOlderPageTexts());
    const uint32_t alarmColour = LevelTextColour(*view);
    Screenshot("older-locked-page-locked");
    TakeMet();

    const QPoint close = OlderPagePoint(*view, 165, 135);
    Click(view, close);
    std::vector<Met> met;
    EXPECT_TRUE(WaitFor([&] { return MetMessage(met, QStringLiteral("This Mimic is locked.")); }, kOlderPageWaitMs))
        << MetTexts(met);
    Settle(600);
    EXPECT_EQ(ServerValue(3007), 0) << "the locked page wrote";

    ASSERT_TRUE(control.SetChannelValue(2004, 12.5));
    ASSERT_TRUE(WaitFor([&view] { return !view.isNull() && !LockedByItsChannel(*view); }, kOlderPageWaitMs))
        << "LT2004 back to normal left the page locked";
    EXPECT_TRUE(WaitFor([] { return FrontOlderPageShows(u"12.5"); }, kOlderPageWaitMs))
        << Joined(ActiveOlderPageTexts());
    EXPECT_NE(LevelTextColour(*view), alarmColour) << "the level reads alike in and out of alarm";
    TakeMet();
    AnswerCredentials(QStringLiteral("Chief"), QStringLiteral("chiefeng"));
    Click(view, close);
    EXPECT_TRUE(WaitFor(CredentialsAnswered, kOlderPageWaitMs)) << "no password was asked for level 2";
    Settle(600);
    EXPECT_EQ(ServerValue(3007), 0) << "the click that asked also acted";
    met = TakeMet();
    for (const Met& one : met)
        EXPECT_NE(one.kind, QStringLiteral("message")) << MetTexts(met);
    ASSERT_FALSE(view.isNull());
    Click(view, close);
    EXPECT_TRUE(WaitFor([] { return ServerValue(3007) == 1; })) << "the second click wrote no 1 to 3007";
    Screenshot("older-locked-page-acted");

    // LT2004 is left high, in alarm as it mostly is.
    ASSERT_TRUE(control.SetChannelValue(2004, 96.3));
    ASSERT_TRUE(BackToTheOverview());
    TakeMet();
}

// The main server's answers again, whatever the step left.
class OlderPageReadsAgain {
public:
    explicit OlderPageReadsAgain(SimulatorControlClient& control)
        : _control(control)
    {}
    ~OlderPageReadsAgain()
    {
        _control.ClearForcedStatus(IoPosition::GetBlockChannelData);
        _control.ClearScriptedReply(IoPosition::GetSaveChangesStatus);
    }
    OlderPageReadsAgain(const OlderPageReadsAgain&) = delete;
    OlderPageReadsAgain& operator=(const OlderPageReadsAgain&) = delete;

private:
    SimulatorControlClient& _control;
};

// The save-changes words as the server answers them.
std::vector<uint8_t> SaveChangesReply(const std::array<int32_t, 6>& words)
{
    static_assert(sizeof(SaveChangesStatus) == sizeof(words));
    std::vector<uint8_t> reply(sizeof words);
    std::memcpy(reply.data(), words.data(), sizeof words);
    return reply;
}

// Page 19 is restarted (the server announces changed texts) while the
// server refuses every configuration read: once the reads work again the
// page shows LT2004 in alarm, in its alarm colour, and is locked by it.
TEST(OperatorSuite, AnOlderPageRestartedWhileItsConfigurationIsRefusedLocksOnceItReads)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    const OlderPageReadsAgain readsAgain(control);
    QPointer<CMimicView> view;
    ASSERT_NO_FATAL_FAILURE(ShowPage19LockedByLT2004(control, view));
    ASSERT_TRUE(WaitFor([] { return FrontOlderPageShows(u"96.3"); }, kOlderPageWaitMs));
    const uint32_t alarmColour = LevelTextColour(*view);

    constexpr int kTextsWord = 1;
    std::array<int32_t, 6> words{};
    for (int index = 0; index < 6; ++index)
        words[static_cast<std::size_t>(index)] = MainFrame()->SaveChangesSnapshotWord(index);
    const int32_t raised = words[kTextsWord] + 0x300;
    words[kTextsWord] = raised;
    ASSERT_TRUE(control.SetForcedStatusAfterApplying(IoPosition::GetBlockChannelData, kRefusedStatus));
    ASSERT_TRUE(control.SetScriptedReply(IoPosition::GetSaveChangesStatus, SaveChangesReply(words)));
    ASSERT_TRUE(
        WaitFor([raised] { return MainFrame()->SaveChangesSnapshotWord(kTextsWord) == raised; }, kFrameChecksWaitMs))
        << "the frame did not take the changed texts";
    // A few refresh ticks of the restarted page with its configuration
    // refused: not knowing whether LT2004 is in alarm, it stays locked.
    Settle(2000);
    ASSERT_FALSE(view.isNull());
    EXPECT_TRUE(LockedByItsChannel(*view)) << "the page opened for control before its lock channel was read";
    Screenshot("older-page-restarted-configuration-refused");

    ASSERT_TRUE(control.ClearForcedStatus(IoPosition::GetBlockChannelData));
    EXPECT_TRUE(WaitFor(
        [&view] {
            int32_t state = 0;
            return view.isNull() || (view->GetChannelAlarmState(2004, state) && state != 0);
        },
        kOlderPageWaitMs))
        << "LT2004 shows no alarm on the restarted page";
    ASSERT_FALSE(view.isNull());
    EXPECT_TRUE(LockedByItsChannel(*view)) << "the restarted page did not lock while LT2004 is in alarm";
    EXPECT_TRUE(WaitFor([&view, alarmColour] { return view.isNull() || LevelTextColour(*view) == alarmColour; },
                        kOlderPageWaitMs))
        << "the level is not in its alarm colour";
    Screenshot("older-page-restarted-reads-again");
    TakeMet();
    Click(view, OlderPagePoint(*view, 165, 135));
    std::vector<Met> met;
    EXPECT_TRUE(WaitFor([&] { return MetMessage(met, QStringLiteral("This Mimic is locked.")); }, kOlderPageWaitMs))
        << MetTexts(met);
    Settle(600);
    EXPECT_EQ(ServerValue(3007), 0) << "the restarted page wrote while locked";

    // The server's own words again: the texts change back once more.
    ASSERT_TRUE(control.ClearScriptedReply(IoPosition::GetSaveChangesStatus));
    EXPECT_TRUE(
        WaitFor([raised] { return MainFrame()->SaveChangesSnapshotWord(kTextsWord) != raised; }, kFrameChecksWaitMs));
    ASSERT_TRUE(BackToTheOverview());
    TakeMet();
}

// Page 20's XY plot, room temperature against starting air, draws a trail
// the operator reads once its first minute is over, and keeps it when the
// scheme changes (the page is read anew in the new colours).
TEST(OperatorSuite, TheOlderXYPlotDrawsATrailAfterItsFirstMinute)
{
    ASSERT_NE(MainFrame(), nullptr);
    // One scheme: the trail's data does not depend on it, and each minute
    // waited is a minute of every run; the screen walk reads its colours.
    for (const ColourScheme& scheme : std::span(kColourSchemes).last(1)) {
        SCOPED_TRACE(scheme.name);
        ASSERT_TRUE(ChooseGeneralMenuCommand(scheme.command));
        Settle(1000);
        ASSERT_TRUE(ShowNumberedPage(20));
        ASSERT_TRUE(WaitFor([] { return FrontOlderPageShows(u"Sludge tank"); }, kOlderPageWaitMs));
        const auto shown = std::chrono::steady_clock::now();
        // Its first minute.
        WaitFor([&shown] { return std::chrono::steady_clock::now() - shown > std::chrono::seconds(65); },
                kFrameChecksWaitMs);
        std::vector<ScreenChecks::Finding> findings;
        EXPECT_TRUE(WaitFor(
            [&] {
                CMimicView* view = ActiveOlderPageView();
                if (view == nullptr || view->Document() == nullptr || view->Document()->GetGraph() == nullptr)
                    return false;
                const std::vector<ScreenChecks::ShownPlot> plots
                    = ScreenChecks::OlderPagePlots(*view->Document()->GetGraph(), *view, *MainFrame());
                const auto shownMs
                    = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - shown)
                          .count();
                findings = ScreenChecks::CheckPlots(QStringLiteral("older-page-20-%1").arg(QLatin1String(scheme.name)),
                                                    plots, MainFrame()->grab().toImage(), shownMs);
                return !plots.empty() && findings.empty();
            },
            kOlderPageWaitMs))
            << ScreenChecks::Describe(findings).toStdString();
        Screenshot(std::string("older-xy-trail-") + scheme.name);
    }
    // Back to the day scheme with the page open: the page is read again in
    // the new colours, the trail drawn so far with it, at once.
    const QPointer<CMimicView> before = ActiveOlderPageView();
    ASSERT_FALSE(before.isNull());
    const auto* plot = dynamic_cast<const CMOXYPlot*>(before->Document()->Mimic().FindObjectByName(u"MO:XY:0001"));
    ASSERT_NE(plot, nullptr);
    const int32_t drawn = plot->SegmentCount();
    ASSERT_GT(drawn, 1);
    ASSERT_TRUE(ChooseGeneralMenuCommand(kColourSchemes[0].command));
    const CMOXYPlot* recoloured = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            CMimicView* view = ActiveOlderPageView();
            if (view == nullptr || view == before.data() || view->Document() == nullptr)
                return false;
            recoloured = dynamic_cast<const CMOXYPlot*>(view->Document()->Mimic().FindObjectByName(u"MO:XY:0001"));
            return recoloured != nullptr;
        },
        kOlderPageWaitMs))
        << "the page was not read again for the day scheme";
    // Its first sample pass draws it; a trail begun anew has one segment then.
    ASSERT_TRUE(WaitFor([&] { return recoloured->SegmentCount() > 0; }, kOlderPageWaitMs));
    EXPECT_GE(recoloured->SegmentCount(), drawn) << "the trail began anew with the scheme";
    Screenshot("older-xy-trail-after-scheme-change");
    ASSERT_TRUE(BackToTheOverview());
    TakeMet();
}

// Page 20 while a time synchronisation steps the PC's clock back a minute,
// back ten minutes and forward again: the XY plot's trail takes its sample
// a second all along.
TEST(OperatorSuite, TheOlderXYTrailGoesOnWhenThePcClockIsStepped)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(ShowNumberedPage(20));
    ASSERT_TRUE(WaitFor([] { return FrontOlderPageShows(u"Sludge tank"); }, kOlderPageWaitMs));
    CMimicView* view = ActiveOlderPageView();
    ASSERT_NE(view, nullptr);
    const auto* plot = dynamic_cast<const CMOXYPlot*>(view->Document()->Mimic().FindObjectByName(u"MO:XY:0001"));
    ASSERT_NE(plot, nullptr);
    TakeMet();

    // Kept for the whole run: a worker may read the program's clock just
    // as the step gives it back.
    static TestSupport::ShiftedClock clock;
    const platform::ScopedProgramClock stepped(clock);
    using std::chrono::minutes;
    using std::chrono::seconds;
    for (const std::chrono::milliseconds step :
         {std::chrono::milliseconds(-seconds(60)), std::chrono::milliseconds(-minutes(10)),
          std::chrono::milliseconds(minutes(11))}) {
        SCOPED_TRACE(step.count());
        const uint64_t before = plot->LastSampleTick();
        clock.StepWall(step);
        // Two more samples, a second apart.
        EXPECT_TRUE(WaitFor([&] { return plot->LastSampleTick() >= before + 2000; }, kOlderPageWaitMs))
            << "the trail stopped at " << before << ", now " << plot->LastSampleTick();
    }
    Screenshot("older-xy-after-clock-steps");
    ASSERT_TRUE(BackToTheOverview());
    TakeMet();
}
