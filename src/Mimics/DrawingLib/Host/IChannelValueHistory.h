#pragma once

#include "Mimics/DrawingLib/ObjectModel/IRefCounted.h"

#include <cstdint>
#include <deque>

namespace Drawing {

// One collected value of a channel; the time is the monotonic clock in
// nanoseconds shifted by the host's time-zone offset.
struct ChannelValueSample {
    int64_t timeNs;
    float value;
};

// The channel collector's running record of one channel's values, kept for
// run charts. Reference counted; the collector keeps it (and its channel
// collected) until the collector goes. GUI thread only.
class IChannelValueHistory : public IRefCounted {
public:
    // Replaces the samples by a random walk between low and high over the
    // last spanMs, one sample every stepMs.
    virtual void FillRandom(int64_t spanMs, int64_t stepMs, float low, float high) = 0;
    // How far back samples are kept, in milliseconds; it only grows.
    virtual int64_t GetSpan() const = 0;
    // Oldest first; one sample older than the span is kept for a chart's
    // left edge.
    virtual const std::deque<ChannelValueSample>& GetSamples() const = 0;

protected:
    ~IChannelValueHistory() = default;
};

} // namespace Drawing
