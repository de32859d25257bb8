/*
 * Tests on a channel's status, acknowledge and alarmBit fields that the channel bindings share, so
 * that they agree on what counts as an alarm, an invalid value or an inhibition.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelConditions.h"

namespace Drawing::Windows {

namespace {

constexpr uint16_t kAlarmBits = 0x0023;
constexpr uint16_t kInhibitableBits = 0x0033;
constexpr uint8_t kAcknowledgeBits = 0x73;
// The alarm state index of a channel whose inhibit bit does not show.
constexpr uint8_t kUninhibitableState = 6;

} // namespace

bool IsSensorFailure(const _CHANUPDATERECORD& record, const _CHANTEXTRECORD& configuration) noexcept
{
    return (record.status & kChannelStatusSensorFailure) != 0 && configuration.sensorFailIndication != 0;
}

bool IsNotAvailable(const _CHANUPDATERECORD& record) noexcept
{
    return (record.status & kChannelStatusNotAvailable) != 0;
}

bool IsAlarm(const _CHANUPDATERECORD& record) noexcept
{
    return (record.status & kAlarmBits) != 0 && (record.status & kChannelStatusInhibited) == 0;
}

bool IsNotAcknowledged(const _CHANUPDATERECORD& record) noexcept
{
    // Only the low byte counts, and one clear bit of the mask is enough: 0x73 is fully
    // acknowledged, 0x72 is not.
    const auto acknowledged = static_cast<uint8_t>(record.acknowledge & 0xFF);
    return !IsNotAvailable(record) && (acknowledged & kAcknowledgeBits) != kAcknowledgeBits;
}

bool IsInhibited(const _CHANUPDATERECORD& record) noexcept
{
    // The inhibit bit alone is not enough: one of the 0x33 status bits must be set too, and
    // alarmBit must differ from 6.
    return (record.status & kChannelStatusInhibited) != 0 && (record.status & kInhibitableBits) != 0
        && record.alarmBit != kUninhibitableState;
}

bool IsInvalidValue(const _CHANUPDATERECORD& record, const _CHANTEXTRECORD& configuration) noexcept
{
    return IsSensorFailure(record, configuration) || IsNotAvailable(record);
}

} // namespace Drawing::Windows
