/*
 * Plays a trend chart for one numbered group. StartCollection turns the current properties into a
 * source spec, gives the collector to the chart and starts its thread. Changing the group during
 * play stops that collector, clears what the old group left and starts a new one. The worker
 * timing is shared by all charts and guarded by its own mutex.
 */
#include "Mimics/DrawingD2D/WindowsElements/GroupChart.h"

#include "Mimics/DrawingD2D/WindowsElements/CCollectTrendData.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/ITrendReader.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <mutex>

namespace Drawing::Windows {

StaticValuePropertyDescriptor<UInt32PDTraits> GroupChart::DurationShownPD(
    {.name = u"DurationShown",
     .description = u"The number of seconds to show by default on the horizontal axis Only Used for MemoryTrending!. "
                    u"The user can change this by zooming with the mouse wheel.",
     .category = u"COMMON"},
    1000u, MemberAccessors<UInt32PDTraits, &GroupChart::GetDurationShown, &GroupChart::SetDurationShownProperty>());
StaticValuePropertyDescriptor<UInt32PDTraits> GroupChart::GroupNumberPD(
    {.name = u"GroupNumber", .description = u"Group Number to show in the List 1 - 255", .category = u"COMMON"}, 0u,
    MemberAccessors<UInt32PDTraits, &GroupChart::GetGroupNumber, &GroupChart::SetGroupNumber>());

namespace {

std::mutex timingMutex;
TrendWorkerTiming workerTiming;

// Returns a copy, so the mutex is not held while a collector is built from it.
TrendWorkerTiming CurrentTiming()
{
    std::lock_guard lock(timingMutex);
    return workerTiming;
}

PropertyDescriptor* const kGroupChartPDs[] = {
    &GroupChart::DurationShownPD,
    &GroupChart::GroupNumberPD,
};

} // namespace

const TypeDescriptor GroupChart::StaticType(u"TrendChart", nullptr, &TrendChart::StaticType, &GroupChart::Create,
                                            kGroupChartPDs);

Object* GroupChart::Create() { return CreateObject<GroupChart>(); }

GroupChart::GroupChart() = default;

GroupChart::~GroupChart()
{
    // The worker calls through this object's overrides: it stops first.
    DeleteCollector();
}

// Null restores the default timing. StartCollection reads the timing once per collector, so a
// change reaches only collectors created afterwards.
void GroupChart::SetWorkerTiming(const TrendWorkerTiming* timing)
{
    std::lock_guard lock(timingMutex);
    workerTiming = timing != nullptr ? *timing : TrendWorkerTiming();
}

const TypeDescriptor* GroupChart::GetType() const { return &StaticType; }

// Memory trending wins: with both options on, the window is not fixed and the composed start and
// end are ignored.
bool GroupChart::UsesFixedWindow() const { return GetUseStartEnd() && !GetShowMemoryTrending(); }

void GroupChart::StartCollection()
{
    ITrendReader* reader = TrendReaderOf(Application);
    if (reader == nullptr)
        return;
    TrendSourceSpec spec;
    spec.group = static_cast<int32_t>(_groupNumber);
    spec.spanSeconds = static_cast<int32_t>(GetDuration());
    spec.useMemory = GetShowMemoryTrending() ? 1 : 0;
    spec.useLogStorage = 0;
    spec.fixedWindow = UsesFixedWindow() ? 1 : 0;
    auto collector = std::make_unique<CCollectTrendData>(*this, *reader, spec, static_cast<int32_t>(GetDuration()),
                                                         CurrentTiming());
    // The raw pointer is taken before the move because the chart owns the collector from then on
    // and the local unique_ptr is left null.
    CCollectTrendData* started = collector.get();
    SetCollector(std::move(collector));
    // The bounds are set before the thread starts, so the worker has them from its first read. A
    // composed time of 0 or less is not passed on.
    if (UsesFixedWindow()) {
        if (GetComposedStart() > 0)
            started->SetStartTime(GetComposedStart());
        if (GetComposedEnd() > 0)
            started->SetEndTime(GetComposedEnd());
    }
    started->StartTrendThread();
}

void GroupChart::SetGroupNumber(uint32_t group)
{
    // While the chart is not playing only the number is stored; StartCollection reads it when
    // collection begins.
    if (!SetNotified(_groupNumber, group, &GroupNumberPD, InvalidationMode::None) || !IsPlaying())
        return;
    // Stopped before the lock: the worker's calls wait on it under its own.
    DeleteCollector();
    UnregisterTrendChart(this);
    {
        std::unique_lock lock(GetLock());
        // All three are cleared under one hold of the lock, so no other holder finds the old
        // group's data half removed.
        ForgetPendingRuns();
        ResetHistories();
        RemovePlayModeRuns();
    }
    // A new worker may call at once; the chart's lock is free again.
    StartCollection();
    RegisterTrendChart(this);
    Invalidate();
}

} // namespace Drawing::Windows
