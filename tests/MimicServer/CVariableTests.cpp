/*
 * Drives CVariable against a simulated IO server and checks what reaches the server. The fixture
 * tests build a variable and pass it to the facade through Execute or ReadValue. They then compare
 * the outcome with the last update record, the logged calls and the value the channel holds.
 * Forced statuses make a chosen server call fail and stay in force until they are reset, so each
 * user of one has to mind the calls that follow. The tests without the fixture cover Configure,
 * which turns options into an operation and a value, and the display texts.
 */
#include "MimicServer/CVariable.h"

#include "MimicServer/PickActionFixture.h"
#include "connection/IoMethodTable.h"
#include "connection/IoStatus.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t kDigital = 2001;
constexpr int32_t kSetPoint = 2002; // range -50..150, starts at 10
constexpr int32_t kSpeed = 2003;    // range 0..100, starts at 0
constexpr int32_t kForcedFailure = 5;

class CVariableTest : public PickActionFixture {
protected:
    void SetUp() override
    {
        PickActionFixture::SetUp();
        StartWith("");
    }

    // Sets only the three fields that matter here on a default variable, so Execute is tested
    // without going through Configure.
    CVariable On(int32_t channel, int32_t operation, double value)
    {
        CVariable variable;
        variable.channelNumber = channel;
        variable.operation = operation;
        variable.value = value;
        return variable;
    }
};

// Each row stores a start value, executes one operation and checks the result. A toggle writes 1
// only from exactly 0; 0.5 and -3 both give 0. Percentages are taken of the channel's range, not
// of its value: the set point spans -50..150, so 10 percent is 20, and 10 becomes 30 or -10. An
// operation number past the named ones acts as a plain set. Results are not limited to the range,
// so 250 is written to a channel of 0..100.
TEST_F(CVariableTest, OperationsComputeTheValueAndTheDigitalBit)
{
    struct Case {
        const char* name;
        int32_t channel;
        double start;
        int32_t operation;
        double operand;
        double written;
        bool bit;
    };
    const Case cases[] = {
        {"toggle 0", kDigital, 0, CVariable::kOperationToggleDigital, 0, 1.0, true},
        {"toggle 1", kDigital, 1, CVariable::kOperationToggleDigital, 0, 0.0, false},
        {"toggle 0.5", kSpeed, 0.5, CVariable::kOperationToggleDigital, 0, 0.0, false},
        {"toggle -3", kSpeed, -3, CVariable::kOperationToggleDigital, 0, 0.0, false},
        {"set inside the bounds", kSpeed, 0, CVariable::kOperationSet, 1.00005, 1.00005, true},
        {"set on the upper bound", kSpeed, 0, CVariable::kOperationSet, 1.0001, 1.0001, false},
        {"set on the lower bound", kSpeed, 0, CVariable::kOperationSet, 0.9999, 0.9999, false},
        {"increase from 0", kSpeed, 0, CVariable::kOperationIncrease, 1, 1, true},
        {"decrease", kSpeed, 5, CVariable::kOperationDecrease, 2, 3, false},
        {"percent increase", kSetPoint, 10, CVariable::kOperationPercentIncrease, 10, 30, false},
        {"percent decrease", kSetPoint, 10, CVariable::kOperationPercentDecrease, 10, -10, false},
        {"operation 7 sets", kSpeed, 0, 7, 42, 42, false},
        {"no clamping", kSpeed, 0, CVariable::kOperationSet, 250, 250, false},
        {"application number", kSpeed, 0, CVariable::kOperationToggleAnalogue, 9, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows share channels and earlier writes persist, so each row has to set its own starting
        // value.
        SetValue(c.channel, c.start);
        CVariable variable = On(c.channel, c.operation, c.operand);
        ASSERT_TRUE(variable.Execute(facade));
        const _CHANUPDATERECORD record = LastWritten();
        EXPECT_DOUBLE_EQ(record.value, c.written);
        // Bit 0 of the status is the digital state. It is set only when the written value lies
        // strictly within 0.0001 of 1: 1.00005 sets it, while 1.0001 and 0.9999 do not.
        EXPECT_EQ((record.status & 1u) != 0, c.bit);
        // The record shows what was sent; this shows that the server took it over.
        EXPECT_DOUBLE_EQ(Value(c.channel), c.written);
    }
}

// Execute has to read the channel before it can write. When that read fails it returns false and
// sends nothing, even for a plain set, which does not need the old value.
TEST_F(CVariableTest, AFailedReadWritesNothing)
{
    struct Case {
        const char* name;
        int32_t channel;
        int32_t operation;
        int32_t failingPosition;
    };
    const Case cases[] = {
        {"value record", kSpeed, CVariable::kOperationSet, IoPosition::UpdateChannelData},
        {"unbound variable", 0, CVariable::kOperationSet, IoPosition::UpdateChannelData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Server(1).SetForcedStatus(c.failingPosition, kForcedFailure, IoServerSimulator::ForcedMode::AfterApplying);
        // Emptied here so that the count below covers this row's Execute alone.
        ClearCallLogs();
        CVariable variable = On(c.channel, c.operation, 10);
        EXPECT_FALSE(variable.Execute(facade));
        EXPECT_EQ(CallsOf(1, IoPosition::SetChannelData), 0);
        Server(1).SetForcedStatus(c.failingPosition, kIoStatusOk);
    }
    EXPECT_DOUBLE_EQ(Value(kSetPoint), 10);
}

// A percentage needs the channel's range, which comes from GetChannelData. If that call fails,
// Execute still succeeds and writes the unchanged value: 1 stays 1, where 10 percent of the
// 200-wide range would have made it 21. The digital bit still follows the value, so 1 sets it and
// 10 does not.
TEST_F(CVariableTest, APercentageWithoutTheRangeWritesTheValueBack)
{
    struct Case {
        const char* name;
        int32_t operation;
        double start;
        bool bit;
    };
    const Case cases[] = {
        {"increase, value 1", CVariable::kOperationPercentIncrease, 1, true},
        {"decrease, value 10", CVariable::kOperationPercentDecrease, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetValue(kSetPoint, c.start);
        Server(1).SetForcedStatus(IoPosition::GetChannelData, kForcedFailure,
                                  IoServerSimulator::ForcedMode::AfterApplying);
        ClearCallLogs();
        CVariable variable = On(kSetPoint, c.operation, 10);
        EXPECT_TRUE(variable.Execute(facade));
        Server(1).SetForcedStatus(IoPosition::GetChannelData, kIoStatusOk);
        // Exactly one write proves that the value was sent back, not that the write was skipped;
        // the value alone could not tell the two apart.
        ASSERT_EQ(CallsOf(1, IoPosition::SetChannelData), 1);
        const _CHANUPDATERECORD record = LastWritten();
        EXPECT_DOUBLE_EQ(record.value, c.start);
        EXPECT_EQ((record.status & 1u) != 0, c.bit);
        EXPECT_DOUBLE_EQ(Value(kSetPoint), c.start);
    }
}

// A successful read fills both the caller's value and the variable's own, replacing the 0 given
// here with the channel's 10. A failed read empties the format but leaves the variable's value
// alone.
TEST_F(CVariableTest, ReadValueGivesTheValueAndTheFormat)
{
    CVariable variable = On(kSetPoint, CVariable::kOperationSet, 0);
    double value = 0;
    std::u16string format;
    ASSERT_TRUE(variable.ReadValue(facade, value, format));
    EXPECT_DOUBLE_EQ(value, 10);
    EXPECT_DOUBLE_EQ(variable.value, 10);
    EXPECT_EQ(format, u"%4.1f");

    Server(1).SetForcedStatus(IoPosition::UpdateChannelData, kForcedFailure,
                              IoServerSimulator::ForcedMode::AfterApplying);
    // Differs from the channel's 10, so an overwrite by the failed read would show.
    variable.value = 3;
    EXPECT_FALSE(variable.ReadValue(facade, value, format));
    EXPECT_TRUE(format.empty());
    EXPECT_DOUBLE_EQ(variable.value, 3);
}

// Kind 12 takes its value from the option, and for options 2 and 3 also from the phase: option 3
// gives 0 in phase 0 and 1 in phase 1. Kind 13 lets the option choose the operation and reads the
// value from the text, or from the related number when the text is empty. Other kinds change
// nothing.
TEST(CVariableConfigure, OptionsBecomeOperationAndValue)
{
    struct Case {
        const char* name;
        int32_t kind;
        int32_t option;
        int32_t phase;
        const char16_t* valueText;
        int32_t related;
        int32_t operation;
        double value;
    };
    const Case cases[] = {
        {"on", 12, 0, 0, u"", 0, CVariable::kOperationSet, 1},
        {"off", 12, 1, 0, u"", 0, CVariable::kOperationSet, 0},
        {"momentary press", 12, 2, 0, u"", 0, CVariable::kOperationSet, 1},
        {"momentary release", 12, 2, 1, u"", 0, CVariable::kOperationSet, 0},
        {"inverted press", 12, 3, 0, u"", 0, CVariable::kOperationSet, 0},
        {"inverted release", 12, 3, 1, u"", 0, CVariable::kOperationSet, 1},
        {"other phase keeps the value", 12, 2, 5, u"", 0, CVariable::kOperationSet, -7},
        {"toggle", 12, 4, 0, u"", 0, CVariable::kOperationToggleDigital, -7},
        {"other option", 12, 9, 0, u"", 0, CVariable::kOperationIncrease, -7},
        {"value text", 13, 1, 0, u"2.5", 0, CVariable::kOperationIncrease, 2.5},
        {"value text with a tail", 13, 0, 0, u" 12abc", 0, CVariable::kOperationSet, 12},
        {"no value text", 13, 2, 0, u"", 61, CVariable::kOperationDecrease, 61},
        {"other kind", 3, 0, 0, u"5", 0, CVariable::kOperationIncrease, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVariable variable(3, 1, CVariable::kClassButton, c.kind, 1, c.option, c.related, c.valueText);
        // Preset after construction, so whatever Configure leaves alone shows up in a row as
        // Increase or -7.
        variable.operation = CVariable::kOperationIncrease;
        variable.value = -7;
        variable.Configure(c.phase);
        EXPECT_EQ(variable.operation, c.operation);
        EXPECT_DOUBLE_EQ(variable.value, c.value);
    }
}

TEST(CVariableTexts, OperationTextHasTwoLines)
{
    CVariable variable;
    variable.channelNumber = 512;
    variable.operation = CVariable::kOperationToggleAnalogue;
    variable.value = 2;
    EXPECT_EQ(variable.GetOperationText(), u"Channel : 512 \nToggle ANA Value : 2.000000");
    // The position in this array is the operation number, so the order must match the constants.
    const char16_t* names[] = {
        u"Set to",           u"Increase by",     u"Decrease by", u"Percentage Increase by", u"Percentage Decrease by",
        u"Toggle DIG Value", u"Toggle ANA Value"};
    for (int32_t operation = 0; operation < 7; ++operation)
        EXPECT_EQ(CVariable::OperationName(operation), names[operation]);

    const CVariable defaults;
    EXPECT_EQ(defaults.bindingKind, -1);
    EXPECT_EQ(defaults.bindingNumber, -1);
    EXPECT_EQ(defaults.channelNumber, 0);
}

} // namespace
