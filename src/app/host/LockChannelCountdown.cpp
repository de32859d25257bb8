/*
 * Counts channel locks down with one scheduler timer per record and writes the remaining seconds
 * to the host. AddOneSecondTask builds a record and List hands it to the held controls and the
 * vector; from then on OnTimer leads to Tick, or to End when the scheduler goes. Both finish
 * through WriteRelease, which writes to the server remembered when the record was made. Host calls
 * may change the list, so records are looked up again by address around them.
 */
#include "app/host/LockChannelCountdown.h"

#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/IScheduler.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <utility>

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
    // Two countdowns of one channel would write in turn, and the first to
    // end would unlock it under the other.
    const auto counted = std::find_if(_lockChannelData.begin(), _lockChannelData.end(),
                                      [channelNumber](const auto& r) { return r->channelNumber == channelNumber; });
    // Only the counter changes: the running timer keeps its beat, so the first new second can be
    // shorter than a full interval.
    if (counted != _lockChannelData.end()) {
        (*counted)->_counter = seconds;
        return;
    }
    auto record = std::make_unique<LockCountdownRecord>();
    record->owner = this;
    record->_counter = seconds;
    record->channelNumber = channelNumber;
    record->pressServer = _host.PressServer();
    record->timer
        = _scheduler.CreateTimer(&LockChannelCountdown::OnTimer, record.get(), kTickIntervalMs, kCountdownTimerFlag);
    List(std::move(record));
}

void LockChannelCountdown::List(std::unique_ptr<LockCountdownRecord> record)
{
    // The callback needs the plain pointer because the owner is moved into the vector below; the
    // record itself stays at the same heap address.
    LockCountdownRecord* listed = record.get();
    record->hold = _host.GetHeldControls().Take([this, listed] { End(listed); }, Drawing::HeldControls::Kind::Started);
    _lockChannelData.push_back(std::move(record));
}

void LockChannelCountdown::EndOneSecondTask(int32_t channelNumber)
{
    std::erase_if(_lockChannelData, [channelNumber](const auto& r) { return r->channelNumber == channelNumber; });
}

std::size_t LockChannelCountdown::RunningCount() const
{
    return static_cast<std::size_t>(std::count_if(_lockChannelData.begin(), _lockChannelData.end(),
                                                  [](const auto& record) { return record->timer != nullptr; }));
}

LockChannelCountdown::Records::iterator LockChannelCountdown::Find(const LockCountdownRecord* record)
{
    return std::find_if(_lockChannelData.begin(), _lockChannelData.end(),
                        [record](const auto& entry) { return entry.get() == record; });
}

void LockChannelCountdown::OnTimer(void* context, bool final)
{
    auto* record = static_cast<LockCountdownRecord*>(context);
    if (final) {
        // The scheduler goes: nobody counts any more, the lock ends.
        record->timer.reset();
        // With its timer gone, End does not list the record again even if the 0 is refused, since
        // no tick would come to retry it.
        record->owner->End(record);
        return;
    }
    record->owner->Tick(record);
}

// A start of 3 writes 2 on the first tick and 1 on the second; the third reaches 0 and goes to the
// release. A counter that is already 0 or below goes straight to the release.
void LockChannelCountdown::Tick(LockCountdownRecord* record)
{
    const auto it = Find(record);
    DRAWING_CHECK_OR_RETURN(it != _lockChannelData.end());
    LockCountdownRecord* val = it->get();
    // A 0 refused earlier is written again.
    if (val->_counter > 0 && --val->_counter > 0) {
        _host.SetChannelLock(val->channelNumber, val->_counter);
        return;
    }
    if (!WriteRelease(*val))
        return;
    // The release may have let the record go, so val is only compared here, not read.
    if (const auto written = Find(val); written != _lockChannelData.end())
        _lockChannelData.erase(written);
}

bool LockChannelCountdown::WriteRelease(LockCountdownRecord& record)
{
    if (_host.ReleaseChannelLock(record.pressServer, record.channelNumber) >= 0)
        return true;
    // The exchange yields the old flag, so the first refusal is reported and later retries stay
    // quiet.
    if (!std::exchange(record.releaseRefused, true))
        _host.ReportRefusedRelease(record.channelNumber, 0.0);
    return false;
}

void LockChannelCountdown::End(LockCountdownRecord* record)
{
    const auto it = Find(record);
    if (it == _lockChannelData.end())
        return;
    // Unlisted first: the write may show a message and let go of more.
    std::unique_ptr<LockCountdownRecord> ended = std::move(*it);
    _lockChannelData.erase(it);
    ended->hold.Drop();
    if (WriteRelease(*ended) || ended->timer == nullptr)
        return;
    // Counted on from 0, unless the write let a new countdown of the channel in.
    const int32_t channelNumber = ended->channelNumber;
    if (std::any_of(_lockChannelData.begin(), _lockChannelData.end(),
                    [channelNumber](const auto& r) { return r->channelNumber == channelNumber; }))
        return;
    // A counter of 0 makes the next Tick retry the release without writing seconds; List takes a
    // new hold in place of the dropped one.
    ended->_counter = 0;
    List(std::move(ended));
}
