#pragma once

#include "frame/pages/IPageCyclePositions.h"

class CMainFrame;

// The main frame's page cycle for the page display, looked up at each call
// (the frame makes it when the application hands over its tables). frame
// must outlive it.
class FramePageCycle : public IPageCyclePositions {
public:
    explicit FramePageCycle(CMainFrame& frame);

    int32_t PageCyclePage(int32_t position) const override;
    PageCycleEntry PageCycleEntryAt(int32_t position) const override;
    void FindNearestPageIndex(int32_t page, int32_t& index) const override;
    void PageNotFound() override;

private:
    CMainFrame& _frame;
};
