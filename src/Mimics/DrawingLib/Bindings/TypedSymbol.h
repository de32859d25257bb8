/*
 * Implements a symbol's value handling once for any traits class T, which supplies parsing,
 * formatting and the type name. Text comes in through SetValueFromText, is parsed by T and ends in
 * SetValue, where changes to the stored value are announced. WriteValueToBinding hands the stored
 * value on to a binding.
 */
#pragma once

#include "Mimics/DrawingLib/Bindings/BindingValueTransfer.h"
#include "Mimics/DrawingLib/Bindings/Symbol.h"
#include "Mimics/DrawingLib/ConvertParams/ConvertParams.h"
#include "Mimics/DrawingLib/ConvertParams/ITypedSourceConvertParams.h"

namespace Drawing {

// A symbol holding a value of traits T. Setting the value it has raises no
// events; NaN equals nothing, so setting NaN always does.
template <class T>
class TypedSymbol : public Symbol {
public:
    using Value = typename T::ValueType;

    static const TypeDescriptor StaticType;
    // Names the value in the change events; in no type's property list.
    static StaticValuePropertyDescriptor<T> ValuePD;

    static Object* Create();

    TypedSymbol();

    const TypeDescriptor* GetType() const override { return &StaticType; }

    Value GetValue() const noexcept { return _value; }
    void SetValue(const Value& value)
    {
        if (value == _value)
            return;
        // One change record serves both events. The order matters: handlers of the first event
        // still read the old value through GetValue, handlers of the second read the new one.
        const PropertyChange change = PropertyChange::ValueChange(&ValuePD);
        RaisePropertyChangingEvent(change);
        _value = value;
        RaisePropertyChangedEvent(change);
    }

    void GetValueText(StringBuffer& text) const override { T::Format(_value, text); }
    bool SetValueFromText(const StringBuffer& text) override
    {
        // Parsing into a local keeps the current value, and raises no event, when the text is
        // rejected.
        Value parsed{};
        const auto [begin, end] = text.GetRange();
        if (!T::Parse(begin, end, parsed))
            return false;
        SetValue(parsed);
        return true;
    }
    // Runs the same parse as SetValueFromText but drops the result, so both accept the same text.
    bool CanParse(const StringBuffer& text) const override
    {
        Value parsed{};
        const auto [begin, end] = text.GetRange();
        return T::Parse(begin, end, parsed);
    }
    bool AcceptsConvertParams(ConvertParams* convertParams) const override
    {
        // A null pointer casts to null and is simply not accepted.
        return dynamic_cast<ITypedSourceConvertParams<T>*>(convertParams) != nullptr;
    }
    bool CanBindTo(PropertyDescriptor* targetPD) const override { return CanWriteDirectly<T>(targetPD); }
    const char16_t* GetValueTypeName() const override { return T::GetDataTypeName(); }
    void WriteValueToBinding(IBinding& binding) const override { Drawing::WriteValueToBinding<T>(binding, _value); }

private:
    Value _value;
};

using DoubleSymbol = TypedSymbol<DoublePDTraits>;

// These specialisations must be declared before any use that would instantiate the generic
// members.
template <>
const TypeDescriptor DoubleSymbol::StaticType;
template <>
StaticValuePropertyDescriptor<DoublePDTraits> DoubleSymbol::ValuePD;
template <>
DoubleSymbol::TypedSymbol();
template <>
Object* DoubleSymbol::Create();

} // namespace Drawing
