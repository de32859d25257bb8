/*
 * Implements the Bool, Float and String variables once as a template, with the traits class T
 * supplying parsing, formatting, the type name and the zero value. Text coming in is parsed and
 * then stored through SetValue, so it raises the same notifications as a typed write; text going
 * out is formatted from the stored value. The current, default and retain values are three
 * separate fields, and no method here copies one into another. The descriptors and type objects
 * are specialised per traits class, and the explicit instantiations at the end emit the method
 * bodies for all three.
 */
#include "Mimics/DrawingLib/Variables/TypedVariable.h"

#include "Mimics/DrawingLib/Bindings/BindingValueTransfer.h"
#include "Mimics/DrawingLib/ConvertParams/ConvertParams.h"
#include "Mimics/DrawingLib/ConvertParams/ITypedSourceConvertParams.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Variables/VariableSetter.h"

namespace Drawing {

namespace {

// The general template has no body on purpose of the specialisations below: a traits class without
// one of its own fails the build instead of getting a wrong value type.
template <class T>
VariableValueType ValueTypeOf();
template <>
VariableValueType ValueTypeOf<BoolPDTraits>()
{
    return VariableValueType::Bool;
}
template <>
VariableValueType ValueTypeOf<FloatPDTraits>()
{
    return VariableValueType::Float;
}
template <>
VariableValueType ValueTypeOf<StringPDTraits>()
{
    return VariableValueType::String;
}

template <class T>
ValueAccessors<T> DefaultValueAccessors()
{
    return MemberAccessors<T, &TypedVariable<T>::GetDefaultValue, &TypedVariable<T>::SetDefaultValue>();
}

template <class T>
ValueAccessors<T> RetainValueAccessors()
{
    return MemberAccessors<T, &TypedVariable<T>::GetRetainValue, &TypedVariable<T>::SetRetainValue>();
}

template <class T>
ValueAccessors<T> ValueAccessorsOf()
{
    return MemberAccessors<T, &TypedVariable<T>::GetValue, &TypedVariable<T>::SetValue>();
}

PropertyDescriptor* const kBoolVariablePDs[] = {&BoolVariable::DefaultValuePD, &BoolVariable::RetainValuePD};
PropertyDescriptor* const kFloatVariablePDs[] = {&FloatVariable::DefaultValuePD, &FloatVariable::RetainValuePD};
PropertyDescriptor* const kStringVariablePDs[] = {&StringVariable::DefaultValuePD, &StringVariable::RetainValuePD};

} // namespace

// The constructor copies these defaults into the fields, so a new Bool variable is true in its
// value, default value and retain value, whereas a new Float variable starts at 0.
template <>
StaticValuePropertyDescriptor<BoolPDTraits> BoolVariable::DefaultValuePD(PropertyInfo{u"DefaultValue"}, true,
                                                                         DefaultValueAccessors<BoolPDTraits>());
template <>
StaticValuePropertyDescriptor<BoolPDTraits> BoolVariable::RetainValuePD(PropertyInfo{u"RetainValue", nullptr, nullptr,
                                                                                     false, true},
                                                                        true, RetainValueAccessors<BoolPDTraits>());
template <>
StaticValuePropertyDescriptor<BoolPDTraits> BoolVariable::ValuePD(PropertyInfo{u"Value"}, true,
                                                                  ValueAccessorsOf<BoolPDTraits>());
template <>
const TypeDescriptor BoolVariable::StaticType(u"BoolVariable", nullptr, &MimicVariable::StaticType,
                                              &CreateObject<BoolVariable>, kBoolVariablePDs);

template <>
StaticValuePropertyDescriptor<FloatPDTraits> FloatVariable::DefaultValuePD(PropertyInfo{u"DefaultValue"}, 0.0f,
                                                                           DefaultValueAccessors<FloatPDTraits>());
template <>
StaticValuePropertyDescriptor<FloatPDTraits> FloatVariable::RetainValuePD(PropertyInfo{u"RetainValue", nullptr, nullptr,
                                                                                       false, true},
                                                                          0.0f, RetainValueAccessors<FloatPDTraits>());
template <>
StaticValuePropertyDescriptor<FloatPDTraits> FloatVariable::ValuePD(PropertyInfo{u"Value"}, 0.0f,
                                                                    ValueAccessorsOf<FloatPDTraits>());
template <>
const TypeDescriptor FloatVariable::StaticType(u"FloatVariable", nullptr, &MimicVariable::StaticType,
                                               &CreateObject<FloatVariable>, kFloatVariablePDs);

template <>
StaticValuePropertyDescriptor<StringPDTraits> StringVariable::DefaultValuePD(PropertyInfo{u"DefaultValue"},
                                                                             StringBuffer(),
                                                                             DefaultValueAccessors<StringPDTraits>());
template <>
StaticValuePropertyDescriptor<StringPDTraits>
    StringVariable::RetainValuePD(PropertyInfo{u"RetainValue", nullptr, nullptr, false, true}, StringBuffer(),
                                  RetainValueAccessors<StringPDTraits>());
template <>
StaticValuePropertyDescriptor<StringPDTraits> StringVariable::ValuePD(PropertyInfo{u"Value"}, StringBuffer(),
                                                                      ValueAccessorsOf<StringPDTraits>());
template <>
const TypeDescriptor StringVariable::StaticType(u"StringVariable", nullptr, &MimicVariable::StaticType,
                                                &CreateObject<StringVariable>, kStringVariablePDs);

template <class T>
TypedVariable<T>::TypedVariable() noexcept
    : TypedVariable(ValueTypeOf<T>())
{}

// Each field starts from its own descriptor. A later SetDefaultValue therefore leaves the current
// value as it is.
template <class T>
TypedVariable<T>::TypedVariable(VariableValueType valueType) noexcept
    : MimicVariable(valueType)
    , _value(ValuePD.GetDefaultValue())
    , _defaultValue(DefaultValuePD.GetDefaultValue())
    , _retainValue(RetainValuePD.GetDefaultValue())
{}

template <class T>
const TypeDescriptor* TypedVariable<T>::GetType() const
{
    return &StaticType;
}

template <class T>
void TypedVariable<T>::GetValueText(StringBuffer& text) const
{
    T::Format(_value, text);
}

// Searches the creatable types derived from the setter base for the same traits, so a Float
// variable finds FloatVariableSetter. The first type whose instance is an IVariableSetter is used,
// which makes the order of the type list matter if several are registered.
template <class T>
ObjectRef<IVariableSetter> TypedVariable<T>::CreateSetter() const
{
    for (const TypeDescriptor* type : TypeDescriptor::GetCreatableDerivedTypes(&TypedVariableSeter<T>::StaticType)) {
        const ObjectRef<Object> instance = type->CreateInstance();
        // The returned reference is made while instance still holds the object, so the new setter
        // outlives this local reference.
        if (auto* setter = dynamic_cast<IVariableSetter*>(instance.Get()))
            return ObjectRef<IVariableSetter>(setter);
    }
    return nullptr;
}

// Parses into a local first, so a text that does not parse leaves the stored value untouched and
// raises no notification.
template <class T>
bool TypedVariable<T>::SetValueFromText(const StringBuffer& text)
{
    Value value = T::Zero();
    const auto [begin, end] = text.GetRange();
    if (!T::Parse(begin, end, value))
        return false;
    SetValue(value);
    return true;
}

// Runs the same parse as SetValueFromText and drops the result, so both agree on which texts are
// valid.
template <class T>
bool TypedVariable<T>::CanParse(const StringBuffer& text) const
{
    Value value = T::Zero();
    const auto [begin, end] = text.GetRange();
    return T::Parse(begin, end, value);
}

template <class T>
void TypedVariable<T>::GetDefaultValueText(StringBuffer& text) const
{
    T::Format(_defaultValue, text);
}

// The match is on the converter's source traits: a Float variable takes a converter with a Float
// source and refuses one that only has a String source. A null converter gives false, because the
// cast of null is null.
template <class T>
bool TypedVariable<T>::AcceptsConvertParams(ConvertParams* cp) const
{
    return dynamic_cast<ITypedSourceConvertParams<T>*>(cp) != nullptr;
}

// The answer depends on T and the target property, not on the stored value, which is why a freshly
// made probe can answer for its whole type in MimicVariable::AnyTypeCanBindTo.
template <class T>
bool TypedVariable<T>::CanBindTo(PropertyDescriptor* targetPD) const
{
    return CanWriteDirectly<T>(targetPD);
}

// The name comes from the traits, so a SystemVariable gives the same name as a StringVariable
// although their GetValueType results differ.
template <class T>
const char16_t* TypedVariable<T>::GetValueTypeName() const
{
    return T::GetDataTypeName();
}

template <class T>
void TypedVariable<T>::WriteValueToBinding(IBinding& binding) const
{
    // The namespace qualifier is needed: inside this method the plain name would find the member
    // function and not the free template.
    Drawing::WriteValueToBinding<T>(binding, _value);
}

// ValuePD is passed so that listeners can tell a change of the current value from one of the
// default or retain value.
template <class T>
void TypedVariable<T>::SetValue(const Value& value)
{
    SetNotified(_value, value, &ValuePD, InvalidationMode::None);
}

template <class T>
void TypedVariable<T>::SetDefaultValue(const Value& value)
{
    SetNotified(_defaultValue, value, &DefaultValuePD, InvalidationMode::None);
}

template <class T>
void TypedVariable<T>::SetRetainValue(const Value& value)
{
    SetNotified(_retainValue, value, &RetainValuePD, InvalidationMode::None);
}

// The header declares these instantiations extern, so other sources rely on the bodies emitted
// here. A further traits class needs its specialisations above, a line here and an extern line in
// the header.
template class TypedVariable<BoolPDTraits>;
template class TypedVariable<FloatPDTraits>;
template class TypedVariable<StringPDTraits>;

} // namespace Drawing
