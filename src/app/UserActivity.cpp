/*
 * Reports activity at each accepted key, wheel or mouse movement, and idleness once when the
 * period has run out. No timer runs here: idleness is noticed only when one of the message
 * handlers is called with the current time.
 */
#include "app/UserActivity.h"

#include "app/ElapsedTime.h"

#include <cstdlib>
#include <utility>

UserActivity::UserActivity(Switches switches, std::function<void(bool active)> report)
    : _switches(switches), _report(std::move(report))
{
}

void UserActivity::MarkActive(uint32_t nowMs)
{
    _active = true;
    _lastActivityMs = nowMs;
    if (_report)
        _report(true);
}

void UserActivity::CheckIdle(uint32_t nowMs)
{
    if (!_active || !IsElapsedMilliseconds(_lastActivityMs, kIdlePeriodMs, nowMs))
        return;
    _active = false;
    if (_report)
        _report(false);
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
    // Distance counts from the last accepted position, so a slow drift adds up until it passes the
    // threshold.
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
