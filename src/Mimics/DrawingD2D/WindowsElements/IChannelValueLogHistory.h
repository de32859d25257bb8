#pragma once

#include <cstdint>
#include <deque>

namespace Drawing::Windows {

// One sample of a chart's channel history: 100-ns ticks since 1970.
struct LogValueSample {
    int64_t ticks = 0;
    float value = 0.0f;
};

// The reference-counted per-chart store of one channel's collected trend
// samples. The count is not atomic: references change under the owning
// chart's lock or on the GUI thread.
class IChannelValueLogHistory {
public:
    virtual void AddRef() = 0;
    // 0 and nothing done when the count is 0 already.
    virtual int32_t Release() = 0;
    // Milliseconds.
    virtual int64_t GetDuration() const = 0;
    // Read by the owner's GUI thread under the chart's lock.
    virtual const std::deque<LogValueSample>& GetPoints() const = 0;
    // Another duration empties every queue.
    virtual void SetDuration(int64_t durationMs) = 0;

protected:
    ~IChannelValueLogHistory() = default;
};

} // namespace Drawing::Windows
