/*
 * Checks that ConfiguredServerAddresses counts its slots from 1 and gives an empty text for
 * numbers without an address.
 */
#include "app/servers/ConfiguredServerAddresses.h"

#include <gtest/gtest.h>

namespace {

TEST(ConfiguredServerAddressesTest, EachSlotAnswersItsOwnAddressAndOthersNone)
{
    ServerList::Slots slots{};
    slots[0] = {.set = true, .name = "MAIN", .address = "192.168.1.105"};
    slots[1] = {.set = true, .name = {}, .address = "192.168.1.106"};
    const ConfiguredServerAddresses addresses(slots);
    // Number 1 is slots[0]; zero and negative numbers are allowed and find nothing.
    const std::pair<int32_t, std::string> cases[] = {
        {1, "192.168.1.105"}, {2, "192.168.1.106"}, {3, ""}, {0, ""}, {4, ""}, {-1, ""},
    };
    for (const auto& [slot, expected] : cases)
        EXPECT_EQ(addresses.ConfiguredAddress(slot), expected) << slot;

    // The slots are read at every call: a later change shows.
    slots[2].address = "192.168.1.107";
    // The set flag is still false here: the address alone decides.
    EXPECT_EQ(addresses.ConfiguredAddress(3), "192.168.1.107");
}

} // namespace
