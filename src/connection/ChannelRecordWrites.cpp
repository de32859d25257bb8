/*
 * Changes value and digital state in the caller's record only; sending it is left to the caller.
 */
#include "connection/ChannelRecordWrites.h"

namespace {

constexpr double kDigitalOneLow = 0.9999;
constexpr double kDigitalOneHigh = 1.0001;

} // namespace

// Both bounds are excluded, and NaN answers false.
bool ChannelRecordWrites::IsDigitalOne(double value) { return value > kDigitalOneLow && value < kDigitalOneHigh; }

void ChannelRecordWrites::SetValue(_CHANUPDATERECORD& record, double value)
{
    record.value = value;
    // Only bit 0x0001 changes, so state 5 becomes 4 when the value is set to 0.
    if (IsDigitalOne(value))
        record.status |= kChannelStatusLimit1;
    else
        record.status &= static_cast<uint16_t>(~kChannelStatusLimit1);
}

void ChannelRecordWrites::SetDigitalState(_CHANUPDATERECORD& record, uint16_t state)
{
    record.status = static_cast<uint16_t>((record.status & ~kChannelStatusDigitalStateMask)
                                          | (state & kChannelStatusDigitalStateMask));
}

uint16_t ChannelRecordWrites::DigitalState(const _CHANUPDATERECORD& record)
{
    return static_cast<uint16_t>(record.status & kChannelStatusDigitalStateMask);
}
