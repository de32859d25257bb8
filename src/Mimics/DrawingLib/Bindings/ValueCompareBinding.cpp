/*
 * Compares two float properties under a chosen operator and tolerance, and builds a readable text
 * of the comparison. Compute reads only the five fields, which the setters change through
 * SetNotified under the matching descriptor; IsFormulaInput names those same five as inputs.
 * GetDisplayName works apart from Compute: it shows the operands and operator, with a bound
 * operand represented by its binding instead of its current number.
 */
#include "Mimics/DrawingLib/Bindings/ValueCompareBinding.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

#include <cmath>

namespace Drawing {

namespace {

// "=" with a zero tolerance still accepts rounding noise below this.
constexpr double kExactEqualityMargin = 0.001;
constexpr uint32_t kDisplayTextReserve = 100;

// Holds the same five descriptors that IsFormulaInput tests; a further input to Compute belongs in
// both places.
PropertyDescriptor* const kValueComparePDs[] = {
    &ValueCompareBinding::FirstValuePD,      &ValueCompareBinding::SecondValuePD,
    &ValueCompareBinding::CompareOperatorPD, &ValueCompareBinding::CompareTolerancePD,
    &ValueCompareBinding::InvertConditionPD,
};

} // namespace

StaticValuePropertyDescriptor<FloatPDTraits> ValueCompareBinding::FirstValuePD(
    PropertyInfo{u"FirstValue",
                 u"The first value to compare. You would usually bind this to another thing, for example to a channel "
                 u"value."},
    0.0f, MemberAccessors<FloatPDTraits, &ValueCompareBinding::GetFirstValue, &ValueCompareBinding::SetFirstValue>());
StaticValuePropertyDescriptor<FloatPDTraits> ValueCompareBinding::SecondValuePD(
    PropertyInfo{u"SecondValue",
                 u"The second value to compare. You can set this property to a fixed value, and you can also bind it "
                 u"to something else."},
    1.0f, MemberAccessors<FloatPDTraits, &ValueCompareBinding::GetSecondValue, &ValueCompareBinding::SetSecondValue>());
StaticValuePropertyDescriptor<ComparisonOperatorPDTraits> ValueCompareBinding::CompareOperatorPD(
    PropertyInfo{u"CompareOperator",
                 u"Select how the two values will be compared with each other. The CompareTolerance will be added to "
                 u"the second value when '<' is selected, when '>' is selected the tolerance will be subtracted."},
    ENUM_COMPARISON_OPERATOR::Equal,
    MemberAccessors<ComparisonOperatorPDTraits, &ValueCompareBinding::GetCompareOperator,
                    &ValueCompareBinding::SetCompareOperator>());
StaticValuePropertyDescriptor<FloatPDTraits> ValueCompareBinding::CompareTolerancePD(
    PropertyInfo{u"CompareTolerance",
                 u"If the difference between the two values is lower than CompareTolerance, the outcome of the "
                 u"comparison is True."},
    0.5f,
    MemberAccessors<FloatPDTraits, &ValueCompareBinding::GetCompareTolerance,
                    &ValueCompareBinding::SetCompareTolerance>());
StaticValuePropertyDescriptor<BoolPDTraits> ValueCompareBinding::InvertConditionPD(
    PropertyInfo{u"InvertCondition", u"If this is True, the outcome of the comparison is inverted."}, false,
    MemberAccessors<BoolPDTraits, &ValueCompareBinding::GetInvertCondition,
                    &ValueCompareBinding::SetInvertCondition>());

const TypeDescriptor ValueCompareBinding::StaticType(u"ValueCompareBinding", u"Values Compare", &Binding::StaticType,
                                                     &CreateObject<ValueCompareBinding>, kValueComparePDs);

// The defaults compare 0 with 1 for equality within 0.5, so a new binding computes false: the
// difference of 1 exceeds the tolerance.
ValueCompareBinding::ValueCompareBinding() noexcept
    : _firstValue(FirstValuePD.GetDefaultValue())
    , _secondValue(SecondValuePD.GetDefaultValue())
    , _compareOperator(CompareOperatorPD.GetDefaultValue())
    , _compareTolerance(CompareTolerancePD.GetDefaultValue())
    , _invertCondition(InvertConditionPD.GetDefaultValue())
{}

const TypeDescriptor* ValueCompareBinding::GetType() const { return &StaticType; }

const char16_t* ValueCompareBinding::GetDescription() const
{
    return u"Binds the property to the Bool outcome of a comparison.";
}

// Copies through the defaulted copy constructor, so a field added to the class needs no extra line
// here.
ObjectRef<Object> ValueCompareBinding::Clone() const { return MakeObject<ValueCompareBinding>(*this); }

// Works out the plain outcome first and applies the inversion once at the end, so each operator
// case can ignore it. With both values at 5 and a tolerance of 0.5, the equal, less and greater
// cases all hold, because the tolerance widens each of them.
bool ValueCompareBinding::Compute()
{
    // Comparisons with not-a-number are false by themselves.
    const float difference = std::fabs(_firstValue - _secondValue);
    // The sign of the tolerance counts only for less and greater, where a negative one narrows the
    // match; the equal case takes its absolute value.
    const float tolerance = _compareTolerance;
    bool outcome = false;
    switch (_compareOperator) {
    case ENUM_COMPARISON_OPERATOR::Equal:
        // The limit is inclusive for a nonzero tolerance: 1 and 1.5 are equal within 0.5. The
        // fixed margin applies only at exactly zero and is exclusive, so a difference of 0.0005
        // passes there, while a tolerance of 0.0001 is used as given and rejects it.
        outcome = tolerance == 0.0f ? difference < kExactEqualityMargin : difference <= std::fabs(tolerance);
        break;
    case ENUM_COMPARISON_OPERATOR::Less:
        // With a second value of 5 and a tolerance of 0.5 the bound is 5.5: 5.2 passes, 5.5 itself
        // does not.
        outcome = _firstValue < _secondValue + tolerance;
        break;
    case ENUM_COMPARISON_OPERATOR::Greater:
        // The mirror case: 5 and 0.5 put the bound at 4.5, so 4.6 passes and 4.5 does not.
        outcome = _firstValue > _secondValue - tolerance;
        break;
    // If execution goes on after the assert, the outcome is still false, and inversion turns it
    // into true.
    default:
        DRAWING_ASSERT_TEXT("Not implemented.");
        break;
    }
    return _invertCondition ? !outcome : outcome;
}

bool ValueCompareBinding::IsFormulaInput(const PropertyDescriptor* pd) const
{
    return pd == &FirstValuePD || pd == &SecondValuePD || pd == &CompareOperatorPD || pd == &CompareTolerancePD
        || pd == &InvertConditionPD;
}

// Assembles first operand, operator name and second operand, separated by spaces. The tolerance
// does not appear, so two bindings that differ only in tolerance have the same text.
StringBuffer ValueCompareBinding::GetDisplayName() const
{
    StringBuffer text;
    // Asks for room up front, then sets the length back to zero so that the appends start from an
    // empty text.
    text.GetBuffer(kDisplayTextReserve);
    text.ReleaseBuffer(0);
    if (_invertCondition)
        text.Append(u"!(");
    AppendOperandText(FirstValuePD, _firstValue, text);
    text.Append(u" ");
    const EnumNameValuePair* name = FindEnumValue(kComparisonOperatorNames, static_cast<int32_t>(_compareOperator));
    // An operator value without a table entry adds nothing, which leaves just the two spaces
    // between the operands.
    if (name != nullptr)
        text.Append(name->name);
    text.Append(u" ");
    AppendOperandText(SecondValuePD, _secondValue, text);
    // Tests the same flag as the opening part, which keeps the parentheses paired.
    if (_invertCondition)
        text.Append(u")");
    return text;
}

void ValueCompareBinding::AppendOperandText(StaticValuePropertyDescriptor<FloatPDTraits>& pd, float value,
                                            StringBuffer& text) const
{
    // The lookup is by descriptor, so pd and value must belong to the same operand. When the
    // binding found is itself a comparison, its text nests, as in "{2 < 5} < 1".
    if (const Binding* operandBinding = FindBindingForProperty(&pd))
        text.AppendFormat(u"{%s}", operandBinding->GetDisplayName());
    else
        text.AppendFormat(u"%g", static_cast<double>(value));
}

void ValueCompareBinding::SetFirstValue(float value)
{
    SetNotified(_firstValue, value, &FirstValuePD, InvalidationMode::None);
}

void ValueCompareBinding::SetSecondValue(float value)
{
    SetNotified(_secondValue, value, &SecondValuePD, InvalidationMode::None);
}

void ValueCompareBinding::SetCompareOperator(ENUM_COMPARISON_OPERATOR value)
{
    SetNotified(_compareOperator, value, &CompareOperatorPD, InvalidationMode::None);
}

void ValueCompareBinding::SetCompareTolerance(float value)
{
    SetNotified(_compareTolerance, value, &CompareTolerancePD, InvalidationMode::None);
}

void ValueCompareBinding::SetInvertCondition(bool value)
{
    SetNotified(_invertCondition, value, &InvertConditionPD, InvalidationMode::None);
}

} // namespace Drawing
