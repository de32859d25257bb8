/*
 * Chooses one of two values by whether a number is zero, as a template used here for booleans and
 * colours. The constructor starts both fields from the descriptors' defaults, Convert picks one of
 * them and ConvertBack compares with the zero value. The specialised statics are defined in the
 * matching source file.
 */
#pragma once

#include "Mimics/DrawingLib/ConvertParams/TypedConvertParams.h"
#include "Mimics/DrawingLib/Graphics/ColorPDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {

// One value of traits T for zero, one for every other number. Reading back
// gives 0 for the zero value and 1 for anything else.
template <class T>
class ZeroNonZeroConvertParams : public TypedConvertParams<UInt32PDTraits, T> {
public:
    using Value = typename T::ValueType;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<T> WhenZeroPD;
    static StaticValuePropertyDescriptor<T> WhenNonZeroPD;

    ZeroNonZeroConvertParams()
        : _whenZero(WhenZeroPD.GetDefaultValue())
        , _whenNonZero(WhenNonZeroPD.GetDefaultValue())
    {}
    ZeroNonZeroConvertParams(const ZeroNonZeroConvertParams& other) = default;

    const TypeDescriptor* GetType() const override { return &StaticType; }
    // Copies both values, so the clone keeps edited settings.
    ObjectRef<Object> Clone() const override { return MakeObject<ZeroNonZeroConvertParams>(*this); }
    void Convert(const uint32_t& value, Value& result) override { result = value == 0 ? _whenZero : _whenNonZero; }
    // The number itself is lost: 7 converts to the non-zero value, which reads back as 1. When
    // both values are equal, the result is 0.
    void ConvertBack(const Value& value, uint32_t& result) override { result = T::Equals(value, _whenZero) ? 0u : 1u; }

private:
    Value _whenZero;
    Value _whenNonZero;
};

using UInt32ToBoolConvertParams = ZeroNonZeroConvertParams<BoolPDTraits>;
using UInt32ToColorConvertParams = ZeroNonZeroConvertParams<ColorPDTraits>;

// Declared ahead of use so that the template's statics are not instantiated implicitly; without an
// initialiser this defines nothing.
template <>
const TypeDescriptor UInt32ToBoolConvertParams::StaticType;
template <>
StaticValuePropertyDescriptor<BoolPDTraits> UInt32ToBoolConvertParams::WhenZeroPD;
template <>
StaticValuePropertyDescriptor<BoolPDTraits> UInt32ToBoolConvertParams::WhenNonZeroPD;
template <>
const TypeDescriptor UInt32ToColorConvertParams::StaticType;
template <>
StaticValuePropertyDescriptor<ColorPDTraits> UInt32ToColorConvertParams::WhenZeroPD;
template <>
StaticValuePropertyDescriptor<ColorPDTraits> UInt32ToColorConvertParams::WhenNonZeroPD;

} // namespace Drawing
