/*
 * Runs client calls end to end against the simulator program and its demo data: the user table
 * with password checks, the channel lookup by tag, system health, version and replay clock. The
 * fixture has already connected the main slot, so each test begins with its first call. Expected
 * names, levels and counts come from the demo data and change with it.
 */
#include "SimulatorClientFixture.h"

#include "connection/PasswordCheck.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

class UserTableAndHealthGrpcTest : public SimulatorClientFixture {};

TEST_F(UserTableAndHealthGrpcTest, UserTableAndRequiredLevelsDecideAProtectedAction)
{
    std::vector<UserPasswordEntry> users(kUserTableSize);
    RequiredLevelTable levels{};
    ASSERT_TRUE(connection->GetPasswords(users.data(), levels));
    std::vector<std::pair<std::u16string, int32_t>> table;
    // Rows with an empty name are unused and skipped; the rest must come in table order, as the
    // comparison is between vectors.
    for (const UserPasswordEntry& user : users) {
        if (user.userName[0] != 0)
            table.emplace_back(user.userName, user.level);
    }
    // Visitor is left out of the table.
    const std::vector<std::pair<std::u16string, int32_t>> expected
        = {{u"Operator", 4}, {u"Engineer", 1}, {u"Captain", 0},      {u"Chief", 2},
           {u"Watch", 3},    {u"Trainee", 5},  {u"WatchOfficer", 3}, {u"Relief", 4}};
    EXPECT_EQ(table, expected);

    // The page configuration (action 3) and starting replay (action 23).
    const int32_t pageConfiguration = levels.levels[3];
    EXPECT_EQ(pageConfiguration, 2);
    EXPECT_EQ(levels.levels[23], 0);
    // A lower level number carries more rights: Chief with level 2 meets the required 2, Watch
    // with level 3 does not. The names are typed in another case than in the table and still
    // match.
    const PasswordCheck::Result chief = PasswordCheck::Check(users.data(), u"CHIEF", u"chiefeng", pageConfiguration);
    EXPECT_TRUE(chief.accepted);
    EXPECT_EQ(chief.level, 2);
    const PasswordCheck::Result watch = PasswordCheck::Check(users.data(), u"watch", u"watch", pageConfiguration);
    EXPECT_TRUE(watch.found);
    EXPECT_FALSE(watch.accepted);
    // A wrong password gives "not found", the same as an unknown name; Watch above is found but
    // not accepted.
    EXPECT_FALSE(PasswordCheck::Check(users.data(), u"Captain", u"wrong", levels.levels[23]).found);
    EXPECT_TRUE(PasswordCheck::Check(users.data(), u"Captain", u"bridge42", levels.levels[23]).accepted);
}

TEST_F(UserTableAndHealthGrpcTest, ChannelIsFoundByItsTagAndDescribed)
{
    int32_t numbers[CServerConnection::kTagNameMatches]{};
    int32_t count = 0;
    ASSERT_TRUE(connection->GetChannelByTagName(0, u"TT1001", numbers, count));
    ASSERT_EQ(count, 1);
    // The number found by the tag is the key for the two reads that follow.
    EXPECT_EQ(numbers[0], 1001);

    _CHANTEXTRECORD record{};
    ASSERT_TRUE(connection->GetChannelData(0, numbers[0], record, kSelectMain));
    EXPECT_EQ(std::u16string(record.description), u"Cooling water inlet temperature");
    ChannelStatusAnswer status{};
    ASSERT_TRUE(connection->GetChannelDataTest(numbers[0], status, kSelectMain));
}

TEST_F(UserTableAndHealthGrpcTest, HealthVersionsAndAMovingReplayClock)
{
    SystemHealthRecord health{};
    ASSERT_TRUE(connection->GetSystemHealthStatus(health, kSelectMain));
    EXPECT_EQ(health.serverState, 3);
    EXPECT_EQ(health.fieldbusKind, 4);
    EXPECT_EQ(health.local.missingProcessorCount, 1);
    // Bits count from 0 and processors from 1, so processor n is bit n - 1.
    EXPECT_EQ(health.local.missingProcessors[0], 1u << 6); // processor 7
    EXPECT_EQ(health.remote.missingProcessorCount, 1);
    EXPECT_EQ(health.unhealthyRemoteRdCount, 2);

    char16_t product[32];
    char16_t build[32];
    char16_t description[255];
    ASSERT_TRUE(connection->GetVersion(product, build, description, kSelectMain));
    EXPECT_EQ(std::u16string(product), u"ioserver-sim");

    // Replay mode on: the server's details carry the replay clock.
    IoServerDetails details{};
    ASSERT_TRUE(connection->GetIOServerDetails(details));
    // Read before the command as well, so that the change can be put down to the command.
    EXPECT_EQ(details.replayFlag, 0);
    ASSERT_TRUE(connection->ForceCommand(28, 1, 0));
    ASSERT_TRUE(connection->GetIOServerDetails(details));
    EXPECT_NE(details.replayFlag, 0);

    int64_t start = 0;
    int32_t state = 0;
    ASSERT_TRUE(connection->GetReplayTime(3, start, state));
    // Overwrites the start value of the call before; it is this one that is compared below.
    ASSERT_TRUE(connection->GetReplayTime(0, start, state));
    int64_t first = 0;
    ASSERT_TRUE(connection->GetReplayTime(1, first, state));
    EXPECT_GE(first, start);
    EXPECT_EQ(start, 1704067200000);
    int64_t later = first;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The replay clock moves at its own pace, so the test polls every 50 ms until the value
    // changes and gives up after 30 seconds.
    while (later == first && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(connection->GetReplayTime(1, later, state));
    }
    EXPECT_GT(later, first);
}

} // namespace
