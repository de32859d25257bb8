#pragma once

#include "Mimics/DrawingLib/Variables/MimicVariable.h"

namespace Drawing {

class TypeDescriptor;

// A variable whose value, default value and retain value are of traits T
// (String, Float or Bool). A changed value raises the changing and changed
// notifications for "Value"; an equal one raises nothing (a not-a-number
// float always counts as changed).
template <class T>
class TypedVariable : public MimicVariable {
public:
    using Value = typename T::ValueType;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<T> DefaultValuePD; // "DefaultValue"
    static StaticValuePropertyDescriptor<T> RetainValuePD;  // "RetainValue"
    // In no property list: names the value in the change notifications.
    static StaticValuePropertyDescriptor<T> ValuePD; // "Value"

    TypedVariable() noexcept;

    const TypeDescriptor* GetType() const override;

    void GetValueText(StringBuffer& text) const override;
    ObjectRef<IVariableSetter> CreateSetter() const override;
    bool SetValueFromText(const StringBuffer& text) override;
    bool CanParse(const StringBuffer& text) const override;
    void GetDefaultValueText(StringBuffer& text) const override;
    bool AcceptsConvertParams(ConvertParams* cp) const override;
    bool CanBindTo(PropertyDescriptor* targetPD) const override;
    const char16_t* GetValueTypeName() const override;
    void WriteValueToBinding(IBinding& binding) const override;

    const Value& GetValue() const noexcept { return _value; }
    void SetValue(const Value& value);
    const Value& GetDefaultValue() const noexcept { return _defaultValue; }
    void SetDefaultValue(const Value& value);
    const Value& GetRetainValue() const noexcept { return _retainValue; }
    void SetRetainValue(const Value& value);

protected:
    // For the system variable, a String variable of its own value type.
    explicit TypedVariable(VariableValueType valueType) noexcept;

private:
    Value _value;
    Value _defaultValue;
    Value _retainValue;
};

using BoolVariable = TypedVariable<BoolPDTraits>;
using FloatVariable = TypedVariable<FloatPDTraits>;
using StringVariable = TypedVariable<StringPDTraits>;

template <>
const TypeDescriptor TypedVariable<BoolPDTraits>::StaticType;
template <>
StaticValuePropertyDescriptor<BoolPDTraits> TypedVariable<BoolPDTraits>::DefaultValuePD;
template <>
StaticValuePropertyDescriptor<BoolPDTraits> TypedVariable<BoolPDTraits>::RetainValuePD;
template <>
StaticValuePropertyDescriptor<BoolPDTraits> TypedVariable<BoolPDTraits>::ValuePD;
template <>
const TypeDescriptor TypedVariable<FloatPDTraits>::StaticType;
template <>
StaticValuePropertyDescriptor<FloatPDTraits> TypedVariable<FloatPDTraits>::DefaultValuePD;
template <>
StaticValuePropertyDescriptor<FloatPDTraits> TypedVariable<FloatPDTraits>::RetainValuePD;
template <>
StaticValuePropertyDescriptor<FloatPDTraits> TypedVariable<FloatPDTraits>::ValuePD;
template <>
const TypeDescriptor TypedVariable<StringPDTraits>::StaticType;
template <>
StaticValuePropertyDescriptor<StringPDTraits> TypedVariable<StringPDTraits>::DefaultValuePD;
template <>
StaticValuePropertyDescriptor<StringPDTraits> TypedVariable<StringPDTraits>::RetainValuePD;
template <>
StaticValuePropertyDescriptor<StringPDTraits> TypedVariable<StringPDTraits>::ValuePD;

extern template class TypedVariable<BoolPDTraits>;
extern template class TypedVariable<FloatPDTraits>;
extern template class TypedVariable<StringPDTraits>;

} // namespace Drawing
