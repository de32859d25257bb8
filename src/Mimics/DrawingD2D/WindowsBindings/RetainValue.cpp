/*
 * Implements retained values of three kinds, bool, float and string, from one template, with a
 * property descriptor and type descriptor specialized for each. A value is filled through its
 * property setters or from text, and Apply then carries it into the store's own object of the same
 * name and kind. For floats the stored number can also be raised or lowered, by an amount or a
 * percentage. Changes go through SetNotified with the matching descriptor, so the setters are the
 * way to alter a value.
 */
#include "Mimics/DrawingD2D/WindowsBindings/RetainValue.h"

#include "Mimics/DrawingD2D/WindowsBindings/ILocalRetainService.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

const TypeDescriptor RetainValue::StaticType(u"RetainValue", u"Retain Value", &BindableObject::StaticType, nullptr,
                                             nullptr, 0);

RetainValue::RetainValue(RetainValueType valueType) noexcept
    : _valueType(valueType)
{}

const TypeDescriptor* RetainValue::GetType() const { return &StaticType; }

// Finds the class for a kind by creating one object of each candidate type and asking it, since
// the kind is known only to instances. Objects that don't match are released as the loop moves on.
// RetainValueType::None matches none of the three kinds defined below.
ObjectRef<RetainValue> RetainValue::CreateForValueType(RetainValueType valueType)
{
    for (const TypeDescriptor* type : TypeDescriptor::GetCreatableDerivedTypes(&StaticType)) {
        ObjectRef<Object> created = type->CreateInstance();
        auto* value = dynamic_cast<RetainValue*>(created.Get());
        if (value != nullptr && value->GetValueType() == valueType)
            return ObjectRef<RetainValue>(value);
    }
    return {};
}

template <class T, RetainValueType Kind>
TypedRetainValue<T, Kind>::TypedRetainValue() noexcept
    : RetainValue(Kind)
    , _value(ValuePD.GetDefaultValue())
{}

template <class T, RetainValueType Kind>
void TypedRetainValue<T, Kind>::SetValue(const Value& value)
{
    SetNotified(_value, value, &ValuePD, InvalidationMode::None);
}

template <class T, RetainValueType Kind>
void TypedRetainValue<T, Kind>::SetSetValueType(ENUM_SET_VARIABLE type)
{
    // Names the Float descriptor outright because only that kind defines SetValueTypePD, while
    // this body is instantiated for Bool and String too.
    SetNotified(_setValueType, type, &FloatRetainValue::SetValueTypePD, InvalidationMode::None);
}

template <class T, RetainValueType Kind>
void TypedRetainValue<T, Kind>::Apply(ILocalRetainService& store) const
{
    // The cast yields null when the store returns nothing or an object of another kind; the store
    // is then left as it is.
    auto* item = dynamic_cast<TypedRetainValue*>(store.GetOrCreate(GetName(), Kind));
    if (item == nullptr)
        return;
    Value result = _value;
    // The arithmetic is compiled for Float alone; the other kinds simply overwrite the stored
    // value.
    if constexpr (Kind == RetainValueType::Float) {
        const float current = item->GetValue();
        switch (_setValueType) {
        case ENUM_SET_VARIABLE::SetValue:
            break;
        case ENUM_SET_VARIABLE::IncrementByValue:
            result = current + _value;
            break;
        case ENUM_SET_VARIABLE::DecrementByValue:
            result = current - _value;
            break;
        case ENUM_SET_VARIABLE::IncrementByPercent:
            // The operand is a percentage of the stored number: with 200 stored and a value of 10,
            // this gives 220 and the decrement below gives 180.
            result = current * (_value / 100.0f + 1.0f);
            break;
        case ENUM_SET_VARIABLE::DecrementByPercent:
            result = current * (1.0f - _value / 100.0f);
            break;
        default:
            // Toggle has no meaning for a number: the stored value stays.
            result = current;
            break;
        }
    }
    item->SetValue(result);
}

template <class T, RetainValueType Kind>
bool TypedRetainValue<T, Kind>::SetValueFromText(const StringBuffer& text)
{
    // Parsing goes into a local, so text that fails to parse leaves the current value untouched
    // and raises no notification.
    Value parsed{};
    const auto [begin, end] = text.GetRange();
    if (!T::Parse(begin, end, parsed))
        return false;
    SetValue(parsed);
    return true;
}

template <>
StaticValuePropertyDescriptor<BoolPDTraits>
    BoolRetainValue::ValuePD({.name = u"Value"}, false,
                             MemberAccessors<BoolPDTraits, &BoolRetainValue::GetValue, &BoolRetainValue::SetValue>());
template <>
StaticValuePropertyDescriptor<FloatPDTraits> FloatRetainValue::ValuePD(
    {.name = u"Value"}, 0.0f,
    MemberAccessors<FloatPDTraits, &FloatRetainValue::GetValue, &FloatRetainValue::SetValue>());
// The constructor copies each descriptor's default, so a new string value starts as "(Value)", a
// new bool as false and a new float as 0.
template <>
StaticValuePropertyDescriptor<StringPDTraits> StringRetainValue::ValuePD(
    {.name = u"Value"}, StringBuffer(u"(Value)"),
    MemberAccessors<StringPDTraits, &StringRetainValue::GetValue, &StringRetainValue::SetValue>());

template <>
StaticValuePropertyDescriptor<FloatSetValueTypePDTraits>
    FloatRetainValue::SetValueTypePD({.name = u"SetValueType", .description = u"Select the desired operation"},
                                     ENUM_SET_VARIABLE::SetValue,
                                     MemberAccessors<FloatSetValueTypePDTraits, &FloatRetainValue::GetSetValueType,
                                                     &FloatRetainValue::SetSetValueType>());

namespace {
PropertyDescriptor* const kBoolRetainValuePDs[] = {&BoolRetainValue::ValuePD};
PropertyDescriptor* const kFloatRetainValuePDs[] = {&FloatRetainValue::SetValueTypePD, &FloatRetainValue::ValuePD};
PropertyDescriptor* const kStringRetainValuePDs[] = {&StringRetainValue::ValuePD};
} // namespace

template <>
const TypeDescriptor BoolRetainValue::StaticType(u"BoolRetainValue", u"Bool Retain Value", &RetainValue::StaticType,
                                                 &CreateObject<BoolRetainValue>, kBoolRetainValuePDs);
template <>
const TypeDescriptor FloatRetainValue::StaticType(u"FloatRetainValue", u"Float Retain Value", &RetainValue::StaticType,
                                                  &CreateObject<FloatRetainValue>, kFloatRetainValuePDs);
template <>
const TypeDescriptor StringRetainValue::StaticType(u"StringRetainValue", u"String Retain Value",
                                                   &RetainValue::StaticType, &CreateObject<StringRetainValue>,
                                                   kStringRetainValuePDs);

// The template's larger member bodies live in this source file, so other units link against these
// three instantiations. A further kind needs its own descriptors above and a line here.
template class TypedRetainValue<BoolPDTraits, RetainValueType::Bool>;
template class TypedRetainValue<FloatPDTraits, RetainValueType::Float>;
template class TypedRetainValue<StringPDTraits, RetainValueType::String>;

} // namespace Drawing::Windows
