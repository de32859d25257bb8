#pragma once

#include "Mimics/DrawingLib/Host/IChannelValueHistory.h"

#include <cstdint>
#include <deque>

namespace Drawing {
class ICollectedChannelCollection;
}

namespace Drawing::Windows {

// The samples of one channel as the channel collector appends them on each
// GUI pass. A new object holds its first reference. GUI thread only.
class ChannelValueHistory final : public IChannelValueHistory {
public:
    // The offset dates the samples of FillRandom as the collector dates its own.
    ChannelValueHistory(uint32_t channel, int64_t spanMs, int32_t timeZoneOffsetMinutes);
    using MonotonicClock = int64_t (*)();
    ChannelValueHistory(const ChannelValueHistory&) = delete;
    ChannelValueHistory& operator=(const ChannelValueHistory&) = delete;

    void AddRef() override;
    void Release() override;

    void FillRandom(int64_t spanMs, int64_t stepMs, float low, float high) override;
    int64_t GetSpan() const override { return _spanMs; }
    const std::deque<ChannelValueSample>& GetSamples() const override { return _samples; }

    // Keeps the larger span.
    void ExtendSpan(int64_t spanMs) noexcept;
    // Appends the channel's value at nowNs once the server has filled its
    // record, then drops what lies beyond the span but the newest such sample.
    void AppendSample(const ICollectedChannelCollection& collection, int64_t nowNs);
    // The samples' clock: monotonic nanoseconds shifted by the zone offset.
    static int64_t Now(int32_t timeZoneOffsetMinutes);
    // The same with the offset the last collector took when it was made: the
    // clock run charts compare the samples with.
    static int64_t Now();
    static int32_t GetTimeBaseOffsetMinutes() noexcept;
    // Set by a collector once, when made: a zone or daylight-saving change
    // later must not move new samples away from the older ones.
    static void SetTimeBaseOffsetMinutes(int32_t minutes) noexcept;
    // The monotonic clock in nanoseconds; null puts the steady clock back.
    // For tests.
    static void SetMonotonicClock(MonotonicClock clock) noexcept;

private:
    ~ChannelValueHistory() = default;

    int32_t _refCount = 1;
    uint32_t _channel;
    int64_t _spanMs;
    int32_t _timeZoneOffsetMinutes;
    std::deque<ChannelValueSample> _samples;
};

} // namespace Drawing::Windows
