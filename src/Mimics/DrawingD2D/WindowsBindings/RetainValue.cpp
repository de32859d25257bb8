#include "Mimics/DrawingD2D/WindowsBindings/RetainValue.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

const TypeDescriptor RetainValue::StaticType(u"RetainValue", nullptr, &BindableObject::StaticType, nullptr, nullptr, 0);

RetainValue::RetainValue(RetainValueType valueType) noexcept
    : _valueType(valueType)
{}

const TypeDescriptor* RetainValue::GetType() const { return &StaticType; }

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
bool TypedRetainValue<T, Kind>::SetValueFromText(const StringBuffer& text)
{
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
template <>
StaticValuePropertyDescriptor<StringPDTraits> StringRetainValue::ValuePD(
    {.name = u"Value"}, StringBuffer(),
    MemberAccessors<StringPDTraits, &StringRetainValue::GetValue, &StringRetainValue::SetValue>());

template <>
const TypeDescriptor BoolRetainValue::StaticType(u"BoolRetainValue", nullptr, &RetainValue::StaticType,
                                                 &CreateObject<BoolRetainValue>, nullptr, 0);
template <>
const TypeDescriptor FloatRetainValue::StaticType(u"FloatRetainValue", nullptr, &RetainValue::StaticType,
                                                  &CreateObject<FloatRetainValue>, nullptr, 0);
template <>
const TypeDescriptor StringRetainValue::StaticType(u"StringRetainValue", nullptr, &RetainValue::StaticType,
                                                   &CreateObject<StringRetainValue>, nullptr, 0);

template class TypedRetainValue<BoolPDTraits, RetainValueType::Bool>;
template class TypedRetainValue<FloatPDTraits, RetainValueType::Float>;
template class TypedRetainValue<StringPDTraits, RetainValueType::String>;

} // namespace Drawing::Windows
