/*
 * Checks the converters that turn a patrol timer's status, or a plain unsigned number, into a
 * colour, a text or a flag, and back again. The tests make their own converter objects, call
 * Convert or ConvertBack on an output variable and compare what was written. Flags, statuses and
 * numbers are often preset to a value the call must replace, so an output left alone can be told
 * from one written. Properties are changed through the static descriptors, which lets the same
 * file check when a change event is raised.
 */
#include "ConverterTestSupport.h"

#include "Mimics/DrawingLib/ConvertParams/PatrolTimerStatusConvertParams.h"
#include "Mimics/DrawingLib/ConvertParams/ZeroNonZeroConvertParams.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "TestSupport/LocaleGuard.h"

#include <gtest/gtest.h>

namespace DrawingTests {
namespace {

using namespace Drawing;

// Casts with no range check, so the tables can hold statuses outside the enumeration, such as 7,
// -1 or 9.
PatrolTimerStatus Status(int32_t value) { return static_cast<PatrolTimerStatus>(value); }

// The context is the address of an int in the test, which must live as long as the connection
// does.
void CountChange(void* context, Object*, const PropertyChange&) { ++*static_cast<int*>(context); }

TEST(PatrolTimerConvertParamsTest, StatusToValues)
{
    auto colors = MakeObject<PatrolTimerStatusToColorConvertParams>();
    auto texts = MakeObject<PatrolTimerStatusToStringConvertParams>();
    auto bools = MakeObject<PatrolTimerStatusToBoolConvertParams>();
    struct Case {
        int32_t status;
        Color color;
        const char* text;
        bool flag;
    };
    const Case cases[] = {
        {0, Color::Gray, "Off", false},
        {1, Color::NoAlarmGreen, "Running", true},
        {2, Color::Yellow, "Warning", true},
        {3, Color::AlarmRed, "Alarm", true},
        // Outside the enumeration: as Off.
        {7, Color::Gray, "Off", false},
        {-1, Color::Gray, "Off", false},
    };
    // The whole table runs once per locale with the same expected texts, so a text that followed
    // the locale would fail here.
    TestSupport::ForEachTextFormLocale([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.status);
            Color color;
            StringBuffer text;
            // Starts as the opposite of the expected flag, so a Convert that writes nothing fails.
            bool flag = !c.flag;
            colors->Convert(Status(c.status), color);
            texts->Convert(Status(c.status), text);
            bools->Convert(Status(c.status), flag);
            EXPECT_EQ(color, c.color);
            EXPECT_EQ(Utf8(text), c.text);
            EXPECT_EQ(flag, c.flag);
        }
    });
}

TEST(PatrolTimerConvertParamsTest, ReadBackTakesFirstEqualState)
{
    auto texts = MakeObject<PatrolTimerStatusToStringConvertParams>();
    struct TextCase {
        const char16_t* text;
        int32_t expected;
    };
    // An expected 9 means the preset status was left untouched. "warning" differs from "Warning"
    // only in case, so the match is case-sensitive, and the empty text matches no state.
    const TextCase textCases[] = {{u"Warning", 2}, {u"warning", 9}, {u"Alarm", 3}, {u"Off", 0}, {u"", 9}};
    for (const TextCase& c : textCases) {
        PatrolTimerStatus status = Status(9);
        texts->ConvertBack(StringBuffer(c.text), status);
        EXPECT_EQ(static_cast<int32_t>(status), c.expected) << Utf8(c.text);
    }

    auto colors = MakeObject<PatrolTimerStatusToColorConvertParams>();
    // Warning now shares its colour with Running. The states are tried in ascending order, so
    // green reads back as Running (1) and not as Warning (2).
    PatrolTimerStatusToColorConvertParams::WhenWarningPD.SetValue(colors.Get(), Color::NoAlarmGreen);
    PatrolTimerStatus status = Status(9);
    colors->ConvertBack(Color::NoAlarmGreen, status);
    EXPECT_EQ(status, PatrolTimerStatus::Running);

    auto bools = MakeObject<PatrolTimerStatusToBoolConvertParams>();
    bools->ConvertBack(false, status);
    EXPECT_EQ(status, PatrolTimerStatus::Off);
    // True belongs to Running, Warning and Alarm alike; the first of them, Running, is the one
    // read back.
    bools->ConvertBack(true, status);
    EXPECT_EQ(status, PatrolTimerStatus::Running);
}

TEST(PatrolTimerConvertParamsTest, RegistrationAndChangeEvents)
{
    const auto& texts = PatrolTimerStatusToStringConvertParams::StaticType;
    // The registered name says ToText where the C++ class says ToString, so the two must not be
    // assumed to match.
    EXPECT_EQ(Utf8(texts.GetClassName()), "PatrolTimerStatusToTextConvertParams");
    EXPECT_EQ(Utf8(texts.GetDisplayName()), "Patrol Timer Status Texts");
    ASSERT_EQ(texts.GetDescriptors().size(), 4u);
    EXPECT_EQ(Utf8(texts.GetDescriptors()[3]->GetName()), "TextWhenAlarmPD");
    EXPECT_EQ(Utf8(PatrolTimerStatusToColorConvertParams::StaticType.GetDisplayName()), "Patrol Timer Status colors");
    EXPECT_EQ(Utf8(PatrolTimerStatusToBoolConvertParams::StaticType.GetDisplayName()), "Patrol Timer Status");

    auto colors = MakeObject<PatrolTimerStatusToColorConvertParams>();
    int colorChanges = 0;
    const EventConnection c1 = ConnectEventHandler<PropertyChangedEvent>(colors.Get(), &CountChange, &colorChanges);
    // Off is Gray already, so this set raises no event; the change to Yellow below raises the
    // first one.
    PatrolTimerStatusToColorConvertParams::WhenOffPD.SetValue(colors.Get(), Color::Gray);
    EXPECT_EQ(colorChanges, 0);
    PatrolTimerStatusToColorConvertParams::WhenOffPD.SetValue(colors.Get(), Color::Yellow);
    EXPECT_EQ(colorChanges, 1);

    auto bools = MakeObject<PatrolTimerStatusToBoolConvertParams>();
    int boolChanges = 0;
    const EventConnection c2 = ConnectEventHandler<PropertyChangedEvent>(bools.Get(), &CountChange, &boolChanges);
    // Off converts to false from the start, yet setting false again still raises an event. The
    // flag converter differs here from the colour converter above.
    PatrolTimerStatusToBoolConvertParams::WhenOffPD.SetValue(bools.Get(), false);
    EXPECT_EQ(boolChanges, 1);
}

TEST(ZeroNonZeroConvertParamsTest, ValuesAndReadBack)
{
    auto bools = MakeObject<UInt32ToBoolConvertParams>();
    auto colors = MakeObject<UInt32ToColorConvertParams>();
    struct Case {
        uint32_t value;
        bool flag;
        Color color;
    };
    // The last row is the largest 32-bit value. It would be -1 as a signed number, and it must
    // still count as non-zero.
    const Case cases[]
        = {{0, false, Color::NoAlarmGreen}, {1, true, Color::AlarmRed}, {4294967295u, true, Color::AlarmRed}};
    for (const Case& c : cases) {
        bool flag = !c.flag;
        Color color;
        bools->Convert(c.value, flag);
        colors->Convert(c.value, color);
        EXPECT_EQ(flag, c.flag) << c.value;
        EXPECT_EQ(color, c.color) << c.value;
    }

    uint32_t n = 7;
    colors->ConvertBack(Color::NoAlarmGreen, n);
    EXPECT_EQ(n, 0u);
    // Yellow is neither of the two colours and still reads back as 1. The original number cannot
    // be recovered, so 1 stands for every non-zero value.
    colors->ConvertBack(Color::Yellow, n);
    EXPECT_EQ(n, 1u);

    // Both values true: zero and non-zero look alike, and true reads back as 0.
    UInt32ToBoolConvertParams::WhenZeroPD.SetValue(bools.Get(), true);
    bool flag = false;
    bools->Convert(0, flag);
    EXPECT_TRUE(flag);
    bools->Convert(5, flag);
    EXPECT_TRUE(flag);
    // n still holds 1 from the colour read-back, so the 0 expected next must have been written by
    // this call.
    bools->ConvertBack(true, n);
    EXPECT_EQ(n, 0u);

    EXPECT_EQ(Utf8(UInt32ToBoolConvertParams::StaticType.GetDisplayName()), "Zero/NonZero Values");
    EXPECT_EQ(Utf8(UInt32ToColorConvertParams::StaticType.GetDisplayName()), "Zero/NonZero colors");
}

} // namespace
} // namespace DrawingTests
