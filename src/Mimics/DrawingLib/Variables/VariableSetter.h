#pragma once

#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Variables/IVariableSetter.h"
#include "Mimics/DrawingLib/Variables/SetValueType.h"

namespace Drawing {

class IVariableManager;
class TypeDescriptor;
class UserAction;

// The operand of a setter for values of traits T and the owner protocol; the
// operand may itself be bound.
template <class T>
class TypedVariableSeter : public IVariableSetter {
public:
    using Value = typename T::ValueType;

    static const TypeDescriptor StaticType;          // unnamed, no factory
    static StaticValuePropertyDescriptor<T> ValuePD; // "Value"

    TypedVariableSeter() noexcept;

    const TypeDescriptor* GetType() const override;
    void AttachToOwner(UserAction* owner) override;
    void DetachFromOwner(UserAction* owner) override;

    const Value& GetValue() const noexcept { return _value; }
    void SetValue(const Value& value);
    UserAction* GetOwner() const noexcept { return _owner; }

protected:
    // The host's manager; a host without one is an internal error.
    static IVariableManager* GetManager();

private:
    Value _value;
    UserAction* _owner;
};

template <>
const TypeDescriptor TypedVariableSeter<FloatPDTraits>::StaticType;
template <>
StaticValuePropertyDescriptor<FloatPDTraits> TypedVariableSeter<FloatPDTraits>::ValuePD;
template <>
const TypeDescriptor TypedVariableSeter<BoolPDTraits>::StaticType;
template <>
StaticValuePropertyDescriptor<BoolPDTraits> TypedVariableSeter<BoolPDTraits>::ValuePD;
template <>
const TypeDescriptor TypedVariableSeter<StringPDTraits>::StaticType;
template <>
StaticValuePropertyDescriptor<StringPDTraits> TypedVariableSeter<StringPDTraits>::ValuePD;

extern template class TypedVariableSeter<FloatPDTraits>;
extern template class TypedVariableSeter<BoolPDTraits>;
extern template class TypedVariableSeter<StringPDTraits>;

// Sets, increments, decrements (by value or per cent) a Float variable.
class FloatVariableSetter : public TypedVariableSeter<FloatPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<FloatSetValueTypePDTraits> SetValueTypePD; // "SetValueType"

    FloatVariableSetter() noexcept;

    const TypeDescriptor* GetType() const override;
    void Apply(IVariable* variable) override;

    ENUM_SET_VARIABLE GetSetValueType() const noexcept { return _setValueType; }
    void SetSetValueType(ENUM_SET_VARIABLE value);

private:
    ENUM_SET_VARIABLE _setValueType;
};

// Sets or toggles a Bool variable.
class BoolVariableSetter : public TypedVariableSeter<BoolPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<BoolSetValueTypePDTraits> SetValueTypePD; // "SetValueType"

    BoolVariableSetter() noexcept;

    const TypeDescriptor* GetType() const override;
    void Apply(IVariable* variable) override;

    ENUM_SET_VARIABLE GetSetValueType() const noexcept { return _setValueType; }
    void SetSetValueType(ENUM_SET_VARIABLE value);

private:
    ENUM_SET_VARIABLE _setValueType;
};

// Sets, clears, appends to or prefixes a String variable.
class StringVariableSetter : public TypedVariableSeter<StringPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<StringSetValueTypePDTraits> SetValueTypePD; // "SetValueType"

    StringVariableSetter() noexcept;

    const TypeDescriptor* GetType() const override;
    void Apply(IVariable* variable) override;

    ENUM_SET_STRING GetSetValueType() const noexcept { return _setValueType; }
    void SetSetValueType(ENUM_SET_STRING value);

private:
    ENUM_SET_STRING _setValueType;
};

} // namespace Drawing
