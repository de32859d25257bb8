#pragma once

#include "Mimics/DrawingLib/Bindings/FormulaBinding.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {

class TypeDescriptor;

// A * X + B: a unit conversion of its input X.
class UnitConversionBinding : public FormulaBinding<FloatPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<FloatPDTraits> XPD; // "X"
    static StaticValuePropertyDescriptor<FloatPDTraits> APD; // "A"
    static StaticValuePropertyDescriptor<FloatPDTraits> BPD; // "B"

    UnitConversionBinding() noexcept;
    UnitConversionBinding(const UnitConversionBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;
    // In extended precision, rounded once to single precision.
    float Compute() override;
    bool IsFormulaInput(const PropertyDescriptor* pd) const override;

    float GetX() const noexcept { return _x; }
    void SetX(float value);
    float GetA() const noexcept { return _a; }
    void SetA(float value);
    float GetB() const noexcept { return _b; }
    void SetB(float value);

private:
    float _x;
    float _a;
    float _b;
};

} // namespace Drawing
