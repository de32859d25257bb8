// The operator suite runs the real program in this process: the tests run
// from its event loop once the main window is up, and end the loop when
// they are done.
#include "app/FatalErrorReporting.h"
#include "main/Program.h"
#include "main/ScreenshotRequest.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorSuite.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The browser engine runs as root on an offscreen display only so.
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox", 1);
    QApplication application(argc, argv);
    OperatorStation station;
    std::string error;
    if (!station.Prepare(error)) {
        std::fprintf(stderr, "operator suite: %s\n", error.c_str());
        return 1;
    }
    OperatorRun::SetStation(&station);

    int result = 1;
    bool ran = false;
    QElapsedTimer waited;
    waited.start();
    QTimer starter;
    QObject::connect(&starter, &QTimer::timeout, [&] {
        // The start-up dialog runs its own loop: the tests wait for the
        // main window behind it. Message boxes before then are noted.
        OperatorDriver::WatchDialogs();
        if (OperatorDriver::MainFrame() == nullptr || QApplication::activeModalWidget() != nullptr) {
            if (waited.elapsed() > 180000) {
                std::fprintf(stderr, "operator suite: the main window did not come up\n");
                starter.stop();
                QCoreApplication::exit(1);
            }
            return;
        }
        starter.stop();
        result = RUN_ALL_TESTS();
        ran = true;
        QCoreApplication::exit(0);
    });
    starter.start(200);

    // A failed check is reported as the program reports it: offscreen it
    // leaves its line in the diagnostic log and ends the run.
    FatalErrorReporting fatalErrors(false);
    Program program({}, ScreenshotRequest{});
    const int exitCode = program.Run();
    if (!ran) {
        std::fprintf(stderr, "operator suite: the program ended with %d before the tests ran\n", exitCode);
        return 1;
    }
    return result;
}
