#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

// The mimic-folder synchroniser's pacing; tests shorten it.
struct MimicSyncOptions {
    int32_t cyclePauseMs = 1000;
    // The first copy of a watch: runs at most copyAttempts times with
    // copyRetryPauseMs between them, then the watch waits giveUpRetryMs (or
    // until the server stops answering and answers again) and starts anew:
    // a share down for a while must not stop the pages for good.
    int32_t copyAttempts = 4;
    int32_t copyRetryPauseMs = 30000;
    int32_t giveUpRetryMs = 600000;
    // A changed page is copied once it has kept its time this long.
    int32_t modifiedSettleMs = 5000;
    // How long a stop waits for the worker, which may hang on a share that
    // went away, before it leaves the worker to end on its own.
    int32_t stopWaitMs = 10000;
    // Called when a stop finds the worker in a call to the station (tests).
    std::function<void()> stopMeetsStationCall;
    // Without the thread, RunCycle is called by the owner (tests).
    bool startThread = true;
    // Takes the pauses instead of a wait that ends early on stop (tests).
    std::function<void(std::chrono::milliseconds)> sleep;
};
