/*
 * Implements what the typed variables have in common: name, group, the local and retain flags, and
 * a value type fixed at construction. The setters go through SetNotified with the descriptor of
 * their property, and the descriptors in turn read and write through these same getters and
 * setters. Two static queries create probes of the creatable variable types, one at a time, and
 * ask them about a converter or a target property. GetKey joins group number and name into the
 * text by which the variable setters address the manager.
 */
#include "Mimics/DrawingLib/Variables/MimicVariable.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

namespace {

VariableValueType GetValueTypeOf(MimicVariable* variable) { return variable->GetValueType(); }

// The value type follows the class; it is never set from outside.
void IgnoreValueType(MimicVariable*, VariableValueType) {}

PropertyDescriptor* const kVariablePDs[] = {
    &MimicVariable::NamePD,     &MimicVariable::GroupNamePD,   &MimicVariable::IsLocalPD,
    &MimicVariable::IsRetainPD, &MimicVariable::GroupNumberPD,
};

} // namespace

StaticValuePropertyDescriptor<StringPDTraits>
    MimicVariable::NamePD(PropertyInfo{u"Name", u"The name of variable, that must be unique"},
                          StringBuffer(u"Variable"),
                          MemberAccessors<StringPDTraits, &MimicVariable::GetName, &MimicVariable::SetName>());
StaticValuePropertyDescriptor<StringPDTraits> MimicVariable::GroupNamePD(
    PropertyInfo{u"GroupName", u"The group name of mimic variable", nullptr, false, true}, StringBuffer(),
    MemberAccessors<StringPDTraits, &MimicVariable::GetGroupName, &MimicVariable::SetGroupName>());
StaticValuePropertyDescriptor<BoolPDTraits> MimicVariable::IsLocalPD(
    PropertyInfo{u"IsLocal", u"If true, the variable is local, only available for current workstation"}, true,
    MemberAccessors<BoolPDTraits, &MimicVariable::IsLocal, &MimicVariable::SetIsLocal>());
StaticValuePropertyDescriptor<BoolPDTraits> MimicVariable::IsRetainPD(
    PropertyInfo{u"IsRetain",
                 u"If true, the latest value will be saved on runtime and default value on startup will be "
                 u"overwritten by that"},
    false, MemberAccessors<BoolPDTraits, &MimicVariable::IsRetain, &MimicVariable::SetIsRetain>());
StaticValuePropertyDescriptor<UInt32PDTraits> MimicVariable::GroupNumberPD(
    PropertyInfo{u"GroupNumber", u"The group number of mimic variable", nullptr, false, true}, 1u,
    MemberAccessors<UInt32PDTraits, &MimicVariable::GetGroupNumber, &MimicVariable::SetGroupNumber>());
StaticValuePropertyDescriptor<VariableValueTypePDTraits>
    MimicVariable::ValueTypePD(PropertyInfo{u"ValueType", u"Value type of variable"},
                               FreeAccessors<VariableValueTypePDTraits, &GetValueTypeOf, &IgnoreValueType>());

const TypeDescriptor MimicVariable::StaticType(u"Variable", u"Variable", &Object::StaticType, nullptr, kVariablePDs);

// The flags and the group number start from the defaults of their descriptors: local, not
// retained, group 1. The descriptors must therefore be constructed before the first variable is.
MimicVariable::MimicVariable(VariableValueType valueType) noexcept
    : _valueType(valueType)
    , _isLocal(IsLocalPD.GetDefaultValue())
    , _isRetain(IsRetainPD.GetDefaultValue())
    , _groupNumber(GroupNumberPD.GetDefaultValue())
{}

const TypeDescriptor* MimicVariable::GetType() const { return &StaticType; }

StringBuffer MimicVariable::GetDisplayName() const { return StringBuffer::MakeFormatted(u"%s.%s", _groupName, _name); }

// The width of two is a minimum: group 7 with the name Level gives 07.Level, group 120 gives
// 120.Level. The key is built anew on each call, so a new name or group number changes it at once,
// while the group name plays no part in it.
void MimicVariable::GetKey(StringBuffer& key) const { key.Format(u"%02u.%s", _groupNumber, _name); }

void MimicVariable::SetName(const StringBuffer& name) { SetNotified(_name, name, &NamePD, InvalidationMode::None); }

void MimicVariable::SetGroupName(const StringBuffer& name)
{
    SetNotified(_groupName, name, &GroupNamePD, InvalidationMode::None);
}

void MimicVariable::SetIsLocal(bool value) { SetNotified(_isLocal, value, &IsLocalPD, InvalidationMode::None); }

void MimicVariable::SetIsRetain(bool value) { SetNotified(_isRetain, value, &IsRetainPD, InvalidationMode::None); }

void MimicVariable::SetGroupNumber(uint32_t value)
{
    SetNotified(_groupNumber, value, &GroupNumberPD, InvalidationMode::None);
}

// The question is a virtual method, so it needs an object of each type; the search stops at the
// first type that accepts the converter.
bool MimicVariable::AnyTypeAcceptsConvertParams(ConvertParams* cp)
{
    for (const TypeDescriptor* type : TypeDescriptor::GetCreatableDerivedTypes(&StaticType)) {
        // This reference keeps the probe alive while the variable pointer below is in use; the
        // probe is let go at the end of each pass.
        const ObjectRef<Object> instance = type->CreateInstance();
        auto* variable = dynamic_cast<IVariable*>(instance.Get());
        if (variable != nullptr && variable->AcceptsConvertParams(cp))
            return true;
    }
    return false;
}

// Works like AnyTypeAcceptsConvertParams, but asks about a direct write without a converter. With
// no creatable variable type registered the answer is false.
bool MimicVariable::AnyTypeCanBindTo(PropertyDescriptor* targetPD)
{
    for (const TypeDescriptor* type : TypeDescriptor::GetCreatableDerivedTypes(&StaticType)) {
        const ObjectRef<Object> instance = type->CreateInstance();
        auto* variable = dynamic_cast<IVariable*>(instance.Get());
        if (variable != nullptr && variable->CanBindTo(targetPD))
            return true;
    }
    return false;
}

} // namespace Drawing
