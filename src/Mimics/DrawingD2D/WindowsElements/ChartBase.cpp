/*
 * Gives a chart one horizontal scroll bar per play window, along with a text layout cache and a
 * record of drawn texts. Scrolling or a geometry change marks the runs for rebuild, and scrolling
 * also invalidates the chart. Each invalidation stores the scroll bar's state, which is the
 * baseline ScrollBarChanged later measures against. A repeating timer empties the layout cache
 * while the chart is playing.
 */
#include "Mimics/DrawingD2D/WindowsElements/ChartBase.h"

#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/Host/IScheduler.h"
#include "Mimics/DrawingLib/Host/ITextLayout.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "platform/FatalErrorReporter.h"

#include <cmath>

namespace Drawing::Windows {

ChartBase::ChartBase()
{
    if (Application != nullptr) {
        if (IScheduler* scheduler = Application->GetScheduler())
            _refreshTimer = scheduler->CreateTimer(&ChartBase::OnRefreshTimer, this, kRefreshIntervalMs, true);
    }
}

ChartBase::~ChartBase()
{
    // Connections go before the bars they are attached to, and the raw pointer is cleared before
    // its owner in _scrollBars is destroyed.
    _scrolledConnections.clear();
    _horizontalScrollBar = nullptr;
    _scrollBars.clear();
}

void ChartBase::OnRefreshTimer(void* context, bool final)
{
    auto* chart = static_cast<ChartBase*>(context);
    if (final) {
        // The scheduler is going: the handle goes with it, and with the
        // handle the scheduler's entry.
        chart->_refreshTimer.reset();
        return;
    }
    if (chart->IsPlaying())
        chart->_layoutCache.Clear();
}

void ChartBase::OnScrolled(void* context, ScrollBar*, int64_t, int64_t)
{
    auto* chart = static_cast<ChartBase*>(context);
    chart->MarkRunsForRebuild();
    chart->Invalidate();
}

void ChartBase::ResetAllScrollBars()
{
    for (auto& [window, scrollBar] : _scrollBars)
        ResetScrollBar(*scrollBar);
}

void ChartBase::LayoutScrollBars()
{
    for (auto& [window, scrollBar] : _scrollBars)
        scrollBar->SetBounds(GetScrollBarRect());
}

void ChartBase::OnGeometryChanged()
{
    MovableSizableRectangularElement::OnGeometryChanged();
    LayoutScrollBars();
    MarkRunsForRebuild();
}

void ChartBase::Invalidate()
{
    const Rect rect = GetRect();
    const Vector corners[4] = {{rect.x, rect.y},
                               {rect.x + rect.width, rect.y},
                               {rect.x + rect.width, rect.y + rect.height},
                               {rect.x, rect.y + rect.height}};
    InvalidatePolygon(0.0f, corners, 4);
    // Moving the baseline only here lets scroll steps too small to count add up until
    // ScrollBarChanged reports them.
    CacheScrollBarState();
}

void ChartBase::CacheScrollBarState()
{
    if (_horizontalScrollBar == nullptr)
        return;
    _cachedScrollBar
        = {_horizontalScrollBar->GetMinimum(), _horizontalScrollBar->GetMaximum(), _horizontalScrollBar->GetPosition(),
           _horizontalScrollBar->GetSmallStep(), _horizontalScrollBar->GetPageSize()};
}

bool ChartBase::ScrollBarChanged() const
{
    if (_horizontalScrollBar == nullptr)
        return false;
    const ScrollBar& bar = *_horizontalScrollBar;
    // A new page size counts however small the difference, even for an element under a pixel wide.
    if (bar.GetPageSize() != _cachedScrollBar.pageSize)
        return true;
    const int64_t width = static_cast<int64_t>(GetWidth());
    // An element under a pixel wide has no thumb to move.
    if (width < 1)
        return false;
    // The free track before and after the thumb is compared separately, so a changed minimum or
    // maximum counts as well as a changed position.
    const int64_t startMoved
        = (bar.GetPosition() - bar.GetMinimum()) - (_cachedScrollBar.position - _cachedScrollBar.minimum);
    const int64_t endMoved = (bar.GetMaximum() - (bar.GetPosition() + bar.GetPageSize()))
        - (_cachedScrollBar.maximum - (_cachedScrollBar.position + _cachedScrollBar.pageSize));
    const double moved = std::abs(static_cast<double>(startMoved)) + std::abs(static_cast<double>(endMoved));
    // The threshold is two pixels' worth of range, but a plain scroll moves both ends and counts
    // twice, so one pixel is enough. With range 0 to 1000 and width 500 the threshold is 4:
    // scrolling from 200 to 202 gives 2 + 2 and returns true, while 201 gives 2 and returns false.
    return moved >= 2.0 * static_cast<double>(bar.GetMaximum() - bar.GetMinimum()) / static_cast<double>(width);
}

void ChartBase::OnAddedToPlayWindow(IPlayWindow* window)
{
    MovableSizableRectangularElement::OnAddedToPlayWindow(window);
    DRAWING_CHECK_OR_RETURN(_scrollBars.find(window) == _scrollBars.end());
    auto bar = std::make_unique<ScrollBar>(this, 0, ScrollBar::kHorizontal);
    ResetScrollBar(*bar);
    bar->SetBounds(GetScrollBarRect());
    // Connected after the reset and the bounds, so setting up the bar cannot call OnScrolled.
    _scrolledConnections[window]
        = ConnectEventHandler<ScrollBar::ScrolledEvent>(bar.get(), &ChartBase::OnScrolled, this);
    _horizontalScrollBar = bar.get();
    _scrollBars[window] = std::move(bar);
}

void ChartBase::OnRemovingFromPlayWindow(IPlayWindow* window)
{
    const auto it = _scrollBars.find(window);
    if (it != _scrollBars.end()) {
        _scrolledConnections.erase(window);
        // The pointer is cleared only if it refers to this window's bar, since a window added
        // later may have replaced it; this must precede the erase that destroys the bar.
        if (_horizontalScrollBar == it->second.get())
            _horizontalScrollBar = nullptr;
        _scrollBars.erase(it);
    } else {
        DRAWING_ASSERT_TEXT("it != _scrollBars.end()");
    }
    MovableSizableRectangularElement::OnRemovingFromPlayWindow(window);
}

ObjectRef<ITextLayout> ChartBase::Layout(const StringBuffer& text, const Font& font)
{
    return _layoutCache.GetLayout(text, font, 0.0f);
}

void ChartBase::DrawNotedText(IRenderer& renderer, ITextLayout& layout, float x, float y, uint32_t argb,
                              uint32_t backgroundArgb, const Rect& room)
{
    renderer.DrawTextLayout(&layout, x, y, argb, Matrix(), nullptr, HorzAlignment::Left);
    // Records the text with the same position and colour as drawn; the background colour is only
    // noted here, not painted, so the caller must pass the one actually behind the text.
    _drawnTexts.AddText(layout.GetText(), room, Rect(x, y, layout.GetWidth(), layout.GetHeight()), argb,
                        backgroundArgb);
}

} // namespace Drawing::Windows
