#include "Mimics/DrawingD2D/WindowsElements/LogValueHistory.h"

#include "Mimics/DrawingD2D/WindowsElements/TrendSampleChunk.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Drawing::Windows {

namespace {

constexpr int64_t kSampleTicksPerMs = 10'000;

} // namespace

LogValueHistory::LogValueHistory(int64_t durationMs)
    : _durationMs(durationMs)
{}

int32_t LogValueHistory::Release()
{
    if (_refCount == 0)
        return 0;
    const int32_t count = --_refCount;
    if (count == 0)
        delete this;
    return count;
}

void LogValueHistory::SetDuration(int64_t durationMs)
{
    if (durationMs == _durationMs)
        return;
    _durationMs = durationMs;
    _shown.clear();
    _received.clear();
    _base.clear();
}

void LogValueHistory::ClearSamples()
{
    _shown.clear();
    _received.clear();
}

void LogValueHistory::StartOver()
{
    ClearSamples();
    _base.clear();
}

void LogValueHistory::AppendSampleColumn(int32_t column, int64_t lastReceivedMs, const TrendSampleChunk& chunk)
{
    if (column < 0 || column >= 12)
        return;
    const bool fillBase = _logMode && _base.empty();
    const int32_t count = std::clamp(chunk.count, 0, TrendSampleChunk::kCapacity);
    std::vector<LogValueSample> samples;
    samples.reserve(static_cast<std::size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
        const TrendSampleRecord& record = chunk.records[static_cast<std::size_t>(k)];
        const double value = record.values[column];
        if (std::isnan(value) || record.time <= lastReceivedMs)
            continue;
        samples.push_back({record.time * kSampleTicksPerMs, static_cast<float>(value)});
    }
    // A curve is drawn and searched in the order of its samples' moments,
    // whatever order the source sent them in; none goes before one held.
    std::stable_sort(samples.begin(), samples.end(),
                     [](const LogValueSample& a, const LogValueSample& b) { return a.ticks < b.ticks; });
    const int64_t held = !_received.empty() ? _received.back().ticks
        : !_shown.empty() && !_logMode      ? _shown.back().ticks
                                            : std::numeric_limits<int64_t>::min();
    for (const LogValueSample& sample : samples) {
        if (sample.ticks < held)
            continue;
        if (fillBase)
            _base.push_back(sample);
        _received.push_back(sample);
    }
}

bool LogValueHistory::MergeLive(bool fixedWindow) { return _logMode ? MergeLog() : MergeNormal(fixedWindow); }

bool LogValueHistory::MergeNormal(bool fixedWindow)
{
    if (!_received.empty()) {
        const int64_t newest = _received.back().ticks;
        _shown.insert(_shown.end(), _received.begin(), _received.end());
        _received.clear();
        if (!fixedWindow) {
            // One sample older than the window stays, so a curve can start at the left edge.
            const int64_t limit = (_durationMs + 2) * kSampleTicksPerMs;
            while (_shown.size() >= 2 && newest - _shown[0].ticks >= limit && newest - _shown[1].ticks >= limit)
                _shown.pop_front();
        }
    }
    return !_shown.empty();
}

bool LogValueHistory::MergeLog()
{
    if (_received.empty())
        return false;
    _shown.clear();
    if (_base.empty()) {
        // Nothing to merge with: the received samples are all there is.
        _shown.insert(_shown.end(), _received.begin(), _received.end());
        _received.clear();
        return !_shown.empty();
    }
    const int64_t r0 = _received.front().ticks;
    const int64_t rN = _received.back().ticks;
    if (r0 < _base.front().ticks)
        _base.front() = _received.front();
    if (rN > _base.back().ticks)
        _base.back() = _received.back();
    const int64_t b0 = _base.front().ticks;
    const int64_t bN = _base.back().ticks;
    const auto moveReceived = [this] {
        _shown.insert(_shown.end(), _received.begin(), _received.end());
        _received.clear();
    };
    if (r0 <= b0 && rN >= bN) {
        moveReceived();
        return !_shown.empty();
    }
    for (std::size_t i = 0; i + 1 < _base.size(); ++i) {
        const int64_t bi = _base[i].ticks;
        if (bi <= r0 && r0 < _base[i + 1].ticks)
            moveReceived();
        else if (bi <= r0)
            _shown.push_back(_base[i]);
        else if (bi >= rN)
            _shown.push_back(_base[i]);
    }
    if (_base.back().ticks >= rN)
        _shown.push_back(_base.back());
    return !_shown.empty();
}

} // namespace Drawing::Windows
