#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/RetainValueType.h"
#include "Mimics/DrawingLib/Bindings/BindingValueTransfer.h"
#include "Mimics/DrawingLib/ConvertParams/ConvertParams.h"
#include "Mimics/DrawingLib/ConvertParams/ITypedSourceConvertParams.h"
#include "Mimics/DrawingLib/ObjectModel/BindableObject.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "Mimics/DrawingLib/Variables/SetValueType.h"

namespace Drawing {
class ConvertParams;
class IBinding;
class PropertyDescriptor;
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

class ILocalRetainService;

// One locally retained value under its key (the name), of one kind; a
// changed value raises the change notifications for "Value". GUI thread.
class RetainValue : public BindableObject {
public:
    static const TypeDescriptor StaticType; // no factory

    const TypeDescriptor* GetType() const override;

    RetainValueType GetValueType() const noexcept { return _valueType; }
    const StringBuffer& GetName() const noexcept { return _name; }
    void SetName(const StringBuffer& name) { _name = name; }

    virtual const char16_t* GetSourceTypeName() const = 0;
    virtual bool AcceptsConvertParams(ConvertParams* cp) const = 0;
    virtual bool CanBindTo(PropertyDescriptor* targetPD) const = 0;
    virtual void WriteValueToBinding(IBinding& binding) const = 0;
    // Sets the value when the text parses in the kind's text form.
    virtual bool SetValueFromText(const StringBuffer& text) = 0;
    virtual void GetValueText(StringBuffer& text) const = 0;
    // Writes this value, or for a Float its operation with this value, into
    // the store's value of the same key and kind.
    virtual void Apply(ILocalRetainService& store) const = 0;

    // A new value of the first registered kind that matches, or null.
    static ObjectRef<RetainValue> CreateForValueType(RetainValueType valueType);

protected:
    explicit RetainValue(RetainValueType valueType) noexcept;

private:
    RetainValueType _valueType;
    StringBuffer _name;
};

template <class T, RetainValueType Kind>
class TypedRetainValue final : public RetainValue {
public:
    using Value = typename T::ValueType;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<T> ValuePD; // "Value"
    // Only the Float kind has it in its property list.
    static StaticValuePropertyDescriptor<FloatSetValueTypePDTraits> SetValueTypePD; // "SetValueType"

    TypedRetainValue() noexcept;

    const TypeDescriptor* GetType() const override { return &StaticType; }

    const Value& GetValue() const noexcept { return _value; }
    void SetValue(const Value& value);
    ENUM_SET_VARIABLE GetSetValueType() const noexcept { return _setValueType; }
    void SetSetValueType(ENUM_SET_VARIABLE type);

    const char16_t* GetSourceTypeName() const override { return T::GetDataTypeName(); }
    bool AcceptsConvertParams(ConvertParams* cp) const override
    {
        return dynamic_cast<ITypedSourceConvertParams<T>*>(cp) != nullptr;
    }
    bool CanBindTo(PropertyDescriptor* targetPD) const override { return CanWriteDirectly<T>(targetPD); }
    void WriteValueToBinding(IBinding& binding) const override { Drawing::WriteValueToBinding<T>(binding, _value); }
    bool SetValueFromText(const StringBuffer& text) override;
    void GetValueText(StringBuffer& text) const override { T::Format(_value, text); }
    void Apply(ILocalRetainService& store) const override;

private:
    Value _value;
    ENUM_SET_VARIABLE _setValueType = ENUM_SET_VARIABLE::SetValue;
};

using BoolRetainValue = TypedRetainValue<BoolPDTraits, RetainValueType::Bool>;
using FloatRetainValue = TypedRetainValue<FloatPDTraits, RetainValueType::Float>;
using StringRetainValue = TypedRetainValue<StringPDTraits, RetainValueType::String>;

template <>
const TypeDescriptor BoolRetainValue::StaticType;
template <>
const TypeDescriptor FloatRetainValue::StaticType;
template <>
const TypeDescriptor StringRetainValue::StaticType;
template <>
StaticValuePropertyDescriptor<BoolPDTraits> BoolRetainValue::ValuePD;
template <>
StaticValuePropertyDescriptor<FloatPDTraits> FloatRetainValue::ValuePD;
template <>
StaticValuePropertyDescriptor<StringPDTraits> StringRetainValue::ValuePD;
template <>
StaticValuePropertyDescriptor<FloatSetValueTypePDTraits> FloatRetainValue::SetValueTypePD;

} // namespace Drawing::Windows
