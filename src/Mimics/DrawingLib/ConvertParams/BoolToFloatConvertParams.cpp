/*
 * Maps a Bool to one of two configurable numbers and back. The numbers live in fields that the
 * property descriptors access directly; Convert picks one of them, and ConvertBack compares its
 * input with the false number alone.
 */
#include "Mimics/DrawingLib/ConvertParams/BoolToFloatConvertParams.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

StaticValuePropertyDescriptor<FloatPDTraits> BoolToFloatConvertParams::FloatValueWhenFalsePD(
    {.name = u"FloatValueWhenFalse"}, 0.0f,
    FieldAccessors<FloatPDTraits, &BoolToFloatConvertParams::_floatValueWhenFalse>());
StaticValuePropertyDescriptor<FloatPDTraits> BoolToFloatConvertParams::FloatValueWhenTruePD(
    {.name = u"FloatValueWhenTrue"}, 1.0f,
    FieldAccessors<FloatPDTraits, &BoolToFloatConvertParams::_floatValueWhenTrue>());

namespace {
PropertyDescriptor* const kBoolToFloatPDs[]
    = {&BoolToFloatConvertParams::FloatValueWhenFalsePD, &BoolToFloatConvertParams::FloatValueWhenTruePD};
} // namespace

const TypeDescriptor BoolToFloatConvertParams::StaticType(u"BoolToFloatConvertParams", u"BoolToFloatConvertParams",
                                                          &ConvertParams::StaticType,
                                                          CreateObject<BoolToFloatConvertParams>, kBoolToFloatPDs);

// The initialisers follow the order in which the fields are declared, the true number first.
BoolToFloatConvertParams::BoolToFloatConvertParams()
    : _floatValueWhenTrue(FloatValueWhenTruePD.GetDefaultValue())
    , _floatValueWhenFalse(FloatValueWhenFalsePD.GetDefaultValue())
{}

const TypeDescriptor* BoolToFloatConvertParams::GetType() const { return &StaticType; }

ObjectRef<Object> BoolToFloatConvertParams::Clone() const { return MakeObject<BoolToFloatConvertParams>(*this); }

void BoolToFloatConvertParams::Convert(const bool& value, float& result)
{
    result = value ? _floatValueWhenTrue : _floatValueWhenFalse;
}

// The comparison is exact, with no tolerance. With the defaults 0 and 1, an input of 0 gives
// false, while 1, 0.5 and 0.0001 all give true. If both numbers are set alike, that number reads
// back as false.
void BoolToFloatConvertParams::ConvertBack(const float& value, bool& result)
{
    // NaN equals nothing, so it reads back as true.
    result = !(value == _floatValueWhenFalse);
}

} // namespace Drawing
