/*
 * Shows a pop-up frame beside the element that owns the action and closes it again on the next
 * run. The FloatingFrame made by the constructor is the shared state: path, movability,
 * close-on-deselect and older saved values are passed on to it as they are set, while offsets,
 * animation time and auto-close time stay in the action until Execute hands them to the window.
 * Opening loads the content, shows the frame, then moves the keyboard input. Abort closes a pop-up
 * still shown. The data provider of the action is passed on to the frame as well.
 */
#include "Mimics/DrawingLib/UserActions/OpenFrameUserAction.h"

#include "Mimics/DrawingLib/Elements/RectangularElement.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/MissingValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/SavedProperty.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing {

namespace {

// The run loops hand this number to the operator log with the description; an action without an
// override reports 0.
constexpr int32_t kFrameLogCategory = 2;

OpenFrameUserAction* AsAction(Object* object) { return static_cast<OpenFrameUserAction*>(object); }

} // namespace

// The path has no field in the action: both accessors go through to the pop-up, so the frame holds
// the one copy.
PathPropertyDescriptor OpenFrameUserAction::FileNamePD(
    PropertyInfo{u"FileName", nullptr, nullptr, true, false}, StringBuffer(),
    MemberAccessors<PathPDTraits, &OpenFrameUserAction::GetFileName, &OpenFrameUserAction::SetFileName>(),
    &GetPageFileFilter);
StaticValuePropertyDescriptor<BoolPDTraits> OpenFrameUserAction::MovableByUserPD(
    PropertyInfo{u"MovableByUser", nullptr, nullptr, true, true}, true,
    MemberAccessors<BoolPDTraits, &OpenFrameUserAction::GetMovableByUser, &OpenFrameUserAction::SetMovableByUser>());
StaticValuePropertyDescriptor<UInt32PDTraits> OpenFrameUserAction::AutoCloseTimeoutPD(
    PropertyInfo{u"AutoCloseTimeout",
                 u"The number of seconds until the frame closes itself. Zero disables "
                 u"auto-closing.",
                 nullptr, true, true},
    0u,
    MemberAccessors<UInt32PDTraits, &OpenFrameUserAction::GetAutoCloseTimeout,
                    &OpenFrameUserAction::SetAutoCloseTimeout>());
StaticValuePropertyDescriptor<CoordPDTraits> OpenFrameUserAction::XOffsetPD(
    PropertyInfo{u"XOffset", nullptr, nullptr, false, true}, 0.0f,
    MemberAccessors<CoordPDTraits, &OpenFrameUserAction::GetXOffset, &OpenFrameUserAction::SetXOffset>());
StaticValuePropertyDescriptor<CoordPDTraits> OpenFrameUserAction::YOffsetPD(
    PropertyInfo{u"YOffset", nullptr, nullptr, false, true}, 0.0f,
    MemberAccessors<CoordPDTraits, &OpenFrameUserAction::GetYOffset, &OpenFrameUserAction::SetYOffset>());
// The constructor reads this default back through GetDefaultValue, so a new action starts with 120
// and the two cannot drift apart.
StaticValuePropertyDescriptor<UInt32PDTraits> OpenFrameUserAction::OpenAnimationDurationPD(
    PropertyInfo{u"OpenAnimationDuration", u"In milliseconds.", nullptr, true, true}, 120u,
    MemberAccessors<UInt32PDTraits, &OpenFrameUserAction::GetOpenAnimationDuration,
                    &OpenFrameUserAction::SetOpenAnimationDuration>());
// Accepts the older items when a page is read; never reports any, so
// nothing is written.
ObjectCollectionPropertyDescriptor OpenFrameUserAction::SavedPropertiesPD(
    PropertyInfo{u"SavedProperties", nullptr, nullptr, false, false},
    [](Object* object, uint32_t, Object* child) { AsAction(object)->ApplySavedProperty(child); },
    [](Object*, uint32_t) {}, [](Object*) { return 0u; }, [](Object*, uint32_t) -> Object* { return nullptr; },
    nullptr);
TypedObjectPropertyDescriptor<FloatingFrame> OpenFrameUserAction::FramePD(
    PropertyInfo{u"Frame", nullptr, nullptr, false, true}, nullptr,
    [](Object* object) { return AsAction(object)->GetFrame(); },
    [](Object* object, FloatingFrame* frame) {
        // The pop-up is read back into itself; there is nothing to replace.
        DRAWING_ASSERT(frame == AsAction(object)->GetFrame());
    });
StaticValuePropertyDescriptor<BoolPDTraits> OpenFrameUserAction::CloseOnDeselectPD(
    PropertyInfo{u"CloseOnDeselect", u"When true, clicking outside FloatingFrame will close it.", nullptr, true, true},
    false,
    MemberAccessors<BoolPDTraits, &OpenFrameUserAction::GetCloseOnDeselect,
                    &OpenFrameUserAction::SetCloseOnDeselect>());

namespace {
// StaticType is built from this table, so a new descriptor has to be listed here as well as
// defined above.
PropertyDescriptor* const kOpenFramePDs[] = {
    &OpenFrameUserAction::FileNamePD,         &OpenFrameUserAction::MovableByUserPD,
    &OpenFrameUserAction::AutoCloseTimeoutPD, &OpenFrameUserAction::XOffsetPD,
    &OpenFrameUserAction::YOffsetPD,          &OpenFrameUserAction::OpenAnimationDurationPD,
    &OpenFrameUserAction::SavedPropertiesPD,  &OpenFrameUserAction::FramePD,
    &OpenFrameUserAction::CloseOnDeselectPD,
};
} // namespace

const TypeDescriptor OpenFrameUserAction::StaticType(u"OpenFrameUserAction", u"Open Frame", &UserAction::StaticType,
                                                     &OpenFrameUserAction::Create, kOpenFramePDs);

Object* OpenFrameUserAction::Create() { return CreateObject<OpenFrameUserAction>(); }

// Reads defaults from the descriptors above, which must therefore be constructed before the first
// action is made. The frame comes first in the initializer list and exists by the time the body
// uses it.
OpenFrameUserAction::OpenFrameUserAction()
    : _frame(MakeObject<FloatingFrame>())
    , _movableByUser(MovableByUserPD.GetDefaultValue())
    , _xOffset(0.0f)
    , _yOffset(0.0f)
    , _openAnimationDuration(OpenAnimationDurationPD.GetDefaultValue())
    , _autoCloseTimeout(0)
    , _closeOnDeselect(false)
{
    // The field was set directly and not through SetMovableByUser, so the frame has to be told its
    // starting value here.
    _frame->SetMovable(_movableByUser);
}

OpenFrameUserAction::OpenFrameUserAction(const OpenFrameUserAction& other) = default;

const TypeDescriptor* OpenFrameUserAction::GetType() const { return &StaticType; }

ObjectRef<Object> OpenFrameUserAction::Clone() const { return MakeObject<OpenFrameUserAction>(*this); }

int32_t OpenFrameUserAction::GetLogCategory() const { return kFrameLogCategory; }

void OpenFrameUserAction::GetDescription(StringBuffer& description) const
{
    description = StringBuffer::MakeFormatted(u"Open Frame: %s", _frame->GetFloatingPath());
}

void OpenFrameUserAction::AttachDataProvider(IDataProvider* provider)
{
    UserAction::AttachDataProvider(provider);
    // The frame follows the action's provider, which lets the pop-up's bindings evaluate against
    // the page of the button.
    _frame->AttachDataProvider(provider);
}

void OpenFrameUserAction::DetachDataProvider(IDataProvider* provider)
{
    // Reverse order of attaching: the frame lets go of the provider before the action does.
    _frame->DetachDataProvider(provider);
    UserAction::DetachDataProvider(provider);
}

void OpenFrameUserAction::Execute(IDrawingApplication*, IPlayWindow* window, IProjectOrFrame*)
{
    DRAWING_CHECK_OR_RETURN(window != nullptr);
    // The action toggles: a second press closes the pop-up.
    if (window->IsFloatingFrameShown(_frame.Get())) {
        // Closing returns before LoadContent and the owner test, so it works without an owner and
        // leaves the loaded page alone.
        window->CloseFloatingFrame(_frame.Get());
        return;
    }
    // Must come before the frame is shown and before its inner root element is asked for below. It
    // also precedes the owner test, so a run that stops there has already loaded the page.
    _frame->LoadContent();
    auto* owner = dynamic_cast<RectangularElement*>(GetOwner());
    if (owner == nullptr) {
        DRAWING_ASSERT_TEXT("owner != nullptr");
        return;
    }
    // The two times differ in unit: the animation is in milliseconds and the auto-close in
    // seconds. With the defaults the frame opens at offset 0, 0 over 120 ms and a timeout of 0
    // leaves it open.
    window->ShowFloatingFrame(_frame.Get(), owner, Vector{_xOffset, _yOffset}, _openAnimationDuration,
                              _autoCloseTimeout);
    // Keyboard input goes to the content of the pop-up, not to the button that opened it.
    window->SetKeyboardInputElement(_frame->GetInnerRootElement(), nullptr, nullptr, false);
}

// Execute is given its window, but here it has to be found through the owner's project. Without an
// owner, a project or a play window nothing happens. Only the first play window is asked, and a
// pop-up not shown there is left as it is.
void OpenFrameUserAction::Abort()
{
    IProjectOrFrame* projectOrFrame = GetOwner() != nullptr ? GetOwner()->TryGetProjectOrFrame() : nullptr;
    if (projectOrFrame == nullptr)
        return;
    const std::vector<IPlayWindow*> windows = projectOrFrame->GetPlayWindows();
    if (!windows.empty() && windows.front()->IsFloatingFrameShown(_frame.Get()))
        windows.front()->CloseFloatingFrame(_frame.Get());
}

StringBuffer OpenFrameUserAction::GetFileName() const { return _frame->GetFloatingPath(); }

void OpenFrameUserAction::SetFileName(const StringBuffer& path)
{
    // One change object serves both events, and the path is set between them, so handlers of the
    // first event still read the old path. No comparison is made: setting the same path again
    // raises both events too.
    const PropertyChange change = PropertyChange::ValueChange(&FileNamePD);
    RaisePropertyChangingEvent(change);
    _frame->SetPath(path);
    RaisePropertyChangedEvent(change);
}

void OpenFrameUserAction::SetMovableByUser(bool movable)
{
    SetNotified(_movableByUser, movable, &MovableByUserPD, InvalidationMode::None);
    // The flag is kept twice, here for the property and in the frame for its behaviour, so both
    // must be set together.
    _frame->SetMovable(movable);
}

void OpenFrameUserAction::SetAutoCloseTimeout(uint32_t seconds)
{
    SetNotified(_autoCloseTimeout, seconds, &AutoCloseTimeoutPD, InvalidationMode::None);
}

void OpenFrameUserAction::SetXOffset(float offset)
{
    // Nothing is passed to the frame here: Execute reads both offsets when it opens the pop-up, so
    // the new value counts from the next opening.
    SetNotified(_xOffset, offset, &XOffsetPD, InvalidationMode::None);
}

void OpenFrameUserAction::SetYOffset(float offset)
{
    SetNotified(_yOffset, offset, &YOffsetPD, InvalidationMode::None);
}

void OpenFrameUserAction::SetOpenAnimationDuration(uint32_t ms)
{
    SetNotified(_openAnimationDuration, ms, &OpenAnimationDurationPD, InvalidationMode::None);
}

void OpenFrameUserAction::SetCloseOnDeselect(bool closeOnDeselect)
{
    SetNotified(_closeOnDeselect, closeOnDeselect, &CloseOnDeselectPD, InvalidationMode::None);
    _frame->SetCloseOnDeselect(closeOnDeselect);
}

// Looks the saved name up among the frame's own properties and sets the text through the
// descriptor found. A name the frame does not know is kept as a missing property instead of being
// dropped. An item that is not a SavedProperty is reported and ignored.
void OpenFrameUserAction::ApplySavedProperty(Object* item)
{
    auto* sp = dynamic_cast<SavedProperty*>(item);
    if (sp == nullptr) {
        DRAWING_ASSERT_TEXT("sp != nullptr");
        return;
    }
    const StringBuffer& name = sp->GetName();
    const auto [begin, end] = name.GetRange();
    if (PropertyDescriptor* pd = _frame->FindPropertyDescriptor(begin, end)) {
        ValuePropertyDescriptor* valuePD = pd->AsValuePropertyDescriptor();
        // A known property that is not a value property cannot take text; the call ends here and
        // the item's binding is not applied either.
        if (valuePD == nullptr)
            return;
        const auto [valueBegin, valueEnd] = sp->GetValue().GetRange();
        valuePD->SetValueFromText(_frame.Get(), valueBegin, valueEnd);
    } else {
        // The text is stored while this pointer still owns the descriptor, since the move below
        // hands it to the frame and leaves the pointer empty.
        auto missing = std::make_unique<MissingValuePropertyDescriptor>(name.c_str());
        const auto [valueBegin, valueEnd] = sp->GetValue().GetRange();
        missing->SetValueFromText(_frame.Get(), valueBegin, valueEnd);
        _frame->AddMissingPD(std::move(missing));
    }
    // Reached for known and missing names alike, so a binding can accompany either kind of value.
    if (Binding* binding = sp->GetBinding())
        _frame->AppendBinding(binding);
}

} // namespace Drawing
