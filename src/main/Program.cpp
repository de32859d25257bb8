/*
 * Runs the application from its arguments to its exit code: it owns the service objects, hands
 * them to the application and the main frame, and runs the event loop. Run calls Start, which
 * initialises the application with this object as main frame factory, colour scheme loader and
 * quit handler. WireMainFrame then connects pages, keys and start commands to the frame, and
 * Shutdown takes the pages down before the application exits. The frame is reached through the
 * application's lifecycle, so MainFrame can answer null.
 */
#include "main/Program.h"

#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/Project.h"
#include "Mimics/DrawingD2D/WindowsElements/Camera/OnvifCameraUser.h"
#include "Mimics/DrawingD2D/WindowsElements/WebBrowser/WebBrowser.h"
#include "SystemUtilities/CQORLog.h"
#include "app/ShellLifecycle.h"
#include "app/station/AppFolders.h"
#include "app/station/KeyAssignment.h"
#include "app/station/StationIni.h"
#include "dialogs/CConnectConfigDlg.h"
#include "frame/CMainFrame.h"
#include "frame/colors/CZentavialColorSchemes.h"
#include "frame/pages/MimicPageWindows.h"
#include "frame/pages/PageDisplay.h"
#include "frame/start/CommandChannel.h"
#include "frame/start/StartCommands.h"
#include "main/wiring/AppDeviceMirrorServices.h"
#include "main/wiring/FramePageCycle.h"
#include "main/wiring/FramePageDisplayFrame.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <mimalloc.h>

#include <utility>

namespace {

// A page draws through buffers of several megabytes, and list reads answer
// into as large ones, made and freed again at every repaint or read.
// mimalloc hands freed memory back to the system after 25 ms, so each use
// took fresh pages again, a page fault every 4 KiB; a second keeps them
// between paints, and memory left unused longer still goes back.
void KeepFreedMemoryBetweenPaints()
{
    mi_option_set(mi_option_decommit_delay, 1000);
    // Freed whole segments wait longer, 5 seconds; both delays are in milliseconds.
    mi_option_set(mi_option_segment_decommit_delay, 5000);
}

} // namespace

// Members are built in the order the class declares them, whatever the order written here, so
// moving a declaration changes which helpers already exist when another is built from them.
Program::Program(std::vector<std::string> arguments, ScreenshotRequest screenshot)
    : _arguments(std::move(arguments))
    , _screenshot(std::move(screenshot))
    , _barServices(_app)
    , _cameraService(&Drawing::Windows::CreateQORONVIFUser)
    , _cameraServiceInstallation(&_cameraService)
    , _passwordPrompt(_app, _messageBox, *this)
    , _userLoginPrompt(_app, _messageBox)
    , _loginSession(_app, _messageBox, &_userLoginPrompt)
    , _messageBoxes(*this)
    , _textPageServices(_app, &_passwordPrompt)
    , _logFileServices(_app, &_messageBox)
    , _pageDisplayServices(_app, _messageBox)
    , _pageCycleServices(_app, _messageBox)
    , _shellState(_app)
    , _frameTimerServices(_app)
    , _frameCommandServices(_app)
    , _startCommandServices(_app)
    , _replayServices(_app, _messageBox)
    , _systemInformationServices(_app, _messageBox)
    , _aboutBox(_app)
    , _topButtonConfigServices(_app, _messageBox)
    , _clientProperties(_app, _messageBox, *this, _aboutBox, _topButtonConfigServices)
    , _pageViewShell(_app)
    , _debugConsoleServices(_app)
{
    KeepFreedMemoryBetweenPaints();
    _dialogFocusReturn.Install();
    _digitMnemonics.Install();
    // A page's web browser that cannot start says why in the diagnostic log.
    Drawing::Windows::WebBrowser::SetDiagnosticLog([](const std::string& line) {
        CQORLog::AddLog(line, CQORLog::kReportError, "WebBrowser::OnAddedToPlayWindow");
    });
}

// The log function is set for the browser as a whole, not for this object, so it is taken back
// here.
Program::~Program() { Drawing::Windows::WebBrowser::SetDiagnosticLog({}); }

// Returns the application's exit code, unless a screenshot run left a result other than 0, which
// then takes precedence.
int Program::Run()
{
    if (!Start()) {
        // The same closing steps as in Shutdown, without the page part: nothing has been wired to
        // a frame yet.
        const int exitCode = _app.ExitInstance(0);
        CMOClientEditorInterface::AttachApplication(nullptr);
        DestroyColorSchemes();
        return exitCode;
    }
    CMainFrame* frame = MainFrame();
    if (frame != nullptr)
        WireMainFrame(*frame);
    // Scheduled after the wiring, which creates _pages, and before the event loop, which does not
    // return until the program ends.
    if (_screenshot.IsRequested())
        _screenshot.Schedule(frame, _pages.get(), _screenshotResult);
    const int exitCode = Shutdown(QApplication::exec());
    return _screenshotResult != 0 ? _screenshotResult : exitCode;
}

// Collects what the application needs from its host and initialises it. A false result makes Run
// clean up and leave without entering the event loop.
bool Program::Start()
{
    ShellEnvironment environment;
    environment.passwordPrompt = &_passwordPrompt;
    for (std::size_t i = 0; i < _arguments.size(); ++i) {
        // The arguments are joined with single spaces and without quotes: "prog", "-a" and "b c"
        // become "prog -a b c", so the receiver cannot tell where an argument with a space began.
        if (i > 0)
            environment.commandLine += ' ';
        environment.commandLine += _arguments[i];
    }
    environment.messageBox = &_messageBox;
    environment.startupDialog = true;
    environment.mainFrameFactory = this;
    environment.colorSchemes = this;
    environment.colorItems = &_colorItems;
    environment.systemColors = &_systemColors;
    environment.sound = &_soundPlayer;
    environment.quitRequest = this;
    environment.connectDialog = [this](ServerList::Entries& entries) { return AskForServers(entries); };
    // A page's exit runs after the click that asked for it: the exit may
    // close the window whose page is still handling that click.
    _app.SetGeneralCommandHooks(HostCommands::Hooks{
        .exit = [this] { QTimer::singleShot(0, [this] { _app.OnAppExit(); }); }, .dateTimePanel = {}});
    // Older pages reach the application through their facade.
    CMOClientEditorInterface::AttachApplication(&_app);
    // Comes last, so the hooks and the facade set above are already in place while the application
    // initialises.
    return _app.InitInstance(std::move(environment));
}

// Builds the frame from the service members, of which one object often fills several roles, and
// passes ownership to the caller. The pointers given here lead to members of this object, which
// have to outlive the frame's use of them.
std::unique_ptr<IMainFrame> Program::CreateMainFrame()
{
    // Designated initialisers must follow the order in which CMainFrame::Services declares its
    // fields, so a new service is inserted at its declared place.
    CMainFrame::Services services{.settings = _shellState,
                                  .shell = _shellState,
                                  .texts = _shellState,
                                  .language = _startCommandServices,
                                  .log = _shellState,
                                  .alarms = _frameTimerServices,
                                  .reloads = _frameTimerServices,
                                  .channels = _frameTimerServices,
                                  .schemes = _frameTimerServices,
                                  .localTime = _frameTimerServices,
                                  .server = _frameTimerServices,
                                  .stationChannels = _frameTimerServices,
                                  .servers = _startCommandServices,
                                  .configTool = _startCommandServices,
                                  .mouse = _startCommandServices,
                                  .messageBox = _messageBox,
                                  .messageBoxes = _messageBoxes,
                                  .password = _passwordPrompt,
                                  .actions = _frameCommandServices,
                                  .eas = _frameCommandServices,
                                  .buttons = _frameCommandServices,
                                  .bars = _barServices.Services(),
                                  .sound = _soundPlayer,
                                  .replayServer = &_replayServices,
                                  .replayStation = &_replayServices,
                                  .debugConsole = &_debugConsoleServices,
                                  .buttonBar = &_topButtonConfigServices,
                                  .clientProperties = &_clientProperties,
                                  .systemInformation = &_systemInformationServices.Services()};
    // Has to happen before the services are moved into the frame on the next step.
    AddAppDeviceMirrorServices(_app, services.deviceMirrors);
    auto frame = std::make_unique<CMainFrame>(std::move(services));
    frame->SetTextPageServices(_textPageServices.Services());
    frame->SetLogFileServices(_logFileServices.Services());
    // Without a lifecycle there is no screen to take the name from, and the title is left alone.
    if (const ShellLifecycle* lifecycle = _app.GetLifecycle())
        frame->setWindowTitle(QString::fromStdString(lifecycle->Screen().ApplicationName()));
    return frame;
}

// Loads the tinted schemes for a setting other than 0 and the built-in ones for 0. The answer
// points to the shared schemes, which DestroyColorSchemes removes at the end of the run, so the
// caller must not delete it.
const IColorSchemeStore* Program::LoadColorSchemes(StationIni& ini, int32_t defaultColorSchema)
{
    // Read once, before any scheme exists: a tint the file cannot give is
    // the built-in one, as for a key not there; nothing is written back.
    const SchemeSettingReader read
        = [&ini](std::string_view key) { return ini.GetProfileString("Settings", key, "", false).Or(""); };
    if (defaultColorSchema != 0)
        LoadTintedColorSchemes(read);
    else
        LoadBuiltInColorSchemes(read);
    return &GetColorSchemes();
}

// Calling exit directly before the event loop runs would have no effect in Qt. Queued, the call
// waits until events are processed, and the code that asked for it can finish first.
void Program::PostQuit(int exitCode)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

// Null until the main frame exists, which gives a dialog without a parent.
QWidget* Program::DialogParent() const { return MainFrame(); }

// On cancel the entries are left untouched and the answer is false. On OK each entry is replaced
// as a whole by the name and address from the dialog.
bool Program::AskForServers(ServerList::Entries& entries)
{
    CConnectConfigDlg dialog(&_messageBox);
    for (std::size_t i = 0; i < entries.size(); ++i)
        dialog.SetName(i, entries[i].name);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i] = {dialog.Name(i), dialog.Address(i)};
    return true;
}

// Looked up at each call instead of being stored, so it cannot point to a frame the lifecycle no
// longer reports. Null before the lifecycle exists, without a frame, or when the frame is of
// another type.
CMainFrame* Program::MainFrame() const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    return lifecycle != nullptr ? dynamic_cast<CMainFrame*>(lifecycle->MainFrame()) : nullptr;
}

// Expects a lifecycle to exist, since it is used below without a test; Run ensures this by passing
// a frame that MainFrame found through it.
void Program::WireMainFrame(CMainFrame& frame)
{
    WireAppPageCycle(_app, frame, _pageCycleServices);
    // The frame's first tick after start-up shows the start page.
    _framePageCycle = std::make_unique<FramePageCycle>(frame);
    // This and the page cycle must be created before WirePages, which dereferences both.
    _framePageDisplayFrame = std::make_unique<FramePageDisplayFrame>(frame);
    _pages = WirePages(frame);
    // Function keys run their operator actions on the frame.
    _app.GetLifecycle()->Keys()->SetOperatorAction([&frame](int32_t action) { frame.ExecuteKeyFunction(action); });
    // WirePages gives null without a lifecycle or its folders, and the frame then runs without
    // page windows.
    if (_pages != nullptr)
        _pages->SetPageViewShell(&_pageViewShell);
    // The client's functions of the function library reach the frame here.
    _clientFunctionHost = std::make_unique<AppClientFunctionHost>(
        _app, frame, _messageBox, [this] { return _pages != nullptr ? _pages->GetActiveOlderView() : nullptr; });
    // The language reaches the active page; start switches from other
    // programs, the configuration tool's messages, clock changes.
    _startCommandServices.SetPageWindows(_pages.get());
    // Started after the pages are set, so that a switch arriving through the channel finds them.
    StartCommands& start = frame.GetStartCommands();
    start.EnableServices();
    // The path is made from the screen number, which the sending program has to match.
    start.OpenCommandChannel(CommandChannel::DefaultSocketPath(_shellState.ScreenNumber()));
    start.StartTimeChangeWatch(_app.GetLifecycle()->TimeZoneSystem());
}

// Builds the page windows and the page display, which need each other. The windows go back to the
// caller and end up in _pages, while the display goes to the frame.
std::unique_ptr<MimicPageWindows> Program::WirePages(CMainFrame& frame)
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    if (lifecycle == nullptr || lifecycle->Folders() == nullptr)
        return nullptr;

    Drawing::ProjectServices projectServices;
    projectServices.channelCollector = _app.GetChannelCollector();
    projectServices.watchFile
        = [this](const Drawing::StringBuffer& path, Drawing::IDrawingApplication::FileChangedCallback callback,
                 void* context) { return _app.WatchFile(path, callback, context, true); };
    // Becomes null when the frame is deleted, so the callbacks below can outlast it; each tests
    // the pointer before use.
    QPointer<CMainFrame> framePointer(&frame);
    // Later: the page that noticed its file change is replaced by the redisplay.
    projectServices.onPageFileChanged = [framePointer] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [framePointer] {
                // Checked when the queued call runs, not when the file changed, because the frame
                // may have gone in between.
                if (framePointer != nullptr && framePointer->GetPageDisplay() != nullptr)
                    framePointer->GetPageDisplay()->RedisplayCurrentPage();
            },
            Qt::QueuedConnection);
    };

    auto windows = std::make_unique<MimicPageWindows>(frame.MdiArea(), &_app, std::move(projectServices), nullptr,
                                                      &_passwordPrompt, _pageDisplayServices);
    auto display = std::make_unique<PageDisplay>(
        lifecycle->Folders()->Mimics(),
        _pageDisplayServices.Services(*_framePageCycle, *windows, *_framePageDisplayFrame), &frame);
    // The display was built with a reference to the windows, so the way back can only be set now.
    // The plain pointer remains good when the owning pointer is moved into the frame below, as the
    // display itself stays where it is.
    windows->SetNavigation(display.get());
    windows->SetDialogScreen(&_olderPageScreen);
    // Older pages stay hidden among the frame's kept windows.
    windows->SetChildStack(&frame.ChildStack());
    windows->SetSchemeIndexSource([] { return GetCurrentColorSchemeIndex(); });
    // Asked at each use, so a changed frame size counts at once; without a frame the default space
    // is given.
    windows->SetWindowSpaceSource(
        [framePointer] { return framePointer != nullptr ? framePointer->OlderPageSpace() : MimicFitSpace{}; });
    // The display is fetched through the frame at each call, since the frame receives it only at
    // the end of this method. Until then the page opens with default settings that carry just its
    // number.
    windows->SetPageSettingsSource([framePointer](int32_t page) {
        const PageDisplay* display = framePointer != nullptr ? framePointer->GetPageDisplay() : nullptr;
        return display != nullptr ? display->CurrentPageSettings(page) : PageOpenSettings{page};
    });
    // Answers -1 when there is no display to ask.
    windows->SetPagePositionSource([framePointer] {
        const PageDisplay* display = framePointer != nullptr ? framePointer->GetPageDisplay() : nullptr;
        return display != nullptr ? display->ShownPagePosition() : -1;
    });
    frame.SetPageDisplay(std::move(display));
    return windows;
}

// Takes the event loop's exit code and returns the one ExitInstance makes of it. The plain pointer
// to the pages is cleared before they are destroyed, so the start commands are not left with a
// dangling one.
int Program::Shutdown(int loopExitCode)
{
    // The pages' bindings leave the channel collector before the
    // application's exit; the colour schemes go after it.
    _startCommandServices.SetPageWindows(nullptr);
    // Goes before the pages, because its callback asks _pages for the active older view.
    _clientFunctionHost.reset();
    _pages.reset();
    const int exitCode = _app.ExitInstance(loopExitCode);
    // Detached only after ExitInstance, so the facade still reaches the application during its
    // exit.
    CMOClientEditorInterface::AttachApplication(nullptr);
    DestroyColorSchemes();
    return exitCode;
}
