/*
 * Samples pass through two stages: AppendSampleColumn filters and sorts one column of a chunk into
 * the received queue, and MergeLive later moves them into the shown queue. The normal merge
 * appends what is due and trims to the duration, while the log merge builds the shown samples anew
 * from the base with the received span laid over it. Changes other than appending raise a flag
 * that TakeShownRebuilt hands out once. The searches by moment need each queue to stay in
 * ascending order of ticks.
 */
#include "Mimics/DrawingD2D/WindowsElements/LogValueHistory.h"

#include "Mimics/DrawingD2D/WindowsElements/TrendSampleChunk.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

namespace Drawing::Windows {

namespace {

// Chunks carry milliseconds, samples carry ticks of 100 ns: a record at 5 ms is held as 50,000
// ticks.
constexpr int64_t kSampleTicksPerMs = 10'000;

} // namespace

LogValueHistory::LogValueHistory(int64_t durationMs)
    : _durationMs(durationMs)
{}

int32_t LogValueHistory::Release()
{
    if (_refCount == 0)
        return 0;
    // The count goes to a local because the member no longer exists once the object has deleted
    // itself.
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
    // The base goes too, unlike in ClearSamples, so in log mode the next append fills it anew.
    _shown.clear();
    _received.clear();
    _base.clear();
}

void LogValueHistory::ClearSamples()
{
    _shown.clear();
    _received.clear();
}

void LogValueHistory::BeginReplace()
{
    // An earlier answer still waiting would otherwise be mixed into the replacement.
    _received.clear();
    _replacing = true;
    _replaceComplete = false;
}

void LogValueHistory::CompleteReplace()
{
    if (_replacing)
        _replaceComplete = true;
}

void LogValueHistory::DropAfter(int64_t nowTicks)
{
    // The received samples stay: the normal merge holds back those later than now by itself, and
    // the log merge erases them.
    std::erase_if(_base, [nowTicks](const LogValueSample& sample) { return sample.ticks > nowTicks; });
    DropShownAfter(nowTicks);
}

bool LogValueHistory::TakeShownRebuilt() { return std::exchange(_shownRebuilt, false); }

void LogValueHistory::DropShownAfter(int64_t nowTicks)
{
    // The search finds the first sample strictly later than now, so one stamped exactly now stays:
    // of 10, 20 and 30 with now at 20, only 30 goes.
    const auto after = std::upper_bound(_shown.begin(), _shown.end(), nowTicks,
                                        [](int64_t now, const LogValueSample& sample) { return now < sample.ticks; });
    if (after == _shown.end())
        return;
    _shown.erase(after, _shown.end());
    _shownRebuilt = true;
}

void LogValueHistory::AppendSampleColumn(int32_t column, int64_t lastReceivedMs, const TrendSampleChunk& chunk)
{
    if (column < 0 || column >= 12)
        return;
    // Decided once for the whole block. Tested inside the loop, the first sample pushed would end
    // the filling and leave a base of one.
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
    // Samples being replaced are no bound to their replacement.
    const int64_t held = !_received.empty()           ? _received.back().ticks
        : !_shown.empty() && !_logMode && !_replacing ? _shown.back().ticks
                                                      : std::numeric_limits<int64_t>::min();
    for (const LogValueSample& sample : samples) {
        // Equal moments pass, only earlier ones are dropped: with 500 held, samples at 400, 500
        // and 600 leave 500 and 600. In log mode the shown samples set no bound, since a later
        // block may cover an older span.
        if (sample.ticks < held)
            continue;
        if (fillBase)
            _base.push_back(sample);
        _received.push_back(sample);
    }
}

bool LogValueHistory::MergeLive(bool fixedWindow, int64_t nowTicks)
{
    return _logMode ? MergeLog(nowTicks) : MergeNormal(fixedWindow, nowTicks);
}

bool LogValueHistory::MergeNormal(bool fixedWindow, int64_t nowTicks)
{
    if (_replacing) {
        // Until the new answer is complete nothing moves, and even samples later than now stay
        // shown.
        if (!_replaceComplete)
            return !_shown.empty();
        _replacing = false;
        _replaceComplete = false;
        _shown.clear();
        _shownRebuilt = true;
    }
    DropShownAfter(nowTicks);
    // Rows from ahead of the clock wait until it passes them.
    const auto due = std::upper_bound(_received.begin(), _received.end(), nowTicks,
                                      [](int64_t now, const LogValueSample& sample) { return now < sample.ticks; });
    if (due != _received.begin()) {
        // Copied out before the erase below invalidates the iterator. The window is measured back
        // from this sample, not from now.
        const int64_t newest = std::prev(due)->ticks;
        _shown.insert(_shown.end(), _received.begin(), due);
        _received.erase(_received.begin(), due);
        if (!fixedWindow) {
            // One sample older than the window stays, so a curve can start at the left edge.
            const int64_t limit = (_durationMs + 2) * kSampleTicksPerMs;
            // Two samples must be too old before one goes. With a duration of 1000 ms the limit is
            // 1002 ms: for a newest sample at 5000 ms and older ones at 3900, 3990 and 4100 ms,
            // 3900 goes and 3990 stays, because 4100 is only 900 ms old.
            while (_shown.size() >= 2 && newest - _shown[0].ticks >= limit && newest - _shown[1].ticks >= limit)
                _shown.pop_front();
        }
    }
    return !_shown.empty();
}

bool LogValueHistory::MergeLog(int64_t nowTicks)
{
    DropShownAfter(nowTicks);
    if (_received.empty())
        return false;
    // Rows from ahead of the clock come again with the next answer; the
    // base keeps none (a clock stepped back under them, the servers write
    // over them).
    const auto isAfterNow = [nowTicks](const LogValueSample& sample) { return sample.ticks > nowTicks; };
    // Erased before the first and last moments are read below, so that these describe only samples
    // that are kept.
    std::erase_if(_received, isAfterNow);
    std::erase_if(_base, isAfterNow);
    _shown.clear();
    _shownRebuilt = true;
    if (_received.empty()) {
        _shown.assign(_base.begin(), _base.end());
        return !_shown.empty();
    }
    if (_base.empty()) {
        // Nothing to merge with: the received samples are all there is.
        _shown.insert(_shown.end(), _received.begin(), _received.end());
        _received.clear();
        return !_shown.empty();
    }
    const int64_t r0 = _received.front().ticks;
    const int64_t rN = _received.back().ticks;
    // Received samples reaching past an end of the base move that end outward, replacing its
    // sample. The base keeps its number of samples but spans the longer time at the next merge.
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
    // The received samples cover the whole base, so nothing of it is left to show around them.
    if (r0 <= b0 && rN >= bN) {
        moveReceived();
        return !_shown.empty();
    }
    // The received samples go in at the interval that holds their first moment, in place of the
    // base sample opening it. A base of 10, 20, 30, 40 with 22 and 28 received shows 10, 22, 28,
    // 30, 40. Base samples inside the received span are left out.
    for (std::size_t i = 0; i + 1 < _base.size(); ++i) {
        const int64_t bi = _base[i].ticks;
        if (bi <= r0 && r0 < _base[i + 1].ticks)
            moveReceived();
        else if (bi <= r0)
            _shown.push_back(_base[i]);
        else if (bi >= rN)
            _shown.push_back(_base[i]);
    }
    // The loop looks at pairs and stops one short, so the last base sample is added here.
    if (_base.back().ticks >= rN)
        _shown.push_back(_base.back());
    return !_shown.empty();
}

} // namespace Drawing::Windows
