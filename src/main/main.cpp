#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "frame/CMainFrame.h"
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
        auto frame = std::make_unique<CMainFrame>();
        if (const ShellLifecycle* lifecycle = app.GetLifecycle())
            frame->setWindowTitle(QString::fromStdString(lifecycle->Screen().ApplicationName()));
        return frame;
    };
    environment.postQuit = [](int exitCode) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
    };

    if (!app.InitInstance(std::move(environment)))
        return app.ExitInstance(0);
    const int loopExitCode = QApplication::exec();
    return app.ExitInstance(loopExitCode);
}
