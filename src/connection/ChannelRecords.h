/*
 * Lays down the binary form of the channel records and the meaning of their status bits. An update
 * record carries what changes at run time, a text record describes the channel, and code that
 * shows a channel needs both. Filler is written out as reserved fields, and the assertions stop
 * the build when a size or a checked offset moves. A new field therefore has to take its bytes
 * from a reserved block.
 */
#pragma once

#include <cstddef>
#include <cstdint>

// Channel records shared byte for byte with the IO servers: little-endian,
// natural alignment, texts UTF-16 zero-terminated inside their block.

// Current value of a channel, 104 bytes.
struct _CHANUPDATERECORD {
    double value;
    uint64_t timeStamp; // milliseconds since 1970-01-01 UTC
    uint16_t status;
    // Uses the same bit positions as status: alarm bit 1 is 0x0002 in both words.
    uint16_t acknowledge;
    // Fills bytes 20 to 23, so that limit1 starts on a multiple of eight.
    uint8_t reserved1[4];
    double limit1;
    double limit2;
    double delay;
    // Shown in place of the number when the configuration's specialValue is not zero.
    char16_t specialValueText[17];
    char16_t averageValueText[10];
    // A bit number, not a mask: 6 selects 1 << 6 = 0x0040, the sensor failure bit. The status line
    // also handles 4 as rate and 5 as average.
    uint8_t alarmBit; // 0 first limit, 1 second limit, 6 sensor failure
    uint8_t reserved2;
};
static_assert(sizeof(_CHANUPDATERECORD) == 104);
static_assert(offsetof(_CHANUPDATERECORD, value) == 0);
static_assert(offsetof(_CHANUPDATERECORD, timeStamp) == 8);
static_assert(offsetof(_CHANUPDATERECORD, status) == 16);
static_assert(offsetof(_CHANUPDATERECORD, acknowledge) == 18);
static_assert(offsetof(_CHANUPDATERECORD, limit1) == 24);
static_assert(offsetof(_CHANUPDATERECORD, limit2) == 32);
static_assert(offsetof(_CHANUPDATERECORD, delay) == 40);
static_assert(offsetof(_CHANUPDATERECORD, specialValueText) == 48);
static_assert(offsetof(_CHANUPDATERECORD, averageValueText) == 82);
static_assert(offsetof(_CHANUPDATERECORD, alarmBit) == 102);

// Status word bits of _CHANUPDATERECORD::status.
inline constexpr uint16_t kChannelStatusDigitalStateMask = 0x000F;
// Shares its bit with the digital state, so writing a digital state also changes the limit bits.
inline constexpr uint16_t kChannelStatusLimit1 = 0x0001;
inline constexpr uint16_t kChannelStatusLimit2 = 0x0002;
inline constexpr uint16_t kChannelStatusAlarm10 = 0x0010;
inline constexpr uint16_t kChannelStatusAlarm20 = 0x0020;
inline constexpr uint16_t kChannelStatusSensorFailure = 0x0040;
inline constexpr uint16_t kChannelStatusNotAvailable = 0x0080;
// Does not clear the alarm bits; ChannelState::IsInAlarm has to test it separately.
inline constexpr uint16_t kChannelStatusInhibited = 0x0200;
// All acknowledge bits of a channel.
inline constexpr uint16_t kChannelAcknowledgeAll = 0x0073;

inline constexpr uint8_t kAlarmBitLimit1 = 0;
inline constexpr uint8_t kAlarmBitLimit2 = 1;
inline constexpr uint8_t kAlarmBitSensorFailure = 6;

// Configuration of a channel, 640 bytes.
struct _CHANTEXTRECORD {
    char16_t tagName[11];
    char16_t shortName[12];
    char16_t description[41];
    // ChannelState::ValueText compares this with four fixed formats, "%4.0f" to "%4.3f", and never
    // passes it to a print function.
    char16_t valueFormat[16];
    char16_t units[6];
    char16_t limitText1[11];
    char16_t limitText2[11];
    uint8_t reserved1[2];
    char16_t stateText1[11];
    char16_t stateText2[11];
    char16_t stateText3[11];
    char16_t stateText4[11];
    // The first four bytes, 306 to 309, are read as the colour numbers of the four state texts.
    uint8_t reserved2[310];
    double rangeLow;
    double rangeHigh;
    uint8_t channelKind; // 1 to 6
    uint8_t reserved3;
    int8_t limitType; // 1 to 5; anything else: no limits
    // Non-zero makes a sensor failure replace the value with "----"; with zero the value stays
    // visible.
    uint8_t sensorFailIndication;
    // Non-zero puts the unit caption after a delay. HasMarker reads the same byte by its offset.
    uint8_t delayUnit;
    uint8_t specialValue;
    // ValueText does not use this; its number of decimals comes from valueFormat.
    uint8_t decimals;
    uint8_t reserved4;
};
static_assert(sizeof(_CHANTEXTRECORD) == 640);
static_assert(offsetof(_CHANTEXTRECORD, tagName) == 0);
static_assert(offsetof(_CHANTEXTRECORD, shortName) == 22);
static_assert(offsetof(_CHANTEXTRECORD, description) == 46);
static_assert(offsetof(_CHANTEXTRECORD, valueFormat) == 128);
static_assert(offsetof(_CHANTEXTRECORD, units) == 160);
static_assert(offsetof(_CHANTEXTRECORD, limitText1) == 172);
static_assert(offsetof(_CHANTEXTRECORD, limitText2) == 194);
static_assert(offsetof(_CHANTEXTRECORD, stateText1) == 218);
static_assert(offsetof(_CHANTEXTRECORD, stateText2) == 240);
static_assert(offsetof(_CHANTEXTRECORD, stateText3) == 262);
static_assert(offsetof(_CHANTEXTRECORD, stateText4) == 284);
static_assert(offsetof(_CHANTEXTRECORD, rangeLow) == 616);
static_assert(offsetof(_CHANTEXTRECORD, rangeHigh) == 624);
static_assert(offsetof(_CHANTEXTRECORD, channelKind) == 632);
static_assert(offsetof(_CHANTEXTRECORD, limitType) == 634);
static_assert(offsetof(_CHANTEXTRECORD, sensorFailIndication) == 635);
static_assert(offsetof(_CHANTEXTRECORD, delayUnit) == 636);
static_assert(offsetof(_CHANTEXTRECORD, specialValue) == 637);
static_assert(offsetof(_CHANTEXTRECORD, decimals) == 638);

// Free text (RD text) of a channel, 510 bytes.
struct _CHANNELRDTEXT {
    char16_t text[255];
};
static_assert(sizeof(_CHANNELRDTEXT) == 510);

// Short status answer of _GetChannelDataTest, 16 bytes.
struct ChannelStatusAnswer {
    double value;
    uint16_t alarmStatus;
    uint16_t acknowledge;
    // Makes the four bytes after acknowledge a named field, where the alignment of value would
    // otherwise leave unnamed padding.
    uint8_t carried2[4];
};
static_assert(sizeof(ChannelStatusAnswer) == 16);
static_assert(offsetof(ChannelStatusAnswer, value) == 0);
static_assert(offsetof(ChannelStatusAnswer, alarmStatus) == 8);
static_assert(offsetof(ChannelStatusAnswer, acknowledge) == 10);

// Record of _SetDynamicText, 88 bytes.
struct DynamicTextRecord {
    int32_t channelNumber;
    char16_t text[41];
    // The number and the text end at 4 + 82 = 86, and these two bytes fill the record to 88.
    uint8_t zero[2];
};
static_assert(sizeof(DynamicTextRecord) == 88);
static_assert(offsetof(DynamicTextRecord, text) == 4);
