#include "Mimics/DrawingLib/ConvertParams/FloatToCoordConvertParams.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <cmath>

namespace Drawing {

using Self = FloatToCoordConvertParams;

StaticValuePropertyDescriptor<FloatPDTraits> Self::InRangeLowPD(
    {.name = u"InRangeLow", .description = u"The beginning of the input range. The input value is converted to a "
                                           u"coordinate or an angle by transforming it into the output range."},
    -100.0f, FieldAccessors<FloatPDTraits, &Self::_inRangeLow>());
StaticValuePropertyDescriptor<FloatPDTraits> Self::InRangeHighPD(
    {.name = u"InRangeHigh", .description = u"The end of the input range. The input value is converted to a "
                                            u"coordinate or an angle by transforming it into the output range."},
    100.0f, FieldAccessors<FloatPDTraits, &Self::_inRangeHigh>());
StaticValuePropertyDescriptor<CoordPDTraits> Self::OutRangeLowPD(
    {.name = u"OutRangeLow", .description = u"The beginning of the output range. The input value is converted to a "
                                            u"coordinate or an angle by transforming it into the output range."},
    -100.0f, FieldAccessors<CoordPDTraits, &Self::_outRangeLow>());
StaticValuePropertyDescriptor<CoordPDTraits> Self::OutRangeHighPD(
    {.name = u"OutRangeHigh", .description = u"The end of the output range. The input value is converted to a "
                                             u"coordinate or an angle by transforming it into the output range."},
    100.0f, FieldAccessors<CoordPDTraits, &Self::_outRangeHigh>());
StaticValuePropertyDescriptor<BoolPDTraits> Self::ClampPD(
    {.name = u"Clamp", .description = u"When this is true, the value is restricted to be within the range."}, false,
    FieldAccessors<BoolPDTraits, &Self::_clamp>());

namespace {
PropertyDescriptor* const kFloatToCoordPDs[] = {&Self::InRangeLowPD, &Self::InRangeHighPD, &Self::OutRangeLowPD,
                                                &Self::OutRangeHighPD, &Self::ClampPD};
} // namespace

const TypeDescriptor Self::StaticType(u"FloatToCoordConvertParams", u"Range Converter (Float to Coord)",
                                      &ConvertParams::StaticType, CreateObject<Self>, kFloatToCoordPDs);

FloatToCoordConvertParams::FloatToCoordConvertParams()
    : _inRangeLow(InRangeLowPD.GetDefaultValue())
    , _inRangeHigh(InRangeHighPD.GetDefaultValue())
    , _outRangeLow(OutRangeLowPD.GetDefaultValue())
    , _outRangeHigh(OutRangeHighPD.GetDefaultValue())
    , _clamp(ClampPD.GetDefaultValue())
{
}

const TypeDescriptor* FloatToCoordConvertParams::GetType() const
{
    return &StaticType;
}

ObjectRef<Object> FloatToCoordConvertParams::Clone() const
{
    return MakeObject<FloatToCoordConvertParams>(*this);
}

void FloatToCoordConvertParams::Convert(const float& value, float& result)
{
    if (std::isnan(value)) {
        result = 0.0f;
        return;
    }
    const float k = (_outRangeHigh - _outRangeLow) / (_inRangeHigh - _inRangeLow);
    float c = k * (value - _inRangeLow) + _outRangeLow;
    if (_clamp) {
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

void FloatToCoordConvertParams::ConvertBack(const float& value, float& result)
{
    result = (value - _outRangeLow) / ((_outRangeHigh - _outRangeLow) / (_inRangeHigh - _inRangeLow)) + _inRangeLow;
}

} // namespace Drawing
