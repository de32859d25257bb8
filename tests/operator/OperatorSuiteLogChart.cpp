// The Trends page's log chart over the simulated server's log storage: each
// run, channel or symbol, shows its own logged values, also a channel the
// operator adds.

#include "Mimics/DrawingD2D/WindowsElements/IChannelValueLogHistory.h"
#include "Mimics/DrawingD2D/WindowsElements/LogChart.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendChartRun.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/bars/CZEVButton.h"
#include "operator/OperatorDriver.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <vector>

namespace {

using namespace OperatorDriver;
using Drawing::Windows::LogChart;

constexpr int kChartWaitMs = 90000;

void AllElements(Drawing::Element* element, std::vector<Drawing::Element*>& elements)
{
    if (element == nullptr)
        return;
    elements.push_back(element);
    if (auto* container = dynamic_cast<Drawing::IContainer*>(element)) {
        for (const Drawing::ObjectRef<Drawing::Element>& child : container->GetChildren())
            AllElements(child.Get(), elements);
    }
}

template <class T>
T* FirstOnPage(const std::function<bool(T&)>& wanted = nullptr)
{
    std::vector<Drawing::Element*> elements;
    AllElements(ActivePageRoot(), elements);
    for (Drawing::Element* element : elements) {
        auto* typed = dynamic_cast<T*>(element);
        if (typed != nullptr && (!wanted || wanted(*typed)))
            return typed;
    }
    return nullptr;
}

bool ClickMiddle(Drawing::RectangularElement& element)
{
    const Drawing::Rect rect = element.GetRect();
    return ClickAt(element, {rect.x + rect.width / 2, rect.y + rect.height / 2});
}

// The values a run shows now, read as the drawing reads them.
std::vector<float> ShownValues(LogChart& chart, uint32_t index)
{
    std::vector<float> values;
    std::shared_lock lock(chart.GetLock());
    if (index >= chart.GetRunCount())
        return values;
    if (const Drawing::Windows::IChannelValueLogHistory* history = chart.GetRun(index)->GetHistory()) {
        for (const Drawing::Windows::LogValueSample& sample : history->GetPoints())
            values.push_back(sample.value);
    }
    return values;
}

// Some values, three quarters of them within [low, high].
bool ShowsWithin(LogChart& chart, uint32_t index, float low, float high)
{
    // Earlier steps set some channels at the server for a while (an alarm
    // for as long as its flashing is checked, on a loaded machine some
    // seconds): their histories hold those values too. Most of what is
    // shown must lie in the channel's own band, which another channel's
    // history never does: no more than a fifth of it lies in the next band.
    const std::vector<float> values = ShownValues(chart, index);
    const auto inside = std::count_if(values.begin(), values.end(), [&](float v) { return v >= low && v <= high; });
    return !values.empty() && inside * 4 >= static_cast<std::ptrdiff_t>(values.size()) * 3;
}

std::string Described(LogChart& chart, uint32_t index)
{
    const std::vector<float> values = ShownValues(chart, index);
    std::string text = std::to_string(values.size()) + " values:";
    for (std::size_t k = 0; k < values.size() && k < 8; ++k)
        text += " " + std::to_string(values[k]);
    return text;
}

int32_t PlayModeRunOf(LogChart& chart, uint32_t channel)
{
    const uint32_t first = chart.GetDesignRunCount();
    for (uint32_t i = first; i < first + chart.GetPlayModeRunCount(); ++i) {
        const auto* run = dynamic_cast<const Drawing::Windows::TrendChartChannelRun*>(chart.GetRun(i));
        if (run != nullptr && run->GetChannelNumber() == channel)
            return static_cast<int32_t>(i);
    }
    return -1;
}

} // namespace

TEST(OperatorSuite, EachRunOfTheTrendsPageLogChartShowsItsOwnHistory)
{
    ASSERT_TRUE(ShowPageThroughStatusBar("Trends.vemx")) << "shown: " << ActivePageFile();
    LogChart* chart = FirstOnPage<LogChart>();
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->GetDesignRunCount(), 2u);
    ASSERT_EQ(chart->GetSymbolRunCount(), 1u);
    const uint32_t symbolRun = chart->GetRunCount() - 1;

    // 1001 swings 62 +- 6, 1002 74 +- 8; the symbol ShipSpeed stands at 12.4.
    EXPECT_TRUE(WaitFor([&] { return ShowsWithin(*chart, 0, 55.9f, 68.1f); }, kChartWaitMs)) << Described(*chart, 0);
    EXPECT_TRUE(WaitFor([&] { return ShowsWithin(*chart, 1, 65.9f, 82.1f); }, kChartWaitMs)) << Described(*chart, 1);
    EXPECT_TRUE(WaitFor([&] { return ShowsWithin(*chart, symbolRun, 12.39f, 12.41f); }, kChartWaitMs))
        << Described(*chart, symbolRun);

    // The operator adds 2002, which stands at 162 and is in no group of the chart's.
    auto* box = FirstOnPage<Drawing::TextBox>(
        [](Drawing::TextBox& candidate) { return !candidate.GetTextEnteredActions().IsEmpty(); });
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(ActivateMainWindow());
    ASSERT_TRUE(ClickMiddle(*box));
    for (const int key : {Qt::Key_2, Qt::Key_0, Qt::Key_0, Qt::Key_2})
        TypeKey(key);
    TypeKey(Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return PlayModeRunOf(*chart, 2002) >= 0; })) << InputState();
    const auto added = static_cast<uint32_t>(PlayModeRunOf(*chart, 2002));
    EXPECT_TRUE(WaitFor([&] { return ShowsWithin(*chart, added, 161.9f, 162.1f); }, kChartWaitMs))
        << Described(*chart, added);
    EXPECT_TRUE(ShowsWithin(*chart, chart->GetRunCount() - 1, 12.39f, 12.41f)) << Described(*chart, symbolRun);
    Screenshot("page-Trends-log-chart-own-histories");

    // Its legend box takes it out again.
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& [run, rect] : chart->GetRemoveBoxes()) {
            if (run == chart->GetRun(added))
                return true;
        }
        return false;
    }));
    Drawing::Rect remove{};
    for (const auto& [run, rect] : chart->GetRemoveBoxes()) {
        if (run == chart->GetRun(added))
            remove = rect;
    }
    ASSERT_TRUE(ClickAt(*chart, {remove.x + remove.width / 2, remove.y + remove.height / 2}));
    EXPECT_TRUE(WaitFor([&] { return PlayModeRunOf(*chart, 2002) < 0; }));
}
