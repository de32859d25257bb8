/*
 * Checks the rules that turn a channel's configuration and update records into the texts, display
 * state and colours of its line. Each test builds both records in memory through Config and
 * Update, passes them to a rule function and compares the answer, so no server or connection takes
 * part. Config gives a channel with four state texts and a limit type that lets alarms flash, and
 * the tests change single fields or the format to reach the special cases.
 */
#include "connection/ChannelLineRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The field is zeroed first, so a shorter text is followed by a terminator. A text of N or more
// units is cut to N and fills the field without one.
template <std::size_t N>
void Put(char16_t (&field)[N], std::u16string_view text)
{
    std::memset(field, 0, sizeof field);
    std::copy_n(text.begin(), std::min(text.size(), N), field);
}

_CHANTEXTRECORD Config(const char16_t* format = u"%4.1f")
{
    _CHANTEXTRECORD config{};
    Put(config.valueFormat, format);
    Put(config.stateText1, u"Normal");
    Put(config.stateText2, u"High");
    Put(config.stateText3, u"HighHigh");
    Put(config.stateText4, u"SensFail");
    config.channelKind = 1;
    config.limitType = 1;
    // State colour numbers at 306..309: green, red, yellow, magenta.
    auto* bytes = reinterpret_cast<uint8_t*>(&config);
    bytes[306] = 2;
    bytes[307] = 1;
    bytes[308] = 3;
    bytes[309] = 5;
    return config;
}

_CHANUPDATERECORD Update(uint16_t status, uint16_t acknowledge, uint8_t state, double value = 0)
{
    _CHANUPDATERECORD update{};
    update.status = status;
    update.acknowledge = acknowledge;
    update.alarmBit = state;
    update.value = value;
    return update;
}

TEST(ChannelLineRulesTest, ValueAndDelayTexts)
{
    // With the flag true the point stays whatever separator is given; with false the separator
    // replaces it, so 12.5 becomes 12,5.
    EXPECT_EQ(FormatChannelValue(Update(0, 0, 0, 12.5), Config(), true, u","), u"12.5");
    EXPECT_EQ(FormatChannelValue(Update(0, 0, 0, 12.5), Config(), false, u","), u"12,5");
    EXPECT_EQ(FormatChannelValue(Update(0, 0, 0, 12.5), Config(u"%5.1f"), true, u"."), u"Format Err.");
    _CHANTEXTRECORD failing = Config();
    failing.sensorFailIndication = 1;
    // Bit 0x40 together with sensorFailIndication hides the value 12.5 behind dashes.
    EXPECT_EQ(FormatChannelValue(Update(0x40, 0, 6, 12.5), failing, true, u"."), u"----");
    EXPECT_EQ(FormatDelayTime(9.9, true, u"."), u"9.9");
    // From 10 on the delay loses its decimal and is padded to three places.
    EXPECT_EQ(FormatDelayTime(10, true, u"."), u" 10");
    EXPECT_EQ(FormatDelayTime(2.5, false, u","), u"2,5");
    EXPECT_EQ(FormatChannelNumber(42), u"00042");
}

TEST(ChannelLineRulesTest, DisplayStateAndFlashing)
{
    struct Case {
        uint16_t status;
        uint16_t acknowledge;
        uint8_t state;
        int32_t display;
    };
    // The limit bit 0x01 gives 7 until the same bit is set in the acknowledge word, then 2. With
    // 0x40 added and nothing acknowledged the answer is 11.
    for (const Case& c : {Case{0x01, 0x00, 0, 7}, Case{0x01, 0x01, 0, 2}, Case{0x00, 0x00, 0, 1},
                          Case{0x00, 0x01, 0, 0}, Case{0x41, 0x00, 0, 11}, Case{0x40, 0x40, 6, 6}}) {
        EXPECT_EQ(GetChannelAlarmDisplayState(Update(c.status, c.acknowledge, c.state)), c.display)
            << c.status << " " << c.acknowledge;
    }
    _CHANTEXTRECORD noLimits = Config();
    noLimits.limitType = 0;
    EXPECT_EQ(IsAlarmFlashing(Config(), Update(0x01, 0, 0)), 1);
    EXPECT_EQ(IsAlarmFlashing(noLimits, Update(0x01, 0, 0)), 0);
    // Bit 0x80 stops the flashing although limit bit 0x01 is set and unacknowledged.
    EXPECT_EQ(IsAlarmFlashing(Config(), Update(0x81, 0, 0)), 0);
    // Rate and average states flash whatever the limit type.
    EXPECT_EQ(IsAlarmFlashing(noLimits, Update(0x10, 0, 4)), 1);
}

TEST(ChannelLineRulesTest, StatusTextsAndColours)
{
    ChannelStatusContext context;
    struct Case {
        uint16_t status;
        uint16_t acknowledge;
        uint8_t state;
        bool flashOn;
        std::u16string text;
        uint32_t textColor;
        uint32_t background;
    };
    constexpr uint32_t kBack = 0x804000;
    // Bits 0x80, 0x200 and 0x100 take precedence over the state's own text: 0x201 still carries
    // limit bit 0x01 but reads Inhibit in green instead of High in red.
    const Case cases[] = {
        {0x00, 0x73, 0, true, u"Normal", 0x00FF00, kBack},
        {0x01, 0x00, 0, false, u"High", 0x0000FF, kBack},
        // Unacknowledged with the phase on: inverted.
        {0x01, 0x00, 0, true, u"High", kBack, kAlarmRed},
        {0x01, 0x01, 0, true, u"High", 0x0000FF, kBack},
        {0x02, 0x01, 1, false, u"HighHigh", 0x00FFFF, kBack},
        {0x40, 0x40, 6, false, u"SensFail", 0xFF00FF, kBack},
        {0x80, 0x73, 0, false, u"UnAvailabl", 0x808080, kBack},
        {0x201, 0x01, 0, false, u"Inhibit", 0x00FF00, kBack},
        {0x101, 0x01, 0, false, u"Skipped", 0x00FF00, kBack},
        {0x10, 0x10, 4, false, u"Rate!", kAlarmRed, kBack},
        {0x20, 0x20, 5, false, u"Average!", kAlarmRed, kBack},
        {0x08, 0x08, 3, false, u"", 0x000000, kBack},
    };
    for (const Case& c : cases) {
        uint32_t background = kBack;
        // No case expects this colour, so a path that leaves textColor untouched fails. The last
        // row, which has no text, still needs it set to 0.
        uint32_t textColor = 0x123456;
        const std::u16string text = GetChannelStatusTextAndColor(
            c.flashOn, Config(), Update(c.status, c.acknowledge, c.state), background, textColor, context);
        EXPECT_EQ(text, c.text) << std::hex << c.status;
        EXPECT_EQ(textColor, c.textColor) << std::hex << c.status;
        EXPECT_EQ(background, c.background) << std::hex << c.status;
    }

    // Colours pass through the scheme's dimming.
    context.dimColor = [](uint32_t color) { return color / 2; };
    uint32_t background = kBack;
    uint32_t textColor = 0;
    // Flash phase on and nothing acknowledged puts the red into the background, which is where the
    // halved colour must appear.
    GetChannelStatusTextAndColor(true, Config(), Update(0x01, 0x00, 0), background, textColor, context);
    EXPECT_EQ(background, kAlarmRed / 2);
}

} // namespace
