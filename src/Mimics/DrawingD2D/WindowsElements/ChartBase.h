#pragma once

#include "Mimics/DrawingLib/Elements/DrawnTextRecord.h"
#include "Mimics/DrawingLib/Elements/IDrawnTextSource.h"
#include "Mimics/DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "Mimics/DrawingLib/Elements/ScrollBar.h"
#include "Mimics/DrawingLib/Graphics/TextLayoutCache.h"
#include "Mimics/DrawingLib/Host/ITimerHandle.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Drawing {
class IRenderer;
class ITextLayout;
struct Font;
} // namespace Drawing

namespace Drawing::Windows {

// What the run chart and the trend charts share: a horizontal scroll bar per
// play window (the one added last is the one drawn and steered), the text
// layouts kept between paints and dropped by a refresh timer, and the
// scroll bar's state as the last invalidation left it, so that a tick
// repaints the bar only once its thumb has moved. No page-file type of its
// own: each chart registers its properties itself. GUI thread only.
class ChartBase : public MovableSizableRectangularElement, public IDrawnTextSource {
public:
    static constexpr uint32_t kRefreshIntervalMs = 10'000;

    ~ChartBase() override;
    ChartBase(const ChartBase&) = delete;
    ChartBase& operator=(const ChartBase&) = delete;

    void OnAddedToPlayWindow(IPlayWindow* window) override;
    void OnRemovingFromPlayWindow(IPlayWindow* window) override;
    void Invalidate() override;
    void OnGeometryChanged() override;

    virtual Rect GetScrollBarRect() const = 0;
    virtual void ResetScrollBar(ScrollBar& scrollBar) = 0;
    virtual void MarkRunsForRebuild() = 0;
    ScrollBar* GetCurrentScrollBar() const noexcept { return _horizontalScrollBar; }
    std::size_t GetCachedLayoutCount() const noexcept { return _layoutCache.GetCount(); }
    const DrawnTextRecord& GetDrawnTextRecord() const override { return _drawnTexts; }

protected:
    ChartBase();

    void ResetAllScrollBars();
    void LayoutScrollBars();
    void CacheScrollBarState();
    // Whether the thumb moved by two pixels or more, or the page changed,
    // since the state was cached.
    bool ScrollBarChanged() const;
    ObjectRef<ITextLayout> Layout(const StringBuffer& text, const Font& font);
    // Draws a laid-out text at (x, y), left aligned, and notes it with the
    // room it had and the colour behind it.
    void DrawNotedText(IRenderer& renderer, ITextLayout& layout, float x, float y, uint32_t argb,
                       uint32_t backgroundArgb, const Rect& room);

    // What the current paint drew: cleared at its start.
    DrawnTextRecord _drawnTexts;

    std::map<IPlayWindow*, std::unique_ptr<ScrollBar>> _scrollBars;
    ScrollBar* _horizontalScrollBar = nullptr;

private:
    static void OnRefreshTimer(void* context, bool final);
    static void OnScrolled(void* context, ScrollBar* sender, int64_t oldPosition, int64_t newPosition);

    struct ScrollBarState {
        int64_t minimum = 0;
        int64_t maximum = 0;
        int64_t position = 0;
        int64_t smallStep = 0;
        int64_t pageSize = 0;
    } _cachedScrollBar;
    // After the bars, so that the connections go first.
    std::map<IPlayWindow*, EventConnection> _scrolledConnections;
    TextLayoutCache _layoutCache;
    std::unique_ptr<ITimerHandle> _refreshTimer;
};

} // namespace Drawing::Windows
