// The older pages as the station shows them: their curves drawn smooth
// while the station's enhanced drawing is on, their messages in the
// server's texts of the language chosen, their boxes on this client's
// screen.

#include "operator/OperatorSuite.h"

#include "Loox/LxElement.h"
#include "Loox/LxElementPainter.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CMimicView.h"
#include "MimicServer/IMimicInputHost.h"
#include "diagnostics/CDebug.h"
#include "diagnostics/CDebugEdit.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CZEVButton.h"
#include "frame/commands/FrameCommands.h"
#include "main/wiring/AppDlgMsgBoxScreen.h"
#include "operator/OperatorDriver.h"

#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace OlderWiring {
namespace {

using namespace OperatorDriver;

constexpr int kOlderWaitMs = 30000;

CDebug* WiringConsole()
{
    CMainFrame* frame = MainFrame();
    return frame != nullptr ? frame->Commands().DebugConsole() : nullptr;
}

// A page by its number from the service console, opened as the captain.
bool ShowPage(int number)
{
    AnswerCredentials(QStringLiteral("Captain"), QStringLiteral("bridge42"));
    TypeKey(Qt::Key_D, Qt::ControlModifier);
    if (!WaitFor(CredentialsAnswered)
        || !WaitFor([] { return WiringConsole() != nullptr && WiringConsole()->isVisible(); }))
        return false;
    QPointer<CDebug> console = WiringConsole();
    QTest::keyClicks(&console->Edit(), QStringLiteral("MPG %1").arg(number));
    QTest::keyClick(&console->Edit(), Qt::Key_Return);
    Settle(100);
    QTest::keyClick(&console->Edit(), Qt::Key_Escape);
    return WaitFor([&] { return console.isNull(); });
}

CMimicView* FrontView()
{
    CMainFrame* frame = MainFrame();
    QMdiSubWindow* child = frame != nullptr ? frame->MdiArea()->currentSubWindow() : nullptr;
    return child != nullptr ? dynamic_cast<CMimicView*>(child->widget()) : nullptr;
}

// The page showing its element, updating.
bool ShowsElement(const char* name)
{
    CMimicView* view = FrontView();
    LxGraph* graph = view != nullptr && view->Document() != nullptr ? view->Document()->GetGraph() : nullptr;
    return graph != nullptr && view->IsUpdating() && view->isVisible() && graph->getPrimitiveFromName(name) != nullptr;
}

bool MetText(std::vector<Met>& met, const QString& part)
{
    const std::vector<Met> more = TakeMet();
    met.insert(met.end(), more.begin(), more.end());
    return std::any_of(met.begin(), met.end(), [&part](const Met& one) { return one.text.contains(part); });
}

} // namespace

// Page 22's dial, a grey circle on the dark page: its edge blends into the
// page, where plain drawing would give only the two colours.
TEST(OperatorSuite, AnOlderPagesDialIsDrawnSmooth)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty() || FrontView() != nullptr; }));
    ASSERT_TRUE(ShowPage(22));
    ASSERT_TRUE(WaitFor([] { return ShowsElement("DIAL"); }, kOlderWaitMs)) << "shown: " << ActivePageFile();
    Settle(600);
    CMimicView* view = FrontView();
    ASSERT_NE(view, nullptr);
    LxGraph* graph = view->Document()->GetGraph();
    const LxElement* dial = graph->getPrimitiveFromName("DIAL")->firstElement();
    const QRgb edge = LxQColor(dial->foreground()).rgb() & 0xFFFFFFu;
    const QRgb page = LxQColor(graph->canvasBackground()).rgb() & 0xFFFFFFu;
    const QImage image = Screenshot("older-misc-dial-smooth");
    const QImage shown = view->grab().toImage();
    // The dial's upper left eighth: its circle and the page only.
    const LxBox box = dial->primitive()->bounds();
    const double zoom = graph->zoom();
    bool blended = false;
    for (double y = box.y + 10; y < box.y + 45 && !blended; y += 1 / zoom) {
        for (double x = box.x + 10; x < box.x + 45 && !blended; x += 1 / zoom) {
            const QRgb pixel = shown.pixel(static_cast<int>(x * zoom), static_cast<int>(y * zoom)) & 0xFFFFFFu;
            blended = pixel != edge && pixel != page;
        }
    }
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(blended);
}

// With the alternative language chosen, the refused page 24 says so in the
// server's Dutch text; its message box and the pages' other boxes go on
// this client's screen.
TEST(OperatorSuite, AnOlderPagesMessageTakesTheServersTextInTheLanguageChosen)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty() || FrontView() != nullptr; }));
    ASSERT_TRUE(ShowPage(22));
    ASSERT_TRUE(WaitFor([] { return ShowsElement("DIAL"); }, kOlderWaitMs));
    EXPECT_NE(dynamic_cast<const AppDlgMsgBoxScreen*>(&FrontView()->InputHost().GetDialogScreen()), nullptr);
    TakeMet();

    ASSERT_TRUE(ChooseGeneralMenuCommand(FrameCommands::kAlternativeLanguage)) << InputState();
    ASSERT_TRUE(WaitFor([] { return CMOClientEditorInterface().GetUseAltLanguage() == 1; }));
    ASSERT_TRUE(ShowPage(24));
    std::vector<Met> met;
    EXPECT_TRUE(
        WaitFor([&] { return MetText(met, QStringLiteral("Onverenigbaar mimic bestandsformaat")); }, kOlderWaitMs));
    Screenshot("older-incompatible-alternative-language");
    WaitFor([] { return FrontView() == nullptr; }, kOlderWaitMs);
    TakeMet();

    // Back through the same button, now in Dutch.
    EXPECT_TRUE(ChooseMenuCommand(FrameCommands::kAlternativeLanguage, [] {
        if (CZEVButton* general = BottomBarButton("Algemeen"))
            Click(general, general->rect().center());
    })) << InputState();
    EXPECT_TRUE(WaitFor([] { return CMOClientEditorInterface().GetUseAltLanguage() == 0; }));
    TakeMet();
}

} // namespace OlderWiring
