/*
 * Declares a converter whose whole state is five settings, each exposed through a static
 * descriptor. Cloning copies these settings through the defaulted copy constructor, so a new plain
 * field is carried over without further code, but it also needs a descriptor and a starting value.
 */
#pragma once

#include "Mimics/DrawingLib/ConvertParams/TypedConvertParams.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {

// Maps an input range linearly onto a coordinate range, optionally clamped.
class FloatToCoordConvertParams : public TypedConvertParams<FloatPDTraits, CoordPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<FloatPDTraits> InRangeLowPD;
    static StaticValuePropertyDescriptor<FloatPDTraits> InRangeHighPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> OutRangeLowPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> OutRangeHighPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> ClampPD;

    FloatToCoordConvertParams();
    FloatToCoordConvertParams(const FloatToCoordConvertParams& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void Convert(const float& value, float& result) override;
    void ConvertBack(const float& value, float& result) override;

private:
    // Low and high name the ends that are paired with each other, not their order: the input low
    // maps to the output low even when it is the larger number.
    float _inRangeLow;
    float _inRangeHigh;
    float _outRangeLow;
    float _outRangeHigh;
    bool _clamp;
};

} // namespace Drawing
