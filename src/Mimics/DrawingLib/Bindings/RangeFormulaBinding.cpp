/*
 * Computes a linear mapping of one float from an input range to an output range. The five inputs
 * are ordinary properties: static descriptors name them and carry their defaults, while each
 * binding holds the values in its own fields. Setters store through SetNotified with the matching
 * descriptor, and IsFormulaInput recognises those same descriptors as the ones Compute depends on.
 */
#include "Mimics/DrawingLib/Bindings/RangeFormulaBinding.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

namespace {

// Only addresses are taken here, so the table may stand before the definitions of the descriptors
// it lists.
PropertyDescriptor* const kRangeFormulaPDs[] = {
    &RangeFormulaBinding::ValuePD,         &RangeFormulaBinding::InRangeBeginPD, &RangeFormulaBinding::InRangeEndPD,
    &RangeFormulaBinding::OutRangeBeginPD, &RangeFormulaBinding::OutRangeEndPD,
};

} // namespace

StaticValuePropertyDescriptor<FloatPDTraits> RangeFormulaBinding::ValuePD(
    PropertyInfo{u"Value", u"Input value."}, 0.0f,
    MemberAccessors<FloatPDTraits, &RangeFormulaBinding::GetValue, &RangeFormulaBinding::SetValue>());
// Both ranges default to -100 through 100, so a binding with untouched ranges passes Value through
// unchanged, apart from rounding.
StaticValuePropertyDescriptor<FloatPDTraits> RangeFormulaBinding::InRangeBeginPD(
    PropertyInfo{u"InRangeBegin", u"Begin of the input range."}, -100.0f,
    MemberAccessors<FloatPDTraits, &RangeFormulaBinding::GetInRangeBegin, &RangeFormulaBinding::SetInRangeBegin>());
StaticValuePropertyDescriptor<FloatPDTraits> RangeFormulaBinding::InRangeEndPD(
    PropertyInfo{u"InRangeEnd", u"End of the input range."}, 100.0f,
    MemberAccessors<FloatPDTraits, &RangeFormulaBinding::GetInRangeEnd, &RangeFormulaBinding::SetInRangeEnd>());
StaticValuePropertyDescriptor<FloatPDTraits> RangeFormulaBinding::OutRangeBeginPD(
    PropertyInfo{u"OutRangeBegin", u"Beginning of the range of the converted value."}, -100.0f,
    MemberAccessors<FloatPDTraits, &RangeFormulaBinding::GetOutRangeBegin, &RangeFormulaBinding::SetOutRangeBegin>());
StaticValuePropertyDescriptor<FloatPDTraits> RangeFormulaBinding::OutRangeEndPD(
    PropertyInfo{u"OutRangeEnd", u"End of the range of the converted value."}, 100.0f,
    MemberAccessors<FloatPDTraits, &RangeFormulaBinding::GetOutRangeEnd, &RangeFormulaBinding::SetOutRangeEnd>());

const TypeDescriptor RangeFormulaBinding::StaticType(u"RangeFormulaBinding", u"Range Formula", &Binding::StaticType,
                                                     &CreateObject<RangeFormulaBinding>, kRangeFormulaPDs);

// The defaults are read from the static descriptors, so these must be initialised before the first
// binding is constructed.
RangeFormulaBinding::RangeFormulaBinding() noexcept
    : _value(ValuePD.GetDefaultValue())
    , _inRangeBegin(InRangeBeginPD.GetDefaultValue())
    , _inRangeEnd(InRangeEndPD.GetDefaultValue())
    , _outRangeBegin(OutRangeBeginPD.GetDefaultValue())
    , _outRangeEnd(OutRangeEndPD.GetDefaultValue())
{}

const TypeDescriptor* RangeFormulaBinding::GetType() const { return &StaticType; }

const char16_t* RangeFormulaBinding::GetDescription() const
{
    return u"Binds the property to a value converted from an \"input\" range to an \"output\" range.";
}

ObjectRef<Object> RangeFormulaBinding::Clone() const { return MakeObject<RangeFormulaBinding>(*this); }

float RangeFormulaBinding::Compute()
{
    // Single precision, in this order; no clamping.
    const float offset = _value - _inRangeBegin;
    // With input range 0 to 10, output range 0 to 100 and Value 2.5, offset is 2.5, scaled 250 and
    // ratio 25, giving 25. A Value of 12 gives 120, beyond the output range. A reversed range
    // needs no special case, as its span is just negative.
    const float outSpan = _outRangeEnd - _outRangeBegin;
    const float scaled = offset * outSpan;
    const float inSpan = _inRangeEnd - _inRangeBegin;
    const float ratio = scaled / inSpan;
    return ratio + _outRangeBegin;
}

// Descriptors are compared by address. A property added to Compute has to be added here and to the
// descriptor table as well.
bool RangeFormulaBinding::IsFormulaInput(const PropertyDescriptor* pd) const
{
    return pd == &ValuePD || pd == &InRangeBeginPD || pd == &InRangeEndPD || pd == &OutRangeBeginPD
        || pd == &OutRangeEndPD;
}

// The descriptor passed here must be the one belonging to the field, as it identifies the changed
// property.
void RangeFormulaBinding::SetValue(float value) { SetNotified(_value, value, &ValuePD, InvalidationMode::None); }

void RangeFormulaBinding::SetInRangeBegin(float value)
{
    SetNotified(_inRangeBegin, value, &InRangeBeginPD, InvalidationMode::None);
}

void RangeFormulaBinding::SetInRangeEnd(float value)
{
    SetNotified(_inRangeEnd, value, &InRangeEndPD, InvalidationMode::None);
}

void RangeFormulaBinding::SetOutRangeBegin(float value)
{
    SetNotified(_outRangeBegin, value, &OutRangeBeginPD, InvalidationMode::None);
}

void RangeFormulaBinding::SetOutRangeEnd(float value)
{
    SetNotified(_outRangeEnd, value, &OutRangeEndPD, InvalidationMode::None);
}

} // namespace Drawing
