/*
 * Lets a button write a preset value to the retain store under a key. The value lives in an object
 * of its own, which is created to fit the chosen type, named after the key and attached to the
 * action's data provider; Execute asks that object to apply itself to the store. A new type
 * replaces the object by way of SetRetainValue, while a new key only renames it. Changing the type
 * discards a value object set earlier, so set the type first and the value after it.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/SetRetainValueCA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/ActionValueObjects.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

namespace {

// The cast is unchecked: the object has to be a SetRetainValueClickAction, the type whose table
// lists RetainValuePD.
RetainValue* GetRetainValueChild(Object* object)
{
    return static_cast<SetRetainValueClickAction*>(object)->GetRetainValue();
}
void SetRetainValueChild(Object* object, RetainValue* value)
{
    static_cast<SetRetainValueClickAction*>(object)->SetRetainValue(value);
}
// Ignores the object, so the types offered do not depend on its current RetainValueType.
std::vector<const TypeDescriptor*> RetainValueTypes(Object*)
{
    return TypeDescriptor::GetCreatableDerivedTypes(&RetainValue::StaticType);
}

} // namespace

StaticValuePropertyDescriptor<RetainValueTypePDTraits> SetRetainValueClickAction::RetainValueTypePD(
    PropertyInfo{.name = u"RetainValueType", .description = u"The type of retain value", .browsable = false},
    RetainValueType::Float,
    MemberAccessors<RetainValueTypePDTraits, &SetRetainValueClickAction::GetRetainValueType,
                    &SetRetainValueClickAction::SetRetainValueType>());
StaticValuePropertyDescriptor<StringPDTraits> SetRetainValueClickAction::RetainKeyPD(
    PropertyInfo{.name = u"RetainKey", .description = u"The key of the retain value.", .browsable = false},
    StringBuffer(u"VAR"),
    MemberAccessors<StringPDTraits, &SetRetainValueClickAction::GetRetainKey,
                    &SetRetainValueClickAction::SetRetainKey>());
TypedObjectPropertyDescriptor<RetainValue>
    SetRetainValueClickAction::RetainValuePD(PropertyInfo{.name = u"RetainValue", .browsable = false},
                                             &RetainValueTypes, &GetRetainValueChild, &SetRetainValueChild);

namespace {
PropertyDescriptor* const kSetRetainValueClickPDs[]
    = {&SetRetainValueClickAction::RetainValueTypePD, &SetRetainValueClickAction::RetainKeyPD,
       &SetRetainValueClickAction::RetainValuePD};
} // namespace

// Not registered as a user action, so new pages are not offered it; pages
// that name it still load it, with its bindings.
const TypeDescriptor SetRetainValueClickAction::StaticType(u"SetRetainValueClickAction", u"Set Retain Value",
                                                           &BindableObject::StaticType,
                                                           &CreateObject<SetRetainValueClickAction>,
                                                           kSetRetainValueClickPDs);

// The key is set before the body runs because SetRetainValueType ends in SetRetainValue, which
// names the new object after it. _retainValueType starts at None, so the default Float counts as a
// change and a value object is made; starting at Float would hit the early return and leave none.
SetRetainValueClickAction::SetRetainValueClickAction()
    : _retainKey(RetainKeyPD.GetDefaultValue())
{
    SetRetainValueType(RetainValueTypePD.GetDefaultValue());
}

const TypeDescriptor* SetRetainValueClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> SetRetainValueClickAction::Clone() const { return MakeObject<SetRetainValueClickAction>(*this); }

StringBuffer SetRetainValueClickAction::GetDisplayName() const
{
    return StringBuffer::MakeFormatted(u"Set Retain: %s to value (obsolete)", _retainKey);
}

void SetRetainValueClickAction::GetDescription(StringBuffer& description) const
{
    // Stays empty when there is no value object, so the description then ends after "Value: ".
    StringBuffer value;
    if (_retainValue)
        _retainValue->GetValueText(value);
    description = StringBuffer::MakeFormatted(u"Set Retain: %s Value: %s", _retainKey, value);
}

// Without a value object the click does nothing, and the store is not looked up.
void SetRetainValueClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    if (_retainValue)
        _retainValue->Apply(RetainStoreOf(application));
}

void SetRetainValueClickAction::AttachDataProvider(IDataProvider* provider)
{
    UserAction::AttachDataProvider(provider);
    AttachValueObject(_retainValue.Get(), provider);
}

// Mirrors AttachDataProvider in reverse: the value object lets go of the provider before the base
// class does.
void SetRetainValueClickAction::DetachDataProvider(IDataProvider* provider)
{
    DetachValueObject(_retainValue.Get(), provider);
    UserAction::DetachDataProvider(provider);
}

void SetRetainValueClickAction::SetRetainValueType(RetainValueType type)
{
    if (type == _retainValueType)
        return;
    // The notifications nest: the change of RetainValuePD begins and ends inside this one. The
    // type is stored before the swap, so a listener told of the new value already reads the new
    // type.
    OnPropertyChanging(&RetainValueTypePD, InvalidationMode::None);
    _retainValueType = type;
    // The old values are dropped: a value of another kind cannot carry them.
    SetRetainValue(RetainValue::CreateForValueType(type).Get());
    OnPropertyChanged(&RetainValueTypePD, InvalidationMode::None);
}

void SetRetainValueClickAction::SetRetainKey(const StringBuffer& key)
{
    if (key == _retainKey)
        return;
    OnPropertyChanging(&RetainKeyPD, InvalidationMode::None);
    _retainKey = key;
    if (_retainValue)
        _retainValue->SetName(key);
    OnPropertyChanged(&RetainKeyPD, InvalidationMode::None);
}

void SetRetainValueClickAction::SetRetainValue(RetainValue* value)
{
    if (value == _retainValue.Get())
        return;
    // The old object is detached while the reference still keeps it alive, and the new one has its
    // name before it is attached. Either may be null: the constructor's first call has no old
    // object, and a caller may pass null to clear the value.
    OnPropertyChanging(&RetainValuePD, InvalidationMode::None);
    IDataProvider* provider = GetDataProvider();
    DetachValueObject(_retainValue.Get(), provider);
    _retainValue = ObjectRef<RetainValue>(value);
    if (_retainValue)
        _retainValue->SetName(_retainKey);
    AttachValueObject(_retainValue.Get(), provider);
    OnPropertyChanged(&RetainValuePD, InvalidationMode::None);
}

} // namespace Drawing::Windows
