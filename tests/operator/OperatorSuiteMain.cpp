// The operator suite runs the real program in this process: the tests run
// from its event loop once the main window is up, and end the loop when
// they are done.
#include "SystemUtilities/ComputerName.h"
#include "TestSupport/MovedClock.h"
#include "app/FatalErrorReporting.h"
#include "dialogs/CConnectConfigDlg.h"
#include "main/Program.h"
#include "main/ScreenshotRequest.h"
#include "operator/FailingThreadTrace.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorSuite.h"
#include "operator/SuiteProcesses.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// CTest's mark for a run that could not take place here.
constexpr int kSkipped = 77;

// The station without servers: start-up's question gets the two servers
// typed in, the main one named after this computer, over the names the
// station INI holds, and OK.
bool AnswerConnectDialog(const OperatorStation& station)
{
    auto* dialog = dynamic_cast<CConnectConfigDlg*>(QApplication::activeModalWidget());
    if (dialog == nullptr)
        return false;
    const QString computer = QString::fromStdString(ComputerName::Read());
    const auto typeOver = [](QWidget* field, const QString& text) {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    };
    typeOver(dialog->AddressField(0), QStringLiteral("127.0.0.1:%1").arg(station.IoServerPort()));
    typeOver(dialog->NameField(0), computer);
    typeOver(dialog->AddressField(1), QStringLiteral("127.0.0.1:%1").arg(station.BackupServerPort()));
    typeOver(dialog->NameField(1), QStringLiteral("BACKUP"));
    QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QTest::mouseClick(ok, Qt::LeftButton);
    return true;
}

} // namespace

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZV_OPERATOR_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZV_OPERATOR_ASAN 1
#endif

// Runs again with the INI open-failure library preloaded, inert until its
// marker file exists, so that a step can make the station INI unreadable
// for the program as a disk can. The address sanitizer's runtime must come
// first: such a build runs without it, and the steps that need it skip.
void PreloadIniOpenFailure(char** argv)
{
#ifndef ZV_OPERATOR_ASAN
    if (std::getenv("ZV_INI_OPEN_FAILURE_MARKER") != nullptr)
        return;
    const std::string marker
        = (std::filesystem::temp_directory_path() / ("zv-ini-open-failure-" + std::to_string(::getpid()))).string();
    ::setenv("ZV_INI_OPEN_FAILURE_MARKER", marker.c_str(), 1);
    std::string preload = ZV_INI_OPEN_FAILURE_LIBRARY;
    if (const char* before = std::getenv("LD_PRELOAD"); before != nullptr && *before != '\0')
        preload = std::string(before) + ":" + preload;
    ::setenv("LD_PRELOAD", preload.c_str(), 1);
    ::execv("/proc/self/exe", argv);
    // Not run again: the steps that need the library skip.
#else
    (void)argv;
#endif
}

// --moved-clock: runs again under the preloaded libfaketime, the wall clock
// moved as a moved-clock unit case moves it (TestSupport/MovedClock.h), with
// the file its steps write; the servers the station starts run under it
// too. The monotonic clock stays the kernel's: the library moves it onto
// the wall clock's count, which the C library's timed waits on the steady
// clock (pthread_cond_clockwait, not moved by the library) then wait for
// for good, and the program would never get past its start. False where
// the library is missing.
bool RunUnderMovedClock(char** argv)
{
    if (movedclock::InMovedRun())
        return true;
    const std::string library = movedclock::FakeTimeLibrary();
    if (library.empty())
        return false;
    const std::string file
        = (std::filesystem::temp_directory_path() / ("zv-moved-clock-" + std::to_string(::getpid()))).string();
    movedclock::WriteOffset(file, movedclock::kStartOffsetSeconds);
    std::string preload = library;
    if (const char* before = std::getenv("LD_PRELOAD"); before != nullptr && *before != '\0')
        preload += ":" + std::string(before);
    ::setenv("LD_PRELOAD", preload.c_str(), 1);
    ::setenv("FAKETIME_TIMESTAMP_FILE", file.c_str(), 1);
    ::setenv("FAKETIME_NO_CACHE", "1", 1);
    ::setenv("FAKETIME_DONT_FAKE_MONOTONIC", "1", 1);
    ::setenv(movedclock::kStepFileVariable, file.c_str(), 1);
    ::execv("/proc/self/exe", argv);
    return false;
}

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
#ifdef ZV_MOVED_CLOCK_SANITIZED
        // A sanitizer's runtime intercepts what the preloaded library does.
        if (std::strcmp(argv[i], "--moved-clock") == 0) {
            std::printf("operator suite: a sanitizer build runs no moved clock: skipped\n");
            return kSkipped;
        }
#endif
        if (std::strcmp(argv[i], "--moved-clock") == 0 && !RunUnderMovedClock(argv)) {
            std::fprintf(stderr, "operator suite: libfaketime is missing: run scripts/install-deps.sh\n");
            return 1;
        }
    }
    PreloadIniOpenFailure(argv);
    // A run that dies of a fault (a check that aborts, a call on an object
    // on its way out) names the failing thread's frames in its log.
    FailingThreadTrace::Install();
    testing::InitGoogleTest(&argc, argv);
    // --connect-station: a station that names no server, its own run.
    // --station-start: a station with the tools allowed and independent
    // servers, its own run.
    // --changing-station: the demo station with a back-up server, living
    // through changes, its own run.
    // --quit-station: the demo station that allows no machine changes,
    // ended by its last step, its own run.
    // --moved-clock: the demo station under a moved clock, its own run.
    // --fault-walk: the demo station walked while its server misbehaves,
    // one method at a time, its own run.
    // --x-screen N: on screen N of the virtual X display that the test
    // script started (ZV_TEST_XDISPLAY), instead of offscreen.
    // --x-display-of NAME: the display named by ZV_TEST_XDISPLAY_<NAME>
    // where that is set: runs side by side each get an X server of their
    // own, since windows of one server share its pointer and keyboard focus.
    bool connectStation = false;
    bool stationStart = false;
    bool changingStation = false;
    bool quitStation = false;
    bool movedClock = false;
    bool faultWalk = false;
    bool abortWithServers = false;
    const char* xScreen = nullptr;
    std::string displayVariable = "ZV_TEST_XDISPLAY";
    for (int i = 1; i < argc; ++i) {
        connectStation = connectStation || std::strcmp(argv[i], "--connect-station") == 0;
        stationStart = stationStart || std::strcmp(argv[i], "--station-start") == 0;
        changingStation = changingStation || std::strcmp(argv[i], "--changing-station") == 0;
        quitStation = quitStation || std::strcmp(argv[i], "--quit-station") == 0;
        movedClock = movedClock || std::strcmp(argv[i], "--moved-clock") == 0;
        faultWalk = faultWalk || std::strcmp(argv[i], "--fault-walk") == 0;
        abortWithServers = abortWithServers || std::strcmp(argv[i], "--abort-with-servers") == 0;
        if (std::strcmp(argv[i], "--x-screen") == 0 && i + 1 < argc)
            xScreen = argv[i + 1];
        if (std::strcmp(argv[i], "--x-display-of") == 0 && i + 1 < argc) {
            const std::string own = std::string("ZV_TEST_XDISPLAY_") + argv[i + 1];
            const char* value = std::getenv(own.c_str());
            if (value != nullptr && *value != '\0')
                displayVariable = own;
        }
    }
    if (GTEST_FLAG_GET(filter) == "*")
        GTEST_FLAG_SET(filter,
                       connectStation        ? "ConnectStation.*"
                           : stationStart    ? "StationStart.*:CommaStation.*"
                           : changingStation ? "ChangingStation.*:OperatorSuiteEnd.*"
                           : quitStation     ? "QuitStation.*"
                           : movedClock      ? "MovedClockStation.*"
                           : faultWalk       ? "FaultWalk.*"
                                             : "OperatorSuite.*:OperatorSuiteEnd.*");
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
    if (xScreen != nullptr) {
        const char* display = std::getenv(displayVariable.c_str());
        if (display == nullptr || *display == '\0') {
            std::printf("operator suite: no virtual X display (ZV_TEST_XDISPLAY): skipped\n");
            return kSkipped;
        }
        ::setenv("DISPLAY", (std::string(display) + "." + xScreen).c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The screen checks' own fixtures and the suite's processes need no
    // program.
    if (GTEST_FLAG_GET(filter).rfind("ScreenChecks.", 0) == 0
        || GTEST_FLAG_GET(filter).rfind("SuiteProcesses.", 0) == 0) {
        QApplication fixtures(argc, argv);
        return RUN_ALL_TESTS();
    }
    // --abort-with-servers: a station that dies of a fault once its servers
    // run, for SuiteProcesses.
    if (abortWithServers) {
        QApplication station(argc, argv);
        return SuiteProcesses::AbortWithServersRunning();
    }
    // The browser engine runs as root on an offscreen display only so.
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox", 1);
    // A virtual X display has no graphics card: once a page shows the browser
    // view, its window would be composed through Mesa's software OpenGL,
    // copying the whole window at every repaint (most of an X run's
    // processor time). Qt Quick's own software renderer draws the same.
    ::setenv("QT_QUICK_BACKEND", "software", 1);
    QApplication application(argc, argv);
    OperatorStation station;
    std::string error;
    const OperatorStation::Kind kind = connectStation ? OperatorStation::Kind::kWithoutServers
        : stationStart                                ? OperatorStation::Kind::kWithTools
        : changingStation                             ? OperatorStation::Kind::kChanging
        : quitStation                                 ? OperatorStation::Kind::kWithoutMachineChanges
                                                      : OperatorStation::Kind::kDemo;
    if (!station.Prepare(error, kind)) {
        std::fprintf(stderr, "operator suite: %s\n", error.c_str());
        return 1;
    }
    OperatorRun::SetStation(&station);

    int result = 1;
    bool ran = false;
    bool connectAnswered = false;
    QElapsedTimer waited;
    waited.start();
    QTimer starter;
    QObject::connect(&starter, &QTimer::timeout, [&] {
        // The start-up dialog runs its own loop: the tests wait for the
        // main window behind it. Message boxes before then are noted.
        if (connectStation && !connectAnswered)
            connectAnswered = AnswerConnectDialog(station);
        OperatorDriver::WatchDialogs();
        // The station shows its start page at the main window's first tick:
        // a step that began before it would see that page come over its own.
        const bool started = OperatorDriver::MainFrame() != nullptr
            && (connectStation || stationStart || !OperatorDriver::MainFrame()->IsFirstTickPending());
        if (!started || QApplication::activeModalWidget() != nullptr) {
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
    if (movedclock::InMovedRun()) {
        std::error_code ignored;
        std::filesystem::remove(movedclock::StepFile(), ignored);
    }
    if (!ran) {
        std::fprintf(stderr, "operator suite: the program ended with %d before the tests ran\n", exitCode);
        return 1;
    }
    return result;
}
