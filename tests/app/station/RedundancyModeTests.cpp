/*
 * Tests the functions that keep the preferred server on a connection. Setting a preferred server
 * also turns the redundancy mode on and reports the number through a callback, while starting the
 * mode picks server 0 unless a choice was already made.
 */
#include "TestSupport/ServerSwitchKeyForTests.h"
#include "app/station/RedundancyMode.h"

#include "connection/ServerConnectionFixture.h"

#include <vector>

namespace {

using RedundancyModeTest = ServerConnectionFixture;

TEST_F(RedundancyModeTest, PreferredServerIsSetAndTheApplicationTold)
{
    EXPECT_FALSE(connection->IsRedundancyMode());
    std::vector<int32_t> told;
    SetRedundancyPreferredServer(connection.get(), ServerSwitchKeyForTests::Key(), 1,
                                 [&told](int32_t preferred) { told.push_back(preferred); });
    EXPECT_TRUE(connection->IsRedundancyMode());
    EXPECT_EQ(GetRedundancyPreferredServer(connection.get()), 1);
    EXPECT_EQ(told, std::vector<int32_t>{1});

    // The callback may be empty; the preferred server changes all the same.
    SetRedundancyPreferredServer(connection.get(), ServerSwitchKeyForTests::Key(), 0, {});
    EXPECT_EQ(GetRedundancyPreferredServer(connection.get()), 0);
}

// The start-up's choice of the main server moves nothing once the switch
// has chosen: only the switch, which lets go of the holds first, does.
TEST_F(RedundancyModeTest, StartingTheModeChoosesTheMainServerOnlyOnce)
{
    StartRedundancyMode(connection.get());
    EXPECT_TRUE(connection->IsRedundancyMode());
    EXPECT_EQ(GetRedundancyPreferredServer(connection.get()), 0);
    SetRedundancyPreferredServer(connection.get(), ServerSwitchKeyForTests::Key(), 1, {});
    // Starting again would return to server 0 if it did not respect the choice of 1.
    StartRedundancyMode(connection.get());
    EXPECT_EQ(GetRedundancyPreferredServer(connection.get()), 1);
}

// Without a connection nothing is set and the callback stays silent. The answer -1 cannot be
// confused with server 0.
TEST(RedundancyModeWithoutClientTest, NoClientAnswersMinusOne)
{
    bool told = false;
    SetRedundancyPreferredServer(nullptr, ServerSwitchKeyForTests::Key(), 2, [&told](int32_t) { told = true; });
    StartRedundancyMode(nullptr);
    EXPECT_FALSE(told);
    EXPECT_EQ(GetRedundancyPreferredServer(nullptr), -1);
}

} // namespace
