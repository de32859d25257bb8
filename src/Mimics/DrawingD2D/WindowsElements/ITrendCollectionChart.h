#pragma once

#include "Mimics/DrawingD2D/WindowsElements/TrendSampleChunk.h"

#include <cstdint>
#include <string>

namespace Drawing::Windows {

// A channel run the worker asks the chart to build from a source column.
struct TrendChannelRunSettings {
    std::u16string tag;
    std::u16string title;
    // A predefined colour name, "ColorTrendLine01" to "ColorTrendLine12".
    std::u16string lineColorName;
    uint32_t channel = 0;
    float top = 0.0f;
    float bottom = 0.0f;
};

// What a trend collection worker asks of the chart it feeds (a group or a
// log chart). Every call comes on the worker's thread; the chart guards its
// runs and histories itself. The worker makes these calls under its own
// link lock, which a stop takes too: the chart must not hold the lock these
// operations take while it stops its worker.
class ITrendCollectionChart {
public:
    // Runs are counted over design, play-mode and symbol runs, in that order.
    virtual uint32_t GetRunsSize() = 0;
    // Other past the end.
    virtual TrendRunInfo GetRunInfo(uint32_t index) = 0;
    // Adds a play-mode channel run.
    virtual void AddChannelRun(const TrendChannelRunSettings& settings) = 0;
    // Sets the tag and title of run index when it is a channel run.
    virtual void SetChannelRunTexts(uint32_t index, const std::u16string& tag, const std::u16string& title) = 0;
    // The chart keeps nothing of the chunk; it writes the newest accepted
    // sample time into lastSampleTime.
    virtual bool ReceiveTrendChunk(TrendSampleChunk& chunk) = 0;
    // The source is read again from its beginning: the newest time taken
    // is dropped, and the samples taken give way to the new answer once a
    // chunk comes short of maxRecords (an empty one too).
    virtual void DropSamples() = 0;

protected:
    ~ITrendCollectionChart() = default;
};

} // namespace Drawing::Windows
