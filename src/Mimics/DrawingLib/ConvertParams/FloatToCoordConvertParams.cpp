/*
 * Maps a float linearly from an input range to a coordinate range, and back again. The range ends
 * and the clamp switch are properties whose descriptors write straight into the fields, so Convert
 * works from the current values on each call and caches no slope. ConvertBack inverts the same
 * line but ignores the clamp.
 */
#include "Mimics/DrawingLib/ConvertParams/FloatToCoordConvertParams.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <cmath>

namespace Drawing {

// The defaults of the four range ends make both ranges -100 to 100, so a new converter has slope 1
// and passes 25 on as 25.
StaticValuePropertyDescriptor<FloatPDTraits> FloatToCoordConvertParams::InRangeLowPD(
    {.name = u"InRangeLow",
     .description = u"The beginning of the input range. The input value is converted to a "
                    u"coordinate or an angle by transforming it into the output range."},
    -100.0f, FieldAccessors<FloatPDTraits, &FloatToCoordConvertParams::_inRangeLow>());
StaticValuePropertyDescriptor<FloatPDTraits> FloatToCoordConvertParams::InRangeHighPD(
    {.name = u"InRangeHigh",
     .description = u"The end of the input range. The input value is converted to a "
                    u"coordinate or an angle by transforming it into the output range."},
    100.0f, FieldAccessors<FloatPDTraits, &FloatToCoordConvertParams::_inRangeHigh>());
StaticValuePropertyDescriptor<CoordPDTraits> FloatToCoordConvertParams::OutRangeLowPD(
    {.name = u"OutRangeLow",
     .description = u"The beginning of the output range. The input value is converted to a "
                    u"coordinate or an angle by transforming it into the output range."},
    -100.0f, FieldAccessors<CoordPDTraits, &FloatToCoordConvertParams::_outRangeLow>());
StaticValuePropertyDescriptor<CoordPDTraits> FloatToCoordConvertParams::OutRangeHighPD(
    {.name = u"OutRangeHigh",
     .description = u"The end of the output range. The input value is converted to a "
                    u"coordinate or an angle by transforming it into the output range."},
    100.0f, FieldAccessors<CoordPDTraits, &FloatToCoordConvertParams::_outRangeHigh>());
StaticValuePropertyDescriptor<BoolPDTraits> FloatToCoordConvertParams::ClampPD(
    {.name = u"Clamp", .description = u"When this is true, the value is restricted to be within the range."}, false,
    FieldAccessors<BoolPDTraits, &FloatToCoordConvertParams::_clamp>());

namespace {
PropertyDescriptor* const kFloatToCoordPDs[]
    = {&FloatToCoordConvertParams::InRangeLowPD, &FloatToCoordConvertParams::InRangeHighPD,
       &FloatToCoordConvertParams::OutRangeLowPD, &FloatToCoordConvertParams::OutRangeHighPD,
       &FloatToCoordConvertParams::ClampPD};
} // namespace

const TypeDescriptor FloatToCoordConvertParams::StaticType(u"FloatToCoordConvertParams",
                                                           u"Range Converter (Float to Coord)",
                                                           &ConvertParams::StaticType,
                                                           CreateObject<FloatToCoordConvertParams>, kFloatToCoordPDs);

// Starting values come from the descriptors, so a new instance agrees with the defaults they
// report.
FloatToCoordConvertParams::FloatToCoordConvertParams()
    : _inRangeLow(InRangeLowPD.GetDefaultValue())
    , _inRangeHigh(InRangeHighPD.GetDefaultValue())
    , _outRangeLow(OutRangeLowPD.GetDefaultValue())
    , _outRangeHigh(OutRangeHighPD.GetDefaultValue())
    , _clamp(ClampPD.GetDefaultValue())
{}

const TypeDescriptor* FloatToCoordConvertParams::GetType() const { return &StaticType; }

ObjectRef<Object> FloatToCoordConvertParams::Clone() const { return MakeObject<FloatToCoordConvertParams>(*this); }

void FloatToCoordConvertParams::Convert(const float& value, float& result)
{
    // NaN compares false with everything and would slip through the clamp below, so it is replaced
    // by 0 first; that 0 is neither mapped nor clamped.
    if (std::isnan(value)) {
        result = 0.0f;
        return;
    }
    // Output units per input unit. With input 0 to 10 and output 0 to 360 this is 36, so an input
    // of 2.5 gives 90. The two input ends must differ, as their difference is the divisor. The
    // slope is negative when just one of the ranges runs downwards.
    const float k = (_outRangeHigh - _outRangeLow) / (_inRangeHigh - _inRangeLow);
    float c = k * (value - _inRangeLow) + _outRangeLow;
    if (_clamp) {
        // The output range may run downwards, in which case the high end is the smaller number and
        // the comparisons swap. With low 100 and high 0, a result of -5 becomes 0 and 120 becomes
        // 100. Equal ends take the else branch and give that one value.
        if (_outRangeHigh > _outRangeLow) {
            if (c > _outRangeHigh)
                c = _outRangeHigh;
            else if (c < _outRangeLow)
                c = _outRangeLow;
        } else {
            if (c < _outRangeHigh)
                c = _outRangeHigh;
            else if (c > _outRangeLow)
                c = _outRangeLow;
        }
    }
    result = c;
}

// Undoes the mapping by dividing by the same slope: with input 0 to 10 and output 0 to 360, 90
// gives 2.5. Both ranges need ends that differ. What the clamp cut off can't be recovered: an
// input of 12 was limited to 360, which reads back as 10.
void FloatToCoordConvertParams::ConvertBack(const float& value, float& result)
{
    result = (value - _outRangeLow) / ((_outRangeHigh - _outRangeLow) / (_inRangeHigh - _inRangeLow)) + _inRangeLow;
}

} // namespace Drawing
