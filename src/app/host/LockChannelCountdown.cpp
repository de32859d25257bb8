#include "app/host/LockChannelCountdown.h"

#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/IScheduler.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>

namespace {

constexpr bool kCountdownTimerFlag = true;

} // namespace

LockChannelCountdown::LockChannelCountdown(Drawing::IScheduler& scheduler, Drawing::IEditorZentavialApplication& host)
    : _scheduler(scheduler)
    , _host(host)
{}

LockChannelCountdown::~LockChannelCountdown() = default;

void LockChannelCountdown::AddOneSecondTask(int32_t channelNumber, int32_t seconds)
{
    auto record = std::make_unique<LockCountdownRecord>();
    record->owner = this;
    record->_counter = seconds;
    record->channelNumber = channelNumber;
    record->timer
        = _scheduler.CreateTimer(&LockChannelCountdown::OnTimer, record.get(), kTickIntervalMs, kCountdownTimerFlag);
    _lockChannelData.push_back(std::move(record));
}

std::size_t LockChannelCountdown::RunningCount() const
{
    return static_cast<std::size_t>(std::count_if(_lockChannelData.begin(), _lockChannelData.end(),
                                                  [](const auto& record) { return record->timer != nullptr; }));
}

void LockChannelCountdown::OnTimer(void* context, bool final)
{
    auto* record = static_cast<LockCountdownRecord*>(context);
    if (final) {
        // The scheduler goes: the lock stays as last written.
        record->timer.reset();
        return;
    }
    record->owner->Tick(record);
}

void LockChannelCountdown::Tick(LockCountdownRecord* record)
{
    const auto it = std::find_if(_lockChannelData.begin(), _lockChannelData.end(),
                                 [record](const auto& entry) { return entry.get() == record; });
    DRAWING_CHECK_OR_RETURN(it != _lockChannelData.end());
    LockCountdownRecord* val = it->get();
    DRAWING_ASSERT(val->_counter > 0);
    --val->_counter;
    if (val->_counter > 0) {
        _host.SetChannelLock(val->channelNumber, val->_counter);
        return;
    }
    _host.SetChannelLock(val->channelNumber, 0);
    val->timer.reset();
    _lockChannelData.erase(it);
}
