#pragma once

#include "app/station/PageCycleEntry.h"
#include "frame/pages/ICycleFrame.h"

#include <array>
#include <cstdint>

class IChannelIntReader;
class ICyclePages;
class IStationSettingsSource;
class ITickSource;
struct StationSettings;

// A group position has the page position's shape: the group number first,
// -1 for a free position.
using GroupOverviewRecord = PageCycleEntry;

// The station's page cycle over its 640 page positions and its 256 group
// positions: the automatic page cycle (carousel), page down and page up,
// the activate-page channel and the position searches. The tables belong to
// the application (filled from the configuration database and by the
// chooser); this class reads them and never keeps a copy. GUI thread.
class PageCycle {
public:
    static constexpr int32_t kPagePositions = 640;
    static constexpr int32_t kGroupPositions = 256;
    static constexpr int32_t kMinCarouselSeconds = 2;
    static constexpr int32_t kDefaultReactivateMs = 15000;
    static constexpr int32_t kDefaultRefreshTimeMs = 500;
    // Page kinds -14..-3 are the built-in pages that page down leaves alone.
    static constexpr int32_t kFirstBuiltInKind = -14;
    static constexpr int32_t kLastBuiltInKind = -3;
    static constexpr int32_t kGroupPageKind = -7;
    // The page shown when none is asked for (page 0), also where a page of
    // the cycle that refuses to show itself gives way to: were it left
    // alone as the other built-in pages are, page down and page up would
    // stop dead at the first such page. The cycle steps on from it as from
    // a process page.
    static constexpr int32_t kDefaultPageKind = -8;

    using PageTable = std::array<PageCycleEntry, kPagePositions>;
    using GroupPositions = std::array<GroupOverviewRecord, kGroupPositions>;

    using ActiveView = ICycleFrame::ActiveView;

    // What the cycle asks of the frame and the application; every service
    // outlives the cycle.
    struct Services {
        const ITickSource& ticks;
        const IStationSettingsSource& settings;
        ICycleFrame& frame;
        ICyclePages& pages;
        IChannelIntReader& channels;
    };

    PageCycle(PageTable& pages, GroupPositions& groups, Services services);

    PageTable& Pages() { return _pages; }
    // The page at a position, 0 outside the table.
    int32_t PageAt(int32_t position) const;

    // The carousel command: toggles it; switching on starts its period now.
    void OnCarousel();
    void SetCarouselOn(bool on);
    bool IsCarouselOn() const { return _carouselOn; }
    // The carousel's share of timer 1.
    void CarouselStep();
    void OnPageDown() { StepPage(true); }
    void OnPageUp() { StepPage(false); }
    // The activate-page channel's share of timer 1.
    void HandleActivateMimicChannel();
    int32_t ActivateCountdown() const { return _activateCountdown; }

    // The position of page nearest after index (the first match at or after
    // it, else the first from 0); 0 when the page is not listed.
    void FindNearestPageIndex(int32_t page, int32_t& index) const;
    // The first position holding the page; position 640 and false when none.
    bool FindPagePosition(int32_t page, int32_t& position) const;
    // The first group position holding the group; false when none.
    bool FindGroupPosition(int32_t group, int32_t& position) const;

private:
    void StepPage(bool pageDown);
    void ShowAt(int32_t position);
    uint32_t Now() const;
    const StationSettings* Settings() const;
    ActiveView CurrentView() const;
    int32_t CurrentIndex() const;

    PageTable& _pages;
    GroupPositions& _groups;
    Services _services;
    bool _carouselOn = false;
    uint32_t _carouselTick = 0;
    int32_t _activateCountdown = 0;
    int32_t _groupPosition = 0;
};
