/*
 * Checks that a MimicSyncStation finds no state for server 1 while nothing answers, and a nonzero
 * one once the fixture has started that server.
 */
#include "app/servers/MimicSyncStation.h"

#include "connection/RoleMethodsFixture.h"

#include <gtest/gtest.h>

namespace {

class MimicSyncStationTest : public RoleMethodsFixture {};

TEST_F(MimicSyncStationTest, AnswersTheServersStates)
{
    const MimicSyncStation station(*connection);
    int32_t state = -1;
    EXPECT_FALSE(station.ActiveServerState(1, state)) << "no server answers yet";

    Start({1});
    state = 0;
    ASSERT_TRUE(station.ActiveServerState(1, state));
    EXPECT_NE(state, 0);
}

} // namespace
