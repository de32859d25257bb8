#include "operator/OperatorStation.h"

#include "SystemUtilities/ComputerName.h"
#include "TestSupport/ShiftedClock.h"
#include "app/system/StandInTimedated.h"
#include "platform/ProgramClock.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

#include <sqlite3.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Wide: a loaded CI machine starts a server slowly.
constexpr int kStartWaitMs = 30000;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The station's shutdown request and its operator-activity channel; both
// digital, so the activity channel is written only when the operator starts
// or stops, and in no group the station shows, so neither reaches its lists.
constexpr const char* kStationChannels = R"(
[channel 4108]
tag = SD4108
shortname = Shutdown
description = Station shutdown request
colors = 0 0 0 0
format = %4.0f
kind = 3
digital = 1
statetext1 = Normal
statetext2 = Shut down
profile = constant 0

[channel 4109]
tag = OA4109
shortname = OpActive
description = Operator active at the station
colors = 0 0 0 0
format = %4.0f
kind = 3
digital = 1
statetext1 = Away
statetext2 = Active
profile = constant 0

[channel 4110]
tag = EC4110
shortname = EasCall
description = EAS cabin panel call level
colors = 0 0 0 0
format = %4.0f
kind = 3
profile = constant 0
)";

// The station's EAS cabin panel (panel 0, as the station on loopback names
// itself) calls on channel 4110; its page is the navigation page.
constexpr const char* kEasPanelCall = "[eas panel 0]\ncall = 4110\n";
constexpr const char* kEasCabinPage = R"(
[page -19]
file = Navigation.vemx
title = EAS cabin page
)";

// What a server printed once it says it listens, or empty when it ended
// first. Its output goes to a file, so a talkative server never blocks on a
// full pipe.
QString WaitForLine(QProcess& process, const fs::path& output, const QRegularExpression& pattern,
                    QRegularExpressionMatch& match)
{
    for (int waited = 0; waited < kStartWaitMs; waited += 50) {
        process.waitForFinished(50);
        const QString seen = QString::fromStdString(ReadFile(output));
        match = pattern.match(seen);
        if (match.hasMatch())
            return seen;
        if (process.state() == QProcess::NotRunning)
            break;
    }
    return {};
}

// The changing station's run keeps its pictures apart from the others'.
bool changingRun = false;

} // namespace

OperatorStation::OtherZone OperatorStation::ZoneOtherThanThePcs()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    if (local.tm_gmtoff == 345 * 60)
        return {"India Standard Time", -330, "Asia/Kolkata"};
    return {"Nepal Standard Time", -345, "Asia/Kathmandu"};
}

OperatorStation::OperatorStation() = default;

OperatorStation::~OperatorStation()
{
    StopIoServer();
    _timeService.reset();
    _clockInPlace.reset();
    if (_systemBus != nullptr) {
        _systemBus->kill();
        _systemBus->waitForFinished(kStartWaitMs);
    }
    if (_backupServer != nullptr) {
        _backupServer->terminate();
        if (!_backupServer->waitForFinished(kStartWaitMs)) {
            _backupServer->kill();
            _backupServer->waitForFinished(kStartWaitMs);
        }
    }
    if (_chatServer != nullptr) {
        _chatServer->kill();
        _chatServer->waitForFinished(kStartWaitMs);
    }
    if (_silentChatListener >= 0)
        ::close(_silentChatListener);
    std::error_code ignored;
    if (!_work.empty())
        fs::remove_all(_work, ignored);
}

fs::path OperatorStation::ArtefactFolder()
{
    // One folder a run: offscreen, or the X display's screen size.
    QString run = changingRun ? QStringLiteral("changing") : QStringLiteral("offscreen");
    if (QGuiApplication::platformName() == QStringLiteral("xcb") && QGuiApplication::primaryScreen() != nullptr) {
        const QSize size = QGuiApplication::primaryScreen()->size();
        run = QStringLiteral("x-%1x%2").arg(size.width()).arg(size.height());
    }
    if (changingRun && run != QStringLiteral("changing"))
        run = QStringLiteral("changing-") + run;
    return fs::path(ZV_OPERATOR_ARTEFACTS) / run.toStdString();
}

void OperatorStation::EndWithThisProcess(QProcess& process)
{
    const pid_t suite = ::getpid();
    process.setChildProcessModifier([suite] {
        // Told when the thread that started it ends: the suite starts its
        // processes on its main thread, which lasts as long as the suite.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The suite may have gone before the line above.
        if (::getppid() != suite)
            ::_exit(1);
    });
}

std::vector<qint64> OperatorStation::ServerProcessIds() const
{
    std::vector<qint64> ids;
    for (const std::unique_ptr<QProcess>* server : {&_systemBus, &_ioServer, &_backupServer, &_chatServer}) {
        if (*server != nullptr && (*server)->state() == QProcess::Running)
            ids.push_back((*server)->processId());
    }
    return ids;
}

bool OperatorStation::Prepare(std::string& error, Kind kind)
{
    _withoutServers = kind == Kind::kWithoutServers;
    _withTools = kind == Kind::kWithTools;
    _changing = kind == Kind::kChanging;
    _withoutMachineChanges = kind == Kind::kWithoutMachineChanges;
    changingRun = _changing;
    std::string pattern = (fs::temp_directory_path() / "zentavial-operator.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = "no scratch folder";
        return false;
    }
    _work = pattern;
    _root = _work / "root";
    std::error_code code;
    fs::create_directories(ArtefactFolder(), code);
    fs::create_directories(_work / "state", code);
    fs::create_directories(_work / "config", code);
    fs::create_directories(_work / "run", code);
    fs::permissions(_work / "run", fs::perms::owner_all, code);
    StartSystemBus();
    if (_changing) {
        // The station's clock moves as its time service is told to set it.
        _clock = std::make_unique<TestSupport::ShiftedClock>();
        _clockInPlace = std::make_unique<platform::ScopedProgramClock>(*_clock);
        if (StandInTimedated* timedated = TimeService()) {
            timedated->SetClockFollower([clock = _clock.get()](const StandInTimedated::TimeCall& call) {
                const auto to = std::chrono::microseconds(call.utcMicroseconds);
                clock->StepWall(std::chrono::duration_cast<std::chrono::milliseconds>(
                    call.relative ? to : to - clock->WallNow().time_since_epoch()));
            });
        }
    }
    if (!StartIoServer(error) || ((_withoutServers || _changing) && !StartBackupServer(error))
        || !StartChatServer(error) || !CopyStation(error) || !WriteConfigDatabase(error))
        return false;
    std::string registry = "[Software\\Halvex]\nTALVO_ES-PathRoot=" + _root.string() + "\n";
    // The station with the tools has its keyboard filter switched off for
    // good, as a station whose keys reach the window manager: Alt+F4 then
    // reaches the program instead of being swallowed.
    if (_withTools)
        registry += "[Software\\Halvex\\Zentavial\\Settings]\nAutoDisableKeyboardFilter=dword:00000001\n";
    // It is also the station whose user writes numbers with a decimal comma.
    if (_withTools)
        registry += "[Control Panel\\International]\nsDecimal=,\n";
    // And the one whose display is set to large fonts (120 pixels per inch).
    if (_withTools)
        registry += "[HKEY_CURRENT_CONFIG\\Software\\Fonts]\nLogPixels=dword:00000078\n";
    if (!WriteFile(_work / "registry.ini", registry)) {
        error = "cannot write the registry";
        return false;
    }
    ::setenv("HALVEX_REGISTRY", (_work / "registry.ini").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (_work / "state").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (_work / "config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (_work / "run").c_str(), 1);
    return true;
}

bool OperatorStation::CopyStation(std::string& error)
{
    std::error_code code;
    fs::copy(ZV_DEMO_DIR, _root, fs::copy_options::recursive, code);
    if (code) {
        error = "cannot copy the demo station: " + code.message();
        return false;
    }
    // The station files are named after this computer, as the client names
    // them; the simulator runs here, so the station is its server's machine.
    const std::string computer = ComputerName::Read();
    const fs::path sysConfig = _root / "SETUP" / "SysConfig";
    std::string ini = ReadFile(sysConfig / "DEMO_ZENTAVIAL.INI");
    if (_withoutServers) {
        ReplaceAll(ini, "MAINSERVER_IP=127.0.0.1\n", "");
        ReplaceAll(ini, "MAINSERVER_NAME=DEMO\n", "");
    }
    // The station's own channels; the machine may be changed only where the
    // change reaches the suite's stand-ins, never the real machine. The
    // station with the tools is one that changes no machine.
    std::string stationSettings = "[Settings]\nSYSTEMSHUTDOWNCHANNEL=" + std::to_string(kShutdownChannel)
        + "\nCHECKMOUSEMOVECHANNEL=" + std::to_string(kMouseMoveChannel)
        + "\nUSERACTIONZENTAVIALONLY=1\nMAXSESSIONIDLETIMEOUT="
        + std::to_string(_withTools ? kShortIdleLogoutSeconds : kIdleLogoutSeconds) + "\n";
    if (!_systemBusAddress.isEmpty() && !_withTools && !_withoutMachineChanges)
        stationSettings += "ALLOWMACHINECHANGES=1\n";
    // The installation has global horns 1 and 3.
    stationSettings += "GLOBALHORNMASK=5\n";
    // The night schemes turn the panel backlight off, in their usual tints.
    stationSettings += "NIGHTRGB=-80,-90,-90,1\nEXTNIGHTRGB=-80,-90,-90,1\n";
    // Room on its alarm line for a channel's alarm beside the demo's busy ones.
    if (_withTools) {
        stationSettings += "MAXLINESLASTALARM=" + std::to_string(kCommaStationAlarmLines) + "\n";
        stationSettings += "MIMICREFRESHTIME=" + std::to_string(kCommaStationMimicRefreshMs) + "\n";
        stationSettings += "USEMIMICTIMERRESTART=1\n";
    }
    ReplaceAll(ini, "[Settings]\n", stationSettings);
    std::string versions = "zentavial," ZV_VERSION_STRING "\nioserver-proxy," ZV_VERSION_STRING "\n";
    if (_withTools) {
        ReplaceAll(ini, "ALLOWCONFIG=0", "ALLOWCONFIG=1");
        ReplaceAll(ini, "ALLOWEDITOR=0", "ALLOWEDITOR=1");
        ReplaceAll(ini, "MAINSERVER_IP=127.0.0.1\n", "INDEPENDENT_SERVERS_LOGIN=1\nSERVER1_IP=127.0.0.1\n");
        ReplaceAll(ini, "MAINSERVER_NAME=DEMO", "SERVER1_NAME=DEMO");
        ReplaceAll(ini, "SERVER1_NAME=DEMO", "SERVER1_NAME=" + computer);
        ReplaceAll(ini, "SERVER1_IP=127.0.0.1\n", "SERVER1_IP=127.0.0.1:" + std::to_string(_ioPort) + "\n");
        for (const char* tool : {"yoq.exe", "Editor.exe", "KIVO.exe"}) {
            const fs::path file = _root / "BIN" / tool;
            const std::string record
                = "[Version]\nProductVersion=" ZV_VERSION_STRING "\nOriginalFileName=" + std::string(tool) + "\n";
            if (!WriteFile(file, "stand-in") || !WriteFile(file.string() + ".version", record)) {
                error = "cannot install the tools";
                return false;
            }
            versions += std::string(tool) + "," ZV_VERSION_STRING "\n";
        }
    }
    ReplaceAll(ini, "MAINSERVER_NAME=DEMO", "MAINSERVER_NAME=" + computer);
    ReplaceAll(ini, "MAINSERVER_IP=127.0.0.1", "MAINSERVER_IP=127.0.0.1:" + std::to_string(_ioPort));
    if (_changing)
        ReplaceAll(ini, "MAINSERVER_NAME=" + computer + "\n",
                   "MAINSERVER_NAME=" + computer + "\nBACKUPSERVER_IP=127.0.0.1:" + std::to_string(_backupPort)
                       + "\nBACKUPSERVER_NAME=BACKUP\n");
    // The page names a local file by the station root, wherever it lies.
    const fs::path mimics = _root / "SETUP" / "MIMICS";
    std::string manual = ReadFile(mimics / "Manual.vemx");
    ReplaceAll(manual, "file:///DEMO_ROOT/", "file://" + _root.string() + "/");
    // The messaging server listens on a loopback address of its own, which
    // every page with a chat list names.
    for (const fs::directory_entry& page : fs::directory_iterator(mimics)) {
        if (page.path().extension() != ".vemx")
            continue;
        std::string text = ReadFile(page.path());
        const std::string named = text;
        ReplaceAll(text, "ServerIPAddress=\"127.0.0.1\"", "ServerIPAddress=\"" + _chatAddress + "\"");
        if (text != named && !WriteFile(page.path(), text)) {
            error = "cannot write the station files";
            return false;
        }
    }
    // The zone the station kept from its servers, which the start-up applies
    // where the station allows it.
    std::string timeZone;
    if (_withTools) {
        const OtherZone zone = ZoneOtherThanThePcs();
        timeZone = "TimeZoneINI File: " + computer
            + "\r\n[TIMEZONE]\r\nUPDATE_TIME=0\r\nSTARTUPTZID=0\r\nTZID=0\r\nBIAS=" + std::to_string(zone.bias)
            + "\r\nSTANDARDNAME=" + zone.windowsName
            + "\r\nSTANDARDDATE=0,0,0,0,0,0,0,0,\r\nSTANDARDBIAS=0\r\nDAYLIGHTNAME=" + zone.windowsName
            + "\r\nDAYLIGHTDATE=0,0,0,0,0,0,0,0,\r\nDAYLIGHTBIAS=-60\r\n";
    }
    if ((!timeZone.empty() && !WriteFile(sysConfig / "TIMEZONE.ini", timeZone))
        || !WriteFile(sysConfig / (computer + "_ZENTAVIAL.INI"), ini) || !WriteFile(mimics / "Manual.vemx", manual)
        || !WriteFile(_root / "BIN" / "versions.csv", versions)) {
        error = "cannot write the station files";
        return false;
    }
    return true;
}

bool OperatorStation::WriteConfigDatabase(std::string& error)
{
    // The station's copy and the server's, in the simulator's SETUP share.
    // Beside the demo's rows, a key of a function this client lacks (Ctrl+F6),
    // as an installation edited by a newer client has: the station leaves it
    // out on loading.
    const std::string script = ReadFile(_root / "SETUP" / "Config.sql")
        + "\nINSERT INTO CL_KeyAssign VALUES (101, 1, 131189, 9000, 'Unknown=1;');\n";
    for (const fs::path& database : {_root / "SETUP" / "Config.db", ServerDatabase()}) {
        sqlite3* db = nullptr;
        bool done = sqlite3_open(database.c_str(), &db) == SQLITE_OK;
        char* message = nullptr;
        done = done && sqlite3_exec(db, script.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
        if (!done)
            error = "cannot fill the configuration database: " + std::string(message != nullptr ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
        if (!done)
            return false;
    }
    return true;
}

// The simulator runs on this machine and answers its folders as local paths:
// its SETUP share, and beside it the station INI folders it names, lie within
// the station's SETUP folder, the one local folder the station copies its
// INI to.
fs::path OperatorStation::ServerDatabase() const { return _root / "SETUP" / "IoServer" / "SETUP" / "Config.db"; }

bool OperatorStation::StartIoServer(std::string& error)
{
    _ioServer = std::make_unique<QProcess>();
    EndWithThisProcess(*_ioServer);
    const fs::path output = _work / "ioserver-sim.out";
    std::error_code made;
    fs::create_directories(ServerDatabase().parent_path(), made);
    _ioServer->setProcessChannelMode(QProcess::MergedChannels);
    _ioServer->setStandardOutputFile(QString::fromStdString(output.string()), QIODevice::Truncate);
    // Port 0 the first time: the simulator picks a free one; a restart takes
    // the same one, as a restarted server would.
    _ioServer->start(QStringLiteral(ZV_IOSERVER_SIM),
                     {QStringLiteral("--address"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                      QString::number(_ioPort), QStringLiteral("--test-controls"), QStringLiteral("--channels"),
                      QString::fromStdString(ChannelFile().string()), QStringLiteral("--configuration"),
                      QString::fromStdString(ConfigurationFile().string()), QStringLiteral("--group-log-folder"),
                      QString::fromStdString((_work / "grouplog").string()), QStringLiteral("--group-log-days"),
                      QStringLiteral("3"), QStringLiteral("--group-log-interval"), QStringLiteral("60"),
                      QStringLiteral("--setup-folder"),
                      QString::fromStdString(ServerDatabase().parent_path().string())});
    QRegularExpressionMatch match;
    const QString seen = WaitForLine(*_ioServer, output,
                                     QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)")), match);
    if (seen.isEmpty()) {
        error = "the IO server simulator did not start listening";
        return false;
    }
    _ioPort = static_cast<uint16_t>(match.captured(1).toUInt());
    return true;
}

// The main server's back-up: standby while the main one answers.
bool OperatorStation::StartBackupServer(std::string& error)
{
    _backupServer = std::make_unique<QProcess>();
    EndWithThisProcess(*_backupServer);
    const fs::path output = _work / "ioserver-sim-backup.out";
    _backupServer->setProcessChannelMode(QProcess::MergedChannels);
    _backupServer->setStandardOutputFile(QString::fromStdString(output.string()), QIODevice::Truncate);
    _backupServer->start(QStringLiteral(ZV_IOSERVER_SIM),
                         {QStringLiteral("--address"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                          QStringLiteral("0"), QStringLiteral("--test-controls"), QStringLiteral("--channels"),
                          QString::fromStdString(ChannelFile().string()), QStringLiteral("--configuration"),
                          QString::fromStdString(ConfigurationFile().string()), QStringLiteral("--standby-of"),
                          QStringLiteral("127.0.0.1:%1").arg(_ioPort),
                          // Its own group log, as a server on another PC keeps.
                          QStringLiteral("--group-log-folder"),
                          QString::fromStdString((_work / "grouplog-backup").string()),
                          QStringLiteral("--group-log-days"), QStringLiteral("3"),
                          QStringLiteral("--group-log-interval"), QStringLiteral("60")});
    QRegularExpressionMatch match;
    const QString seen = WaitForLine(*_backupServer, output,
                                     QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)")), match);
    if (seen.isEmpty()) {
        error = "the back-up IO server simulator did not start listening";
        return false;
    }
    _backupPort = static_cast<uint16_t>(match.captured(1).toUInt());
    return true;
}

fs::path OperatorStation::ChannelFile()
{
    const fs::path file = _work / "channels.txt";
    if (!fs::exists(file))
        WriteFile(file, ReadFile(ZV_DEMO_DIR "/channels.txt") + kStationChannels);
    return file;
}

fs::path OperatorStation::ConfigurationFile()
{
    const fs::path file = _work / "configuration.txt";
    if (!fs::exists(file)) {
        std::string configuration = ReadFile(ZV_DEMO_DIR "/configuration.txt");
        ReplaceAll(configuration, "[eas panel 0]\n", kEasPanelCall);
        WriteFile(file, configuration + kEasCabinPage);
    }
    return file;
}

void OperatorStation::StartSystemBus()
{
    _systemBus = std::make_unique<QProcess>();
    EndWithThisProcess(*_systemBus);
    const fs::path output = _work / "system-bus.out";
    _systemBus->setStandardOutputFile(QString::fromStdString(output.string()), QIODevice::Truncate);
    _systemBus->start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QRegularExpressionMatch match;
    const QString seen = WaitForLine(*_systemBus, output, QRegularExpression(QStringLiteral("^(\\S+)\n")), match);
    if (seen.isEmpty()) {
        _systemBus->kill();
        _systemBus->waitForFinished(kStartWaitMs);
        _systemBus.reset();
        return;
    }
    _systemBusAddress = match.captured(1);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", _systemBusAddress.toUtf8().constData(), 1);
    _timeService = std::make_unique<StandInTimeService>(_systemBusAddress, QStringLiteral("operator-suite-timedated"));
    if (!_timeService->Ready())
        _timeService.reset();
}

StandInTimedated* OperatorStation::TimeService()
{
    return _timeService != nullptr ? &_timeService->Timedated() : nullptr;
}

fs::path OperatorStation::StationIniPath() const
{
    return _root / "SETUP" / "SysConfig" / (ComputerName::Read() + "_ZENTAVIAL.INI");
}

void OperatorStation::StopIoServer()
{
    if (_ioServer == nullptr)
        return;
    _ioServer->terminate();
    if (!_ioServer->waitForFinished(kStartWaitMs)) {
        _ioServer->kill();
        _ioServer->waitForFinished(kStartWaitMs);
    }
    _ioServer.reset();
}

bool OperatorStation::IoServerRunning() const
{
    return _ioServer != nullptr && _ioServer->state() == QProcess::Running;
}

bool OperatorStation::SilenceChatServer(std::string& error)
{
    if (_chatServer != nullptr) {
        _chatServer->kill();
        _chatServer->waitForFinished(kStartWaitMs);
        _chatServer.reset();
    }
    // The kernel completes each connection into the listener's backlog:
    // nothing accepts them, so the client's channel never hears a frame.
    _silentChatListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    ::setsockopt(_silentChatListener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(5001);
    if (_silentChatListener < 0 || ::inet_pton(AF_INET, _chatAddress.c_str(), &address.sin_addr) != 1
        || ::bind(_silentChatListener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::listen(_silentChatListener, 64) != 0) {
        error = "cannot listen on the messaging server's address " + _chatAddress;
        return false;
    }
    return true;
}

bool OperatorStation::StartChatServer(std::string& error)
{
    // The client reaches a messaging server on its fixed port: another
    // loopback address keeps this run apart from a demo or another run.
    const int first = 2 + static_cast<int>(::getpid() % 200);
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::string address = "127.0.0." + std::to_string(first + attempt);
        auto server = std::make_unique<QProcess>();
        EndWithThisProcess(*server);
        const fs::path output = _work / "chat-sim.out";
        server->setProcessChannelMode(QProcess::MergedChannels);
        server->setStandardOutputFile(QString::fromStdString(output.string()), QIODevice::Truncate);
        server->start(QStringLiteral(ZV_CHAT_SIM),
                      {QStringLiteral("--address"), QString::fromStdString(address + ":5001")});
        QRegularExpressionMatch match;
        if (!WaitForLine(*server, output, QRegularExpression(QStringLiteral("listening on")), match).isEmpty()) {
            _chatAddress = address;
            _chatServer = std::move(server);
            return true;
        }
        server->kill();
        server->waitForFinished(kStartWaitMs);
    }
    error = "the messaging server did not start listening";
    return false;
}
