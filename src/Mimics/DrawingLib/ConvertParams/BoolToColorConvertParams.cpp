/*
 * Maps a Bool to one of two configurable colours and back. Both colours are properties whose
 * accessors work on the fields directly, and the conversions read those fields on each call, so a
 * changed colour applies from the next conversion.
 */
#include "Mimics/DrawingLib/ConvertParams/BoolToColorConvertParams.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

// The private field can be named here because the initialiser of a static member has class access.
StaticValuePropertyDescriptor<ColorPDTraits> BoolToColorConvertParams::ColorWhenFalsePD(
    {.name = u"ColorWhenFalse"}, Color::NoAlarmGreen,
    FieldAccessors<ColorPDTraits, &BoolToColorConvertParams::_colorWhenFalse>());
StaticValuePropertyDescriptor<ColorPDTraits> BoolToColorConvertParams::ColorWhenTruePD(
    {.name = u"ColorWhenTrue"}, Color::AlarmRed,
    FieldAccessors<ColorPDTraits, &BoolToColorConvertParams::_colorWhenTrue>());

namespace {
PropertyDescriptor* const kBoolToColorPDs[]
    = {&BoolToColorConvertParams::ColorWhenFalsePD, &BoolToColorConvertParams::ColorWhenTruePD};
} // namespace

const TypeDescriptor BoolToColorConvertParams::StaticType(u"BoolToColorConvertParams", u"False/True colors",
                                                          &ConvertParams::StaticType,
                                                          CreateObject<BoolToColorConvertParams>, kBoolToColorPDs);

// Takes both colours from the descriptors, so a new object and the declared defaults cannot drift
// apart.
BoolToColorConvertParams::BoolToColorConvertParams()
    : _colorWhenFalse(ColorWhenFalsePD.GetDefaultValue())
    , _colorWhenTrue(ColorWhenTruePD.GetDefaultValue())
{}

const TypeDescriptor* BoolToColorConvertParams::GetType() const { return &StaticType; }

ObjectRef<Object> BoolToColorConvertParams::Clone() const { return MakeObject<BoolToColorConvertParams>(*this); }

void BoolToColorConvertParams::Convert(const bool& value, Color& result)
{
    result = value ? _colorWhenTrue : _colorWhenFalse;
}

// Any colour other than the true colour gives false, not just the false one. If both colours are
// set alike, that colour reads back as true.
void BoolToColorConvertParams::ConvertBack(const Color& value, bool& result) { result = value == _colorWhenTrue; }

} // namespace Drawing
