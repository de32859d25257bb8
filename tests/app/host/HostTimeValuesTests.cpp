/*
 * Checks how HostTimeValues finds the current moment, the zone offset and the clock reading that
 * is displayed. Each test fixes the process's time zone, then asks Values() for an object over a
 * chosen system time, with or without the server calls. Moments are compared as UTC seconds,
 * display readings as the seconds a wall clock would show. The current time comes from the system
 * clock unless the server reports a replay, in which case the replay clock takes its place.
 */
#include "app/host/HostTimeValues.h"

#include "TestSupport/TimeZoneGuard.h"
#include "app/ServerCallFakes.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "connection/CServerConnection.h"
#include "connection/RoleMethodsFixture.h"
#include "connection/ServerRecords.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

// A POSIX zone rule, whose sign runs against the usual one: CET-1 is one hour ahead of UTC. Summer
// time, two hours ahead, runs from the last Sunday in March to the last Sunday in October.
constexpr const char* kZoneWithDaylightSaving = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr int64_t kWinterNoon = 1705320000;                                    // 2024-01-15 12:00:00 UTC
constexpr int64_t kSummerNoon = 1721044800;                                    // 2024-07-15 12:00:00 UTC
constexpr int64_t kSimulatorClock = IoServerSimulator::kDefaultClockMs / 1000; // 2024-01-01 00:00:00 UTC
constexpr int32_t kCommandReplayMode = 28;

class HostTimeValuesTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        RoleMethodsFixture::SetUp();
        // Dereferences the connection, so it follows the base set-up; TearDown drops it before the
        // base class tears down.
        serverCalls = std::make_unique<ServerCallWrappers>(
            settings,
            ServerCallWrappers::Services{*connection, mainFrame, unwatched.easPanel, unwatched.panelPc, permissions});
        Start({1});
    }
    void TearDown() override
    {
        serverCalls.reset();
        RoleMethodsFixture::TearDown();
    }

    HostTimeValues Values(int64_t nowSeconds, bool withServer = true)
    {
        // The display flag is read through this at each call, so a test may change it after the
        // object is made, while the system time is copied in. The extra 750 ms must be cut off,
        // not rounded up, for GetCurrentTime to equal the whole second.
        return HostTimeValues(HostTimeValues::Services{.serverCalls = withServer ? serverCalls.get() : nullptr,
                                                       .localTimeShown = [this] { return localTimeShown; },
                                                       .nowMs = [nowSeconds] { return nowSeconds * 1000 + 750; }});
    }

    StationSettings settings;
    servercalls_test::FakeMainFrame mainFrame;
    servercalls_test::UnwatchedServices unwatched;
    StationPermissions permissions{settings, nullptr};
    std::unique_ptr<ServerCallWrappers> serverCalls;
    bool localTimeShown = false;
};

std::chrono::sys_seconds Moment(int64_t seconds) { return std::chrono::sys_seconds{std::chrono::seconds{seconds}}; }

// Counts the reading as if it were UTC, so a local clock one hour ahead gives a number 3600 higher
// than the moment's own.
int64_t SecondsOf(std::chrono::local_seconds reading) { return reading.time_since_epoch().count(); }

TEST_F(HostTimeValuesTest, OffsetAndDisplayTimeFollowDaylightSaving)
{
    TestSupport::TimeZoneGuard zone(kZoneWithDaylightSaving);
    struct Case {
        int64_t now;
        int32_t offsetMinutes;
    };
    // The offset is UTC minus local time, hence negative east of Greenwich: -60 in winter, -120 in
    // summer.
    const Case cases[] = {{kWinterNoon, -60}, {kSummerNoon, -120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        localTimeShown = false;
        EXPECT_EQ(Values(c.now).GetTimeZoneOffsetMinutes(), c.offsetMinutes);
        EXPECT_EQ(SecondsOf(Values(c.now).ToDisplayTime(Moment(c.now))), c.now);
        localTimeShown = true;
        // The offset belongs to the zone and stays the same whichever time is displayed.
        EXPECT_EQ(Values(c.now).GetTimeZoneOffsetMinutes(), c.offsetMinutes);
        // Subtracting the negative offset moves the reading forward: in winter 1705320000 + 3600 =
        // 1705323600.
        EXPECT_EQ(SecondsOf(Values(c.now).ToDisplayTime(Moment(c.now))), c.now - c.offsetMinutes * 60);
    }
    // A winter moment read in summer: the zone's offset at that moment.
    localTimeShown = true;
    EXPECT_EQ(SecondsOf(Values(kSummerNoon).ToDisplayTime(Moment(kWinterNoon))), kWinterNoon + 3600);
}

// The current time is a moment, whichever zone the station shows; the
// display reading of it is taken once.
TEST_F(HostTimeValuesTest, CurrentTimeFromTheSystemClock)
{
    TestSupport::TimeZoneGuard zone(kZoneWithDaylightSaving);
    struct Case {
        int64_t now;
        bool local;
        int64_t reading;
    };
    const Case cases[] = {
        {kWinterNoon, false, kWinterNoon},
        {kWinterNoon, true, kWinterNoon + 3600},
        {kSummerNoon, false, kSummerNoon},
        {kSummerNoon, true, kSummerNoon + 7200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.now << (c.local ? " local" : " GMT"));
        localTimeShown = c.local;
        // A server that is not replaying must give the same time as no server at all.
        for (const bool withServer : {true, false}) {
            HostTimeValues values = Values(c.now, withServer);
            EXPECT_EQ(values.GetCurrentTime(), Moment(c.now));
            EXPECT_EQ(SecondsOf(values.ToDisplayTime(values.GetCurrentTime())), c.reading);
        }
    }
    {
        TestSupport::TimeZoneGuard utc("UTC0");
        localTimeShown = true;
        // In a zone equal to UTC the local reading is the moment itself, even in July.
        EXPECT_EQ(SecondsOf(Values(kSummerNoon).ToDisplayTime(Values(kSummerNoon).GetCurrentTime())), kSummerNoon);
        EXPECT_EQ(Values(kSummerNoon).GetTimeZoneOffsetMinutes(), 0);
    }
}

// The replay clock is a moment as the system clock is: read once in the
// display zone, local time an hour ahead of it in winter, GMT the UTC reading.
TEST_F(HostTimeValuesTest, CurrentTimeFromTheServersReplay)
{
    TestSupport::TimeZoneGuard zone(kZoneWithDaylightSaving);
    ASSERT_TRUE(connection->ForceCommand(kCommandReplayMode, 1, 0));
    IoServerDetails details{};
    ASSERT_TRUE(serverCalls->RefreshServerDetails(details));
    // Confirms first that the server reports the replay and its clock, so a failure further down
    // lies in HostTimeValues.
    ASSERT_NE(details.replayFlag, 0);
    ASSERT_EQ(static_cast<int64_t>(details.replayClock) / 1000, kSimulatorClock);

    for (const bool local : {false, true}) {
        SCOPED_TRACE(local ? "local" : "GMT");
        localTimeShown = local;
        // The system clock is set to July and the replay clock stands in January, so taking the
        // wrong source, or the summer offset of 7200, would show.
        HostTimeValues values = Values(kSummerNoon);
        EXPECT_EQ(values.GetCurrentTime(), Moment(kSimulatorClock));
        EXPECT_EQ(SecondsOf(values.ToDisplayTime(values.GetCurrentTime())), kSimulatorClock + (local ? 3600 : 0));
    }

    // A failed details read falls back to the system clock.
    Server(1).SetForcedStatus(IoPosition::GetIOServerDetails, 5, IoServerSimulator::ForcedMode::AfterApplying);
    // The replay is still switched on here; only the failed read makes the system time apply.
    EXPECT_EQ(Values(kSummerNoon).GetCurrentTime(), Moment(kSummerNoon));
}

} // namespace
