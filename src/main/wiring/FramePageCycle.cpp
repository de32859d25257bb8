/*
 * Passes page-cycle questions on to the main frame; where its cycle is null, the answer is page 0,
 * a default entry or no action.
 */
#include "main/wiring/FramePageCycle.h"

#include "frame/CMainFrame.h"
#include "frame/pages/PageCycle.h"

FramePageCycle::FramePageCycle(CMainFrame& frame)
    : _frame(frame)
{}

int32_t FramePageCycle::PageCyclePage(int32_t position) const
{
    const PageCycle* cycle = _frame.GetPageCycle();
    return cycle != nullptr ? cycle->PageAt(position) : 0;
}

PageCycleEntry FramePageCycle::PageCycleEntryAt(int32_t position) const
{
    PageCycle* cycle = _frame.GetPageCycle();
    // Pages() is indexed directly below, so positions outside 0 to kPagePositions - 1 must stop
    // here.
    if (cycle == nullptr || position < 0 || position >= PageCycle::kPagePositions)
        return PageCycleEntry{};
    return cycle->Pages()[static_cast<std::size_t>(position)];
}

void FramePageCycle::FindNearestPageIndex(int32_t page, int32_t& index) const
{
    _frame.FindNearestPageIndex(page, index);
}

void FramePageCycle::PageNotFound()
{
    if (PageCycle* cycle = _frame.GetPageCycle())
        cycle->SetCarouselOn(false);
}
