#include "MimicServer/AppPageViewShell.h"

#include "platform/Utf.h"
#include "MimicServer/Project.h"
#include "Mimics/DrawingD2D/WindowsElements/Camera/CameraService.h"
#include "Mimics/DrawingD2D/WindowsElements/Camera/OnvifCameraUser.h"
#include "SystemUtilities/CQORLog.h"
#include "app/AppFolders.h"
#include "app/CZentavialApp.h"
#include "app/KeyAssignment.h"
#include "app/PageCycleEntry.h"
#include "app/QtSoundPlayer.h"
#include "app/ServerCallWrappers.h"
#include "app/ShellLifecycle.h"
#include "app/LanguageSettings.h"
#include "app/StationIni.h"
#include "app/StationServices.h"
#include "app/StationSettings.h"
#include "app/TextTable.h"
#include "frame/AppBarServices.h"
#include "frame/AppPasswordPrompt.h"
#include "frame/AppShellState.h"
#include "frame/AppTextPageServices.h"
#include "frame/AppDeviceMirrorServices.h"
#include "frame/AppFrameCommandServices.h"
#include "frame/AppFrameTimerServices.h"
#include "frame/AppStartCommandServices.h"
#include "frame/AppPageCycleServices.h"
#include "frame/AppLogFileServices.h"
#include "frame/AppPageDisplayServices.h"
#include "frame/FramePageCycle.h"
#include "frame/CMainFrame.h"
#include "frame/CommandChannel.h"
#include "frame/CZentavialColorSchemes.h"
#include "frame/MimicPageWindows.h"
#include "frame/PageDisplay.h"
#include "frame/StartCommands.h"
#include "MimicServer/CMimicDocNew.h"
#include "MimicServer/CMimicViewNew.h"
#include "platform/QtPlatform/QtMessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// "--screenshot FILE --after SECONDS [--page-texts FILE]": the main window
// as PNG after the time (and the shown page's texts, a line each), then the
// program ends.
struct ScreenshotRequest {
    std::string file;
    int afterMs = 0;
    std::string pageTextsFile;
};

// The screen (1..3) a /SCREENn switch chose, 0 without one.
int32_t ScreenSwitchNumber(const ScreenInstance& screen)
{
    return screen.IsScreen1() ? 1 : screen.IsScreen2() ? 2 : screen.IsScreen3() ? 3 : 0;
}

// Takes the screenshot options out of the arguments; false on a malformed one.
bool TakeScreenshotOptions(std::vector<std::string>& arguments, ScreenshotRequest& request)
{
    std::vector<std::string> rest;
    bool after = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--screenshot" || argument == "--after" || argument == "--page-texts") {
            if (i + 1 >= arguments.size())
                return false;
            const std::string& value = arguments[++i];
            if (argument == "--screenshot") {
                request.file = value;
            } else if (argument == "--page-texts") {
                request.pageTextsFile = value;
            } else {
                char* end = nullptr;
                const double seconds = std::strtod(value.c_str(), &end);
                if (end == value.c_str() || *end != '\0' || !(seconds >= 0.0) || seconds > 86400.0)
                    return false;
                request.afterMs = static_cast<int>(seconds * 1000.0);
                after = true;
            }
        } else {
            rest.push_back(argument);
        }
    }
    if ((after || !request.pageTextsFile.empty()) && request.file.empty())
        return false;
    arguments = std::move(rest);
    return true;
}

// Pages by number open in the main window's MDI area, fed by the server
// connection and the station settings.
std::unique_ptr<MimicPageWindows> WirePages(CZentavialApp& app, CMainFrame& frame, AppPageDisplayServices& pageServices,
                                            IPageCyclePositions& pageCycle, IPasswordPrompt* passwordPrompt)
{
    ShellLifecycle* lifecycle = app.GetLifecycle();
    if (lifecycle == nullptr || lifecycle->Folders() == nullptr)
        return nullptr;
    const StationSettings& settings = lifecycle->Settings();

    Drawing::ProjectServices projectServices;
    projectServices.channelCollector = app.GetChannelCollector();
    projectServices.watchFile = [&app](const Drawing::StringBuffer& path,
                                       Drawing::IDrawingApplication::FileChangedCallback callback, void* context) {
        return app.WatchFile(path, callback, context, true);
    };
    QPointer<CMainFrame> framePointer(&frame);
    // Later: the page that noticed its file change is replaced by the redisplay.
    projectServices.onPageFileChanged = [framePointer] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [framePointer] {
                if (framePointer != nullptr && framePointer->GetPageDisplay() != nullptr)
                    framePointer->GetPageDisplay()->RedisplayCurrentPage();
            },
            Qt::QueuedConnection);
    };

    auto windows = std::make_unique<MimicPageWindows>(frame.MdiArea(), &app, std::move(projectServices), nullptr,
                                                      passwordPrompt,
                                                      [&settings] { return settings.useAltLanguage != 0; });
    auto display = std::make_unique<PageDisplay>(lifecycle->Folders()->Mimics(),
                                                 pageServices.Services(pageCycle, *windows));
    windows->SetNavigation(display.get());
    frame.SetPageDisplay(std::move(display));
    return windows;
}

// The texts of the page shown, a line each, in the page's order.
bool WritePageTexts(const MimicPageWindows* pages, const std::string& file)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    if (pages != nullptr) {
        for (const std::u16string& text : pages->ActivePageTexts())
            out << platform::ToUtf8(text) << '\n';
    }
    return static_cast<bool>(out.flush());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("zentavial %s\n", ZV_VERSION_STRING);
        return 0;
    }
    std::vector<std::string> arguments(argv + 1, argv + argc);
    ScreenshotRequest screenshot;
    if (!TakeScreenshotOptions(arguments, screenshot)) {
        std::fprintf(stderr, "usage: zentavial [--screenshot FILE --after SECONDS] [options]\n");
        return 2;
    }
    QApplication application(argc, argv);
    platform::QtMessageBox messageBox;
    QtSoundPlayer soundPlayer;
    CZentavialApp app;
    // Camera feeds reach the service through the installation; it ends before
    // the application object, after the pages have unsubscribed.
    Drawing::Windows::CameraService cameraService(&Drawing::Windows::CreateQORONVIFUser);
    const Drawing::Windows::CameraServiceInstallation cameraServiceInstallation(&cameraService);

    AppPasswordPrompt passwordPrompt(app, messageBox, [&app]() -> QWidget* {
        return app.GetLifecycle() != nullptr ? dynamic_cast<QWidget*>(app.GetLifecycle()->MainFrame()) : nullptr;
    });

    // What the frame's text pages read; they end with the frame, in ExitInstance.
    AppTextPageServices textPageServices(app, &passwordPrompt);
    AppLogFileServices logFileServices(app, &messageBox);
    AppPageDisplayServices pageDisplayServices(app, messageBox);
    AppPageCycleServices pageCycleServices(app, messageBox);

    ShellEnvironment environment;
    environment.passwordPrompt = &passwordPrompt;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            environment.commandLine += ' ';
        environment.commandLine += arguments[i];
    }
    environment.messageBox = &messageBox;
    environment.startupDialog = true;
    // What the main frame asks of the application; each looks it up when
    // called. They outlive the frame, which goes in the application's exit.
    AppShellState shellState(app);
    AppFrameTimerServices frameTimerServices(app);
    AppFrameCommandServices frameCommandServices(app);
    AppStartCommandServices startCommandServices(app);
    environment.mainFrameFactory = [&app, &soundPlayer, &messageBox, &passwordPrompt, &shellState, &frameTimerServices,
                                    &frameCommandServices, &startCommandServices, &textPageServices,
                                    &logFileServices]() -> std::unique_ptr<IMainFrame> {
        CMainFrame::Services services{.settings = shellState,
                                      .shell = shellState,
                                      .texts = shellState,
                                      .language = startCommandServices,
                                      .log = shellState,
                                      .alarms = frameTimerServices,
                                      .reloads = frameTimerServices,
                                      .channels = frameTimerServices,
                                      .schemes = frameTimerServices,
                                      .localTime = frameTimerServices,
                                      .server = frameTimerServices,
                                      .servers = startCommandServices,
                                      .configTool = startCommandServices,
                                      .mouse = startCommandServices,
                                      .messageBox = messageBox,
                                      .password = passwordPrompt,
                                      .actions = frameCommandServices,
                                      .eas = frameCommandServices,
                                      .buttons = frameCommandServices,
                                      .sound = &soundPlayer};
        AddAppDeviceMirrorServices(app, services.deviceMirrors);
        auto frame = std::make_unique<CMainFrame>(std::move(services));
        frame->SetBarServices(MakeAppBarServices(app));
        frame->SetTextPageServices(textPageServices.Services());
        frame->SetLogFileServices(logFileServices.Services());
        if (const ShellLifecycle* lifecycle = app.GetLifecycle())
            frame->setWindowTitle(QString::fromStdString(lifecycle->Screen().ApplicationName()));
        return frame;
    };
    environment.colorSchemes = [](StationIni& ini, int32_t defaultColorSchema) -> const IColorSchemeStore* {
        const SchemeSettingReader read = [&ini](std::string_view key) {
            return ini.GetProfileString("Settings", key, "", false);
        };
        if (defaultColorSchema != 0)
            LoadTintedColorSchemes(read);
        else
            LoadBuiltInColorSchemes(read);
        return &GetColorSchemes();
    };
    environment.postQuit = [](int exitCode) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
    };

    if (!app.InitInstance(std::move(environment))) {
        const int exitCode = app.ExitInstance(0);
        DestroyColorSchemes();
        return exitCode;
    }

    std::unique_ptr<FramePageCycle> framePageCycle;
    std::unique_ptr<MimicPageWindows> pages;
    AppPageViewShell pageViewShell(app);
    auto* frame = app.GetLifecycle() != nullptr ? dynamic_cast<CMainFrame*>(app.GetLifecycle()->MainFrame()) : nullptr;
    if (frame != nullptr) {
        WireAppPageCycle(app, *frame, pageCycleServices);
        // The frame's first tick after start-up shows the start page.
        framePageCycle = std::make_unique<FramePageCycle>(*frame);
        pages = WirePages(app, *frame, pageDisplayServices, *framePageCycle, &passwordPrompt);
        // Function keys run their operator actions on the frame.
        app.GetLifecycle()->Keys()->SetOperatorAction([frame](int32_t action) { frame->ExecuteKeyFunction(action); });
        if (pages != nullptr)
            pages->SetPageViewShell(&pageViewShell);
        // The language reaches the active page; start switches from other
        // programs, the configuration tool's messages, clock changes.
        startCommandServices.SetPageWindows(pages.get());
        frame->GetStartCommands().EnableServices();
        const int32_t screenNumber = ScreenSwitchNumber(app.GetLifecycle()->Screen());
        frame->GetStartCommands().OpenCommandChannel(CommandChannel::DefaultSocketPath(screenNumber));
        frame->GetStartCommands().StartTimeChangeWatch();
    }
    int screenshotResult = 0;
    if (!screenshot.file.empty()) {
        QTimer::singleShot(screenshot.afterMs, &application, [&screenshot, &screenshotResult, &pages, frame] {
            const bool saved = frame != nullptr && frame->grab().save(QString::fromStdString(screenshot.file), "PNG");
            if (!saved) {
                std::fprintf(stderr, "zentavial: cannot write the screenshot %s\n", screenshot.file.c_str());
                screenshotResult = 1;
            }
            if (!screenshot.pageTextsFile.empty() && !WritePageTexts(pages.get(), screenshot.pageTextsFile)) {
                std::fprintf(stderr, "zentavial: cannot write the page texts %s\n", screenshot.pageTextsFile.c_str());
                screenshotResult = 1;
            }
            QCoreApplication::exit(screenshotResult);
        });
    }
    const int loopExitCode = QApplication::exec();
    // The pages' bindings leave the channel collector before shutdown.
    startCommandServices.SetPageWindows(nullptr);
    pages.reset();
    const int exitCode = app.ExitInstance(loopExitCode);
    DestroyColorSchemes();
    return screenshotResult != 0 ? screenshotResult : exitCode;
}
