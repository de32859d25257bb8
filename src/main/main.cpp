#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "app/StationIni.h"
#include "app/TextTable.h"
#include "app/LanguageSettings.h"
#include "frame/CMainFrame.h"
#include "frame/CZentavialColorSchemes.h"
#include "platform/QtPlatform/QtMessageBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

int main(int argc, char** argv)
{
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("zentavial %s\n", ZV_VERSION_STRING);
        return 0;
    }
    QApplication application(argc, argv);
    platform::QtMessageBox messageBox;
    CZentavialApp app;

    ShellEnvironment environment;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            environment.commandLine += ' ';
        environment.commandLine += argv[i];
    }
    environment.messageBox = &messageBox;
    environment.mainFrameFactory = [&app]() -> std::unique_ptr<IMainFrame> {
        CMainFrame::Services services;
        services.settings = [&app]() -> const StationSettings* {
            const ShellLifecycle* lifecycle = app.GetLifecycle();
            return lifecycle != nullptr ? &lifecycle->Settings() : nullptr;
        };
        services.startupComplete = [&app] { return app.GetLifecycle() != nullptr && app.GetLifecycle()->IsStartupComplete(); };
        services.raiseFlashEvent = [&app](int32_t counter) { app.RaiseFlashEvent(counter); };
        services.texts = [&app]() -> TextTable* {
            return app.GetLifecycle() != nullptr ? app.GetLifecycle()->Texts() : nullptr;
        };
        services.useAltLanguage = [&app]() -> int32_t {
            const ShellLifecycle* lifecycle = app.GetLifecycle();
            const LanguageSettings* language = lifecycle != nullptr ? lifecycle->Language() : nullptr;
            return language != nullptr ? language->UseAltLanguage() : 0;
        };
        services.loadTextTablesFromServer = [&app]() -> int32_t {
            TextTable* texts = app.GetLifecycle() != nullptr ? app.GetLifecycle()->Texts() : nullptr;
            return texts != nullptr ? texts->LoadTextTablesFromServer() : 0;
        };
        services.screenNumber = [&app]() -> int32_t {
            const ShellLifecycle* lifecycle = app.GetLifecycle();
            if (lifecycle == nullptr)
                return 0;
            const ScreenInstance& screen = lifecycle->Screen();
            return screen.IsScreen1() ? 1 : screen.IsScreen2() ? 2 : screen.IsScreen3() ? 3 : 0;
        };
        auto frame = std::make_unique<CMainFrame>(std::move(services));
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
    const int loopExitCode = QApplication::exec();
    const int exitCode = app.ExitInstance(loopExitCode);
    DestroyColorSchemes();
    return exitCode;
}
