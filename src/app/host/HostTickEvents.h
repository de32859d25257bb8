#pragma once

#include "Mimics/DrawingLib/Host/ITimerHandle.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Drawing {
class IEditorZentavialApplication;
class IScheduler;
} // namespace Drawing

// The host's tick events: once a second, every refresh period and every
// 30 ms the matching event is raised on the host's event source, from the
// host's scheduler; the flash event when the main frame's flash timer asks.
// The timers end with Stop or with this object. GUI thread.
class HostTickEvents {
public:
    static constexpr uint32_t kOneSecondPeriodMs = 1000;
    static constexpr uint32_t kAnimationPeriodMs = 30;

    // Both must outlive this object. nowSeconds is the run-time clock in
    // seconds since 1970 (the system clock when empty).
    HostTickEvents(Drawing::IScheduler& scheduler, Drawing::IEditorZentavialApplication& host,
                   std::function<int64_t()> nowSeconds = {});
    ~HostTickEvents();
    HostTickEvents(const HostTickEvents&) = delete;
    HostTickEvents& operator=(const HostTickEvents&) = delete;

    // Starts the three timers (again); refreshTimeMs is the REFRESHTIME setting.
    void Start(uint32_t refreshTimeMs);
    void Stop();
    bool IsRunning() const { return _oneSecond != nullptr; }

    // FlashEvent with the flash counter.
    void RaiseFlashEvent(int32_t flashCounter);

private:
    static void OnOneSecond(void* context, bool final);
    static void OnFormulaBinding(void* context, bool final);
    static void OnAnimationTick(void* context, bool final);

    Drawing::IScheduler& _scheduler;
    Drawing::IEditorZentavialApplication& _host;
    std::function<int64_t()> _nowSeconds;
    std::unique_ptr<Drawing::ITimerHandle> _oneSecond;
    std::unique_ptr<Drawing::ITimerHandle> _formulaBinding;
    std::unique_ptr<Drawing::ITimerHandle> _animationTick;
};
