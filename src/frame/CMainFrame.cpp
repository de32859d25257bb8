/*
 * Builds a frameless window of status bar, page area, alarm line and bottom bar, and keeps it
 * current from timers numbered 0 to 6. Ticks are dropped until the shell reports start-up
 * complete; the next one runs the start switches or shows the start page. After that timer 0
 * flashes, 1 watches pages and channels, 2 reads alarms, 3 follows logging and dimming, and 4
 * compares change numbers and reloads what differs. Commands, start steps and paging go to helper
 * objects, some of which may still be null. The horn's poller has its own thread and meets the
 * frame through atomics and _clusterMutex.
 */
#include "frame/CMainFrame.h"

#include "frame/MainFrameCycleServices.h"
#include "frame/bars/CBottomAlarmLine.h"
#include "frame/bars/CBottomBarDlg.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/colors/SchemeDialogColors.h"
#include "frame/commands/FrameCommands.h"
#include "frame/commands/FrameKeyFilter.h"
#include "frame/logfiles/CLogFileView.h"
#include "frame/logfiles/LogFileWindows.h"
#include "frame/services/ITextPageView.h"
#include "frame/start/ConnectionStateHandler.h"
#include "frame/start/StartCommands.h"
#include "frame/textpages/AlarmTextPageWindows.h"
#include "frame/textpages/CPageView.h"
#include "frame/windows/CChildD2DFrame.h"
#include "frame/windows/CSplashView.h"
#include "frame/windows/CZentavialDoc.h"

#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicView.h"
#include "MimicServer/CMimicViewNew.h"
#include "SystemUtilities/ThreadActivityScope.h"
#include "app/desktop/ISoundPlayer.h"
#include "app/station/ButtonFunctions.h"
#include "app/station/SchemeIndex.h"
#include "app/station/StationSettings.h"
#include "diagnostics/CDownloadDlg.h"
#include "diagnostics/ConnectionFieldBusServer.h"
#include "dialogs/CSystemInformationDlg.h"
#include "dialogs/ISystemInformationServices.h"
#include "frame/bars/IBarDisplay.h"
#include "frame/bars/IStationInformation.h"
#include "frame/commands/IEasFunctions.h"
#include "frame/commands/IOperatorButtons.h"
#include "frame/devices/IMirrorServer.h"
#include "frame/services/IAlarmState.h"
#include "frame/services/IChannelAcknowledger.h"
#include "frame/services/IChannelValues.h"
#include "frame/services/IColorSchemes.h"
#include "frame/services/IConfigurationReloads.h"
#include "frame/services/IFrameLog.h"
#include "frame/services/ILanguageTexts.h"
#include "frame/services/ILocalTimeDisplay.h"
#include "frame/services/IServerCommands.h"
#include "frame/services/IShellState.h"
#include "frame/services/IStationChannels.h"
#include "frame/services/IStationSettingsSource.h"
#include "frame/services/TimerActivity.h"
#include "frame/windows/CMonitors.h"
#include "frame/windows/CMultiLingText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The program's name, the title of its windows that have none of their own.
constexpr char16_t kApplicationCaption[] = u"Zentavial";

// Bit 1 of either last-alarm status byte: its fall sounds the horn again.
constexpr uint8_t kLastAlarmHornBit = 0x02;

// Turns the status record into six words, so that HandleTimerPart4 can compare them one by one
// with _saveChangesSnapshot. The static_assert stops the build if the record is no longer 24 bytes
// long.
std::array<int32_t, 6> Words(const SaveChangesStatus& status)
{
    std::array<int32_t, 6> words{};
    static_assert(sizeof(words) == sizeof(status));
    std::memcpy(words.data(), &status, sizeof(words));
    return words;
}

// Settings() returns a reference to this object when the source has no settings, so it needs
// static storage. Fields not set here keep the defaults of StationSettings itself.
const StationSettings kDefaultSettings = [] {
    StationSettings settings;
    settings.refreshTime = CMainFrame::kDefaultRefreshTimeMs;
    settings.maxLinesLastAlarm = 1;
    settings.splashBackgroundColor = static_cast<int>(CSplashView::kDefaultBackgroundColor);
    return settings;
}();

StartCommands::Services StartCommandServicesOf(const CMainFrame::Services& services)
{
    // Designated initialisers must follow the declaration order of StartCommands::Services; a new
    // field goes in at its own place, not at the end.
    return StartCommands::Services{.settings = services.settings,
                                   .texts = services.texts,
                                   .language = services.language,
                                   .channels = services.channels,
                                   .localTime = services.localTime,
                                   .server = services.server,
                                   .servers = services.servers,
                                   .reloads = services.reloads,
                                   .schemes = services.schemes,
                                   .configTool = services.configTool,
                                   .mouse = services.mouse,
                                   .messageBox = services.messageBox,
                                   .log = services.log};
}

// The activity name of a tick, cut as the table keeps it.
std::array<char, 20> TimerActivityName(int timerId)
{
    // Twenty characters fit exactly: "MainFrame timer " is 16, the padded number 3 and the closing
    // zero 1. A longer prefix would lose the number, since snprintf cuts at the end.
    std::array<char, 20> name{};
    std::snprintf(name.data(), name.size(), "MainFrame timer %3d", timerId);
    return name;
}

} // namespace

// Members are built in their declaration order, whatever the order of this list. The bars are
// handed _barCommands and _fullScreenBars, so both must be declared ahead of them.
// AlarmLineSettings() runs while the frame is half built: it may read _services and store the
// address of _ownBarServices, but must not rely on members that come later.
CMainFrame::CMainFrame(Services services)
    : _services(std::move(services))
    , _mdiArea(new QMdiArea(this))
    , _ownBarServices(*this, _services.shell, _services.bars.display)
    , _barCommands(_services.bars.commands != nullptr ? *_services.bars.commands : _ownBarServices)
    , _fullScreenBars(_services.bars.fullScreen != nullptr ? *_services.bars.fullScreen : _ownBarServices)
    , _statusBar(new CRebarCtrl(CRebarCtrl::Services{.settings = _services.bars.settings,
                                                     .commands = _barCommands,
                                                     .display = _services.bars.display,
                                                     .server = _services.bars.server,
                                                     .serverCommands = _services.server,
                                                     .activity = _services.bars.activity,
                                                     .station = _services.bars.station,
                                                     .eas = _services.bars.eas,
                                                     .fullScreen = _fullScreenBars,
                                                     .fonts = _services.bars.listFonts},
                                this))
    , _bottomBar(new CBottomBarDlg(CBottomBarDlg::Services{.settings = _services.bars.settings,
                                                           .commands = _barCommands,
                                                           .display = _services.bars.display,
                                                           .server = _services.bars.server,
                                                           .activity = _services.bars.activity,
                                                           .popup = _services.bars.popup,
                                                           .fullScreen = _fullScreenBars,
                                                           .fonts = _services.bars.listFonts},
                                   this))
    , _alarmLine(new CBottomAlarmLine(CBottomAlarmLine::Services{.settings = _services.bars.settings,
                                                                 .channels = _services.bars.channels,
                                                                 .acknowledge = _services.bars.acknowledge,
                                                                 .acknowledgeAll = _services.bars.acknowledgeAll},
                                      AlarmLineSettings(), this))
    , _deviceMirrors(_services.deviceMirrors)
{
    const StationSettings& settings = Settings();
    // The order bottom, full-screen switch, top is the one BarSettingsChanged compares with; a
    // different order would report a change at the first check.
    _barVisibility = {settings.useBottomBarOnFsm, settings.useButtomBarsOnFsm, settings.useTopDlgBarOnFsm};
    // Set before BuildLayout, which works out the alarm line's height from it.
    _alarmLineCount = settings.maxLinesLastAlarm;
    _bottomBar->SetAlarmLine(_alarmLine);
    BuildLayout();
    for (int id = 0; id < kTimerCount; ++id) {
        // The timers are made stopped; StartTimerClocks gives them their intervals. The id is
        // captured by value, since the loop variable is gone when a tick arrives.
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] { OnTimer(id); });
        _timers[static_cast<std::size_t>(id)] = timer;
    }
    _commands
        = std::make_unique<FrameCommands>(*this,
                                          FrameCommands::Services{.settings = _services.settings,
                                                                  .messageBox = _services.messageBox,
                                                                  .messageBoxes = _services.messageBoxes,
                                                                  .password = _services.password,
                                                                  .texts = _services.texts,
                                                                  .log = _services.log,
                                                                  .actions = _services.actions,
                                                                  .server = _services.server,
                                                                  .eas = _services.eas,
                                                                  .alarms = _services.alarms,
                                                                  .buttons = _services.buttons,
                                                                  .schemes = _services.schemes,
                                                                  .localTime = _services.localTime,
                                                                  .replayServer = _services.replayServer,
                                                                  .replayStation = _services.replayStation,
                                                                  .debugConsole = _services.debugConsole,
                                                                  .buttonBar = _services.buttonBar,
                                                                  .clientProperties = _services.clientProperties});
    // The filter is given *_commands, so it can be made only after that object exists.
    _keyFilter = std::make_unique<FrameKeyFilter>(*this, *_commands);
    // A station window: maximised, without a caption. Without a window
    // manager to honour the maximised state its own size is the screen's
    // available area.
    setWindowFlag(Qt::FramelessWindowHint, true);
    FillAvailableScreen();
    setWindowState(windowState() | Qt::WindowMaximized);
    // Runs last of the placing steps, so a configured screen from 1 to 3 overrides the geometry
    // set above. Outside that range the window stays where it is.
    PlaceOnScreen();
    // Message boxes and windows without a title of their own carry the
    // program's name as the main window's title gives it.
    if (windowTitle().isEmpty())
        setWindowTitle(QString::fromUtf16(kApplicationCaption));
    // Set once by hand because the connection below reports later title changes, not the title the
    // window already has.
    QGuiApplication::setApplicationDisplayName(windowTitle());
    connect(this, &QWidget::windowTitleChanged, this,
            [](const QString& title) { QGuiApplication::setApplicationDisplayName(title); });
    _startCommands = std::make_unique<StartCommands>(*this, StartCommandServicesOf(_services));
    ApplyBarTexts();
    ApplySchemeCursor();
}

// The pages' frames go while the MDI area is whole: a page frame puts the
// area's edge back when it goes.
CMainFrame::~CMainFrame()
{
    // The menu font belongs to the whole application and would outlive this window, so the saved
    // one is put back.
    if (_menuFontChanged)
        QApplication::setFont(_savedMenuFont, "QMenu");
    StopClusterTimer();
    // StopClusterTimer returns without joining when the poller has already ended by itself. The
    // thread is still joinable then, and destroying a joinable std::thread ends the program.
    JoinClusterThread();
    // Stopped first, so that no tick can reach the frame while its pages are being taken apart.
    for (QTimer* timer : _timers)
        timer->stop();
    // The dialog was given a reference to *_downloadServer. As a child widget it would otherwise
    // be deleted by the base class, after that member is gone.
    delete _downloadDlg.data();
    // subWindowList returns a copy, so deleting the frames does not disturb the loop.
    const QList<QMdiSubWindow*> frames = _mdiArea->subWindowList();
    for (QMdiSubWindow* frame : frames)
        delete frame;
}

void CMainFrame::BuildLayout()
{
    _mdiArea->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    _statusBar->setObjectName(QStringLiteral("StatusBar"));
    _statusBar->setFixedHeight(kStatusBarHeightPx);
    _bottomBar->setObjectName(QStringLiteral("BottomBar"));
    _bottomBar->setFixedHeight(kBottomBarHeightPx);
    _alarmLine->setObjectName(QStringLiteral("BottomAlarmLine"));
    _alarmLine->setProperty("controlId", kAlarmLineControlId);
    // With more than one line the height is the row height times the count plus 2 pixels; with one
    // line or less the fixed single-line height applies. SetLastAlarmLines uses the same formula,
    // so the two must be changed together.
    _alarmLine->setFixedHeight(_alarmLineCount > 1 ? _alarmLineCount * kAlarmLineRowHeightPx + 2 : kAlarmLineHeightPx);

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_statusBar);
    // The stretch of 1 gives the page area the height the fixed bars leave, and also the height of
    // a bar that RecalcLayout hides.
    layout->addWidget(_mdiArea, 1);
    layout->addWidget(_alarmLine);
    layout->addWidget(_bottomBar);
    // The main window now owns client, and the layout has made the bars and the page area children
    // of client.
    setCentralWidget(client);
}

const StationSettings& CMainFrame::Settings() const
{
    // Asked anew on each call and not cached, so changed settings reach the next caller. The
    // reference should be used at once and not stored.
    const StationSettings* settings = _services.settings.Settings();
    return settings != nullptr ? *settings : kDefaultSettings;
}

int CMainFrame::RefreshTimeMs() const
{
    const int refresh = Settings().refreshTime;
    // Zero or less falls back to the default, because ActivePageWatchTick divides by twice this
    // value and the timers multiply it into their intervals.
    return refresh > 0 ? refresh : kDefaultRefreshTimeMs;
}

// The server checks come before the clocks, so language and text tables have been asked for before
// the first tick can be due. Calling this while the timers run would restart their intervals,
// which is why StartOperation avoids it.
void CMainFrame::StartTimers()
{
    RunServerStartChecks();
    StartTimerClocks();
    _services.server.StartAutoReplay();
}

void CMainFrame::RunServerStartChecks()
{
    _services.reloads.CheckLanguageAtStart();
    _services.reloads.FollowEasPanelSetting();
    // A load that returns 0 failed. Inverting the word makes it differ from the server's number,
    // so timer 4 loads again: a stored 5 becomes -6, and the next comparison with 5 finds a
    // change. RunFirstTick and HandleTimerPart4 use the same device.
    if (_services.reloads.LoadTextTablesFromServer() == 0)
        _saveChangesSnapshot[0] = ~_saveChangesSnapshot[0];
}

void CMainFrame::StartTimerClocks()
{
    const int refresh = RefreshTimeMs();
    // The flash rate is fixed; the other four clocks scale with the refresh time. At 500 ms timers
    // 1 to 4 tick after 1000, 2500, 5000 and 10000 ms.
    _timers[0]->start(kFlashIntervalMs);
    _timers[1]->start(2 * refresh);
    _timers[2]->start(5 * refresh);
    _timers[3]->start(10 * refresh);
    _timers[4]->start(20 * refresh);
    if (Settings().useJoystick != 0)
        _timers[5]->start(kJoystickIntervalMs);
    RestartKeyboardTimer();
}

void CMainFrame::StartOperation()
{
    // StartTimerClocks starts timer 0 whatever the settings are, so its state tells whether the
    // clocks run at all. ApplyJoystickSetting relies on the same sign.
    if (!_timers[0]->isActive()) {
        StartTimers();
        return;
    }
    // The splash page started the timers before any server answered: what
    // asks the servers comes now that one does.
    RunServerStartChecks();
    _services.server.StartAutoReplay();
}

void CMainFrame::RestartKeyboardTimer()
{
    // Stopped in either case, so that this also switches the keyboard timer off after
    // useDpKeyboard has been cleared.
    _timers[6]->stop();
    if (Settings().useDpKeyboard != 0)
        _timers[6]->start(kKeyboardIntervalMs);
}

void CMainFrame::ApplyJoystickSetting()
{
    // Before the timers run, starting them starts this one too.
    if (!_timers[0]->isActive())
        return;
    // A joystick timer that already runs is left alone, so applying unchanged settings does not
    // delay its next tick.
    if (Settings().useJoystick == 0)
        _timers[5]->stop();
    else if (!_timers[5]->isActive())
        _timers[5]->start(kJoystickIntervalMs);
}

int CMainFrame::TimerIntervalMs(int timerId) const
{
    // at() throws for an id outside the table; a negative id turns into a very large index and
    // throws too. A stopped timer reports 0 below, not the interval it last had.
    const QTimer* timer = _timers.at(static_cast<std::size_t>(timerId));
    return timer->isActive() ? timer->interval() : 0;
}

void CMainFrame::OnTimer(int timerId)
{
    const TimerActivity activity(TimerActivityName(timerId).data());
    // Ticks that come too early are dropped, not saved up. Whichever timer fires first after
    // start-up runs the first tick and then goes on with its own work below.
    if (_firstTickPending) {
        if (!_services.shell.IsStartupComplete())
            return;
        RunFirstTick();
    }
    switch (timerId) {
    case 0:
        FlashTick();
        break;
    case 1:
        DownloadProgressTick();
        ActivePageWatchTick();
        // The function is taken out before it is called, so it runs once. If choosing or showing
        // the page sets a new one, that one stays for the next tick.
        if (const std::function<int32_t()> choosePage = std::exchange(_pageOnNextTick, nullptr))
            DisplayPage(choosePage(), false);
        CarouselStep();
        EditedPageTouchTick();
        _services.stationChannels.WatchShutdownChannel(_shutdownState);
        _services.stationChannels.UpdateMouseMoveChannel();
        HandleActivateMimicChannel();
        HandleIndependentServerChannels();
        HandlePanelPcDevice();
        break;
    case 2:
        HandleTimerPart2();
        break;
    case 3:
        HandleTimerPart3();
        break;
    case 4:
        HandleTimerPart4();
        break;
    case 5:
        HandleJoystick();
        break;
    case 6:
        HandleDeskKeyboard();
        break;
    default:
        break;
    }
    // Comes after the switch, so on timer 0 it sees the phase FlashTick has just worked out.
    UpdateBars(timerId);
}

void CMainFrame::RunFirstTick()
{
    // Cleared before the work: if a start switch lets events through, a nested tick would
    // otherwise run the switches a second time.
    _firstTickPending = false;
    const std::string command = _services.shell.CommandLine();
    const bool selected = _startCommands->RunStartSwitches(command);
    // The start page is left out when RunStartSwitches returns true, since it would cover what a
    // switch has put up.
    if (!selected)
        ShowStartPage();
    if (_services.texts.UseAltLanguage() != 0) {
        // A result of 1 marks word 0 as changed, so timer 4 tries the text tables again. The bars
        // are refreshed with what is there in the meantime.
        if (LoadTexts() == 1)
            _saveChangesSnapshot[0] = ~_saveChangesSnapshot[0];
        RefreshBarsAndView();
    }
}

void CMainFrame::FlashTick()
{
    ++_flashCounter;
    // One second on, one second off at two ticks a second.
    const int32_t state = (_flashCounter & 2) == 0 ? 1 : 0;
    if (state != _flashState) {
        _flashState = state;
        _alarmLine->update();
        _statusBar->update();
        _bottomBar->update();
    }
    // The pages read the phase from the engine's host, so it goes there
    // before their flash event: bit 1 of the counter is clear while the
    // phase is on, bit 0 is the fast phase.
    _services.shell.SetFlashState(_flashCounter & 3);
    // Older pages and text pages do not get this event; UpdateBars passes the phase to them.
    if (ActiveViewKind() == CZentavialView::ViewKind::CurrentPage)
        _services.shell.RaiseFlashEvent(_flashCounter);
}

// The pair is ordered bottom, then top. Both are bool, so a swapped binding would still compile.
std::pair<bool, bool> CMainFrame::FullScreenBars() const { return _services.shell.FullScreenBars(); }

bool CMainFrame::BarSettingsChanged()
{
    const StationSettings& settings = Settings();
    const auto [bottom, top] = FullScreenBars();
    const std::array<int32_t, 3> current{bottom ? 1 : 0, settings.useButtomBarsOnFsm, top ? 1 : 0};
    if (current == _barVisibility)
        return false;
    // Asking stores the new state, so a change is reported once and the caller must act on it.
    // ActivePageWatchTick asks while a page is in front; a change made during a text page is
    // therefore found when a page is shown again.
    _barVisibility = current;
    return true;
}

void CMainFrame::DownloadProgressTick()
{
    bool running = false;
    DownloadStatusRecord status{};
    if (Settings().showDownloadStatus != 0) {
        if (_downloadServer == nullptr) {
            // The connection is looked up through the lambda on each use, because the mirror
            // server may be null now and set later, or have no connection at the moment.
            _downloadServer = std::make_unique<ConnectionFieldBusServer>([this]() -> CServerConnection* {
                const std::shared_ptr<IMirrorServer>& server = _services.deviceMirrors.server;
                return server != nullptr ? server->Connection() : nullptr;
            });
        }
        // A failed read counts as not running, so the dialog also closes when the server can no
        // longer be asked.
        running = _downloadServer->ReadDownloadStatus(status) && status.inProgress != 0;
    }
    if (!running) {
        // Deleting null does nothing, so this is harmless without a dialog, and the guarded
        // pointer is null again afterwards for the next download.
        delete _downloadDlg.data();
        return;
    }
    if (!_downloadDlg.isNull())
        return;
    _downloadDlg = new CDownloadDlg(this, *_downloadServer, &status, Settings().refreshTime);
    _downloadDlg->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    // Keeps the keyboard focus on the page the operator is using when the dialog appears.
    _downloadDlg->setAttribute(Qt::WA_ShowWithoutActivating);
    const QRect bar(_bottomBar->mapToGlobal(QPoint(0, 0)), _bottomBar->size());
    // Places the dialog directly above the bottom bar, moved in by 1/128 of its width: 15 pixels
    // for a bar 1920 wide.
    _downloadDlg->move(bar.left() + bar.width() / 128, bar.top() - _downloadDlg->frameGeometry().height());
    _downloadDlg->show();
}

void CMainFrame::ActivePageWatchTick()
{
    // With no page open the reminder below does not count either.
    if (ActiveChild() == nullptr)
        return;
    const CZentavialView::ViewKind kind = ActiveViewKind();
    auto* older = dynamic_cast<CMimicView*>(ActiveView());
    if (kind == CZentavialView::ViewKind::CurrentPage || kind == CZentavialView::ViewKind::OlderPage) {
        if (older != nullptr)
            OlderPageTimerWatch(*older);
        // The settings are compared on this timer and not signalled, so a bar that clears its own
        // full-screen flag disappears at the next tick.
        if (BarSettingsChanged()) {
            RecalcLayout();
            if (older != nullptr)
                older->UpdateVisibility();
        }
        _remindCounter = 0;
    } else {
        ++_remindCounter;
    }
    const int refresh = RefreshTimeMs();
    // Converts remindPageSec into periods of this timer, rounded to the nearest. With a refresh
    // time of 500 ms and 60 s this gives (500 + 60000) / 1000 = 60, so the reminder comes on the
    // 61st tick without a page in front.
    const int32_t limit = (refresh + Settings().remindPageSec * 1000) / (2 * refresh);
    if (_remindCounter > limit) {
        _remindCounter = 0;
        if (_pageDisplay != nullptr)
            _pageDisplay->ForgetCurrentPageKind();
    }
}

void CMainFrame::OlderPageTimerWatch(CMimicView& view)
{
    const StationSettings& settings = Settings();
    const int refresh = RefreshTimeMs();
    // A view whose timer has not ticked twice within two of this timer's
    // periods, though three of its own fit in them, has lost its timer.
    if (settings.useMimicTimerRestart == 0 || view.SetTimerStartCount() >= 3
        || 3 * settings.mimicRefreshTime >= 2 * refresh)
        return;
    char text[160];
    std::snprintf(text, sizeof text,
                  "Error Check MimicTimer Mimic:%d, m_iSetTimerStart:%d, MimicRefreshTime:%d, m_iGeneralRefreshTime:%d",
                  static_cast<int>(view.PageNumber()), static_cast<int>(view.SetTimerStartCount()),
                  settings.mimicRefreshTime, refresh);
    _services.log.LogError(text, "CMainFrame::HandleTimerPart1");
    view.RestartUpdates();
}

QMdiSubWindow* CMainFrame::ActiveChild() const
{
    if (QMdiSubWindow* child = _mdiArea->activeSubWindow())
        return child;
    // Before the window was activated the area names no active child; the
    // page on top is the one shown.
    const QList<QMdiSubWindow*> children = _mdiArea->subWindowList(QMdiArea::StackingOrder);
    return children.isEmpty() ? nullptr : children.back();
}

CZentavialView::ViewKind CMainFrame::ActiveViewKind() const
{
    const QMdiSubWindow* child = ActiveChild();
    // No child, an empty child and a view of an unknown class end up as Other, so callers need no
    // null test of their own.
    if (child == nullptr)
        return CZentavialView::ViewKind::Other;
    // Both page renderers' views live below the shell's view classes.
    if (dynamic_cast<const CMimicViewNew*>(child->widget()) != nullptr)
        return CZentavialView::ViewKind::CurrentPage;
    if (dynamic_cast<const CMimicView*>(child->widget()) != nullptr)
        return CZentavialView::ViewKind::OlderPage;
    const auto* view = dynamic_cast<const CZentavialView*>(child->widget());
    return view != nullptr ? view->Kind() : CZentavialView::ViewKind::Other;
}

// RecalcLayout takes true as "this view may cover the bars". Current pages and the splash view do
// so by kind, older pages by a flag in their document; text pages and other views keep the bars.
bool CMainFrame::IsActiveViewReady() const
{
    const CZentavialView::ViewKind kind = ActiveViewKind();
    if (kind == CZentavialView::ViewKind::OlderPage) {
        // Only a full-screen older page gives up the bars.
        const auto* older = dynamic_cast<const CMimicView*>(ActiveView());
        return older != nullptr && older->Document() != nullptr && older->Document()->Mimic().HasLayerFlagF();
    }
    return kind == CZentavialView::ViewKind::CurrentPage || kind == CZentavialView::ViewKind::Splash;
}

MimicFitSpace CMainFrame::OlderPageSpace() const
{
    MimicFitSpace space;
    // The corner is in screen coordinates, while the remaining values are plain sizes.
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    space.left = corner.x();
    space.top = corner.y();
    space.clientWidth = width();
    space.clientHeight = height();
    // The heights are passed whether or not the bars are visible; the flags below tell the page
    // which of them to count on a full-screen page.
    space.bottomBarHeight = _bottomBar->height();
    space.bottomAlarmLineHeight = _alarmLine->height();
    space.topBarHeight = _statusBar->height();
    const auto [bottom, top] = FullScreenBars();
    space.barsOnFullScreen = Settings().useButtomBarsOnFsm != 0;
    space.bottomBarOnFullScreen = bottom;
    space.topBarOnFullScreen = top;
    return space;
}

void CMainFrame::RecalcLayout()
{
    QMdiSubWindow* child = ActiveChild();
    if (child == nullptr)
        return;
    const StationSettings& settings = Settings();
    const bool fullScreen = IsActiveViewReady();
    const auto [bottom, top] = FullScreenBars();
    // Example: on a full-screen page with useButtomBarsOnFsm set, top true and bottom false, the
    // status bar stays and the bottom bar goes. The alarm line follows the bottom bar and has no
    // setting of its own. If useButtomBarsOnFsm is 0 the two flags have no effect.
    const bool statusShown = !fullScreen || (settings.useButtomBarsOnFsm != 0 && top);
    const bool bottomShown = !fullScreen || (settings.useButtomBarsOnFsm != 0 && bottom);
    _statusBar->setVisible(statusShown);
    _bottomBar->setVisible(bottomShown);
    _alarmLine->setVisible(bottomShown);
    if (bottomShown)
        _alarmLine->update();

    // A frameless maximised Qt child covers what the bars leave, which is
    // all the frame's own placement of the page amounts to; it has no
    // caption or menu to merge, so it is maximised in every case.
    if (!child->isMaximized())
        child->showMaximized();
}

void CMainFrame::SetLastAlarmLines(int32_t lineCount, bool force)
{
    // force lets a caller apply the height and layout again although the count is the same.
    if (lineCount == _alarmLineCount && !force)
        return;
    _alarmLineCount = lineCount;
    _alarmLine->setFixedHeight(lineCount > 1 ? lineCount * kAlarmLineRowHeightPx + 2 : kAlarmLineHeightPx);
    RecalcLayout();
}

void CMainFrame::PlaceOnScreen()
{
    const int32_t screen = _services.shell.ScreenNumber();
    // A number outside 1 to 3 skips the monitor rectangles as well as the placement.
    if (screen < 1 || screen > 3)
        return;
    const CMonitors monitors;
    // The shell keeps the rectangles of the first three monitors.
    for (std::size_t i = 0; i < 3 && i < monitors.Count(); ++i)
        _services.shell.SetMonitorRect(static_cast<int32_t>(i + 1), monitors.Rect(i));
    // Screen numbers start at 1 and monitor indexes at 0. If the configured monitor is not
    // connected, the window keeps its place, but the rectangles found have already been stored.
    const std::size_t index = static_cast<std::size_t>(screen - 1);
    if (monitors.Count() <= index)
        return;
    bool differentWidths = false;
    // Widths matter from three monitors on: screen 3 compares the first and the third monitor,
    // screens 1 and 2 the first and the second.
    if (monitors.Count() >= 3)
        differentWidths = screen == 3 ? monitors.WidthsDiffer(0, 2) : monitors.WidthsDiffer(0, 1);
    CMonitors::PlaceWindow(*this, monitors.Rect(index), differentWidths ? 1 : 0);
}

CMultiLingText& CMainFrame::MultiLingText()
{
    if (_texts == nullptr) {
        // The table is fetched once, when the object is made, but the language is asked through
        // the callback and so follows a later switch.
        _texts = std::make_unique<CMultiLingText>(CMultiLingText::Services{
            .texts = _services.texts.Texts(), .useAltLanguage = [this] { return _services.texts.UseAltLanguage(); }});
    }
    return *_texts;
}

void CMainFrame::RefreshBarsAndView()
{
    // The captions follow the language in use. A read that fails keeps the
    // last whole tables; the configuration's word tries again.
    if (!_services.bars.display.LoadTopButtonConfig()) {
        _services.log.LogError("The top buttons' captions and functions cannot be read again",
                               "CMainFrame::RefreshBarsAndView");
        InvertSaveChangesWord(kConfigurationWord);
    }
    _statusBar->RefreshButtons();
    _bottomBar->RedrawButtons();
    _bottomBar->RefreshButtonTexts();
    _alarmLine->RedrawAll();
    ApplyMenuFont();
    if (QMdiSubWindow* child = ActiveChild())
        child->update();
    update();
}

void CMainFrame::ApplyMenuFont()
{
    const std::u16string face = _services.texts.AltFontFace();
    const bool wanted = Settings().changeSystemMenuFont != 0 && _services.texts.UseAltLanguage() != 0 && !face.empty();
    // Acts when the wish changes and not on each refresh. A second pass with the alternative font
    // already set would save that font as the original, and the real one would be lost.
    if (wanted == _menuFontChanged)
        return;
    if (wanted) {
        _savedMenuFont = QApplication::font("QMenu");
        QFont font(QString::fromStdU16String(face));
        font.setPointSize(kMenuFontPoints);
        QApplication::setFont(font, "QMenu");
    } else {
        QApplication::setFont(_savedMenuFont, "QMenu");
    }
    _menuFontChanged = wanted;
}

void CMainFrame::ApplyLanguageToActiveView(int32_t useAltLanguage)
{
    _startCommands->ApplyLanguageToActiveView(useAltLanguage);
}

int32_t CMainFrame::LoadTexts()
{
    // Made here, once the application's text table exists: making it loads
    // the captions.
    const int32_t result = _texts == nullptr ? MultiLingText().LastLoadResult() : _texts->LoadTexts();
    // The alarm line's texts follow the captions and the language in use.
    ApplyLineSettings();
    return result;
}

std::u16string CMainFrame::GetCaption(int32_t textId) const
{
    // Reads without making the table, so a caption asked for too early is empty and does not start
    // a load. BarText puts its own word in then.
    return _texts != nullptr ? _texts->GetCaption(textId) : std::u16string();
}

std::u16string CMainFrame::GetAreaName(int32_t index) const
{
    if (_texts == nullptr || index < 0 || index >= CMultiLingText::kAreaNameCount)
        return {};
    return _texts->GetAreaName(index);
}

void CMainFrame::SetJobTexts(const std::u16string& jobName,
                             const std::array<std::u16string, kCabinTextCount>& cabinTexts)
{
    // Goes through MultiLingText(), so the first call may make the table and load the captions
    // with it.
    CMultiLingText& texts = MultiLingText();
    texts.JobName() = jobName;
    for (int i = 0; i < kCabinTextCount; ++i)
        texts.CabinText(i) = cabinTexts[static_cast<std::size_t>(i)];
}

std::u16string CMainFrame::GetCabinText(int32_t index) const
{
    if (_texts == nullptr || index < 0 || index >= kCabinTextCount)
        return {};
    return _texts->GetCabinText(index);
}

std::u16string CMainFrame::GetDateTimeFormat() const { return _statusBar->GetDateTimeFormat(); }

bool CMainFrame::IsChannelPageShown() const
{
    // A text page in front hides the channel page shown last.
    const CZentavialView::ViewKind kind = ActiveViewKind();
    return _pageDisplay != nullptr && _pageDisplay->HasActivePage()
        && _pageDisplay->GetLastPage() == PageDisplay::kChannelPage
        && (kind == CZentavialView::ViewKind::CurrentPage || kind == CZentavialView::ViewKind::OlderPage);
}

int32_t CMainFrame::GetSelectedChannel() const { return _selectedChannel; }

void CMainFrame::StopLocalHorn()
{
    // The operator's stop also ends the wait for the cluster's.
    StopClusterTimer();
    // StopClusterTimer leaves the horn alone when its poller had already ended, so the horn is
    // stopped here in any case.
    _horn.Stop();
}

bool CMainFrame::PlayOverLocalHorn(const std::string& file) { return _horn.PlayOver(file); }

void CMainFrame::OnServerDetailsChanged(const IoServerDetails&)
{
    // The servers' reads may run on other threads: the views change here.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (auto* older = dynamic_cast<CMimicView*>(ActiveView()))
                older->RequestForcedRefresh();
            _statusBar->RefreshTime();
        },
        QThread::currentThread() == thread() ? Qt::DirectConnection : Qt::QueuedConnection);
}

void CMainFrame::ExecutePageCommand(int32_t command)
{
    // The group overview and the default page end a button's stepping.
    if (command == 1 || command == 3)
        ClearCurrentButton();
    if (_pageDisplay != nullptr)
        _pageDisplay->ExecutePageCommand(command);
}

void CMainFrame::OpenTextPage(TextPage page)
{
    if (page == TextPage::LogFile)
        OnSelectLogFile();
    else
        OpenAlarmTextPage(page);
}

ITextPageView* CMainFrame::ActiveTextPage() const
{
    const QMdiSubWindow* child = ActiveChild();
    return child != nullptr ? dynamic_cast<ITextPageView*>(child->widget()) : nullptr;
}

// --- alarm text pages ---

void CMainFrame::OpenAlarmTextPage(TextPage page)
{
    if (page == TextPage::LogFile || !_textPageServices.has_value())
        return;
    // The pages' lines follow the alarm line's texts, dates and flashing.
    AlarmTextPageWindows::Open(static_cast<AlarmTextPageWindows::Page>(page), _mdiArea, _childStack, ActiveChild(),
                               this, *_textPageServices, _alarmLine->GetPainter().GetSettings());
    RecalcLayout();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!_closingByProgram) {
        // The window manager's close (Alt+F4, the title bar) is the guarded
        // exit too: the window stays until that exit closes it. Run after
        // this event, since a close inside it would be ignored.
        event->ignore();
        QTimer::singleShot(0, this, [this] { OnCommand(FrameCommands::kAppExit); });
        return;
    }
    _childStack.DestroyAll();
    QMainWindow::closeEvent(event);
}

// --- commands, keys, bar buttons and function keys ---

void CMainFrame::OnBarButton(int32_t commandId) { _commands->OnBarButton(commandId); }

bool CMainFrame::StepCurrentButton(bool pageDown) { return _commands->StepCurrentButton(pageDown); }

void CMainFrame::OnCommand(int32_t commandId) { _commands->OnCommand(commandId); }

void CMainFrame::HandleAckButton() { _commands->HandleAckButton(); }

void CMainFrame::ExecuteKeyFunction(int32_t action) { _commands->ExecuteKeyFunction(action); }

QWidget* CMainFrame::ActiveView() const
{
    const QMdiSubWindow* child = ActiveChild();
    // Callers put the result straight into dynamic_cast, which accepts null and returns null.
    return child != nullptr ? child->widget() : nullptr;
}

// The page display keeps the group of the group page, which the group lists
// of the pages read through the host.
int32_t CMainFrame::GetCurrentGroupNumber() const
{
    return _pageDisplay != nullptr ? _pageDisplay->GetGroupPageGroup() : 0;
}

void CMainFrame::SetCurrentGroupNumber(int32_t group)
{
    if (_pageDisplay != nullptr)
        _pageDisplay->SetGroupPageGroup(group);
}

void CMainFrame::SetWantedGroup(int32_t group)
{
    if (_pageDisplay != nullptr)
        _pageDisplay->SetWantedGroup(group);
}

void CMainFrame::PostCommand(int32_t commandId)
{
    // A double click's two releases may both come before the queued command
    // runs: the group page opens once, for the group asked for last.
    if (commandId == kCommandGroupPage) {
        if (_groupPageCommandQueued)
            return;
        _groupPageCommandQueued = true;
    }
    QTimer::singleShot(0, this, [this, commandId] {
        if (commandId == kCommandGroupPage)
            _groupPageCommandQueued = false;
        OnCommand(commandId);
    });
}

bool CMainFrame::GetTopButtonPageRecord(int32_t index, TopButtonFlags& flags) const
{
    // Callers count the top buttons from 0 and the status bar from 1: index 0 asks for button 1.
    return _statusBar->GetButtonInfo(index + 1, flags);
}

void CMainFrame::OnSelectColorScheme(int32_t commandId) { _startCommands->OnSelectColorScheme(commandId); }

void CMainFrame::SetSelectedChannel(int32_t channelNumber) { _selectedChannel = channelNumber; }

void CMainFrame::OnUseAlternativeLanguage() { _startCommands->OnUseAlternativeLanguage(); }

void CMainFrame::OnDisplayLocalTime() { _startCommands->OnDisplayLocalTime(); }

void CMainFrame::SelectServer(int32_t server) { _startCommands->SelectServer(server); }

// --- timers 2 to 4 ---

void CMainFrame::HandleTimerPart2()
{
    IAlarmState& alarms = _services.alarms;
    // A failed read stores zeros only with every server lost: then the
    // indicator and the group buttons clear instead of showing the last
    // alarms. One failed call while a server is usable keeps the last
    // counts, as the alarm line keeps its lines: "no alarms" would be a
    // wrong answer, not a missing one.
    AlarmGroupTable groups{};
    // groups stays zeroed after a failed read, so it must not be stored unless the connection is
    // lost.
    if (alarms.GetAlarmGroups(groups))
        alarms.StoreAlarmGroups(groups);
    else if (alarms.ConnectionLost())
        alarms.StoreAlarmGroups(AlarmGroupTable{});
    AlarmCountRecord counts{};
    const bool countsRead = alarms.CountAlarms(counts);
    if (countsRead) {
        // After an outage or a switch-over the alarms silenced before are
        // no new ones.
        const int32_t unacknowledged = counts.entries[0].unacknowledged;
        // A rise sounds the horn, a fall just lowers the mark. From 3 to 5 it sounds; down to 4 it
        // stays quiet and remembers 4, so a return to 5 sounds again. A failed read leaves the
        // mark as it was.
        if (unacknowledged > _unacknowledgedSeen)
            StartClusterTimer();
        _unacknowledgedSeen = unacknowledged;
    }
    if (countsRead || alarms.ConnectionLost()) {
        // A failed call may have filled part of the record, so the zeros are set afresh before
        // they are stored.
        if (!countsRead)
            counts = AlarmCountRecord{};
        _alarmCounts = counts;
        alarms.StoreAlarmCounts(counts);
    }
    // At least one entry is asked for, since the setting may be 0 or less and a negative size
    // would become a huge vector.
    const int32_t capacity = std::max(1, Settings().maxLinesLastAlarm);
    std::vector<AlarmListEntry> entries(static_cast<std::size_t>(capacity));
    // The old bytes go in as the starting values and are copied back only after a successful read,
    // so a failed one cannot look like a falling bit.
    uint8_t flagsA = _lastAlarmFlags[0];
    uint8_t flagsB = _lastAlarmFlags[1];
    if (alarms.GetLastAlarms(capacity, entries, flagsA, flagsB)) {
        const auto fell = [](uint8_t before, uint8_t now) {
            // From 0x02 to 0x00 counts as a fall; from 0x02 to 0x03 does not, because bit 1 is
            // still set. Other bits have no influence.
            return (before & kLastAlarmHornBit) != 0 && (now & kLastAlarmHornBit) == 0;
        };
        if (fell(_lastAlarmFlags[0], flagsA) || fell(_lastAlarmFlags[1], flagsB))
            StartClusterTimer();
        _lastAlarmFlags = {flagsA, flagsB};
        alarms.StoreLastAlarmFlags(flagsA, flagsB);
        _lastAlarms = std::move(entries);
    } else if (alarms.ConnectionLost()) {
        // The bytes stay, the alarms do not: with every server lost the
        // alarm line shows none rather than old ones as current.
        _lastAlarms.clear();
    }
    // One failed call while a server is usable keeps the lines: "no alarms"
    // would be a wrong answer, not a missing one.
    const AlarmGroupCounts& first = _alarmCounts.entries[0];
    // Unacknowledged alarms take precedence: 1 if there are some, 2 if there are none but
    // acknowledged ones are still active, otherwise 0.
    _alarmButtonState = first.unacknowledged != 0 ? 1 : first.acknowledgedActive != 0 ? 2 : 0;
    _bottomBar->SetAlarmButtonState(_alarmButtonState);
    _alarmLine->SetAlarms(static_cast<int>(_lastAlarms.size()), _lastAlarms);
    // The stored table is used and not the local one, which is all zeros after a failed read while
    // the stored table still has the last good counts.
    if (const AlarmGroupTable* table = alarms.AlarmGroups())
        UpdateButtonAlarmStates(*table);
    HandleServerAddressChannels();
}

void CMainFrame::UpdateButtonAlarmStates(const AlarmGroupTable& groups)
{
    ButtonFunctions* buttons = _services.buttons.Buttons();
    if (buttons == nullptr)
        return;
    const bool eas = _services.eas.EasFunctionAvailable();
    for (int32_t button = 1; button <= CRebarCtrl::kButtonCount; ++button) {
        // Runs for the EAS buttons too, before they may be skipped, so the sums kept in the button
        // table stay current.
        const int32_t state = buttons->UpdateAlarmSums(button, groups);
        // Buttons 7 and 14 show the EAS panel's state then.
        const bool easButton = button == CRebarCtrl::kEasButton || button == CRebarCtrl::kEasSecondButton;
        // An EAS button is left to the panel only if its own count is 0; otherwise it shows its
        // alarm state like the rest.
        if (eas && easButton && buttons->Count(button) == 0)
            continue;
        _statusBar->SetButtonState(button, state);
    }
}

void CMainFrame::HandleTimerPart3()
{
    const StationSettings& settings = Settings();
    if (settings.useScreenSaver == 0)
        _services.shell.SwitchScreenSaverOff();
    DimmingSync();

    int32_t localTime = 0;
    // The server's choice wins: a differing local setting is overwritten, and OnTimeChange then
    // lets the views follow.
    if (_services.localTime.ServerDisplayLocalTime(localTime) && localTime != _services.localTime.DisplayLocalTime()) {
        _services.localTime.SetDisplayLocalTime(localTime);
        OnTimeChange();
    }

    int32_t logValue = 0;
    bool replay = false;
    bool logging = false;
    // The conditions run from cheap to costly and stop at the first that fails: a configured
    // channel, a readable value, a known logging state and no replay. Nothing is forced while a
    // replay runs.
    if (settings.startStopLogChannel > 0 && _services.channels.ReadChannelInt(settings.startStopLogChannel, logValue)
        && _services.server.ReadLoggingState(replay, logging) && !replay) {
        // A command goes out just when channel and server disagree. With the channel at 1 and
        // logging already on, neither branch is taken.
        if (logValue != 0 && !logging)
            ForceLogging(1);
        else if (logValue == 0 && logging)
            ForceLogging(0);
    }
}

void CMainFrame::ForceLogging(int32_t on)
{
    // A refused command is logged here; the next tick of timer 3 compares again and so repeats it.
    if (!_services.server.ForceCommand(kLoggingCommand, on))
        _services.log.LogRefusedCommand(kLoggingCommand, on);
}

void CMainFrame::DimmingSync()
{
    if (_skipDimmingSync) {
        // The flag skips a single pass; the following tick compares again.
        _skipDimmingSync = false;
        return;
    }
    const StationSettings& settings = Settings();
    const bool tinted = _services.schemes.TintedSchemes();
    const IniValue<int32_t> dimming = _services.schemes.ReadDimming();
    // A station INI that cannot be read says nothing about the wanted
    // scheme: the scheme and the dimming channel stay as they are.
    if (!dimming.Read())
        return;
    // The INI counts schemes from 1 and the code from 0: a stored 3 means scheme 2.
    int32_t wanted = *dimming - 1;
    const int32_t current = SchemeIndex::NumberOf(_services.schemes.CurrentIndex(), tinted);
    int32_t channelValue = 0;
    if (settings.dimmingChannel > 0 && _services.channels.ReadChannelInt(settings.dimmingChannel, channelValue)) {
        // Decides which side is newer. If the INI agrees with the scheme in use, a differing
        // channel value is the new wish. If the INI differs, it was changed last and is written to
        // the channel. Example: INI 3 with scheme 1 in use writes 2 and selects scheme 2; next
        // time both agree, so a 0 written to the channel from elsewhere selects scheme 0.
        if (wanted == current)
            wanted = channelValue;
        else
            _services.channels.WriteChannelValue(settings.dimmingChannel, wanted);
    }
    // The channel can hold any number, so the wish is brought into the range of existing schemes
    // before it becomes a command id.
    wanted = SchemeIndex::Limited(wanted, _services.schemes.Count(), tinted);
    if (wanted != current)
        OnSelectColorScheme(kColorSchemeCommandBase + wanted);
}

void CMainFrame::HandleTimerPart4()
{
    // Without a server the snapshot is not touched, so changes made during an outage are found at
    // the first check afterwards.
    if (!_services.server.HasUsableConnection())
        return;
    IConfigurationReloads& reloads = _services.reloads;
    _bottomBar->RefreshButtonTexts();
    reloads.CheckJobAndRoleMessages();
    reloads.RunStationIniUpload();

    SaveChangesStatus status{};
    if (reloads.GetSaveChangesStatus(status)) {
        std::array<int32_t, 6> words = Words(status);
        // The comparisons use this copy, because the steps below can change _saveChangesSnapshot
        // while they run.
        const std::array<int32_t, 6> seen = _saveChangesSnapshot;
        // A reload that failed keeps what the station had; its word is left
        // differing, so the next check tries again.
        if (words[1] != seen[1]) {
            if (!reloads.RebuildTextTables())
                words[1] = ~words[1];
            // The page is restarted whether or not the rebuild succeeded.
            RestartActiveOlderPage();
        }
        if (words[0] != seen[0]) {
            if (reloads.LoadTextTablesFromServer() != 0)
                ApplyLanguageToActiveView(_services.texts.UseAltLanguage());
            else
                words[0] = ~words[0]; // the next check tries again
        }
        // Words 3 to 5 stand for single reloads and are looked at while word 2 is unchanged. A
        // change in word 2 runs ReloadServerConfiguration in their place, and their new numbers
        // are then taken over without a reload of their own.
        if (words[2] == seen[2]) {
            if (words[3] != seen[3] && !reloads.ReloadTableConfiguration())
                words[3] = ~words[3];
            if (words[4] != seen[4] && !reloads.ReloadGroups())
                words[4] = ~words[4];
            if (words[5] != seen[5] && !reloads.ReloadPageCycle())
                words[5] = ~words[5];
        } else if (reloads.ReloadServerConfiguration()) {
            RefreshBarsAndView();
            RestartActiveOlderPage();
        } else {
            words[2] = ~words[2];
        }
        _saveChangesSnapshot = words;
    }
    // These steps run even when the change numbers could not be read, since they do not depend on
    // them.
    reloads.RetryColorTable();
    _startCommands->BuildLocalPageListIfWanted();
    reloads.FollowEasPanelSetting();
}

void CMainFrame::RestartActiveOlderPage()
{
    // Current pages are not touched: the cast gives null for them, as it does for text pages and
    // an empty area.
    if (auto* older = dynamic_cast<CMimicView*>(ActiveView()))
        older->RestartUpdates();
}

// --- cluster horn ---

std::string CMainFrame::HornFile() const
{
    // Without OPERATELOCALHORN the reasons are kept without a sound.
    const StationSettings& settings = Settings();
    return settings.operateLocalHorn != 0 ? settings.waveFile : std::string();
}

void CMainFrame::StartClusterTimer()
{
    // The reason is recorded before FollowHorn looks, because FollowHorn starts the poller only if
    // a reason is there.
    _horn.Sound(LocalHorn::kNewAlarm, HornFile());
    FollowHorn();
}

void CMainFrame::SetBorderHorn(int32_t kind, bool on)
{
    // Kinds outside the range are ignored, so BorderReason gets a kind between 0 and kBorderKinds
    // - 1.
    if (kind < 0 || kind >= LocalHorn::kBorderKinds)
        return;
    // The patrol kind does not use the on argument. Its first call arms the horn, and from then on
    // FollowPatrolWarning drives it; exchange returns the old value, so later calls change
    // nothing. A negative _patrolWarning means no warning has been told yet.
    if (kind == kPatrolTimerBorder) {
        // The border reads the record a failed fetch left zeroed; only a
        // fetched warning is one.
        if (!_patrolHornArmed.exchange(true) && _patrolWarning.load() >= 0)
            FollowPatrolWarning(_patrolWarning.load() != 0);
        return;
    }
    _horn.Hold(LocalHorn::BorderReason(kind), on, HornFile());
    FollowHorn();
}

void CMainFrame::FollowPatrolWarning(bool warning)
{
    // Stored before the armed flag is read, while SetBorderHorn arms first and reads the warning
    // second. If the two run at the same time, at least one of them sees what the other wrote, so
    // a warning is not lost between them.
    _patrolWarning = warning ? 1 : 0;
    // Followed whatever page is shown: a warning that ends and starts again
    // while its border's page is away is a new reason.
    if (!_patrolHornArmed.load())
        return;
    _horn.Hold(LocalHorn::BorderReason(kPatrolTimerBorder), warning, HornFile());
    FollowHorn();
}

void CMainFrame::FollowHorn()
{
    {
        // The poller stops the horn and ends under this lock: a reason told
        // now was either silenced by that stop or finds the poller ended.
        std::lock_guard lock(_clusterMutex);
        // A running poller covers a further reason too, so no second thread is started.
        if (_horn.HasReason() && _clusterTimerRunning.load() != 0)
            return;
    }
    if (!_horn.HasReason()) {
        EndClusterPoller();
        return;
    }
    // A poller that saw the horn stopped has ended by itself.
    JoinClusterThread();
    const StationSettings& settings = Settings();
    // Set before the thread starts, because its loop tests the flag at once. It is set without a
    // cluster as well, so that StopClusterTimer still finds something to stop when no thread was
    // made.
    _clusterTimerRunning = 1;
    // The name is cut and copied here; the thread gets its own string and does not read the
    // settings while they may change.
    const std::string cluster = settings.clusterName.substr(0, kClusterNameMaxLength);
    if (settings.clusterFlag != 0)
        _clusterThread = std::thread([this, cluster] { ClusterPoll(cluster); });
}

void CMainFrame::ClusterPoll(std::string clusterName)
{
    ThreadActivityScope activity("ClusterTimer");
    while (_clusterTimerRunning.load() != 0) {
        int32_t stopped = 0;
        // A failed call and an answer of 0 are treated alike: the poller waits and asks again. The
        // flag goes along so that the call can end early when the horn is stopped here.
        if (_services.alarms.GetClusterStopHornOff(clusterName, stopped, _clusterTimerRunning) && stopped != 0) {
            // The horn's own stop, which also ends a sound played over it
            // and every reason it sounded for; one step with the poller's
            // end for FollowHorn.
            std::lock_guard lock(_clusterMutex);
            _horn.Stop();
            _clusterTimerRunning = 0;
            break;
        }
        std::unique_lock lock(_clusterMutex);
        // Sleeps for one interval but wakes early once the flag has dropped. The condition is
        // tested before the first wait too, so a stop that came just before it is noticed.
        _clusterWake.wait_for(lock, std::chrono::milliseconds(kClusterPollIntervalMs),
                              [this] { return _clusterTimerRunning.load() == 0; });
    }
    activity.Finish();
}

bool CMainFrame::EndClusterPoller()
{
    // exchange lets one caller see the 1, so the ending runs once. False means that nothing was
    // running, or that the poller had ended by itself.
    if (_clusterTimerRunning.exchange(0) == 0)
        return false;
    {
        // The empty lock closes a gap. Without it the flag could drop and the wake-up pass between
        // the poller's test and its sleep, and the join below would wait a full interval. After it
        // the poller either sees 0 or is already asleep and is woken.
        std::lock_guard lock(_clusterMutex);
    }
    _clusterWake.notify_all();
    // The poller checks the flag at least every poll interval, and its
    // remote call ends as the flag drops.
    JoinClusterThread();
    return true;
}

void CMainFrame::StopClusterTimer()
{
    // When the poller has ended by itself, it has stopped the horn already and nothing more is
    // done here.
    if (!EndClusterPoller())
        return;
    if (!_horn.Stop())
        _services.sound.Play(std::string());
}

void CMainFrame::JoinClusterThread()
{
    // False when no thread was made, as with clusterFlag 0, or when it was joined before; join()
    // would throw then.
    if (_clusterThread.joinable())
        _clusterThread.join();
}

void CMainFrame::ShowMaximized()
{
    FillAvailableScreen();
    showMaximized();
}

void CMainFrame::FillAvailableScreen()
{
    // A window without a screen takes the primary one. If there is none either, the geometry stays
    // unchanged.
    const QScreen* shown = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (shown != nullptr)
        setGeometry(shown->availableGeometry());
}

// Without a dialog of its own, the start-up dialog's last step stands for
// it: the server connection was started by start-up itself, so the splash
// view's first showing starts the timers, whose ticks wait for start-up to
// have finished.
bool CMainFrame::OpenSplashPage()
{
    // The document belongs to the main window and the view to its page frame, so the document is
    // still there when the page goes.
    auto* document = new CZentavialDoc(this);
    auto* frame = new CChildD2DFrame(_mdiArea);
    auto* view = new CSplashView(*document, static_cast<IStartupDialogOpener&>(*this), nullptr,
                                 static_cast<uint32_t>(Settings().splashBackgroundColor));
    frame->setWidget(view);
    _mdiArea->addSubWindow(frame);
    frame->showMaximized();
    view->OnInitialUpdate();
    RecalcLayout();
    return true;
}

void CMainFrame::CloseMainWindow()
{
    // closeEvent lets the window go only with this flag set. If the close is refused the flag is
    // taken back, so a later Alt+F4 goes through the guarded exit again.
    _closingByProgram = true;
    if (!close())
        _closingByProgram = false;
}

void CMainFrame::BringToFront()
{
    raise();
    activateWindow();
    setFocus();
}

void CMainFrame::PlaceCursorAtBottomRight() { QCursor::setPos(frameGeometry().bottomRight()); }

void CMainFrame::OnServerStatusMessage(uint32_t wParam, int32_t lParam)
{
    // The pair is kept before it is handled, so code reached from OnConnectionState already finds
    // the new status.
    _lastServerStatus = {wParam, lParam};
    OnConnectionState(wParam, lParam);
}

void CMainFrame::RequestEasPage() { _commands->RequestEasPage(); }

void CMainFrame::OnDeskKeyboardKey(int32_t virtualKey, bool shiftHeld, bool controlHeld, bool keyDown)
{
    HandleDeskKeyboardKey(virtualKey, shiftHeld, controlHeld, keyDown);
}

void CMainFrame::EndReplayOnExit() { _commands->CloseReplayPlayer(); }

void CMainFrame::SetSaveChangesNumber(int32_t byteOffset, int32_t changeNumber)
{
    // The numbers start-up loaded with: timer 4 reloads only what changed after.
    const std::size_t word = static_cast<std::size_t>(byteOffset / 4);
    if (byteOffset >= 0 && byteOffset % 4 == 0 && word < _saveChangesSnapshot.size())
        _saveChangesSnapshot[word] = changeNumber;
}

void CMainFrame::SetEditedPage(const std::filesystem::path& page) { _editedPage = page; }

void CMainFrame::EditedPageTouchTick()
{
    const int32_t countdown = _startCommands->EditedPageCountdown();
    // A countdown of 0 means that nothing is waiting, even if a page is named.
    if (_editedPage.empty() || countdown == 0)
        return;
    // Despite its name the countdown grows, by one period of timer 1 at each tick. With a refresh
    // time of 500 ms, a limit of 3000 and a start at 1 it goes to 1001 and 2001, and the third
    // tick reaches 3001 and touches the file.
    const int32_t grown = countdown + 2 * RefreshTimeMs();
    if (grown <= Settings().fixTrendScRefreshTime) {
        _startCommands->SetEditedPageCountdown(grown);
        return;
    }
    // A newer file makes the page read again when it is next shown.
    std::error_code error;
    if (std::filesystem::exists(_editedPage, error))
        std::filesystem::last_write_time(_editedPage, std::filesystem::file_time_type::clock::now(), error);
    _editedPage.clear();
    _startCommands->SetEditedPageCountdown(0);
}

// --- log file page ---

void CMainFrame::OnSelectLogFile() { LogFiles().OnSelectLogFile(); }

void CMainFrame::OnLogFilePageOpening()
{
    QMdiSubWindow* child = ActiveChild();
    // The log file page shown already is replaced by the log file windows.
    if (child == nullptr || child->widget() == nullptr || child->widget() == LogFiles().LogView())
        return;
    _childStack.HideOrDestroy(child);
}

void CMainFrame::SetLogFileServices(const LogFileServices& services) { LogFiles().SetServices(services); }

LogFileWindows& CMainFrame::LogFiles()
{
    if (_logFileWindows == nullptr)
        _logFileWindows = std::make_unique<LogFileWindows>(_mdiArea, this, static_cast<ILogFilePageListener&>(*this));
    return *_logFileWindows;
}

// --- pages by number ---

void CMainFrame::SetPageDisplay(std::unique_ptr<PageDisplay> pageDisplay) { _pageDisplay = std::move(pageDisplay); }

// 0 is the answer as long as no page display has been set.
int32_t CMainFrame::CurrentPageKind() const { return _pageDisplay != nullptr ? _pageDisplay->GetCurrentPageKind() : 0; }

bool CMainFrame::DisplayPage(int32_t pageNumber, bool startFlag)
{
    return _pageDisplay != nullptr && _pageDisplay->DisplayPage(pageNumber, startFlag);
}

void CMainFrame::ShowOrReloadMimic(int32_t pageNumber)
{
    // An older page that is already in front restarts in place. The same number shown by the
    // current renderer does not match this cast and goes through DisplayPage.
    if (auto* older = dynamic_cast<CMimicView*>(ActiveView()); older != nullptr && older->PageNumber() == pageNumber) {
        older->RestartUpdates();
        return;
    }
    DisplayPage(pageNumber, false);
}

void CMainFrame::ShowAlarmPage()
{
    if (_pageDisplay != nullptr)
        _pageDisplay->ShowAlarmPage();
}

void CMainFrame::ShowStartPage()
{
    // Counts the requests, also those that come before a page display is set and so show nothing.
    ++_startPageRequests;
    if (_pageDisplay != nullptr)
        _pageDisplay->ShowStartPage();
}

// --- the bars ---

void CMainFrame::OnSystemInformation() { ShowSystemInformationDialog(); }

void CMainFrame::ShowSystemInformationDialog()
{
    const SystemInformationServices* services = _services.systemInformation;
    if (services == nullptr)
        return;
    // Made at the first request and reused afterwards. If Qt has deleted it meanwhile, the guarded
    // pointer is null and a new dialog is made.
    if (_systemInformation == nullptr)
        _systemInformation = new CSystemInformationDlg(services->servers, services->station, services->texts,
                                                       &_services.password, this);
    _systemInformation->ShowSystemInformationDialog(this);
}

CSystemInformationDlg* CMainFrame::GetSystemInformationDialog() const { return _systemInformation.data(); }

void CMainFrame::RecolourBars()
{
    _statusBar->ApplyColors();
    _alarmLine->RedrawAll();
    _bottomBar->ReloadButtonIcons();
    SchemeDialogColors::Reapply();
    ApplySchemeCursor();
}

void CMainFrame::ApplySchemeCursor()
{
    // Null means that the scheme has no cursor of its own; unsetCursor then also removes the one
    // an earlier scheme had set.
    const QCursor* chosen = _schemeCursors.Choose(_services.schemes.TintedSchemes(), _services.schemes.CurrentIndex());
    if (chosen != nullptr)
        setCursor(*chosen);
    else
        unsetCursor();
}

QWidget* CMainFrame::StatusBar() const { return _statusBar; }

QWidget* CMainFrame::BottomBar() const { return _bottomBar; }

QWidget* CMainFrame::BottomAlarmLine() const { return _alarmLine; }

// Gives the alarm line its settings at construction, before captions exist, so the texts are
// missing here. ApplyLineSettings fills them in later.
CChanLines::Settings CMainFrame::AlarmLineSettings()
{
    CChanLines::Settings lines;
    lines.tagNumberMode = Settings().displayTagNameChannelNrMode;
    lines.separator = Settings().decimalSeparator;
    lines.decimalPoint = lines.separator == u".";
    lines.format = &_ownBarServices;
    lines.fonts = _services.bars.listFonts;
    // The colours are asked through callbacks at the time of use, so a change of scheme or dimming
    // needs no new settings.
    lines.status.dimColor = [this](uint32_t color) { return _services.bars.display.DimColor(color); };
    lines.status.currentNotAvailableColor = [this] { return _services.bars.display.NotAvailableColor(); };
    return lines;
}

std::u16string CMainFrame::BarText(int32_t textId, std::u16string_view fallback) const
{
    std::u16string text = GetCaption(textId);
    return text.empty() ? std::u16string(fallback) : text;
}

bool CMainFrame::CanAcknowledge() const { return _services.bars.acknowledge.CanAcknowledge(); }

// Once the frame is whole: the texts are members after the bars.
void CMainFrame::ApplyBarTexts()
{
    // While no text table exists the captions come back empty, and the line starts with the
    // fallback words. LoadTexts calls ApplyLineSettings again once they can be read.
    ApplyLineSettings();
    _statusBar->RefreshButtons();
    _bottomBar->RefreshButtonTexts();
    _bottomBar->ReloadButtonIcons();
}

// The text pages take theirs from the alarm line when they open, and again
// whenever the line's change.
void CMainFrame::ApplyLineSettings()
{
    if (_alarmLine == nullptr)
        return;
    // A reference into the alarm line's painter: the assignments below change the live settings,
    // and RedrawAll makes them visible. The open text pages are updated from the same object
    // afterwards.
    CChanLines::Settings& lines = _alarmLine->GetPainter().GetSettings();
    lines.tagNumberMode = Settings().displayTagNameChannelNrMode;
    lines.markerText = BarText(10124, u"m");
    // Example: if caption 10702 is missing or empty, the line shows "Roc".
    lines.rocText = BarText(10702, u"Roc");
    lines.averageText = BarText(10701, u"Average:");
    lines.sensorFailText = BarText(10703, u"Sensfail");
    lines.status.notAvailableText = BarText(10718, u"UnAvailabl");
    lines.status.inhibitText = BarText(10705, u"Inhibit");
    lines.status.skippedText = BarText(10706, u"Skipped");
    lines.status.rateText = BarText(10704, u"Rate!");
    lines.status.averageText = BarText(10711, u"Average!");
    _alarmLine->RedrawAll();
    AlarmTextPageWindows::TakeLineSettings(_mdiArea, lines);
    // The log file page made its lines from the settings, not the line's.
    if (CLogFileView* log = _logFileWindows != nullptr ? _logFileWindows->LogView() : nullptr)
        log->TakeStationSettings();
}

void CMainFrame::UpdateBars(int timerId)
{
    if (timerId == 0) {
        // Compared with a state of its own, since FlashTick has already updated _flashState. The
        // bars are told once for each change of phase.
        if (_flashState != _barFlashState) {
            _barFlashState = _flashState;
            _statusBar->SetFlashState(_flashState != 0);
            _bottomBar->SetFlashState(_flashState != 0);
            _alarmLine->FlashTick();
            // Older pages and text pages exclude each other here. A current page matches neither
            // and has had its flash event from FlashTick.
            if (auto* older = dynamic_cast<CMimicView*>(ActiveView()))
                older->Blink(_flashState != 0 ? 1 : 0);
            else if (ITextPageView* page = ActiveTextPage())
                page->SetFlashState(_flashState);
        }
    }
}

void CMainFrame::OnBarCommand(int32_t commandId) { _commands->OnBarCommand(commandId); }

void CMainFrame::RepaintActiveView()
{
    // Takes the area's active window and not ActiveChild(), so nothing is repainted while the area
    // names none.
    if (QMdiSubWindow* child = _mdiArea->activeSubWindow()) {
        child->update();
        // A text page is told through InvalidateScreen and not by a plain update of the view.
        if (auto* textPage = dynamic_cast<CPageView*>(child->widget()))
            textPage->InvalidateScreen();
        else if (QWidget* view = child->widget())
            view->update();
    }
}

// --- start page, command channel, connection messages, settings commands ---

void CMainFrame::OnConnectionState(uint32_t status, int32_t slot) { _startCommands->OnConnectionState(status, slot); }

void CMainFrame::OnTimeChange() { _startCommands->OnTimeChange(); }

void CMainFrame::HandleIndependentServerChannels() { _startCommands->HandleIndependentServerChannels(); }

void CMainFrame::InvertSaveChangesWord(int index)
{
    int32_t& word = _saveChangesSnapshot.at(static_cast<std::size_t>(index));
    // Inverting twice gives the old number back, so call this once per failed reload. A wrong
    // index throws from at() above.
    word = ~word;
}

// --- page cycle and chooser ---

void CMainFrame::SetPageCycleTables(PageCycle::PageTable& pages, PageCycle::GroupPositions& groups,
                                    const PageChooser::Services* chooser)
{
    // Chooser and cycle were given references to the old services, so both go before
    // _cycleServices is replaced below.
    _pageChooser.reset();
    _pageCycle.reset();
    _cycleServices = std::make_unique<MainFrameCycleServices>(*this, _services.channels);
    MainFrameCycleServices& services = *_cycleServices;
    _pageCycle = std::make_unique<PageCycle>(pages, groups,
                                             PageCycle::Services{.ticks = services.Ticks(),
                                                                 .settings = services,
                                                                 .frame = services,
                                                                 .pages = services,
                                                                 .channels = services});
    // Without chooser services no chooser exists, and OnChooseMimics and OnChooseGroups do
    // nothing.
    if (chooser != nullptr)
        _pageChooser = std::make_unique<PageChooser>(pages, *chooser, services, this);
}

PageCycle::ActiveView CMainFrame::CycleActiveView() const
{
    const QMdiSubWindow* child = ActiveChild();
    // None stands for an empty area, Other for a view that is not a page; the page cycle gets them
    // as separate answers.
    if (child == nullptr || child->widget() == nullptr)
        return PageCycle::ActiveView::None;
    const CZentavialView::ViewKind kind = ActiveViewKind();
    if (kind == CZentavialView::ViewKind::CurrentPage || kind == CZentavialView::ViewKind::OlderPage)
        return PageCycle::ActiveView::Page;
    return PageCycle::ActiveView::Other;
}

void CMainFrame::OnCarousel()
{
    if (_pageCycle != nullptr)
        _pageCycle->OnCarousel();
}

void CMainFrame::CarouselStep()
{
    if (_pageCycle == nullptr)
        return;
    // Switched off before the step, so the step below already runs with the carousel off when the
    // program is ending.
    if (_services.shell.IsQuitting())
        _pageCycle->SetCarouselOn(false);
    _pageCycle->CarouselStep();
}

void CMainFrame::OnPageDown()
{
    if (_pageCycle != nullptr)
        _pageCycle->OnPageDown();
    else if (ITextPageView* page = ActiveTextPage())
        // Before the page tables arrive a text page still pages.
        page->ShowNextPage();
}

void CMainFrame::OnPageUp()
{
    // Mirrors OnPageDown: the page cycle takes the key if it exists, otherwise a text page in
    // front scrolls by itself, and other views ignore it.
    if (_pageCycle != nullptr)
        _pageCycle->OnPageUp();
    else if (ITextPageView* page = ActiveTextPage())
        page->ShowPreviousPage();
}

void CMainFrame::HandleActivateMimicChannel()
{
    if (_pageCycle != nullptr)
        _pageCycle->HandleActivateMimicChannel();
}

void CMainFrame::FindNearestPageIndex(int32_t page, int32_t& index) const
{
    if (_pageCycle != nullptr)
        _pageCycle->FindNearestPageIndex(page, index);
    else
        index = 0;
}

bool CMainFrame::FindPagePosition(int32_t page, int32_t& position) const
{
    // Set in advance, so that without a page cycle the caller gets kPagePositions together with
    // false.
    position = PageCycle::kPagePositions;
    return _pageCycle != nullptr && _pageCycle->FindPagePosition(page, position);
}

void CMainFrame::OnChooseMimics()
{
    // Does nothing until SetPageCycleTables has been called with chooser services.
    if (_pageChooser != nullptr)
        _pageChooser->OnChooseMimics();
}

void CMainFrame::OnChooseGroups()
{
    if (_pageChooser != nullptr)
        _pageChooser->OnChooseGroups();
}
