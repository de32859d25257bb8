/*
 * Checks how an alarm count is chosen from two sources: the group table handed to the app, and the
 * category counts kept by the EAS state. A non-negative index selects a group, a negative one
 * selects the category. The fixture asks through the app; the last test asks the counters
 * directly, without an EAS state.
 */
#include "app/host/HostAlarmCounters.h"

#include "app/CZentavialApp.h"
#include "app/TestAppServices.h"
#include "app/servers/EasState.h"
#include "app/station/StationSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Group 5 and category 2 with distinct counters; everything else zero.
class HostAlarmCountersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AlarmGroupTable groups{};
        // The middle values 100 and 200 must not appear in any result; their size makes a wrong
        // sum obvious. Kind 0 of group 5 is 3 + 4 = 7.
        groups.groups[5] = {3, 100, 4};
        groups.groups[255] = {1, 0, 1};
        AlarmCountRecord counts{};
        counts.entries[2] = {6, 200, 7};
        counts.entries[4] = {0, 0, 9};
        eas.SetAlarmCounts(counts);
        services.eas = &eas;
        app.StartServices(services.Started());
        app.SetAlarmGroups(groups);
    }

    int32_t Count(int32_t index, int32_t category, int32_t kind)
    {
        Drawing::IEditorZentavialApplication& host = app;
        return host.GetAlarmCount(index, category, kind);
    }

    StationSettings settings;
    EasState eas{settings, EasState::Services{}};
    TestAppServices services;
    CZentavialApp app;
};

TEST_F(HostAlarmCountersTest, KindsOfGroupsAndCategories)
{
    struct Case {
        int32_t index;
        int32_t category;
        int32_t kind;
        int32_t count;
    };
    // Group 5 ignores the category, and -7 works like -1. Kinds 0x100 and 0x201 count as 0 and 1,
    // so the higher bits are dropped. Index 256, one past the last filled group, and unknown kinds
    // give 0.
    for (const Case& c :
         {Case{5, 0, 0, 7}, Case{5, 0, 1, 4}, Case{5, 0, 2, 3}, Case{5, 0, 3, 0}, Case{5, 9, 0x100, 7},
          Case{255, 0, 0, 2}, Case{256, 0, 0, 0}, Case{-1, 2, 0, 13}, Case{-1, 2, 1, 7}, Case{-7, 2, 2, 6},
          Case{-1, 4, 0x201, 9}, Case{-1, 5, 0, 0}, Case{-1, -1, 0, 0}, Case{-1, 2, 255, 0}, Case{6, 0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.index) + " " + std::to_string(c.category) + " " + std::to_string(c.kind));
        EXPECT_EQ(Count(c.index, c.category, c.kind), c.count);
    }
}

TEST(HostAlarmCounters, CategoriesWithoutEasStateAreZero)
{
    HostAlarmCounters counters;
    AlarmGroupTable groups{};
    groups.groups[0] = {2, 0, 3};
    counters.SetAlarmGroups(groups);
    // Groups need no EAS state: 2 + 3 = 5 even with a null pointer. Only the category query falls
    // back to 0.
    EXPECT_EQ(counters.GetAlarmCount(nullptr, 0, 0, 0), 5);
    EXPECT_EQ(counters.GetAlarmCount(nullptr, -1, 0, 0), 0);
}

} // namespace
