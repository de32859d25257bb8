#pragma once

#include <QProcess>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class StandInTimeService;
class StandInTimedated;
namespace platform {
class ScopedProgramClock;
}
namespace TestSupport {
class ShiftedClock;
}

// The demo station the operator suite runs the program on: a scratch copy
// of demo/ set up as scripts/run-demo.sh sets it up, the simulated IO server
// (with its test controls) and the messaging server on loopback, and the
// environment the program reads. One per process, before the QApplication.
class OperatorStation {
public:
    // The station's own channels: a shutdown request and the operator's
    // activity, on the suite's copy of the demo channels.
    static constexpr int32_t kShutdownChannel = 4108;
    static constexpr int32_t kMouseMoveChannel = 4109;
    // The seconds a page login may stay idle on the suite's station.
    static constexpr int32_t kIdleLogoutSeconds = 1800;
    // The station-start run's station, where no other step keeps a login:
    // its page logins end after a few idle seconds.
    static constexpr int32_t kShortIdleLogoutSeconds = 5;
    // The lines of that station's alarm line.
    static constexpr int32_t kCommaStationAlarmLines = 6;
    // That station's older pages refresh at this period, which the frame's
    // watchdog of their timers checks (USEMIMICTIMERRESTART).
    static constexpr int32_t kCommaStationMimicRefreshMs = 300;

    // A zone of a quarter-hour offset that is not the PC's own: Nepal's, or
    // India's on a PC in Nepal, without daylight saving.
    struct OtherZone {
        const char* windowsName;
        int32_t bias;
        // The zone database's name for it.
        const char* zoneId;
    };
    static OtherZone ZoneOtherThanThePcs();

    OperatorStation();
    ~OperatorStation();
    OperatorStation(const OperatorStation&) = delete;
    OperatorStation& operator=(const OperatorStation&) = delete;

    // The stations the runs are made on.
    enum class Kind {
        // The demo station.
        kDemo,
        // It names no IO server (start-up asks for them) and a back-up
        // server runs beside the main one.
        kWithoutServers,
        // It allows the configuration tool and the editors, which are
        // installed with their version records, runs in independent-servers
        // mode with its one server as SERVER1, has its keyboard filter
        // switched off and its user's decimal separator is the comma; it does
        // not allow machine changes, and its TIMEZONE.ini names
        // ZoneOtherThanThePcs() for the start-up to apply.
        kWithTools,
        // The demo station with its back-up server named beside the main one,
        // that lives through changes: the time it is given by its servers'
        // time synchronisation moves the program's clock (ChangingClock()).
        kChanging,
        // The demo station that allows no machine changes, though a stand-in
        // for the session manager may answer on its bus.
        kWithoutMachineChanges,
    };

    // Copies the station, starts its servers and sets the environment;
    // false with the reason in error.
    bool Prepare(std::string& error, Kind kind = Kind::kDemo);

    bool StartIoServer(std::string& error);
    void StopIoServer();
    bool IoServerRunning() const;

    const std::filesystem::path& Work() const { return _work; }
    const std::filesystem::path& Root() const { return _root; }
    uint16_t IoServerPort() const { return _ioPort; }
    // The server's copy of the configuration database, in the simulator's
    // SETUP share; the station's is Root()/SETUP/Config.db.
    std::filesystem::path ServerDatabase() const;
    // 0 unless prepared without servers.
    uint16_t BackupServerPort() const { return _backupPort; }
    // The station's settings file.
    std::filesystem::path StationIniPath() const;
    std::string ChatAddress() const { return _chatAddress; }
    // Ends the messaging server and leaves its address to a listener that
    // takes every connection and never says a word, as a hung server does;
    // false with the reason in error.
    bool SilenceChatServer(std::string& error);
    // The bus of the suite's own that the program takes for the system bus,
    // where a stand-in for the session manager may answer its power-off;
    // empty when none could be started, and the station then allows no
    // machine changes.
    const QString& SystemBusAddress() const { return _systemBusAddress; }
    // The stand-in for the time and date service on that bus for the whole
    // run, which sets neither zone nor clock; null without the bus.
    StandInTimedated* TimeService();
    // The changing station's clock, which the program reads and its time
    // synchronisation sets through the stand-in above; null on the others.
    TestSupport::ShiftedClock* ChangingClock() { return _clock.get(); }
    // Where the screenshots go: kept after the run; one folder a run.
    static std::filesystem::path ArtefactFolder();
    // A process the suite starts ends with the suite's process, also where
    // that dies of a fault and runs no destructor. Before start().
    static void EndWithThisProcess(QProcess& process);
    // The servers' processes running now.
    std::vector<qint64> ServerProcessIds() const;

private:
    bool CopyStation(std::string& error);
    bool WriteConfigDatabase(std::string& error);
    bool StartChatServer(std::string& error);
    bool StartBackupServer(std::string& error);
    void StartSystemBus();
    // The demo channels with the station's own.
    std::filesystem::path ChannelFile();
    // The demo's configuration with the station's EAS cabin panel calling
    // on its own channel and an EAS cabin page.
    std::filesystem::path ConfigurationFile();

    std::filesystem::path _work;
    std::filesystem::path _root;
    uint16_t _ioPort = 0;
    uint16_t _backupPort = 0;
    bool _withoutServers = false;
    bool _withTools = false;
    bool _changing = false;
    bool _withoutMachineChanges = false;
    std::string _chatAddress;
    std::unique_ptr<QProcess> _ioServer;
    std::unique_ptr<QProcess> _chatServer;
    int _silentChatListener = -1;
    std::unique_ptr<QProcess> _backupServer;
    std::unique_ptr<QProcess> _systemBus;
    QString _systemBusAddress;
    std::unique_ptr<StandInTimeService> _timeService;
    std::unique_ptr<TestSupport::ShiftedClock> _clock;
    std::unique_ptr<platform::ScopedProgramClock> _clockInPlace;
};
