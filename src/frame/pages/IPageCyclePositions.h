#pragma once

#include "app/station/PageCycleEntry.h"

#include <cstdint>

// The page cycle as the page display sees it. GUI thread.
class IPageCyclePositions {
public:
    virtual ~IPageCyclePositions() = default;
    // The page at a page-cycle position, 0 for none.
    virtual int32_t PageCyclePage(int32_t position) const = 0;
    // The whole position, zero outside the cycle.
    virtual PageCycleEntry PageCycleEntryAt(int32_t position) const = 0;
    // The page-cycle position of a page shown, searched from the index given.
    virtual void FindNearestPageIndex(int32_t page, int32_t& index) const = 0;
    // A page was not found: the page cycle stops.
    virtual void PageNotFound() = 0;
};
