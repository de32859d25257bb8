#include "Mimics/DrawingLib/ConvertParams/ZeroNonZeroConvertParams.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

using BoolCPs = UInt32ToBoolConvertParams;
using ColorCPs = UInt32ToColorConvertParams;

template <>
StaticValuePropertyDescriptor<BoolPDTraits> BoolCPs::WhenZeroPD({.name = u"ValueWhenZero"}, false,
                                                                FieldAccessors<BoolPDTraits, &BoolCPs::_whenZero>());
template <>
StaticValuePropertyDescriptor<BoolPDTraits>
    BoolCPs::WhenNonZeroPD({.name = u"ValueWhenNonZero"}, true, FieldAccessors<BoolPDTraits, &BoolCPs::_whenNonZero>());
template <>
StaticValuePropertyDescriptor<ColorPDTraits>
    ColorCPs::WhenZeroPD({.name = u"ColorWhenZero"}, Color::NoAlarmGreen,
                         FieldAccessors<ColorPDTraits, &ColorCPs::_whenZero>());
template <>
StaticValuePropertyDescriptor<ColorPDTraits> ColorCPs::WhenNonZeroPD(
    {.name = u"ColorWhenNonZero"}, Color::AlarmRed, FieldAccessors<ColorPDTraits, &ColorCPs::_whenNonZero>());

namespace {
PropertyDescriptor* const kBoolPDs[] = {&BoolCPs::WhenZeroPD, &BoolCPs::WhenNonZeroPD};
PropertyDescriptor* const kColorPDs[] = {&ColorCPs::WhenZeroPD, &ColorCPs::WhenNonZeroPD};
} // namespace

template <>
const TypeDescriptor BoolCPs::StaticType(u"UInt32ToBoolConvertParams", u"Zero/NonZero Values",
                                         &ConvertParams::StaticType, CreateObject<BoolCPs>, kBoolPDs);
template <>
const TypeDescriptor ColorCPs::StaticType(u"UInt32ToColorConvertParams", u"Zero/NonZero colors",
                                          &ConvertParams::StaticType, CreateObject<ColorCPs>, kColorPDs);

} // namespace Drawing
