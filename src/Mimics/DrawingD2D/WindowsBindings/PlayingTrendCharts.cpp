/*
 * Calls UpdateRuns on the registered trend charts when notified. The set holds bare pointers, so a
 * chart must unregister before it is destroyed.
 */
#include "Mimics/DrawingD2D/WindowsBindings/PlayingTrendCharts.h"

#include <vector>

namespace Drawing::Windows {

std::set<IPlayingTrendChart*>& GetTrendChartRegistry()
{
    static auto* registry = new std::set<IPlayingTrendChart*>();
    return *registry;
}

void RegisterTrendChart(IPlayingTrendChart* chart)
{
    if (chart != nullptr)
        GetTrendChartRegistry().insert(chart);
}

void UnregisterTrendChart(IPlayingTrendChart* chart) { GetTrendChartRegistry().erase(chart); }

void NotifyTrendCharts()
{
    std::set<IPlayingTrendChart*>& registry = GetTrendChartRegistry();
    if (registry.empty())
        return;
    // A chart may leave the set while another merges; the walk skips it.
    const std::vector<IPlayingTrendChart*> charts(registry.begin(), registry.end());
    for (IPlayingTrendChart* chart : charts) {
        // A chart dropped by an earlier UpdateRuns may already be destroyed, so its pointer is
        // looked up before it is used.
        if (registry.count(chart) != 0)
            chart->UpdateRuns();
    }
}

} // namespace Drawing::Windows
