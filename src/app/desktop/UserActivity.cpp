/*
 * Decides from input and tick times when the operator becomes active or idle, and reports it to
 * the sink. The active flag lives in the sink; this class keeps only the last activity time and
 * cursor position. While tracking is on, each message also checks for idleness.
 */
#include "app/desktop/UserActivity.h"

#include "app/system/ElapsedTime.h"

#include <cstdlib>

UserActivity::UserActivity(IUserActivitySink& station)
    : _sink(station)
{}

UserActivity::Switches UserActivity::GetSwitches() const { return _sink.ActivitySwitches(); }

bool UserActivity::IsActive() const { return _sink.IsUserActive(); }

void UserActivity::MarkActive(uint32_t nowMs)
{
    _lastActivityMs = nowMs;
    _sink.OnUserActivity(true);
}

void UserActivity::CheckIdle(uint32_t nowMs)
{
    if (!_sink.IsUserActive() || !IsElapsedMilliseconds(_lastActivityMs, kIdlePeriodMs, nowMs))
        return;
    _sink.OnUserActivity(false);
}

void UserActivity::OnKeyOrWheel(uint32_t nowMs)
{
    const Switches switches = GetSwitches();
    if (!switches.tracking)
        return;
    if (switches.keys)
        MarkActive(nowMs);
    CheckIdle(nowMs);
}

void UserActivity::OnPositionSample(int32_t x, int32_t y, uint32_t nowMs)
{
    const Switches switches = GetSwitches();
    if (!switches.tracking)
        return;
    // Distance is measured from the last counted position, so slow drift adds up: from 100,
    // samples at 103 and 105 do not count, 106 does.
    if (switches.mouse && (std::abs(x - _lastX) > kMoveThresholdPx || std::abs(y - _lastY) > kMoveThresholdPx)) {
        _lastX = x;
        _lastY = y;
        MarkActive(nowMs);
    }
    CheckIdle(nowMs);
}

void UserActivity::OnOtherMessage(uint32_t nowMs)
{
    if (GetSwitches().tracking)
        CheckIdle(nowMs);
}
