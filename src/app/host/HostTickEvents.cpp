/*
 * Turns scheduler timers into events on the host's event sources. Each timer gets this object as
 * its raw context pointer, and a static callback casts it back and raises its event, until a final
 * call makes it drop its handle instead. The flash event has no timer here and is raised straight
 * from the caller's counter.
 */
#include "app/host/HostTickEvents.h"

#include "Mimics/DrawingLib/Events/AnimationTickEvent.h"
#include "Mimics/DrawingLib/Events/FlashEvent.h"
#include "Mimics/DrawingLib/Events/FormulaBindingEvent.h"
#include "Mimics/DrawingLib/Events/OneSecondTickEvent.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/IScheduler.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "platform/ProgramClock.h"

#include <ctime>
#include <utility>

namespace {

constexpr bool kTickTimerFlag = true;

} // namespace

HostTickEvents::HostTickEvents(Drawing::IScheduler& scheduler, Drawing::IEditorZentavialApplication& host,
                               std::function<int64_t()> nowSeconds)
    : _scheduler(scheduler)
    , _host(host)
    , _nowSeconds(std::move(nowSeconds))
{}

HostTickEvents::~HostTickEvents() = default;

void HostTickEvents::Start(uint32_t refreshTimeMs)
{
    // Old handles go first, so a second start with a new refresh time does not keep the earlier
    // timers' handles beside the new ones.
    Stop();
    _oneSecond = _scheduler.CreateTimer(&HostTickEvents::OnOneSecond, this, kOneSecondPeriodMs, kTickTimerFlag);
    _formulaBinding = _scheduler.CreateTimer(&HostTickEvents::OnFormulaBinding, this, refreshTimeMs, kTickTimerFlag);
    _animationTick = _scheduler.CreateTimer(&HostTickEvents::OnAnimationTick, this, kAnimationPeriodMs, kTickTimerFlag);
}

void HostTickEvents::Stop()
{
    // Resetting an empty handle does nothing, so stopping twice or before a start has no effect.
    _oneSecond.reset();
    _formulaBinding.reset();
    _animationTick.reset();
}

void HostTickEvents::RaiseFlashEvent(int32_t flashCounter)
{
    Drawing::RaiseEvent<Drawing::FlashEvent>(_host.GetFlashEventSource(), flashCounter);
}

void HostTickEvents::OnOneSecond(void* context, bool final)
{
    auto* self = static_cast<HostTickEvents*>(context);
    // The final call carries no tick: it only frees the handle, after which IsRunning answers
    // false.
    if (final) {
        self->_oneSecond.reset();
        return;
    }
    Drawing::RaiseEvent<Drawing::OneSecondTickEvent>(self->_host.GetOneSecondTickEventSource(),
                                                     self->_host.GetCurrentTime().time_since_epoch().count());
}

void HostTickEvents::OnFormulaBinding(void* context, bool final)
{
    auto* self = static_cast<HostTickEvents*>(context);
    if (final) {
        self->_formulaBinding.reset();
        return;
    }
    // The binding event takes its time from the injected clock, not from the host as the
    // one-second event does; with no clock given the wall clock is used.
    const int64_t now = self->_nowSeconds ? self->_nowSeconds() : platform::WallNowSeconds();
    Drawing::RaiseEvent<Drawing::FormulaBindingEvent>(self->_host.GetFormulaBindingEventSource(), now);
}

void HostTickEvents::OnAnimationTick(void* context, bool final)
{
    auto* self = static_cast<HostTickEvents*>(context);
    if (final) {
        self->_animationTick.reset();
        return;
    }
    Drawing::RaiseEvent<Drawing::AnimationTickEvent>(self->_host.GetAnimationTickEventSource(),
                                                     self->_host.GetTickCountMs());
}
