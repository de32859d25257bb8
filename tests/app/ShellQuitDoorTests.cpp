// Every road that ends the program goes through the lifecycle's one quit
// door: what the operator holds is let go once, while the servers still hear
// it, and a power-off that is refused lets nothing go.
#include "SystemUtilities/CQORLog.h"
#include "app/QuietServers.h"
#include "app/ShellTestRoot.h"

#include "Mimics/DrawingD2D/Scheduler.h"
#include "Mimics/DrawingD2D/WindowsUserActions/PulseChannelCA.h"
#include "Mimics/DrawingLib/Host/HeldControls.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/UserActions/UserActionCompletedEvent.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/ManualScheduler.h"
#include "TestSupport/PrivateBus.h"
#include "app/host/CZentavialAppServices.h"
#include "app/station/StationMachineServices.h"
#include "app/station/StationServices.h"
#include "app/system/QtLoginManager.h"
#include "connection/FakeClientTimeZoneSystem.h"
#include "connection/FakePinger.h"
#include "connection/SimulatorClientFixture.h"
#include "platform/FatalErrorServices.h"
#include "platform/ITaskDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QEvent>
#include <QMetaObject>
#include <QThread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <algorithm>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kExitChildDirVariable = "ZV_QUIT_DOOR_CHILD_DIR";
constexpr const char* kExitChildRoadVariable = "ZV_QUIT_DOOR_CHILD_ROAD";

// logind as the program asks it: a delay inhibitor whose release it sees,
// and a power-off that, accepted, announces the shutdown as logind does.
class FakeLogind final : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QLatin1String(QtLoginManager::kInterface))
            return false;
        const QString member = message.member();
        if (member == QLatin1String("Inhibit")) {
            int ends[2] = {-1, -1};
            if (::pipe2(ends, O_CLOEXEC) != 0)
                return false;
            {
                std::lock_guard lock(mutex);
                inhibitors.push_back(message.arguments().value(0).toString().toStdString() + "/"
                                     + message.arguments().value(3).toString().toStdString());
                if (inhibitorEnd >= 0)
                    ::close(inhibitorEnd);
                inhibitorEnd = ends[0];
            }
            const bool sent
                = connection.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]))));
            ::close(ends[1]);
            return sent;
        }
        if (member == QLatin1String("CanPowerOff"))
            return connection.send(message.createReply(QStringLiteral("yes")));
        if (member == QLatin1String("PowerOff")) {
            const bool sent = connection.send(message.createReply());
            AnnounceShutdown(connection);
            return sent;
        }
        return false;
    }
    QString introspect(const QString&) const override { return {}; }

    static void AnnounceShutdown(const QDBusConnection& connection)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(QtLoginManager::kPath),
                                                         QLatin1String(QtLoginManager::kInterface),
                                                         QStringLiteral("PrepareForShutdown"));
        signal << true;
        QDBusConnection(connection).send(signal);
    }

    // The program closed the inhibitor it was given (or never took one).
    bool InhibitorReleased()
    {
        std::lock_guard lock(mutex);
        if (inhibitorEnd < 0)
            return true;
        pollfd watched{inhibitorEnd, POLLIN, 0};
        return ::poll(&watched, 1, 0) == 1 && (watched.revents & POLLHUP) != 0;
    }
    void Forget()
    {
        std::lock_guard lock(mutex);
        if (inhibitorEnd >= 0)
            ::close(inhibitorEnd);
        inhibitorEnd = -1;
        inhibitors.clear();
    }

    std::mutex mutex;
    std::vector<std::string> inhibitors;
    int inhibitorEnd = -1;
};

// Swallows the application's quit event once the program's own watch saw
// it, so that the tests' application keeps running.
class SwallowQuit final : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Quit; }
};

// The diagnostic log's lines that say why the program ends.
std::size_t EndLinesLogged()
{
    std::size_t count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(CQORLog::LogPath(), error)) {
        std::ifstream file(entry.path());
        std::string line;
        while (std::getline(file, line))
            count += line.find("\tThe program ends: ") != std::string::npos ? 1 : 0;
    }
    return count;
}

class ShellQuitDoorTest : public ShellTestRoot {
protected:
    void SetUp() override
    {
        ShellTestRoot::SetUp();
        bus = std::make_unique<TestSupport::PrivateBus>();
        if (!bus->Started())
            GTEST_SKIP() << "no dbus-daemon here";
        ASSERT_FALSE(bus->Address().isEmpty());
        busAddress = bus->Address().toStdString();
        logindBus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromStdString(busAddress), QStringLiteral("fake-logind")));
        ASSERT_TRUE(logindBus->isConnected());
        ASSERT_TRUE(logindBus->registerService(QLatin1String(QtLoginManager::kService)));
        logindThread.start();
        logind.moveToThread(&logindThread);
        ASSERT_TRUE(logindBus->registerVirtualObject(QLatin1String(QtLoginManager::kPath), &logind));
        QCoreApplication::instance()->installEventFilter(&swallowQuit);
    }
    void TearDown() override
    {
        QCoreApplication::instance()->removeEventFilter(&swallowQuit);
        if (logindBus != nullptr) {
            logindBus->unregisterObject(QLatin1String(QtLoginManager::kPath));
            logindBus.reset();
            QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
        }
        logindThread.quit();
        logindThread.wait();
        logind.Forget();
        bus.reset();
        ShellTestRoot::TearDown();
    }

    ShellEnvironment BusEnvironment()
    {
        ShellEnvironment environment = quiet.Into(Environment());
        environment.systemBusAddress = busAddress;
        return environment;
    }

    QuietServers quiet;
    std::unique_ptr<TestSupport::PrivateBus> bus;
    std::string busAddress;
    std::unique_ptr<QDBusConnection> logindBus;
    QThread logindThread;
    FakeLogind logind;
    SwallowQuit swallowQuit;
};

// Each road out of the program (or not out of it: a refused power-off)
// against every hold the station keeps for the operator: a current page's
// held button, the on-screen keyboard's held key and an older page's held
// push button (presses listed in the host's HeldControls), a lock counting,
// a pulse still high and the NMEA replay input this station started.
TEST_F(ShellQuitDoorTest, EveryRoadOutLetsGoOnceAndARefusedPowerOffNothing)
{
    const auto shutdownChannel = [](CZentavialApp& app) {
        int32_t state = 2;
        app.GetLifecycle()->MachineServices()->WatchShutdownChannel(state);
    };
    const struct Road {
        const char* what;
        bool allowMachineChanges;
        bool quits;
        bool fromOutside;
        std::function<void(CZentavialApp&)> road;
    } roads[] = {
        {"the guarded exit", false, true, false, [](CZentavialApp& app) { app.OnAppExit(); }},
        {"SIGTERM", false, true, true, [](CZentavialApp&) { ::raise(SIGTERM); }},
        {"SIGINT", false, true, true, [](CZentavialApp&) { ::raise(SIGINT); }},
        {"SIGHUP", false, true, true, [](CZentavialApp&) { ::raise(SIGHUP); }},
        {"a shutdown another started (PrepareForShutdown)", false, true, true,
         [this](CZentavialApp&) { FakeLogind::AnnounceShutdown(*logindBus); }},
        {"the station's own power-off, accepted", true, true, true, shutdownChannel},
        {"the desktop's log-out (the session manager's quit)", false, true, true,
         [](CZentavialApp&) {
             QEvent quit(QEvent::Quit);
             QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
         }},
        {"the event loop ending", false, true, true,
         [](CZentavialApp&) { QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit"); }},
        {"the station's own power-off, refused (no machine changes)", false, false, false, shutdownChannel},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        PresetStationIni("TESTPC_ZENTAVIAL.INI",
                         std::string("[Settings]\nSYSTEMSHUTDOWNCHANNEL=4108\nNMEAINREPLAYSERVERCOMPORT=3\n")
                             + (road.allowMachineChanges ? "ALLOWMACHINECHANGES=1\n" : ""));
        logind.Forget();
        // The pages' host of the pulse below; the station's own host is the
        // one the program lets go through.
        TestSupport::ManualScheduler scheduler;
        TestSupport::FakeDrawingApplication pages;
        pages.scheduler = &scheduler;
        Drawing::Application = nullptr;
        CZentavialApp app;
        ASSERT_TRUE(app.InitInstance(BusEnvironment()));
        {
            std::lock_guard lock(logind.mutex);
            EXPECT_EQ(logind.inhibitors, std::vector<std::string>{"shutdown/delay"});
        }
        ASSERT_NE(app.Started(), nullptr);
        StationServices& station = app.Started()->stationServices;
        station.StartReplayInput();
        ASSERT_TRUE(station.HasReplayInput());

        std::vector<std::string> released;
        const auto release = [&released, &app, this](const char* what) {
            return [&released, &app, what, this] {
                const bool serversThere = !app.GetLifecycle()->IsQuitting() && lastFrame->clusterTimerStops == 0;
                released.push_back(std::string(what) + (serversThere ? "" : " (servers gone)"));
            };
        };
        Drawing::HeldControls& held = app.Host().GetHeldControls();
        Drawing::HeldControls::Hold button = held.Take(release("button"));
        Drawing::HeldControls::Hold key = held.Take(release("key"));
        Drawing::HeldControls::Hold pushButton = held.Take(release("push button"));
        Drawing::HeldControls::Hold lock = held.Take(release("lock"), Drawing::HeldControls::Kind::Started);
        Drawing::ObjectRef<Drawing::Windows::PulseChannelClickAction> pulse
            = Drawing::MakeObject<Drawing::Windows::PulseChannelClickAction>();
        Drawing::Windows::PulseChannelClickAction::ChannelNumberPD.SetValue(pulse.Get(), 4101u);
        pulse->Execute(&pages, nullptr, nullptr);
        ASSERT_TRUE(pulse->IsRunning(nullptr, nullptr));
        lastFrame->calls.clear();
        const std::size_t endLines = EndLinesLogged();

        road.road(app);
        if (road.quits) {
            EXPECT_TRUE(PumpUntil([&] { return app.GetLifecycle()->IsQuitting(); })) << "the program did not quit";
        } else {
            // Long enough for a signal or a bus message to have come through.
            for (int i = 0; i < 20; ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        const std::vector<std::string> all{"button", "key", "push button", "lock"};
        EXPECT_EQ(EndLinesLogged(), endLines + (road.quits ? 1 : 0)) << "the diagnostic log's end line";
        if (road.quits) {
            EXPECT_EQ(released, all);
            EXPECT_FALSE(pulse->IsRunning(nullptr, nullptr)) << "the pulse stays high";
            EXPECT_FALSE(station.HasReplayInput()) << "the replay input runs on";
            EXPECT_NE(std::find(lastFrame->calls.begin(), lastFrame->calls.end(), "close"), lastFrame->calls.end());
            EXPECT_EQ(std::count(lastFrame->calls.begin(), lastFrame->calls.end(), "end replay"),
                      road.fromOutside ? 1 : 0);
            // The shutdown waits for the steps, not for the program's end.
            if (road.allowMachineChanges || std::string(road.what).find("PrepareForShutdown") != std::string::npos) {
                EXPECT_TRUE(PumpUntil([&] { return logind.InhibitorReleased(); }));
            }
        } else {
            EXPECT_TRUE(released.empty());
            EXPECT_TRUE(pulse->IsRunning(nullptr, nullptr)) << "the pulse was ended early";
            EXPECT_TRUE(station.HasReplayInput()) << "the replay input was stopped for good";
            EXPECT_FALSE(app.GetLifecycle()->IsQuitting());
            EXPECT_FALSE(app.GetLifecycle()->MachineServices()->IsPoweringOff()) << "the carousel would stop";
            EXPECT_FALSE(logind.InhibitorReleased());
        }
        // What follows (another signal, the loop's end, the exit) lets go of
        // nothing twice; a refused power-off's station lets go at its exit.
        ::raise(SIGTERM);
        PumpUntil([&] { return app.GetLifecycle()->IsQuitting(); });
        EXPECT_EQ(app.ExitInstance(0), 0);
        EXPECT_EQ(released, all);
        EXPECT_FALSE(pulse->IsRunning(nullptr, nullptr));
        EXPECT_TRUE(logind.InhibitorReleased());
    }
}

// The roads that end the process where it stands, each in a process of its
// own holding a press, a lock and a pulse still high: the display going away
// (Qt's X platform ends the process with exit(1), whose handler runs the quit
// steps), a fatal error closed from its dialog or with nobody to show it to,
// an uncaught exception and SIGQUIT or SIGABRT, on the GUI thread or another.
// Each lets go of all three once first and still ends as it would.
struct EndingRoad {
    const char* road;
    const char* what;
    // How the process ends: its exit code, or the signal that ends it.
    int exitCode;
    int signal;
    // How its end line in the diagnostic log begins.
    const char* endLine;
};

void PrintTo(const EndingRoad& road, std::ostream* out) { *out << road.what; }

class ShellQuitDoorEndingTest : public ShellTestRoot, public testing::WithParamInterface<EndingRoad> {};

TEST_P(ShellQuitDoorEndingTest, LetsGoOnceThenEndsAsBefore)
{
    const EndingRoad& road = GetParam();
    SCOPED_TRACE(road.what);
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> variables
        = {std::string(kExitChildDirVariable) + "=" + _dir.string(),
           std::string(kExitChildRoadVariable) + "=" + road.road, "QT_QPA_PLATFORM=offscreen"};
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view text(*entry);
        if (!text.starts_with("QT_QPA_PLATFORM=") && !text.starts_with(kExitChildDirVariable)
            && !text.starts_with(kExitChildRoadVariable))
            variables.emplace_back(text);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string path = program;
    std::string filter = "--gtest_filter=ShellQuitDoorChild.DISABLED_EndsWhileHolding";
    std::string alsoDisabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {path.data(), filter.data(), alsoDisabled.data(), nullptr};
    pid_t child = -1;
    ASSERT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (road.exitCode != 0) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == road.exitCode) << "status " << status;
    }
    if (road.signal != 0) {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == road.signal) << "status " << status;
    }
    std::ifstream released(_dir / "released.txt");
    std::stringstream text;
    text << released.rdbuf();
    EXPECT_EQ(text.str(), "button\nlock\npulse\n");
    // One end line in the station's diagnostic log, which says why.
    std::vector<std::string> endLines;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(_dir)) {
        if (entry.path().extension() != ".log")
            continue;
        std::ifstream file(entry.path());
        std::string line;
        while (std::getline(file, line)) {
            if (line.find("\tThe program ends") != std::string::npos)
                endLines.push_back(line.substr(line.find("\tThe program ends") + 1));
        }
    }
    ASSERT_EQ(endLines.size(), 1u);
    EXPECT_EQ(endLines[0].substr(0, std::string_view(road.endLine).size()), road.endLine);
}

// An assertion's exit code, as a process exit status keeps it.
constexpr int kAssertionExitStatus = 668 & 0xFF;

INSTANTIATE_TEST_SUITE_P(
    Roads, ShellQuitDoorEndingTest,
    testing::Values(EndingRoad{"exit", "the display going away", 1, 0, "The program ends: the process exits"},
                    EndingRoad{"fatal-close", "a fatal error's Close Application", kAssertionExitStatus, 0,
                               "The program ends at once: a fatal error"},
                    EndingRoad{"fatal-unseen", "a fatal error with no display", kAssertionExitStatus, 0,
                               "The program ends at once: a fatal error"},
                    EndingRoad{"fatal-worker", "a fatal error on another thread", kAssertionExitStatus, 0,
                               "The program ends at once: a fatal error"},
                    EndingRoad{"uncaught", "an uncaught exception", 0, SIGABRT,
                               "The program ends at once: an uncaught exception: not caught"},
                    EndingRoad{"uncaught-worker", "an uncaught exception on another thread", 0, SIGABRT,
                               "The program ends at once: an uncaught exception: not caught"},
                    EndingRoad{"sigquit", "SIGQUIT", 0, SIGQUIT, "The program ends at once: signal 3"},
                    EndingRoad{"sigquit-worker", "SIGQUIT on another thread", 0, SIGQUIT,
                               "The program ends at once: signal 3"},
                    EndingRoad{"sigabrt", "SIGABRT (abort)", 0, SIGABRT, "The program ends at once: signal 6"}),
    [](const testing::TestParamInfo<EndingRoad>& info) {
        std::string name = info.param.road;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// Answers every fatal error's dialog with Close Application.
class ClosingTaskDialog final : public platform::ITaskDialog {
public:
    int Show(const platform::TaskDialogConfig&) override { return kFatalErrorCloseButtonId; }
};

void Throw() { throw std::runtime_error("not caught"); }
// Out of the compiler's sight, so that the throw below is not seen to end in
// std::terminate at compile time.
void (*volatile g_thrower)() = &Throw;

TEST(ShellQuitDoorChild, DISABLED_EndsWhileHolding)
{
    const char* dir = std::getenv(kExitChildDirVariable);
    const char* roadVariable = std::getenv(kExitChildRoadVariable);
    ASSERT_NE(dir, nullptr);
    const std::string road = roadVariable != nullptr ? roadVariable : "exit";
    // The signals' ends leave no core file behind.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const std::filesystem::path folder(dir);
    ::setenv("HALVEX_REGISTRY", (folder / "registry.ini").c_str(), 1);
    // Everything below is never freed, as the program's own, which lives in
    // main's frame that neither exit() nor an abrupt end unwinds: the
    // application too, which the tests' own would destroy at the exit.
    static int argc = 1;
    static char name[] = "zv-quit-door-child";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    auto* closing = new ClosingTaskDialog;
    FatalErrorReporterConfig reporting;
    reporting.taskDialog = road == "fatal-close" ? closing : nullptr;
    reporting.programPath = std::filesystem::path();
    SetFatalErrorReporterConfig(reporting);
    // The pages' host of the pulse, on the program's own timers.
    auto* timers = new Drawing::Windows::Scheduler;
    auto* pages = new TestSupport::FakeDrawingApplication;
    pages->scheduler = timers;
    Drawing::Application = nullptr;
    auto* messageBox = new platform::HeadlessMessageBox;
    auto* pinger = new FakePinger;
    auto* clock = new QuickMonitorClock;
    auto* timeZones = new FakeClientTimeZoneSystem;
    auto* frames = new FakeMainFrameFactory;
    ShellEnvironment environment;
    environment.messageBox = messageBox;
    environment.runtimeFolder = folder / "run";
    environment.computerName = "TESTPC";
    environment.shareRoot = folder / "share";
    environment.pinger = pinger;
    environment.monitorClock = clock;
    environment.timeZoneSystem = timeZones;
    environment.mainFrameFactory = frames;
    environment.sleep = [](std::chrono::milliseconds) {};
    environment.serverFactory
        = [](int32_t, const std::string&, std::shared_ptr<IIoServer>&) { return static_cast<int32_t>(0x800706BAu); };
    auto* station = new CZentavialApp;
    CZentavialApp& app = *station;
    ASSERT_TRUE(app.InitInstance(std::move(environment)));
    auto* released = new std::ofstream(folder / "released.txt");
    Drawing::HeldControls& held = app.Host().GetHeldControls();
    new Drawing::HeldControls::Hold(held.Take([released] { *released << "button\n" << std::flush; }));
    new Drawing::HeldControls::Hold(
        held.Take([released] { *released << "lock\n"
                                         << std::flush; }, Drawing::HeldControls::Kind::Started));
    auto* pulse = new Drawing::ObjectRef<Drawing::Windows::PulseChannelClickAction>(
        Drawing::MakeObject<Drawing::Windows::PulseChannelClickAction>());
    Drawing::Windows::PulseChannelClickAction::ChannelNumberPD.SetValue(pulse->Get(), 4101u);
    Drawing::UserAction* action = pulse->Get();
    new Drawing::EventConnection(Drawing::ConnectEventHandler<Drawing::UserActionCompletedEvent>(
        static_cast<const void*>(action),
        [](void* file, Drawing::UserAction*) { *static_cast<std::ofstream*>(file) << "pulse\n"
                                                                                  << std::flush; },
        released));
    (*pulse)->Execute(pages, nullptr, nullptr);
    ASSERT_TRUE((*pulse)->IsRunning(nullptr, nullptr));

    // The roads on another thread end while this one serves the GUI.
    const auto onWorker = [](std::function<void()> road) {
        new std::thread(std::move(road));
        for (;;)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    if (road == "exit")
        std::exit(1);
    if (road == "fatal-close" || road == "fatal-unseen")
        ReportAssertionFailure(u"held", u"ShellQuitDoorTests.cpp", 1);
    if (road == "fatal-worker")
        onWorker([] { ReportAssertionFailure(u"held", u"ShellQuitDoorTests.cpp", 1); });
    if (road == "uncaught")
        []() noexcept { g_thrower(); }();
    if (road == "uncaught-worker")
        onWorker([] { g_thrower(); });
    if (road == "sigquit")
        ::raise(SIGQUIT);
    if (road == "sigquit-worker")
        onWorker([] { ::raise(SIGQUIT); });
    if (road == "sigabrt")
        std::abort();
    ADD_FAILURE() << "the program did not end";
    std::_Exit(99);
}

} // namespace
