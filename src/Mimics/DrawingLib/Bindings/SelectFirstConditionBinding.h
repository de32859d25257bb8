#pragma once

#include "Mimics/DrawingLib/Bindings/FormulaBinding.h"
#include "Mimics/DrawingLib/Properties/DynamicValuePropertyDescriptor.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Drawing {

class TypeDescriptor;

// A condition, selected value or default of a select-first binding; the
// value lives in the descriptor.
template <class T>
class SelectFirstRulePD : public DynamicValuePropertyDescriptor<T> {
public:
    using Value = typename T::ValueType;

    SelectFirstRulePD(const PropertyInfo& info, const Value& defaultValue);
    SelectFirstRulePD(const SelectFirstRulePD& other);
    Value GetValue(Object* object) const override;
    // An equal value raises nothing; otherwise changing, store, changed.
    void SetValue(Object* object, const Value& value) override;

private:
    Value _value;
};

// Writes the value of the first true of eight conditions, or the default
// when none holds. Each binding owns its 17 descriptors, and they hold the
// values. It writes only straight into a property of exactly T: with a
// converter it never writes.
template <class T, class Defaults>
class SelectFirstConditionBinding : public FormulaBinding<T> {
public:
    using Value = typename T::ValueType;
    static constexpr uint32_t kRuleCount = 8;
    static const TypeDescriptor StaticType;

    using ConditionPD = SelectFirstRulePD<BoolPDTraits>;
    using SelectedValuePD = SelectFirstRulePD<T>;

    SelectFirstConditionBinding();
    // Own copies of the 17 descriptors with their current values.
    SelectFirstConditionBinding(const SelectFirstConditionBinding& other);
    ~SelectFirstConditionBinding() override;

    const TypeDescriptor* GetType() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;
    Value Compute() override;
    bool IsFormulaInput(const PropertyDescriptor* pd) const override;
    // Never a converter.
    bool IsCompatibleConvertParams(ConvertParams* cp) override;
    // Exactly T, no widening.
    bool CanWriteDirectly(PropertyDescriptor* targetPD) override;

    ConditionPD& GetConditionPD(uint32_t rule) const { return *_rules[rule].condition; }
    SelectedValuePD& GetSelectedValuePD(uint32_t rule) const { return *_rules[rule].selected; }
    SelectedValuePD& GetDefaultValuePD() const { return *_defaultValue; }

    bool GetConditionValue(uint32_t rule) const;
    void SetConditionValue(uint32_t rule, bool value);
    Value GetSelectedValue(uint32_t rule) const;
    void SetSelectedValue(uint32_t rule, const Value& value);
    Value GetDefaultValue() const;
    void SetDefaultValue(const Value& value);

private:
    struct Rule {
        std::unique_ptr<ConditionPD> condition;
        std::unique_ptr<SelectedValuePD> selected;
    };

    // ConditionValue0, SelectedValue0, ... ConditionValue7, SelectedValue7, DefaultValue.
    static std::vector<PropertyDescriptor*> GetRulePDs(Object* object);

    std::array<Rule, kRuleCount> _rules;
    std::unique_ptr<SelectedValuePD> _defaultValue;
};

// The selected and default defaults and the class name of each instance.
struct SelectFirstColorDefaults {
    static const char16_t* ClassName() { return u"SelectFirstColorBinding"; }
    static Color Selected() { return Color::AlarmRed; }
    static Color Default() { return Color::NoAlarmGreen; }
};
struct SelectFirstTextDefaults {
    static const char16_t* ClassName() { return u"SelectFirstTextBinding"; }
    static StringBuffer Selected() { return StringBuffer(u"(selected)"); }
    static StringBuffer Default() { return StringBuffer(u"(default)"); }
};
struct SelectFirstFloatDefaults {
    static const char16_t* ClassName() { return u"SelectFirstFloatBinding"; }
    static float Selected() { return 0.0f; }
    static float Default() { return 1.0f; }
};
struct SelectFirstCoordDefaults {
    static const char16_t* ClassName() { return u"SelectFirstCoordBinding"; }
    static float Selected() { return 0.0f; }
    static float Default() { return 1.0f; }
};
struct SelectFirstBoolDefaults {
    static const char16_t* ClassName() { return u"SelectFirstBoolBinding"; }
    static bool Selected() { return true; }
    static bool Default() { return false; }
};
struct SelectFirstFlashStateDefaults {
    static const char16_t* ClassName() { return u"SelectFirstFlashStateBinding"; }
    static FlashState Selected() { return FlashState::Flashing; }
    static FlashState Default() { return FlashState::Off; }
};
struct SelectFirstInt32Defaults {
    static const char16_t* ClassName() { return u"SelectFirstInt32Binding"; }
    static int32_t Selected() { return 0; }
    static int32_t Default() { return 1; }
};
struct SelectFirstUInt32Defaults {
    static const char16_t* ClassName() { return u"SelectFirstUInt32Binding"; }
    static uint32_t Selected() { return 0; }
    static uint32_t Default() { return 1; }
};
struct SelectFirstChannelNumberDefaults {
    static const char16_t* ClassName() { return u"SelectFirstChannelNumberBinding"; }
    static uint32_t Selected() { return 0; }
    static uint32_t Default() { return 0; }
};

using SelectFirstColorBinding = SelectFirstConditionBinding<ColorPDTraits, SelectFirstColorDefaults>;
using SelectFirstTextBinding = SelectFirstConditionBinding<TranslatableStringPDTraits, SelectFirstTextDefaults>;
using SelectFirstFloatBinding = SelectFirstConditionBinding<FloatPDTraits, SelectFirstFloatDefaults>;
using SelectFirstCoordBinding = SelectFirstConditionBinding<CoordPDTraits, SelectFirstCoordDefaults>;
using SelectFirstBoolBinding = SelectFirstConditionBinding<BoolPDTraits, SelectFirstBoolDefaults>;
using SelectFirstFlashStateBinding = SelectFirstConditionBinding<FlashStatePDTraits, SelectFirstFlashStateDefaults>;
using SelectFirstInt32Binding = SelectFirstConditionBinding<Int32PDTraits, SelectFirstInt32Defaults>;
using SelectFirstUInt32Binding = SelectFirstConditionBinding<UInt32PDTraits, SelectFirstUInt32Defaults>;
using SelectFirstChannelNumberBinding
    = SelectFirstConditionBinding<ChannelNumberPDTraits, SelectFirstChannelNumberDefaults>;

extern template class SelectFirstRulePD<ColorPDTraits>;
extern template class SelectFirstRulePD<TranslatableStringPDTraits>;
extern template class SelectFirstRulePD<FloatPDTraits>;
extern template class SelectFirstRulePD<CoordPDTraits>;
extern template class SelectFirstRulePD<BoolPDTraits>;
extern template class SelectFirstRulePD<FlashStatePDTraits>;
extern template class SelectFirstRulePD<Int32PDTraits>;
extern template class SelectFirstRulePD<UInt32PDTraits>;
extern template class SelectFirstRulePD<ChannelNumberPDTraits>;

extern template class SelectFirstConditionBinding<ColorPDTraits, SelectFirstColorDefaults>;
extern template class SelectFirstConditionBinding<TranslatableStringPDTraits, SelectFirstTextDefaults>;
extern template class SelectFirstConditionBinding<FloatPDTraits, SelectFirstFloatDefaults>;
extern template class SelectFirstConditionBinding<CoordPDTraits, SelectFirstCoordDefaults>;
extern template class SelectFirstConditionBinding<BoolPDTraits, SelectFirstBoolDefaults>;
extern template class SelectFirstConditionBinding<FlashStatePDTraits, SelectFirstFlashStateDefaults>;
extern template class SelectFirstConditionBinding<Int32PDTraits, SelectFirstInt32Defaults>;
extern template class SelectFirstConditionBinding<UInt32PDTraits, SelectFirstUInt32Defaults>;
extern template class SelectFirstConditionBinding<ChannelNumberPDTraits, SelectFirstChannelNumberDefaults>;

// The channel-number form of a UInt32 select-first binding read from an older
// page: same target name, rules and default copied through their text forms
// (a text that does not parse leaves the default), and clones of the
// bindings on its own properties. The old binding must have no converter.
ObjectRef<SelectFirstChannelNumberBinding> MakeChannelNumberSelectFirstBinding(SelectFirstUInt32Binding* oldBinding);

} // namespace Drawing
