// Pages while the station changes around them: a language and the colour
// schemes switched with a text page and an older page open, pages replaced
// while the operator is in the middle of an action, and an idle logout
// that comes with a dialog open.
#include "operator/ChangingStation.h"

#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMOSlider.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CMimicView.h"
#include "MimicServer/CPickActionDlg.h"
#include "Mimics/DrawingLib/Elements/ContainerElement.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/Map.h"
#include "Mimics/DrawingLib/Elements/Panel.h"
#include "Mimics/DrawingLib/Elements/PermissionLevelRequested.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Host/ILoginSession.h"
#include "app/CZentavialApp.h"
#include "app/host/CZentavialAppServices.h"
#include "app/station/LanguageSettings.h"
#include "app/station/StationSettings.h"
#include "connection/ChannelRecords.h"
#include "connection/TextRecords.h"
#include "diagnostics/CDebug.h"
#include "diagnostics/CDebugEdit.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CBottomAlarmLine.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/bars/CZEVButton.h"
#include "frame/colors/CZentavialColorSchemes.h"
#include "frame/colors/ColorItemHandle.h"
#include "frame/commands/FrameCommands.h"
#include "frame/textpages/CAlarmXXXListDlg.h"
#include "frame/textpages/CLastAlarmView.h"
#include "ioserver-sim/SimulatorControlClient.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorStation.h"
#include "operator/OperatorSuite.h"
#include "platform/Utf.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace ChangingStationPages {
namespace {

using namespace OperatorDriver;

constexpr int kPageWaitMs = 30000;
// The job message is read on the main frame's slow timer.
constexpr int kLanguageWaitMs = 40000;
constexpr int32_t kAlarmChannel = 1001;
constexpr double kAlarmValue = 90.0;
constexpr double kQuietValue = 62.0;
// Page 25's "Run while held" output.
constexpr int32_t kHeldOutput = 4107;
// Page 20's sludge tank slider.
constexpr int32_t kSliderChannel = 4003;
constexpr double kSliderRest = 40.0;
// Page 18's bilge pump, which its pick dialog starts.
constexpr int32_t kPumpChannel = 3003;
// Page 26's harbour chart: its camera follows these channels, and its map
// processes in the background, so that the next load of the page shows the
// same map again.
constexpr int kChartPage = 26;
constexpr int32_t kChartX = 4201;
constexpr int32_t kChartY = 4202;
constexpr int32_t kChartWidth = 4203;
struct ChartCamera {
    double x;
    double y;
    double width;
};
constexpr ChartCamera kChartRest{0, 0, 800};
constexpr ChartCamera kChartMoved{120, -60, 500};
// Set on the server once a page has gone: any write after that replaces it.
constexpr double kUntouched = 77.0;

double ServerValue(int32_t channel)
{
    _CHANUPDATERECORD record{};
    return CMOClientEditorInterface().UpdateChannelData(channel, record) ? record.value : -1;
}

bool OlderPageShows(const std::u16string& text)
{
    const std::vector<std::u16string> texts = ActiveOlderPageTexts();
    return ActiveOlderPageView() != nullptr && std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Page 18's close button's caption; empty while the page is not in front.
std::string CloseCaption()
{
    CMimicView* view = ActiveOlderPageView();
    LxGraph* graph = view != nullptr && view->Document() != nullptr ? view->Document()->GetGraph() : nullptr;
    LxPrimitive* button = graph != nullptr ? graph->getPrimitiveFromName("MO:PB:0001") : nullptr;
    const LxElement* caption = button != nullptr ? button->elementNamed("CAPTION") : nullptr;
    return caption != nullptr && caption->string() != nullptr ? std::string(caption->string()) : std::string();
}

bool AlternativeLanguageOffered()
{
    const CZentavialApp* app = CMOClientEditorInterface::Application();
    const CZentavialAppServices* started = app != nullptr ? app->Started() : nullptr;
    return started != nullptr && started->language.GetJobMessage().alternativeLanguage != 0;
}

bool SetChartChannels(SimulatorControlClient& control, const ChartCamera& camera)
{
    return control.SetChannelValue(kChartX, camera.x) && control.SetChannelValue(kChartY, camera.y)
        && control.SetChannelValue(kChartWidth, camera.width) && WaitFor([&camera] {
               return ServerValue(kChartX) == camera.x && ServerValue(kChartY) == camera.y
                   && ServerValue(kChartWidth) == camera.width;
           });
}

Drawing::Map* ShownChart() { return ActivePageFile() == "HarbourChart.vemx" ? FindOnPage<Drawing::Map>() : nullptr; }

bool ChartShows(const ChartCamera& camera)
{
    const Drawing::Map* map = ShownChart();
    return map != nullptr && map->GetCameraX() == camera.x && map->GetCameraY() == camera.y
        && map->GetCameraViewWidth() == camera.width;
}

std::string ChartCameraText()
{
    const Drawing::Map* map = ShownChart();
    if (map == nullptr)
        return "no chart shown (" + ActivePageFile() + ")";
    return "centre " + std::to_string(map->GetCameraX()) + ", " + std::to_string(map->GetCameraY()) + ", width "
        + std::to_string(map->GetCameraViewWidth());
}

const CChanLines::Settings& AlarmLine() { return MainFrame()->GetBottomAlarmLine()->GetPainter().GetSettings(); }

// The colour most of a widget shows: its background as painted.
QRgb MostShownColour(QWidget& widget)
{
    const QImage image = widget.grab().toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            ++counts[image.pixel(x, y) & 0xFFFFFFu];
    }
    QRgb most = 0;
    int mostCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    }
    return most;
}

// The Last Alarms page over the page shown, its filter panel closed so
// that the bottom bar takes the next click.
void OpenLastAlarms(const char* generalCaption = "General")
{
    ASSERT_TRUE(ActivateMainWindow()) << InputState();
    QPointer<CZEVButton> general = BottomBarButton(generalCaption);
    ASSERT_NE(general, nullptr) << "no bottom bar button " << generalCaption;
    ASSERT_TRUE(ChooseMenuCommand(FrameCommands::kLastAlarmsPage, [general] {
        if (general != nullptr)
            Click(general, general->rect().center());
    })) << MetTexts(TakeMet());
    ASSERT_TRUE(WaitFor([] { return ShownLastAlarms() != nullptr; }, kPageWaitMs));
    if (CAlarmXXXListDlg* panel = ShownLastAlarms()->FilterPanel(); panel != nullptr && panel->isVisible())
        QTest::keyClick(panel, Qt::Key_Escape);
    ASSERT_TRUE(ActivateMainWindow()) << InputState();
}

// The General menu's language item through the General button, whose
// caption is the language's own.
void SwitchLanguage(const char* generalCaption)
{
    ASSERT_TRUE(ActivateMainWindow()) << InputState();
    QPointer<CZEVButton> general = BottomBarButton(generalCaption);
    ASSERT_NE(general, nullptr) << "no bottom bar button " << generalCaption;
    ASSERT_TRUE(ChooseMenuCommand(FrameCommands::kAlternativeLanguage, [general] {
        if (general != nullptr)
            Click(general, general->rect().center());
    })) << MetTexts(TakeMet());
}

// Back to the overview with nothing left open, as each case leaves it.
void BackToTheOverview()
{
    ASSERT_TRUE(ActivateMainWindow()) << InputState();
    TypeKey(Qt::Key_Escape);
    Click(MainFrame()->GetStatusBar()->Button(1), MainFrame()->GetStatusBar()->Button(1)->rect().center());
    EXPECT_TRUE(WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, kPageWaitMs)) << ActivePageFile();
    TakeMet();
}

} // namespace

// An older page (18) and the Last Alarms page over it: a language switch
// reaches the text page, the bars and the hidden older page once it shows
// again; each scheme reaches both, whichever is in front when it changes.
TEST(ChangingStation, TheLanguageAndTheSchemesReachTheOpenPages)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.SetChannelValue(kAlarmChannel, kAlarmValue));
    TakeMet();
    ASSERT_TRUE(ShowNumberedPage(18)) << MetTexts(TakeMet());
    ASSERT_TRUE(WaitFor([] { return CloseCaption() == "Close"; }, kPageWaitMs)) << CloseCaption();
    ASSERT_NO_FATAL_FAILURE(OpenLastAlarms());
    const std::u16string firstInhibit = ShownLastAlarms()->GetPainter().GetSettings().status.inhibitText;
    ASSERT_TRUE(WaitFor(AlternativeLanguageOffered, kLanguageWaitMs));

    const struct {
        const char* name;
        const char* general;
        const char* otherGeneral;
        const char* close;
    } languages[] = {{"alternative", "General", "Algemeen", "Sluiten"}, {"main", "Algemeen", "General", "Close"}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.name);
        ASSERT_NO_FATAL_FAILURE(SwitchLanguage(language.general));
        ASSERT_TRUE(WaitFor([] { return ShownLastAlarms() != nullptr; }, kPageWaitMs));
        const CChanLines::Settings& page = ShownLastAlarms()->GetPainter().GetSettings();
        EXPECT_EQ(page.status.inhibitText, AlarmLine().status.inhibitText);
        EXPECT_EQ(page.sensorFailText, AlarmLine().sensorFailText);
        EXPECT_EQ(page.status.inhibitText == firstInhibit, std::string(language.name) == "main")
            << platform::ToUtf8(page.status.inhibitText);
        EXPECT_TRUE(WaitFor([&] { return BottomBarButton(language.otherGeneral) != nullptr; }, kPageWaitMs))
            << "the bottom bar kept its captions";
        // The list is asked for again in the new language; its alarms return.
        EXPECT_TRUE(
            WaitFor([] { return ShownLastAlarms() != nullptr && ShownLastAlarms()->LineEntry(0).channelNumber != 0; },
                    kPageWaitMs))
            << "the page lists no alarm after the switch";
        Screenshot(std::string("changing-language-last-alarms-") + language.name);
        // The older page behind, shown again, in the language now chosen.
        TypeKey(Qt::Key_F5);
        EXPECT_TRUE(WaitFor([&] { return CloseCaption() == language.close; }, kPageWaitMs))
            << "the older page shown again reads " << CloseCaption();
        Screenshot(std::string("changing-language-older-page-") + language.name);
        ASSERT_NO_FATAL_FAILURE(OpenLastAlarms(language.otherGeneral));
    }

    // Each scheme chosen with the text page in front: the older page behind
    // takes it too once it shows again.
    std::vector<QRgb> textPageColours;
    std::vector<QRgb> olderPageColours;
    for (const ColourScheme& scheme : kColourSchemes) {
        SCOPED_TRACE(scheme.name);
        if (ShownLastAlarms() == nullptr) {
            ASSERT_NO_FATAL_FAILURE(OpenLastAlarms());
        }
        ASSERT_TRUE(ChooseGeneralMenuCommand(scheme.command)) << MetTexts(TakeMet());
        Settle(1500);
        ASSERT_NE(ShownLastAlarms(), nullptr);
        // The page's rows in the scheme's own line colours (dusk may keep
        // the day's).
        textPageColours.push_back(MostShownColour(*ShownLastAlarms()));
        const QRgb line = ColorItemHandle(u"Page.InfoLine.background").ToQColor().rgb() & 0xFFFFFFu;
        const QRgb shaded = ColorItemHandle(u"Page.InfoLineShaded.background").ToQColor().rgb() & 0xFFFFFFu;
        EXPECT_TRUE(textPageColours.back() == line || textPageColours.back() == shaded)
            << std::hex << "the text page shows " << textPageColours.back() << ", the scheme's lines are " << line
            << " and " << shaded;
        Screenshot(std::string("changing-scheme-last-alarms-") + scheme.name);
        TypeKey(Qt::Key_F5);
        ASSERT_TRUE(WaitFor([] { return OlderPageShows(u"Pumps..."); }, kPageWaitMs));
        Settle(1500);
        olderPageColours.push_back(MostShownColour(*ActiveOlderPageView()));
        Screenshot(std::string("changing-scheme-older-page-") + scheme.name);
        ASSERT_NO_FATAL_FAILURE(OpenLastAlarms());
    }
    EXPECT_NE(textPageColours.back(), textPageColours.front()) << "the text page kept the day's colours at night";
    for (std::size_t i = 1; i < olderPageColours.size(); ++i) {
        EXPECT_NE(olderPageColours[i], olderPageColours[i - 1])
            << kColourSchemes[i].name << ": the older page kept the colours of " << kColourSchemes[i - 1].name;
    }

    // Day again, with the older page in front this time: both take it as
    // they took it behind the other.
    TypeKey(Qt::Key_F5);
    ASSERT_TRUE(WaitFor([] { return OlderPageShows(u"Pumps..."); }, kPageWaitMs));
    ASSERT_TRUE(ChooseGeneralMenuCommand(kColourSchemes[0].command)) << MetTexts(TakeMet());
    Settle(1500);
    EXPECT_EQ(MostShownColour(*ActiveOlderPageView()), olderPageColours.front());
    ASSERT_NO_FATAL_FAILURE(OpenLastAlarms());
    Settle(1000);
    EXPECT_EQ(MostShownColour(*ShownLastAlarms()), textPageColours.front());

    EXPECT_TRUE(control.SetChannelValue(kAlarmChannel, kQuietValue));
    ASSERT_NO_FATAL_FAILURE(BackToTheOverview());
    ChangingStation::ReadTheStation("after-language-and-schemes");
}

// Page 25's held button while something else takes the page's place: an
// alarm page, then a scheme chosen. The output goes off with its page and
// nothing is written once the page has gone.
TEST(ChangingStation, AHeldButtonsOutputGoesWhenAnAlarmPageOrASchemeComes)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    const struct {
        const char* name;
        std::function<void()> replace;
    } ways[] = {
        {"alarm-page",
         [] {
             QPointer<CZEVButton> alarms = BottomBarButton("Alarms");
             ASSERT_NE(alarms, nullptr);
             Click(alarms, alarms->rect().center());
             ASSERT_TRUE(WaitFor([] { return ActiveOlderPageView() == nullptr; }, kPageWaitMs)) << ActivePageFile();
         }},
        {"scheme",
         [] {
             ASSERT_TRUE(ChooseGeneralMenuCommand(kColourSchemes[2].command)) << MetTexts(TakeMet());
             Settle(1500);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(control.SetChannelValue(kHeldOutput, 0));
        ASSERT_TRUE(WaitFor([] { return ServerValue(kHeldOutput) == 0; }));
        ASSERT_TRUE(ShowNumberedPage(25)) << MetTexts(TakeMet());
        ASSERT_TRUE(WaitFor([] { return OlderPageShows(u"Run while held"); }, kPageWaitMs));
        QPointer<CMimicView> view = ActiveOlderPageView();
        const QPoint held = OlderPagePoint(*view, 110, 235);
        QTest::mousePress(view.data(), Qt::LeftButton, {}, held);
        ASSERT_TRUE(WaitFor([] { return ServerValue(kHeldOutput) == 1; })) << "the press wrote no 1";
        ASSERT_NO_FATAL_FAILURE(way.replace());
        const bool pageGone = ActiveOlderPageView() != view.data() || !OlderPageShows(u"Run while held");
        if (pageGone) {
            EXPECT_TRUE(WaitFor([] { return ServerValue(kHeldOutput) == 0; }))
                << "the output stayed on with its page gone";
            ASSERT_TRUE(control.SetChannelValue(kHeldOutput, kUntouched));
        }
        if (!view.isNull())
            QTest::mouseRelease(view.data(), Qt::LeftButton, {}, held);
        if (pageGone) {
            Settle(1500);
            EXPECT_EQ(ServerValue(kHeldOutput), kUntouched) << "a write reached the server after the page left";
        } else {
            // The page stayed: the release lets the output go as always.
            EXPECT_TRUE(WaitFor([] { return ServerValue(kHeldOutput) == 0; })) << "the release left the output on";
        }
        ASSERT_TRUE(control.SetChannelValue(kHeldOutput, 0));
        ASSERT_TRUE(ChooseGeneralMenuCommand(kColourSchemes[0].command)) << MetTexts(TakeMet());
        ASSERT_NO_FATAL_FAILURE(BackToTheOverview());
        ChangingStation::ReadTheStation(std::string("after-leaving-held-button-") + way.name);
    }
}

// Page 20's slider pressed and dragged, then another page shown from the
// console before the release: the channel holds the old value or one the
// operator dragged to, and nothing is written once the page has gone.
TEST(ChangingStation, ASliderDragLeftWithItsPageWritesNothingAfter)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.SetChannelValue(kSliderChannel, kSliderRest));
    ASSERT_TRUE(WaitFor([] { return ServerValue(kSliderChannel) == kSliderRest; }));
    ASSERT_TRUE(ShowPageFromConsoleAndClose(20)) << MetTexts(TakeMet());
    ASSERT_TRUE(WaitFor([] { return OlderPageShows(u"Sludge tank"); }, kPageWaitMs));
    QPointer<CMimicView> view = ActiveOlderPageView();
    auto* slider = dynamic_cast<CMOSlider*>(view->Document()->Mimic().FindObjectByName(u"MO:VS:0001"));
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(WaitFor([] { return ChannelValue(kSliderChannel) == kSliderRest; }));
    ASSERT_TRUE(WaitFor([slider] { return slider->IsSetUp() && slider->DragValue() == kSliderRest; }, kPageWaitMs))
        << "the slider shows " << slider->DragValue();

    const QPoint press = OlderPagePoint(*view, 60, 410);
    const QPoint up = OlderPagePoint(*view, 60, 380);
    QTest::mousePress(view.data(), Qt::LeftButton, {}, press);
    ASSERT_TRUE(slider->IsDragging()) << "the press on the slider started no drag";
    const double atPress = slider->DragValue();
    EXPECT_TRUE(WaitFor([&] {
        QTest::mouseMove(view.data(), up + QPoint(0, 1));
        QTest::mouseMove(view.data(), up);
        return slider->DragValue() > atPress + 10;
    })) << "the drag moved nothing";
    const double dragged = slider->DragValue();
    Screenshot("changing-slider-dragged");

    // The console's keys, as a page channel would, while the button is down.
    ASSERT_TRUE(ShowPageFromConsoleAndClose(18)) << MetTexts(TakeMet());
    ASSERT_TRUE(WaitFor([] { return OlderPageShows(u"Pumps..."); }, kPageWaitMs));
    Settle(1000);
    const double left = ServerValue(kSliderChannel);
    EXPECT_TRUE(left == kSliderRest || left == dragged) << "the page left the slider's channel at " << left;
    ASSERT_TRUE(control.SetChannelValue(kSliderChannel, kUntouched));
    ASSERT_TRUE(WaitFor([] { return ServerValue(kSliderChannel) == kUntouched; }));
    // The release, where the pointer was, and a move first as a hand makes.
    if (!view.isNull()) {
        QTest::mouseMove(view.data(), up + QPoint(0, 5));
        QTest::mouseRelease(view.data(), Qt::LeftButton, {}, up + QPoint(0, 5));
    }
    Settle(1500);
    EXPECT_EQ(ServerValue(kSliderChannel), kUntouched) << "the slider wrote after its page had gone";

    // Page 20 shown again: its bar follows the channel, and the pointer
    // over it drags nothing.
    ASSERT_TRUE(ShowPageFromConsoleAndClose(20)) << MetTexts(TakeMet());
    ASSERT_TRUE(WaitFor([] { return OlderPageShows(u"Sludge tank"); }, kPageWaitMs));
    if (CMimicView* again = ActiveOlderPageView()) {
        auto* shown = dynamic_cast<CMOSlider*>(again->Document()->Mimic().FindObjectByName(u"MO:VS:0001"));
        EXPECT_TRUE(shown != nullptr && !shown->IsDragging()) << "the drag outlived its page";
        QTest::mouseMove(again, press + QPoint(0, 1));
        QTest::mouseMove(again, press);
        QTest::mouseRelease(again, Qt::LeftButton, {}, press);
    }
    Settle(1500);
    EXPECT_EQ(ServerValue(kSliderChannel), kUntouched) << "a stray release on the page shown again wrote";

    ASSERT_TRUE(control.SetChannelValue(kSliderChannel, kSliderRest));
    ASSERT_NO_FATAL_FAILURE(BackToTheOverview());
    ChangingStation::ReadTheStation("after-leaving-slider-drag");
}

// Page 26's chart zoomed with the wheel and left with F5 before the zoom's
// pause ran out: nothing is written, and the chart shown again (the same
// map, which processes in the background) follows its channels again.
TEST(ChangingStation, AChartLeftMidWheelZoomFollowsItsChannelsAgain)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(SetChartChannels(control, kChartRest));
    // The page must go within the pause after the last notch; on a machine
    // too busy for that the zoom is written back, and the step tries again.
    bool leftWithinThePause = false;
    for (int attempt = 0; attempt < 3 && !leftWithinThePause; ++attempt) {
        ASSERT_TRUE(ShowNumberedPage(kChartPage)) << MetTexts(TakeMet());
        ASSERT_TRUE(WaitFor([] { return ChartShows(kChartRest); }, kPageWaitMs)) << ChartCameraText();
        QWidget* widget = nullptr;
        QPoint middle;
        ASSERT_TRUE(ElementTarget(*ShownChart(), widget, middle));
        ASSERT_TRUE(ActivateMainWindow()) << InputState();
        const QPoint pointer = middle + QPoint(widget->width() / 8, widget->height() / 8);
        Wheel(widget, pointer);
        Wheel(widget, pointer);
        ASSERT_LT(ShownChart()->GetCameraViewWidth(), kChartRest.width) << "the wheel zoomed nothing";
        TypeKey(Qt::Key_F5);
        ASSERT_TRUE(WaitFor([] { return ActivePageFile() == "Overview.vemx"; }, kPageWaitMs)) << ActivePageFile();
        Settle(1500);
        leftWithinThePause = ServerValue(kChartWidth) == kChartRest.width;
        if (!leftWithinThePause) {
            std::cerr << "the chart's zoom was written back before its page went; again\n";
            ASSERT_TRUE(SetChartChannels(control, kChartRest));
        }
    }
    ASSERT_TRUE(leftWithinThePause) << "the page never went within the zoom's pause";
    EXPECT_EQ(ServerValue(kChartX), kChartRest.x) << "the chart wrote after its page had gone";
    EXPECT_EQ(ServerValue(kChartY), kChartRest.y) << "the chart wrote after its page had gone";

    ASSERT_TRUE(ShowNumberedPage(kChartPage)) << MetTexts(TakeMet());
    EXPECT_TRUE(WaitFor([] { return ChartShows(kChartRest); }, kPageWaitMs))
        << "the chart shown again kept the zoom it was left in: " << ChartCameraText();
    ASSERT_TRUE(SetChartChannels(control, kChartMoved));
    EXPECT_TRUE(WaitFor([] { return ChartShows(kChartMoved); }, kPageWaitMs))
        << "the chart does not follow its channels: " << ChartCameraText();
    Settle(700);
    Screenshot("changing-chart-shown-again-after-wheel-zoom");

    ASSERT_TRUE(SetChartChannels(control, kChartRest));
    EXPECT_TRUE(WaitFor([] { return ChartShows(kChartRest); }, kPageWaitMs)) << ChartCameraText();
    ASSERT_NO_FATAL_FAILURE(BackToTheOverview());
    ChangingStation::ReadTheStation("after-leaving-wheel-zoom");
}

// Page 18's pick dialog open when another page takes the page's place: the
// dialog goes with its page, or its buttons act on nothing.
TEST(ChangingStation, APickDialogLeftWithItsPageActsOnNothing)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.SetChannelValue(kPumpChannel, 0));
    ASSERT_TRUE(WaitFor([] { return ChannelValue(kPumpChannel) == 0; }));
    QPointer<CDebug> console = ShowPageFromConsole(18);
    ASSERT_FALSE(console.isNull()) << MetTexts(TakeMet());
    ASSERT_TRUE(WaitFor([] { return OlderPageShows(u"Pumps..."); }, kPageWaitMs));
    CMimicView* view = ActiveOlderPageView();
    Settle(1000);
    QPointer<CPickActionDlg> dialog;
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, OlderPagePoint(*view, 365, 175));
    ASSERT_TRUE(WaitFor([&] {
        dialog = view->PickActionDialog(u"PA:PUMPS");
        return dialog != nullptr && dialog->isVisible();
    })) << "the pick action opened no dialog";
    QPointer<QAbstractButton> start;
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->text() == QStringLiteral("Start"))
            start = button;
    }
    ASSERT_FALSE(start.isNull()) << "the dialog shows no Start button";
    Screenshot("changing-pick-dialog-open");

    ConsoleCommand(*console, QStringLiteral("MPG 25"));
    ASSERT_TRUE(WaitFor([] { return OlderPageShows(u"Run while held"); }, kPageWaitMs));
    EXPECT_TRUE(WaitFor([&] { return dialog.isNull() || !dialog->isVisible(); }, 5000))
        << "the pick dialog stayed open over another page";
    ASSERT_TRUE(control.SetChannelValue(kPumpChannel, kUntouched));
    ASSERT_TRUE(WaitFor([] { return ServerValue(kPumpChannel) == kUntouched; }));
    if (!dialog.isNull() && dialog->isVisible() && !start.isNull())
        QTest::mouseClick(start.data(), Qt::LeftButton);
    Settle(1500);
    EXPECT_EQ(ServerValue(kPumpChannel), kUntouched) << "the pick dialog wrote after its page had gone";
    if (!dialog.isNull())
        dialog->close();

    ASSERT_TRUE(control.SetChannelValue(kPumpChannel, 0));
    QTest::keyClick(&console->Edit(), Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return console.isNull(); }));
    ASSERT_NO_FATAL_FAILURE(BackToTheOverview());
    ChangingStation::ReadTheStation("after-leaving-pick-dialog");
}

// Logged in on the pages as the chief engineer, the Client Properties sheet
// open, the idle logout comes: the sheet stays the operator's (it was
// opened with its own password), the pages' rights go: the protected
// button of the Commands page asks again and, not answered, writes nothing.
TEST(ChangingStation, AnIdleLogoutWithADialogOpenTakesThePagesRights)
{
    ASSERT_NE(MainFrame(), nullptr);
    Drawing::ILoginSession* session = PagesLoginSession();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(ShowPageThroughStatusBar("Station.vemx")) << ActivePageFile();
    TakeMet();
    AnswerCredentials(QStringLiteral("Chief"), QStringLiteral("chiefeng"));
    ASSERT_TRUE(ClickButtonCaptioned("Log in..."));
    ASSERT_TRUE(WaitFor(CredentialsAnswered, kPageWaitMs));
    ASSERT_TRUE(WaitFor([session] { return session->IsLoggedIn(); }, kPageWaitMs)) << "the page login failed";
    const int32_t idleLimit = MainFrame()->GetSettings().maxSessionIdleTimeout;

    // The sheet kept open while the idle time runs out.
    bool sawTheSheetAtLogout = false;
    bool loggedInAtLogout = true;
    AnswerDialog(QStringLiteral("clientProperties"), [&](QWidget& sheet) {
        // The watcher would close the sheet it has already handed over.
        PauseWatcher(true);
        session->SetIdleLogoutSeconds(2);
        WaitFor([session] { return !session->IsLoggedIn(); }, kPageWaitMs);
        PauseWatcher(false);
        sawTheSheetAtLogout = sheet.isVisible();
        loggedInAtLogout = session->IsLoggedIn();
        Screenshot("changing-idle-logout-with-sheet-open");
        if (auto* dialog = qobject_cast<QDialog*>(&sheet))
            dialog->reject();
    });
    AnswerCredentials(QStringLiteral("Chief"), QStringLiteral("chiefeng"));
    TypeKey(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor(CredentialsAnswered, kPageWaitMs));
    EXPECT_TRUE(WaitFor([] { return DialogAnswered(QStringLiteral("clientProperties")); }, kPageWaitMs + 10000));
    session->SetIdleLogoutSeconds(idleLimit);
    EXPECT_TRUE(sawTheSheetAtLogout);
    EXPECT_FALSE(loggedInAtLogout) << "no idle logout came with the sheet open";
    EXPECT_FALSE(session->IsLoggedIn());
    EXPECT_EQ(session->GetLoginState(), 0);

    // The pages' rights went with the login: the level 2 panel asks again.
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.SetChannelValue(kSliderChannel, kUntouched));
    ASSERT_TRUE(WaitFor([] { return ServerValue(kSliderChannel) == kUntouched; }));
    ASSERT_TRUE(ShowPageThroughStatusBar("Commands.vemx")) << ActivePageFile();
    Drawing::Element* panel = PanelAskingForLevel2();
    ASSERT_NE(panel, nullptr);
    QWidget* widget = nullptr;
    QPoint point;
    ASSERT_TRUE(ElementTarget(*panel, widget, point));
    TakeMet();
    Click(widget, point);
    EXPECT_TRUE(WaitFor(
        [] {
            const std::vector<Met> met = TakeMet();
            return std::any_of(met.begin(), met.end(), [](const Met& one) { return one.kind != "menu"; });
        },
        kPageWaitMs))
        << "the protected button asked for no password after the logout";
    Settle(1000);
    EXPECT_EQ(ServerValue(kSliderChannel), kUntouched) << "the protected button acted with the logged-out rights";
    ASSERT_TRUE(control.SetChannelValue(kSliderChannel, kSliderRest));

    ASSERT_NO_FATAL_FAILURE(BackToTheOverview());
    ChangingStation::ReadTheStation("after-idle-logout-with-dialog");
}

} // namespace ChangingStationPages
