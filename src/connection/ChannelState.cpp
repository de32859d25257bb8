/*
 * Answers questions about one channel from its update and configuration records: alarm,
 * acknowledge, flashing, value and display texts. The smaller status tests are the base on which
 * Value, ValueText and GetFlashState build, so a change to one of them reaches all of these.
 * Numbers go through FormatFixed, which writes a point whatever the locale is.
 */
#include "connection/ChannelState.h"

#include "platform/Utf.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// Stands in for a null configuration. Its empty names make Value answer NaN, and its empty format
// makes ValueText answer "Format Err.".
const _CHANTEXTRECORD kNoConfiguration{};

} // namespace

ChannelState::ChannelState(const _CHANUPDATERECORD& update, const _CHANTEXTRECORD* configuration)
    : _update(update)
    , _configuration(configuration != nullptr ? *configuration : kNoConfiguration)
{}

bool ChannelState::IsInAlarm() const
{
    // 0x23 covers both limit bits and 0x0020. Bit 0x0010 and a sensor failure alone do not count
    // as an alarm here.
    return (_update.status & 0x23) != 0 && (_update.status & kChannelStatusInhibited) == 0;
}

bool ChannelState::AreAllAlarmsAcknowledged() const
{
    // All five bits are required: 0x0071 lacks 0x0002 and so counts as not acknowledged.
    return (_update.acknowledge & kChannelAcknowledgeAll) == kChannelAcknowledgeAll;
}

bool ChannelState::IsNotAcknowledged() const { return !IsNotAvailable() && !AreAllAlarmsAcknowledged(); }

bool ChannelState::IsInhibited() const
{
    return (_update.status & kChannelStatusInhibited) != 0 && (_update.status & 0x33) != 0
        && _update.alarmBit != kAlarmBitSensorFailure;
}

bool ChannelState::IsSensorFailureShown() const
{
    return (_update.status & kChannelStatusSensorFailure) != 0 && _configuration.sensorFailIndication != 0;
}

bool ChannelState::IsNotAvailable() const { return (_update.status & kChannelStatusNotAvailable) != 0; }

// An available channel flashes until every bit is acknowledged, even if its alarm has gone.
// Otherwise an alarm still present is shown steady.
ChannelState::FlashState ChannelState::GetFlashState() const
{
    if (IsNotAvailable() || AreAllAlarmsAcknowledged())
        return IsInAlarm() ? kFlashSteady : kFlashNone;
    return kFlashing;
}

double ChannelState::Value() const
{
    // NaN never equals anything, itself included, so callers have to test the result with isnan.
    if (IsSensorFailureShown() || IsNotAvailable() || DescribesNoChannel(_configuration))
        return std::numeric_limits<double>::quiet_NaN();
    return _update.value;
}

std::u16string ChannelState::ValueText() const
{
    // Sensor failure comes before the special text, and both come before the format check.
    // Availability is not tested here, unlike in Value.
    if (IsSensorFailureShown())
        return u"----";
    if (_configuration.specialValue != 0)
        return std::u16string(platform::TextOfField(_update.specialValueText));
    static constexpr std::array<std::u16string_view, 4> kFormats = {u"%4.0f", u"%4.1f", u"%4.2f", u"%4.3f"};
    const std::u16string_view format = platform::TextOfField(_configuration.valueFormat);
    // The index in the table is the number of decimals: "%4.2f" is entry 2 and turns 3.14159 into
    // "3.14".
    for (size_t precision = 0; precision < kFormats.size(); ++precision) {
        if (format == kFormats[precision])
            return FormatFixed(_update.value, 4, static_cast<int32_t>(precision));
    }
    return u"Format Err.";
}

std::u16string ChannelState::DelayText(std::u16string_view delayUnitCaption) const
{
    std::u16string text = FormatFixed(_update.delay, 3, _update.delay > 9.9 ? 0 : 1);
    if (_configuration.delayUnit != 0)
        text += delayUnitCaption;
    else
        text += u' ';
    return text;
}

bool ChannelState::DescribesNoChannel(const _CHANTEXTRECORD& configuration)
{
    // Both texts must be empty; either one is enough to describe a channel.
    return configuration.description[0] == 0 && configuration.shortName[0] == 0;
}

std::u16string ChannelState::FormatFixed(double value, int32_t width, int32_t precision)
{
    std::string digits;
    if (std::isnan(value)) {
        // The sign of a NaN shows only through signbit, since comparing it with 0 is false.
        digits = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        digits = value < 0 ? "-inf" : "inf";
    } else {
        // The largest double has 309 digits before the point, so 400 characters suffice for the
        // small precisions used here.
        std::array<char, 400> buffer{};
        const auto result
            = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, precision);
        digits.assign(buffer.data(), result.ptr);
    }
    std::u16string text;
    // Pads on the left and never cuts: 5.0 with width 4 gives " 5.0", while a longer number keeps
    // all its digits.
    if (static_cast<int32_t>(digits.size()) < width)
        text.assign(static_cast<size_t>(width) - digits.size(), u' ');
    for (char c : digits)
        text += static_cast<char16_t>(c);
    return text;
}
