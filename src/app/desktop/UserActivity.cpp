#include "app/desktop/UserActivity.h"

#include "app/desktop/IUserActivitySink.h"
#include "app/system/ElapsedTime.h"

#include <cstdlib>

UserActivity::UserActivity(Switches switches, IUserActivitySink& sink)
    : _switches(switches)
    , _sink(sink)
{}

void UserActivity::MarkActive(uint32_t nowMs)
{
    _active = true;
    _lastActivityMs = nowMs;
    _sink.OnUserActivity(true);
}

void UserActivity::CheckIdle(uint32_t nowMs)
{
    if (!_active || !IsElapsedMilliseconds(_lastActivityMs, kIdlePeriodMs, nowMs))
        return;
    _active = false;
    _sink.OnUserActivity(false);
}

void UserActivity::OnKeyOrWheel(uint32_t nowMs)
{
    if (!_switches.tracking)
        return;
    if (_switches.keys)
        MarkActive(nowMs);
    CheckIdle(nowMs);
}

void UserActivity::OnPositionSample(int32_t x, int32_t y, uint32_t nowMs)
{
    if (!_switches.tracking)
        return;
    if (_switches.mouse && (std::abs(x - _lastX) > kMoveThresholdPx || std::abs(y - _lastY) > kMoveThresholdPx)) {
        _lastX = x;
        _lastY = y;
        MarkActive(nowMs);
    }
    CheckIdle(nowMs);
}

void UserActivity::OnOtherMessage(uint32_t nowMs)
{
    if (_switches.tracking)
        CheckIdle(nowMs);
}
