/*
 * Tables of numbers pin down which channel numbers are accepted, how stepping crosses the gaps
 * between them, and how a number splits into processor, board and index. The cases sit at the
 * edges of the ranges, where a changed bound shows first.
 */
#include "connection/CChannelNum.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct ValidityCase {
    uint32_t number;
    int valid;
    int validChannel;
};

TEST(CChannelNumTest, ValidityFollowsTheNumberingOfTheInstallation)
{
    // 998 and 999 are valid numbers but not channels. Each gap is tested from both sides: 1899 is
    // accepted and 1900 is not, 99899 is and 99900 is not, and 119999 is the last one.
    const ValidityCase cases[] = {
        {0, 0, 0},     {999, 1, 0},    {998, 1, 0},    {997, 0, 0},    {1000, 1, 1},
        {1099, 1, 1},  {1899, 1, 1},   {1900, 0, 0},   {99899, 1, 1},  {99900, 0, 0},
        {99999, 0, 0}, {100000, 1, 1}, {119999, 1, 1}, {120000, 0, 0}, {4294967295u, 0, 0},
    };
    const CChannelNum numbers;
    for (const auto& c : cases) {
        EXPECT_EQ(numbers.IsValid(c.number), c.valid) << c.number;
        EXPECT_EQ(numbers.IsValidChannel(c.number), c.validChannel) << c.number;
    }
}

TEST(CChannelNumTest, NextStepsThroughBoardsProcessorsAndRanges)
{
    // 1899 jumps over the unused hundred to 2000, and 119999 wraps round to 1000, not to 998.
    const uint32_t cases[][2] = {
        {998, 999},     {999, 1000},     {1000, 1001},     {1098, 1099},     {1099, 1100},   {1899, 2000},
        {99898, 99899}, {99899, 100000}, {100000, 100001}, {119998, 119999}, {119999, 1000},
    };
    for (const auto& c : cases) {
        CChannelNum number;
        ASSERT_EQ(number.SetNumber(c[0]), 1) << c[0];
        EXPECT_EQ(number.Next().GetNumber(), c[1]) << c[0];
        // Next moves the object itself, besides returning the new number.
        EXPECT_EQ(number.GetNumber(), c[1]) << c[0];
    }
}

TEST(CChannelNumTest, InvalidNumbersAreRefusedAndTheirSuccessorsStillDefined)
{
    CChannelNum number;
    ASSERT_EQ(number.SetNumber(1500), 1);
    EXPECT_EQ(number.SetNumber(1900), 0);
    // A refused number leaves the former one in place.
    EXPECT_EQ(number.GetNumber(), 1500u);

    EXPECT_EQ(number.SetNumber(0), 0);
    EXPECT_EQ(number.SetNumber(99950), 0);
    EXPECT_EQ(number.GetNumber(), 1500u);

    uint32_t processor = 0;
    uint32_t board = 0;
    uint32_t index = 0;
    // 112345 lies in the upper range, so 100000 is dropped first: 12345 gives processor 12, board
    // 3 and index 45.
    SplitChannelNumber(112345, processor, board, index);
    EXPECT_EQ(processor, 12u);
    EXPECT_EQ(board, 3u);
    EXPECT_EQ(index, 45u);
}

} // namespace
