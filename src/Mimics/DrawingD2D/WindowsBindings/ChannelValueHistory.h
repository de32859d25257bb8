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
    ChannelValueHistory(const ChannelValueHistory&) = delete;
    ChannelValueHistory& operator=(const ChannelValueHistory&) = delete;

    void AddRef() override;
    void Release() override;

    void FillRandom(int64_t spanMs, int64_t stepMs, float low, float high) override;
    int64_t GetSpan() const override { return _spanMs; }
    const std::deque<ChannelValueSample>& GetSamples() const override { return _samples; }

    uint32_t GetChannel() const noexcept { return _channel; }
    // Keeps the larger span.
    void ExtendSpan(int64_t spanMs) noexcept;
    // Appends the channel's value at nowNs once the server has filled its
    // record, then drops what lies beyond the span but the newest such sample.
    void AppendSample(const ICollectedChannelCollection& collection, int64_t nowNs);
    // The samples' clock: monotonic nanoseconds shifted by the zone offset.
    static int64_t Now(int32_t timeZoneOffsetMinutes);

private:
    ~ChannelValueHistory() = default;

    int32_t _refCount = 1;
    uint32_t _channel;
    int64_t _spanMs;
    int32_t _timeZoneOffsetMinutes;
    std::deque<ChannelValueSample> _samples;
};

} // namespace Drawing::Windows
