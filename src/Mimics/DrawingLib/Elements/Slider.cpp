/*
 * Lets an operator choose a value by moving a thumb along a horizontal track, and runs user
 * actions while it moves and when it is released. Mouse and touch share one path: the press asks
 * for permission, DragTo quantises and writes the value, and FinishInteraction runs the release
 * actions. During a hold _valueSettable is false, which makes SetValue ignore writes other than
 * those of WriteOperatorValue. Hit testing and drawing both place the thumb with GetValuePosition,
 * so it is hit where it is drawn. The element's height doubles as the thumb's diameter.
 */
#include "Mimics/DrawingLib/Elements/Slider.h"

#include "Mimics/DrawingLib/Elements/ElementHelpers.h"
#include "Mimics/DrawingLib/Graphics/Brush.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Graphics/LineEnd.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/Host/ITextLayout.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/UserActions/ISliderUserAction.h"
#include "Mimics/DrawingLib/UserActions/RunUserActions.h"

#include <algorithm>
#include <cmath>

namespace Drawing {

using ElementHelpers::kPermissionAfterDialog;
using ElementHelpers::kPermissionRefused;

namespace {

// A press that asks nothing passes as an unprotected one would.
constexpr int32_t kPermissionNotAsked = 1;

constexpr float kThumbSize = 30.0f;
// The label bubble's radius in thumb diameters, and its 45-degree tangents.
constexpr float kLabelRadiusScale = 0.75f;
constexpr float kCos45 = 0.70710678f;
constexpr float kSin45 = 0.70710678f;
constexpr float kStepMarkLength = 2.0f;

// The one test of what both action lists accept; it also filters the types offered for insertion.
bool IsSliderAction(UserAction* action) { return dynamic_cast<ISliderUserAction*>(action) != nullptr; }

// An unchecked cast: the callbacks below are registered in Slider's own two collection
// descriptors, so the object has to be a Slider.
Slider* AsSlider(Object* object) { return static_cast<Slider*>(object); }

// The collection descriptors take plain function pointers, so these free functions pass each call
// on to the list, with the slider as the owner.
void InsertReleaseAction(Object* object, uint32_t index, Object* child)
{
    AsSlider(object)->GetReleaseActions().Insert(AsSlider(object), index, child);
}
void RemoveReleaseAction(Object* object, uint32_t index)
{
    AsSlider(object)->GetReleaseActions().Remove(AsSlider(object), index);
}
uint32_t CountReleaseActions(Object* object) { return AsSlider(object)->GetReleaseActions().GetCount(); }
Object* GetReleaseAction(Object* object, uint32_t index)
{
    return AsSlider(object)->GetReleaseActions().GetItem(index);
}
void InsertDraggingAction(Object* object, uint32_t index, Object* child)
{
    AsSlider(object)->GetDraggingActions().Insert(AsSlider(object), index, child);
}
void RemoveDraggingAction(Object* object, uint32_t index)
{
    AsSlider(object)->GetDraggingActions().Remove(AsSlider(object), index);
}
uint32_t CountDraggingActions(Object* object) { return AsSlider(object)->GetDraggingActions().GetCount(); }
Object* GetDraggingAction(Object* object, uint32_t index)
{
    return AsSlider(object)->GetDraggingActions().GetItem(index);
}
std::vector<const TypeDescriptor*> SliderActionTypes(Object*)
{
    return UserActionList::GetInsertableTypes(&IsSliderAction);
}

// The texts stand for a bad insertion index, a bad index of an existing item, a null action and an
// action of the wrong type, in that order.
const UserActionList::Checks kReleaseChecks{u"index <= slider->_releaseActions.size()",
                                            u"index < slider->_releaseActions.size()", u"asUserAction != nullptr",
                                            u"dynamic_cast<ISliderUserAction*>(asUserAction) != nullptr"};
const UserActionList::Checks kDraggingChecks{u"index <= slider->_draggingActions.size()",
                                             u"index < slider->_draggingActions.size()", u"asUserAction != nullptr",
                                             u"dynamic_cast<ISliderUserAction*>(asUserAction) != nullptr"};

// t is not limited, so a value outside the range lands beyond the ends of the track. That can
// happen to BeginValue, which is stored without a range check.
Vector Lerp(Vector a, Vector b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

} // namespace

StaticValuePropertyDescriptor<CoordPDTraits> Slider::MinValuePD(
    {.name = u"MinValue", .description = u"The minimum value the user can select.", .category = u"COMMON"},
    kMinValueDefault, MemberAccessors<CoordPDTraits, &Slider::GetMinValue, &Slider::SetMinValue>());
StaticValuePropertyDescriptor<CoordPDTraits> Slider::MaxValuePD(
    {.name = u"MaxValue", .description = u"The maximum value the user can select.", .category = u"COMMON"},
    kMaxValueDefault, MemberAccessors<CoordPDTraits, &Slider::GetMaxValue, &Slider::SetMaxValue>());
StaticValuePropertyDescriptor<CoordPDTraits> Slider::BeginValuePD(
    {.name = u"BeginValue", .description = u"The value where the Slider fill begins.", .category = u"COMMON"},
    kBeginValueDefault, MemberAccessors<CoordPDTraits, &Slider::GetBeginValue, &Slider::SetBeginValue>());
// WriteOperatorValue also writes through this descriptor, so an operator's value passes the same
// clamp and notification in SetValue as any other write.
StaticValuePropertyDescriptor<CoordPDTraits> Slider::ValuePD(
    {.name = u"Value", .description = u"The currently selected value for this slider.", .category = u"COMMON"},
    kValueDefault, MemberAccessors<CoordPDTraits, &Slider::GetValue, &Slider::SetValue>());
StaticValuePropertyDescriptor<CoordPDTraits> Slider::StepPD(
    {.name = u"Step", .description = u"Specifies the size of each thumb movement.", .category = u"COMMON"},
    kStepDefault, MemberAccessors<CoordPDTraits, &Slider::GetStep, &Slider::SetStep>());
StaticValuePropertyDescriptor<BoolPDTraits>
    Slider::ShowStepsPD({.name = u"ShowSteps",
                         .description = u"Specifies whether to show steps on the slider track.",
                         .category = u"COMMON"},
                        kShowStepsDefault,
                        MemberAccessors<BoolPDTraits, &Slider::GetShowSteps, &Slider::SetShowSteps>());
StaticValuePropertyDescriptor<BoolPDTraits> Slider::ShowThumbLabelPD(
    {.name = u"ShowThumbLabel",
     .description = u"Specifies whether to show thumb label with the current value. Thumb label will only show when "
                    u"dragging or click to thumb.",
     .category = u"COMMON"},
    kShowThumbLabelDefault, MemberAccessors<BoolPDTraits, &Slider::GetShowThumbLabel, &Slider::SetShowThumbLabel>());
StaticValuePropertyDescriptor<BoolPDTraits> Slider::RoundCapPD(
    {.name = u"RoundCap", .description = u"Specifies whether to round Begin/End Cap.", .category = u"COMMON"},
    kRoundCapDefault, MemberAccessors<BoolPDTraits, &Slider::GetRoundCap, &Slider::SetRoundCap>());
StaticValuePropertyDescriptor<CoordPDTraits>
    Slider::LineWidthPD({.name = u"LineWidth", .description = u"Specifies the width of track.", .category = u"COMMON"},
                        kLineWidthDefault,
                        MemberAccessors<CoordPDTraits, &Slider::GetLineWidth, &Slider::SetLineWidth>());
// Has no field of its own: SetThumbSize stores the size as the element's height, and the
// constructor sets the height to this same default.
StaticValuePropertyDescriptor<CoordPDTraits>
    Slider::ThumbSizePD({.name = u"ThumbSize", .description = u"Specifies the size of thumb.", .category = u"COMMON"},
                        kThumbSize, MemberAccessors<CoordPDTraits, &Slider::GetThumbSize, &Slider::SetThumbSize>());
StaticValuePropertyDescriptor<CoordPDTraits> Slider::ThumbTextSizePD(
    {.name = u"ThumbTextSize", .description = u"Specifies the size of thumb text.", .category = u"COMMON"},
    kThumbTextSizeDefault, MemberAccessors<CoordPDTraits, &Slider::GetThumbTextSize, &Slider::SetThumbTextSize>());
StaticValuePropertyDescriptor<ColorPDTraits> Slider::ThumbColorPD(
    {.name = u"ThumbColor", .description = u"Specifies the color of thumb.", .category = u"COMMON"}, kThumbColorDefault,
    MemberAccessors<ColorPDTraits, &Slider::GetThumbColor, &Slider::SetThumbColor>());
StaticValuePropertyDescriptor<ColorPDTraits> Slider::ThumbTextColorPD(
    {.name = u"ThumbTextColor", .description = u"Specifies the color of text in thumb label.", .category = u"COMMON"},
    kThumbTextColorDefault, MemberAccessors<ColorPDTraits, &Slider::GetThumbTextColor, &Slider::SetThumbTextColor>());
StaticValuePropertyDescriptor<ColorPDTraits> Slider::ActiveTrackColorPD(
    {.name = u"ActiveTrackColor",
     .description = u"The color for the active portion of the slider track.",
     .category = u"COMMON"},
    kActiveTrackColorDefault,
    MemberAccessors<ColorPDTraits, &Slider::GetActiveTrackColor, &Slider::SetActiveTrackColor>());
StaticValuePropertyDescriptor<ColorPDTraits> Slider::InactiveTrackColorPD(
    {.name = u"InactiveTrackColor",
     .description = u"The color for the inactive portion of the slider track.",
     .category = u"COMMON"},
    kInactiveTrackColorDefault,
    MemberAccessors<ColorPDTraits, &Slider::GetInactiveTrackColor, &Slider::SetInactiveTrackColor>());
StaticValuePropertyDescriptor<ColorPDTraits>
    Slider::StepColorPD({.name = u"StepColor", .description = u"Specifies the color of step.", .category = u"COMMON"},
                        kStepColorDefault,
                        MemberAccessors<ColorPDTraits, &Slider::GetStepColor, &Slider::SetStepColor>());
ObjectCollectionPropertyDescriptor Slider::DraggingActionsPD(
    {.name = u"DraggingActions",
     .description = u"A list of actions performed when the end user dragging thumb. When more than one action is "
                    u"specified, they are initiated all at once.",
     .category = u"COMMON"},
    &InsertDraggingAction, &RemoveDraggingAction, &CountDraggingActions, &GetDraggingAction, &SliderActionTypes);
ObjectCollectionPropertyDescriptor Slider::ReleaseActionsPD(
    {.name = u"ReleaseActions",
     .description = u"A list of actions performed when the end user release thumb. When more than one action is "
                    u"specified, they are initiated all at once.",
     .category = u"COMMON"},
    &InsertReleaseAction, &RemoveReleaseAction, &CountReleaseActions, &GetReleaseAction, &SliderActionTypes);

namespace {
// StaticType publishes the properties listed here, so a new descriptor has to be added to this
// table as well.
PropertyDescriptor* const kSliderPDs[] = {
    &Slider::MinValuePD,
    &Slider::MaxValuePD,
    &Slider::BeginValuePD,
    &Slider::ValuePD,
    &Slider::StepPD,
    &Slider::ShowStepsPD,
    &Slider::ShowThumbLabelPD,
    &Slider::RoundCapPD,
    &Slider::LineWidthPD,
    &Slider::ThumbSizePD,
    &Slider::ThumbTextSizePD,
    &Slider::ThumbColorPD,
    &Slider::ThumbTextColorPD,
    &Slider::ActiveTrackColorPD,
    &Slider::InactiveTrackColorPD,
    &Slider::StepColorPD,
    &Slider::DraggingActionsPD,
    &Slider::ReleaseActionsPD,
};
} // namespace

const TypeDescriptor Slider::StaticType(u"Slider", u"Slider", &RotatableRectangularElement::StaticType, &Slider::Create,
                                        kSliderPDs);

Object* Slider::Create() { return CreateObject<Slider>(); }

// Starts in the idle state: no drag, the value open to writes and the last gesture ended.
// OnMouseUp and OnCaptureLost take _valueSettable being true to mean that no hold is under way.
Slider::Slider()
    : _dragging(false)
    , _minValue(kMinValueDefault)
    , _maxValue(kMaxValueDefault)
    , _value(kValueDefault)
    , _lineWidth(kLineWidthDefault)
    , _thumbTextSize(kThumbTextSizeDefault)
    , _step(kStepDefault)
    , _valueAtPress(0.0f)
    , _valueAtGestureStart(0.0f)
    , _beginValue(kBeginValueDefault)
    , _thumbColor(kThumbColorDefault)
    , _activeTrackColor(kActiveTrackColorDefault)
    , _thumbTextColor(kThumbTextColorDefault)
    , _inactiveTrackColor(kInactiveTrackColorDefault)
    , _stepColor(kStepColorDefault)
    , _showSteps(kShowStepsDefault)
    , _showThumbLabel(kShowThumbLabelDefault)
    , _roundCap(kRoundCapDefault)
    , _valueSettable(true)
    , _gestureEnded(true)
    , _gestureInProgress(false)
    , _gestureAccepted(false)
    , _releaseActions(&ReleaseActionsPD, kReleaseChecks, &IsSliderAction)
    , _draggingActions(&DraggingActionsPD, kDraggingChecks, &IsSliderAction)
    // Copied from one made once: a short name copies without a call.
    , _labelFont([]() -> const Font& {
        static const Font font(StringBuffer(u"Arial"), 12.0f);
        return font;
    }())
{
    // Replaces the inherited default height with the thumb's size. Without notify no events are
    // raised from an object still under construction.
    SetSize(GetWidth(), kThumbSize, false);
}

Slider::~Slider()
{
    // Clearing needs the owner as an argument, so it is done here while the object is still a
    // complete Slider.
    _releaseActions.Clear(this);
    _draggingActions.Clear(this);
}

const TypeDescriptor* Slider::GetType() const { return &StaticType; }

void Slider::AttachDataProvider(IDataProvider* provider)
{
    // The base class attaches first and detaches last, so the actions are connected only within
    // the time the slider itself is.
    RotatableRectangularElement::AttachDataProvider(provider);
    _releaseActions.AttachDataProvider(provider);
    _draggingActions.AttachDataProvider(provider);
}

void Slider::DetachDataProvider(IDataProvider* provider)
{
    _releaseActions.DetachDataProvider(provider);
    _draggingActions.DetachDataProvider(provider);
    RotatableRectangularElement::DetachDataProvider(provider);
}

// Maps a value to a point on the centre line. With range 0 to 100 and a rectangle of 200 x 30 at
// the origin, 25 gives (50, 15). The divisor stays above zero because SetMinValue and SetMaxValue
// refuse a minimum that is not below the maximum.
Vector Slider::GetValuePosition(float value) const
{
    const Rect r = GetRect();
    const Vector start{r.x, r.y + r.height / 2.0f};
    const Vector end{r.x + r.width, r.y + r.height / 2.0f};
    return Lerp(start, end, (value - _minValue) / (_maxValue - _minValue));
}

// Converts a pointer x to the nearest step, counted from the minimum. A pointer beyond the track
// can give a result outside the range; SetValue clamps it when it is written.
float Slider::GetQuantisedValue(float x) const
{
    const Rect r = GetRect();
    const float range = _maxValue - _minValue;
    const float fraction = (x - r.x) / r.width;
    // Without a positive step the value follows the pointer.
    const float exact = range * fraction + _minValue;
    // Written as a negation so that a NaN step counts as no step too.
    if (!(_step > 0.0f))
        return exact;
    // Adding 0.5 before the floor rounds to the nearest step. With range 0 to 100 and step 30, 50
    // becomes 60 and 95 becomes 90. From 90 the next step would be 120, so the test below compares
    // the distances to 90 and to 100: 95 is as near to the top and becomes 100, while 94 stays at
    // 90.
    const float stepped = std::floor(range * fraction / _step + 0.5f) * _step + _minValue;
    // Past the last whole step the top of the range is the next value.
    if (stepped < _maxValue && stepped + _step > _maxValue && exact - stepped >= _maxValue - exact)
        return _maxValue;
    return stepped;
}

// Lists the values to mark, or nothing when there is no positive step, no range or too many marks.
std::vector<float> Slider::GetStepMarkValues() const
{
    std::vector<float> values;
    if (!(_step > 0.0f) || !(_maxValue > _minValue))
        return values;
    // Computed in double, and compared as a double, so that a tiny step gives a large number here
    // and not an overflowing integer.
    const double count = std::ceil((static_cast<double>(_maxValue) - _minValue) / _step);
    // The negated test also rejects a NaN count, so the loop below has a known limit.
    if (!(count < kMaxStepMarks))
        return values;
    // Counted, not summed: a step far below the values' precision never ends a summing loop.
    for (uint32_t i = 0;; ++i) {
        const float value = _minValue + static_cast<float>(i) * _step;
        if (!(value < _maxValue))
            break;
        values.push_back(value);
    }
    // The loop stops below the maximum, so the maximum is added exactly once: range 0 to 100 with
    // step 30 gives 0, 30, 60, 90, 100, and range 0 to 90 gives 0, 30, 60, 90.
    values.push_back(_maxValue);
    return values;
}

// The thumb is a circle with half the height as its radius. Comparing squares avoids a square
// root, and a point on the rim counts as inside.
bool Slider::IsInThumb(float x, float y) const
{
    const Vector thumb = GetValuePosition(_value);
    const float radius = GetHeight() / 2.0f;
    const float dx = x - thumb.x;
    const float dy = y - thumb.y;
    return dx * dx + dy * dy <= radius * radius;
}

bool Slider::IsOnTrack(float x, float y) const
{
    const Rect r = GetRect();
    // Round caps reach half a line width past each end, and a press on them counts: a width of 4
    // adds 2 on either side.
    const float cap = _roundCap ? _lineWidth / 2.0f : 0.0f;
    const Rect track{r.x - cap, r.y + r.height / 2.0f - _lineWidth / 2.0f, r.width + 2.0f * cap, _lineWidth};
    return track.Contains(x, y);
}

// Opens the lock for a single write and then puts back its earlier state rather than closing it,
// because SetMinValue, SetMaxValue and a tap after a password dialog also come here with no hold
// under way.
void Slider::WriteOperatorValue(float value)
{
    const bool settable = _valueSettable;
    _valueSettable = true;
    ValuePD.SetValue(this, value);
    _valueSettable = settable;
}

int32_t Slider::CheckPressPermission(IPlayWindow* window)
{
    // The dragging actions write while the thumb moves, so they are asked for
    // before it moves; release actions alone are asked for at the release.
    IContainer* container = GetContainer();
    // A value written without dragging actions can still be taken back at the release, so nothing
    // is asked yet.
    if (_draggingActions.IsEmpty() || container == nullptr)
        return kPermissionNotAsked;
    if (window == nullptr)
        return kPermissionRefused;
    return window->CheckUserActionPermission(container, this);
}

// Starts a hold on the thumb or on the track. A press on the thumb drags from here on; a press on
// the track moves nothing until the release, when FinishInteraction sets the value under the
// pointer.
void Slider::OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut)
{
    if (!playMode || AreUserActionsLocked())
        return;
    const bool onThumb = IsInThumb(x, y);
    if (!onThumb && !IsOnTrack(x, y))
        return;
    const int32_t permission = CheckPressPermission(window);
    if (permission == kPermissionRefused)
        return;
    // Kept for the whole hold: FinishInteraction compares with it to see whether anything changed,
    // and a refused or lost hold returns to it.
    _valueAtPress = _value;
    if (permission == kPermissionAfterDialog) {
        // The password dialog took this press's release: a tap on the track
        // ends at once, as a button's click follows its dialog; a thumb
        // that was never dragged has nothing to end.
        if (!onThumb)
            FinishInteraction(window, x, _valueAtPress);
        return;
    }
    _dragging = onThumb;
    capturingElementOut = this;
    // Comes after _dragging is set, so that the area asked for includes the thumb label.
    Invalidate();
    // From here to the end of the hold, writes from elsewhere cannot move the thumb away from the
    // operator.
    _valueSettable = false;
}

void Slider::DragTo(IPlayWindow* window, float x)
{
    const float value = GetQuantisedValue(x);
    // Pointer moves within one step end here, so the dragging actions run once per new value and
    // not once per move.
    if (value == _value)
        return;
    // The value is written first, so the actions find the slider at its new value.
    WriteOperatorValue(value);
    if (!_draggingActions.IsEmpty())
        RunActions(window, false);
}

void Slider::OnMouseMove(IPlayWindow* window, bool playMode, float x, float)
{
    if (_dragging && playMode)
        DragTo(window, x);
}

// Ends a hold by mouse or touch. After a drag the value is already written; after a press on the
// track it is set now, from x. The release actions run just when the value differs from
// valueAtStart, so dragging away and back again runs nothing.
void Slider::FinishInteraction(IPlayWindow* window, float x, float valueAtStart)
{
    if (_dragging) {
        // Has to come before _dragging is cleared: the area covers the thumb label only while
        // dragging, and the label would stay on screen otherwise.
        Invalidate();
        _dragging = false;
    } else {
        WriteOperatorValue(GetQuantisedValue(x));
    }
    IContainer* container = GetContainer();
    if (_value != valueAtStart && container != nullptr && !_releaseActions.IsEmpty()) {
        // Keeps the slider alive through the permission check and the actions, since the members
        // are still used afterwards.
        const ObjectRef<Slider> self(this);
        if (window != nullptr && window->CheckUserActionPermission(container, this) != kPermissionRefused)
            RunActions(window, true);
        else if (_draggingActions.IsEmpty())
            // Refused: nothing was written, so the thumb goes back to the
            // value it left, as a refused check box keeps its state.
            WriteOperatorValue(valueAtStart);
    }
    // The lock opens last, so outside writes stay blocked while the release actions of a held
    // slider are started.
    _valueSettable = true;
}

void Slider::OnMouseUp(IPlayWindow* window, bool playMode, float x, float)
{
    // The hold ended already (an action's error, the capture taken back).
    if (_valueSettable)
        return;
    if (!playMode || AreUserActionsLocked()) {
        // Nothing moves, but the operator no longer holds the value.
        EndHold();
        return;
    }
    FinishInteraction(window, x, _valueAtPress);
}

// Drops a hold of either kind without writing a value or running an action. It serves releases
// that may not operate, a lost capture and the callback RunActions passes on. As in
// FinishInteraction, the redraw is asked for while _dragging still counts.
void Slider::EndHold()
{
    if (_dragging)
        Invalidate();
    _dragging = false;
    _valueSettable = true;
    _gestureAccepted = false;
    _gestureEnded = true;
    _gestureInProgress = false;
}

void Slider::OnCaptureLost(IPlayWindow*)
{
    if (_valueSettable)
        return;
    // Read before EndHold, which clears _gestureInProgress and with it the choice between the two
    // starting values.
    const float start = _gestureInProgress ? _valueAtGestureStart : _valueAtPress;
    EndHold();
    // Without dragging actions nothing outside has acted on the moved value, so it can go back.
    // With them the actions have already run for it, and it stays.
    if (_draggingActions.IsEmpty())
        WriteOperatorValue(start);
}

// Handles a touch drag that begins on the thumb; unlike a mouse press, a touch on the bare track
// is left alone. The base class is asked first, and if it captures the gesture the slider does
// nothing.
void Slider::OnGesture(IPlayWindow* window, bool playMode, uint32_t gestureFlags, float x, float y,
                       Element*& capturingElementOut)
{
    RotatableRectangularElement::OnGesture(window, playMode, gestureFlags, x, y, capturingElementOut);
    if (capturingElementOut != nullptr)
        return;
    const bool onThumb = IsInThumb(x, y);
    // Once begun, a gesture is followed even when the finger has left the thumb.
    if (!onThumb && !_gestureInProgress)
        return;
    const bool operable = playMode && !AreUserActionsLocked();
    switch (gestureFlags) {
    case kGestureBegin:
        if (onThumb) {
            const int32_t permission = operable ? CheckPressPermission(window) : kPermissionRefused;
            // After a password dialog the touch that asked is gone.
            _gestureAccepted = permission != kPermissionRefused && permission != kPermissionAfterDialog;
            if (_gestureAccepted) {
                _valueAtGestureStart = _value;
                _dragging = true;
                Invalidate();
                _valueSettable = false;
            }
            // A refused gesture is tracked as well, without a drag, so that its later events are
            // still claimed here and its end resets the state.
            _gesturePoint = {x, y};
            _gestureEnded = false;
            _gestureInProgress = true;
        }
        break;
    case kGestureUpdate:
        if (_dragging && playMode)
            DragTo(window, x);
        break;
    case kGestureInertia:
    case kGestureEnd:
        // Inertia ends the hold just as the end event does. When both arrive, the first sets
        // _gestureEnded and the second finds nothing to finish, so the release actions do not run
        // twice.
        if (!_gestureEnded) {
            if (operable && _gestureAccepted) {
                FinishInteraction(window, x, _valueAtGestureStart);
            } else {
                // A gesture that was refused, or may no longer operate, closes without a write or
                // an action.
                if (_dragging)
                    Invalidate();
                _dragging = false;
                _valueSettable = true;
            }
        }
        _gestureAccepted = false;
        _gestureEnded = true;
        _gestureInProgress = false;
        break;
    default:
        break;
    }
    capturingElementOut = this;
}

// Runs one of the two lists over a snapshot, so a change to the list does not alter the run under
// way. The callback lets the run end the hold; OnMouseUp then finds the value settable and does
// nothing more.
void Slider::RunActions(IPlayWindow* window, bool releaseList)
{
    if (TryGetProjectOrFrame() == nullptr)
        return;
    const ObjectRef<Slider> self(this);
    RunUserActions(releaseList ? _releaseActions.Snapshot() : _draggingActions.Snapshot(), window, nullptr,
                   [this] { EndHold(); });
}

void Slider::OnShownChanged()
{
    if (IsPlaying()) {
        // Both lists are aborted before the base class handles the change.
        _releaseActions.AbortAll();
        _draggingActions.AbortAll();
    }
    RotatableRectangularElement::OnShownChanged();
}

// Computes the area the slider covers beyond its rectangle, since the thumb overhangs by half its
// size at both ends. A 200 x 30 slider with a line width of 4 gives x from -15 to 215 and y from 0
// to 30. A line wider than the thumb takes over as the measure.
void Slider::Invalidate()
{
    const Rect r = GetRect();
    const float h = r.height;
    const float m = std::max(h, _lineWidth);
    Rect area{r.x - m / 2.0f, r.y + h / 2.0f - m / 2.0f, r.width + m, m};
    if (_dragging && _showThumbLabel) {
        const float radius = kLabelRadiusScale * h;
        const float a = std::max(m / 2.0f, radius);
        // Height from the centre line to the top of the label: half the thumb, the distance from
        // the tip to the bubble's centre, and the bubble's radius. For a thumb of 30 that is 15 +
        // 31.8 + 22.5, about 69.3, so the area then starts near y = -54.3 and still ends at 30.
        const float u = h / 2.0f + radius + radius / kSin45;
        area = {r.x - a, r.y + h / 2.0f - u, r.width + 2.0f * a, m / 2.0f + u};
    }
    const auto corners = area.GetCorners();
    InvalidatePolygon(0.0f, corners.data(), 4);
}

// Not for derived types, which may do more.
bool Slider::ReadsQuietly() const { return GetType() == &StaticType; }

// An empty override: the lock overlay adds nothing to a slider.
void Slider::DrawLockOverlay(IRenderer&, const DrawContext&) {}

// The thumb is painted last so that it covers the track and the step marks beneath it.
void Slider::Draw(IRenderer& renderer, const DrawContext& context)
{
    const auto corners = GetRect().GetCorners();
    if (!renderer.IsInUpdateRegion(corners.data(), 4))
        return;
    DrawTrack(renderer, context);
    DrawStepMarks(renderer, context);

    uint32_t thumbArgb = 0;
    uint32_t unusedPattern = 0;
    // Without a visible thumb colour neither the thumb nor its label is drawn.
    if (!GetEffectiveFillColor(context, _thumbColor, false, Color::Transparent, thumbArgb, unusedPattern))
        return;
    // While dragging, the label takes the place of the round thumb; the two are not drawn
    // together.
    if (_showThumbLabel && _dragging) {
        DrawThumbLabel(renderer, context, thumbArgb);
        return;
    }
    const float radius = GetHeight() / 2.0f;
    renderer.FillEllipse(GetValuePosition(_value), radius, radius, Brush::MakeSolid(thumbArgb));
}

// Splits the track at the begin value and the thumb. With range 0 to 100 and a begin value of 50,
// value 80 makes 50 to 80 active and 0 to 50 and 80 to 100 inactive; value 20 makes 20 to 50
// active and the two outer parts inactive.
void Slider::DrawTrack(IRenderer& renderer, const DrawContext& context)
{
    const Rect r = GetRect();
    const Vector start{r.x, r.y + r.height / 2.0f};
    const Vector end{r.x + r.width, r.y + r.height / 2.0f};
    const Vector thumb = GetValuePosition(_value);
    const Vector begin = GetValuePosition(_beginValue);
    const float capRadius = _lineWidth / 2.0f;
    auto line = [&renderer](uint32_t argb, float width, Vector from, Vector to) {
        renderer.DrawPlainLine(argb, from.x, from.y, to.x, to.y, width);
    };
    auto disc = [&renderer, capRadius](uint32_t argb, Vector center) {
        renderer.FillEllipse(center, capRadius, capRadius, Brush::MakeSolid(argb));
    };

    // The inactive part goes first so that the active colour keeps the end
    // discs it shares with it.
    uint32_t argb = 0;
    LineStyle style = LineStyle::Flat;
    float width = 0.0f;
    if (GetEffectiveLineColor(context, _inactiveTrackColor, LineStyle::Flat, _lineWidth, argb, style, width)) {
        // The fill starts at the left end here, so there is no inactive part before it.
        if (_beginValue == _minValue) {
            line(argb, width, thumb, end);
        } else if (_value > _beginValue) {
            line(argb, width, start, begin);
            line(argb, width, thumb, end);
        } else {
            line(argb, width, start, thumb);
            line(argb, width, begin, end);
        }
        if (_roundCap) {
            disc(argb, end);
            // The left end gets an inactive cap just when the thumb stands there.
            if (_value == _minValue)
                disc(argb, start);
        }
    }
    if (GetEffectiveLineColor(context, _activeTrackColor, LineStyle::Flat, _lineWidth, argb, style, width)) {
        if (_value > _beginValue)
            line(argb, width, begin, thumb);
        else
            line(argb, width, thumb, begin);
        if (_roundCap) {
            disc(argb, begin);
            // At the maximum the active part reaches the right end, so its disc replaces the
            // inactive one drawn above.
            if (_value == _maxValue)
                disc(argb, end);
        }
    }
}

// Draws each mark as a short line with one round cap, which sits on the value. The marks run to
// the right, except the last, which runs to the left so that its flat end stays inside the track.
void Slider::DrawStepMarks(IRenderer& renderer, const DrawContext& context)
{
    if (!_showSteps)
        return;
    uint32_t argb = 0;
    LineStyle style = LineStyle::Flat;
    float width = 0.0f;
    if (!GetEffectiveLineColor(context, _stepColor, LineStyle::Flat, _lineWidth, argb, style, width))
        return;
    const std::vector<float> values = GetStepMarkValues();
    const LineEnd round{CapStyle::Round, width};
    const LineEnd flat{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Vector p = GetValuePosition(values[i]);
        if (i + 1 < values.size())
            renderer.DrawLineWithEnds(argb, style, width, p, round, {p.x + kStepMarkLength, p.y}, flat);
        else
            renderer.DrawLineWithEnds(argb, style, width, {p.x - kStepMarkLength, p.y}, flat, p, round);
    }
}

// Draws a drop shape above the thumb: a circle joined to a triangle whose tip touches the thumb's
// top.
void Slider::DrawThumbLabel(IRenderer& renderer, const DrawContext& context, uint32_t thumbArgb)
{
    const float h = GetHeight();
    const float radius = kLabelRadiusScale * h;
    const Vector thumb = GetValuePosition(_value);
    const Vector tip{thumb.x, thumb.y - h / 2.0f};
    // From a point radius / sin 45 away, the tangents meet the circle at 45 degrees, so the
    // triangle's sides run smoothly into it. With a thumb of 30 the radius is 22.5, the centre
    // lies 31.8 above the tip, and the tangent points are 15.9 to either side and 15.9 up.
    const Vector center{tip.x, tip.y - radius / kSin45};
    const Vector bubble[] = {
        tip,
        {tip.x + radius * kCos45, tip.y - radius * kCos45},
        {tip.x - radius * kCos45, tip.y - radius * kCos45},
        tip,
    };
    renderer.FillPolygon(thumbArgb, 0, FillPattern::Solid, 0, bubble, 4);
    renderer.FillEllipse(center, radius, radius, Brush::MakeSolid(thumbArgb));

    if (Application == nullptr)
        return;
    StringBuffer text;
    CoordPDTraits::Format(_value, text);
    // A copy, so that the text size can be set for this drawing without changing the shared label
    // font.
    Font font = _labelFont;
    font._size = _thumbTextSize;
    ObjectRef<ITextLayout> layout;
    const auto view = text.View();
    if (FAILED(Application->CreateTextFormat(layout, view.data(), static_cast<int32_t>(view.size()), font, 0.0f, true))
        || !layout)
        return;
    const Vector size = layout->GetSize();
    const uint32_t textArgb = LookUpArgb(context, _thumbTextColor, context.dimmed);
    // Turns the text back around the bubble's centre by the slider's own rotation, so the number
    // stays upright on a rotated slider.
    renderer.DrawTextLayout(layout.Get(), center.x - size.x / 2.0f, center.y - size.y / 2.0f, textArgb,
                            Matrix::Rotation(-GetRotation(), center.x, center.y), nullptr, HorzAlignment::Center);
}

// Keeps the minimum below the maximum by refusing other values, NaN included, and then pulls value
// and step into the new range. With maximum 100, value 20 and step 70, a new minimum of 40 moves
// the value to 40 and the step to 60.
void Slider::SetMinValue(float value)
{
    if (std::isnan(value) || value >= _maxValue)
        return;
    // Stored before the value is written, because SetValue clamps against the current limits.
    SetNotified(_minValue, value, &MinValuePD, InvalidationMode::None);
    // Also mid-drag: the value stays in range, and the release writes it.
    if (value > _value)
        WriteOperatorValue(value);
    if (_step > _maxValue - value)
        SetStep(_maxValue - value);
}

// The counterpart of SetMinValue: a smaller range first cuts the step, then lowers the value to
// the new maximum, again also during a hold.
void Slider::SetMaxValue(float value)
{
    if (std::isnan(value) || value <= _minValue)
        return;
    SetNotified(_maxValue, value, &MaxValuePD, InvalidationMode::None);
    if (_step > value - _minValue)
        SetStep(value - _minValue);
    if (_value > value)
        WriteOperatorValue(value);
}

void Slider::SetValue(float value)
{
    // NaN has to be stopped here because std::clamp would pass it through.
    if (!_valueSettable || std::isnan(value))
        return;
    SetNotified(_value, std::clamp(value, _minValue, _maxValue), &ValuePD, InvalidationMode::Element);
}

// A step larger than the range is refused. Zero is accepted and makes the value follow the pointer
// without steps.
void Slider::SetStep(float step)
{
    if (step == _step || step > _maxValue - _minValue)
        return;
    SetNotified(_step, step, &StepPD, InvalidationMode::Element);
}

// Resizes the element, since its height is the thumb's size. The ThumbSize events therefore
// enclose the Height events that SetSize raises.
void Slider::SetThumbSize(float size)
{
    if (size == GetHeight())
        return;
    const PropertyChange change = PropertyChange::ValueChange(&ThumbSizePD);
    RaisePropertyChangingEvent(change);
    SetSize(GetWidth(), size, true);
    RaisePropertyChangedEvent(change);
}

void Slider::SetBeginValue(float value) { SetNotified(_beginValue, value, &BeginValuePD, InvalidationMode::Element); }
void Slider::SetShowSteps(bool show) { SetNotified(_showSteps, show, &ShowStepsPD, InvalidationMode::Element); }
void Slider::SetShowThumbLabel(bool show)
{
    SetNotified(_showThumbLabel, show, &ShowThumbLabelPD, InvalidationMode::Element);
}
void Slider::SetRoundCap(bool roundCap) { SetNotified(_roundCap, roundCap, &RoundCapPD, InvalidationMode::Element); }
void Slider::SetLineWidth(float width) { SetNotified(_lineWidth, width, &LineWidthPD, InvalidationMode::Element); }
void Slider::SetThumbTextSize(float size)
{
    SetNotified(_thumbTextSize, size, &ThumbTextSizePD, InvalidationMode::Element);
}
void Slider::SetThumbColor(Color color) { SetNotified(_thumbColor, color, &ThumbColorPD, InvalidationMode::Element); }
void Slider::SetThumbTextColor(Color color)
{
    SetNotified(_thumbTextColor, color, &ThumbTextColorPD, InvalidationMode::Element);
}
void Slider::SetActiveTrackColor(Color color)
{
    SetNotified(_activeTrackColor, color, &ActiveTrackColorPD, InvalidationMode::Element);
}
void Slider::SetInactiveTrackColor(Color color)
{
    SetNotified(_inactiveTrackColor, color, &InactiveTrackColorPD, InvalidationMode::Element);
}
void Slider::SetStepColor(Color color) { SetNotified(_stepColor, color, &StepColorPD, InvalidationMode::Element); }

} // namespace Drawing
