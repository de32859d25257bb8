#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

class IInitProgress;
class IServerInitTarget;
class IStartupFrame;

// The server initialisation run by the start-up dialog: a delayed start
// after boot, the slots' addresses to the client, then Server_1, Server_2
// and Server_L pinged, connected and initialised in this order, the
// databases of two servers waited for until they agree, and at most
// kActiveServerWaits seconds for an active server. Runs on a worker thread;
// every wait goes through the progress's Sleep, which a cancelled run makes
// end at once. The sequence always reaches its end.
class ServerInitSequence {
public:
    static constexpr int32_t kStepCount = 22;
    static constexpr int32_t kFinishMainAndBackup = 4;
    static constexpr int32_t kActiveServerWaits = 60;
    static constexpr int32_t kActiveServerWaitMs = 1000;
    static constexpr int32_t kStepWaitMs = 250;
    static constexpr int64_t kDelayedStartUptimeMs = 120000;
    static constexpr std::array<std::string_view, kStepCount> kStepNames{"General",
                                                                         "Hour Counters",
                                                                         "Display Conversion",
                                                                         "Links",
                                                                         "Status Texts",
                                                                         "Jyxunits",
                                                                         "Boards",
                                                                         "Channel Pool",
                                                                         "Conversion Tables",
                                                                         "Channels",
                                                                         "Extension Alarm System",
                                                                         "LOP Panels",
                                                                         "Mimics",
                                                                         "Pick Actions",
                                                                         "Groups",
                                                                         "Printers",
                                                                         "IEC 1131 IO Pool",
                                                                         "JYX Rx Tx Pool",
                                                                         "JYX Menu",
                                                                         "Clustering",
                                                                         "Mimic Variable",
                                                                         "End of Initialization"};

    struct Server {
        bool configured = false; // a computer is configured for the slot
        std::string address;
        std::string hostName;
    };

    struct Settings {
        std::array<Server, 3> servers;
        std::string computerName;
        int64_t delayedStartMs = 0; // Startup DELAYEDSTART
        int64_t uptimeMs = 0;       // how long the machine runs
        bool independentServers = false;
        // The names shown while each step runs (the multilingual text
        // object's); an empty one is kStepNames' own.
        std::array<std::string, kStepCount> stepNames{};
    };

    // progress and frame must outlive the sequence.
    ServerInitSequence(IServerInitTarget& target, Settings settings, IInitProgress& progress, IStartupFrame& frame);

    void Run();
    // Ends the waits early; the remaining calls are skipped.
    void Cancel() { _cancelled = true; }
    bool IsCancelled() const { return _cancelled; }

private:
    static std::string Name(int32_t slot);
    std::string StepName(int32_t step) const;
    void Show(const std::string& text, int32_t waitMs = 0);
    void Wait(int32_t milliseconds);
    bool ConnectFirst(int32_t slot, int32_t failedWaitMs, bool resetProgress);
    void InitializeServer(int32_t slot, bool watchActive);
    void WaitForDatabases(int32_t a, int32_t b);
    void StartOperationOnce();

    IServerInitTarget& _target;
    Settings _settings;
    IInitProgress& _progress;
    IStartupFrame& _frame;
    std::atomic<bool> _cancelled{false};
    bool _activeFound = false;
    bool _operationStarted = false;
    bool _anyInitialized = false;
};
