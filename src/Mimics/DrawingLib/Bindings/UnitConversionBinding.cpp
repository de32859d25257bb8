/*
 * Computes a linear formula over three float properties and describes those properties to the
 * property system. The setters pass each change through SetNotified with the matching descriptor,
 * and IsFormulaInput recognises the same three descriptors as the ones Compute depends on.
 */
#include "Mimics/DrawingLib/Bindings/UnitConversionBinding.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

namespace {

// A new operand needs an entry here and in IsFormulaInput as well as in Compute.
PropertyDescriptor* const kUnitConversionPDs[] = {
    &UnitConversionBinding::XPD,
    &UnitConversionBinding::APD,
    &UnitConversionBinding::BPD,
};

} // namespace

StaticValuePropertyDescriptor<FloatPDTraits> UnitConversionBinding::XPD(
    PropertyInfo{u"X", u"Input value."}, 0.0f,
    MemberAccessors<FloatPDTraits, &UnitConversionBinding::GetX, &UnitConversionBinding::SetX>());
StaticValuePropertyDescriptor<FloatPDTraits> UnitConversionBinding::APD(
    PropertyInfo{u"A", u"Multiplier."}, 1.0f,
    MemberAccessors<FloatPDTraits, &UnitConversionBinding::GetA, &UnitConversionBinding::SetA>());
StaticValuePropertyDescriptor<FloatPDTraits> UnitConversionBinding::BPD(
    PropertyInfo{u"B", u"Adder."}, 0.0f,
    MemberAccessors<FloatPDTraits, &UnitConversionBinding::GetB, &UnitConversionBinding::SetB>());

const TypeDescriptor UnitConversionBinding::StaticType(u"UnitConversionBinding", u"Unit Conversion Formula",
                                                       &Binding::StaticType, &CreateObject<UnitConversionBinding>,
                                                       kUnitConversionPDs);

// With the defaults 1 and 0 for multiplier and adder, a new binding returns X unchanged.
UnitConversionBinding::UnitConversionBinding() noexcept
    : _x(XPD.GetDefaultValue())
    , _a(APD.GetDefaultValue())
    , _b(BPD.GetDefaultValue())
{}

const TypeDescriptor* UnitConversionBinding::GetType() const { return &StaticType; }

const char16_t* UnitConversionBinding::GetDescription() const
{
    return u"Binds the property to a value converted from an \"input\" range to an \"output\" range.";
}

ObjectRef<Object> UnitConversionBinding::Clone() const { return MakeObject<UnitConversionBinding>(*this); }

// For example, A = 1.8, X = 100 and B = 32 give 212. A NaN in any operand makes the result NaN.
float UnitConversionBinding::Compute()
{
    // Widening each operand before the arithmetic keeps an intermediate result from overflowing: A
    // = 2, X = 3e38 and B = -4e38 pass through 6e38, beyond the float range, yet end at a finite
    // 2e38.
    const long double result
        = static_cast<long double>(_a) * static_cast<long double>(_x) + static_cast<long double>(_b);
    return static_cast<float>(result);
}

bool UnitConversionBinding::IsFormulaInput(const PropertyDescriptor* pd) const
{
    // Descriptors are compared by address, so each property is known by its one static object and
    // not by its name.
    return pd == &XPD || pd == &APD || pd == &BPD;
}

void UnitConversionBinding::SetX(float value) { SetNotified(_x, value, &XPD, InvalidationMode::None); }

void UnitConversionBinding::SetA(float value) { SetNotified(_a, value, &APD, InvalidationMode::None); }

void UnitConversionBinding::SetB(float value) { SetNotified(_b, value, &BPD, InvalidationMode::None); }

} // namespace Drawing
