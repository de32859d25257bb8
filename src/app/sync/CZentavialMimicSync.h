#pragma once

#include "app/sync/CDirectoryChangeHandler_Sync.h"
#include "app/sync/IMimicSyncOwner.h"
#include "app/sync/MimicSyncOptions.h"
#include "app/sync/ShareFolderWatcher.h"
#include "app/sync/ShareMounts.h"
#include "app/sync/SyncTextLog.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

class IMimicSyncStation;
class IPinger;

// Keeps the local MIMICS folder in step with the mimic share of the main or
// back-up IO server: a worker thread finds a server that answers, mirrors
// its share once and then repeats the share's changes locally. Only the
// configured servers' shares are read. Created at start-up when
// ENABLEMIMICFOLDERSYNC is set, once the station's address and whether it
// is a server's PC are known; the thread starts in the constructor and
// stops in the destructor.
class CZentavialMimicSync : public IMimicSyncOwner {
public:
    static constexpr std::string_view kSourceName = "CZentavialMimicSync::HandleZentavialMimicSync";
    static constexpr std::string_view kLogFileName = "ZEVMimicSync.log";
    static constexpr std::string_view kBackupFileName = "ZEVMimicSync.bak";
    static constexpr const char* kActivityName = "HndlZentavialMmcSnc";
    static constexpr int32_t kPingAttempts = 3;
    static constexpr int32_t kPingReplyWaitMs = 200;
    static constexpr int32_t kStopWaitMs = 10000;

    using Options = MimicSyncOptions;

    struct Services {
        // Both must outlive the synchroniser; the reply wait is set on the
        // pinger.
        IPinger& pinger;
        const IMimicSyncStation& station;
        std::filesystem::path mimicsFolder;
        std::filesystem::path logFolder;
        // Where "\\server\share" paths lie on this machine.
        std::filesystem::path shareRoot;
        // The configured main and back-up server addresses (empty or "none"
        // when not configured).
        std::string configuredMain;
        std::string configuredBackup;
        // The station's own IPv4 address text (empty: none found).
        std::string stationAddress;
        // This PC is the main or back-up server's machine: a first copy
        // then deletes nothing and removals on the share are repeated.
        bool serverPc = false;
        // Which share folders are mounted; null: the system's, below the
        // share root. Must outlive the synchroniser.
        const IShareMounts* shareMounts = nullptr;
    };

    struct ServerAddresses {
        std::string main;
        std::string backup;
    };

    CZentavialMimicSync(bool logEnabled, Services services, Options options);
    explicit CZentavialMimicSync(bool logEnabled, Services services);
    ~CZentavialMimicSync() override;
    CZentavialMimicSync(const CZentavialMimicSync&) = delete;
    CZentavialMimicSync& operator=(const CZentavialMimicSync&) = delete;

    void StartThread();
    // False when the worker did not end within the stop wait: it is left to
    // end on its own and still uses this object and its services, so the
    // owner must then keep them (leak them at exit).
    bool StopThread();
    // The worker has run to its end (a worker left by StopThread too).
    bool HasWorkerEnded();

    void Log(std::string_view source, std::string_view message, int32_t kind);
    // Under kSourceName.
    void LogSync(std::string_view message, int32_t kind) override;

    // One pass of the worker's loop (the thread calls it once a cycle).
    void RunCycle();
    // Waits up to the time unless the synchroniser stops first; false when
    // it stopped.
    bool Pause(int32_t milliseconds) override;
    bool IsRunning() const override { return _running; }
    const Options& GetOptions() const override { return _options; }
    int32_t Mode() const { return _mode; }
    bool IsWatching(int32_t pair) const;

    // The two candidate server addresses next to the station address (the
    // two numbers below an odd last number, the second and third below an
    // even one), or the configured addresses when both candidates lie below
    // 111 or above 129.
    static ServerAddresses CandidateAddresses(const std::string& stationAddress, const std::string& configuredMain,
                                              const std::string& configuredBackup);
    // The candidates when both are configured servers' addresses, else the
    // configured addresses: only configured servers' shares are read.
    static ServerAddresses ConfiguredOnly(ServerAddresses candidates, const std::string& configuredMain,
                                          const std::string& configuredBackup);
    // "\\<address>\Mimics" below the share root.
    std::filesystem::path SharePath(const std::string& address) const;

private:
    struct WatchPair {
        ShareFolderWatcher watcher;
        std::unique_ptr<CDirectoryChangeHandler_Sync> handler;
        bool started = false;
        bool gaveUp = false;
        // Given up: when the first copy is tried again (steady clock).
        std::chrono::steady_clock::time_point retryAt;
        // Given up since the last watch that ran, as the diagnostic log says.
        bool toldGivenUp = false;
    };

    void Worker();
    // Runs a call to the station unless stopped; false when stopped. A stop
    // waits for a call in flight, which ends as the run flag drops: the
    // station may go once the stop returns.
    bool CallStation(const std::function<void()>& call);
    bool AttemptWatch(const std::string& address, WatchPair& pair);
    bool Ping(const std::string& address);
    void StopWatches();

    Services _services;
    ShareMounts _systemMounts;
    Options _options;
    SyncTextLog _log;
    // An int so that the worker's calls to the station end with the stop.
    std::atomic<int32_t> _running{0};
    std::mutex _pauseMutex;
    std::condition_variable _pauseWake;
    std::thread _thread;
    bool _workerDone = false; // under _pauseMutex
    bool _workerLeft = false;
    bool _inStationCall = false; // under _pauseMutex

    // Worker state.
    std::array<WatchPair, 2> _pairs;
    const ServerAddresses _candidates;
    std::atomic<int32_t> _mode{0};
};
