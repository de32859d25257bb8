/*
 * Declares a formula binding whose five float inputs are properties in their own right. The static
 * descriptors are shared by all instances and reach the values through the public getters and
 * setters, so a value set by name and one set in code take the same path. Compute reads the fields
 * directly.
 */
#pragma once

#include "Mimics/DrawingLib/Bindings/FormulaBinding.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {

class TypeDescriptor;

// Maps Value linearly from the input range onto the output range, without
// clamping; an empty input range gives an infinite or not-a-number result.
class RangeFormulaBinding : public FormulaBinding<FloatPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<FloatPDTraits> ValuePD;         // "Value"
    static StaticValuePropertyDescriptor<FloatPDTraits> InRangeBeginPD;  // "InRangeBegin"
    static StaticValuePropertyDescriptor<FloatPDTraits> InRangeEndPD;    // "InRangeEnd"
    static StaticValuePropertyDescriptor<FloatPDTraits> OutRangeBeginPD; // "OutRangeBegin"
    static StaticValuePropertyDescriptor<FloatPDTraits> OutRangeEndPD;   // "OutRangeEnd"

    RangeFormulaBinding() noexcept;
    // A memberwise copy is enough, since the inputs are plain floats and the descriptors are
    // static; Clone relies on it.
    RangeFormulaBinding(const RangeFormulaBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;
    float Compute() override;
    bool IsFormulaInput(const PropertyDescriptor* pd) const override;

    float GetValue() const noexcept { return _value; }
    void SetValue(float value);
    float GetInRangeBegin() const noexcept { return _inRangeBegin; }
    void SetInRangeBegin(float value);
    float GetInRangeEnd() const noexcept { return _inRangeEnd; }
    void SetInRangeEnd(float value);
    float GetOutRangeBegin() const noexcept { return _outRangeBegin; }
    void SetOutRangeBegin(float value);
    float GetOutRangeEnd() const noexcept { return _outRangeEnd; }
    void SetOutRangeEnd(float value);

private:
    // These have no initialisers here; the default constructor fills them from the descriptors'
    // defaults.
    float _value;
    float _inRangeBegin;
    float _inRangeEnd;
    float _outRangeBegin;
    float _outRangeEnd;
};

} // namespace Drawing
