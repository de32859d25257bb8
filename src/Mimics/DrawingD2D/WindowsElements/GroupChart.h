#pragma once

#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendData.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendChart.h"

namespace Drawing::Windows {

// The trend of one trend group ("TrendChart" in page files): its runs are
// made at play time from the group's channel list by the collection
// worker, its samples come from the server's trend memory or from the
// group's trend CSV logs.
class GroupChart : public TrendChart {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<UInt32PDTraits> DurationShownPD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> GroupNumberPD;

    static Object* Create();

    GroupChart();
    ~GroupChart() override;

    const TypeDescriptor* GetType() const override;
    void StartCollection() override;
    // Only the file source shows a fixed window.
    bool UsesFixedWindow() const override;

    uint32_t GetDurationShown() const noexcept { return GetDuration(); }
    void SetDurationShownProperty(uint32_t seconds) { SetDurationShown(seconds); }
    uint32_t GetGroupNumber() const noexcept { return _groupNumber; }
    void SetGroupNumber(uint32_t group);

    // The workers' periods; null puts the defaults back. For tests.
    static void SetWorkerTiming(const TrendWorkerTiming* timing);

protected:
    PropertyDescriptor* GetDurationPD() override { return &DurationShownPD; }

private:
    uint32_t _groupNumber = 0;
};

} // namespace Drawing::Windows
