/*
 * Checks how writing a value or a digital state into an update record changes the low bits of its
 * status word while the bits above them stay.
 */
#include "connection/ChannelRecordWrites.h"

#include <gtest/gtest.h>

TEST(ChannelRecordWrites, AValueNearOneSetsTheFirstBitAndKeepsTheOthers)
{
    struct Case {
        double value;
        uint16_t before;
        uint16_t after;
    };
    // The distance to 1 must stay below 0.0001: 1.00005 turns 0x0240 into 0x0241, while 1.0001
    // lies outside and turns 0x0003 into 0x0002.
    const Case cases[] = {
        {1.00005, 0x0240, 0x0241}, {0.99995, 0x0000, 0x0001}, {1.0, 0x0002, 0x0003}, {1.0002, 0x0241, 0x0240},
        {0.9999, 0x0001, 0x0000},  {1.0001, 0x0003, 0x0002},  {0.0, 0x0041, 0x0040}, {-1.0, 0x0001, 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        _CHANUPDATERECORD record{};
        record.status = c.before;
        ChannelRecordWrites::SetValue(record, c.value);
        EXPECT_EQ(record.value, c.value);
        EXPECT_EQ(record.status, c.after);
        EXPECT_EQ(ChannelRecordWrites::IsDigitalOne(c.value), (c.after & kChannelStatusLimit1) != 0);
    }
}

TEST(ChannelRecordWrites, ADigitalStateTakesTheLowFourBitsOnly)
{
    _CHANUPDATERECORD record{};
    record.status = 0x0241;
    ChannelRecordWrites::SetDigitalState(record, 0);
    EXPECT_EQ(record.status, 0x0240);
    EXPECT_EQ(ChannelRecordWrites::DigitalState(record), 0);
    ChannelRecordWrites::SetDigitalState(record, 1);
    EXPECT_EQ(record.status, 0x0241);
    EXPECT_EQ(ChannelRecordWrites::DigitalState(record), 1);
    // A state wider than the four bits leaves the others alone.
    ChannelRecordWrites::SetDigitalState(record, 0x0F3);
    EXPECT_EQ(record.status, 0x0243);
}
