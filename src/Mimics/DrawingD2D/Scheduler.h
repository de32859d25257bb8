#pragma once

#include "Mimics/DrawingLib/Host/IScheduler.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace Drawing::Windows {

class TimerHandle;

// GUI-thread timers for the page engine. Instances hold nothing: every timer
// lives in one process-wide table, so handles stay valid whichever instance
// made them. Destroying a Scheduler calls each remaining callback once with
// final true, and each must then destroy its handle. GUI thread only.
class Scheduler final : public IScheduler {
public:
    Scheduler() = default;
    ~Scheduler() override;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    std::unique_ptr<ITimerHandle> CreateTimer(TimerCallback callback, void* context, uint32_t intervalMs,
                                              bool flag) override;
    std::size_t GetTimerCount() const override;

    // The one place that calls callbacks with final false: a tick of the
    // platform timer with this id. Ids without an entry are ignored.
    static void TimerProc(uint32_t win32TimerId);

private:
    friend class TimerHandle;

    struct TimerEntry {
        TimerCallback callback = nullptr;
        void* context = nullptr;
        bool flag = false;
    };

    // Called by a TimerHandle going away.
    static void CancelTimer(uint32_t win32TimerId);

    static std::unordered_map<uint32_t, TimerEntry> _timers;
};

} // namespace Drawing::Windows
