#include "app/station/RedundancyMode.h"

#include "connection/ServerConnectionFixture.h"

#include <vector>

namespace {

using RedundancyModeTest = ServerConnectionFixture;

TEST_F(RedundancyModeTest, PreferredServerIsSetAndTheApplicationTold)
{
    EXPECT_FALSE(connection->IsRedundancyMode());
    std::vector<int32_t> told;
    SetRedundancyPreferredServer(connection.get(), 1, [&told](int32_t preferred) { told.push_back(preferred); });
    EXPECT_TRUE(connection->IsRedundancyMode());
    EXPECT_EQ(GetRedundancyPreferredServer(connection.get()), 1);
    EXPECT_EQ(told, std::vector<int32_t>{1});

    SetRedundancyPreferredServer(connection.get(), 0, {});
    EXPECT_EQ(GetRedundancyPreferredServer(connection.get()), 0);
}

TEST(RedundancyModeWithoutClientTest, NoClientAnswersMinusOne)
{
    bool told = false;
    SetRedundancyPreferredServer(nullptr, 2, [&told](int32_t) { told = true; });
    EXPECT_FALSE(told);
    EXPECT_EQ(GetRedundancyPreferredServer(nullptr), -1);
}

} // namespace
