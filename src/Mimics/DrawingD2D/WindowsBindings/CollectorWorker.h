#pragma once

#include "platform/AutoResetEvent.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

class QObject;

namespace Drawing::Windows {

// The polling half shared by the symbol collector and the variable manager:
// a worker that runs a read cycle every 250 ms and queues each completed
// cycle to the thread that made it (the GUI thread), where the owner's pass
// runs. At most two hand-offs wait at a time; the worker idles until the GUI
// thread has taken them. The owner's lock, not this class, guards its data.
class CollectorWorker {
public:
    enum class Mode : uint8_t {
        Thread, // an own worker thread reads every 250 ms
        None,   // nothing runs until RunCycle is called
    };

    static constexpr uint32_t kCycleIntervalMs = 250;
    static constexpr int32_t kMaxOutstandingHandOffs = 2;

    // readCycle runs on the worker and answers whether the cycle completed;
    // guiPass runs on the constructing thread for each completed cycle,
    // except while the fatal-error report is open. Returns once the worker
    // runs.
    CollectorWorker(std::function<bool()> readCycle, std::function<void()> guiPass, Mode mode);
    // Stops first: the owner's members stay valid while the worker ends.
    ~CollectorWorker();
    CollectorWorker(const CollectorWorker&) = delete;
    CollectorWorker& operator=(const CollectorWorker&) = delete;

    // Wakes the worker and waits for it; a cycle in progress ends first (its
    // remote reads end as the stop drops the worker's run flag). Queued
    // hand-offs are dropped. Idempotent.
    void Stop();
    // For Mode::None: one read cycle and, when it completed, its pass, both
    // on the calling thread.
    void RunCycle();

private:
    void Loop();
    void HandOffReceived();

    std::function<bool()> _readCycle;
    std::function<void()> _guiPass;
    std::atomic<int32_t> _guiThreadInvokeCount{0};
    std::atomic<bool> _stopRequested{false};
    // 1 until the stop: the worker's reads end with it.
    std::atomic<int32_t> _run{1};
    // Lives on the construction thread; hand-offs are queued to it.
    std::unique_ptr<QObject> _handOffReceiver;
    platform::AutoResetEvent _started;
    platform::AutoResetEvent _wake;
    std::thread _worker;
};

} // namespace Drawing::Windows
