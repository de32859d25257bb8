/*
 * Checks the main frame from construction to closing by calling its timer, layout and command
 * handlers directly, with fake services in place of the application. The fixture keeps the
 * settings, fakes, text table and document, which outlive the frames that tests make from them;
 * what a frame reads during construction must be set before MakeFrame. Views are then put into the
 * MDI area, because the kind of the active view decides about flash events, visible bars and
 * restarts of older pages. Results are read back from the frame's widgets and from what the fakes
 * recorded. The pending flag of the start-up dialog is shared by all splash views, so it is set
 * again around every test.
 */
#include "frame/CMainFrame.h"

#include "FakeFrameServices.h"
#include "TestSupport/QtApplication.h"
#include "app/station/StationSettings.h"
#include "app/station/TextTable.h"
#include "connection/ServerRecords.h"
#include "frame/OlderPageRecorder.h"
#include "frame/PageDisplayFake.h"
#include "frame/bars/CBottomAlarmLine.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/bars/CZEVButton.h"
#include "frame/bars/IListFonts.h"
#include "frame/commands/FrameCommands.h"
#include "frame/pages/PageDisplay.h"
#include "frame/start/StartCommands.h"
#include "frame/windows/CChildFrame.h"
#include "frame/windows/CMonitors.h"
#include "frame/windows/CMultiLingText.h"
#include "frame/windows/CSplashView.h"
#include "frame/windows/CZentavialDoc.h"
#include "frame/windows/CZentavialView.h"
#include "frame/windows/IStartupDialogOpener.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A page view of the given kind, as the page renderers' views report.
class KindView : public CZentavialView {
public:
    KindView(CZentavialDoc& document, ViewKind kind)
        : CZentavialView(document)
        , _kind(kind)
    {}
    ViewKind Kind() const override { return _kind; }

private:
    ViewKind _kind;
};

// Tests hold their frames as locals, so a frame is destroyed before the members here that its
// services point to. The members may be changed between two frames of one test, which the
// table-driven tests use to build a fresh frame for each case.
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        CSplashView::SetStartupDialogPending(true);
        _settings.refreshTime = 500;
        _settings.remindPageSec = 10;
        _settings.maxLinesLastAlarm = 1;
        _settings.splashBackgroundColor = static_cast<int>(CSplashView::kDefaultBackgroundColor);
    }
    void TearDown() override { CSplashView::SetStartupDialogPending(true); }

    // Points the fake text service at _texts on every call, so a test that wants to go without the
    // table has to clear that pointer after making the frame, not before.
    std::unique_ptr<CMainFrame> MakeFrame()
    {
        _fakes.texts.texts = &_texts;
        auto frame = std::make_unique<CMainFrame>(_fakes.Frame());
        frame->resize(1280, 1024);
        // Shown, so the MDI area activates the pages added.
        frame->show();
        return frame;
    }

    // Puts a view in front and returns its child window, which belongs to the MDI area. The frame
    // must already be shown, as MakeFrame leaves it, for the activation to take effect. Deleting
    // the returned window takes the view away again.
    QMdiSubWindow* AddView(CMainFrame& frame, CZentavialView::ViewKind kind)
    {
        auto* child = new CChildFrame(frame.MdiArea());
        child->setWidget(new KindView(_document, kind));
        frame.MdiArea()->addSubWindow(child);
        child->show();
        frame.MdiArea()->setActiveSubWindow(child);
        return child;
    }

    // A recording older page (see OlderPageRecorder.h) as the frame's
    // active MDI child.
    struct ShownOlderPage {
        QTemporaryDir dir;
        RecordingOlderPageHost host;
        RecordingAlarmArea* area = nullptr;
        QMdiSubWindow* child = nullptr;
        CMimicView* view = nullptr;
        // Runs before the members are destroyed, so the view goes while its host and its folder
        // still exist. Declare the struct after the frame in a test: it then goes first, and the
        // MDI area cannot delete the child before this does.
        ~ShownOlderPage() { delete child; }
    };
    // A failed ASSERT leaves only this function, not the test, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE. The child window takes ownership of the view; page.view stays
    // behind as a plain pointer, valid as long as the child is.
    void ShowOlderPage(CMainFrame& frame, ShownOlderPage& page, const std::string& sizeLayer = "800x600")
    {
        ASSERT_TRUE(page.dir.isValid());
        page.child = new QMdiSubWindow(frame.MdiArea());
        auto view = OpenRecordingOlderPage(page.dir.path().toStdString(), page.host, page.area, sizeLayer);
        page.view = view.get();
        page.child->setWidget(view.release());
        frame.MdiArea()->addSubWindow(page.child);
        page.child->show();
        frame.MdiArea()->setActiveSubWindow(page.child);
    }

    StationSettings _settings;
    FrameFakes::Services _fakes{&_settings};
    // The assignment yields the flag itself, so this one line both sets start-up to complete and
    // binds the reference. A test that writes false through it holds back the ticks.
    bool& _startupComplete = _fakes.shell.startupComplete = true;
    const std::vector<int32_t>& _flashEvents = _fakes.shell.flashEvents;
    TextTable _texts;
    CZentavialDoc _document{nullptr};
};

TEST_F(MainFrameTest, BarsAndAlarmLineHaveTheirPlacesAroundThePages)
{
    auto frame = MakeFrame();
    frame->show();
    // Positions are mapped into the frame's coordinates, since the widgets may sit in different
    // parents and their own y values could not be compared.
    const int statusTop = frame->StatusBar()->mapTo(frame.get(), QPoint(0, 0)).y();
    const int areaTop = frame->MdiArea()->mapTo(frame.get(), QPoint(0, 0)).y();
    const int lineTop = frame->BottomAlarmLine()->mapTo(frame.get(), QPoint(0, 0)).y();
    const int barTop = frame->BottomBar()->mapTo(frame.get(), QPoint(0, 0)).y();
    EXPECT_LT(statusTop, areaTop);
    EXPECT_LT(areaTop, lineTop);
    EXPECT_LT(lineTop, barTop);
    EXPECT_EQ(frame->BottomAlarmLine()->objectName(), QStringLiteral("BottomAlarmLine"));

    FrameFakes::Services none;
    // This frame is never shown, so the maximised state and the missing window border have to come
    // from the constructor.
    const CMainFrame plain(none.Frame());
    EXPECT_TRUE(plain.windowState().testFlag(Qt::WindowMaximized));
    EXPECT_TRUE(plain.windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST_F(MainFrameTest, PlacementHandsTheMonitorsToTheApplication)
{
    _fakes.shell.screenNumber = 1;
    const CMonitors monitors;
    ASSERT_GE(monitors.Count(), 1u);

    auto frame = MakeFrame();

    // At most three monitors are handed over, whatever the machine has. Screens are numbered from
    // 1 and CMonitors counts from 0, so screen 2 is compared with Rect(1).
    ASSERT_EQ(_fakes.shell.monitorRects.size(), std::min<std::size_t>(monitors.Count(), 3));
    for (const auto& [screen, rect] : _fakes.shell.monitorRects)
        EXPECT_EQ(rect, monitors.Rect(static_cast<std::size_t>(screen - 1))) << "screen " << screen;
}

TEST_F(MainFrameTest, AlarmLineHeightFollowsItsLineCount)
{
    auto frame = MakeFrame();
    struct Case {
        int32_t lines;
        int height;
    };
    // The height is 22 pixels a line plus 2: one line gives 24, three give 68, five give 112. A
    // count of 0 is kept as the count but takes the height of one line.
    const Case cases[] = {{1, 24}, {3, 68}, {0, 24}, {2, 46}, {5, 112}};
    for (const Case& c : cases) {
        frame->SetLastAlarmLines(c.lines, false);
        EXPECT_EQ(frame->AlarmLineCount(), c.lines);
        EXPECT_EQ(frame->BottomAlarmLine()->height(), c.height) << c.lines;
        EXPECT_EQ(frame->BottomAlarmLine()->minimumHeight(), c.height) << c.lines;
    }
    // The same count again changes nothing unless forced.
    frame->BottomAlarmLine()->setFixedHeight(10);
    // The height of 10 set by hand stays because the count is still 5; the forced call works it
    // out anew and returns to 112.
    frame->SetLastAlarmLines(5, false);
    EXPECT_EQ(frame->BottomAlarmLine()->minimumHeight(), 10);
    frame->SetLastAlarmLines(5, true);
    EXPECT_EQ(frame->BottomAlarmLine()->minimumHeight(), 112);
}

// Gives every line font in one face, noting the heights asked for.
class OneFaceListFonts : public IListFonts {
public:
    bool CreateListFont(platform::LogFont& font, int32_t size, bool bold, bool) override
    {
        font = platform::LogFont{};
        // A negative height asks for the character height rather than the cell height. Size 16
        // gives -12; size 1 would give 0, which means a default height, so it is held at -1.
        font.height = -std::max(1, size * 3 / 4);
        font.weight = bold ? platform::kFontWeightHeavy : platform::kFontWeightNormal;
        // Copies the 12 characters of the name without a terminator and so relies on the fresh
        // LogFont above for the zero after them.
        std::copy_n(u"DejaVu Serif", 12, font.faceName);
        sizes.push_back(size);
        return true;
    }
    bool CreateDialogFont(platform::LogFont& font, int32_t, bool bold, bool) override
    {
        font = platform::LogFont{};
        font.height = -12;
        font.weight = bold ? platform::kFontWeightHeavy : platform::kFontWeightNormal;
        std::copy_n(u"DejaVu Serif", 12, font.faceName);
        return true;
    }
    // Reports the alternative language as in use throughout, which the test of the bars' face
    // needs.
    int32_t UseAltLanguage() const override { return 1; }
    std::vector<int32_t> sizes;
};

TEST_F(MainFrameTest, TheAlarmLinePaintsInTheApplicationsListFonts)
{
    // The frame's painter keeps the address of this object, so it is declared before the frame and
    // outlives it.
    OneFaceListFonts fonts;
    BarServices bars = _fakes.noBars.Services();
    bars.listFonts = &fonts;
    _fakes.texts.texts = &_texts;
    CMainFrame frame(_fakes.Frame(bars));
    frame.resize(1280, 1024);
    frame.show();
    frame.SetLastAlarmLines(2, true);
    CBottomAlarmLine* line = frame.GetBottomAlarmLine();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetPainter().GetSettings().fonts, &fonts) << "the text pages copy the line's settings";
    // Grabbing the widget makes it paint now, without waiting for the event loop. Only after that
    // must the fonts have been asked for.
    const QImage drawn = line->grab().toImage();
    EXPECT_FALSE(drawn.isNull());
    EXPECT_FALSE(fonts.sizes.empty()) << "the line made its fonts elsewhere";
}

TEST_F(MainFrameTest, TheBarsTakeTheAlternativeLanguagesFaceWhileItIsInUse)
{
    OneFaceListFonts fonts;
    BarServices bars = _fakes.noBars.Services();
    bars.listFonts = &fonts;
    _fakes.texts.texts = &_texts;
    CMainFrame frame(_fakes.Frame(bars));
    frame.resize(1280, 1024);
    frame.show();
    frame.RefreshBarsAndView();
    // Without a meta object of their own the buttons are told apart by type.
    for (const QWidget* bar : {frame.BottomBar(), frame.StatusBar()}) {
        // Counts the buttons found, since a bar without any CZEVButton would otherwise pass with
        // nothing compared.
        int buttons = 0;
        for (const QAbstractButton* child : bar->findChildren<QAbstractButton*>()) {
            if (const auto* button = dynamic_cast<const CZEVButton*>(child)) {
                EXPECT_EQ(button->RuleFont().family(), QStringLiteral("DejaVu Serif"));
                ++buttons;
            }
        }
        EXPECT_GT(buttons, 0);
    }
    // The status bar's own texts too.
    (void)frame.StatusBar()->grab();
    const QVariantList drawn = frame.StatusBar()->property("drawnTexts").toList();
    ASSERT_FALSE(drawn.empty());
    for (const QVariant& text : drawn)
        EXPECT_EQ(text.toMap().value(QStringLiteral("font")).value<QFont>().family(), QStringLiteral("DejaVu Serif"));
}

TEST_F(MainFrameTest, TimersRunAtMultiplesOfTheRefreshTime)
{
    struct Case {
        int refresh;
        int joystick;
        int keyboard;
        std::array<int, 7> periods;
    };
    // Timer 0 stays at 500 whatever the refresh time is. Timers 1 to 4 run at 2, 5, 10 and 20
    // times it, so 200 gives 400, 1000, 2000 and 4000. Timers 5 and 6 have fixed periods of 50 and
    // 200 and stay at 0 unless the joystick or the keyboard is in use.
    const Case cases[] = {
        {500, 0, 0, {500, 1000, 2500, 5000, 10000, 0, 0}},
        {500, 1, 1, {500, 1000, 2500, 5000, 10000, 50, 200}},
        {200, 0, 1, {500, 400, 1000, 2000, 4000, 0, 200}},
    };
    for (const Case& c : cases) {
        _settings.refreshTime = c.refresh;
        _settings.useJoystick = c.joystick;
        _settings.useDpKeyboard = c.keyboard;
        auto frame = MakeFrame();
        for (int id = 0; id < CMainFrame::kTimerCount; ++id)
            EXPECT_EQ(frame->TimerIntervalMs(id), 0);
        frame->StartTimers();
        for (int id = 0; id < CMainFrame::kTimerCount; ++id)
            EXPECT_EQ(frame->TimerIntervalMs(id), c.periods[static_cast<std::size_t>(id)]) << "timer " << id;
        // The setting is read again at the restart, so a keyboard switched off meanwhile leaves
        // timer 6 stopped.
        _settings.useDpKeyboard = 0;
        frame->RestartKeyboardTimer();
        EXPECT_EQ(frame->TimerIntervalMs(6), 0);
    }
}

// The joystick switched on or off in the Client Properties after start-up:
// its timer follows at once, as it would have started with the program.
TEST_F(MainFrameTest, TheJoystickTimerFollowsTheSavedSetting)
{
    _settings.useJoystick = 1;
    auto frame = MakeFrame();
    frame->ApplyJoystickSetting();
    EXPECT_EQ(frame->TimerIntervalMs(5), 0) << "not before the timers start";
    _settings.useJoystick = 0;
    frame->StartTimers();
    ASSERT_EQ(frame->TimerIntervalMs(5), 0);
    // The value 1 comes twice on purpose: saving an unchanged setting must leave the timer running
    // at its interval.
    for (const int32_t use : {1, 1, 0}) {
        _settings.useJoystick = use;
        frame->ApplyJoystickSetting();
        EXPECT_EQ(frame->TimerIntervalMs(5), use != 0 ? CMainFrame::kJoystickIntervalMs : 0) << use;
    }
}

TEST_F(MainFrameTest, TicksWaitForStartUpAndTheFirstOneRunsTheStartLogicOnce)
{
    _startupComplete = false;
    auto frame = MakeFrame();
    // While start-up is incomplete a tick of any timer is dropped whole: it neither advances the
    // flash counter nor uses up the first tick.
    for (int id = 0; id < CMainFrame::kTimerCount; ++id)
        frame->OnTimer(id);
    EXPECT_TRUE(frame->IsFirstTickPending());
    EXPECT_EQ(frame->FlashCounter(), 0);
    EXPECT_EQ(frame->StartPageRequests(), 0);

    _startupComplete = true;
    for (int round = 0; round < 3; ++round) {
        for (int id = 0; id < CMainFrame::kTimerCount; ++id)
            frame->OnTimer(id);
    }
    EXPECT_FALSE(frame->IsFirstTickPending());
    EXPECT_EQ(frame->StartPageRequests(), 1);
    // Timer 0 ticked once in each of the three rounds, so the tick that ran the start logic was
    // counted as well.
    EXPECT_EQ(frame->FlashCounter(), 3);
}

TEST_F(MainFrameTest, FlashStateIsOnForOneSecondAndOffForOne)
{
    auto frame = MakeFrame();
    // The state is on while bit 1 of the counter is clear: counter 1 is on, 2 and 3 off, 4 and 5
    // on, 6 and 7 off, 8 on. Two ticks of 500 ms make the second. Counting starts inside the first
    // on period, so that one shows for a single tick.
    const int32_t expected[] = {1, 0, 0, 1, 1, 0, 0, 1};
    for (int32_t state : expected) {
        frame->OnTimer(0);
        EXPECT_EQ(frame->FlashState(), state) << "counter " << frame->FlashCounter();
    }
}

// The pages read the phase from the engine's host: every tick hands it
// over, before the flash event, and the slow phase bit follows the frame's.
TEST_F(MainFrameTest, EveryFlashTickHandsThePhaseToTheHostBeforeTheEvent)
{
    auto frame = MakeFrame();
    AddView(*frame, CZentavialView::ViewKind::CurrentPage);
    const std::vector<int32_t>& states = _fakes.shell.flashStates;
    // The slow phase repeats every four ticks, so eight ticks go through it twice and meet both of
    // its values.
    for (int tick = 0; tick < 8; ++tick) {
        frame->OnTimer(0);
        ASSERT_EQ(states.size(), static_cast<std::size_t>(tick + 1));
        // Bit 1 set while the frame's phase is off.
        EXPECT_EQ((states.back() & 2) == 0, frame->FlashState() == 1) << "tick " << tick;
        // The fast phase toggles at every tick.
        if (tick > 0) {
            // Bit 0 is compared with the state of the tick before, which does not exist at tick 0.
            EXPECT_NE(states.back() & 1, states[states.size() - 2] & 1) << "tick " << tick;
        }
        EXPECT_EQ(_fakes.shell.flashStatesAtEvents.back(), _flashEvents.size() - 1) << "tick " << tick;
    }
    // Both phases were handed over.
    EXPECT_NE(std::count_if(states.begin(), states.end(), [](int32_t s) { return (s & 2) == 0; }), 0);
    EXPECT_NE(std::count_if(states.begin(), states.end(), [](int32_t s) { return (s & 2) != 0; }), 0);
}

TEST_F(MainFrameTest, FlashEventGoesOnlyToCurrentRendererPages)
{
    auto frame = MakeFrame();
    frame->OnTimer(0);
    EXPECT_TRUE(_flashEvents.empty());

    QMdiSubWindow* older = AddView(*frame, CZentavialView::ViewKind::OlderPage);
    frame->OnTimer(0);
    EXPECT_TRUE(_flashEvents.empty());

    AddView(*frame, CZentavialView::ViewKind::CurrentPage);
    frame->OnTimer(0);
    frame->OnTimer(0);
    // The event carries the flash counter, which also ran on during the two ticks without a
    // current-format page in front. The first event is therefore 3 and not 1.
    EXPECT_EQ(_flashEvents, (std::vector<int32_t>{3, 4}));

    frame->MdiArea()->setActiveSubWindow(older);
    frame->OnTimer(0);
    EXPECT_EQ(_flashEvents.size(), 2u);
}

TEST_F(MainFrameTest, EachFlashFlipReachesTheShownOlderPagesObjects)
{
    auto frame = MakeFrame();
    ShownOlderPage page;
    ASSERT_NO_FATAL_FAILURE(ShowOlderPage(*frame, page));
    ASSERT_NE(page.area, nullptr);
    std::vector<int32_t> flips;
    // The states over four ticks are 1, 0, 0, 1. Only changes are collected, giving 1, 0, 1, so
    // the page must hear of the first state and of each flip but not of the repeated 0.
    for (int i = 0; i < 4; ++i) {
        frame->OnTimer(0);
        if (flips.empty() || flips.back() != frame->FlashState())
            flips.push_back(frame->FlashState());
    }
    EXPECT_EQ(page.area->flashStates, flips);
    EXPECT_FALSE(flips.empty());
}

TEST_F(MainFrameTest, AnOlderPageWhoseTimerStalledIsRestartedWithTheWatchdogOn)
{
    struct Case {
        int restart;
        int mimicRefresh;
        bool restarted;
    };
    // REFRESHTIME 500: three periods of 334 ms are not shorter than two of it.
    const Case cases[] = {{1, 100, true}, {0, 100, false}, {1, 334, false}, {1, 333, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.restart) + " " + std::to_string(c.mimicRefresh));
        _settings.useMimicTimerRestart = c.restart;
        _settings.mimicRefreshTime = c.mimicRefresh;
        auto frame = MakeFrame();
        ShownOlderPage page;
        ASSERT_NO_FATAL_FAILURE(ShowOlderPage(*frame, page));
        CMimicView* older = page.view;
        // Stopping the updates by hand stands for a stalled timer. The log is emptied afterwards,
        // so that what it holds later comes from the tick under test.
        older->StopUpdates(true);
        _fakes.log.errors.clear();
        frame->OnTimer(1);
        EXPECT_EQ(older->IsUpdating(), c.restarted);
        // The whole message is compared, so a change to its wording or to the values it prints has
        // to be made here too.
        const std::vector<std::string> logged{"CMainFrame::HandleTimerPart1: Error Check MimicTimer Mimic:0, "
                                              "m_iSetTimerStart:1, MimicRefreshTime:"
                                              + std::to_string(c.mimicRefresh) + ", m_iGeneralRefreshTime:500"};
        EXPECT_EQ(_fakes.log.errors, c.restarted ? logged : std::vector<std::string>{});
    }
}

TEST_F(MainFrameTest, TheOlderPageIsRestartedAfterAServerConfigurationChange)
{
    auto frame = MakeFrame();
    ShownOlderPage page;
    ASSERT_NO_FATAL_FAILURE(ShowOlderPage(*frame, page));
    CMimicView* older = page.view;
    _fakes.server.usableConnection = true;
    _fakes.reloads.configurationLoads = true;
    int32_t configuration = 0;
    // The lambda reads the local variable at every call, so the test changes what the server
    // reports just by assigning to it.
    _fakes.reloads.getSaveChangesStatus = [&configuration](SaveChangesStatus& status) {
        status = SaveChangesStatus{};
        status.configuration = configuration;
        return true;
    };
    // The first poll comes before the page is stopped and takes in the status as it stands. The
    // second sees the same 0 and does nothing; the step from 0 to 5 is what restarts the page.
    frame->HandleTimerPart4();
    older->StopUpdates(true);
    // Nothing changed: the stopped page stays stopped.
    frame->HandleTimerPart4();
    EXPECT_FALSE(older->IsUpdating());
    configuration = 5;
    frame->HandleTimerPart4();
    EXPECT_TRUE(older->IsUpdating());
}

TEST_F(MainFrameTest, AServerTextChangeRestartsTheOlderPage)
{
    auto frame = MakeFrame();
    ShownOlderPage page;
    ASSERT_NO_FATAL_FAILURE(ShowOlderPage(*frame, page));
    CMimicView* older = page.view;
    _fakes.server.usableConnection = true;
    int32_t texts = 0;
    _fakes.reloads.getSaveChangesStatus = [&texts](SaveChangesStatus& status) {
        status = SaveChangesStatus{};
        status.texts = texts;
        return true;
    };
    // The same sequence as for a configuration change, driven by the texts number alone: first
    // poll, stop, a poll without change, then the change from 0 to 3.
    frame->HandleTimerPart4();
    older->StopUpdates(true);
    frame->HandleTimerPart4();
    EXPECT_FALSE(older->IsUpdating());
    texts = 3;
    frame->HandleTimerPart4();
    EXPECT_TRUE(older->IsUpdating());
}

TEST_F(MainFrameTest, FullScreenPagesHideTheBarsUnlessTheSettingsKeepThem)
{
    struct Case {
        CZentavialView::ViewKind kind;
        int bars;
        int top;
        int bottom;
        bool statusShown;
        bool bottomShown;
    };
    using Kind = CZentavialView::ViewKind;
    // Text pages and other views keep both bars even with all three settings at 0. Current-format
    // pages and the splash page count as full screen: there the top setting decides about the
    // status bar and the bottom setting about the bottom bar together with the alarm line.
    const Case cases[] = {
        {Kind::TextPage, 0, 0, 0, true, true},      {Kind::Other, 0, 0, 0, true, true},
        {Kind::CurrentPage, 0, 0, 0, false, false}, {Kind::Splash, 1, 1, 0, true, false},
        {Kind::CurrentPage, 1, 0, 1, false, true},  {Kind::CurrentPage, 1, 1, 1, true, true},
    };
    for (const Case& c : cases) {
        _settings.useButtomBarsOnFsm = c.bars;
        _settings.useTopDlgBarOnFsm = c.top;
        _settings.useBottomBarOnFsm = c.bottom;
        auto frame = MakeFrame();
        frame->show();
        QMdiSubWindow* child = AddView(*frame, c.kind);
        frame->RecalcLayout();
        EXPECT_EQ(frame->StatusBar()->isVisible(), c.statusShown) << static_cast<int>(c.kind);
        EXPECT_EQ(frame->BottomBar()->isVisible(), c.bottomShown) << static_cast<int>(c.kind);
        EXPECT_EQ(frame->BottomAlarmLine()->isVisible(), c.bottomShown) << static_cast<int>(c.kind);
        EXPECT_TRUE(child->isMaximized()) << static_cast<int>(c.kind);
    }
}

TEST_F(MainFrameTest, OnlyAFullScreenOlderPageHidesTheBars)
{
    struct Case {
        const char* sizeLayer;
        int bars;
        int top;
        int bottom;
        bool statusShown;
        bool bottomShown;
    };
    // An older page tells that it is full screen by the -F at the end of its size layer. Without
    // the suffix both bars stay even where top and bottom are 0, as the last case shows.
    const Case cases[] = {
        {"800x600", 0, 0, 0, true, true},    {"800x600-F", 0, 0, 0, false, false}, {"800x600-F", 1, 1, 0, true, false},
        {"800x600-F", 1, 0, 1, false, true}, {"800x600", 1, 0, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sizeLayer) + " " + std::to_string(c.bars) + std::to_string(c.top)
                     + std::to_string(c.bottom));
        _settings.useButtomBarsOnFsm = c.bars;
        _settings.useTopDlgBarOnFsm = c.top;
        _settings.useBottomBarOnFsm = c.bottom;
        auto frame = MakeFrame();
        ShownOlderPage page;
        ASSERT_NO_FATAL_FAILURE(ShowOlderPage(*frame, page, c.sizeLayer));
        EXPECT_EQ(frame->ActiveViewKind(), CZentavialView::ViewKind::OlderPage);
        EXPECT_EQ(frame->CycleActiveView(), PageCycle::ActiveView::Page);
        frame->RecalcLayout();
        EXPECT_EQ(frame->StatusBar()->isVisible(), c.statusShown);
        EXPECT_EQ(frame->BottomBar()->isVisible(), c.bottomShown);
        EXPECT_EQ(frame->BottomAlarmLine()->isVisible(), c.bottomShown);
    }
}

TEST_F(MainFrameTest, ThePageHandedToTheConfigurationToolIsTouchedOnceTheToolIsReadyAndTheWaitPassed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path page = std::filesystem::path(dir.path().toStdString()) / "edited.lxp";
    struct Case {
        int wait; // FIXTRENDSCREFRESHTIME
        bool handedOver;
        bool toolReady;
        int touchedOnTick; // timer 1 ticks of 1000 ms; 0: never
    };
    // The wait is counted in whole ticks of 1000 ms: 0 touches the page on the first tick and 2500
    // on the second. A page that was not handed over, or a tool that is not ready, means no touch
    // within the three ticks.
    const Case cases[] = {{0, true, true, 1}, {2500, true, true, 2}, {0, false, true, 0}, {0, true, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wait) + " " + std::to_string(c.handedOver) + std::to_string(c.toolReady));
        std::ofstream(page) << "page\n";
        // The file is dated an hour back, so a touch shows as a clear jump in its time. The half
        // hour allowed below keeps a coarse file clock from blurring the result.
        const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        std::filesystem::last_write_time(page, old);
        _settings.fixTrendScRefreshTime = c.wait;
        auto frame = MakeFrame();
        if (c.handedOver)
            frame->SetEditedPage(page);
        if (c.toolReady)
            frame->GetStartCommands().StartEditedPageCountdown();
        int touched = 0;
        for (int tick = 1; tick <= 3 && touched == 0; ++tick) {
            frame->OnTimer(1);
            if (std::filesystem::last_write_time(page) > old + std::chrono::minutes(30))
                touched = tick;
        }
        EXPECT_EQ(touched, c.touchedOnTick);
        if (touched != 0) {
            // The touch is a one-time act: the frame forgets the path and the countdown is back at
            // 0, so later ticks leave the file alone.
            EXPECT_TRUE(frame->EditedPage().empty());
            EXPECT_EQ(frame->GetStartCommands().EditedPageCountdown(), 0);
        }
    }
}

TEST_F(MainFrameTest, WithoutAPageTheBarsKeepTheirVisibility)
{
    auto frame = MakeFrame();
    frame->show();
    // Hidden by hand while no view is in front: RecalcLayout must neither bring this bar back nor
    // hide the other one.
    frame->StatusBar()->hide();
    frame->RecalcLayout();
    EXPECT_FALSE(frame->StatusBar()->isVisible());
    EXPECT_TRUE(frame->BottomBar()->isVisible());
}

TEST_F(MainFrameTest, CaptionsComeFromTheTextTableOnceItExists)
{
    auto frame = MakeFrame();
    EXPECT_EQ(frame->GetCaption(10718), u"");
    // LoadTexts gives 0 when it fills the table and 1 when called again on a loaded one. Before
    // the first load a caption is an empty string, not an error.
    EXPECT_EQ(frame->LoadTexts(), 0);
    EXPECT_EQ(frame->GetCaption(10718), u"UnAvailabl");
    EXPECT_EQ(_texts.Count(), 170u);
    EXPECT_EQ(frame->LoadTexts(), 1);

    std::array<std::u16string, IMainFrame::kCabinTextCount> cabins{};
    cabins[2] = u"Engine room";
    frame->SetJobTexts(u"Job", cabins);
    EXPECT_EQ(frame->GetCabinText(2), u"Engine room");
    EXPECT_EQ(frame->GetCabinText(24), u"");
}

TEST_F(MainFrameTest, TheAlarmLinesTextsFollowTheLoadedCaptionsAndALanguageSwitch)
{
    _fakes.texts.altLanguageOffered = true;
    // The language in use follows what the fake language store was last given, so the switch below
    // takes effect in the same way as a saved choice would.
    _fakes.texts.useAltLanguage = [this] { return _fakes.language.written == 1 ? 1 : 0; };
    auto frame = MakeFrame();
    // Without the server's table the built-in texts of the language in use.
    _fakes.texts.texts = nullptr;
    // This is a reference to the painter's live settings, and the table below points into it. The
    // same pointers therefore show the new texts after the switch; a copy would keep the old ones.
    const CChanLines::Settings& lines = frame->GetBottomAlarmLine()->GetPainter().GetSettings();
    struct Text {
        int32_t id;
        const std::u16string* shown;
    };
    const Text texts[] = {{10124, &lines.markerText},         {10702, &lines.rocText},
                          {10701, &lines.averageText},        {10703, &lines.sensorFailText},
                          {10705, &lines.status.inhibitText}, {10706, &lines.status.skippedText},
                          {10704, &lines.status.rateText},    {10711, &lines.status.averageText}};
    EXPECT_EQ(frame->LoadTexts(), 0);
    for (const Text& text : texts) {
        SCOPED_TRACE(text.id);
        EXPECT_EQ(*text.shown, frame->GetCaption(text.id));
    }
    // Copied, because the language switch overwrites the string in place.
    const std::u16string englishSensorFail = lines.sensorFailText;

    frame->OnUseAlternativeLanguage();
    ASSERT_EQ(_fakes.language.written, 1);
    std::u16string english;
    std::u16string dutch;
    ASSERT_TRUE(CMultiLingText::GetBuiltInText(10703, english, dutch));
    // Without a difference between the two built-in texts the comparison after the switch would
    // prove nothing.
    ASSERT_NE(dutch, english);
    EXPECT_EQ(englishSensorFail, english);
    EXPECT_EQ(lines.sensorFailText, dutch);
    for (const Text& text : texts) {
        SCOPED_TRACE(text.id);
        EXPECT_EQ(*text.shown, frame->GetCaption(text.id));
    }
}

TEST_F(MainFrameTest, TheAlarmLineCarriesTheStationsDecimalSeparator)
{
    for (const std::u16string separator : {u".", u","}) {
        // Set before the frame is made, so each separator gets a frame of its own. The
        // decimalPoint flag goes with it: true for a point, false for a comma.
        _settings.decimalSeparator = separator;
        auto frame = MakeFrame();
        const CChanLines::Settings& lines = frame->GetBottomAlarmLine()->GetPainter().GetSettings();
        EXPECT_EQ(lines.separator, separator);
        EXPECT_EQ(lines.decimalPoint, separator == u".");
    }
}

TEST_F(MainFrameTest, MenuFontIsTheAlternativeLanguagesOnlyWhileTheSettingAndTheLanguageHoldIt)
{
    // The menu font belongs to the whole application, not to the frame, so the family in use
    // beforehand is noted to compare with once the frame has let go.
    const QString before = QApplication::font("QMenu").family();
    int32_t useAlt = 1;
    _fakes.texts.useAltLanguage = [&useAlt] { return useAlt; };
    _fakes.texts.altFontFace = u"DejaVu Serif";
    _settings.changeSystemMenuFont = 1;
    {
        auto frame = MakeFrame();
        frame->RefreshBarsAndView();
        EXPECT_TRUE(frame->IsMenuFontChanged());
        EXPECT_EQ(QApplication::font("QMenu").family(), QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(QApplication::font("QMenu").pointSize(), CMainFrame::kMenuFontPoints);
        // The properties sheet switched the setting off.
        _settings.changeSystemMenuFont = 0;
        frame->ApplyMenuFont();
        EXPECT_FALSE(frame->IsMenuFontChanged());
        EXPECT_EQ(QApplication::font("QMenu").family(), before);
        _settings.changeSystemMenuFont = 1;
        // With the setting on again, the language alone now holds the font back. Both conditions
        // have to be met, and ApplyMenuFont weighs them anew at each call.
        useAlt = 0;
        frame->ApplyMenuFont();
        EXPECT_FALSE(frame->IsMenuFontChanged());
        useAlt = 1;
        frame->ApplyMenuFont();
        EXPECT_TRUE(frame->IsMenuFontChanged());
    }
    // The frame puts the font back when it goes.
    EXPECT_EQ(QApplication::font("QMenu").family(), before);
}

TEST_F(MainFrameTest, SplashPageStartsTheTimersOnceAndPaintsItsColour)
{
    struct Case {
        int color;
        QColor expected;
    };
    // The number holds blue in the high byte and red in the low one. 2631206 is 0x282626, so red
    // 0x26, green 0x26 and blue 0x28; 0x0000FF is pure red.
    const Case cases[] = {{0, QColor(0, 0, 0)}, {2631206, QColor(0x26, 0x26, 0x28)}, {0x0000FF, QColor(255, 0, 0)}};
    for (const Case& c : cases) {
        // Opening the splash page uses the flag up. Without setting it again, the second case
        // would find no start-up pending and its timers would stay at 0.
        CSplashView::SetStartupDialogPending(true);
        _settings.splashBackgroundColor = c.color;
        auto frame = MakeFrame();
        frame->show();
        ASSERT_TRUE(frame->OpenSplashPage());
        EXPECT_EQ(frame->TimerIntervalMs(0), CMainFrame::kFlashIntervalMs);
        EXPECT_EQ(frame->ActiveViewKind(), CZentavialView::ViewKind::Splash);
        EXPECT_TRUE(frame->IsActiveViewReady());
        EXPECT_FALSE(frame->StatusBar()->isVisible());

        auto* view = dynamic_cast<CSplashView*>(frame->MdiArea()->subWindowList().front()->widget());
        ASSERT_NE(view, nullptr);
        // A known size makes sure that both sampled points lie inside the view, one near each end.
        view->resize(64, 48);
        const QImage image = view->grab().toImage();
        EXPECT_EQ(image.pixelColor(10, 10), c.expected) << c.color;
        EXPECT_EQ(image.pixelColor(60, 40), c.expected) << c.color;
    }
}

TEST_F(MainFrameTest, SecondSplashViewOpensNoSecondStartupDialog)
{
    struct CountingOpener : IStartupDialogOpener {
        void OpenStartupDialog() override { ++dialogs; }
        int dialogs = 0;
    } opener;
    const int& dialogs = opener.dialogs;
    // The pending flag is shared by all splash views, not kept in each. The first OnInitialUpdate
    // clears it, so neither a repeated call nor a second view opens the dialog again.
    CSplashView first(_document, opener, nullptr, 0);
    first.OnInitialUpdate();
    EXPECT_EQ(dialogs, 1);
    first.OnInitialUpdate();
    CSplashView second(_document, opener, nullptr, 0);
    second.OnInitialUpdate();
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(CSplashView::IsStartupDialogPending());

    auto frame = MakeFrame();
    ASSERT_TRUE(frame->OpenSplashPage());
    // The page still opens, but with the flag already used up it does not start the timers a
    // second time.
    EXPECT_EQ(frame->TimerIntervalMs(0), 0);
}

TEST_F(MainFrameTest, TheDateTimeFormatIsTheStatusBars)
{
    auto frame = MakeFrame();
    EXPECT_EQ(frame->GetDateTimeFormat(), frame->GetStatusBar()->GetDateTimeFormat());
    EXPECT_TRUE(frame->GetDateTimeFormat().starts_with(u": ")) << "the status bar's combined form";
}

TEST_F(MainFrameTest, ATopButtonsPageRecordHoldsItsStateFlags)
{
    auto frame = MakeFrame();
    IMainFrame::TopButtonFlags flags{};
    // Buttons are numbered from 1 here and page records from 0, so button 3 is record 2. State 1
    // sets the third flag and state 2 the first, and the flag of the earlier state is cleared.
    frame->GetStatusBar()->SetButtonState(3, 1);
    ASSERT_TRUE(frame->GetTopButtonPageRecord(2, flags));
    EXPECT_EQ(flags, (IMainFrame::TopButtonFlags{0, 0, 1}));
    frame->GetStatusBar()->SetButtonState(3, 2);
    ASSERT_TRUE(frame->GetTopButtonPageRecord(2, flags));
    EXPECT_EQ(flags, (IMainFrame::TopButtonFlags{1, 0, 0}));
    // Valid records run from 0 to kButtonCount - 1; an index outside that gives false.
    EXPECT_FALSE(frame->GetTopButtonPageRecord(CRebarCtrl::kButtonCount, flags)) << "no 15th button";
    EXPECT_FALSE(frame->GetTopButtonPageRecord(-1, flags));
}

TEST_F(MainFrameTest, ChangedServerDetailsRefreshTheOlderPagesEveryObject)
{
    auto frame = MakeFrame();
    ShownOlderPage page;
    ASSERT_NO_FATAL_FAILURE(ShowOlderPage(*frame, page));
    // A newly opened page may still have its forced refresh pending. One timer run uses it up, so
    // the flag seen after the change can only come from the change.
    page.view->OnTimer();
    ASSERT_FALSE(page.view->IsForceRefreshPending());
    frame->OnServerDetailsChanged(IoServerDetails{});
    EXPECT_TRUE(page.view->IsForceRefreshPending());
}

TEST_F(MainFrameTest, ATimeBaseChangeRefreshesTheOlderPagesEveryObject)
{
    auto frame = MakeFrame();
    ShownOlderPage page;
    ASSERT_NO_FATAL_FAILURE(ShowOlderPage(*frame, page));
    // Both ways of changing the time base run against one page, and the timer run at the top of
    // the loop clears what the previous one left pending.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"time change", [&frame] { frame->OnTimeChange(); }},
        {"local time command", [&frame] { frame->OnDisplayLocalTime(); }},
    };
    for (const auto& [name, change] : changes) {
        page.view->OnTimer();
        ASSERT_FALSE(page.view->IsForceRefreshPending()) << name;
        change();
        EXPECT_TRUE(page.view->IsForceRefreshPending()) << name;
    }
}

// The channel page (-9) and a process page from a page folder; each opens
// as a current-format page view in front.
class MainFrameChannelPageTest : public MainFrameTest {
protected:
    // Gives the frame a page display whose open callback adds a real view in front. That callback
    // refers to the frame while _pages belongs to the fixture, so no page may be opened through it
    // once the frame is gone.
    void Prepare(CMainFrame& frame)
    {
        ASSERT_TRUE(_folder.isValid());
        const std::filesystem::path root(_folder.path().toStdString());
        for (const char* name : {"Channels.vemx", "Overview.vemx"})
            std::ofstream(root / name) << "<ProjectRootElement/>";
        // The kind is 0 for every page, so the channel page can be told only by its number. Tests
        // that need another kind replace this function after Prepare, and the page display then
        // uses the new one.
        _pages.getFileName = [](bool, int32_t page, std::u16string& name, int32_t& kind) {
            name = page == PageDisplay::kChannelPage ? u"Channels.vemx" : u"Overview.vemx";
            kind = 0;
            return 0;
        };
        _pages.openCurrentFormatPage = [this, &frame](const std::filesystem::path&) {
            AddView(frame, CZentavialView::ViewKind::CurrentPage);
            return true;
        };
        frame.SetPageDisplay(std::make_unique<PageDisplay>(root, _pages.Services(), &frame));
    }

    QTemporaryDir _folder;
    PageDisplayFake _pages;
};

TEST_F(MainFrameChannelPageTest, TheChannelPageIsShownOnlyWhileItIsInFront)
{
    auto frame = MakeFrame();
    ASSERT_NO_FATAL_FAILURE(Prepare(*frame));
    EXPECT_FALSE(frame->IsChannelPageShown()) << "no page yet";
    ASSERT_TRUE(frame->DisplayPage(PageDisplay::kChannelPage, false));
    EXPECT_TRUE(frame->IsChannelPageShown());
    QMdiSubWindow* text = AddView(*frame, CZentavialView::ViewKind::TextPage);
    EXPECT_FALSE(frame->IsChannelPageShown()) << "a text page in front";
    // Deleting the child window removes the text page, so that it is not left in front when the
    // next page is shown.
    delete text;
    ASSERT_TRUE(frame->DisplayPage(1, false));
    EXPECT_FALSE(frame->IsChannelPageShown());
}

TEST_F(MainFrameChannelPageTest, PageKindIsForgottenAfterTheRemindTimeAwayFromAPage)
{
    auto frame = MakeFrame();
    ASSERT_NO_FATAL_FAILURE(Prepare(*frame));
    int32_t pageKind = -8;
    _pages.getFileName = [&pageKind](bool, int32_t, std::u16string& name, int32_t& kind) {
        name = u"Overview.vemx";
        kind = pageKind;
        return 0;
    };
    frame->show();
    // The first tick runs the start logic, so it is let through before the page whose kind is
    // watched gets shown.
    frame->OnTimer(0);
    ASSERT_TRUE(frame->DisplayPage(1, false));
    QMdiSubWindow* other = AddView(*frame, CZentavialView::ViewKind::TextPage);
    // (500 + 10000) / 1000 = 10 ticks are allowed.
    for (int tick = 1; tick <= 10; ++tick) {
        frame->OnTimer(1);
        EXPECT_EQ(frame->CurrentPageKind(), -8) << tick;
    }
    // The eleventh tick away from a page goes past the ten allowed: the kind falls back to 0 and
    // the counter starts over.
    frame->OnTimer(1);
    EXPECT_EQ(frame->CurrentPageKind(), 0);
    EXPECT_EQ(frame->RemindCounter(), 0);

    // A page in front resets the count.
    pageKind = -3;
    ASSERT_TRUE(frame->DisplayPage(1, false));
    QMdiSubWindow* page = frame->MdiArea()->activeSubWindow();
    frame->MdiArea()->setActiveSubWindow(other);
    // Six ticks away, one with the page in front, then ten away make sixteen in all. The kind
    // survives because the tick in front puts the counter back to 0; without that it would have
    // been lost on the way.
    for (int tick = 0; tick < 6; ++tick)
        frame->OnTimer(1);
    frame->MdiArea()->setActiveSubWindow(page);
    frame->OnTimer(1);
    EXPECT_EQ(frame->RemindCounter(), 0);
    frame->MdiArea()->setActiveSubWindow(other);
    for (int tick = 0; tick < 10; ++tick)
        frame->OnTimer(1);
    EXPECT_EQ(frame->CurrentPageKind(), -3);
}

TEST_F(MainFrameChannelPageTest, APostedCommandRunsOnceTheCallerReturned)
{
    auto frame = MakeFrame();
    ASSERT_NO_FATAL_FAILURE(Prepare(*frame));
    std::vector<int32_t> asked;
    _pages.getFileName = [&asked](bool, int32_t page, std::u16string& name, int32_t& kind) {
        asked.push_back(page);
        name = u"Overview.vemx";
        kind = 0;
        return 0;
    };
    frame->PostCommand(FrameCommands::kRequestedPage);
    EXPECT_TRUE(asked.empty());
    // The command waits in the event queue, so it runs here and not inside PostCommand. A caller
    // can thus post it from a handler that the page change would disturb.
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, std::vector<int32_t>{PageDisplay::kDefaultPage}) << "the requested page 0: the default page";
}

} // namespace

namespace {

// The window manager's close is the guarded exit: the window stays until
// that exit closes it through the program.
TEST_F(MainFrameTest, AWindowManagerCloseAsksForTheGuardedExit)
{
    std::unique_ptr<CMainFrame> frame = MakeFrame();
    // close() gives false because the frame turns the close event down and asks the application
    // for the exit instead. The queued events are run before the checks, so that a delayed close
    // would show too.
    EXPECT_FALSE(frame->close());
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(_fakes.actions.exitRequests, 1);

    // The program's own way out skips the question: the window goes and the number of exit
    // requests stays at 1.
    frame->CloseMainWindow();
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(_fakes.actions.exitRequests, 1);
}

} // namespace

TEST_F(MainFrameTest, ThePointerIsDarkInTheDimmedBuiltInSchemes)
{
    struct Case {
        bool tinted;
        int32_t scheme;
        bool ownPointer;
        bool dark;
    };
    // Of the built-in schemes, 2 and 3 take the dark bitmap pointer, while 0 and 1 set one of the
    // standard shapes. With a tinted scheme the frame sets no pointer at all, whatever the index
    // is.
    const Case cases[] = {{false, 0, true, false}, {false, 1, true, false}, {false, 2, true, true},
                          {false, 3, true, true},  {true, 0, false, false}, {true, 3, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tinted) + " " + std::to_string(c.scheme));
        _fakes.schemes.tinted = c.tinted;
        _fakes.schemes.index = c.scheme;
        auto frame = MakeFrame();
        // A scheme chosen later gives the pointer at once, as the bars' colours.
        _fakes.schemes.index = c.scheme == 0 ? 2 : 0;
        frame->RecolourBars();
        _fakes.schemes.index = c.scheme;
        // Goes through another scheme and back, so the pointer has to be replaced in both
        // directions: scheme 0 passes through 2 and must lose the dark pointer, scheme 3 passes
        // through 0 and must get it again.
        frame->RecolourBars();
        EXPECT_EQ(frame->testAttribute(Qt::WA_SetCursor), c.ownPointer);
        EXPECT_EQ(frame->cursor().shape() == Qt::BitmapCursor, c.dark);
        if (c.dark) {
            // Samples one pixel within the arrow, which must be fully opaque and dark. The
            // transparent surroundings would say nothing about its colour.
            const QColor inside = frame->cursor().pixmap().toImage().pixelColor(4, 10);
            EXPECT_EQ(inside.alpha(), 255);
            EXPECT_LT(inside.lightness(), 64);
        }
    }
}
