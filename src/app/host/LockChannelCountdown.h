#pragma once

#include "Mimics/DrawingLib/Host/HeldControls.h"
#include "Mimics/DrawingLib/Host/ITimerHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Drawing {
class IEditorZentavialApplication;
class IScheduler;
} // namespace Drawing

// Lock countdowns the host runs on its own, one per channel: once a second
// each writes the channel's remaining lock seconds through the host's
// SetChannelLock, and 0 at the end; a 0 the server refused is said once and
// written again a second later, until it is taken. Each is listed with the
// host's held controls, which end it with its 0 (the exit, a server switch),
// a refused one counted on; the scheduler's going writes the 0 too.
// Destroying the countdowns stops their timers without writing. GUI thread.
class LockChannelCountdown {
public:
    static constexpr uint32_t kTickIntervalMs = 1000;

    // Both must outlive this object.
    LockChannelCountdown(Drawing::IScheduler& scheduler, Drawing::IEditorZentavialApplication& host);
    ~LockChannelCountdown();
    LockChannelCountdown(const LockChannelCountdown&) = delete;
    LockChannelCountdown& operator=(const LockChannelCountdown&) = delete;

    // A channel counted already counts on from the new seconds.
    void AddOneSecondTask(int32_t channelNumber, int32_t seconds);
    // The channel's countdown, if any, ends unwritten: the caller wrote the
    // channel's lock itself.
    void EndOneSecondTask(int32_t channelNumber);

    // The countdowns that still hold a timer, for tests and diagnostics.
    std::size_t RunningCount() const;

private:
    struct LockCountdownRecord {
        LockChannelCountdown* owner = nullptr;
        int32_t _counter = 0;
        int32_t channelNumber = 0;
        // The server the lock was written to: its 0 is due there.
        int32_t pressServer = 0;
        bool releaseRefused = false;
        std::unique_ptr<Drawing::ITimerHandle> timer;
        Drawing::HeldControls::Hold hold;
    };
    using Records = std::vector<std::unique_ptr<LockCountdownRecord>>;

    static void OnTimer(void* context, bool final);
    void Tick(LockCountdownRecord* record);
    // Writes the 0 and forgets the record; a refused 0 stays counted while
    // its timer ticks.
    void End(LockCountdownRecord* record);
    // False when the server refused the 0, which is said once.
    bool WriteRelease(LockCountdownRecord& record);
    void List(std::unique_ptr<LockCountdownRecord> record);
    Records::iterator Find(const LockCountdownRecord* record);

    Drawing::IScheduler& _scheduler;
    Drawing::IEditorZentavialApplication& _host;
    // In the order added; the records' addresses are their timers' contexts.
    Records _lockChannelData;
};
