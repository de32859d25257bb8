#pragma once

#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/Host/ITimerHandle.h"

#include <cstdint>
#include <memory>

namespace Drawing {

class Element;
class IRenderer;
struct DrawContext;

// A scroll bar drawn and driven by the element that embeds it (text boxes,
// lists, charts): the owner places it, sets its range, draws it and passes
// it the pointer while it is over it, and listens to ScrolledEvent.
// Positions are 64-bit so one bar serves row counts and time ranges. GUI
// thread only; the arrow auto-repeat is a scheduler timer.
class ScrollBar {
public:
    // Raised on the scroll bar by ScrollBackward, ScrollForward and a thumb
    // drag; a jump by a press in the track raises nothing.
    struct ScrolledEvent {
        using Handler = void (*)(void* context, ScrollBar* sender, int64_t oldPosition, int64_t newPosition);
    };

    static constexpr int32_t kHorizontal = 0;
    static constexpr int32_t kVertical = 1;
    static constexpr int32_t kPartNone = 0;
    static constexpr int32_t kPartFirstArrow = 1;
    static constexpr int32_t kPartSecondArrow = 2;
    static constexpr int32_t kPartThumb = 5;
    static constexpr uint32_t kRepeatIntervalMs = 250;

    // owner is not counted; it redraws the bar and outlives it.
    ScrollBar(Element* owner, int32_t tag, int32_t orientation);
    ~ScrollBar();
    ScrollBar(const ScrollBar&) = delete;
    ScrollBar& operator=(const ScrollBar&) = delete;

    // The owner's own handler of ScrolledEvent, called before those on the
    // event bus: an element made by the thousand while a page is read pays
    // for no bus registration. The owner outlives the bar.
    void SetOwnerScrolledHandler(ScrolledEvent::Handler handler, void* context) noexcept
    {
        _ownerScrolled = handler;
        _ownerScrolledContext = context;
    }

    void SetBounds(const Rect& bounds) { _bounds = bounds; }
    const Rect& GetBounds() const noexcept { return _bounds; }
    // Nothing when all five are unchanged; redraw asks the owner to redraw the bar.
    void SetValues(int64_t minimum, int64_t maximum, int64_t position, int64_t smallStep, int64_t pageSize,
                   bool redraw);

    // Moves toward the minimum by at most amount; false when it could not
    // move. A negative amount throws Exception.
    bool ScrollBackward(int64_t amount);
    // Moves toward maximum - pageSize.
    bool ScrollForward(int64_t amount);

    void Draw(IRenderer& renderer, const DrawContext& context);
    // Points in the owner's coordinates.
    void OnMouseDown(float x, float y);
    // Only while a part is pressed; otherwise a programming error.
    void OnMouseMove(float x, float y);
    void OnMouseUp(float x, float y);

    int32_t GetTag() const noexcept { return _tag; }
    int32_t GetPressedPart() const noexcept { return _pressedPart; }
    int64_t GetMinimum() const noexcept { return _minimum; }
    int64_t GetMaximum() const noexcept { return _maximum; }
    int64_t GetPosition() const noexcept { return _position; }
    int64_t GetSmallStep() const noexcept { return _smallStep; }
    int64_t GetPageSize() const noexcept { return _pageSize; }

    void SetTrackColor(Color color) { _trackColor = color; }
    Color GetFaceColor() const noexcept { return _faceColor; }
    void SetFaceColor(Color color) { _faceColor = color; }
    void SetArrowColor(Color color) { _arrowColor = color; }

    bool IsFirstArrowEnabled() const noexcept { return _position > _minimum; }
    bool IsSecondArrowEnabled() const noexcept { return _position + _pageSize < _maximum; }
    bool CanScroll() const noexcept { return _maximum - _minimum > _pageSize; }

    Rect GetFirstArrowRect() const noexcept;
    Rect GetSecondArrowRect() const noexcept;
    Rect GetThumbRect() const noexcept;

private:
    static void OnRepeatTimer(void* context, bool final);

    float GetThickness() const noexcept;
    float GetLength() const noexcept;
    float GetTrackLength() const noexcept;
    float GetThumbLength() const noexcept;
    float GetThumbOffset() const noexcept;
    // The pointer's coordinate along the bar.
    float AlongBar(float x, float y) const noexcept;
    // The position that puts the thumb's start at p, limited to the range.
    int64_t PositionForThumbStart(float p) const noexcept;
    void EndPress();
    void Redraw();
    void RaiseScrolled(int64_t oldPosition, int64_t newPosition);

    Element* _owner;
    int32_t _tag;
    int32_t _orientation;
    Rect _bounds;
    int32_t _pressedPart = kPartNone;
    std::unique_ptr<ITimerHandle> _repeatTimer;
    float _dragOffset = 0.0f;
    int64_t _minimum = 0;
    int64_t _maximum = 100;
    int64_t _position = 0;
    int64_t _smallStep = 1;
    int64_t _pageSize = 10;
    Color _trackColor;
    Color _faceColor;
    Color _arrowColor;
    ScrolledEvent::Handler _ownerScrolled = nullptr;
    void* _ownerScrolledContext = nullptr;
};

} // namespace Drawing
