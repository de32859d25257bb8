#pragma once

#include <set>

namespace Drawing::Windows {

// A trend chart while it plays: after every channel-collector hand-off it
// moves the samples its collection thread delivered into what it shows.
class IPlayingTrendChart {
public:
    virtual void UpdateRuns() = 0;

protected:
    ~IPlayingTrendChart() = default;
};

// The process-wide set of playing trend charts, made on first use and never
// freed. GUI thread only.
std::set<IPlayingTrendChart*>& GetTrendChartRegistry();
void RegisterTrendChart(IPlayingTrendChart* chart);
void UnregisterTrendChart(IPlayingTrendChart* chart);
// The collector calls it after the values of a hand-off are written and
// before its after-write event.
void NotifyTrendCharts();

} // namespace Drawing::Windows
