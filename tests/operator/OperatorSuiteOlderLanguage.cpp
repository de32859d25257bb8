// An older page's own captions in the language the station uses: when the
// server stops permitting the alternative language, the page goes back to
// its main texts although the station's settings keep the operator's choice.

#include "operator/OperatorSuite.h"

#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CMimicView.h"
#include "app/CZentavialApp.h"
#include "app/station/LanguageSettings.h"
#include "connection/IoMethodTable.h"
#include "connection/TextRecords.h"
#include "frame/bars/CZEVButton.h"
#include "frame/commands/FrameCommands.h"
#include "ioserver-sim/SimulatorControlClient.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorStation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace OlderLanguage {
namespace {

using namespace OperatorDriver;

// The job message is read on the main frame's slow timer (every ten
// seconds on the suite's station).
constexpr int kLanguageWaitMs = 40000;

// The tank page's close button's caption; empty while the page is not shown.
std::string CloseCaption()
{
    CMimicView* view = ActiveOlderPageView();
    LxGraph* graph = view != nullptr && view->Document() != nullptr ? view->Document()->GetGraph() : nullptr;
    LxPrimitive* button = graph != nullptr ? graph->getPrimitiveFromName("MO:PB:0001") : nullptr;
    const LxElement* caption = button != nullptr ? button->elementNamed("CAPTION") : nullptr;
    return caption != nullptr && caption->string() != nullptr ? std::string(caption->string()) : std::string();
}

// The job message the program last received, with the alternative language
// no longer permitted.
std::optional<std::vector<uint8_t>> WithdrawnJobMessage()
{
    const CZentavialApp* app = CMOClientEditorInterface::Application();
    const CZentavialAppServices* started = app != nullptr ? app->Started() : nullptr;
    if (started == nullptr)
        return std::nullopt;
    JobMessageList message = started->language.GetJobMessage();
    message.alternativeLanguage = 0;
    std::vector<uint8_t> bytes(sizeof message);
    std::memcpy(bytes.data(), &message, sizeof message);
    return bytes;
}

} // namespace

// Page 18's close button reads "Sluiten" in the alternative language; the
// server then withdraws that language and the button reads "Close" again,
// and when the server permits it once more the operator's choice returns.
TEST(OperatorSuite, AnOlderPagesCaptionFollowsTheServersLanguagePermission)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty() || ActiveOlderPageView() != nullptr; }));
    TakeMet();
    ASSERT_TRUE(ShowNumberedPage(18)) << MetTexts(TakeMet());
    ASSERT_TRUE(WaitFor([] { return CloseCaption() == "Close"; })) << CloseCaption();

    ASSERT_TRUE(ChooseGeneralMenuCommand(FrameCommands::kAlternativeLanguage)) << InputState();
    ASSERT_TRUE(WaitFor([] { return CloseCaption() == "Sluiten"; })) << CloseCaption();

    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    const std::optional<std::vector<uint8_t>> withdrawn = WithdrawnJobMessage();
    ASSERT_TRUE(withdrawn.has_value());
    ASSERT_TRUE(control.SetScriptedReply(IoPosition::GetJobMessageList, *withdrawn));
    EXPECT_TRUE(WaitFor([] { return CloseCaption() == "Close"; }, kLanguageWaitMs)) << CloseCaption();
    Screenshot("older-caption-alternative-language-withdrawn");

    ASSERT_TRUE(control.ClearScriptedReply(IoPosition::GetJobMessageList));
    EXPECT_TRUE(WaitFor([] { return CloseCaption() == "Sluiten"; }, kLanguageWaitMs)) << CloseCaption();

    // Back to the main language through the same button, now in Dutch.
    EXPECT_TRUE(ChooseMenuCommand(FrameCommands::kAlternativeLanguage, [] {
        if (CZEVButton* general = BottomBarButton("Algemeen"))
            Click(general, general->rect().center());
    })) << InputState();
    EXPECT_TRUE(WaitFor([] { return CloseCaption() == "Close"; })) << CloseCaption();
    TakeMet();
}

} // namespace OlderLanguage
