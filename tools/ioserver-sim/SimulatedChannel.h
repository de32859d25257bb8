#pragma once

#include "connection/ChannelRecords.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

// How a simulated channel's value moves with the simulator's clock.
struct ValueProfile {
    enum class Kind { Constant, Ramp, Sine, RandomWalk, Toggle };
    Kind kind = Kind::Constant;
    double value = 0;     // Constant: the value; Sine: the middle; RandomWalk: the start
    double low = 0;       // Ramp and RandomWalk: lower bound
    double high = 0;      // Ramp and RandomWalk: upper bound
    double amplitude = 0; // Sine
    double step = 0;      // RandomWalk: change per period
    int64_t periodMs = 1000;
};

// One alarm limit: in alarm above (high) or below the value.
struct SimulatedLimit {
    bool enabled = false;
    double value = 0;
    bool high = true;
};

// What the channel file says of a channel.
struct SimulatedChannelConfig {
    int32_t number = 0;
    _CHANTEXTRECORD configuration{};
    std::u16string rdText;
    std::u16string specialValueText;
    std::u16string averageValueText;
    ValueProfile profile;
    SimulatedLimit limit1;
    SimulatedLimit limit2;
    double delay = 0;
    bool digital = false;
    uint16_t forcedStatus = 0; // bits held whatever the value does (0x10, 0x20, 0x40, 0x80, 0x100, 0x200)
};

// A channel of the simulated IO server: its value follows the profile until
// a client writes one; limit and digital alarm bits follow the value; every
// alarm bit that rises clears its acknowledge bit until acknowledged.
// Not thread-safe: the simulator holds its lock around every use.
class SimulatedChannel {
public:
    explicit SimulatedChannel(SimulatedChannelConfig config, int64_t nowMs);

    const SimulatedChannelConfig& Config() const { return _config; }

    // Brings value and alarm bits to the given time.
    void Advance(int64_t nowMs);
    _CHANUPDATERECORD UpdateRecord() const;
    uint16_t Status() const { return _status; }
    uint16_t AcknowledgeWord() const { return _acknowledge; }
    // When the newest alarm bit of the channel rose.
    int64_t AlarmSinceMs() const { return _alarmSinceMs; }
    // When limit alarm bits (a sensor failure is none) rose, oldest first:
    // the last kRememberedRises of them.
    static constexpr std::size_t kRememberedRises = 64;
    static constexpr uint16_t kLimitAlarmBits = kChannelStatusLimit1 | kChannelStatusLimit2 | kChannelStatusAlarm20;
    const std::deque<int64_t>& AlarmRises() const { return _alarmRises; }

    void Acknowledge(uint16_t mask);
    // A client's write: the value stays as written; the status bits that are
    // not limit bits come from the record.
    void Write(const _CHANUPDATERECORD& record, int64_t nowMs);
    void SetValue(double value, int64_t nowMs);
    void SetForcedStatus(uint16_t bits, int64_t nowMs);
    // Only the skip bit changes: an inhibit, configured or written, stays.
    void SetSkipped(bool skipped, int64_t nowMs);

private:
    double ProfileValue(int64_t nowMs);
    void Recompute(int64_t nowMs);

    SimulatedChannelConfig _config;
    double _value = 0;
    uint16_t _status = 0;
    uint16_t _acknowledge = kChannelAcknowledgeAll;
    int64_t _timeStamp = 0;
    int64_t _alarmSinceMs = 0;
    std::deque<int64_t> _alarmRises;
    bool _written = false;
    int64_t _walkStep = 0;
    double _walkValue = 0;
    uint64_t _walkState = 0;
};
