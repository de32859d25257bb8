/*
 * Computes a simulated channel's value from its profile and the clock, and derives the status
 * word, acknowledge word and alarm times from that value. Advance samples the profile, while Write
 * and SetValue put in a value that later Advance calls leave alone. Those paths and the status
 * setters end in Recompute, which compares the new status with the old one to find the alarm bits
 * that have just risen. UpdateRecord then packs the result for a client without changing the
 * channel.
 */
#include "ioserver-sim/SimulatedChannel.h"

#include "connection/ChannelLineRules.h"
#include "ioserver-sim/SimulatorText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Status bits that do not depend on the value: Recompute carries them over from the old status, so
// they stay until a caller removes them.
constexpr uint16_t kForcedBits = kChannelStatusAlarm10 | kChannelStatusAlarm20 | kChannelStatusSensorFailure
    | kChannelStatusNotAvailable | kChannelStatusSkipped | kChannelStatusInhibited;
// Random walks longer than this between two looks jump to the end.
constexpr int64_t kMaxWalkSteps = 100000;

uint64_t NextRandom(uint64_t& state)
{
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Both comparisons are strict: with a high limit of 50, a value of 50 is not in alarm.
bool LimitActive(const SimulatedLimit& limit, double value)
{
    return limit.enabled && (limit.high ? value > limit.value : value < limit.value);
}

// Rounds towards minus infinity, where plain division rounds towards zero: -1500 over 1000 gives
// -2, not -1. The phase of a time before zero thus stays in 0 to 1, here 0.5.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

} // namespace

SimulatedChannel::SimulatedChannel(SimulatedChannelConfig config, int64_t nowMs)
    : _config(std::move(config))
{
    // ProfileValue divides by the period, so zero or less must be raised to 1 before the first
    // Advance.
    _config.profile.periodMs = std::max<int64_t>(1, _config.profile.periodMs);
    _walkValue = _config.profile.value;
    // Seeding from the channel number gives a channel the same random sequence on every run.
    _walkState = static_cast<uint64_t>(_config.number) * 0x2545F4914F6CDD1Dull + 1;
    _walkStep = FloorDiv(nowMs, _config.profile.periodMs);
    Advance(nowMs);
}

double SimulatedChannel::ProfileValue(int64_t nowMs)
{
    const ValueProfile& profile = _config.profile;
    const int64_t period = profile.periodMs;
    const double phase = static_cast<double>(nowMs - FloorDiv(nowMs, period) * period) / static_cast<double>(period);
    switch (profile.kind) {
    case ValueProfile::Kind::Constant:
        return profile.value;
    case ValueProfile::Kind::Ramp:
        return profile.low + (profile.high - profile.low) * phase;
    case ValueProfile::Kind::Sine:
        return profile.value + profile.amplitude * std::sin(2 * std::numbers::pi * phase);
    case ValueProfile::Kind::Toggle:
        // The value flips once a period, so a full cycle lasts two: with 1000 ms it is 0 from 0 to
        // 999 and 1 from 1000 to 1999.
        return (FloorDiv(nowMs, period) & 1) != 0 ? 1.0 : 0.0;
    case ValueProfile::Kind::RandomWalk: {
        const int64_t step = FloorDiv(nowMs, period);
        int64_t steps = std::min(step - _walkStep, kMaxWalkSteps);
        for (; steps > 0; --steps) {
            const double delta = (NextRandom(_walkState) & 1) != 0 ? profile.step : -profile.step;
            _walkValue = std::clamp(_walkValue + delta, profile.low, profile.high);
        }
        // A clock stepped back walks on from its new step.
        _walkStep = step;
        return _walkValue;
    }
    }
    return profile.value;
}

void SimulatedChannel::Recompute(int64_t nowMs)
{
    uint16_t status = _status & kForcedBits;
    status |= _config.forcedStatus;
    if (_config.digital) {
        const auto state = static_cast<uint16_t>(_value != 0 ? 1 : 0);
        status |= state;
    } else {
        if (LimitActive(_config.limit1, _value))
            status |= kChannelStatusLimit1;
        if (LimitActive(_config.limit2, _value))
            status |= kChannelStatusLimit2;
    }
    // Only bits that were clear before count as rising, so an alarm that merely persists keeps its
    // acknowledge bit and its start time. This needs the old _status, which is therefore replaced
    // last.
    const auto rising = static_cast<uint16_t>(status & ~_status & kChannelAcknowledgeAll);
    _acknowledge = static_cast<uint16_t>(_acknowledge & ~rising);
    if (rising != 0)
        _alarmSinceMs = nowMs;
    if ((rising & kLimitAlarmBits) != 0) {
        _alarmRises.push_back(nowMs);
        if (_alarmRises.size() > kRememberedRises)
            _alarmRises.pop_front();
    }
    _status = status;
    _timeStamp = nowMs;
}

void SimulatedChannel::Advance(int64_t nowMs)
{
    // Sampled even after a write, because a random walk moves its own state here.
    const double value = ProfileValue(nowMs);
    if (!_written)
        _value = value;
    Recompute(nowMs);
}

_CHANUPDATERECORD SimulatedChannel::UpdateRecord() const
{
    _CHANUPDATERECORD record{};
    record.value = _value;
    record.timeStamp = static_cast<uint64_t>(std::max<int64_t>(0, _timeStamp));
    record.status = _status;
    record.acknowledge = _acknowledge;
    record.limit1 = _config.limit1.value;
    record.limit2 = _config.limit2.value;
    record.delay = _config.delay;
    SimulatorText::CopyToBlock(_config.specialValueText, record.specialValueText);
    SimulatorText::CopyToBlock(_config.averageValueText, record.averageValueText);
    // One alarm is reported by precedence: sensor failure, then limit 2 of an analog channel;
    // limit 1 is also the answer when no alarm is active.
    if ((_status & kChannelStatusSensorFailure) != 0)
        record.alarmBit = kAlarmBitSensorFailure;
    else if ((_status & kChannelStatusLimit2) != 0 && !_config.digital)
        record.alarmBit = kAlarmBitLimit2;
    else
        record.alarmBit = kAlarmBitLimit1;
    return record;
}

void SimulatedChannel::Acknowledge(uint16_t mask)
{
    _acknowledge = static_cast<uint16_t>(_acknowledge | (mask & kChannelAcknowledgeAll));
}

void SimulatedChannel::Write(const _CHANUPDATERECORD& record, int64_t nowMs)
{
    _written = true;
    // A digital channel takes its value from the record's state bits and ignores record.value.
    _value = _config.digital ? (record.status & kChannelStatusDigitalStateMask) != 0 ? 1.0 : 0.0 : record.value;
    _status = static_cast<uint16_t>((_status & ~kForcedBits) | (record.status & kForcedBits));
    Recompute(nowMs);
}

void SimulatedChannel::SetValue(double value, int64_t nowMs)
{
    _written = true;
    _value = value;
    Recompute(nowMs);
}

void SimulatedChannel::SetSkipped(bool skipped, int64_t nowMs)
{
    if (skipped) {
        _config.forcedStatus = static_cast<uint16_t>(_config.forcedStatus | kChannelStatusSkipped);
    } else {
        // The bit must leave both words, since Recompute merges the configured bits with those
        // kept in _status.
        _config.forcedStatus = static_cast<uint16_t>(_config.forcedStatus & ~kChannelStatusSkipped);
        _status = static_cast<uint16_t>(_status & ~kChannelStatusSkipped);
    }
    Recompute(nowMs);
}

void SimulatedChannel::SetForcedStatus(uint16_t bits, int64_t nowMs)
{
    _config.forcedStatus = static_cast<uint16_t>(bits & kForcedBits);
    _status = static_cast<uint16_t>(_status & ~kForcedBits);
    Recompute(nowMs);
}
