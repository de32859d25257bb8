/*
 * Drives the channel bindings with hand-made records and checks what they write into a target's
 * property. Most tests fill a FakeChannelCollection, create a binding by its registered name on a
 * BindingTarget property, set its properties from text and then call Update through ChannelView,
 * which stands for one collector pass. Later passes reuse the same binding after the record or a
 * property has changed, so the results also depend on what the earlier pass left in the target.
 * The number rounding, the coordinate texts and the clamping of decimal places are checked
 * directly on the binding classes, without a pass.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelBindingTestSupport.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelGeoBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/ChannelValueBinding.h"
#include "Mimics/DrawingLib/ConvertParams/NumberToStringConvertParams.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace WindowsBindingsTests {
namespace {

using namespace Drawing;
using Drawing::Windows::ChannelGeoBinding;
using Drawing::Windows::ChannelValueBinding;

// Marks "no value" in the expected columns. NaN is unequal to itself, so a result must be tested
// with isnan and not with an equality check.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One record state together with the result that each of the four state bindings must give for it.
// The expected values are those after inversion, so the inverted quiet row holds true in all four.
struct StateCase {
    const char* name;
    uint16_t status;
    uint16_t acknowledge;
    // Copied into the record's alarmBit. Only the value 6 changes a result here: with status
    // 0x0201 the inhibited binding then gives false instead of true.
    uint8_t kind;
    bool invert;
    bool alarm;
    // Equals alarm or nack in the rows without inversion: an acknowledged alarm gives true, and so
    // does a return that nobody has acknowledged yet.
    bool alarmOrNack;
    bool nack;
    bool inhibited;
};

// Runs each of the nine states through each of the four binding types, 36 combinations, with a new
// collection, target and binding every time so that no result carries over.
TEST(ChannelStateBindingTest, AlarmNackAndInhibitBitsAsTheBindingsReadThem)
{
    // Acknowledge 0x73 counts as fully acknowledged in these rows. 0x72 lacks bit 0x01 and makes
    // the active alarm unacknowledged; 0x33 lacks bit 0x40 and gives an unacknowledged state
    // although status is 0. In status, 0x0200 suppresses the alarm of 0x0001, but alone it does
    // not count as inhibited.
    const StateCase cases[] = {
        {"alarm acknowledged", 0x0001, 0x73, 0, false, true, true, false, false},
        {"alarm not acknowledged", 0x0001, 0x72, 0, false, true, true, true, false},
        {"inhibit masks the alarm", 0x0201, 0x73, 0, false, false, false, false, true},
        {"inhibit does not show for state 6", 0x0201, 0x73, 6, false, false, false, false, false},
        {"inhibit without alarm bits", 0x0200, 0x73, 0, false, false, false, false, false},
        {"not available is never unacknowledged", 0x0080, 0x00, 0, false, false, false, false, false},
        {"quiet", 0x0000, 0x73, 0, false, false, false, false, false},
        {"quiet inverted", 0x0000, 0x73, 0, true, true, true, true, true},
        {"unacknowledged return", 0x0000, 0x33, 0, false, false, true, true, false},
    };
    // The member pointer picks the column of StateCase that belongs to the binding type, so one
    // loop body can check all four.
    const struct {
        const char16_t* type;
        bool StateCase::*expected;
    } types[] = {
        {u"ChannelCurrentAlarmBinding", &StateCase::alarm},
        {u"ChannelAlarmBinding", &StateCase::alarmOrNack},
        {u"ChannelAlarmNotAckBinding", &StateCase::nack},
        {u"ChannelInhibitedBinding", &StateCase::inhibited},
    };
    for (const StateCase& state : cases) {
        for (const auto& type : types) {
            SCOPED_TRACE(state.name + std::string(" / ") + Narrow(type.type));
            FakeChannelCollection channels;
            _CHANUPDATERECORD& record = channels.AddChannel(kChannel, 1.0, state.status, state.acknowledge);
            // AddChannel zero-fills the record, so alarmBit has to be set afterwards, through the
            // returned reference.
            record.alarmBit = state.kind;
            auto target = MakeObject<BindingTarget>();
            // Start from the opposite of the expected value. A binding that writes nothing then
            // fails the check, also in the rows that expect false, which is the target's initial
            // value.
            target->SetBool(!(state.*type.expected));
            ObjectRef<Binding> binding = BindByName(*target, type.type, u"Bool");
            // The text form of kChannel; the two must stay equal, or the binding finds no record.
            SetText(binding.Get(), u"ChannelNumber", u"2105");
            SetText(binding.Get(), u"InvertCondition", state.invert ? u"True" : u"False");
            ChannelView(*binding).Update(channels);
            EXPECT_EQ(target->GetBool(), state.*type.expected);
        }
    }
}

// Separates "wrote a value" from "left the target alone". Three bindings skip channel 0 even
// though a record exists there, while ChannelCurrentAlarmBinding reads it; channel 5 has no
// record, so nothing is written for it.
TEST(ChannelStateBindingTest, ChannelZeroOrNoRecordLeavesTheTarget)
{
    FakeChannelCollection channels;
    // Even a record filed under 0 is not read by the bindings that skip channel 0.
    channels.AddChannel(0, 1.0, kChannelStatusLimit1, 0);
    const struct {
        const char16_t* type;
        const char16_t* channel;
        bool written;
    } cases[] = {
        {u"ChannelAlarmBinding", u"0", false},        {u"ChannelAlarmNotAckBinding", u"0", false},
        {u"ChannelInhibitedBinding", u"0", false},    {u"ChannelCurrentAlarmBinding", u"0", true},
        {u"ChannelCurrentAlarmBinding", u"5", false}, {u"ChannelAlarmBinding", u"5", false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Narrow(test.type) + " " + Narrow(test.channel));
        // A new target per case makes writes start at 0. Do not preset the property here as the
        // test above does: the setter call would be counted as a write.
        auto target = MakeObject<BindingTarget>();
        ObjectRef<Binding> binding = BindByName(*target, test.type, u"Bool");
        SetText(binding.Get(), u"ChannelNumber", test.channel);
        SetText(binding.Get(), u"InvertCondition", u"True");
        ChannelView(*binding).Update(channels);
        // Inverted, the quiet or alarmed channel would both give a value;
        // only a written one moves the target off its false.
        EXPECT_EQ(target->writes > 0, test.written);
    }
}

// One binding and one target live through all the steps, so each step must replace the state left
// by the step before. The target starts as Flashing, which means that even the first Off has to be
// written.
TEST(ChannelStateBindingTest, FlashStateFollowsTheChannelThroughAnAlarm)
{
    FakeChannelCollection channels;
    auto target = MakeObject<BindingTarget>();
    ObjectRef<Binding> binding = BindByName(*target, u"ChannelFlashStateBinding", u"Flash");
    SetText(binding.Get(), u"ChannelNumber", u"2105");
    // The sequence is quiet, alarm unacknowledged, the same alarm acknowledged, quiet again, then
    // a different status bit with acknowledge 0x33, which flashes again.
    const struct {
        uint16_t status;
        uint16_t acknowledge;
        FlashState expected;
    } steps[] = {
        {0x0000, 0x73, FlashState::Off}, {0x0001, 0x72, FlashState::Flashing}, {0x0001, 0x73, FlashState::SteadyOn},
        {0x0000, 0x73, FlashState::Off}, {0x0002, 0x33, FlashState::Flashing},
    };
    for (const auto& step : steps) {
        // Overwrites the existing entry completely, so no status or acknowledge bit of the
        // previous step remains.
        channels.AddChannel(kChannel, 1.0, step.status, step.acknowledge);
        ChannelView(*binding).Update(channels);
        EXPECT_EQ(target->GetFlash(), step.expected) << step.status << " " << step.acknowledge;
    }
}

// An invalid channel does not leave the target alone: NaN is written over its initial -7. A valid
// one gives the record's 12.5.
TEST(ChannelValueBindingTest, ValueIsWrittenOnlyWhileValid)
{
    // A value counts when there is a configuration record with a description or a short name.
    // Status 0x0040 makes it invalid only if the record's sensorFailIndication is set, while
    // 0x0080 makes it invalid even with the indication at 0.
    const struct {
        const char* name;
        uint16_t status;
        uint8_t sensorFailIndication;
        const char16_t* description;
        const char16_t* shortName;
        bool withConfiguration;
        float expected;
    } cases[] = {
        {"valid", 0x0000, 1, u"Tank", u"", true, 12.5f},
        {"short name only", 0x0000, 1, u"", u"TK", true, 12.5f},
        {"no texts", 0x0000, 1, u"", u"", true, kNaN},
        {"sensor failure", 0x0040, 1, u"Tank", u"", true, kNaN},
        {"sensor bit without indication", 0x0040, 0, u"Tank", u"", true, 12.5f},
        {"not available", 0x0080, 0, u"Tank", u"", true, kNaN},
        {"no configuration", 0x0000, 0, u"Tank", u"", false, kNaN},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        FakeChannelCollection channels;
        channels.AddChannel(kChannel, 12.5, test.status);
        // AddChannel has put a default description here, so the empty texts of a case must be
        // written too, or the "no texts" row would still count as valid.
        _CHANTEXTRECORD& text = channels.Text(kChannel);
        text.sensorFailIndication = test.sensorFailIndication;
        SetRecordText(text.description, test.description);
        SetRecordText(text.shortName, test.shortName);
        // Erasing the entry ends the life of the record that text refers to, so text must not be
        // used below this point.
        if (!test.withConfiguration)
            channels.texts.erase(kChannel);
        auto target = MakeObject<BindingTarget>();
        ObjectRef<Binding> binding = BindByName(*target, u"ChannelValueBinding", u"Float");
        SetText(binding.Get(), u"ChannelNumber", u"2105");
        ChannelView(*binding).Update(channels);
        if (std::isnan(test.expected))
            EXPECT_TRUE(std::isnan(target->GetFloat())) << target->GetFloat();
        else
            EXPECT_EQ(target->GetFloat(), test.expected);
    }
}

// Pins the conversion from a float value to an unsigned channel number at the places where a plain
// cast would be undefined or would round differently.
TEST(ChannelValueBindingTest, ValueToChannelNumberEdges)
{
    // Halves round upwards: 12.5 gives 13 and -0.5 gives 0. The whole number is then taken modulo
    // 2^32, so -2 becomes 4294967294 and 4294968320, which is 2^32 + 1024, becomes 1024. NaN, the
    // infinities and magnitudes from 2^63 on give 0.
    const struct {
        float value;
        uint32_t expected;
    } cases[] = {
        {12.4f, 12u},
        {12.5f, 13u},
        {-0.5f, 0u},
        {-2.0f, 4294967294u},
        {4294967296.0f, 0u},
        {4294968320.0f, 1024u},
        {kNaN, 0u},
        {kInf, 0u},
        {-kInf, 0u},
        {1e30f, 0u},
        {-1e30f, 0u},
        {9223372036854775808.0f, 0u},
        {-9223372036854775808.0f, 0u},
        {std::numeric_limits<float>::max(), 0u},
    };
    for (const auto& test : cases)
        EXPECT_EQ(ChannelValueBinding::ToChannelNumber(test.value), test.expected) << test.value;
}

TEST(ChannelValueBindingTest, ValueSelectsTheChannelOfAChannelNumberTarget)
{
    FakeChannelCollection channels;
    channels.AddChannel(kChannel, 3104.6);
    auto target = MakeObject<BindingTarget>();
    ObjectRef<Binding> binding = BindByName(*target, u"ChannelValueBinding", u"Channel");
    EXPECT_TRUE(binding->CanWrite());
    SetText(binding.Get(), u"ChannelNumber", u"2105");
    ChannelView(*binding).Update(channels);
    EXPECT_EQ(target->GetChannel(), 3105u);

    // An invalid value selects no channel.
    channels.updates[kChannel].status = kChannelStatusNotAvailable;
    ChannelView(*binding).Update(channels);
    EXPECT_EQ(target->GetChannel(), 0u);

    // The binding still reports the channel it reads from, 2105, and not the 3105 or 0 it wrote to
    // the target.
    auto* channelValue = dynamic_cast<IChannelValueBinding*>(binding.Get());
    ASSERT_NE(channelValue, nullptr);
    EXPECT_EQ(channelValue->GetChannelNumber(), kChannel);
}

// The target property is a text here, so the float gets there through the converter, with one
// decimal place. An invalid value appears as four dashes and not as a formatted NaN.
TEST(ChannelValueBindingTest, ConverterFormatsTheValue)
{
    FakeChannelCollection channels;
    channels.AddChannel(kChannel, 12.3);
    auto target = MakeObject<BindingTarget>();
    ObjectRef<Binding> binding = BindByName(*target, u"ChannelValueBinding", u"Text");
    auto converter = MakeObject<FloatToStringConvertParams>();
    SetText(converter.Get(), u"DecimalPlaces", u"1");
    binding->SetConvertParams(converter.Get());
    SetText(binding.Get(), u"ChannelNumber", u"2105");
    ChannelView(*binding).Update(channels);
    EXPECT_EQ(Narrow(target->GetText().View()), "12.3");

    // Only the status changes and the stored value stays 12.3, so the dashes can come only from
    // the validity check.
    channels.updates[kChannel].status = kChannelStatusNotAvailable;
    ChannelView(*binding).Update(channels);
    EXPECT_EQ(Narrow(target->GetText().View()), "----");
}

// Covers both notations, the hemisphere letters, the limits on decimals and an unknown type, which
// gives an empty text.
TEST(ChannelGeoBindingTest, CoordinateTexts)
{
    using Drawing::Windows::ENUM_GEO_COORDS_TYPE;
    // The value packs degrees * 10000 + minutes * 100 + hundredths of a minute. 523040 is 52
    // degrees and 30.40 minutes, and 0.40 * 60 gives the 24 seconds of the DMS form. The sign only
    // selects the letter: negative is S or W. With 5 decimals asked for, DMM shows all five but
    // DMS stops at three.
    const struct {
        double value;
        ENUM_GEO_COORDS_TYPE type;
        uint32_t decimals;
        std::u16string expected;
    } cases[] = {
        {523050.0, Drawing::Windows::LatitudeDMM, 3, u"52\u00B030.500'N"},
        {523050.0, Drawing::Windows::LatitudeDMS, 3, u"52\u00B030'30.000\"N"},
        {-523050.0, Drawing::Windows::LongitudeDMM, 3, u"52\u00B030.500'W"},
        {-523050.0, Drawing::Windows::LatitudeDMM, 3, u"52\u00B030.500'S"},
        {523040.0, Drawing::Windows::LatitudeDMM, 0, u"52\u00B030'N"},
        {523040.0, Drawing::Windows::LatitudeDMS, 0, u"52\u00B030'24\"N"},
        {523040.0, Drawing::Windows::LongitudeDMS, 5, u"52\u00B030'24.000\"E"},
        {523040.0, Drawing::Windows::LongitudeDMM, 5, u"52\u00B030.40000'E"},
        {1.0, Drawing::Windows::LatitudeDMM, 3, u"0\u00B000.010'N"},
        {-1795959.0, Drawing::Windows::LongitudeDMS, 0, u"179\u00B059'35\"W"},
        {523050.0, static_cast<ENUM_GEO_COORDS_TYPE>(7), 3, u""},
    };
    for (const auto& test : cases) {
        const StringBuffer text = ChannelGeoBinding::FormatCoordinate(test.value, test.type, test.decimals);
        // Narrow turns the degree sign into a question mark, so this check serves a readable
        // message; the comparison after it is the exact one.
        EXPECT_EQ(Narrow(text.View()), Narrow(test.expected)) << test.value << " " << test.type << " " << test.decimals;
        EXPECT_TRUE(text.View() == test.expected);
    }
}

// Takes one binding through valid, failed and valid again, and then through a changed format, to
// show that the text follows the status and the settings as well as the value.
TEST(ChannelGeoBindingTest, BindingWritesTheTextOrNoData)
{
    FakeChannelCollection channels;
    channels.AddChannel(kChannel, -523050.0);
    // Without the indication the sensor failure status set below would not make the value invalid.
    channels.Text(kChannel).sensorFailIndication = 1;
    auto target = MakeObject<BindingTarget>();
    ObjectRef<Binding> binding = BindByName(*target, u"ChannelGeoBinding", u"Text");
    SetText(binding.Get(), u"ChannelNumber", u"2105");
    // The type name is given in lower case on purpose: it must be recognised although the display
    // name spells it with capitals.
    SetText(binding.Get(), u"InputType", u"longitude (dmm)");
    SetText(binding.Get(), u"DecimalPlaces", u"1");
    ChannelView(*binding).Update(channels);
    EXPECT_TRUE(target->GetText().View() == u"52\u00B030.5'W");

    channels.updates[kChannel].status = kChannelStatusSensorFailure;
    ChannelView(*binding).Update(channels);
    EXPECT_EQ(Narrow(target->GetText().View()), "----");

    // Back to the same value: the text comes back although its source did not change.
    channels.updates[kChannel].status = 0;
    ChannelView(*binding).Update(channels);
    EXPECT_TRUE(target->GetText().View() == u"52\u00B030.5'W");

    // The channel's value stays the same, yet the next pass must format it again. At zero places
    // 30.5 minutes are shown as 30, not 31.
    SetText(binding.Get(), u"DecimalPlaces", u"0");
    ChannelView(*binding).Update(channels);
    EXPECT_TRUE(target->GetText().View() == u"52\u00B030'W");
}

// The setter takes an unsigned number but limits it to 0..5 as a signed one.
TEST(ChannelGeoBindingTest, DecimalPlacesAreClampedAsSignedNumbers)
{
    // 6 and 1000 are cut to 5. 0xFFFFFFFF is -1 when read as signed and 0x80000000 is the lowest
    // signed value, so both become 0 and not 5.
    const struct {
        uint32_t value;
        uint32_t expected;
    } cases[] = {{0, 0}, {3, 3}, {5, 5}, {6, 5}, {1000, 5}, {0xFFFFFFFFu, 0}, {0x80000000u, 0}};
    for (const auto& test : cases) {
        auto binding = MakeObject<ChannelGeoBinding>();
        binding->SetDecimalPlaces(test.value);
        EXPECT_EQ(binding->GetDecimalPlaces(), test.expected) << test.value;
    }
    // A binding nobody has configured: three decimals, latitude in DMM, and channel 0 in the
    // display name.
    auto binding = MakeObject<ChannelGeoBinding>();
    EXPECT_EQ(binding->GetDecimalPlaces(), 3u);
    EXPECT_EQ(binding->GetInputType(), Drawing::Windows::LatitudeDMM);
    EXPECT_EQ(Narrow(binding->GetDisplayName().View()), "Ch 0 \"Latitude (DMM)\" Value");
}

} // namespace
} // namespace WindowsBindingsTests
