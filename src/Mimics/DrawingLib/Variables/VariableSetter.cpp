/*
 * Implements the Float, Bool and String setters, which change a variable by sending text to the
 * host's variable manager under the variable's key. The shared base holds the operand and the link
 * to the owning action; each derived class adds the chosen operation and its own Apply. A plain
 * set writes the operand straight away, while operations such as increment, toggle or append first
 * look up the manager's variable, compute a result from its current value and write that back. The
 * variable passed to Apply supplies the key and is not itself modified.
 */
#include "Mimics/DrawingLib/Variables/VariableSetter.h"

#include "Mimics/DrawingLib/Bindings/IDataProvider.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"
#include "Mimics/DrawingLib/Variables/IVariableManager.h"
#include "Mimics/DrawingLib/Variables/IVariableManagerHost.h"
#include "Mimics/DrawingLib/Variables/TypedVariable.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing {

namespace {

template <class T>
ValueAccessors<T> OperandAccessors()
{
    return MemberAccessors<T, &TypedVariableSeter<T>::GetValue, &TypedVariableSeter<T>::SetValue>();
}

PropertyDescriptor* const kFloatOperandPDs[] = {&TypedVariableSeter<FloatPDTraits>::ValuePD};
PropertyDescriptor* const kBoolOperandPDs[] = {&TypedVariableSeter<BoolPDTraits>::ValuePD};
PropertyDescriptor* const kStringOperandPDs[] = {&TypedVariableSeter<StringPDTraits>::ValuePD};
PropertyDescriptor* const kFloatSetterPDs[] = {&FloatVariableSetter::SetValueTypePD};
PropertyDescriptor* const kBoolSetterPDs[] = {&BoolVariableSetter::SetValueTypePD};
PropertyDescriptor* const kStringSetterPDs[] = {&StringVariableSetter::SetValueTypePD};

const char16_t kSelectOperation[] = u"Select the desired operation";

// Returns the exception without throwing it, so the throw stays visible at the call and the code
// after it can rely on a found variable.
Exception UnknownVariable(const StringBuffer& name)
{
    return Exception(StringBuffer::MakeFormatted(u"(%s) variable is not existed.", name));
}

StringBuffer KeyOf(const IVariable& variable)
{
    StringBuffer key;
    variable.GetKey(key);
    return key;
}

// WriteValueByKey takes text, so results are formatted with the same traits that TypedVariable
// uses for formatting and parsing.
template <class T>
StringBuffer TextOf(const typename T::ValueType& value)
{
    StringBuffer text;
    T::Format(value, text);
    return text;
}

} // namespace

template <>
StaticValuePropertyDescriptor<FloatPDTraits>
    TypedVariableSeter<FloatPDTraits>::ValuePD(PropertyInfo{u"Value"}, 0.0f, OperandAccessors<FloatPDTraits>());
// The setter bases have no names and no factory, so they cannot be created themselves. They serve
// as the parent under which TypedVariable::CreateSetter looks for a concrete setter.
template <>
const TypeDescriptor TypedVariableSeter<FloatPDTraits>::StaticType(nullptr, nullptr, &BindableObject::StaticType,
                                                                   nullptr, kFloatOperandPDs);
template <>
StaticValuePropertyDescriptor<BoolPDTraits> TypedVariableSeter<BoolPDTraits>::ValuePD(PropertyInfo{u"Value"}, false,
                                                                                      OperandAccessors<BoolPDTraits>());
template <>
const TypeDescriptor TypedVariableSeter<BoolPDTraits>::StaticType(nullptr, nullptr, &BindableObject::StaticType,
                                                                  nullptr, kBoolOperandPDs);
// A String setter whose operand was never changed holds this placeholder text, and SetString would
// write it as it is.
template <>
StaticValuePropertyDescriptor<StringPDTraits>
    TypedVariableSeter<StringPDTraits>::ValuePD(PropertyInfo{u"Value"}, StringBuffer(u"(Text)"),
                                                OperandAccessors<StringPDTraits>());
template <>
const TypeDescriptor TypedVariableSeter<StringPDTraits>::StaticType(nullptr, nullptr, &BindableObject::StaticType,
                                                                    nullptr, kStringOperandPDs);

StaticValuePropertyDescriptor<FloatSetValueTypePDTraits> FloatVariableSetter::SetValueTypePD(
    PropertyInfo{u"SetValueType", kSelectOperation}, ENUM_SET_VARIABLE::SetValue,
    MemberAccessors<FloatSetValueTypePDTraits, &FloatVariableSetter::GetSetValueType,
                    &FloatVariableSetter::SetSetValueType>());
const TypeDescriptor FloatVariableSetter::StaticType(u"FloatVariableSetter", u"Float Variable Setter",
                                                     &TypedVariableSeter<FloatPDTraits>::StaticType,
                                                     &CreateObject<FloatVariableSetter>, kFloatSetterPDs);

// Shares the Float setter's enum but has a shorter name table: Set Value is 0 and Toggle is 5. The
// numbers must stay equal to the enum values, because Apply compares against the enum.
StaticValuePropertyDescriptor<BoolSetValueTypePDTraits>
    BoolVariableSetter::SetValueTypePD(PropertyInfo{u"SetValueType", kSelectOperation}, ENUM_SET_VARIABLE::SetValue,
                                       MemberAccessors<BoolSetValueTypePDTraits, &BoolVariableSetter::GetSetValueType,
                                                       &BoolVariableSetter::SetSetValueType>());
const TypeDescriptor BoolVariableSetter::StaticType(u"BoolVariableSetter", u"Bool Variable Setter",
                                                    &TypedVariableSeter<BoolPDTraits>::StaticType,
                                                    &CreateObject<BoolVariableSetter>, kBoolSetterPDs);

StaticValuePropertyDescriptor<StringSetValueTypePDTraits> StringVariableSetter::SetValueTypePD(
    PropertyInfo{u"SetValueType", kSelectOperation}, ENUM_SET_STRING::SetString,
    MemberAccessors<StringSetValueTypePDTraits, &StringVariableSetter::GetSetValueType,
                    &StringVariableSetter::SetSetValueType>());
const TypeDescriptor StringVariableSetter::StaticType(u"StringVariableSetter", u"String Variable Setter",
                                                      &TypedVariableSeter<StringPDTraits>::StaticType,
                                                      &CreateObject<StringVariableSetter>, kStringSetterPDs);

template <class T>
TypedVariableSeter<T>::TypedVariableSeter() noexcept
    : _value(ValuePD.GetDefaultValue())
    , _owner(nullptr)
{}

template <class T>
const TypeDescriptor* TypedVariableSeter<T>::GetType() const
{
    return &StaticType;
}

// A setter has at most one owner at a time. Both checks come before any change, so a refused call
// leaves the present owner and bindings alone.
template <class T>
void TypedVariableSeter<T>::AttachToOwner(UserAction* owner)
{
    DRAWING_CHECK_OR_RETURN(_owner == nullptr);
    DRAWING_CHECK_OR_RETURN(owner != nullptr);
    _owner = owner;
    // An owner that already has a data provider passes it on now; without one, only the owner is
    // recorded.
    if (IDataProvider* dp = owner->GetDataProvider())
        AttachDataProvider(dp);
}

// Reverses AttachToOwner and must be given the same owner; with another one the link stays as it
// was.
template <class T>
void TypedVariableSeter<T>::DetachFromOwner(UserAction* owner)
{
    DRAWING_CHECK_OR_RETURN(_owner != nullptr);
    DRAWING_CHECK_OR_RETURN(_owner == owner);
    if (IDataProvider* dp = owner->GetDataProvider()) {
        // The setter may have no provider or a different one, for instance when the owner got its
        // provider after the attach, so only a matching provider is detached.
        if (GetDataProvider() == dp)
            DetachDataProvider(dp);
    }
    _owner = nullptr;
}

template <class T>
void TypedVariableSeter<T>::SetValue(const Value& value)
{
    SetNotified(_value, value, &ValuePD, InvalidationMode::None);
}

// The result can still be null after the assertion, so each Apply tests it and leaves without
// writing.
template <class T>
IVariableManager* TypedVariableSeter<T>::GetManager()
{
    IVariableManager* manager = IVariableManagerHost::FindApplicationVariableManager();
    DRAWING_ASSERT(manager != nullptr);
    return manager;
}

template class TypedVariableSeter<FloatPDTraits>;
template class TypedVariableSeter<BoolPDTraits>;
template class TypedVariableSeter<StringPDTraits>;

FloatVariableSetter::FloatVariableSetter() noexcept
    : _setValueType(SetValueTypePD.GetDefaultValue())
{}

const TypeDescriptor* FloatVariableSetter::GetType() const { return &StaticType; }

void FloatVariableSetter::SetSetValueType(ENUM_SET_VARIABLE value)
{
    SetNotified(_setValueType, value, &SetValueTypePD, InvalidationMode::None);
}

// The increments and percentages are computed from the value the manager holds, not from the
// variable passed in, which may be a separate object with the same key.
void FloatVariableSetter::Apply(IVariable* variable)
{
    DRAWING_CHECK_OR_RETURN(variable != nullptr);
    IVariableManager* manager = GetManager();
    if (manager == nullptr)
        return;
    const StringBuffer key = KeyOf(*variable);
    const float operand = GetValue();
    // A plain set needs no current value, so it skips the lookup and leaves an unknown key for the
    // manager to deal with.
    if (_setValueType == ENUM_SET_VARIABLE::SetValue) {
        manager->WriteValueByKey(key, TextOf<FloatPDTraits>(operand));
        return;
    }
    IVariable* held = manager->FindVariable(key);
    if (held == nullptr)
        throw UnknownVariable(variable->GetDisplayName());
    // A variable of another value type under this key ends the call without a write.
    auto* floatVariable = dynamic_cast<FloatVariable*>(held);
    if (floatVariable == nullptr)
        return;
    const float current = floatVariable->GetValue();
    float result = current;
    switch (_setValueType) {
    case ENUM_SET_VARIABLE::IncrementByValue:
        result = current + operand;
        break;
    case ENUM_SET_VARIABLE::DecrementByValue:
        result = current - operand;
        break;
    // The operand is a percentage of the current value: 50 with operand 10 gives 50 * 1.1 = 55.
    case ENUM_SET_VARIABLE::IncrementByPercent:
        result = current * (operand / 100.0f + 1.0f);
        break;
    // With 50 and operand 10 this gives 50 * 0.9 = 45. It does not undo an increment by the same
    // percentage: 55 less 10 percent is 49.5.
    case ENUM_SET_VARIABLE::DecrementByPercent:
        result = current * (1.0f - operand / 100.0f);
        break;
    default:
        break;
    }
    // The result goes through the manager and not through SetValue on the found variable, so the
    // manager's checks apply to computed values as well.
    manager->WriteValueByKey(key, TextOf<FloatPDTraits>(result));
}

BoolVariableSetter::BoolVariableSetter() noexcept
    : _setValueType(SetValueTypePD.GetDefaultValue())
{}

const TypeDescriptor* BoolVariableSetter::GetType() const { return &StaticType; }

void BoolVariableSetter::SetSetValueType(ENUM_SET_VARIABLE value)
{
    SetNotified(_setValueType, value, &SetValueTypePD, InvalidationMode::None);
}

// Follows the same path as the Float setter: a set writes the operand directly, a toggle needs the
// held value first.
void BoolVariableSetter::Apply(IVariable* variable)
{
    DRAWING_CHECK_OR_RETURN(variable != nullptr);
    IVariableManager* manager = GetManager();
    if (manager == nullptr)
        return;
    const StringBuffer key = KeyOf(*variable);
    if (_setValueType == ENUM_SET_VARIABLE::SetValue) {
        manager->WriteValueByKey(key, TextOf<BoolPDTraits>(GetValue()));
        return;
    }
    IVariable* held = manager->FindVariable(key);
    if (held == nullptr)
        throw UnknownVariable(key);
    auto* boolVariable = dynamic_cast<BoolVariable*>(held);
    if (boolVariable == nullptr)
        return;
    const bool current = boolVariable->GetValue();
    // Toggling ignores the operand: a held true is written as false and a held false as true.
    const bool result = _setValueType == ENUM_SET_VARIABLE::ToggleDigital ? !current : current;
    manager->WriteValueByKey(KeyOf(*held), TextOf<BoolPDTraits>(result));
}

StringVariableSetter::StringVariableSetter() noexcept
    : _setValueType(SetValueTypePD.GetDefaultValue())
{}

const TypeDescriptor* StringVariableSetter::GetType() const { return &StaticType; }

void StringVariableSetter::SetSetValueType(ENUM_SET_STRING value)
{
    SetNotified(_setValueType, value, &SetValueTypePD, InvalidationMode::None);
}

// The operation is switched on twice. The first switch finishes those that need no current value;
// the rest fall through to the lookup and are worked out in the second.
void StringVariableSetter::Apply(IVariable* variable)
{
    DRAWING_CHECK_OR_RETURN(variable != nullptr);
    IVariableManager* manager = GetManager();
    if (manager == nullptr)
        return;
    const StringBuffer key = KeyOf(*variable);
    switch (_setValueType) {
    case ENUM_SET_STRING::SetString:
        manager->WriteValueByKey(key, GetValue());
        return;
    // Clearing ignores the operand, and like a plain set it returns before the lookup.
    case ENUM_SET_STRING::Clear:
        manager->WriteValueByKey(key, StringBuffer());
        return;
    default:
        break;
    }
    IVariable* held = manager->FindVariable(key);
    if (held == nullptr)
        throw UnknownVariable(variable->GetDisplayName());
    // A SystemVariable passes this cast too, since it derives from StringVariable, so text can
    // also be appended to it.
    auto* stringVariable = dynamic_cast<StringVariable*>(held);
    if (stringVariable == nullptr)
        return;
    // The new text is built in a buffer of its own, so the held variable changes only when the
    // manager applies the write.
    StringBuffer result;
    switch (_setValueType) {
    // The two joins differ only in order: with Pump held and the operand A, Append gives PumpA and
    // InsertAtBeginning gives APump. No separator is added.
    case ENUM_SET_STRING::Append:
        result = stringVariable->GetValue();
        result.Append(GetValue());
        break;
    case ENUM_SET_STRING::InsertAtBeginning:
        result = GetValue();
        result.Append(stringVariable->GetValue());
        break;
    default:
        result = stringVariable->GetValue();
        break;
    }
    manager->WriteValueByKey(key, result);
}

} // namespace Drawing
