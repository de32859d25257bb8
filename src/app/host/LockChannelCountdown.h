#pragma once

#include "Mimics/DrawingLib/Host/ITimerHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Drawing {
class IEditorZentavialApplication;
class IScheduler;
} // namespace Drawing

// Lock countdowns the host runs on its own: once a second each writes the
// channel's remaining lock seconds through the host's SetChannelLock, and 0
// at the end. Destroying the countdowns stops their timers without writing.
// GUI thread.
class LockChannelCountdown {
public:
    static constexpr uint32_t kTickIntervalMs = 1000;

    // Both must outlive this object.
    LockChannelCountdown(Drawing::IScheduler& scheduler, Drawing::IEditorZentavialApplication& host);
    ~LockChannelCountdown();
    LockChannelCountdown(const LockChannelCountdown&) = delete;
    LockChannelCountdown& operator=(const LockChannelCountdown&) = delete;

    void AddOneSecondTask(int32_t channelNumber, int32_t seconds);

    // The countdowns that still hold a timer, for tests and diagnostics.
    std::size_t RunningCount() const;

private:
    struct LockCountdownRecord {
        LockChannelCountdown* owner = nullptr;
        int32_t _counter = 0;
        int32_t channelNumber = 0;
        std::unique_ptr<Drawing::ITimerHandle> timer;
    };

    static void OnTimer(void* context, bool final);
    void Tick(LockCountdownRecord* record);

    Drawing::IScheduler& _scheduler;
    Drawing::IEditorZentavialApplication& _host;
    // In the order added; the records' addresses are their timers' contexts.
    std::vector<std::unique_ptr<LockCountdownRecord>> _lockChannelData;
};
