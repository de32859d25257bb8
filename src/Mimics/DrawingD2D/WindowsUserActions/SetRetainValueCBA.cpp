/*
 * Lets a check box write one of two preset values to the retain store, both under the same key.
 * Which one is used is decided late: ChosenValue looks at the owning check box whenever the action
 * runs or describes itself, so no state of the box is kept here. The two value objects share one
 * type and one key, and the setters for these pass a change on to both. Swaps of either object go
 * through ReplaceValue, which keeps naming, data provider and notifications in order.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/SetRetainValueCBA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/ActionValueObjects.h"
#include "Mimics/DrawingLib/Elements/CheckBox.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing::Windows {

namespace {

// These accessors cast without a check: the object has to be a SetRetainValueCheckBoxAction, the
// type whose table lists the two value descriptors.
RetainValue* GetCheckedChild(Object* object)
{
    return static_cast<SetRetainValueCheckBoxAction*>(object)->GetCheckedRetainValue();
}
void SetCheckedChild(Object* object, RetainValue* value)
{
    static_cast<SetRetainValueCheckBoxAction*>(object)->SetCheckedRetainValue(value);
}
RetainValue* GetUncheckedChild(Object* object)
{
    return static_cast<SetRetainValueCheckBoxAction*>(object)->GetUnCheckedRetainValue();
}
void SetUncheckedChild(Object* object, RetainValue* value)
{
    static_cast<SetRetainValueCheckBoxAction*>(object)->SetUnCheckedRetainValue(value);
}
// Serves both value descriptors and ignores the object, so the choice is the same for either state
// and whatever the current RetainValueType.
std::vector<const TypeDescriptor*> CheckBoxRetainValueTypes(Object*)
{
    return TypeDescriptor::GetCreatableDerivedTypes(&RetainValue::StaticType);
}

} // namespace

StaticValuePropertyDescriptor<RetainValueTypePDTraits> SetRetainValueCheckBoxAction::RetainValueTypePD(
    PropertyInfo{.name = u"RetainValueType", .description = u"The type of retain value", .browsable = false},
    RetainValueType::Float,
    MemberAccessors<RetainValueTypePDTraits, &SetRetainValueCheckBoxAction::GetRetainValueType,
                    &SetRetainValueCheckBoxAction::SetRetainValueType>());
StaticValuePropertyDescriptor<StringPDTraits> SetRetainValueCheckBoxAction::RetainKeyPD(
    PropertyInfo{.name = u"RetainKey", .description = u"The key of the retain value.", .browsable = false},
    StringBuffer(u"VAR"),
    MemberAccessors<StringPDTraits, &SetRetainValueCheckBoxAction::GetRetainKey,
                    &SetRetainValueCheckBoxAction::SetRetainKey>());
TypedObjectPropertyDescriptor<RetainValue>
    SetRetainValueCheckBoxAction::CheckedRetainValuePD(PropertyInfo{.name = u"CheckedRetainValue", .browsable = false},
                                                       &CheckBoxRetainValueTypes, &GetCheckedChild, &SetCheckedChild);
TypedObjectPropertyDescriptor<RetainValue> SetRetainValueCheckBoxAction::UnCheckedRetainValuePD(
    PropertyInfo{.name = u"UnCheckedRetainValue", .browsable = false}, &CheckBoxRetainValueTypes, &GetUncheckedChild,
    &SetUncheckedChild);

namespace {
PropertyDescriptor* const kSetRetainValueCheckBoxPDs[]
    = {&SetRetainValueCheckBoxAction::RetainValueTypePD, &SetRetainValueCheckBoxAction::RetainKeyPD,
       &SetRetainValueCheckBoxAction::CheckedRetainValuePD, &SetRetainValueCheckBoxAction::UnCheckedRetainValuePD};
} // namespace

// Not registered as a user action, so new pages are not offered it; pages
// that name it still load it, with its bindings.
const TypeDescriptor SetRetainValueCheckBoxAction::StaticType(u"SetRetainValueCheckBoxAction", u"Set Retain Value",
                                                              &BindableObject::StaticType,
                                                              &CreateObject<SetRetainValueCheckBoxAction>,
                                                              kSetRetainValueCheckBoxPDs);

// _retainKey has to be ready before the body runs, as ReplaceValue names the new objects after it.
// The type field starts at None, so setting the default Float is a real change and fills both
// states; with Float as the starting value both would stay null.
SetRetainValueCheckBoxAction::SetRetainValueCheckBoxAction()
    : _retainKey(RetainKeyPD.GetDefaultValue())
{
    SetRetainValueType(RetainValueTypePD.GetDefaultValue());
}

const TypeDescriptor* SetRetainValueCheckBoxAction::GetType() const { return &StaticType; }

ObjectRef<Object> SetRetainValueCheckBoxAction::Clone() const
{
    return MakeObject<SetRetainValueCheckBoxAction>(*this);
}

// Names the key but no value, since the value depends on the state of the box. With the default
// key it reads "Set Retain: VAR (obsolete)".
StringBuffer SetRetainValueCheckBoxAction::GetDisplayName() const
{
    return StringBuffer::MakeFormatted(u"Set Retain: %s (obsolete)", _retainKey);
}

// Needs a CheckBox as owner; with another owner, or none, the check fails and the result is null.
// Null also comes back when the object for the current state has been cleared, so callers have to
// test for it.
RetainValue* SetRetainValueCheckBoxAction::ChosenValue() const
{
    const auto* checkBox = dynamic_cast<const CheckBox*>(GetOwner());
    DRAWING_CHECK_OR_RETURN(checkBox != nullptr, nullptr);
    return checkBox->GetChecked() ? _checked.Get() : _unchecked.Get();
}

// Shows the value that a run would write at this moment; the text changes with the box, and the
// value part is empty when there is none.
void SetRetainValueCheckBoxAction::GetDescription(StringBuffer& description) const
{
    StringBuffer value;
    if (RetainValue* chosen = ChosenValue())
        chosen->GetValueText(value);
    description = StringBuffer::MakeFormatted(u"Set Retain: %s, Value: %s", _retainKey, value);
}

// Writes the value for the state the box has when this runs, so the box must already hold its new
// state by then. Without a value for that state the store is left alone.
void SetRetainValueCheckBoxAction::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    if (RetainValue* chosen = ChosenValue())
        chosen->Apply(RetainStoreOf(application));
}

void SetRetainValueCheckBoxAction::AttachDataProvider(IDataProvider* provider)
{
    UserAction::AttachDataProvider(provider);
    AttachValueObject(_checked.Get(), provider);
    AttachValueObject(_unchecked.Get(), provider);
}

// Lets go in the reverse order of AttachDataProvider, with the base class last.
void SetRetainValueCheckBoxAction::DetachDataProvider(IDataProvider* provider)
{
    DetachValueObject(_unchecked.Get(), provider);
    DetachValueObject(_checked.Get(), provider);
    UserAction::DetachDataProvider(provider);
}

void SetRetainValueCheckBoxAction::SetRetainValueType(RetainValueType type)
{
    if (type == _retainValueType)
        return;
    // Listeners see the changes of both value properties inside this one. Between the two swaps
    // the checked object is already of the new type while the unchecked one is still the old.
    OnPropertyChanging(&RetainValueTypePD, InvalidationMode::None);
    _retainValueType = type;
    // The old values are dropped: a value of another kind cannot carry them.
    SetCheckedRetainValue(RetainValue::CreateForValueType(type).Get());
    // A second object is created rather than the first reused: with one object for both states,
    // editing the checked value would change the unchecked one too.
    SetUnCheckedRetainValue(RetainValue::CreateForValueType(type).Get());
    OnPropertyChanged(&RetainValueTypePD, InvalidationMode::None);
}

void SetRetainValueCheckBoxAction::SetRetainKey(const StringBuffer& key)
{
    if (key == _retainKey)
        return;
    OnPropertyChanging(&RetainKeyPD, InvalidationMode::None);
    _retainKey = key;
    // Both objects carry the key as their name, so both are renamed; either may have been cleared
    // to null.
    if (_checked)
        _checked->SetName(key);
    if (_unchecked)
        _unchecked->SetName(key);
    OnPropertyChanged(&RetainKeyPD, InvalidationMode::None);
}

void SetRetainValueCheckBoxAction::SetCheckedRetainValue(RetainValue* value)
{
    ReplaceValue(_checked, value, &CheckedRetainValuePD);
}

void SetRetainValueCheckBoxAction::SetUnCheckedRetainValue(RetainValue* value)
{
    ReplaceValue(_unchecked, value, &UnCheckedRetainValuePD);
}

// Does the swap for both states: held is the field to change and pd the descriptor that reports
// it, and the two have to belong together.
void SetRetainValueCheckBoxAction::ReplaceValue(ObjectRef<RetainValue>& held, RetainValue* value,
                                                PropertyDescriptor* pd)
{
    // Setting the object already held is no change: nothing is detached and no notification goes
    // out.
    if (value == held.Get())
        return;
    OnPropertyChanging(pd, InvalidationMode::None);
    IDataProvider* provider = GetDataProvider();
    // Detach comes before the assignment, which may drop the last reference to the old object. The
    // new object is named before it is attached, so it joins the provider under the right key.
    DetachValueObject(held.Get(), provider);
    held = ObjectRef<RetainValue>(value);
    if (held)
        held->SetName(_retainKey);
    AttachValueObject(held.Get(), provider);
    OnPropertyChanged(pd, InvalidationMode::None);
}

} // namespace Drawing::Windows
