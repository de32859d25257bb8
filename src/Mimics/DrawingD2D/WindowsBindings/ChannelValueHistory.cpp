/*
 * Keeps a time-ordered queue of one channel's values for a limited span. AppendSample adds at the
 * back and trims the front, while FillRandom replaces the content with a generated random walk.
 * Both work in nanoseconds on the shifted monotonic clock that Now returns. The clock override and
 * the base offset are shared by all histories and are atomic; the samples and the reference count
 * are not.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelValueHistory.h"

#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "connection/ChannelRecords.h"
#include "platform/FatalErrorReporter.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>

namespace Drawing::Windows {

namespace {

constexpr int64_t kNanosecondsPerMillisecond = 1'000'000;
constexpr int64_t kNanosecondsPerMinute = 60'000'000'000;

std::atomic<ChannelValueHistory::MonotonicClock> monotonicClock{nullptr};
std::atomic<int32_t> timeBaseOffsetMinutes{0};

int64_t MonotonicNs()
{
    if (const ChannelValueHistory::MonotonicClock clock = monotonicClock.load())
        return clock();
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(sinceStart).count();
}

} // namespace

ChannelValueHistory::ChannelValueHistory(uint32_t channel, int64_t spanMs, int32_t timeZoneOffsetMinutes)
    : _channel(channel)
    , _spanMs(spanMs)
    , _timeZoneOffsetMinutes(timeZoneOffsetMinutes)
{}

void ChannelValueHistory::AddRef() { ++_refCount; }

void ChannelValueHistory::Release()
{
    DRAWING_CHECK_OR_RETURN(_refCount > 0);
    // The count starts at 1 for the creator, so its Release needs no earlier AddRef. The object
    // may be gone after this line.
    if (--_refCount == 0)
        delete this;
}

void ChannelValueHistory::ExtendSpan(int64_t spanMs) noexcept
{
    if (spanMs > _spanMs)
        _spanMs = spanMs;
}

int64_t ChannelValueHistory::Now(int32_t timeZoneOffsetMinutes)
{
    // An offset of 60 minutes adds 3,600,000,000,000 ns.
    return MonotonicNs() + static_cast<int64_t>(timeZoneOffsetMinutes) * kNanosecondsPerMinute;
}

int64_t ChannelValueHistory::Now() { return Now(timeBaseOffsetMinutes.load()); }

int32_t ChannelValueHistory::GetTimeBaseOffsetMinutes() noexcept { return timeBaseOffsetMinutes.load(); }

void ChannelValueHistory::SetTimeBaseOffsetMinutes(int32_t minutes) noexcept { timeBaseOffsetMinutes.store(minutes); }

void ChannelValueHistory::SetMonotonicClock(MonotonicClock clock) noexcept { monotonicClock.store(clock); }

void ChannelValueHistory::AppendSample(const ICollectedChannelCollection& collection, int64_t nowNs)
{
    const _CHANUPDATERECORD* record = collection.GetUpdateRecord(static_cast<int32_t>(_channel));
    // A time stamp of 0 marks a record not filled yet. No sample is added then, but trimming still
    // runs.
    if (record != nullptr && record->timeStamp != 0)
        _samples.push_back({nowNs, static_cast<float>(record->value)});
    const int64_t oldestKeptNs = nowNs - _spanMs * kNanosecondsPerMillisecond;
    // One sample older than the span stays, so the value at the span's start is still known. With
    // the limit at 4 s, samples at 3, 3.9 and 4.5 s lose just the first.
    while (_samples.size() >= 2) {
        if (_samples[0].timeNs >= oldestKeptNs || _samples[1].timeNs >= oldestKeptNs)
            break;
        _samples.pop_front();
    }
}

void ChannelValueHistory::FillRandom(int64_t spanMs, int64_t stepMs, float low, float high)
{
    _samples.clear();
    // A step of 0 or less would never reach the end.
    DRAWING_CHECK_OR_RETURN(stepMs > 0);
    const int64_t endNs = Now(_timeZoneOffsetMinutes);
    const int64_t startNs = endNs - spanMs * kNanosecondsPerMillisecond;
    // One step moves the value by at most a fiftieth of the range: 0 to 100 gives steps between -2
    // and 2, starting at 50.
    const float amplitude = std::fabs(high - low) / 50.0f;
    const float middle = (low + high) * 0.5f;
    std::random_device source;
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    float value = middle;
    // Both ends are included: a span of 1000 ms in steps of 250 ms gives 5 samples.
    for (int64_t t = startNs; t <= endNs; t += stepMs * kNanosecondsPerMillisecond) {
        _samples.push_back({t, value});
        value += uniform(source) * 2.0f * amplitude - amplitude;
        // A value that leaves the range restarts from the middle instead of being clamped to the
        // edge.
        if (value < low || value > high)
            value = middle;
    }
}

} // namespace Drawing::Windows
