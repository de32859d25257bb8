/*
 * Decides which page or group comes next and hands it to the services, keeping for itself just the
 * carousel switch and its tick, a countdown and the last group position. The frame's timer drives
 * the carousel and the activate channel, while page down and page up come from the operator. These
 * paths look for a position with a positive number in the shared tables and leave the actual
 * display to the pages service. User actions noted in the frame tie the paths together: a manual
 * step makes the carousel hold back. Position arithmetic goes through Wrap, because the current
 * index may lie outside the table.
 */
#include "frame/pages/PageCycle.h"

#include "app/station/StationSettings.h"
#include "app/system/ElapsedTime.h"
#include "app/system/ITickSource.h"
#include "frame/pages/IChannelIntReader.h"
#include "frame/pages/ICyclePages.h"
#include "frame/services/IStationSettingsSource.h"
#include "frame/services/ITextPageView.h"

#include <algorithm>
#include <utility>

namespace {

// A position taken modulo the table size, so an index left beyond the table
// by a page number still steps within it.
int32_t Wrap(int64_t position, int32_t size)
{
    // The remainder keeps the sign of the position, so a negative one is lifted by one table size:
    // with size 640, -1 gives 639 and 645 gives 5.
    const int64_t wrapped = position % size;
    return static_cast<int32_t>(wrapped < 0 ? wrapped + size : wrapped);
}

} // namespace

PageCycle::PageCycle(PageTable& pages, GroupPositions& groups, Services services)
    : _pages(pages)
    , _groups(groups)
    , _services(services)
{}

int32_t PageCycle::PageAt(int32_t position) const
{
    if (position < 0 || position >= kPagePositions)
        return 0;
    return _pages[static_cast<std::size_t>(position)].number;
}

uint32_t PageCycle::Now() const { return _services.ticks.GetTickCount(); }

const StationSettings* PageCycle::Settings() const { return _services.settings.Settings(); }

PageCycle::ActiveView PageCycle::CurrentView() const { return _services.frame.CurrentView(); }

int32_t PageCycle::CurrentIndex() const { return _services.pages.PageIndex(); }

void PageCycle::OnCarousel() { SetCarouselOn(!_carouselOn); }

void PageCycle::SetCarouselOn(bool on)
{
    // The period starts only on the change from off to on; switching on a running carousel leaves
    // its period alone.
    if (on && !_carouselOn)
        _carouselTick = Now();
    _carouselOn = on;
}

// The position indexes the table unchecked, so callers pass 0 to 639, as Wrap or a search delivers
// it.
void PageCycle::ShowAt(int32_t position)
{
    _services.pages.SetPageIndex(position);
    _services.pages.DisplayPage(_pages[static_cast<std::size_t>(position)].number);
}

void PageCycle::CarouselStep()
{
    if (!_carouselOn)
        return;
    const StationSettings* settings = Settings();
    // Missing settings count as 0 seconds, and anything below the minimum is raised to 2.
    const int32_t seconds = std::max(settings != nullptr ? settings->refreshTimeCarousel : 0, kMinCarouselSeconds);
    if (!IsElapsedSeconds(_carouselTick, static_cast<uint32_t>(seconds), Now()))
        return;
    const ActiveView view = CurrentView();
    if (view == ActiveView::None)
        return;
    if (_services.frame.TakeUserAction())
        return;
    if (view == ActiveView::Page) {
        // The page shown by the carousel counts as an action: the next
        // period passes without a change.
        _services.frame.NoteUserAction();
        // The search starts one past the current index and covers all 640 positions, so the
        // current one is tried last: from 639 it starts at 0, and a lone listed page is shown
        // again.
        const int32_t start = Wrap(int64_t{CurrentIndex()} + 1, kPagePositions);
        for (int32_t step = 0; step < kPagePositions; ++step) {
            const int32_t position = Wrap(int64_t{start} + step, kPagePositions);
            if (_pages[static_cast<std::size_t>(position)].number > 0) {
                ShowAt(position);
                return;
            }
        }
        return;
    }
    // Coming from another kind of view, the carousel enters the cycle at its first listed page,
    // whatever the index says.
    for (int32_t position = 0; position < kPagePositions; ++position) {
        if (_pages[static_cast<std::size_t>(position)].number > 0) {
            ShowAt(position);
            return;
        }
    }
}

void PageCycle::StepPage(bool pageDown)
{
    // Noted before anything else, so even a step that finds nothing to show holds the carousel
    // back.
    _services.frame.NoteUserAction();
    if (_services.frame.StepCurrentButton(pageDown))
        return;
    const ActiveView view = CurrentView();
    if (view == ActiveView::None)
        return;
    const int32_t kind = _services.pages.CurrentPageKind();
    const bool builtInKind = kind >= kFirstBuiltInKind && kind <= kLastBuiltInKind && kind != kDefaultPageKind;
    const int32_t direction = pageDown ? 1 : -1;
    if (!builtInKind && view == ActiveView::Page) {
        if (_services.pages.EasPageShown())
            return;
        const int32_t current = CurrentIndex();
        // Step 640 lands on the current position again, so a full round is searched in either
        // direction. Page up from 0 tries 639 first.
        for (int32_t step = 1; step <= kPagePositions + 1; ++step) {
            const int32_t position = Wrap(int64_t{current} + int64_t{step} * direction, kPagePositions);
            if (_pages[static_cast<std::size_t>(position)].number > 0) {
                ShowAt(position);
                return;
            }
        }
        return;
    }
    if (kind == kGroupPageKind) {
        // Step on from the group shown when the remembered position holds
        // another group (the group page was opened from elsewhere).
        int32_t base = _groupPosition;
        const int32_t shown = _services.pages.GroupPageGroup();
        int32_t shownPosition = 0;
        // The remembered position is kept when it already holds the shown group, which matters
        // when a group is listed at several positions. A group that is not listed leaves the base
        // unchanged too.
        if (shown > 0 && _groups[static_cast<std::size_t>(Wrap(base, kGroupPositions))].number != shown
            && FindGroupPosition(shown, shownPosition))
            base = shownPosition;
        for (int32_t step = 1; step <= kGroupPositions + 1; ++step) {
            const int32_t position = Wrap(int64_t{base} + int64_t{step} * direction, kGroupPositions);
            const GroupOverviewRecord& record = _groups[static_cast<std::size_t>(position)];
            // A group the server does not list has neither name nor
            // channels: it is stepped over, as the overview never opens it.
            if (record.number > 0 && record.present != 0) {
                _groupPosition = position;
                _services.pages.ShowGroupPage(record.number);
                return;
            }
        }
        return;
    }
    // What is left are views that scroll within themselves, so the step goes to the active text
    // page, if there is one.
    ITextPageView* textPage = _services.frame.ActiveTextPage();
    if (textPage == nullptr)
        return;
    if (pageDown)
        textPage->ShowNextPage();
    else
        textPage->ShowPreviousPage();
}

void PageCycle::HandleActivateMimicChannel()
{
    // The countdown runs on each call, even without settings; the call that brings it to 0 already
    // reads the channels again.
    if (_activateCountdown > 0)
        --_activateCountdown;
    const StationSettings* settings = Settings();
    if (_activateCountdown > 0 || settings == nullptr || settings->activateMimicStatusChannel <= 0)
        return;
    int32_t status = 0;
    if (!_services.channels.ReadChannelInt(settings->activateMimicStatusChannel, status) || status == 0)
        return;
    int32_t page = 0;
    if (settings->activateMimicNrChannel <= 0
        || !_services.channels.ReadChannelInt(settings->activateMimicNrChannel, page))
        return;
    int32_t position = 0;
    // Free positions hold no positive number, so a channel value of 0 or -1 could match one; the
    // second test refuses it.
    if (!FindPagePosition(page, position) || page <= 0)
        return;
    const int32_t refresh = settings->refreshTime > 0 ? settings->refreshTime : kDefaultRefreshTimeMs;
    // The pause is counted in calls: 15000 ms with a refresh of 500 ms gives 15. It is set even
    // when the page is already on show.
    _activateCountdown = settings->minimumReactivateMimicMs / (2 * refresh);
    if (CurrentView() == ActiveView::Page && position == CurrentIndex())
        return;
    ShowAt(position);
}

void PageCycle::FindNearestPageIndex(int32_t page, int32_t& index) const
{
    // The distance counts forward from the current index and wraps as an
    // unsigned number, so matches before it come after all later ones.
    const uint32_t current = static_cast<uint32_t>(index);
    bool found = false;
    uint32_t best = 0;
    int32_t bestPosition = 0;
    for (int32_t position = 0; position < kPagePositions; ++position) {
        if (_pages[static_cast<std::size_t>(position)].number != page)
            continue;
        // With the index at 10 and the page at 4 and 300, the distances are 4294967290 and 290, so
        // 300 wins.
        const uint32_t distance = static_cast<uint32_t>(position) - current;
        if (!found || distance < best) {
            found = true;
            best = distance;
            bestPosition = position;
        }
    }
    index = found ? bestPosition : 0;
}

bool PageCycle::FindPagePosition(int32_t page, int32_t& position) const
{
    for (position = 0; position < kPagePositions; ++position) {
        if (_pages[static_cast<std::size_t>(position)].number == page)
            return true;
    }
    return false;
}

bool PageCycle::FindGroupPosition(int32_t group, int32_t& position) const
{
    for (int32_t at = 0; at < kGroupPositions; ++at) {
        if (_groups[static_cast<std::size_t>(at)].number == group) {
            position = at;
            return true;
        }
    }
    return false;
}
