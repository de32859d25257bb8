/*
 * Turns a range, a page size and a position into the geometry of two arrow buttons and a thumb,
 * and turns pointer input on that geometry back into positions. No part's rectangle is stored: hit
 * testing, dragging and drawing derive them from the bounds and the current values, so they agree.
 * A press in OnMouseDown sets the pressed part, which OnMouseMove, the repeat timer and Draw read
 * until it is cleared. Arrow steps and thumb drags report through RaiseScrolled after the new
 * position is stored, while SetValues and a jump in the track report nothing.
 */
#include "Mimics/DrawingLib/Elements/ScrollBar.h"

#include "Mimics/DrawingLib/Graphics/TextContrast.h"

#include "Mimics/DrawingLib/Elements/DrawContext.h"
#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Elements/ElementHelpers.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Graphics/DrawingUtilities.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Graphics/LightingStyle.h"
#include "Mimics/DrawingLib/Graphics/LineStyle.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/Host/IScheduler.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace Drawing {

using ElementHelpers::SelectedTheme;

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kDisabledGlyphPercent = 20;
constexpr uint32_t kGripHighlightPercent = 50;
constexpr uint32_t kPressedFacePercent = 80;
constexpr uint32_t kPressedOutlinePercent = 50;
constexpr float kTrackRadius = 3.0f;
constexpr float kButtonRadius = 2.0f;
constexpr float kGripSpacing = 3.0f;
constexpr int kGripLineCount = 4;

// Arrow triangles in unit coordinates of their button.
constexpr std::array<Vector, 3> kUpArrow = {{{0.2f, 0.7f}, {0.8f, 0.7f}, {0.5f, 0.2f}}};
// The y axis points down, so the tip of this arrow has the larger y, 0.8 against 0.3 for its base.
constexpr std::array<Vector, 3> kDownArrow = {{{0.2f, 0.3f}, {0.8f, 0.3f}, {0.5f, 0.8f}}};
constexpr std::array<Vector, 3> kLeftArrow = {{{0.7f, 0.2f}, {0.7f, 0.8f}, {0.2f, 0.5f}}};
constexpr std::array<Vector, 3> kRightArrow = {{{0.3f, 0.2f}, {0.3f, 0.8f}, {0.8f, 0.5f}}};

// Without a colour table the result is 0, which has no alpha and so draws as fully transparent.
uint32_t LookUp(const DrawContext& context, Color color)
{
    if (context.colorTable == nullptr)
        return 0;
    return context.colorTable->GetArgbDimmed(color, context.dimmed, SelectedTheme());
}

} // namespace

ScrollBar::ScrollBar(Element* owner, int32_t tag, int32_t orientation)
    : _owner(owner)
    , _tag(tag)
    , _orientation(orientation)
{}

ScrollBar::~ScrollBar()
{
    // The timer's callback uses this bar as its context. Left to the implicit member destruction,
    // the handle would outlive the members declared after it.
    _repeatTimer.reset();
    EventBus::RemoveAllEventHandlers(this);
}

// Stores the values as given and raises no ScrolledEvent, so an owner can write a position back
// from its handler without setting off another round. Nothing is clamped here: the caller keeps
// position between minimum and maximum - pageSize.
void ScrollBar::SetValues(int64_t minimum, int64_t maximum, int64_t position, int64_t smallStep, int64_t pageSize,
                          bool redraw)
{
    if (minimum == _minimum && maximum == _maximum && position == _position && smallStep == _smallStep
        && pageSize == _pageSize)
        return;
    _minimum = minimum;
    _maximum = maximum;
    _position = position;
    _smallStep = smallStep;
    _pageSize = pageSize;
    if (redraw)
        Redraw();
}

// Both listeners get the pair passed in, not the current field, so they see the same step even
// when the owner's handler has changed the position through SetValues.
void ScrollBar::RaiseScrolled(int64_t oldPosition, int64_t newPosition)
{
    if (_ownerScrolled != nullptr)
        _ownerScrolled(_ownerScrolledContext, this, oldPosition, newPosition);
    RaiseEvent<ScrolledEvent>(this, this, oldPosition, newPosition);
}

bool ScrollBar::ScrollBackward(int64_t amount)
{
    if (amount < 0)
        throw Exception(u"scrollSize must be >= 0");
    // Cuts the step to what is left before the minimum: at position 5 with minimum 0, a step of 10
    // moves by 5 and the next call returns false without an event.
    amount = std::min(amount, _position - _minimum);
    if (amount <= 0)
        return false;
    int64_t oldPosition = _position;
    _position -= amount;
    int64_t newPosition = _position;
    RaiseScrolled(oldPosition, newPosition);
    return true;
}

bool ScrollBar::ScrollForward(int64_t amount)
{
    if (amount < 0)
        throw Exception(u"scrollSize must be >= 0");
    // The position is the start of the visible page, so the last one is maximum - pageSize. With
    // maximum 100, page 10 and position 85, a step of 10 is cut to 5 and ends at 90. A page that
    // covers the range leaves nothing or less, and the call returns false.
    amount = std::min(amount, _maximum - _position - _pageSize);
    if (amount <= 0)
        return false;
    int64_t oldPosition = _position;
    _position += amount;
    int64_t newPosition = _position;
    RaiseScrolled(oldPosition, newPosition);
    return true;
}

float ScrollBar::GetThickness() const noexcept { return _orientation == kVertical ? _bounds.width : _bounds.height; }

float ScrollBar::GetLength() const noexcept { return _orientation == kVertical ? _bounds.height : _bounds.width; }

// The arrows are squares as wide as the bar is thick, one at each end: a vertical bar of 20 by 200
// has a track of 160.
float ScrollBar::GetTrackLength() const noexcept { return GetLength() - 2.0f * GetThickness(); }

// The thumb takes the page's share of the track, but at least half the thickness so that it can
// still be grabbed. With a track of 160, a thickness of 20 and a range of 100, a page of 10 gives
// 16, and a page of 5 would give 8 and is raised to 10.
float ScrollBar::GetThumbLength() const noexcept
{
    const float track = GetTrackLength();
    const int64_t range = _maximum - _minimum;
    // Also catches an empty range with a page of zero or more, which would otherwise divide by
    // zero below.
    if (_pageSize >= range)
        return track;
    const double proportional = static_cast<double>(_pageSize) * track / static_cast<double>(range);
    return std::max(GetThickness() * 0.5f, static_cast<float>(proportional));
}

// Distance from the start of the bar, first arrow included, to the start of the thumb. The
// scrollable positions are spread over the travel, the part of the track the thumb leaves free.
// With range 0 to 100, page 10, track 160 and thumb 16, position 45 gives 45 * 144 / 90 + 20 = 92.
float ScrollBar::GetThumbOffset() const noexcept
{
    const float s = GetThickness();
    // Past this test maximum - pageSize - minimum is above zero, as the division below needs.
    if (_pageSize >= _maximum - _minimum)
        return s;
    const double travel = GetTrackLength() - GetThumbLength();
    return static_cast<float>(static_cast<double>(_position - _minimum) * travel
                              / static_cast<double>(_maximum - _pageSize - _minimum))
        + s;
}

Rect ScrollBar::GetFirstArrowRect() const noexcept
{
    const float s = GetThickness();
    return {_bounds.x, _bounds.y, s, s};
}

Rect ScrollBar::GetSecondArrowRect() const noexcept
{
    const float s = GetThickness();
    if (_orientation == kVertical)
        return {_bounds.x, _bounds.y + _bounds.height - s, s, s};
    return {_bounds.x + _bounds.width - s, _bounds.y, s, s};
}

Rect ScrollBar::GetThumbRect() const noexcept
{
    const float s = GetThickness();
    const float offset = GetThumbOffset();
    const float length = GetThumbLength();
    if (_orientation == kVertical)
        return {_bounds.x, _bounds.y + offset, s, length};
    return {_bounds.x + offset, _bounds.y, length, s};
}

float ScrollBar::AlongBar(float x, float y) const noexcept { return _orientation == kVertical ? y : x; }

// The inverse of GetThumbOffset: in the same bar starting at 0, p = 92 gives (92 - 20) * 90 / 144
// = 45. Callers first check that the track is longer than the thumb, because the travel is the
// divisor.
int64_t ScrollBar::PositionForThumbStart(float p) const noexcept
{
    const float barStart = _orientation == kVertical ? _bounds.y : _bounds.x;
    const double travel = GetTrackLength() - GetThumbLength();
    const int64_t last = _maximum - _pageSize;
    const auto position = _minimum
        + static_cast<int64_t>(static_cast<double>(p - (barStart + GetThickness()))
                               * static_cast<double>(last - _minimum) / travel);
    // A pointer dragged past either end gives a position outside the range. The inner max keeps
    // the upper limit from falling below the lower one, which std::clamp requires, when the page
    // exceeds the range.
    return std::clamp(position, _minimum, std::max(_minimum, last));
}

// An enabled arrow steps once at once and then repeats by timer; the thumb starts a drag; the free
// track moves the thumb's start to the pointer. A press on a disabled arrow falls into the last
// branch, where the clamp yields the end of the range the bar already stands at.
void ScrollBar::OnMouseDown(float x, float y)
{
    EndPress();
    if (GetFirstArrowRect().Contains(x, y) && IsFirstArrowEnabled()) {
        _pressedPart = kPartFirstArrow;
        ScrollBackward(_smallStep);
    } else if (GetSecondArrowRect().Contains(x, y) && IsSecondArrowEnabled()) {
        _pressedPart = kPartSecondArrow;
        ScrollForward(_smallStep);
    } else {
        const float p = AlongBar(x, y);
        const Rect thumb = GetThumbRect();
        const float thumbStart = AlongBar(thumb.x, thumb.y);
        const float thumbEnd = thumbStart + GetThumbLength();
        // Without room to move the thumb fills the track and nothing jumps;
        // the jump would divide by the empty travel.
        if ((p < thumbStart || p > thumbEnd) && CanScroll() && GetTrackLength() > GetThumbLength()) {
            _position = PositionForThumbStart(p);
            // The owner shows content at the position too, so all of it is
            // redrawn, not the bar alone.
            _owner->Invalidate();
        } else if (p >= thumbStart && p <= thumbEnd && CanScroll()) {
            _pressedPart = kPartThumb;
            // Keeps the grabbed point under the pointer. With the thumb at 92 and a press at 100
            // the offset is 8, so a move to 110 puts the thumb's start at 102 instead of 110.
            _dragOffset = p - thumbStart;
            Redraw();
        }
        return;
    }
    // Reached by the arrows alone, since the other branch has returned. Without an application or
    // a scheduler the press makes its single step and does not repeat.
    if (IScheduler* scheduler = Application != nullptr ? Application->GetScheduler() : nullptr)
        _repeatTimer = scheduler->CreateTimer(&ScrollBar::OnRepeatTimer, this, kRepeatIntervalMs, true);
}

void ScrollBar::OnRepeatTimer(void* context, bool final)
{
    auto* bar = static_cast<ScrollBar*>(context);
    // The final call drops the handle and the pressed part, so no later move is taken for a
    // continued press.
    if (final) {
        bar->_repeatTimer.reset();
        bar->_pressedPart = kPartNone;
        return;
    }
    // Polls the button, so that stepping ends even when the release never reached OnMouseUp.
    if (Application == nullptr || !Application->IsLeftMouseButtonDown()) {
        bar->_repeatTimer.reset();
        return;
    }
    if (bar->_pressedPart == kPartFirstArrow)
        bar->ScrollBackward(bar->_smallStep);
    else if (bar->_pressedPart == kPartSecondArrow)
        bar->ScrollForward(bar->_smallStep);
}

void ScrollBar::OnMouseMove(float x, float y)
{
    switch (_pressedPart) {
    case kPartFirstArrow:
        // Leaving the arrow ends the press for good: coming back does not resume it. The part is
        // then kPartNone, for which this method throws, so the caller checks GetPressedPart before
        // it passes the next move.
        if (!GetFirstArrowRect().Contains(x, y))
            EndPress();
        return;
    case kPartSecondArrow:
        if (!GetSecondArrowRect().Contains(x, y))
            EndPress();
        return;
    case kPartThumb: {
        // PositionForThumbStart would divide by an empty travel. Written as a negation, the test
        // also stops on NaN lengths.
        if (!(GetTrackLength() > GetThumbLength()))
            return;
        const int64_t position = PositionForThumbStart(AlongBar(x, y) - _dragOffset);
        // Several pointer positions can map to one scroll position; the event is raised just for a
        // real change.
        if (position == _position)
            return;
        int64_t oldPosition = _position;
        _position = position;
        int64_t newPosition = _position;
        RaiseScrolled(oldPosition, newPosition);
        return;
    }
    default:
        DRAWING_ASSERT_TEXT("Not implemented.");
        throw std::runtime_error("Not implemented.");
    }
}

void ScrollBar::OnMouseUp(float, float) { EndPress(); }

// Also runs at the start of a press, so that a timer left from an earlier one is gone before a new
// part is set.
void ScrollBar::EndPress()
{
    _repeatTimer.reset();
    _pressedPart = kPartNone;
    Redraw();
}

void ScrollBar::Redraw()
{
    const auto corners = _bounds.GetCorners();
    _owner->InvalidatePolygon(0.0f, corners.data(), 4);
}

// Paints the track first, then the three buttons, then the arrows and the grip on top of them.
// With noFill the track and the faces are left out, while edges, arrows and grip are still drawn.
void ScrollBar::Draw(IRenderer& renderer, const DrawContext& context)
{
    if (!context.noFill) {
        renderer.FillRectangle(LookUp(context, _trackColor), LightingStyle::None, 0, FillPattern::Solid, 0, _bounds,
                               kTrackRadius);
    }
    const uint32_t face = LookUp(context, _faceColor);
    const uint32_t arrow = LookUp(context, _arrowColor);
    // A dimmed scheme may darken the face and the track alike: the parts'
    // edges keep them apart, in the face's hue.
    const uint32_t edge
        = TextContrast::ReadableArgb(face, LookUp(context, _trackColor), TextContrast::kMinGraphicRatio);
    const uint32_t disabledGlyph = BlendArgb(arrow, face, kDisabledGlyphPercent);
    const uint32_t gripHighlight = BlendArgb(face, kOpaqueWhite, kGripHighlightPercent);
    const LightingStyle lighting = _orientation == kVertical ? LightingStyle::Vertical : LightingStyle::Horizontal;
    uint8_t intensity = 0;
    if (context.colorTable != nullptr)
        intensity = static_cast<uint8_t>(context.colorTable->GetLuminance(Color::Intensity3DEffect, SelectedTheme()));

    // The face is inset by 1 on each side so that the edge drawn on the full rectangle stays
    // visible around it.
    const auto drawButton = [&](const Rect& rect, bool pressed) {
        if (!context.noFill) {
            const uint32_t fill = pressed ? BlendArgb(face, kOpaqueBlack, kPressedFacePercent) : face;
            const uint32_t outline = pressed ? BlendArgb(face, kOpaqueBlack, kPressedOutlinePercent) : face;
            renderer.FillRectangle(fill, lighting, intensity, FillPattern::Solid, 0, rect.Inflated(-1.0f),
                                   kButtonRadius);
            renderer.DrawRectangle(outline, LineStyle::Flat, 1.0f, rect.Inflated(-1.0f), kButtonRadius);
        }
        renderer.DrawRectangle(edge, LineStyle::Flat, 1.0f, rect, kTrackRadius);
    };
    // Scales the unit triangle to the button and moves it down by 1 while pressed. In a button of
    // 20 at the origin, the up arrow's tip (0.5, 0.2) lands at (10, 4).
    const auto drawGlyph = [&](const Rect& rect, const std::array<Vector, 3>& unit, bool pressed, bool enabled) {
        std::array<Vector, 3> points;
        for (size_t i = 0; i < unit.size(); ++i)
            points[i] = {rect.x + unit[i].x * rect.width, rect.y + unit[i].y * rect.height + (pressed ? 1.0f : 0.0f)};
        renderer.FillPolygon(enabled ? arrow : disabledGlyph, 0, FillPattern::Solid, 0, points.data(), 3);
    };

    const Rect first = GetFirstArrowRect();
    const Rect second = GetSecondArrowRect();
    const Rect thumb = GetThumbRect();
    const bool firstPressed = _pressedPart == kPartFirstArrow;
    const bool secondPressed = _pressedPart == kPartSecondArrow;
    const bool thumbPressed = _pressedPart == kPartThumb;
    drawButton(first, firstPressed);
    drawButton(second, secondPressed);
    drawButton(thumb, thumbPressed);
    const bool vertical = _orientation == kVertical;
    drawGlyph(first, vertical ? kUpArrow : kLeftArrow, firstPressed, IsFirstArrowEnabled());
    drawGlyph(second, vertical ? kDownArrow : kRightArrow, secondPressed, IsSecondArrowEnabled());

    // In a vertical bar the grip appears once the thumb is at least as long as the bar is wide. In
    // a horizontal bar thumb.height is the thickness, so a bar longer than it is thick has no
    // grip.
    if (_bounds.width <= thumb.height) {
        const uint32_t gripColor = IsFirstArrowEnabled() || IsSecondArrowEnabled() ? arrow : disabledGlyph;
        const float left = thumb.x + thumb.width / 5.0f;
        const float right = thumb.x + 4.0f * thumb.width / 5.0f;
        // The floor puts the lines on whole coordinates. A thumb at y = 92 with height 40 gives
        // 109, so the lines lie at 109, 112, 115 and 118, each with its highlight one unit right
        // and below.
        const float top = std::floor(thumb.y + thumb.height / 2.0f - 3.0f) + (thumbPressed ? 1.0f : 0.0f);
        for (int i = 0; i < kGripLineCount; ++i) {
            const float y = top + kGripSpacing * static_cast<float>(i);
            renderer.DrawPlainLine(gripColor, left, y, right, y, 1.0f);
            renderer.DrawPlainLine(gripHighlight, left + 1.0f, y + 1.0f, right + 1.0f, y + 1.0f, 1.0f);
        }
    }
}

} // namespace Drawing
