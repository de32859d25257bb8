/*
 * Turns a channel's raw value and configuration records into an alarm state and a limit-flag word.
 * The two records arrive separately and in either order, so both SetConfiguration and Update lead
 * to DeriveAlarmState, which needs the limit type of one and the status and flags of the other.
 * Until a record arrives, its fields read as zero.
 */
#include "MimicServer/CMimicChannel.h"

#include "connection/ChannelLineRules.h"

#include "platform/Utf.h"

#include <cstring>

CMimicChannel::CMimicChannel(uint32_t channelNumber)
    : _channelNumber(channelNumber)
    , _value(std::make_unique<_CHANUPDATERECORD>())
    , _config(std::make_unique<_CHANTEXTRECORD>())
{
    std::memset(_value.get(), 0, sizeof(_CHANUPDATERECORD));
    std::memset(_config.get(), 0, sizeof(_CHANTEXTRECORD));
}

CMimicChannel::~CMimicChannel() = default;

uint16_t CMimicChannel::GetLimitFlags() const { return _value->acknowledge; }

std::u16string CMimicChannel::GetDescription() const
{
    return std::u16string(platform::TextOfField(_config->description));
}

std::u16string CMimicChannel::GetSpecialText() const
{
    return std::u16string(platform::TextOfField(_value->specialValueText));
}

uint32_t CMimicChannel::GetColor() const
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(_config.get());
    return ColorFromCode(bytes[kColorCodeOffset]);
}

void CMimicChannel::SetConfiguration(const _CHANTEXTRECORD& record)
{
    std::memcpy(_config.get(), &record, sizeof(_CHANTEXTRECORD));
    _hasConfiguration = true;
    // A value that came before its limit type is in alarm from now on.
    if (_hasValue)
        DeriveAlarmState();
}

void CMimicChannel::Update(const _CHANUPDATERECORD& record)
{
    std::memcpy(_value.get(), &record, sizeof(_CHANUPDATERECORD));
    // Kept apart because DeriveAlarmState overwrites the record's own acknowledge field; deriving
    // again from that result, when a configuration follows, would shift bits already shifted.
    _receivedAcknowledge = record.acknowledge;
    _hasValue = true;
    DeriveAlarmState();
}

void CMimicChannel::DeriveAlarmState()
{
    const uint16_t status = _value->status;
    const uint16_t flags = _receivedAcknowledge;
    // Bit 0x200 cancels both limit hits.
    const bool first = (status & 0x0201) == 0x0001;
    const bool second = (status & 0x0202) == 0x0002;
    const int32_t type = _config->limitType;

    int32_t state = 0;
    // The four low bits start set, so levels the type does not have stay 1. With type 2 and
    // incoming flags 0x0001 the word goes 0x000F, 0x0009, 0x000B: bit 1 then carries the first
    // limit's flag and bit 2 the second's.
    uint16_t word = static_cast<uint16_t>(flags | 0x000F);
    // The two incoming low bits move to the positions of the type's two
    // limit levels.
    auto place = [&word, flags](int lowBit) {
        word = static_cast<uint16_t>(word & ~(0x3u << lowBit));
        word = static_cast<uint16_t>(word | ((flags & 0x3u) << lowBit));
    };
    switch (type) {
    case 1:
        state = first ? 1 : second ? 2 : 0;
        place(0);
        break;
    case 2:
    case 4:
    case 5:
        state = first ? 2 : second ? 3 : 0;
        place(1);
        break;
    case 3:
        // The second limit is tested first here, so very high wins when both are hit.
        state = second ? 4 : first ? 3 : 0;
        place(2);
        break;
    default:
        break;
    }
    _alarmState = state;
    _value->acknowledge = word;
}

uint32_t CMimicChannel::ColorFromCode(int32_t code)
{
    // Without the range check the cast would wrap, 256 becoming code 0.
    return code >= 0 && code <= 0xFF ? ChannelColorOfNumber(static_cast<uint8_t>(code)) : 0;
}
