/*
 * Turns a channel's current-value record and its configuration record into the texts and colours
 * of a display line. Numbers are formatted by ChannelState with a point and only then given the
 * user's separator. The status rule combines the status bits, the alarm bit number and the
 * acknowledge bits into one text and one colour pair, and takes captions and dimming from the
 * caller's context. The functions keep no state, so flashing depends on the flashOn phase the
 * caller passes in.
 */
#include "connection/ChannelLineRules.h"

#include "connection/ChannelState.h"
#include "platform/Utf.h"

#include <cstddef>
#include <cstdio>

namespace {

// The four colour numbers follow stateText4, which starts at 284 and takes 22 bytes, so they are
// the first four bytes of reserved2.
constexpr std::size_t kStateColorOffset = 306;
// Byte 636 is the one _CHANTEXTRECORD names delayUnit, so HasMarker and ChannelState::DelayText
// depend on the same value.
constexpr std::size_t kMarkerOffset = 636;
constexpr std::size_t kStateTextLength = 11;

const char16_t* StateText(const _CHANTEXTRECORD& config, int index)
{
    switch (index) {
    case 0:
        return config.stateText1;
    case 1:
        return config.stateText2;
    case 2:
        return config.stateText3;
    default:
        return config.stateText4;
    }
}

} // namespace

// Every point in the text is replaced, not just the first: "12.5" with "," gives "12,5". An empty
// separator removes the points.
std::u16string ApplyDecimalSeparator(std::u16string text, bool decimalPoint, std::u16string_view separator)
{
    if (decimalPoint)
        return text;
    std::u16string result;
    for (char16_t c : text) {
        if (c == u'.')
            result += separator;
        else
            result += c;
    }
    return result;
}

std::u16string FormatChannelValue(const _CHANUPDATERECORD& update, const _CHANTEXTRECORD& config, bool decimalPoint,
                                  std::u16string_view separator)
{
    return ApplyDecimalSeparator(ChannelState(update, &config).ValueText(), decimalPoint, separator);
}

std::u16string FormatDelayTime(double delaySeconds, bool decimalPoint, std::u16string_view separator)
{
    // The switch at 9.9 keeps the text three characters wide: 9.9 gives "9.9" and 12.4 gives "
    // 12", where one decimal would need four.
    const std::u16string text = delaySeconds > 9.9 ? ChannelState::FormatFixed(delaySeconds, 3, 0)
                                                   : ChannelState::FormatFixed(delaySeconds, 3, 1);
    return ApplyDecimalSeparator(text, decimalPoint, separator);
}

std::u16string FormatChannelNumber(int32_t channelNumber)
{
    // Five digits are a minimum, so 42 gives "00042". Sixteen bytes hold any 32-bit number with
    // its sign and the terminating zero.
    char text[16];
    std::snprintf(text, sizeof text, "%05d", static_cast<int>(channelNumber));
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// alarmBit selects the same bit in status and acknowledge. An acknowledged channel gives 0 or 2,
// an unacknowledged one 1 or 7, and sensor failure adds 4. Adding 4 leaves the lowest bit alone,
// so an odd result means not acknowledged, which is all the flashing rules test.
int32_t GetChannelAlarmDisplayState(const _CHANUPDATERECORD& update)
{
    const uint32_t m = 1u << (update.alarmBit & 15u);
    const int32_t sensor = (update.status & kChannelStatusSensorFailure) != 0 ? 4 : 0;
    if ((update.acknowledge & m) != 0)
        return ((update.status & m) != 0 ? 2 : 0) + sensor;
    return ((update.status & m) != 0 ? 7 : 1) + sensor;
}

int32_t IsAlarmFlashing(const _CHANTEXTRECORD& config, const _CHANUPDATERECORD& update)
{
    // Alarm bits 0 to 3 do not flash on an unavailable channel or one without limits; from 4 up
    // these two conditions are ignored. GetChannelStatusTextAndColor has the same condition in its
    // positive form, and the two must stay in step.
    if (((update.status & kChannelStatusNotAvailable) != 0 || config.limitType == 0) && update.alarmBit < 4)
        return 0;
    return GetChannelAlarmDisplayState(update) & 1;
}

bool HasValueKind(const _CHANTEXTRECORD& config)
{
    switch (config.channelKind) {
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
        return true;
    default:
        return false;
    }
}

// The number works as three switches: 1 adds red, 2 green and 4 blue. Number 5 is therefore red
// plus blue, 0xFF00FF.
uint32_t ChannelColorOfNumber(uint8_t number)
{
    switch (number) {
    case 1:
        return 0x0000FF;
    case 2:
        return 0x00FF00;
    case 3:
        return 0x00FFFF;
    case 4:
        return 0xFF0000;
    case 5:
        return 0xFF00FF;
    case 6:
        return 0xFFFF00;
    case 7:
        return 0xFFFFFF;
    default:
        return 0x000000;
    }
}

uint8_t StateColorNumber(const _CHANTEXTRECORD& config, int index)
{
    // The check keeps the read inside the four colour bytes; the 0 it answers becomes black in
    // ChannelColorOfNumber.
    if (index < 0 || index > 3)
        return 0;
    return reinterpret_cast<const uint8_t*>(&config)[kStateColorOffset + static_cast<std::size_t>(index)];
}

bool HasMarker(const _CHANTEXTRECORD& config) { return reinterpret_cast<const uint8_t*>(&config)[kMarkerOffset] != 0; }

std::u16string GetChannelStatusTextAndColor(bool flashOn, const _CHANTEXTRECORD& config,
                                            const _CHANUPDATERECORD& update, uint32_t& background, uint32_t& textColor,
                                            const ChannelStatusContext& context)
{
    const uint16_t s = update.status;
    const int k = update.alarmBit;
    const uint32_t m = 1u << (k & 15);
    const bool notAvailable = (s & kChannelStatusNotAvailable) != 0;
    // This is the rule of ChannelState::IsInhibited: the inhibit flag shows only while one of the
    // bits in 0x33 is set, and not for a sensor failure (6).
    const bool inhibitShown = (s & kChannelStatusInhibited) != 0 && (s & 0x33) != 0 && k != 6;
    const int32_t displayState
        = ((!notAvailable && config.limitType != 0) || k >= 4) ? GetChannelAlarmDisplayState(update) : 0;
    const uint32_t alarmColor = context.Dim(kAlarmRed);
    const auto colorOf = [&](int index) { return context.Dim(ChannelColorOfNumber(StateColorNumber(config, index))); };
    const auto stateText
        = [&](int index) { return std::u16string(platform::TextOfField(StateText(config, index), kStateTextLength)); };

    std::u16string text;
    // The order of the branches is the priority. Not available wins over skipped, and skipped over
    // inhibited.
    if (inhibitShown || (s & kChannelStatusSkipped) != 0) {
        if (notAvailable) {
            text = context.notAvailableText;
            textColor = context.NotAvailableColor();
        } else {
            textColor = colorOf(0);
            text = (s & kChannelStatusSkipped) != 0 ? context.skippedText : context.inhibitText;
        }
    } else if (notAvailable) {
        text = context.notAvailableText;
        textColor = context.NotAvailableColor();
    } else if ((s & m) == 0) {
        text = stateText(0);
        textColor = colorOf(0);
    } else {
        switch (k) {
        case 0:
        case 1:
        case 2:
            // State text 0 belongs to the inactive state, so active bits start one higher: alarm
            // bit 1 shows stateText3.
            text = stateText(k + 1);
            textColor = colorOf(k + 1);
            break;
        case 6:
            text = stateText(3);
            textColor = colorOf(3);
            break;
        case 4:
            text = context.rateText;
            textColor = alarmColor;
            break;
        case 5:
            text = context.averageText;
            textColor = alarmColor;
            break;
        default:
            textColor = 0;
            break;
        }
    }
    // The text takes the old background before the background is overwritten; the other way round
    // both would be alarm red.
    if ((displayState & 1) != 0 && flashOn) {
        textColor = background;
        background = alarmColor;
    }
    return text;
}
