#pragma once

#include "app/servers/ChildPrograms.h"
#include "app/sync/SyncTextLog.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

class IConfigToolHolder;
class IFullScreenBarTimer;
class IRunningPrograms;
class IServerLocks;

// Watches for the configuration tool on this PC once a second. When a tool
// that ran for five checks has been gone for five checks and had announced
// itself to this client, locks the server still holds are reported and
// released, and a stop this client never heard of is completed. Also runs
// the full-screen bar timer. The thread starts in the constructor and stops
// in the destructor.
class CZentavialServerSetUpCheck {
public:
    static constexpr std::string_view kSourceName = "CZentavialServerSetUpCheck::HandleZentavialServerSetUpCheck";
    static constexpr std::string_view kLogFileName = "ZEVSetupCheck.log";
    static constexpr std::string_view kBackupFileName = "ZEVSetupCheck.bak";
    static constexpr const char* kActivityName = "HndlZentavialSrvChk";
    // The configuration tool's program file, as the station starts it.
    static constexpr std::string_view kToolProgram = ChildPrograms::kConfigToolFile;
    static constexpr int32_t kSeenAfterChecks = 5;
    static constexpr int32_t kTimeFormatChecks = 600;
    static constexpr int32_t kUnlockDatabaseCommand = 25;

    struct Station {
        std::filesystem::path logFolder{};
        // This client's name ("<computer>/SCREENn").
        std::string clientName{};
    };

    struct Options {
        int32_t checkPauseMs = 1000;
        // Without the thread, RunCheck is called by the owner (tests).
        bool startThread = true;
    };

    // Every reference must outlive this object. Without a tool holder the
    // application never holds the tool, so no vanished tool is handled.
    CZentavialServerSetUpCheck(Station station, const IRunningPrograms& programs, IServerLocks& locks,
                               IFullScreenBarTimer& barTimer, IConfigToolHolder* toolHolder, Options options);
    CZentavialServerSetUpCheck(Station station, const IRunningPrograms& programs, IServerLocks& locks,
                               IFullScreenBarTimer& barTimer, IConfigToolHolder* toolHolder);
    virtual ~CZentavialServerSetUpCheck();
    CZentavialServerSetUpCheck(const CZentavialServerSetUpCheck&) = delete;
    CZentavialServerSetUpCheck& operator=(const CZentavialServerSetUpCheck&) = delete;

    void StartThread();
    void StopThread();

    // One check (the thread runs one a cycle).
    void RunCheck();
    bool IsToolSeen() const { return _seen; }
    const std::filesystem::path& LogFile() const { return _log.File(); }

private:
    void Worker();
    void HandleVanishedTool();
    bool HoldsTool() const;
    void Log(const std::string& message);

    Station _station;
    const IRunningPrograms& _programs;
    IServerLocks& _locks;
    IFullScreenBarTimer& _barTimer;
    IConfigToolHolder* _toolHolder;
    Options _options;
    SyncTextLog _log;
    // An int so that the worker's server calls end with the stop.
    std::atomic<int32_t> _running{0};
    std::mutex _pauseMutex;
    std::condition_variable _pauseWake;
    std::thread _thread;

    // Worker state.
    bool _seen = false;
    int32_t _count = 0;
    bool _announced = false;
    int32_t _ticks = 0;
};
