// Rules every text keeps to wherever it shows: a station whose decimal
// separator is the comma shows it on the alarm line, in the lists and on the
// older pages alike, and the alternative language reaches the lists' headers and
// their rows' status texts.

#include "operator/OperatorSuite.h"

#include "MimicServer/CMimicView.h"
#include "Mimics/DrawingD2D/WindowsElements/AlarmList.h"
#include "Mimics/DrawingD2D/WindowsElements/ChannelXXXListColumn.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ListView.h"
#include "Mimics/DrawingLib/Elements/ListViewColumn.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "app/station/StationSettings.h"
#include "diagnostics/CDebug.h"
#include "diagnostics/CDebugEdit.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CBottomAlarmLine.h"
#include "frame/bars/CZEVButton.h"
#include "frame/commands/FrameCommands.h"
#include "ioserver-sim/SimulatorControlClient.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorStation.h"
#include "platform/Utf.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Everything of this file in a namespace of its own: the suite's sources
// share unity batches.
namespace OperatorSuiteRuleSteps {

using namespace OperatorDriver;
using Drawing::ListView;
using Drawing::Windows::ChannelXXXList;

namespace {

constexpr int kPageWaitMs = 30000;
constexpr int kValueWaitMs = 60000;
constexpr int kAlarmKeyPresses = 6;
// Over the high limit (80) of the cooling water inlet temperature, shown
// with one decimal.
constexpr int32_t kAlarmChannel = 1001;
constexpr double kAlarmValue = 90.5;
constexpr double kQuietValue = 62.0;
// The most lines an alarm line has.
constexpr int kAlarmLineLines = 32;
// The older page of value objects, which shows the cooling water temperature.
constexpr int kOlderValuesPage = 17;
constexpr int32_t kUnavailablePageCommand = 32810;
// The caption of a channel the server holds unavailable, cut as the lists
// cut it.
constexpr int32_t kUnavailableText = 10718;
constexpr std::size_t kUnavailableCut = 10;

Drawing::Windows::AlarmList* ShowAlarmList()
{
    ActivateMainWindow();
    const std::set<std::string> pages{"Alarms.vemx", "AlarmsSorted.vemx"};
    // Pressed again while the station is still reading its key functions.
    bool shown = false;
    for (int press = 0; press < kAlarmKeyPresses && !shown; ++press) {
        TypeKey(Qt::Key_F3);
        shown = WaitFor([&pages] { return pages.count(ActivePageFile()) != 0; }, kPageWaitMs / kAlarmKeyPresses);
    }
    if (!shown)
        return nullptr;
    std::vector<Drawing::Element*> elements;
    CollectElements(ActivePageRoot(), elements);
    for (Drawing::Element* element : elements) {
        if (auto* list = dynamic_cast<Drawing::Windows::AlarmList*>(element))
            return list;
    }
    return nullptr;
}

std::u16string HeaderOf(const ListView& list, uint32_t columnId)
{
    const std::optional<uint32_t> column = ColumnPosition(list, columnId);
    return column ? std::u16string(list.GetColumns()[*column]->GetHeaderText().View()) : std::u16string();
}

// The value the alarm line paints on the line of a tag; empty without one.
std::u16string AlarmLineValue(const CChanLines& line, const std::u16string& tag)
{
    for (int i = 0; i < kAlarmLineLines; ++i) {
        if (line.GetPaintedCell(i, CChanLines::kTag).text == tag)
            return line.GetPaintedCell(i, CChanLines::kValue).text;
    }
    return {};
}

// The tags and values of the alarm line's painted lines.
std::string AlarmLineTexts(const CChanLines& line)
{
    std::string texts;
    for (int i = 0; i < kAlarmLineLines; ++i) {
        const std::u16string tag = line.GetPaintedCell(i, CChanLines::kTag).text;
        if (!tag.empty())
            texts += platform::ToUtf8(tag) + " " + platform::ToUtf8(line.GetPaintedCell(i, CChanLines::kValue).text)
                + "; ";
    }
    return texts;
}

bool Shows(const std::vector<std::u16string>& texts, const std::u16string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The alarm list of the page shown; null for none.
Drawing::Windows::AlarmList* AlarmListOfPage()
{
    std::vector<Drawing::Element*> elements;
    CollectElements(ActivePageRoot(), elements);
    for (Drawing::Element* element : elements) {
        if (auto* list = dynamic_cast<Drawing::Windows::AlarmList*>(element))
            return list;
    }
    return nullptr;
}

// The status cell of a tag's row on the unavailable channels' page.
std::u16string UnavailableStatusOf(const std::u16string& tag)
{
    if (ActivePageFile() != "UnavailableChannels.vemx")
        return {};
    Drawing::Windows::AlarmList* list = AlarmListOfPage();
    return list != nullptr ? CellOfTag(*list, tag, ChannelXXXList::kStatus) : std::u16string();
}

std::u16string UnavailableCaption() { return MainFrame()->GetCaption(kUnavailableText).substr(0, kUnavailableCut); }

} // namespace

TEST(CommaStation, AValueReadsWithTheCommaOnTheAlarmLineAndInTheLists)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_EQ(MainFrame()->GetSettings().decimalSeparator, u",");
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.SetChannelValue(kAlarmChannel, kQuietValue));
    Settle(500);
    ASSERT_TRUE(control.SetChannelValue(kAlarmChannel, kAlarmValue));

    const CChanLines& line = MainFrame()->GetBottomAlarmLine()->GetPainter();
    EXPECT_TRUE(WaitFor([&line] { return AlarmLineValue(line, u"TT1001") == u"90,5"; }, kValueWaitMs))
        << "the alarm line shows " << AlarmLineTexts(line);

    Drawing::Windows::AlarmList* list = ShowAlarmList();
    ASSERT_NE(list, nullptr) << "shown: " << ActivePageFile();
    ASSERT_TRUE(ColumnPosition(*list, ChannelXXXList::kValue).has_value()) << "the demo's alarm list shows values";
    EXPECT_TRUE(
        WaitFor([list] { return CellOfTag(*list, u"TT1001", ChannelXXXList::kValue) == u"90,5"; }, kValueWaitMs))
        << "the alarm list shows " << platform::ToUtf8(CellOfTag(*list, u"TT1001", ChannelXXXList::kValue));
    Screenshot("comma-station-alarm-list");
    EXPECT_TRUE(control.SetChannelValue(kAlarmChannel, kQuietValue));
}

// The older pages' value objects take the station's separator too.
TEST(CommaStation, AValueReadsWithTheCommaOnAnOlderPage)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.SetChannelValue(kAlarmChannel, 62.5));

    ActivateMainWindow();
    TakeMet();
    QPointer<CDebug> console = ShowPageFromConsole(kOlderValuesPage);
    ASSERT_FALSE(console.isNull()) << InputState();
    EXPECT_TRUE(WaitFor([] { return Shows(ActiveOlderPageTexts(), u"62,5"); }, kValueWaitMs))
        << Joined(ActiveOlderPageTexts());
    Screenshot("comma-station-older-values");
    QTest::keyClick(&console->Edit(), Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return console.isNull(); }));

    EXPECT_TRUE(control.SetChannelValue(kAlarmChannel, kQuietValue));
    TakeMet();
}

// An older page refreshes at the station's MIMICREFRESHTIME, the period the
// frame's watchdog expects of it: the watchdog leaves a page that keeps to it
// running instead of restarting it at every check.
TEST(CommaStation, AnOlderPageRefreshesAtTheStationsPeriodAndKeepsRunning)
{
    ASSERT_NE(MainFrame(), nullptr);
    const StationSettings& settings = MainFrame()->GetSettings();
    ASSERT_EQ(settings.mimicRefreshTime, OperatorStation::kCommaStationMimicRefreshMs);
    ASSERT_EQ(settings.useMimicTimerRestart, 1);
    // A page shows once the station has started.
    ASSERT_TRUE(WaitFor([] { return !ActivePageFile().empty() || ActiveOlderPageView() != nullptr; }, kPageWaitMs));

    ActivateMainWindow();
    TakeMet();
    QPointer<CDebug> console = ShowPageFromConsole(kOlderValuesPage);
    ASSERT_FALSE(console.isNull()) << InputState();
    QTest::keyClick(&console->Edit(), Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return console.isNull(); }));
    CMimicView* view = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (view = ActiveOlderPageView()) != nullptr; }, kPageWaitMs));
    EXPECT_EQ(view->RefreshPeriod(), OperatorStation::kCommaStationMimicRefreshMs);
    // The tick count since the last restart reaches its top only while no
    // check restarts the page.
    QPointer<CMimicView> watched(view);
    EXPECT_TRUE(WaitFor([&] { return !watched.isNull() && watched->SetTimerStartCount() >= 7; }, kPageWaitMs))
        << "the watchdog keeps restarting the page";
    TakeMet();
}

TEST(OperatorSuite, TheAlternativeLanguageChangesTheListsHeaders)
{
    ASSERT_NE(MainFrame(), nullptr);
    Drawing::Windows::AlarmList* list = ShowAlarmList();
    ASSERT_NE(list, nullptr) << "shown: " << ActivePageFile();
    // A shown column whose caption differs between the languages.
    struct Column {
        uint32_t id;
        int32_t textId;
    };
    const Column candidates[] = {{ChannelXXXList::kDescription, 10102},
                                 {ChannelXXXList::kReportType, 10125},
                                 {ChannelXXXList::kDate, 10126},
                                 {ChannelXXXList::kTime, 10106},
                                 {ChannelXXXList::kValue, 10108}};
    std::optional<Column> column;
    for (const Column& candidate : candidates) {
        if (!column && ColumnPosition(*list, candidate.id))
            column = candidate;
    }
    ASSERT_TRUE(column.has_value()) << "the demo's alarm list shows none of the columns looked for";
    const std::u16string english = HeaderOf(*list, column->id);
    ASSERT_FALSE(english.empty());
    EXPECT_EQ(english, MainFrame()->GetCaption(column->textId));

    ASSERT_TRUE(ChooseGeneralMenuCommand(FrameCommands::kAlternativeLanguage)) << InputState();
    std::u16string shown;
    EXPECT_TRUE(WaitFor([&] {
        list = ShowAlarmList();
        shown = list != nullptr ? HeaderOf(*list, column->id) : std::u16string();
        return !shown.empty() && shown != english;
    })) << "the header still reads "
        << platform::ToUtf8(shown);
    EXPECT_EQ(shown, MainFrame()->GetCaption(column->textId));
    Screenshot("alternative-language-alarm-list");
    TakeMet();

    // Back through the same menu, whose button now reads in Dutch.
    EXPECT_TRUE(ChooseMenuCommand(FrameCommands::kAlternativeLanguage, [] {
        if (CZEVButton* general = BottomBarButton("Algemeen"))
            Click(general, general->rect().center());
    })) << InputState();
    EXPECT_TRUE(WaitFor([&] {
        list = ShowAlarmList();
        return list != nullptr && HeaderOf(*list, column->id) == english;
    })) << "the header did not come back";
    TakeMet();
}

// The server holds LT4003 unavailable: its row's status reads the caption of
// the language chosen.
TEST(OperatorSuite, TheAlternativeLanguageChangesTheListsStatusTexts)
{
    ASSERT_NE(MainFrame(), nullptr);
    ActivateMainWindow();
    TakeMet();
    ASSERT_TRUE(ChooseMenuCommand(kUnavailablePageCommand, [] { TypeKey(Qt::Key_F7); })) << InputState();
    const std::u16string english = UnavailableCaption();
    ASSERT_FALSE(english.empty());
    EXPECT_TRUE(WaitFor([&] { return UnavailableStatusOf(u"LT4003") == english; }, kPageWaitMs))
        << "the status reads " << platform::ToUtf8(UnavailableStatusOf(u"LT4003")) << " on " << ActivePageFile();

    ASSERT_TRUE(ChooseGeneralMenuCommand(FrameCommands::kAlternativeLanguage)) << InputState();
    std::u16string shown;
    EXPECT_TRUE(WaitFor([&] {
        shown = UnavailableStatusOf(u"LT4003");
        return !shown.empty() && shown != english;
    })) << "the status still reads "
        << platform::ToUtf8(shown);
    EXPECT_EQ(shown, UnavailableCaption());
    Screenshot("alternative-language-unavailable-channels");
    TakeMet();

    EXPECT_TRUE(ChooseMenuCommand(FrameCommands::kAlternativeLanguage, [] {
        if (CZEVButton* general = BottomBarButton("Algemeen"))
            Click(general, general->rect().center());
    })) << InputState();
    EXPECT_TRUE(WaitFor([&] { return UnavailableStatusOf(u"LT4003") == english; })) << "the status did not come back";
    TakeMet();
}

} // namespace OperatorSuiteRuleSteps
