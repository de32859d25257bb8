/*
 * Declares the two-number conversion between Bool and float, with the numbers exposed as
 * properties.
 */
#pragma once

#include "Mimics/DrawingLib/ConvertParams/TypedConvertParams.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {

// One number for false, one for true; reading back recognises only the false number.
class BoolToFloatConvertParams : public TypedConvertParams<BoolPDTraits, FloatPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<FloatPDTraits> FloatValueWhenFalsePD;
    static StaticValuePropertyDescriptor<FloatPDTraits> FloatValueWhenTruePD;

    BoolToFloatConvertParams();
    BoolToFloatConvertParams(const BoolToFloatConvertParams& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void Convert(const bool& value, float& result) override;
    // Restores what Convert was given as long as the two numbers differ and the false number is
    // not NaN.
    void ConvertBack(const float& value, bool& result) override;

private:
    // Declared before the false number, which fixes the order of initialisation in the
    // constructor.
    float _floatValueWhenTrue;
    float _floatValueWhenFalse;
};

} // namespace Drawing
