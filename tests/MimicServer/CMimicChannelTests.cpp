/*
 * Checks what a channel derives from its two records: the configuration record brings limit type,
 * description, ranges and colour code, the value record brings status bits, flags and the reading.
 * Two helpers build records that are zero except for the fields a case varies. The limit cases
 * call SetConfiguration before Update, so the limit type is in place when the flags are worked
 * out. Each table case uses a new channel, so nothing carries over.
 */
#include "MimicServer/CMimicChannel.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

_CHANTEXTRECORD Configuration(int8_t limitType)
{
    _CHANTEXTRECORD record{};
    record.limitType = limitType;
    return record;
}

_CHANUPDATERECORD Value(uint16_t status, uint16_t flags = 0)
{
    _CHANUPDATERECORD record{};
    record.status = status;
    record.acknowledge = flags;
    return record;
}

TEST(CMimicChannel, AlarmStateAndLimitFlagsFollowTheLimitType)
{
    struct Case {
        int8_t limitType;
        uint16_t status;
        uint16_t flags;
        int32_t alarmState;
        uint16_t limitFlags;
    };
    // A type sets the level bits it has no limit for and moves the two incoming bits to the levels
    // it does have. Type 2 has levels 0x2 and 0x4, so no flags give 0x0009, incoming 0x0001 gives
    // 0x000B and 0x0002 gives 0x000D. Type 3 has 0x4 and 0x8, so 0x8002 becomes 0x8000 + 0x8 + 0x3
    // = 0x800B.
    const Case cases[] = {
        // Bit 0x200 cancels both limits.
        {2, 0x0203, 0, 0, 0x0009},
        // The first limit wins.
        {2, 0x0003, 0, 2, 0x0009},
        {3, 0x0003, 0, 4, 0x0003},
        {1, 0x0003, 0, 1, 0x000C},
        {1, 0x0002, 0, 2, 0x000C},
        {3, 0x0001, 0, 3, 0x0003},
        {4, 0x0002, 0, 3, 0x0009},
        {5, 0x0001, 0, 2, 0x0009},
        // Incoming flag bits move to the type's two levels; higher bits stay.
        {1, 0, 0x0003, 0, 0x000F},
        {2, 0, 0x0001, 0, 0x000B},
        {2, 0, 0x0002, 0, 0x000D},
        {3, 0, 0x0001, 0, 0x0007},
        {3, 0, 0x8002, 0, 0x800B},
        // No limits: every level bit set, no alarm.
        {0, 0x0003, 0, 0, 0x000F},
        {6, 0x0003, 0x0010, 0, 0x001F},
        {-1, 0x0001, 0, 0, 0x000F},
    };
    for (const Case& c : cases) {
        CMimicChannel channel(7);
        channel.SetConfiguration(Configuration(c.limitType));
        channel.Update(Value(c.status, c.flags));
        // The cast prints the limit type as a number; an int8_t would be streamed as a character.
        EXPECT_EQ(channel.GetAlarmState(), c.alarmState) << int(c.limitType) << " " << c.status;
        EXPECT_EQ(channel.GetLimitFlags(), c.limitFlags) << int(c.limitType) << " " << c.status << " " << c.flags;
        // The adjusted flags also replace the raw ones in the stored record.
        EXPECT_EQ(channel.ValueRecord().acknowledge, c.limitFlags);
    }
}

TEST(CMimicChannel, AvailabilitySensorFailureAndColours)
{
    struct Case {
        uint16_t status;
        bool available;
        uint16_t sensorFailed;
    };
    // Either 0x0080 or 0x0100 alone makes the channel unavailable. Sensor failure is independent
    // of both and comes back as the masked bit, 0x40, not as 1.
    const Case cases[] = {{0x0000, true, 0},  {0x0080, false, 0},   {0x0100, false, 0},
                          {0x0180, false, 0}, {0x0040, true, 0x40}, {0x00C0, false, 0x40}};
    for (const Case& c : cases) {
        CMimicChannel channel(1);
        channel.Update(Value(c.status));
        EXPECT_EQ(channel.IsAvailable(), c.available) << c.status;
        EXPECT_EQ(channel.IsSensorFailed(), c.sensorFailed) << c.status;
    }
    const std::pair<int32_t, uint32_t> colours[]
        = {{0, 0},        {1, 0x0000FF}, {2, 0x00FF00}, {3, 0x00FFFF}, {4, 0xFF0000},
           {5, 0xFF00FF}, {6, 0xFFFF00}, {7, 0xFFFFFF}, {8, 0},        {-1, 0}};
    for (const auto& [code, colour] : colours)
        EXPECT_EQ(CMimicChannel::ColorFromCode(code), colour) << code;
}

TEST(CMimicChannel, StartsZeroedAndReadsItsRecords)
{
    CMimicChannel channel(1009);
    EXPECT_EQ(channel.ChannelNumber(), 1009u);
    EXPECT_EQ(channel.GetValue(), 0.0);
    EXPECT_EQ(channel.GetAlarmState(), 0);
    EXPECT_EQ(channel.GetZoneValue(), 0);
    EXPECT_EQ(channel.GetColor(), 0u);
    EXPECT_TRUE(channel.GetDescription().empty());

    _CHANTEXTRECORD config = Configuration(2);
    // The size is in bytes and includes the char16_t terminator, 22 bytes for ten characters.
    std::memcpy(config.description, u"Tank level", sizeof(u"Tank level"));
    config.rangeLow = -5;
    config.rangeHigh = 105;
    config.sensorFailIndication = 1;
    config.specialValue = 1;
    // The colour code is written by byte offset; code 3 must come back as 0x00FFFF below.
    reinterpret_cast<uint8_t*>(&config)[CMimicChannel::kColorCodeOffset] = 3;
    channel.SetConfiguration(config);
    _CHANUPDATERECORD value = Value(0);
    value.value = 42.5;
    value.limit1 = 10;
    value.limit2 = 90;
    std::memcpy(value.specialValueText, u"OPEN", sizeof(u"OPEN"));
    channel.Update(value);
    channel.SetZoneValue(-3);

    EXPECT_EQ(channel.GetDescription(), u"Tank level");
    EXPECT_EQ(channel.GetSpecialText(), u"OPEN");
    EXPECT_EQ(channel.GetValue(), 42.5);
    EXPECT_EQ(channel.GetFirstLimit(), 10.0);
    EXPECT_EQ(channel.GetSecondLimit(), 90.0);
    EXPECT_EQ(channel.GetRangeLow(), -5.0);
    EXPECT_EQ(channel.GetRangeHigh(), 105.0);
    EXPECT_EQ(channel.GetLimitType(), 2);
    EXPECT_EQ(channel.GetSensorFailFlag(), 1);
    EXPECT_EQ(channel.HasSpecialValue(), 1);
    EXPECT_EQ(channel.GetColor(), 0x00FFFFu);
    EXPECT_EQ(channel.GetZoneValue(), -3);
}

} // namespace
