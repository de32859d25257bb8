/*
 * Tests the bindings that compute their value from their own inputs: linear range mapping,
 * multiply and add, and comparison. A formula is appended to a target and becomes active when the
 * target is attached to a provider; from then on each input change recomputes the result and
 * writes it to the named property. Tables of cases run under several locales, with inputs given as
 * text. The later tests cover when writes happen, formulas feeding formulas, feedback loops,
 * cloning and converters. Targets are detached before their provider goes away.
 */
#include "Mimics/DrawingLib/Bindings/BindingTestObjects.h"
#include "Mimics/DrawingLib/Bindings/FormulaTestObjects.h"

#include "Mimics/DrawingLib/Bindings/BackgroundDataProvider.h"
#include "Mimics/DrawingLib/Bindings/RangeFormulaBinding.h"
#include "Mimics/DrawingLib/Bindings/UnitConversionBinding.h"
#include "Mimics/DrawingLib/Bindings/ValueCompareBinding.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "TestSupport/LocaleGuard.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

namespace DrawingTests {
namespace {

using namespace Drawing;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// (property name, text form) pairs set through the property descriptors, as
// a page file would.
using Inputs = std::vector<std::pair<std::u16string_view, std::u16string_view>>;

// Applies the pairs in order; on an active formula each one causes a new evaluation, so only the
// state after the last pair matters to callers. A failed ASSERT leaves this helper but not the
// calling test, which goes on and probably fails again at its own check.
void SetInputs(Object* object, const Inputs& inputs)
{
    for (const auto& [name, text] : inputs) {
        // Names and texts are passed as begin and end pointers, so no terminating zero is needed.
        PropertyDescriptor* pd = object->FindPropertyDescriptor(name.data(), name.data() + name.size());
        ASSERT_NE(pd, nullptr);
        ASSERT_TRUE(pd->AsValuePropertyDescriptor()->SetValueFromText(object, text.data(), text.data() + text.size()))
            << std::string(text.begin(), text.end());
    }
}

// Chooses the comparison by the kind of expected value. NaN is unequal even to itself, so it needs
// isnan. EXPECT_FLOAT_EQ tolerates a few units in the last place and would accept the largest
// finite float for infinity, so infinity is compared exactly.
void ExpectSameFloat(float actual, float expected)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << actual;
    else if (std::isinf(expected))
        EXPECT_EQ(actual, expected);
    else
        EXPECT_FLOAT_EQ(actual, expected);
}

// A target attached to a provider that starts formula bindings.
class FormulaBindingTest : public ::testing::Test {
protected:
    // A test may already have detached; Detach checks for a provider first, so calling it twice
    // does no harm.
    void TearDown() override { Detach(); }

    template <class B>
    ObjectRef<B> Bind(const char16_t* property)
    {
        auto binding = MakeObject<B>();
        binding->SetTargetPropertyName(StringBuffer(property));
        target->AppendBinding(binding.Get());
        return binding;
    }
    void Attach() { target->AttachDataProvider(&provider); }
    void Detach()
    {
        if (target->GetDataProvider() != nullptr)
            target->DetachDataProvider(&provider);
    }

    // Declared before the target, so the provider is destroyed after it.
    FormulaDataProvider provider;
    ObjectRef<FormulaTarget> target = MakeObject<FormulaTarget>();
};

// Text inputs for one formula and the float that should end up in the target property.
struct FloatFormulaCase {
    const char* name;
    Inputs inputs;
    float expected;
};

// Each case in every text-form locale, through a fresh owner whose Float
// property a formula of type B drives.
template <class B, std::size_t N>
void ExpectFloatFormulaCases(const FloatFormulaCase (&cases)[N])
{
    // Parsing must not depend on the locale: 1.8 has to be read with a dot even where numbers are
    // written with a comma.
    TestSupport::ForEachTextFormLocale([&] {
        for (const FloatFormulaCase& c : cases) {
            SCOPED_TRACE(c.name);
            auto owner = MakeObject<FormulaTarget>();
            auto formula = MakeObject<B>();
            formula->SetTargetPropertyName(StringBuffer(u"Float"));
            owner->AppendBinding(formula.Get());
            FormulaDataProvider dp;
            owner->AttachDataProvider(&dp);
            // Inputs are set after attaching, so the result arrives through the recalculation on
            // change and not through activation.
            SetInputs(formula.Get(), c.inputs);
            ExpectSameFloat(owner->GetFloat(), c.expected);
            // The provider is declared after the owner and dies first, so the owner has to let go
            // of it here.
            owner->DetachDataProvider(&dp);
        }
    });
}

// The rows follow OutRangeBegin + (Value - InRangeBegin) / (InRangeEnd - InRangeBegin) *
// (OutRangeEnd - OutRangeBegin). For the reversed input range, (2.5 - 10) / (0 - 10) is 0.75,
// which gives 75. An empty input range divides by zero: 1 / 0 is infinite and 0 / 0 is NaN, and
// both reach the target instead of being replaced.
const FloatFormulaCase kRangeCases[] = {
    {"defaults map onto themselves", {{u"Value", u"50"}}, 50.0f},
    {"no clamping above the range",
     {{u"InRangeBegin", u"0"},
      {u"InRangeEnd", u"10"},
      {u"OutRangeBegin", u"0"},
      {u"OutRangeEnd", u"100"},
      {u"Value", u"12"}},
     120.0f},
    {"below the range",
     {{u"InRangeBegin", u"0"},
      {u"InRangeEnd", u"10"},
      {u"OutRangeBegin", u"0"},
      {u"OutRangeEnd", u"100"},
      {u"Value", u"-1.5"}},
     -15.0f},
    {"reversed input range",
     {{u"InRangeBegin", u"10"},
      {u"InRangeEnd", u"0"},
      {u"OutRangeBegin", u"0"},
      {u"OutRangeEnd", u"100"},
      {u"Value", u"2.5"}},
     75.0f},
    {"reversed output range",
     {{u"InRangeBegin", u"0"},
      {u"InRangeEnd", u"10"},
      {u"OutRangeBegin", u"100"},
      {u"OutRangeEnd", u"0"},
      {u"Value", u"2.5"}},
     75.0f},
    {"empty input range off its point is infinite",
     {{u"InRangeBegin", u"5"}, {u"InRangeEnd", u"5"}, {u"Value", u"6"}},
     kInf},
    {"empty input range on its point is not a number",
     {{u"InRangeBegin", u"5"}, {u"InRangeEnd", u"5"}, {u"Value", u"5"}},
     kNaN},
    {"empty output range", {{u"OutRangeBegin", u"7"}, {u"OutRangeEnd", u"7"}, {u"Value", u"33"}}, 7.0f},
    {"not-a-number input", {{u"Value", u"----"}}, kNaN},
};

TEST_F(FormulaBindingTest, RangeFormulaMapsLinearlyWithoutClamping)
{
    ExpectFloatFormulaCases<RangeFormulaBinding>(kRangeCases);
}

// The result is A * X + B. The first row needs A to start at 1 and B at 0; the second gives 1.8 *
// 100 + 32 = 212, the third -2 * 3 + 0.5 = -5.5. In the last row 1e39 is beyond the largest float,
// so infinity is written.
const FloatFormulaCase kUnitConversionCases[] = {
    {"new binding passes X through", {{u"X", u"42.5"}}, 42.5f},
    {"Celsius to Fahrenheit", {{u"A", u"1.8"}, {u"B", u"32"}, {u"X", u"100"}}, 212.0f},
    {"negative multiplier", {{u"A", u"-2"}, {u"B", u"0.5"}, {u"X", u"3"}}, -5.5f},
    {"not-a-number input", {{u"A", u"2"}, {u"X", u"----"}}, kNaN},
    {"overflow of single precision", {{u"A", u"1e38"}, {u"X", u"10"}}, kInf},
};

TEST_F(FormulaBindingTest, UnitConversionMultipliesAndAdds)
{
    ExpectFloatFormulaCases<UnitConversionBinding>(kUnitConversionCases);
}

// Calls Compute directly, without target or provider. The inputs are exactly representable as
// floats, so a difference can only come from the calculation. Above 16777216 floats are 2 apart,
// which makes a second rounding visible.
TEST(UnitConversionTest, RoundsOnceFromExtendedPrecision)
{
    auto formula = MakeObject<UnitConversionBinding>();
    // 3 * 5592405.5 = 16777216.5 is no float: rounded before the adder it
    // would end at 16777216, rounded once the sum 16777217.5 gives 16777218.
    formula->SetA(3.0f);
    formula->SetX(5592405.5f);
    formula->SetB(1.0f);
    EXPECT_EQ(formula->Compute(), 16777218.0f);
}

// Text inputs for one comparison and its outcome after any inversion.
struct CompareCase {
    const char* name;
    Inputs inputs;
    bool expected;
};

// Rows that omit an input use its default; they fit a second value of 1, a tolerance of 0.5 and
// the operator "=". For "<" the tolerance moves the bound up: 1.4 < 1 + 0.5 holds, 1.6 does not,
// and with -0.5 the bound drops to 0.5, so 0.6 fails. For ">" it moves down: 0.6 > 1 - 0.5 holds.
// "=" uses the absolute tolerance, and at zero still accepts 0.0005 but not 0.01. Inversion comes
// last, so a NaN comparison, which is false, turns true.
const CompareCase kCompareCases[] = {
    {"= outside the default tolerance", {{u"FirstValue", u"0"}, {u"SecondValue", u"1"}}, false},
    {"= inside the default tolerance", {{u"FirstValue", u"0.6"}, {u"SecondValue", u"1"}}, true},
    {"= on the tolerance", {{u"FirstValue", u"0.5"}, {u"SecondValue", u"1"}}, true},
    {"= zero tolerance, tiny difference", {{u"CompareTolerance", u"0"}, {u"FirstValue", u"0.9995"}}, true},
    {"= zero tolerance, real difference", {{u"CompareTolerance", u"0"}, {u"FirstValue", u"0.99"}}, false},
    {"= negative tolerance as its absolute value", {{u"CompareTolerance", u"-0.5"}, {u"FirstValue", u"0.6"}}, true},
    {"< within the tolerance above", {{u"CompareOperator", u"<"}, {u"FirstValue", u"1.4"}}, true},
    {"< beyond the tolerance", {{u"CompareOperator", u"<"}, {u"FirstValue", u"1.6"}}, false},
    {"< negative tolerance lowers the bound",
     {{u"CompareOperator", u"<"}, {u"CompareTolerance", u"-0.5"}, {u"FirstValue", u"0.6"}},
     false},
    {"> within the tolerance below", {{u"CompareOperator", u">"}, {u"FirstValue", u"0.6"}}, true},
    {"> beyond the tolerance", {{u"CompareOperator", u">"}, {u"FirstValue", u"0.4"}}, false},
    {"> negative tolerance raises the bound",
     {{u"CompareOperator", u">"}, {u"CompareTolerance", u"-0.5"}, {u"FirstValue", u"1.4"}},
     false},
    {"inverted", {{u"FirstValue", u"0.6"}, {u"InvertCondition", u"True"}}, false},
    {"inverted false", {{u"FirstValue", u"3"}, {u"InvertCondition", u"true"}}, true},
    {"not-a-number first value", {{u"FirstValue", u"----"}}, false},
    {"not-a-number second value, <", {{u"CompareOperator", u"<"}, {u"SecondValue", u"----"}}, false},
    {"not-a-number tolerance, >",
     {{u"CompareOperator", u">"}, {u"CompareTolerance", u"----"}, {u"FirstValue", u"5"}},
     false},
    {"not-a-number inverted", {{u"FirstValue", u"----"}, {u"InvertCondition", u"True"}}, true},
};

TEST_F(FormulaBindingTest, ValueCompareTable)
{
    TestSupport::ForEachTextFormLocale([&] {
        for (const CompareCase& c : kCompareCases) {
            SCOPED_TRACE(c.name);
            auto owner = MakeObject<FormulaTarget>();
            // Both properties start at the opposite of the expected outcome, so a formula that
            // never writes fails the test.
            owner->SetBool(!c.expected);
            owner->SetInt32(c.expected ? 0 : 1);
            std::vector<ObjectRef<ValueCompareBinding>> formulas;
            // The same comparison drives a Bool and an integer property, to check that true
            // arrives as 1 and false as 0.
            for (const char16_t* property : {u"Bool", u"Int32"}) {
                auto formula = MakeObject<ValueCompareBinding>();
                formula->SetTargetPropertyName(StringBuffer(property));
                // Here the inputs are set before attaching, so the single write at activation must
                // already give the right result.
                SetInputs(formula.Get(), c.inputs);
                owner->AppendBinding(formula.Get());
                formulas.push_back(formula);
            }
            FormulaDataProvider dp;
            owner->AttachDataProvider(&dp);
            EXPECT_EQ(owner->GetBool(), c.expected);
            EXPECT_EQ(owner->GetInt32(), c.expected ? 1 : 0);
            owner->DetachDataProvider(&dp);
        }
    });
}

TEST(ValueCompareTest, AnOperatorWithoutNameIsReportedAndCountsAsFalse)
{
    // Keeps the report from ending the test, so the fallback result can be checked.
    TestSupport::RecordingFatalReporter reports;
    auto formula = MakeObject<ValueCompareBinding>();
    formula->SetFirstValue(1.0f);
    // The value 7 matches no operator. FirstValue 1 would pass as equal under the defaults, so a
    // false result also rules out a silent fallback to "=".
    formula->SetCompareOperator(static_cast<ENUM_COMPARISON_OPERATOR>(7));
    EXPECT_FALSE(formula->Compute());
    EXPECT_TRUE(reports.HasExpression(u"Not implemented."));
    // The fallback false is inverted like a normal outcome.
    formula->SetInvertCondition(true);
    EXPECT_TRUE(formula->Compute());
}

TEST(ValueCompareTest, OperatorIsReadAndWrittenByName)
{
    auto formula = MakeObject<ValueCompareBinding>();
    ValuePropertyDescriptor* pd = &ValueCompareBinding::CompareOperatorPD;
    EXPECT_EQ(std::u16string_view(pd->GetDataTypeName()), u"ComparisonOperator");
    const std::u16string_view greater = u">";
    ASSERT_TRUE(pd->SetValueFromText(formula.Get(), greater.data(), greater.data() + greater.size()));
    EXPECT_EQ(formula->GetCompareOperator(), ENUM_COMPARISON_OPERATOR::Greater);
    // Begins with a valid operator but is no name itself. It must be refused as a whole, and the
    // operator set before must remain.
    const std::u16string_view unknown = u">=";
    EXPECT_FALSE(pd->SetValueFromText(formula.Get(), unknown.data(), unknown.data() + unknown.size()));
    EXPECT_EQ(formula->GetCompareOperator(), ENUM_COMPARISON_OPERATOR::Greater);
}

TEST(ValueCompareTest, DisplayTextShowsTheComparison)
{
    // The numbers in the text must look the same in each locale, so 0.25 keeps its dot.
    TestSupport::ForEachTextFormLocale([] {
        auto formula = MakeObject<ValueCompareBinding>();
        formula->SetFirstValue(2.0f);
        formula->SetSecondValue(5.0f);
        formula->SetCompareOperator(ENUM_COMPARISON_OPERATOR::Less);
        EXPECT_EQ(formula->GetDisplayName().View(), u"2 < 5");
        formula->SetInvertCondition(true);
        EXPECT_EQ(formula->GetDisplayName().View(), u"!(2 < 5)");
        formula->SetInvertCondition(false);
        formula->SetSecondValue(0.25f);

        // Once a binding drives FirstValue, the text shows that binding in braces in place of the
        // stored number. No provider is needed for this; appending the operand is enough.
        auto operand = MakeObject<UnitConversionBinding>();
        operand->SetTargetPropertyName(StringBuffer(u"FirstValue"));
        formula->AppendBinding(operand.Get());
        EXPECT_EQ(formula->GetDisplayName().View(), u"{UnitConversionBinding} < 0.25");
    });
}

// Looks each type up by class name and creates an instance through its factory, so a missing
// registration fails here before a page that uses it would.
TEST(FormulaTypesTest, RegisteredWithTheirPropertiesAfterTheBindingOnes)
{
    // Expected names, the full property list in order, and the description of one registered type.
    struct TypeCase {
        const char16_t* className;
        const char16_t* displayName;
        std::vector<std::u16string_view> properties;
        const char16_t* description;
    };
    // Shared by two rows: the range and the unit conversion formula are expected to return the
    // same description.
    const char16_t* rangeText
        = u"Binds the property to a value converted from an \"input\" range to an \"output\" range.";
    const TypeCase cases[] = {
        {u"RangeFormulaBinding",
         u"Range Formula",
         {u"Bindings", u"ConvertParams", u"TargetPropertyName", u"Value", u"InRangeBegin", u"InRangeEnd",
          u"OutRangeBegin", u"OutRangeEnd"},
         rangeText},
        {u"UnitConversionBinding",
         u"Unit Conversion Formula",
         {u"Bindings", u"ConvertParams", u"TargetPropertyName", u"X", u"A", u"B"},
         rangeText},
        {u"ValueCompareBinding",
         u"Values Compare",
         {u"Bindings", u"ConvertParams", u"TargetPropertyName", u"FirstValue", u"SecondValue", u"CompareOperator",
          u"CompareTolerance", u"InvertCondition"},
         u"Binds the property to the Bool outcome of a comparison."},
    };
    for (const TypeCase& c : cases) {
        const std::u16string_view name(c.className);
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name.data(), name.data() + name.size());
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(std::u16string_view(type->GetDisplayName()), c.displayName);
        EXPECT_EQ(type->GetBase(), &Binding::StaticType);
        const ObjectRef<Object> object = type->CreateInstance();
        auto* binding = dynamic_cast<Binding*>(object.Get());
        ASSERT_NE(binding, nullptr);
        EXPECT_EQ(std::u16string_view(binding->GetDescription()), c.description);
        std::vector<std::u16string_view> names;
        // Lists inherited properties too, from the base outwards: Bindings first, then the two of
        // Binding, then those of the formula. The comparison covers order as well as content.
        for (PropertyDescriptor* pd : object->GetPropertyDescriptors())
            names.emplace_back(pd->GetName());
        EXPECT_EQ(names, c.properties);
    }
    // An instance shows its class name here, not the display name "Range Formula" that its type is
    // registered with.
    EXPECT_EQ(MakeObject<RangeFormulaBinding>()->GetDisplayName().View(), u"RangeFormulaBinding");
}

TEST_F(FormulaBindingTest, InputsWriteOnlyWhileRegistered)
{
    auto formula = Bind<UnitConversionBinding>(u"Float");
    // Stored but not written: before attaching there is no provider, so the formula is inactive.
    formula->SetX(3.0f);
    EXPECT_EQ(target->writes, 0);
    EXPECT_FALSE(formula->IsActive());

    Attach();
    EXPECT_TRUE(formula->IsActive());
    // Activation computes 1 * 3 + 0 from the input set earlier and writes it once.
    EXPECT_EQ(target->GetFloat(), 3.0f);
    EXPECT_EQ(target->writes, 1);

    // The same result is written again; the target decides it did not change.
    formula->SetB(0.0f);
    EXPECT_EQ(target->writes, 1);
    // Two real changes follow: 2 * 3 + 0 = 6, then 2 * 3 - 6 = 0, which raises the count from 1 to
    // 3.
    formula->SetA(2.0f);
    formula->SetB(-6.0f);
    EXPECT_EQ(target->GetFloat(), 0.0f);
    EXPECT_EQ(target->writes, 3);
    // Naming the same property again must not produce another counted write.
    formula->SetTargetPropertyName(StringBuffer(u"Float"));
    EXPECT_EQ(target->writes, 3);

    Detach();
    EXPECT_FALSE(formula->IsActive());
    // Would give 2 * 10 - 6 = 14 if the formula were still active; the target keeps 0.
    formula->SetX(10.0f);
    EXPECT_EQ(target->writes, 3);
    EXPECT_EQ(target->GetFloat(), 0.0f);
}

TEST_F(FormulaBindingTest, ChainedFormulasEvaluateDepthFirst)
{
    auto compare = Bind<ValueCompareBinding>(u"Bool");
    compare->SetCompareOperator(ENUM_COMPARISON_OPERATOR::Greater);
    // With zero tolerance the bound is 100 itself, so the outcome switches between the two
    // temperatures used below.
    compare->SetCompareTolerance(0.0f);
    compare->SetSecondValue(100.0f);
    auto celsius = MakeObject<UnitConversionBinding>();
    celsius->SetTargetPropertyName(StringBuffer(u"FirstValue"));
    celsius->SetA(1.8f);
    celsius->SetB(32.0f);
    // The conversion is appended to the comparison, not to the target, so its result becomes an
    // input of the outer formula.
    compare->AppendBinding(celsius.Get());
    Attach();
    // X is still 0, so the inner formula gives 32, and 32 > 100 is false. The inner value has to
    // be there before the outer formula is judged.
    EXPECT_EQ(compare->GetFirstValue(), 32.0f);
    EXPECT_FALSE(target->GetBool());

    // 1.8 * 40 + 32 = 104 passes into FirstValue, which makes the comparison recompute and turn
    // true within this one call.
    celsius->SetX(40.0f);
    EXPECT_FLOAT_EQ(compare->GetFirstValue(), 104.0f);
    EXPECT_TRUE(target->GetBool());
    EXPECT_EQ(compare->GetDisplayName().View(), u"{UnitConversionBinding} > 100");
}

// Follows FloatValue of a target into a formula input, closing a loop from
// the formula's output back to its own input.
class FeedbackBinding {
public:
    // Passes this as the handler's context, so the object must not move while connected. Target
    // and input are not owned and must outlive it.
    FeedbackBinding(FormulaTarget* target, Binding* input)
        : _target(target)
        , _input(input)
        , _connection(ConnectEventHandler<PropertyChangedEvent>(target, &OnChanged, this))
    {}

    // Number of changes passed on; tests use it to show that the loop stops.
    int forwarded = 0;

private:
    static void OnChanged(void* context, Object*, const PropertyChange& change)
    {
        auto* self = static_cast<FeedbackBinding*>(context);
        // The target reports changes of its other properties through the same event; only Float
        // closes the loop.
        if (change.pd != &FormulaTarget::FloatPD)
            return;
        ++self->forwarded;
        // The cast result is used unchecked, so the input must be a binding that implements
        // IBinding.
        WriteValueToBinding<FloatPDTraits>(*dynamic_cast<IBinding*>(self->_input), self->_target->GetFloat());
    }

    FormulaTarget* _target;
    Binding* _input;
    EventConnection _connection;
};

TEST_F(FormulaBindingTest, OutputFedBackIntoItsOwnInputIsEvaluatedOnce)
{
    auto formula = Bind<UnitConversionBinding>(u"Float");
    formula->SetB(1.0f);
    auto input = MakeBinding<FloatPDTraits>(u"X");
    formula->AppendBinding(input.Get());
    // Connected before Attach, so the very first write, made on activation, is already fed back.
    FeedbackBinding feedback(target.Get(), input.Get());
    Attach();
    // Activation writes 0 + 1; the target feeds 1 back into X, whose own
    // evaluation is skipped while the first write is under way.
    EXPECT_EQ(target->GetFloat(), 1.0f);
    EXPECT_EQ(formula->GetX(), 1.0f);

    // 5 gives 5 + 1 = 6, and 6 is fed back into X without another evaluation. If the feedback were
    // evaluated, each result would raise the next by 1 and the loop would not settle.
    input->Write(5.0f);
    EXPECT_EQ(target->GetFloat(), 6.0f);
    EXPECT_EQ(formula->GetX(), 6.0f);
    // One forward from activation and one from the write of 5.
    EXPECT_EQ(feedback.forwarded, 2);

    // A later change is evaluated again as usual.
    formula->SetA(2.0f);
    EXPECT_EQ(target->GetFloat(), 13.0f);
    EXPECT_EQ(formula->GetX(), 13.0f);
}

TEST_F(FormulaBindingTest, CloneCopiesInputsAndActiveFlag)
{
    auto formula = Bind<RangeFormulaBinding>(u"Float");
    formula->SetInRangeBegin(1.0f);
    formula->SetOutRangeEnd(7.0f);
    formula->SetValue(3.0f);
    Attach();
    const ObjectRef<Object> clone = formula->Clone();
    auto* copy = dynamic_cast<RangeFormulaBinding*>(clone.Get());
    ASSERT_NE(copy, nullptr);
    // The flag is copied as it stands, although the clone has no target and was never attached
    // itself.
    EXPECT_TRUE(copy->IsActive());
    EXPECT_EQ(copy->GetTargetObject(), nullptr);
    EXPECT_EQ(copy->GetInRangeBegin(), 1.0f);
    EXPECT_EQ(copy->GetOutRangeEnd(), 7.0f);
    EXPECT_EQ(copy->GetValue(), 3.0f);
    // Compares the results as well, which also covers the inputs left at their defaults.
    EXPECT_EQ(copy->Compute(), formula->Compute());
}

TEST_F(FormulaBindingTest, ComparisonColoursThroughAConverter)
{
    auto compare = Bind<ValueCompareBinding>(u"Color");
    auto colours = MakeObject<TestBoolToColorConvertParams>();
    // The converter is set after the binding has joined its target, and the binding must still
    // find the way from Bool to Color.
    compare->SetConvertParams(colours.Get());
    EXPECT_TRUE(compare->CanWrite());
    Attach();
    // With the default inputs 0 and 1 differ by more than the tolerance of 0.5, so the outcome is
    // false. At 0.75 the difference is 0.25 and the colour changes.
    EXPECT_EQ(target->GetColor(), colours->falseColor);
    compare->SetFirstValue(0.75f);
    EXPECT_EQ(target->GetColor(), colours->trueColor);
}

TEST_F(FormulaBindingTest, FloatFormulaWritesNumericTargetsDirectlyAndNeedsAConverterForOthers)
{
    auto toCoord = Bind<RangeFormulaBinding>(u"Coord");
    auto toUInt = Bind<RangeFormulaBinding>(u"UInt32");
    auto toColor = Bind<RangeFormulaBinding>(u"Color");
    // A marker colour that must survive, since the formula aimed at Color has no converter.
    target->SetColor(Color::Grid);
    for (RangeFormulaBinding* formula : {toCoord.Get(), toUInt.Get(), toColor.Get()})
        formula->SetValue(41.6f);
    Attach();
    EXPECT_FLOAT_EQ(target->GetCoord(), 41.6f);
    // The float is rounded to the nearest integer: 41.6 becomes 42, where truncation would give
    // 41.
    EXPECT_EQ(target->GetUInt32(), 42u);
    EXPECT_FALSE(toColor->CanWrite());
    EXPECT_EQ(target->GetColor(), Color::Grid);
}

TEST(FormulaBackgroundTest, BackgroundProviderStartsAndStopsFormulas)
{
    const ObjectRef<BackgroundDataProvider> background = BackgroundDataProvider::Create(nullptr);
    auto target = MakeObject<FormulaTarget>();
    auto formula = MakeObject<UnitConversionBinding>();
    formula->SetTargetPropertyName(StringBuffer(u"Coord"));
    // X stays at 0, so the result is B alone, and the 4 in Coord can come only from the evaluation
    // at attach.
    formula->SetB(4.0f);
    target->AppendBinding(formula.Get());
    target->AttachDataProvider(background.Get());
    EXPECT_TRUE(formula->IsActive());
    EXPECT_EQ(target->GetCoord(), 4.0f);
    target->DetachDataProvider(background.Get());
    EXPECT_FALSE(formula->IsActive());
    // After detaching, the provider must hold no pointer to the formula, which is released at the
    // end of the test.
    EXPECT_FALSE(background->AnyBindingRegistered());
}

} // namespace
} // namespace DrawingTests
