/*
 * Implements bindings that pick a value by the first true condition, once for each supported
 * property type. Every binding builds its own set of descriptors, and these store the conditions
 * and values, so reading, setting and copying a rule all go through them. Compute walks the rules
 * in index order, IsFormulaInput tells which descriptors affect the result, and GetRulePDs hands
 * them to the type descriptor. The last function rebuilds a UInt32 binding as a channel-number one
 * by copying values as text and cloning the bindings on its inputs.
 */
#include "Mimics/DrawingLib/Bindings/SelectFirstConditionBinding.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/MissingValuePropertyDescriptor.h"
#include "platform/FatalErrorReporter.h"

#include <memory>

namespace Drawing {

namespace {

const char16_t kConditionDescription[]
    = u"If this condition is true and all the previous conditions are false, the corresponding value is selected. "
      u"You would normally bind a condition to something like a channel alarm.";
const char16_t kSelectedValueDescription[] = u"This is the value written to the target property.";

PropertyInfo InfoOf(const PropertyDescriptor& pd)
{
    return PropertyInfo{pd.GetName(), pd.GetDescription(), pd.GetCategory(), pd.GetBrowsableFlag(),
                        pd.IsSerializable()};
}

// The result borrows the characters of name, so it is good only while name lives. The constructor
// below passes a temporary, which lasts until the descriptor has been constructed.
PropertyInfo RuleInfo(const StringBuffer& name, const char16_t* description)
{
    return PropertyInfo{name.c_str(), description, nullptr, true, true};
}

// Copies pd's value on from to the descriptor of the same name on to through
// the text form; a text the new type does not take leaves its default.
void CopyThroughText(Object* from, Object* to, ValuePropertyDescriptor* fromPD, ValuePropertyDescriptor* toPD)
{
    StringBuffer text;
    fromPD->GetValueAsText(from, text);
    const auto [begin, end] = text.GetRange();
    toPD->SetValueFromText(to, begin, end);
}

} // namespace

template <class T>
SelectFirstRulePD<T>::SelectFirstRulePD(const PropertyInfo& info, const Value& defaultValue)
    : DynamicValuePropertyDescriptor<T>(info, defaultValue)
    , _value(defaultValue)
{}

// The default and the current value are carried over separately, so a copy of a descriptor with
// default 0 and value 5 still has default 0.
template <class T>
SelectFirstRulePD<T>::SelectFirstRulePD(const SelectFirstRulePD& other)
    : DynamicValuePropertyDescriptor<T>(InfoOf(other), other.GetDefaultValue())
    , _value(other._value)
{}

// The object is ignored because the value is stored here, not in the binding.
template <class T>
typename T::ValueType SelectFirstRulePD<T>::GetValue(Object*) const
{
    return _value;
}

// The object must be the binding that owns this descriptor, since the change events are raised on
// it.
template <class T>
void SelectFirstRulePD<T>::SetValue(Object* object, const Value& value)
{
    if (T::Equals(_value, value))
        return;
    const PropertyChange change = PropertyChange::ValueChange(this);
    // Raised before the store, so a handler that reads the property here still gets the old value.
    object->RaisePropertyChangingEvent(change);
    _value = value;
    object->RaisePropertyChangedEvent(change);
}

// The member definitions are visible only in this source file and the header declares these
// instances extern, so a new type needs a line in both places.
template class SelectFirstRulePD<ColorPDTraits>;
template class SelectFirstRulePD<TranslatableStringPDTraits>;
template class SelectFirstRulePD<FloatPDTraits>;
template class SelectFirstRulePD<CoordPDTraits>;
template class SelectFirstRulePD<BoolPDTraits>;
template class SelectFirstRulePD<FlashStatePDTraits>;
template class SelectFirstRulePD<Int32PDTraits>;
template class SelectFirstRulePD<UInt32PDTraits>;
template class SelectFirstRulePD<ChannelNumberPDTraits>;

// There is no static property table, hence the null and 0: the descriptors differ from binding to
// binding and are fetched from the object through GetRulePDs.
template <class T, class Defaults>
const TypeDescriptor SelectFirstConditionBinding<T, Defaults>::StaticType(
    Defaults::ClassName(), u"Select Condition", &Binding::StaticType,
    &CreateObject<SelectFirstConditionBinding<T, Defaults>>, nullptr, 0,
    &SelectFirstConditionBinding<T, Defaults>::GetRulePDs);

template <class T, class Defaults>
SelectFirstConditionBinding<T, Defaults>::SelectFirstConditionBinding()
{
    for (uint32_t i = 0; i < kRuleCount; ++i) {
        // Conditions start false, so a new binding computes its default value until one is set.
        // The names run from ConditionValue0 to ConditionValue7.
        _rules[i].condition = std::make_unique<ConditionPD>(
            RuleInfo(StringBuffer::MakeFormatted(u"ConditionValue%u", i), kConditionDescription), false);
        _rules[i].selected = std::make_unique<SelectedValuePD>(
            RuleInfo(StringBuffer::MakeFormatted(u"SelectedValue%u", i), kSelectedValueDescription),
            Defaults::Selected());
    }
    _defaultValue = std::make_unique<SelectedValuePD>(
        RuleInfo(StringBuffer(u"DefaultValue"), kSelectedValueDescription), Defaults::Default());
}

// The descriptors are copied one by one because their owning pointers cannot be copied, and
// sharing them would let a change in one binding show up in the other.
template <class T, class Defaults>
SelectFirstConditionBinding<T, Defaults>::SelectFirstConditionBinding(const SelectFirstConditionBinding& other)
    : FormulaBinding<T>(other)
{
    for (uint32_t i = 0; i < kRuleCount; ++i) {
        _rules[i].condition = std::make_unique<ConditionPD>(*other._rules[i].condition);
        _rules[i].selected = std::make_unique<SelectedValuePD>(*other._rules[i].selected);
    }
    _defaultValue = std::make_unique<SelectedValuePD>(*other._defaultValue);
}

template <class T, class Defaults>
SelectFirstConditionBinding<T, Defaults>::~SelectFirstConditionBinding() = default;

template <class T, class Defaults>
const TypeDescriptor* SelectFirstConditionBinding<T, Defaults>::GetType() const
{
    return &StaticType;
}

template <class T, class Defaults>
const char16_t* SelectFirstConditionBinding<T, Defaults>::GetDescription() const
{
    return u"Select First. A future software release will have a different user interface (a table) for this "
           u"particular type of binding.";
}

template <class T, class Defaults>
ObjectRef<Object> SelectFirstConditionBinding<T, Defaults>::Clone() const
{
    return MakeObject<SelectFirstConditionBinding>(*this);
}

// The lowest index wins: with conditions 2 and 5 true the result is SelectedValue2, and the rules
// after 2 are not looked at.
template <class T, class Defaults>
typename T::ValueType SelectFirstConditionBinding<T, Defaults>::Compute()
{
    for (const Rule& rule : _rules) {
        if (rule.condition->GetValue(this))
            return rule.selected->GetValue(this);
    }
    return _defaultValue->GetValue(this);
}

// The comparison is by address, so a descriptor of the same name from another binding, even a
// clone, is no input of this one.
template <class T, class Defaults>
bool SelectFirstConditionBinding<T, Defaults>::IsFormulaInput(const PropertyDescriptor* pd) const
{
    // A null pd would compare equal to an owning pointer that holds nothing.
    if (pd == nullptr)
        return false;
    for (const Rule& rule : _rules) {
        if (pd == rule.condition.get() || pd == rule.selected.get())
            return true;
    }
    return pd == _defaultValue.get();
}

// Refusing every converter makes the inherited CanWrite false as soon as one is set.
template <class T, class Defaults>
bool SelectFirstConditionBinding<T, Defaults>::IsCompatibleConvertParams(ConvertParams*)
{
    return false;
}

template <class T, class Defaults>
bool SelectFirstConditionBinding<T, Defaults>::CanWriteDirectly(PropertyDescriptor* targetPD)
{
    // The match is on the traits type, not the value type: float and coordinate properties both
    // hold a float but do not accept each other's binding. A null target gives false.
    return dynamic_cast<TypedValuePropertyDescriptor<T>*>(targetPD) != nullptr;
}

template <class T, class Defaults>
bool SelectFirstConditionBinding<T, Defaults>::GetConditionValue(uint32_t rule) const
{
    DRAWING_CHECK_OR_RETURN(rule < kRuleCount, false);
    // The const_cast only satisfies the parameter type; the descriptor does not touch the object.
    return _rules[rule].condition->GetValue(const_cast<SelectFirstConditionBinding*>(this));
}

template <class T, class Defaults>
void SelectFirstConditionBinding<T, Defaults>::SetConditionValue(uint32_t rule, bool value)
{
    DRAWING_CHECK_OR_RETURN(rule < kRuleCount);
    // Setting through the descriptor raises the change events on this binding.
    _rules[rule].condition->SetValue(this, value);
}

template <class T, class Defaults>
typename T::ValueType SelectFirstConditionBinding<T, Defaults>::GetSelectedValue(uint32_t rule) const
{
    // An index of 8 or more yields the type's zero, not the default of the selected values.
    DRAWING_CHECK_OR_RETURN(rule < kRuleCount, T::Zero());
    return _rules[rule].selected->GetValue(const_cast<SelectFirstConditionBinding*>(this));
}

template <class T, class Defaults>
void SelectFirstConditionBinding<T, Defaults>::SetSelectedValue(uint32_t rule, const Value& value)
{
    DRAWING_CHECK_OR_RETURN(rule < kRuleCount);
    _rules[rule].selected->SetValue(this, value);
}

template <class T, class Defaults>
typename T::ValueType SelectFirstConditionBinding<T, Defaults>::GetDefaultValue() const
{
    return _defaultValue->GetValue(const_cast<SelectFirstConditionBinding*>(this));
}

template <class T, class Defaults>
void SelectFirstConditionBinding<T, Defaults>::SetDefaultValue(const Value& value)
{
    _defaultValue->SetValue(this, value);
}

// The object must be a binding of exactly this instance, as the cast is unchecked. The returned
// pointers stay owned by the binding and are valid only while it lives.
template <class T, class Defaults>
std::vector<PropertyDescriptor*> SelectFirstConditionBinding<T, Defaults>::GetRulePDs(Object* object)
{
    auto* binding = static_cast<SelectFirstConditionBinding*>(object);
    std::vector<PropertyDescriptor*> pds;
    // Two descriptors for each of the 8 rules plus the default make 17.
    pds.reserve(2 * kRuleCount + 1);
    for (const Rule& rule : binding->_rules) {
        pds.push_back(rule.condition.get());
        pds.push_back(rule.selected.get());
    }
    pds.push_back(binding->_defaultValue.get());
    return pds;
}

template class SelectFirstConditionBinding<ColorPDTraits, SelectFirstColorDefaults>;
template class SelectFirstConditionBinding<TranslatableStringPDTraits, SelectFirstTextDefaults>;
template class SelectFirstConditionBinding<FloatPDTraits, SelectFirstFloatDefaults>;
template class SelectFirstConditionBinding<CoordPDTraits, SelectFirstCoordDefaults>;
template class SelectFirstConditionBinding<BoolPDTraits, SelectFirstBoolDefaults>;
template class SelectFirstConditionBinding<FlashStatePDTraits, SelectFirstFlashStateDefaults>;
template class SelectFirstConditionBinding<Int32PDTraits, SelectFirstInt32Defaults>;
template class SelectFirstConditionBinding<UInt32PDTraits, SelectFirstUInt32Defaults>;
template class SelectFirstConditionBinding<ChannelNumberPDTraits, SelectFirstChannelNumberDefaults>;

// The old binding is only read. A null one gives a new binding with its initial values.
ObjectRef<SelectFirstChannelNumberBinding> MakeChannelNumberSelectFirstBinding(SelectFirstUInt32Binding* oldBinding)
{
    auto newBinding = MakeObject<SelectFirstChannelNumberBinding>();
    DRAWING_CHECK_OR_RETURN(oldBinding != nullptr, newBinding);
    newBinding->SetTargetPropertyName(oldBinding->GetTargetPropertyName());
    // A converter would not be carried over, and the new binding could not write with one.
    DRAWING_ASSERT(oldBinding->GetConvertParams() == nullptr);
    for (uint32_t i = 0; i < SelectFirstUInt32Binding::kRuleCount; ++i) {
        CopyThroughText(oldBinding, newBinding.Get(), &oldBinding->GetConditionPD(i), &newBinding->GetConditionPD(i));
        CopyThroughText(oldBinding, newBinding.Get(), &oldBinding->GetSelectedValuePD(i),
                        &newBinding->GetSelectedValuePD(i));
    }
    // Untouched values need copying too: the UInt32 default starts at 1, the channel-number one at
    // 0.
    CopyThroughText(oldBinding, newBinding.Get(), &oldBinding->GetDefaultValuePD(), &newBinding->GetDefaultValuePD());
    for (uint32_t i = 0; i < oldBinding->GetBindingCount(); ++i) {
        // Cloned, so the old binding keeps its own input bindings.
        const ObjectRef<Object> clone = oldBinding->GetBindingAt(i)->Clone();
        auto* inputBinding = dynamic_cast<Binding*>(clone.Get());
        // An input that is no Binding ends the copying; the inputs appended so far stay in the
        // result.
        DRAWING_CHECK_OR_RETURN(inputBinding != nullptr, newBinding);
        // A binding on an attribute the old binding only kept stays kept.
        const auto [begin, end] = inputBinding->GetTargetPropertyName().GetRange();
        // The placeholder is added before the binding is appended, so its target name can already
        // be found by then. An empty name gets none.
        if (!inputBinding->GetTargetPropertyName().IsEmpty()
            && newBinding->FindPropertyDescriptor(begin, end) == nullptr)
            newBinding->AddMissingPD(std::make_unique<MissingValuePropertyDescriptor>(begin, end));
        // Appending in index order keeps the order of the old binding's inputs.
        newBinding->AppendBinding(inputBinding);
    }
    return newBinding;
}

} // namespace Drawing
