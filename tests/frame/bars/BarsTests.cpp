#include "Mimics/DrawingD2D/WindowsElements/StationDateFormat.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/TimeZoneGuard.h"
#include "app/CZentavialApp.h"
#include "app/servers/PrintTexts.h"
#include "app/station/StationSettings.h"
#include "app/station/TextTable.h"
#include "connection/RoleMethodsFixture.h"
#include "frame/AppOverServer.h"
#include "frame/CMainFrame.h"
#include "frame/FakeBarServices.h"
#include "frame/FakeFrameServices.h"
#include "frame/OlderPageRecorder.h"
#include "frame/bars/CBottomAlarmLine.h"
#include "frame/bars/CBottomBarDlg.h"
#include "frame/bars/CChanLines.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/bars/CZEVButton.h"
#include "frame/bars/CZEVToolTip.h"
#include "frame/colors/CZentavialColorSchemes.h"
#include "frame/colors/ColorContrast.h"
#include "main/wiring/AppBarServices.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr uint32_t kAlarmLineBackground = 0x804000;
constexpr uint32_t kAlarmRedColor = 0x0000E6;

// The main window over one simulated server (slot 1) that shows group 1
// (channels 1001..1003); 1002 and 1003 are held still so that only the alarms
// a test raises are listed.
class BarsTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        DestroyColorSchemes();
        InitColorSchemeStore();
        RoleMethodsFixture::SetUp();
        std::string error;
        ASSERT_TRUE(Server(1).LoadConfigurationText("[bottom buttons 0]\n"
                                                    "1 = 1 Acknowledge\n"
                                                    "2 = 3 Alarms\n"
                                                    "3 = 0 Hidden\n"
                                                    "8 = 8 Back\n",
                                                    error))
            << error;
        ASSERT_TRUE(Server(1).SetChannelValue(1002, 5));
        ASSERT_TRUE(Server(1).SetChannelValue(1003, 0));
        Start({1});
        settings.refreshTime = 500;
        settings.maxLinesLastAlarm = 1;
        settings.allowAck = 1;
        settings.allowPrint = 1;
        application = std::make_unique<AppOverServer>(settings, *connection, AppOverServer::Options{.shownGroup = 1});
        CZentavialApp& app = application->StartApp();
        fakes.settings.value = &settings;
        fakes.shell.startupComplete = true;
        fakes.alarms.getLastAlarms
            = [this](int32_t capacity, std::vector<AlarmListEntry>& entries, uint8_t& flagsA, uint8_t& flagsB) {
                  int32_t count = 0;
                  entries.assign(static_cast<std::size_t>(capacity), AlarmListEntry{});
                  if (!connection->GetLastAlarms(application->serverCalls->AlarmFilterGroups(), capacity, count,
                                                 entries.data(), flagsA, flagsB))
                      return false;
                  entries.resize(static_cast<std::size_t>(std::clamp(count, 0, capacity)));
                  return true;
              };
        appBars = std::make_unique<AppBarServices>(app);
        overrides.SetBase(appBars->Services());
        frame = std::make_unique<CMainFrame>(fakes.Frame(overrides.Services(true)));
        overrides.FollowFrame(*frame, fakes.shell);
        frame->resize(1280, 1024);
        frame->show();
        QCoreApplication::processEvents();
    }

    void TearDown() override
    {
        frame.reset();
        appBars.reset();
        application.reset();
        RoleMethodsFixture::TearDown();
        DestroyColorSchemes();
    }

    void RaiseAlarm()
    {
        ASSERT_TRUE(Server(1).SetChannelValue(1001, 90));
        Server(1).AdvanceClockMs(1000);
    }

    // Flash ticks until the frame's flash phase is the one asked.
    void FlashUntil(int32_t state)
    {
        for (int i = 0; i < 4 && frame->FlashState() != state; ++i)
            frame->OnTimer(0);
        ASSERT_EQ(frame->FlashState(), state);
    }

    CBottomAlarmLine& Line() { return *frame->GetBottomAlarmLine(); }
    CChanLines::PaintedCell Cell(int column) { return Line().GetPainter().GetPaintedCell(0, column); }

    StationSettings settings;
    std::unique_ptr<AppOverServer> application;
    std::unique_ptr<AppBarServices> appBars;
    FrameFakes::Services fakes;
    FrameFakes::BarServicesOverride overrides;
    std::unique_ptr<CMainFrame> frame;
};

// The bars' own timers, of the status bar and of the bottom bar.
std::vector<int> BarTimerIntervals(const CMainFrame& frame)
{
    std::vector<int> intervals;
    for (const QWidget* bar : {frame.StatusBar(), frame.BottomBar()}) {
        for (const QTimer* timer : bar->findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) {
            if (timer->isActive())
                intervals.push_back(timer->interval());
        }
    }
    return intervals;
}

// The bars read REFRESHTIME when they are built, so the application's
// settings must reach them then.
TEST_F(BarsTest, BarsRunTheirTimersAtTheRefreshTime)
{
    for (const int refreshTime : {500, 1000, 2500}) {
        SCOPED_TRACE(refreshTime);
        settings.refreshTime = refreshTime;
        AppBarServices bars(*application->app);
        const CMainFrame built(fakes.Frame(bars.Services()));
        EXPECT_EQ(BarTimerIntervals(built), (std::vector<int>{refreshTime, refreshTime}));
    }
}

TEST_F(BarsTest, RaisedAlarmShowsInTheAlarmLineAndFlashesUntilAcknowledged)
{
    frame->HandleTimerPart2();
    EXPECT_FALSE(Line().HasLine(0));

    RaiseAlarm();
    FlashUntil(1);
    frame->HandleTimerPart2();
    ASSERT_TRUE(Line().HasLine(0));
    EXPECT_EQ(Cell(CChanLines::kTag).text, u"TT1001");
    EXPECT_EQ(Cell(CChanLines::kDescription).text, u"Cooling water temperature");
    EXPECT_EQ(Cell(CChanLines::kValue).text, u"90.0");
    EXPECT_EQ(Cell(CChanLines::kUnits).text, u"°C");
    EXPECT_EQ(Cell(CChanLines::kDelay).text, u" 12");
    // The first limit is the one reached: bold, with the second beside it.
    EXPECT_EQ(Cell(CChanLines::kLimits).text, u"HIGH\tHIGH HIGH");
    EXPECT_TRUE(Cell(CChanLines::kLimits).bold);
    // Unacknowledged and the phase on: the status cell is inverted, the
    // alarm colour kept 3:1 from the line (its hue kept), its text the
    // line's background colour made legible on it.
    const uint32_t block = ColorContrast::LegibleOn(kAlarmRedColor, kAlarmLineBackground, 3.0);
    EXPECT_EQ(Cell(CChanLines::kStatus).text, u"Alarm");
    EXPECT_EQ(Cell(CChanLines::kStatus).background, block);
    EXPECT_GE(ColorContrast::Ratio(block, kAlarmLineBackground), 3.0);
    EXPECT_EQ(Cell(CChanLines::kStatus).textColor, ColorContrast::LegibleOn(kAlarmLineBackground, block));
    EXPECT_GE(ColorContrast::Ratio(Cell(CChanLines::kStatus).textColor, block), ColorContrast::kMinTextRatio);

    FlashUntil(0);
    EXPECT_EQ(Cell(CChanLines::kStatus).text, u"Alarm");
    EXPECT_EQ(Cell(CChanLines::kStatus).background, kAlarmLineBackground);
    FlashUntil(1);
    EXPECT_EQ(Cell(CChanLines::kStatus).background, block);

    // The acknowledge button acknowledges exactly what the line shows.
    frame->HandleAckButton();
    EXPECT_EQ(CallsOf(1, IoPosition::AcknowledgeBlChnn), 1);
    frame->HandleTimerPart2();
    FlashUntil(0);
    FlashUntil(1);
    EXPECT_EQ(Cell(CChanLines::kStatus).text, u"Alarm");
    EXPECT_EQ(Cell(CChanLines::kStatus).background, kAlarmLineBackground);

    // Nothing left to acknowledge: the general acknowledge runs instead.
    ClearCallLogs();
    frame->HandleAckButton();
    EXPECT_EQ(CallsOf(1, IoPosition::AcknowledgeBlChnn), 0);
}

// A switch between GMT and local time (the General menu's command, the
// server's flag taken on timer 3) writes the line's time in the new base at
// once: the alarm stays, so no new stamp would repaint it.
TEST_F(BarsTest, ATimeBaseSwitchWritesTheAlarmLinesTimeInTheNewBaseAtOnce)
{
    const TestSupport::TimeZoneGuard zone("Asia/Kathmandu");
    RaiseAlarm();
    frame->HandleTimerPart2();
    ASSERT_TRUE(Line().HasLine(0));
    const auto seconds = static_cast<std::time_t>(frame->LastAlarms().at(0).eventTime / 1000);
    for (const bool local : {true, false, true}) {
        SCOPED_TRACE(local ? "local" : "GMT");
        application->printTexts->SetLocalTime(local);
        frame->OnTimeChange();
        std::tm parts{};
        if (local)
            localtime_r(&seconds, &parts);
        else
            gmtime_r(&seconds, &parts);
        std::array<char, 16> wanted{};
        std::strftime(wanted.data(), wanted.size(), "%H:%M:%S", &parts);
        EXPECT_EQ(platform::ToUtf8(Cell(CChanLines::kTime).text).substr(0, 8), wanted.data());
        // The status bar's clock names its base at once too.
        EXPECT_EQ(frame->GetStatusBar()->ToolTip().ToolText(CRebarCtrl::kTimeZoneTool) == u"GMT Time", !local);
    }
}

// A channel that names no colour numbers (as the demo's) shows its state in
// the line's own text colour: it reads in every scheme and both phases.
TEST_F(BarsTest, StatusOfAChannelWithoutColourNumbersReadsInEverySchemeAndPhase)
{
    LoadTintedColorSchemes([](std::string_view key) -> std::string {
        if (key == "DAWNRGB" || key == "DUSKINVRGB")
            return "-60,-60,-60,0";
        if (key == "DUSKRGB")
            return "-40,-40,-40,0";
        if (key == "NIGHTRGB" || key == "NIGHTINVRGB")
            return "-80,-90,-90,0";
        return "0,0,0,0";
    });
    std::vector<std::u16string> names;
    GetColorSchemeNames(names, false);
    ASSERT_EQ(names.size(), 7u);
    RaiseAlarm();
    for (int32_t scheme = 0; scheme < static_cast<int32_t>(names.size()); ++scheme) {
        SCOPED_TRACE(std::string(names[static_cast<std::size_t>(scheme)].begin(),
                                 names[static_cast<std::size_t>(scheme)].end()));
        ASSERT_TRUE(SelectColorScheme(scheme));
        Line().RedrawAll();
        std::array<uint32_t, 2> backgrounds{};
        for (const int32_t phase : {0, 1}) {
            FlashUntil(phase);
            frame->HandleTimerPart2();
            const CChanLines::PaintedCell status = Cell(CChanLines::kStatus);
            ASSERT_EQ(status.text, u"Alarm");
            EXPECT_GE(ColorContrast::Ratio(status.textColor, status.background), ColorContrast::kMinTextRatio)
                << "phase " << phase;
            backgrounds[static_cast<std::size_t>(phase)] = status.background;
        }
        // The inverted block, which tells the alarm is not acknowledged,
        // stands out 3:1 from the line it flashes on.
        EXPECT_GE(ColorContrast::Ratio(backgrounds[1], backgrounds[0]), 3.0);
    }
}

// A channel the server cannot read tells it in the application's
// not-available colour (the job name's, dimmed for the scheme), read as the
// line paints, so that it follows a change of scheme.
TEST_F(BarsTest, NotAvailableStatusTakesTheApplicationsNotAvailableColour)
{
    uint32_t notAvailable = 0x0060C0;
    overrides.notAvailableColor = [&notAvailable] { return notAvailable; };
    RaiseAlarm();
    ASSERT_TRUE(Server(1).SetChannelStatusBits(1001, kChannelStatusNotAvailable));
    Server(1).AdvanceClockMs(1000);
    FlashUntil(0);
    frame->HandleTimerPart2();
    ASSERT_TRUE(Line().HasLine(0));
    ASSERT_EQ(Cell(CChanLines::kStatus).text, u"UnAvailabl");
    EXPECT_EQ(Cell(CChanLines::kStatus).textColor, 0x0060C0u);

    notAvailable = 0x004080;
    Line().RedrawAll();
    frame->HandleTimerPart2();
    EXPECT_EQ(Cell(CChanLines::kStatus).textColor, 0x004080u);
}

TEST_F(BarsTest, FailedValueReadKeepsTheLineAndReadsEverythingNextTime)
{
    RaiseAlarm();
    frame->HandleTimerPart2();
    ASSERT_EQ(Cell(CChanLines::kTag).text, u"TT1001");
    EXPECT_FALSE(Line().IsFullRepaintPending());

    Server(1).SetForcedStatus(IoPosition::UpdateBlockChannelData, 5, IoServerSimulator::ForcedMode::AfterApplying);
    frame->HandleTimerPart2();
    EXPECT_TRUE(Line().IsFullRepaintPending());
    EXPECT_EQ(Cell(CChanLines::kValue).text, u"90.0");

    Server(1).SetForcedStatus(IoPosition::UpdateBlockChannelData, 0);
    ClearCallLogs();
    frame->HandleTimerPart2();
    EXPECT_EQ(CallsOf(1, IoPosition::GetBlockChannelData), 1);
    EXPECT_FALSE(Line().IsFullRepaintPending());
}

// A new alarm whose channel's details do not come (the read fails, or its
// answer is short) is not shown under the previous channel's tag, text and
// limits: the line shows blanks there and reads the details again.
TEST_F(BarsTest, ANewAlarmIsNotShownWithThePreviousChannelsDetails)
{
    struct Road {
        const char* name;
        std::function<void()> breakIt;
        std::function<void()> mendIt;
        bool valuesRead;
    };
    const Road roads[] = {
        {"details read fails",
         [this] {
             Server(1).SetForcedStatus(IoPosition::GetBlockChannelData, 5,
                                       IoServerSimulator::ForcedMode::AfterApplying);
         },
         [this] { Server(1).ClearForcedStatus(IoPosition::GetBlockChannelData); }, true},
        {"details and values answers short", [this] { Server(1).SetAnswerLimit(0); },
         [this] { Server(1).SetAnswerLimit(std::nullopt); }, false},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        Restart();
        RaiseAlarm();
        frame->HandleTimerPart2();
        ASSERT_EQ(Cell(CChanLines::kTag).text, u"TT1001");
        const std::u16string oldLimits = Cell(CChanLines::kLimits).text;
        ASSERT_FALSE(oldLimits.empty());

        ASSERT_TRUE(Server(1).SetChannelValue(1002, 1));
        Server(1).AdvanceClockMs(10000);
        road.breakIt();
        frame->HandleTimerPart2();
        ASSERT_EQ(frame->LastAlarms().at(0).channelNumber, 1002);
        EXPECT_NE(Cell(CChanLines::kTag).text, u"TT1001");
        EXPECT_NE(Cell(CChanLines::kLimits).text, oldLimits);
        EXPECT_EQ(Line().GetLineConfiguration(0).tagName[0], u'\0');
        EXPECT_TRUE(Line().IsFullRepaintPending());
        if (!road.valuesRead) {
            // Its acknowledge word has not come: the button sends nothing for it.
            ClearCallLogs();
            frame->HandleAckButton();
            EXPECT_EQ(CallsOf(1, IoPosition::AcknowledgeBlChnn), 0);
            EXPECT_EQ(CallsOf(1, IoPosition::AcknowledgeChannel), 0);
        }

        road.mendIt();
        frame->HandleTimerPart2();
        EXPECT_EQ(Cell(CChanLines::kTag).text, u"PT1002");
        EXPECT_FALSE(Line().IsFullRepaintPending());
    }
}

// A change of scheme reaches every cell the line shows and every cell it
// records, across the flash phases of an alarm not acknowledged; the limits'
// second half of an earlier alarm on a line that a channel without limits
// took since is not kept in the old scheme.
TEST_F(BarsTest, ASchemeSwitchRecoloursEveryShownAndRecordedCellOfTheAlarmLine)
{
    LoadTintedColorSchemes(
        [](std::string_view key) -> std::string { return key == "DUSKRGB" ? "-40,-40,-40,0" : "0,0,0,0"; });
    frame.reset();
    settings.maxLinesLastAlarm = 2;
    frame = std::make_unique<CMainFrame>(fakes.Frame(overrides.Services(true)));
    overrides.FollowFrame(*frame, fakes.shell);
    frame->resize(1280, 1024);
    frame->show();
    QCoreApplication::processEvents();
    const auto cellOf = [this](int line, int column) { return Line().GetPainter().GetPaintedCell(line, column); };

    RaiseAlarm();
    frame->HandleTimerPart2();
    ASSERT_EQ(cellOf(0, CChanLines::kLimits).text, u"HIGH\tHIGH HIGH");
    // The door's alarm is newer: it takes the first line, without limits.
    ASSERT_TRUE(Server(1).SetChannelValue(1003, 1));
    Server(1).AdvanceClockMs(1000);
    frame->HandleTimerPart2();
    ASSERT_EQ(cellOf(0, CChanLines::kTag).text, u"DI1003");
    ASSERT_EQ(cellOf(0, CChanLines::kLimits).text, u"");
    ASSERT_EQ(cellOf(1, CChanLines::kTag).text, u"TT1001");
    // Neither does a partial paint keep the cleared half as drawn.
    for (const CaptionFit::Fitted& cell : Line().GetPainter().DrawnCells(Line().ShownLineCount())) {
        if (Line().GetPainter().GetLineRect(0).contains(cell.box.center())) {
            EXPECT_NE(cell.fullText, QStringLiteral("HIGH HIGH"));
        }
    }

    std::vector<std::u16string> names;
    GetColorSchemeNames(names, false);
    const auto dusk = std::find(names.begin(), names.end(), u"Dusk");
    ASSERT_NE(dusk, names.end());
    ASSERT_TRUE(SelectColorScheme(static_cast<int32_t>(dusk - names.begin())));
    frame->RecolourBars();
    const uint32_t backgroundRef = ColorItemHandle(u"LastAlarmLine.background").Color();
    const QColor background = ColorItemHandle::ToQColor(backgroundRef);
    ASSERT_NE(backgroundRef, kAlarmLineBackground);
    for (const int32_t phase : {1, 0, 1}) {
        SCOPED_TRACE(phase);
        FlashUntil(phase);
        const QImage shown = Line().grab().toImage();
        const CChanLines::PaintedCell status = cellOf(1, CChanLines::kStatus);
        ASSERT_EQ(status.text, u"Alarm");
        EXPECT_EQ(status.background != backgroundRef, phase == 1);
        const std::vector<CaptionFit::Fitted> cells = Line().GetPainter().DrawnCells(Line().ShownLineCount());
        ASSERT_FALSE(cells.empty());
        for (const CaptionFit::Fitted& cell : cells) {
            SCOPED_TRACE(cell.fullText.toStdString());
            if (cell.box.contains(Line().GetPainter().GetLineRect(1).topRight() + QPoint(-3, 2)))
                continue;
            EXPECT_EQ(cell.background, background);
            EXPECT_EQ(shown.pixelColor(cell.box.topLeft() + QPoint(1, 1)), background);
        }
        for (const int line : {0, 1}) {
            for (int column = 0; column < CChanLines::kStatus; ++column) {
                const CChanLines::PaintedCell painted = cellOf(line, column);
                if (!painted.text.empty() || painted.background != 0) {
                    EXPECT_EQ(painted.background, backgroundRef) << "line " << line << " column " << column;
                }
            }
        }
    }
}

TEST_F(BarsTest, BottomBarTakesTheServersButtonsAndRunsTheirCommands)
{
    CBottomBarDlg& bar = *frame->GetBottomBar();
    EXPECT_EQ(bar.GetButtonFunction(0), 1);
    EXPECT_EQ(bar.FunctionButton(0)->GetButtonText(), u"Acknowledge");
    EXPECT_TRUE(bar.FunctionButton(0)->isVisible());
    EXPECT_FALSE(bar.FunctionButton(2)->isVisible());
    EXPECT_EQ(bar.GetButtonFunction(7), 8);

    // The acknowledge function acknowledges the alarm line's alarm.
    RaiseAlarm();
    frame->HandleTimerPart2();
    bar.FunctionButton(0)->click();
    EXPECT_EQ(CallsOf(1, IoPosition::AcknowledgeBlChnn), 1);

    // A description without function hides its button, except one that
    // became the menu button.
    bar.SetButton(0, BottomButtonDescription{0, 0, u"Gone"});
    EXPECT_FALSE(bar.FunctionButton(0)->isVisibleTo(&bar));
    bar.SetButton(7, BottomButtonDescription{CBottomBarDlg::kFunctionMenu, 0, u"Quit"});
    bar.SetButton(7, BottomButtonDescription{0, 0, u"Back"});
    EXPECT_EQ(bar.GetButtonFunction(7), CBottomBarDlg::kFunctionMenu);
    EXPECT_EQ(bar.FunctionButton(7)->GetButtonText(), u"Quit");

    // Disabling leaves the eighth button usable and hides the page keys,
    // also for the bar's next ticks.
    bar.OnTimerTick();
    bar.EnableFunctionButtons(false);
    EXPECT_FALSE(bar.FunctionButton(1)->IsButtonEnabled());
    EXPECT_TRUE(bar.FunctionButton(7)->IsButtonEnabled());
    for (int tick = 0; tick < 2; ++tick) {
        EXPECT_FALSE(bar.IconButton(CBottomBarDlg::kPageUpId)->isVisibleTo(&bar));
        EXPECT_FALSE(bar.IconButton(CBottomBarDlg::kPageDownId)->isVisibleTo(&bar));
        bar.OnTimerTick();
    }
    bar.EnableFunctionButtons(true);
    bar.OnTimerTick();
    EXPECT_TRUE(bar.IconButton(CBottomBarDlg::kPageUpId)->isVisibleTo(&bar));
}

TEST_F(BarsTest, TimerFourReloadsTheBottomButtonsTexts)
{
    CBottomBarDlg& bar = *frame->GetBottomBar();
    ASSERT_EQ(bar.FunctionButton(1)->GetButtonText(), u"Alarms");
    overrides.readBottomButtons = [](std::array<BottomButtonDescription, kBottomButtonCount>& buttons) {
        buttons = {};
        buttons[1] = BottomButtonDescription{CBottomBarDlg::kFunctionAlarmPage, 0, u"Alarm list"};
        return true;
    };
    fakes.server.usableConnection = false;
    frame->HandleTimerPart4();
    EXPECT_EQ(bar.FunctionButton(1)->GetButtonText(), u"Alarms");
    fakes.server.usableConnection = true;
    frame->HandleTimerPart4();
    EXPECT_EQ(bar.FunctionButton(1)->GetButtonText(), u"Alarm list");
}

TEST_F(BarsTest, BarButtonsHandTheirCommandIds)
{
    std::vector<int32_t> commands;
    overrides.runCommand = [&commands](int32_t id) { commands.push_back(id); };
    frame->GetBottomBar()->IconButton(CBottomBarDlg::kPageDownId)->click();
    frame->GetBottomBar()->IconButton(CBottomBarDlg::kPrintId)->click();
    frame->GetBottomBar()->FunctionButton(1)->click();
    frame->GetStatusBar()->Button(3)->click();
    EXPECT_EQ(commands, (std::vector<int32_t>{1076, 57607, 1022, 1009}));

    // A disabled button runs nothing.
    commands.clear();
    frame->GetBottomBar()->FunctionButton(1)->EnableButton(false);
    frame->GetBottomBar()->FunctionButton(1)->click();
    EXPECT_TRUE(commands.empty());
}

TEST_F(BarsTest, AlarmButtonStatesFollowTheFlashPhase)
{
    CZEVButton& alarms = *frame->GetBottomBar()->FunctionButton(1);
    ASSERT_EQ(alarms.GetFunction(), CBottomBarDlg::kFunctionAlarmPage);
    const uint32_t alarmFace = ColorItemHandle(u"Button.alarm.facecolor").Color();
    const uint32_t normalFace = ColorItemHandle(u"Button.normal.facecolor").Color();
    ASSERT_NE(alarmFace, normalFace);

    frame->GetBottomBar()->SetAlarmButtonState(1);
    EXPECT_EQ(alarms.ColorsFor(true).face, alarmFace);
    EXPECT_EQ(alarms.ColorsFor(false).face, normalFace);
    FlashUntil(1);
    EXPECT_EQ(alarms.LastFace(), alarmFace);
    FlashUntil(0);
    EXPECT_EQ(alarms.LastFace(), normalFace);

    frame->GetBottomBar()->SetAlarmButtonState(2);
    EXPECT_EQ(alarms.ColorsFor(false).face, alarmFace);
    EXPECT_EQ(alarms.ColorsFor(true).face, alarmFace);
}

TEST_F(BarsTest, StatusBarShowsTheServerTimeAndTooltips)
{
    {
        FrameFakes::NoBarServices none;
        CRebarCtrl alone(CRebarCtrl::Services{.settings = none,
                                              .commands = none,
                                              .display = none,
                                              .server = none,
                                              .serverCommands = fakes.server,
                                              .activity = none,
                                              .station = none,
                                              .eas = none,
                                              .fullScreen = none});
        alone.resize(1280, 60);
        alone.show();
        QCoreApplication::processEvents();
        // Seven buttons a row, 118 pixels wide from x 3; the logo at the right.
        EXPECT_EQ(alone.Button(1)->geometry(), QRect(3, 0, 118, 30));
        EXPECT_EQ(alone.Button(9)->geometry(), QRect(3 + 118, 30, 118, 30));
        EXPECT_EQ(alone.LogoRect().left(), 1120);
        EXPECT_EQ(alone.LogoRect().right(), 1280);
    }

    CRebarCtrl& bar = *frame->GetStatusBar();

    bar.OnTimerTick();
    EXPECT_EQ(bar.ServerText(), u"A");
    EXPECT_EQ(bar.ServerTextColor(), ColorItemHandle(u"Status.activeserver.textcolor").Color());
    EXPECT_EQ(bar.ToolTip().ToolText(CRebarCtrl::kServerTool), u"Server_1 Active");
    EXPECT_EQ(bar.ToolTip().ToolText(CRebarCtrl::kTimeZoneTool), u"GMT Time");
    EXPECT_EQ(bar.ToolTip().TextAt(bar.DateTimeRect().center()), u"GMT Time");
    EXPECT_FALSE(bar.DateTimeText().empty());

    bar.repaint();
    EXPECT_EQ(bar.ToolTip().ToolText(CRebarCtrl::kLogoTool), u"DoubleClick Here to switch to Day Vision");

    // The server gone: its name in the no-server colour, the lost text.
    overrides.activeServer = [] { return IServerState::ActiveServer{}; };
    bar.OnTimerTick();
    EXPECT_EQ(bar.ServerText(), u"X");
    EXPECT_EQ(bar.ServerTextColor(), ColorItemHandle(u"Status.noserver.textcolor").Color());
    EXPECT_EQ(bar.ToolTip().ToolText(CRebarCtrl::kServerTool), u"Connection to server(s) lost.");
}

// The captions' language switch reaches the server's tip while the server
// stays as it was.
TEST(StatusBarLanguageTest, TheServerTipFollowsALanguageSwitchAtOnce)
{
    TestSupport::EnsureQtApplication();
    struct Captions final : IBarCommands {
        std::u16string Text(int32_t textId) const override { return textId == 10859 ? lost : std::u16string(); }
        void RunCommand(int32_t) override {}
        void ShowSystemInformation() override {}
        std::u16string lost = u"Connection to server(s) lost.";
    } captions;
    FrameFakes::NoBarServices none;
    FrameFakes::ServerCommands serverCommands;
    CRebarCtrl bar(CRebarCtrl::Services{.settings = none,
                                        .commands = captions,
                                        .display = none,
                                        .server = none,
                                        .serverCommands = serverCommands,
                                        .activity = none,
                                        .station = none,
                                        .eas = none,
                                        .fullScreen = none});
    bar.OnTimerTick();
    EXPECT_EQ(bar.ToolTip().ToolText(CRebarCtrl::kServerTool), u"Connection to server(s) lost.");
    captions.lost = u"Verbinding met server(s) verbroken.";
    bar.RefreshButtons();
    EXPECT_EQ(bar.ToolTip().ToolText(CRebarCtrl::kServerTool), u"Verbinding met server(s) verbroken.");
}

// The server's name is painted in its colour of the scheme shown, also when
// the server did not change since the scheme did.
TEST_F(BarsTest, TheStatusBarsServerNameFollowsASchemeSwitch)
{
    LoadTintedColorSchemes(
        [](std::string_view key) -> std::string { return key == "DUSKRGB" ? "-40,-40,-40,0" : "0,0,0,0"; });
    CRebarCtrl& bar = *frame->GetStatusBar();
    bar.OnTimerTick();
    const uint32_t day = ColorItemHandle(u"Status.activeserver.textcolor").Color();
    ASSERT_EQ(bar.ServerTextColor(), day);
    std::vector<std::u16string> names;
    GetColorSchemeNames(names, false);
    const auto dusk = std::find(names.begin(), names.end(), u"Dusk");
    ASSERT_NE(dusk, names.end());
    ASSERT_TRUE(SelectColorScheme(static_cast<int32_t>(dusk - names.begin())));
    frame->RecolourBars();
    bar.OnTimerTick();
    ASSERT_NE(ColorItemHandle(u"Status.activeserver.textcolor").Color(), day);
    EXPECT_EQ(bar.ServerTextColor(), ColorItemHandle(u"Status.activeserver.textcolor").Color());
}

// The application's time text with the frame and the server calls the
// program gives it: the time base's label, "(R) " and the replay clock.
TEST_F(BarsTest, StatusBarClockIsTheApplicationsTimeTextWithTheReplayClock)
{
    TextTable table;
    fakes.texts.texts = &table;
    frame->LoadTexts();
    PrintTexts texts(settings,
                     PrintTexts::Services{.language = application->unwatched.language,
                                          .mainFrame = *frame,
                                          .fonts = application->unwatched.fonts,
                                          .serverDetails = *application->serverCalls});
    texts.SetLocalTime(false);
    CZentavialApp& app = application->StartApp([&texts](TestAppServices& started) { started.printTexts = &texts; });
    AppBarServices bars(app);
    overrides.SetBase(bars.Services());
    CRebarCtrl& bar = *frame->GetStatusBar();

    bar.OnTimerTick();
    const std::u16string live = bar.DateTimeText();
    EXPECT_TRUE(live.starts_with(u"UT : ")) << platform::ToUtf8(live);
    EXPECT_EQ(live.find(u"(R)"), std::u16string::npos);

    // A replay from 2000-01-01 00:00 UTC.
    std::string error;
    ASSERT_TRUE(Server(1).LoadConfigurationText("[replay]\nactive = 1\nstart = 946684800000\n", error)) << error;
    bar.OnTimerTick();
    const std::u16string replay = bar.DateTimeText();
    EXPECT_TRUE(replay.starts_with(u"(R) UT : ")) << platform::ToUtf8(replay);
    EXPECT_NE(replay.find(u"2000"), std::u16string::npos) << platform::ToUtf8(replay);

    texts.SetLocalTime(true);
    bar.OnTimerTick();
    EXPECT_TRUE(bar.DateTimeText().starts_with(u"(R) LT : ")) << platform::ToUtf8(bar.DateTimeText());
    // The bars go before the services this case made.
    frame.reset();
}

TEST_F(BarsTest, AnotherActiveServerRestartsTheOlderPageShown)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    RecordingOlderPageHost host;
    RecordingAlarmArea* area = nullptr;
    std::unique_ptr<CMimicView> view = OpenRecordingOlderPage(dir.path().toStdString(), host, area);
    CMimicView* older = view.get();
    auto* child = new QMdiSubWindow(frame->MdiArea());
    child->setWidget(view.release());
    frame->MdiArea()->addSubWindow(child);
    child->show();
    frame->MdiArea()->setActiveSubWindow(child);

    IServerState::ActiveServer server;
    server.active = true;
    server.name = u"MAIN";
    server.state = 3;
    overrides.activeServer = [&server] { return server; };
    CRebarCtrl& bar = *frame->GetStatusBar();
    bar.OnTimerTick();
    struct Step {
        const char* what;
        bool active;
        const char16_t* name;
        int32_t state;
        bool restarted;
    };
    const Step steps[] = {
        {"nothing changed", true, u"MAIN", 3, false},
        {"the name in other letters and another state", true, u"main", 1, false},
        {"another server", true, u"BACKUP", 3, true},
        {"no server", false, u"X", 0, false},
        {"a server again", true, u"BACKUP", 3, true},
    };
    for (const Step& step : steps) {
        older->StopUpdates(true);
        server.active = step.active;
        server.name = step.name;
        server.state = step.state;
        bar.OnTimerTick();
        EXPECT_EQ(older->IsUpdating(), step.restarted) << step.what;
    }
    delete child;
}

// The locale's short date gives the order and the separator, as the lists'
// dates take them: a year-first locale writes year, month and day.
TEST_F(BarsTest, DateFormatsFollowTheLocalesShortDate)
{
    CRebarCtrl& bar = *frame->GetStatusBar();
    struct Case {
        std::u16string shortDate;
        std::u16string date;
    };
    const Case cases[] = {
        {u"M/d/yy", u"%m/%d/%Y"},
        {u"dd.MM.yy", u"%d.%m.%Y"},
        {u"d MMM yyyy", u"%d %m %Y"},
        {u"yyyy-MM-dd", u"%Y-%m-%d"},
        {u"yy/M/d", u"%Y/%m/%d"},
        {u"", u"%Y/%m/%d"},
        // A per cent sign between the fields stays a character of the date.
        {u"dd%MM%yyyy", u"%d%%%m%%%Y"},
    };
    for (const Case& c : cases) {
        bar.SetFormats(c.shortDate, u":");
        const std::string shortDate = platform::ToUtf8(c.shortDate);
        EXPECT_EQ(bar.GetDateFormat(), c.date) << shortDate;
        EXPECT_EQ(bar.GetTimeFormat(), u"%H:%M:%S");
        EXPECT_EQ(bar.GetDateTimeFormat(), u": " + c.date + u"  %H:%M:%S") << shortDate;
        EXPECT_EQ(platform::ToUtf8(bar.GetDateFormat()), Drawing::Windows::StationDateFormat::PatternOf(c.shortDate))
            << shortDate;
    }
}

// The bar's date is the station's date, as the lists and charts show it.
TEST_F(BarsTest, TheBarsDateFormatIsTheStationsDateFormat)
{
    EXPECT_EQ(platform::ToUtf8(frame->GetStatusBar()->GetDateFormat()), Drawing::Windows::StationDateFormat::Pattern());
}

TEST_F(BarsTest, BottomBarLayoutAt1280)
{
    CBottomBarDlg& bar = *frame->GetBottomBar();
    bar.resize(1280, 40);
    EXPECT_EQ(bar.FunctionButton(0)->geometry().left(), 3);
    EXPECT_EQ(bar.FunctionButton(0)->geometry().right(), 121);
    EXPECT_EQ(bar.IconButton(CBottomBarDlg::kPageDownId)->geometry().left(), 1235);
    EXPECT_EQ(bar.IconButton(CBottomBarDlg::kPageUpId)->geometry().left(), 1190);
}

} // namespace
