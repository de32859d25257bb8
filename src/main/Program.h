#pragma once

#include "MimicServer/AppPageViewShell.h"
#include "Mimics/DrawingD2D/AppGraphicObjects.h"
#include "Mimics/DrawingD2D/WindowsElements/Camera/CameraService.h"
#include "app/CZentavialApp.h"
#include "app/IColorSchemeLoader.h"
#include "app/IMainFrameFactory.h"
#include "app/IQuitRequest.h"
#include "app/desktop/DialogFocusReturn.h"
#include "app/desktop/DigitMnemonics.h"
#include "app/desktop/QtPaletteSystemColors.h"
#include "app/desktop/QtSoundPlayer.h"
#include "app/servers/ServerList.h"
#include "frame/IDialogParent.h"
#include "main/ScreenshotRequest.h"
#include "main/wiring/AppAboutBox.h"
#include "main/wiring/AppBarServices.h"
#include "main/wiring/AppClientFunctionHost.h"
#include "main/wiring/AppClientProperties.h"
#include "main/wiring/AppColorItemSource.h"
#include "main/wiring/AppDebugConsoleServices.h"
#include "main/wiring/AppDlgMsgBoxScreen.h"
#include "main/wiring/AppFrameCommandServices.h"
#include "main/wiring/AppFrameTimerServices.h"
#include "main/wiring/AppLogFileServices.h"
#include "main/wiring/AppLoginSession.h"
#include "main/wiring/AppMessageBoxes.h"
#include "main/wiring/AppPageCycleServices.h"
#include "main/wiring/AppPageDisplayServices.h"
#include "main/wiring/AppPasswordPrompt.h"
#include "main/wiring/AppReplayServices.h"
#include "main/wiring/AppShellState.h"
#include "main/wiring/AppStartCommandServices.h"
#include "main/wiring/AppSystemInformationServices.h"
#include "main/wiring/AppTextPageServices.h"
#include "main/wiring/AppTopButtonConfigServices.h"
#include "main/wiring/AppUserLoginPrompt.h"
#include "platform/QtPlatform/QtMessageBox.h"

#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class FramePageCycle;
class FramePageDisplayFrame;
class MimicPageWindows;

// The program's object graph: the services the shell needs, the application
// object over them, the main frame it makes at start-up and the page
// windows on it. Members go in the reverse of their order here, after Run
// has shut the application down. Needs the QApplication. GUI thread.
class Program final : private IMainFrameFactory,
                      private IColorSchemeLoader,
                      private IQuitRequest,
                      private IDialogParent {
public:
    // arguments: the command line after the program name, without the
    // screenshot options.
    Program(std::vector<std::string> arguments, ScreenshotRequest screenshot);
    ~Program() override;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Starts the shell, wires the main frame's pages and start work, runs the
    // event loop and shuts down; answers the exit code.
    int Run();

    const Drawing::Windows::AppGraphicObjects& GraphicObjects() const { return _graphicObjects; }

private:
    bool Start();
    void WireMainFrame(CMainFrame& frame);
    // Pages by number in the main window's MDI area; null without folders.
    std::unique_ptr<MimicPageWindows> WirePages(CMainFrame& frame);
    int Shutdown(int loopExitCode);
    // Start-up's question when the station names no server: false when cancelled.
    bool AskForServers(ServerList::Entries& entries);
    CMainFrame* MainFrame() const;

    std::unique_ptr<IMainFrame> CreateMainFrame() override;
    const IColorSchemeStore* LoadColorSchemes(StationIni& ini, int32_t defaultColorSchema) override;
    void PostQuit(int exitCode) override;
    QWidget* DialogParent() const override;

    std::vector<std::string> _arguments;
    ScreenshotRequest _screenshot;
    int _screenshotResult = 0;

    // Made before any window; a process that cannot paint says so and ends.
    Drawing::Windows::AppGraphicObjects _graphicObjects;

    // Every dialog, whoever shows it, hands the keyboard back when it closes.
    DialogFocusReturn _dialogFocusReturn;
    DigitMnemonics _digitMnemonics;
    platform::QtMessageBox _messageBox;
    QtSoundPlayer _soundPlayer;
    // The display colours the colour schemes dim: this program's palette.
    QtPaletteSystemColors _systemColors;
    // What the main frame's bars read of the application from their start;
    // it outlives the frame, which the application object holds.
    AppBarServices _barServices;
    // The colour items older pages name, from the process colour schemes.
    AppColorItemSource _colorItems;
    CZentavialApp _app;
    // Camera feeds reach the service through the installation; it ends
    // before the application object, after the pages have unsubscribed.
    Drawing::Windows::CameraService _cameraService;
    const Drawing::Windows::CameraServiceInstallation _cameraServiceInstallation;
    AppPasswordPrompt _passwordPrompt;
    AppUserLoginPrompt _userLoginPrompt;
    // The pages' login session, the application's from here to the end.
    AppLoginSession _loginSession;
    AppMessageBoxes _messageBoxes;
    // The older pages' boxes go on this client's screen, as the others do.
    AppDlgMsgBoxScreen _olderPageScreen{_app};

    // What the frame's text pages, log files, page display and page cycle
    // read; they end with the frame, in the application's exit.
    AppTextPageServices _textPageServices;
    AppLogFileServices _logFileServices;
    AppPageDisplayServices _pageDisplayServices;
    AppPageCycleServices _pageCycleServices;
    // What the main frame asks of the application; each looks it up when
    // called. They outlive the frame.
    AppShellState _shellState;
    AppFrameTimerServices _frameTimerServices;
    AppFrameCommandServices _frameCommandServices;
    AppStartCommandServices _startCommandServices;
    AppReplayServices _replayServices;
    AppSystemInformationServices _systemInformationServices;
    AppAboutBox _aboutBox;
    // The button-bar and icon-button dialogs' view of the application.
    AppTopButtonConfigServices _topButtonConfigServices;
    AppClientProperties _clientProperties;

    std::unique_ptr<FramePageCycle> _framePageCycle;
    std::unique_ptr<FramePageDisplayFrame> _framePageDisplayFrame;
    std::unique_ptr<MimicPageWindows> _pages;
    std::unique_ptr<AppClientFunctionHost> _clientFunctionHost;
    AppPageViewShell _pageViewShell;
    AppDebugConsoleServices _debugConsoleServices;
};
