/*
 * Declares a formula binding that turns two numbers into a Bool. The five fields are its whole own
 * state, each paired with a static descriptor, a getter and a setter. Writes should go through the
 * setters, since these report the change under the descriptor.
 */
#pragma once

#include "Mimics/DrawingLib/Bindings/ComparisonOperator.h"
#include "Mimics/DrawingLib/Bindings/FormulaBinding.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {

// A forward declaration is enough: StaticType is only declared here and GetType returns a pointer.
class TypeDescriptor;

// The Bool outcome of comparing FirstValue with SecondValue within a
// tolerance, optionally inverted. A not-a-number operand makes the
// comparison false (true when inverted).
class ValueCompareBinding : public FormulaBinding<BoolPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<FloatPDTraits> FirstValuePD;                   // "FirstValue"
    static StaticValuePropertyDescriptor<FloatPDTraits> SecondValuePD;                  // "SecondValue"
    static StaticValuePropertyDescriptor<ComparisonOperatorPDTraits> CompareOperatorPD; // "CompareOperator"
    static StaticValuePropertyDescriptor<FloatPDTraits> CompareTolerancePD;             // "CompareTolerance"
    static StaticValuePropertyDescriptor<BoolPDTraits> InvertConditionPD;               // "InvertCondition"

    ValueCompareBinding() noexcept;
    // Clone relies on this constructor to carry over the operands and settings.
    ValueCompareBinding(const ValueCompareBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    // "2 < 5", "!(2 < 5)"; a bound operand shows its binding's text in braces.
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;
    bool Compute() override;
    // True for exactly the five descriptors above, compared by address; a null pd gives false.
    bool IsFormulaInput(const PropertyDescriptor* pd) const override;

    float GetFirstValue() const noexcept { return _firstValue; }
    void SetFirstValue(float value);
    float GetSecondValue() const noexcept { return _secondValue; }
    void SetSecondValue(float value);
    ENUM_COMPARISON_OPERATOR GetCompareOperator() const noexcept { return _compareOperator; }
    void SetCompareOperator(ENUM_COMPARISON_OPERATOR value);
    float GetCompareTolerance() const noexcept { return _compareTolerance; }
    void SetCompareTolerance(float value);
    bool GetInvertCondition() const noexcept { return _invertCondition; }
    void SetInvertCondition(bool value);

private:
    // Appends to text without clearing it, so GetDisplayName can call it once per operand on one
    // buffer.
    void AppendOperandText(StaticValuePropertyDescriptor<FloatPDTraits>& pd, float value, StringBuffer& text) const;

    float _firstValue;
    float _secondValue;
    ENUM_COMPARISON_OPERATOR _compareOperator;
    // May be zero or negative; Compute gives both a meaning of their own.
    float _compareTolerance;
    bool _invertCondition;
};

} // namespace Drawing
