// Settings the operator changes while the program runs reach what was made
// from them: the scheme menu after "Use alternate color scheme" was saved,
// the alarm line and an open Last Alarms page after the Show page's tag and
// number choice, and the page's status words after a language switch.

#include "operator/OperatorSuite.h"

#include "MimicServer/CMOClientEditorInterface.h"
#include "app/CZentavialApp.h"
#include "app/host/CZentavialAppServices.h"
#include "app/station/LanguageSettings.h"
#include "connection/TextRecords.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CBottomAlarmLine.h"
#include "frame/bars/CZEVButton.h"
#include "frame/colors/CZentavialColorSchemes.h"
#include "frame/commands/FrameCommands.h"
#include "frame/textpages/CAlarmXXXListDlg.h"
#include "frame/textpages/CLastAlarmView.h"
#include "ioserver-sim/SimulatorControlClient.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorStation.h"
#include "platform/Utf.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace SavedSettingsReach {
namespace {

using namespace OperatorDriver;

constexpr int kWaitMs = 30000;
// The job message is read every ten seconds on the suite's station.
constexpr int kLanguageWaitMs = 40000;
constexpr int kShowTab = 1;
constexpr int kDimmingTab = 4;
constexpr int32_t kAlarmChannel = 1001;
constexpr double kAlarmValue = 90.0;
constexpr double kQuietValue = 62.0;

void SetAlternateScheme(QWidget& page, bool on)
{
    // A click, as the page takes the choice from the click.
    auto* alternate = page.findChild<QCheckBox*>(QStringLiteral("c1133"));
    if (alternate != nullptr && alternate->isChecked() != on)
        alternate->click();
}

void ClickTagMode(QWidget& page, int controlId)
{
    if (auto* radio = page.findChild<QRadioButton*>(QStringLiteral("c%1").arg(controlId)); radio != nullptr)
        radio->click();
}

// An alarm raised, the Values page shown, then the Last Alarms page over it.
void OpenLastAlarmsOverAnAlarm(SimulatorControlClient& control)
{
    ASSERT_TRUE(control.SetChannelValue(kAlarmChannel, kAlarmValue));
    ASSERT_TRUE(ShowPageThroughStatusBar("Values.vemx")) << ActivePageFile();
    ASSERT_TRUE(ChooseGeneralMenuCommand(FrameCommands::kLastAlarmsPage));
    ASSERT_TRUE(WaitFor([] { return ShownLastAlarms() != nullptr; }, kWaitMs));
}

// The alarm gone and F5 back to the Values page, as the next step expects.
void QuietTheAlarmAndGoBack(SimulatorControlClient& control)
{
    EXPECT_TRUE(control.SetChannelValue(kAlarmChannel, kQuietValue));
    TypeKey(Qt::Key_F5);
    EXPECT_TRUE(WaitFor([] { return ActivePageFile() == "Values.vemx"; }, kWaitMs)) << ActivePageFile();
    TakeMet();
}

bool AlternativeLanguageOffered()
{
    const CZentavialApp* app = CMOClientEditorInterface::Application();
    const CZentavialAppServices* started = app != nullptr ? app->Started() : nullptr;
    return started != nullptr && started->language.GetJobMessage().alternativeLanguage != 0;
}

const CChanLines::Settings& AlarmLine() { return MainFrame()->GetBottomAlarmLine()->GetPainter().GetSettings(); }

int32_t ThemeIndex()
{
    CZentavialApp* app = CMOClientEditorInterface::Application();
    return app != nullptr ? app->GetDimmingThemeIndex() : -1;
}

} // namespace

// The demo builds the tinted schemes. "Use alternate color scheme" saved
// asks for a restart; until then Dawn, Dusk and Night keep selecting their
// own schemes for the bars and the pages.
TEST(OperatorSuite, AnAlternateSchemeSavedKeepsTheSchemeMenuUntilTheRestart)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty(); }, kWaitMs));
    ASSERT_TRUE(GetColorSchemes().TintedSchemes());
    AnswerMessage(QStringLiteral("needs to be restarted"), QMessageBox::Ok);
    ASSERT_TRUE(RunClientProperties(kDimmingTab, [](QWidget& page) { SetAlternateScheme(page, true); }))
        << MetTexts(TakeMet());
    EXPECT_TRUE(WaitFor(MessageAnswered, kWaitMs)) << "no restart notice: " << MetTexts(TakeMet());

    const struct {
        ColourScheme scheme;
        int32_t storeIndex;
        int32_t theme;
    } expected[] = {{kColourSchemes[0], 0, 0}, {kColourSchemes[1], 3, 2}, {kColourSchemes[2], 4, 3}};
    for (const auto& c : expected) {
        SCOPED_TRACE(c.scheme.name);
        ASSERT_TRUE(ChooseGeneralMenuCommand(c.scheme.command)) << MetTexts(TakeMet());
        EXPECT_TRUE(WaitFor([&] { return GetColorSchemes().CurrentIndex() == c.storeIndex; }, kWaitMs))
            << GetColorSchemes().CurrentIndex();
        EXPECT_TRUE(WaitFor([&] { return ThemeIndex() == c.theme; }, kWaitMs)) << ThemeIndex();
        Settle(1000);
        Screenshot(std::string("alternate-scheme-saved-") + c.scheme.name);
    }
    ASSERT_TRUE(ChooseGeneralMenuCommand(kColourSchemes[0].command));

    // The station's choice back as it was, again with the notice.
    AnswerMessage(QStringLiteral("needs to be restarted"), QMessageBox::Ok);
    ASSERT_TRUE(RunClientProperties(kDimmingTab, [](QWidget& page) { SetAlternateScheme(page, false); }));
    EXPECT_TRUE(WaitFor(MessageAnswered, kWaitMs)) << MetTexts(TakeMet());
    TakeMet();
}

// The Show page's "Display ChannelNr" reaches the alarm line and the Last
// Alarms page open behind the sheet at once, and "Display TagName" again.
TEST(OperatorSuite, TheShowPagesTagAndNumberChoiceReachesTheOpenAlarmPage)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_NO_FATAL_FAILURE(OpenLastAlarmsOverAnAlarm(control));
    ASSERT_TRUE(WaitFor([] { return ShownLastAlarms()->LineEntry(0).channelNumber != 0; }, kWaitMs));
    const int32_t before = AlarmLine().tagNumberMode;

    const struct {
        int controlId;
        int32_t mode;
        const char* name;
    } choices[] = {{1181, 1, "channel-numbers"}, {1182, 2, "tags-and-numbers"}, {1180, 0, "tags"}};
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice.name);
        ASSERT_TRUE(RunClientProperties(kShowTab, [&](QWidget& page) { ClickTagMode(page, choice.controlId); }))
            << MetTexts(TakeMet());
        ASSERT_NE(ShownLastAlarms(), nullptr);
        EXPECT_EQ(AlarmLine().tagNumberMode, choice.mode);
        EXPECT_EQ(ShownLastAlarms()->GetPainter().GetSettings().tagNumberMode, choice.mode);
        Settle(1000);
        Screenshot(std::string("show-page-mode-reaches-last-alarms-") + choice.name);
    }
    EXPECT_EQ(before, 0);

    QuietTheAlarmAndGoBack(control);
}

// A language switch with the Last Alarms page open: its status words follow
// the alarm line's into the other language and back.
TEST(OperatorSuite, ALanguageSwitchReachesTheOpenAlarmPagesStatusWords)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_NO_FATAL_FAILURE(OpenLastAlarmsOverAnAlarm(control));
    const std::u16string first = ShownLastAlarms()->GetPainter().GetSettings().status.inhibitText;
    // The server's job message offers the language, on the slow timer.
    ASSERT_TRUE(WaitFor(AlternativeLanguageOffered, kLanguageWaitMs));

    // The General button by its caption in the main language; the other
    // language names it otherwise.
    QPointer<CZEVButton> general = BottomBarButton("General");
    ASSERT_NE(general, nullptr);
    for (const char* name : {"alternative", "main"}) {
        SCOPED_TRACE(name);
        // The page's floating filter panel closed, as the operator does:
        // the General button then takes the click.
        if (CAlarmXXXListDlg* panel = ShownLastAlarms()->FilterPanel(); panel != nullptr && panel->isVisible())
            QTest::keyClick(panel, Qt::Key_Escape);
        ASSERT_TRUE(ActivateMainWindow()) << InputState();
        ASSERT_TRUE(ChooseMenuCommand(FrameCommands::kAlternativeLanguage, [general] {
            if (general != nullptr)
                Click(general, general->rect().center());
        })) << MetTexts(TakeMet());
        ASSERT_TRUE(WaitFor([] { return ShownLastAlarms() != nullptr; }, kWaitMs));
        const CChanLines::Settings& page = ShownLastAlarms()->GetPainter().GetSettings();
        EXPECT_EQ(page.status.inhibitText, AlarmLine().status.inhibitText);
        EXPECT_EQ(page.status.skippedText, AlarmLine().status.skippedText);
        EXPECT_EQ(page.sensorFailText, AlarmLine().sensorFailText);
        EXPECT_EQ(page.status.rateText, AlarmLine().status.rateText);
        EXPECT_EQ(page.status.inhibitText == first, std::string(name) == "main")
            << platform::ToUtf8(page.status.inhibitText);
        Settle(1000);
        Screenshot(std::string("language-switch-last-alarms-") + name);
    }

    QuietTheAlarmAndGoBack(control);
}

} // namespace SavedSettingsReach
