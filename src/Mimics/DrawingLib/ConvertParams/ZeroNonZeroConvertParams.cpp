/*
 * Holds the static data of the two zero/non-zero converters, one giving booleans and one colours.
 * Each has two descriptors with a stored name, a default and field access, listed in its type
 * descriptor; new converters start from these defaults.
 */
#include "Mimics/DrawingLib/ConvertParams/ZeroNonZeroConvertParams.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

using ZeroBoolCPs = UInt32ToBoolConvertParams;
using ZeroColorCPs = UInt32ToColorConvertParams;

// FieldAccessors bind the descriptor to the member itself; the class has no setter of its own.
template <>
StaticValuePropertyDescriptor<BoolPDTraits>
    ZeroBoolCPs::WhenZeroPD({.name = u"ValueWhenZero"}, false, FieldAccessors<BoolPDTraits, &ZeroBoolCPs::_whenZero>());
template <>
StaticValuePropertyDescriptor<BoolPDTraits>
    ZeroBoolCPs::WhenNonZeroPD({.name = u"ValueWhenNonZero"}, true,
                               FieldAccessors<BoolPDTraits, &ZeroBoolCPs::_whenNonZero>());
template <>
StaticValuePropertyDescriptor<ColorPDTraits>
    ZeroColorCPs::WhenZeroPD({.name = u"ColorWhenZero"}, Color::NoAlarmGreen,
                             FieldAccessors<ColorPDTraits, &ZeroColorCPs::_whenZero>());
// With the defaults a count of 5 shows alarm red, and that red reads back as 1.
template <>
StaticValuePropertyDescriptor<ColorPDTraits>
    ZeroColorCPs::WhenNonZeroPD({.name = u"ColorWhenNonZero"}, Color::AlarmRed,
                                FieldAccessors<ColorPDTraits, &ZeroColorCPs::_whenNonZero>());

namespace {
PropertyDescriptor* const kZeroBoolPDs[] = {&ZeroBoolCPs::WhenZeroPD, &ZeroBoolCPs::WhenNonZeroPD};
PropertyDescriptor* const kZeroColorPDs[] = {&ZeroColorCPs::WhenZeroPD, &ZeroColorCPs::WhenNonZeroPD};
} // namespace

// The factory makes this one specialisation, so the registered name stands for the target type as
// well.
template <>
const TypeDescriptor ZeroBoolCPs::StaticType(u"UInt32ToBoolConvertParams", u"Zero/NonZero Values",
                                             &ConvertParams::StaticType, CreateObject<ZeroBoolCPs>, kZeroBoolPDs);
template <>
const TypeDescriptor ZeroColorCPs::StaticType(u"UInt32ToColorConvertParams", u"Zero/NonZero colors",
                                              &ConvertParams::StaticType, CreateObject<ZeroColorCPs>, kZeroColorPDs);

} // namespace Drawing
