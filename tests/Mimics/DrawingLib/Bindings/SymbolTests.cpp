/*
 * Exercises a symbol that holds a double, from creation by registered type name to writing its
 * value into a bound property. In between it covers when a change is announced, how text is parsed
 * and printed, and which target properties and converters the symbol accepts. Each test builds its
 * own objects, so the tests share no state and can run in any order.
 */
#include "BindingTestObjects.h"

#include "Mimics/DrawingLib/Bindings/TypedSymbol.h"
#include "Mimics/DrawingLib/ConvertParams/BoolToColorConvertParams.h"
#include "Mimics/DrawingLib/ConvertParams/NumberToStringConvertParams.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "TestSupport/LocaleGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace DrawingTests {
namespace {

using namespace Drawing;

// The context must point to an int that outlives the connection. The handler adds one for each
// event and does not look at which property changed.
void CountChange(void* context, Object*, const PropertyChange&) { ++*static_cast<int*>(context); }

TEST(SymbolTest, FactoryMakesAnEmptyDoubleSymbol)
{
    const char16_t name[] = u"DoubleSymbol";
    // The lookup takes a begin and an end pointer. The array has 13 elements with its terminator,
    // so the end is name + 12, just past the last letter.
    const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name, name + 12);
    ASSERT_EQ(type, &DoubleSymbol::StaticType);
    EXPECT_EQ(type->GetBase(), &Symbol::StaticType);
    EXPECT_EQ(Symbol::StaticType.GetFactory(), nullptr);
    const ObjectRef<Object> created = type->CreateInstance();
    auto* symbol = dynamic_cast<DoubleSymbol*>(created.Get());
    ASSERT_NE(symbol, nullptr);
    // A symbol without a value holds NaN. NaN is unequal to itself, so only isnan can test for it.
    EXPECT_TRUE(std::isnan(symbol->GetValue()));
    EXPECT_EQ(symbol->GetValueType(), 4);
    EXPECT_TRUE(symbol->GetName().IsEmpty());
    EXPECT_TRUE(symbol->GetFullName().IsEmpty());
    EXPECT_EQ(std::u16string_view(symbol->GetValueTypeName()), u"Double");
    EXPECT_FALSE(Symbol::FullNamePD.IsSerializable());
    EXPECT_EQ(Symbol::NamePD.GetDefaultValue().View(), u"Symbol");
}

TEST(SymbolTest, SetValueNotifiesOnlyForAChange)
{
    auto symbol = MakeObject<DoubleSymbol>();
    int changes = 0;
    // The counter is declared before the connection, so it is destroyed after it and the raw
    // pointer stays valid.
    const EventConnection connection = ConnectEventHandler<PropertyChangedEvent>(symbol.Get(), &CountChange, &changes);
    symbol->SetValue(1.5);
    symbol->SetValue(1.5);
    EXPECT_EQ(changes, 1);
    changes = 0;
    // NaN compares unequal even to NaN, so both writes count as changes and give 2, while writing
    // 1.5 twice gave 1.
    symbol->SetValue(std::numeric_limits<double>::quiet_NaN());
    symbol->SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(changes, 2);
}

TEST(SymbolTest, TextForms)
{
    TestSupport::ForEachTextFormLocale([] {
        auto symbol = MakeObject<DoubleSymbol>();
        EXPECT_TRUE(symbol->SetValueFromText(StringBuffer(u"2.25")));
        EXPECT_EQ(symbol->GetValue(), 2.25);
        StringBuffer text;
        symbol->GetValueText(text);
        EXPECT_EQ(text.View(), u"2.25");
        // Rejected text must leave the value alone, so 2.25 from the earlier parse is still there.
        EXPECT_FALSE(symbol->SetValueFromText(StringBuffer(u"2,5x")));
        EXPECT_EQ(symbol->GetValue(), 2.25);
        EXPECT_TRUE(symbol->CanParse(StringBuffer(u"-1e3")));
        EXPECT_FALSE(symbol->CanParse(StringBuffer(u"abc")));
    });
}

TEST(SymbolTest, FitsAndHostCodes)
{
    auto symbol = MakeObject<DoubleSymbol>();
    EXPECT_TRUE(symbol->CanBindTo(&TestTarget::BoolValuePD));
    EXPECT_TRUE(symbol->CanBindTo(&TestTarget::FloatValuePD));
    EXPECT_FALSE(symbol->CanBindTo(&TestTarget::ColorValuePD));
    EXPECT_TRUE(Symbol::AnyTypeCanBindTo(&TestTarget::CoordValuePD));
    EXPECT_FALSE(Symbol::AnyTypeCanBindTo(&TestTarget::ColorValuePD));

    auto doubleText = MakeObject<DoubleToStringConvertParams>();
    auto boolColors = MakeObject<BoolToColorConvertParams>();
    EXPECT_TRUE(symbol->AcceptsConvertParams(doubleText.Get()));
    EXPECT_FALSE(symbol->AcceptsConvertParams(boolColors.Get()));
    EXPECT_TRUE(Symbol::AnyTypeAcceptsConvertParams(doubleText.Get()));
    EXPECT_FALSE(Symbol::AnyTypeAcceptsConvertParams(boolColors.Get()));

    struct Case {
        int32_t code;
        int32_t valueType;
    };
    // The codes sit on the edges: 0 and 21 lie outside the ones that give 4, 15 is a gap between
    // 14 and 16, and -1 covers negative input.
    const Case cases[] = {{0, 5}, {1, 4}, {14, 4}, {15, 5}, {16, 4}, {20, 4}, {21, 5}, {-1, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(Symbol::ValueTypeForHostType(c.code), c.valueType) << c.code;

    const ObjectRef<Symbol> made = Symbol::CreateForValueType(4, StringBuffer(u"3:Level"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetFullName().View(), u"3:Level");
    // Host code 15 maps to value type 5, for which no symbol is made, so the caller gets an empty
    // reference.
    EXPECT_FALSE(Symbol::CreateForValueType(Symbol::ValueTypeForHostType(15), StringBuffer(u"3:Text")));
}

TEST(SymbolTest, WritesItsValueThroughTheBinding)
{
    auto target = MakeObject<TestTarget>();
    auto binding = MakeBinding<DoublePDTraits>(u"BoolValue");
    target->AppendBinding(binding.Get());
    auto symbol = MakeObject<DoubleSymbol>();
    // A non-zero value becomes true. 0.7 also tells this apart from truncation to an integer,
    // which would give 0 and so false.
    symbol->SetValue(0.7);
    symbol->WriteValueToBinding(*binding);
    EXPECT_TRUE(target->GetBoolValue());
}

} // namespace
} // namespace DrawingTests
