/*
 * Tests the conversion between a scheme's number and its index in the store. A tinted store has
 * one more day entry, at index 1, so numbers from 1 up lie one index higher there; in a plain
 * store both are equal.
 */
#include "app/station/SchemeIndex.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SchemeIndexTest, NumbersAndStoreIndicesInBothForms)
{
    // In the tinted form number 5 is at index 6 and comes back as 5, while 0 stays 0.
    const struct {
        bool tinted;
        int32_t number;
        int32_t storeIndex;
    } cases[] = {
        {true, 0, 0}, {true, 1, 2}, {true, 2, 3}, {true, 5, 6}, {false, 0, 0}, {false, 1, 1}, {false, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tinted) + " " + std::to_string(c.number));
        EXPECT_EQ(SchemeIndex::StoreIndexOf(c.number, c.tinted), c.storeIndex);
        EXPECT_EQ(SchemeIndex::NumberOf(c.storeIndex, c.tinted), c.number);
    }
    // The station's own day in the tinted store: no number selects it.
    EXPECT_EQ(SchemeIndex::NumberOf(1, true), 1);
}

TEST(SchemeIndexTest, BeyondTheDayAndBeyondTheLast)
{
    // Index 1 still counts as day in a tinted store but is already beyond it in a plain one.
    const struct {
        bool tinted;
        int32_t storeIndex;
        bool beyond;
    } days[] = {{true, 0, false}, {true, 1, false}, {true, 2, true}, {false, 0, false}, {false, 1, true}};
    for (const auto& c : days)
        EXPECT_EQ(SchemeIndex::IsBeyondDefault(c.storeIndex, c.tinted), c.beyond) << c.tinted << " " << c.storeIndex;

    // A number outside the store falls back to 0: seven tinted entries give numbers 0 to 5, so 6
    // and -1 both become 0, as does any number tried on an empty store.
    const struct {
        bool tinted;
        int32_t storeCount;
        int32_t number;
        int32_t limited;
    } limits[] = {
        {true, 7, 5, 5},  {true, 7, 6, 0},  {true, 7, -1, 0}, {false, 6, 5, 5},
        {false, 6, 6, 0}, {false, 0, 0, 0}, {true, 1, 0, 0},  {true, 0, 1, 0},
    };
    for (const auto& c : limits) {
        EXPECT_EQ(SchemeIndex::Limited(c.number, c.storeCount, c.tinted), c.limited)
            << c.tinted << " " << c.storeCount << " " << c.number;
    }
    EXPECT_EQ(SchemeIndex::NumberCount(7, true), 6);
    EXPECT_EQ(SchemeIndex::NumberCount(6, false), 6);
}

} // namespace
