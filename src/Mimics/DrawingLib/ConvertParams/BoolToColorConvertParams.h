/*
 * Declares the two-colour conversion between Bool and Color, with the colours exposed as
 * properties.
 */
#pragma once

#include "Mimics/DrawingLib/ConvertParams/TypedConvertParams.h"
#include "Mimics/DrawingLib/Graphics/ColorPDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {

// One colour for false, one for true; reading back recognises only the true colour.
class BoolToColorConvertParams : public TypedConvertParams<BoolPDTraits, ColorPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ColorPDTraits> ColorWhenFalsePD;
    static StaticValuePropertyDescriptor<ColorPDTraits> ColorWhenTruePD;

    BoolToColorConvertParams();
    // Used by Clone, so a copy starts with the same two colours and then changes independently.
    BoolToColorConvertParams(const BoolToColorConvertParams& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void Convert(const bool& value, Color& result) override;
    // Restores what Convert was given as long as the two colours differ.
    void ConvertBack(const Color& value, bool& result) override;

private:
    Color _colorWhenFalse;
    Color _colorWhenTrue;
};

} // namespace Drawing
