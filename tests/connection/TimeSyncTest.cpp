/*
 * Checks how the connection brings the PC's clock and time zone in line with the server's. A test
 * sets the fake time zone system and the sync options, starts slot 1, and then either calls
 * SyncTime itself or steps the monitor through cycles. The outcome is read from what the fake
 * recorded (clock sets, applied zones), from the server's call log, from the client's log text and
 * from TIMEZONE.ini. The fake's fields are reached under its mutex, which is let go before the
 * connection is used again.
 */
#include "connection/ServerConnectionFixture.h"

#include "SystemUtilities/CivilCalendar.h"
#include "TestSupport/TimeZoneGuard.h"
#include "connection/TimeRecords.h"

#include <cstring>

namespace {

// The position under which the simulated server logs the time sync call and takes scripted replies
// and forced statuses for it.
constexpr int32_t kPosTimeSync = 81;

// A zone without daylight saving as Windows keeps it: a daylight bias, no dates.
IoTimeZoneInformation IndiaZone()
{
    IoTimeZoneInformation zone{};
    // Minutes to add to local time to get UTC, so -330 is a zone 5 hours 30 minutes ahead of UTC.
    zone.bias = -330;
    zone.daylightBias = -60;
    const std::u16string name = u"India Standard Time";
    std::copy(name.begin(), name.end(), zone.standardName);
    return zone;
}

class TimeSyncTest : public LoggedServerConnectionFixture {
protected:
    // A positive value puts the PC behind the server, a negative one ahead: with -6000 the PC's
    // clock reads six seconds later than the server's.
    void PcBehindServerBy(int64_t ms)
    {
        std::lock_guard lock(timeZoneSystem.mutex);
        timeZoneSystem.nowMs = Server(1).ClockMs() - ms;
    }
    std::vector<int64_t> ClockSets()
    {
        std::lock_guard lock(timeZoneSystem.mutex);
        return timeZoneSystem.clockSetTo;
    }
    std::size_t ZonesApplied()
    {
        std::lock_guard lock(timeZoneSystem.mutex);
        return timeZoneSystem.appliedZones.size();
    }
    // The server answers with this zone and its own time.
    void ServerSends(const IoTimeZoneInformation& zone)
    {
        // The server's clock split into calendar fields; the milliseconds are sent as 0.
        const SystemTime now = CivilFromMs(Server(1).ClockMs());
        const IoSystemTime time{now.year, now.month, now.dayOfWeek, now.day, now.hour, now.minute, now.second, 0};
        // The reply is the zone directly followed by the time, with no gap between them.
        std::vector<uint8_t> reply(sizeof zone + sizeof time);
        std::memcpy(reply.data(), &zone, sizeof zone);
        std::memcpy(reply.data() + sizeof zone, &time, sizeof time);
        Server(1).SetScriptedReply(kPosTimeSync, reply);
    }
    std::size_t LinesWith(const std::string& text) const
    {
        const std::string log = LogText();
        std::size_t count = 0;
        // Goes on behind each match, so overlapping matches are not counted twice.
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++count;
        return count;
    }
};

TEST_F(TimeSyncTest, ClockFollowsTheServerOnlyBeyondFiveSeconds)
{
    struct Case {
        int64_t serverAheadMs;
        bool dateTimeSync;
        bool clockSet;
    };
    // 4 seconds stay within the tolerance, 6 seconds exceed it in either direction, and with the
    // date and time option off even a minute is left alone.
    const Case cases[] = {{4000, true, false}, {6000, true, true}, {-6000, true, true}, {60000, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serverAheadMs);
        // Each case gets a fresh fixture, because the checks below count clock sets and search the
        // log from its beginning.
        TearDown();
        SetUp();
        connection->SetTimeSyncOptions(c.dateTimeSync, false, true);
        Start({1});
        PcBehindServerBy(c.serverAheadMs);
        ASSERT_TRUE(connection->SyncTime("Client"));
        EXPECT_TRUE(Logged(Server(1), kPosTimeSync));
        // The server's clock is read again after the sync, so this comparison relies on the
        // simulated clock standing still in between.
        EXPECT_EQ(ClockSets(), c.clockSet ? std::vector<int64_t>{Server(1).ClockMs()} : std::vector<int64_t>{});
        EXPECT_EQ(LogText().find("Client: Date Time Change Detected") != std::string::npos, c.clockSet);
    }
}

TEST_F(TimeSyncTest, ZoneFollowsTheServerWhenItsBiasesDiffer)
{
    // The server's PC runs in UTC, whatever the zone of this run.
    const TestSupport::TimeZoneGuard serverZone("UTC");
    {
        std::lock_guard lock(timeZoneSystem.mutex);
        // One hour ahead of UTC, while the server reports a bias of 0: the difference that has to
        // trigger the change.
        timeZoneSystem.zone.bias = -60;
        timeZoneSystem.zone.daylightBias = -60;
    }
    connection->SetTimeSyncOptions(false, true, true);
    Start({1});
    // With equal clocks the zone is the one thing that differs.
    PcBehindServerBy(0);
    ASSERT_TRUE(connection->SyncTime("Client"));
    {
        std::lock_guard lock(timeZoneSystem.mutex);
        ASSERT_EQ(timeZoneSystem.appliedZones.size(), 1u);
        EXPECT_EQ(timeZoneSystem.appliedZones[0].zone.bias, 0);
    }
    EXPECT_NE(LogText().find("Client: Time Zone Change Detected"), std::string::npos);
    EXPECT_NE(LogText().find("CServerConnection::Timesync"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder / "TIMEZONE.ini"));
}

// A zone the PC refused (its time service out of reach for a moment) is
// asked for again at every synchronisation while the zones differ; the
// refusal is logged once.
TEST_F(TimeSyncTest, AZoneThePcRefusedIsAskedForAgainUntilTaken)
{
    struct Case {
        const char* name;
        int refusals;
        // Counts the attempts, refused ones included. With one refusal the first sync fails, the
        // second is taken, and the other three find equal zones: 2 attempts in 5 rounds.
        std::size_t applied;
        bool taken;
        // Whether the PC has a zone with the server's rules; without one no attempt is made at
        // all.
        bool known = true;
    };
    constexpr int kRounds = 5;
    const Case cases[] = {
        {"refused once", 1, 2, true},
        {"refused three times", 3, 4, true},
        {"refused at every synchronisation", -1, kRounds, false},
        // Asking again cannot bring rules the PC lacks.
        {"no such zone on this PC", -1, 0, false, false},
    };
    // The server's PC runs in UTC, whatever the zone of this run.
    const TestSupport::TimeZoneGuard serverZone("UTC");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        {
            std::lock_guard lock(timeZoneSystem.mutex);
            timeZoneSystem.zone.bias = -60;
            timeZoneSystem.applyError = 5;
            // The number of attempts the fake turns down before it takes one; with -1 it turns
            // down all of them.
            timeZoneSystem.refusals = c.refusals;
            timeZoneSystem.knowsZones = c.known;
        }
        connection->SetTimeSyncOptions(false, true, true);
        Start({1});
        // SyncTime reports success even in rounds where the PC refuses the zone.
        for (int round = 0; round < kRounds; ++round)
            ASSERT_TRUE(connection->SyncTime("Client"));
        EXPECT_EQ(ZonesApplied(), c.applied);
        // Error 5 is the applyError set above; the line must appear once however many rounds were
        // refused.
        EXPECT_EQ(LinesWith(c.known ? "Error: 5 Time Sync TZ Update: TimeBias: 0" : "This PC has no time zone"), 1u)
            << LogText();
        EXPECT_EQ(LinesWith("Client: Time Zone Change Detected"), c.taken ? 1u : 0u) << LogText();
    }
}

// TIMEZONE.ini keeps only a zone the PC has, for its next start.
TEST_F(TimeSyncTest, AZoneThePcLacksIsNeitherAppliedNorKept)
{
    // The server's PC runs in UTC, whatever the zone of this run.
    const TestSupport::TimeZoneGuard serverZone("UTC");
    {
        std::lock_guard lock(timeZoneSystem.mutex);
        timeZoneSystem.zone.bias = -60;
        timeZoneSystem.knowsZones = false;
    }
    connection->SetTimeSyncOptions(false, true, true);
    Start({1});
    ASSERT_TRUE(connection->SyncTime("Client"));
    EXPECT_EQ(ZonesApplied(), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder / "TIMEZONE.ini"));
    EXPECT_NE(LogText().find("This PC has no time zone with the bias 0"), std::string::npos) << LogText();
}

// Windows names a daylight bias for a zone without daylight saving; the PC
// reads none for the same zone.
TEST_F(TimeSyncTest, AZoneWithoutDaylightSavingIsThePcsWhateverItsDaylightBias)
{
    {
        std::lock_guard lock(timeZoneSystem.mutex);
        // The same bias as the server's zone, so the two can differ in the daylight bias alone,
        // which must not count.
        timeZoneSystem.zone.bias = -330;
    }
    connection->SetTimeSyncOptions(false, true, true);
    Start({1});
    ServerSends(IndiaZone());
    ASSERT_TRUE(connection->SyncTime("Client"));
    EXPECT_EQ(ZonesApplied(), 0u);
    EXPECT_EQ(LogText().find("Time Zone Change Detected"), std::string::npos);
    // The zone is kept for the next start although nothing had to be applied.
    EXPECT_TRUE(std::filesystem::exists(folder / "TIMEZONE.ini"));
}

// A clock that was not set is not reported as changed.
TEST_F(TimeSyncTest, AClockLeftAloneIsNotReportedAsChanged)
{
    {
        std::lock_guard lock(timeZoneSystem.mutex);
        // The fake still records the attempt but does not carry it out, hence one entry in
        // ClockSets and no line in the log.
        timeZoneSystem.clockSets = false;
    }
    connection->SetTimeSyncOptions(true, false, true);
    Start({1});
    PcBehindServerBy(60000);
    ASSERT_TRUE(connection->SyncTime("Client"));
    EXPECT_EQ(ClockSets().size(), 1u);
    EXPECT_EQ(LogText().find("Date Time Change Detected"), std::string::npos);
}

TEST_F(TimeSyncTest, ServerAnswerWithoutCalendarTimeNeverSetsTheClock)
{
    connection->SetTimeSyncOptions(true, false, false);
    Start({1});
    // A reply of the usual length, zone and then time, but all zero: month 0 and day 0 are no
    // calendar date.
    Server(1).SetScriptedReply(kPosTimeSync, std::vector<uint8_t>(172 + 16, 0));
    // At 100 seconds apart a valid time would have set the clock, so an empty ClockSets shows that
    // the answer was rejected.
    PcBehindServerBy(100000);
    EXPECT_TRUE(connection->SyncTime("Client"));
    EXPECT_TRUE(ClockSets().empty());
}

TEST_F(TimeSyncTest, MonitorSynchronisesEveryThirdActiveCycleAndAtOnceOnRequest)
{
    connection->SetTimeSyncOptions(true, true, false);
    Start({1}); // cycle 1
    Server(1).ClearCallLog();
    // Cycle 2 must pass without a sync, and cycle 3 below brings the regular one.
    RunCycle(1);
    EXPECT_FALSE(Logged(Server(1), kPosTimeSync));
    RunCycle(1);
    EXPECT_TRUE(Logged(Server(1), kPosTimeSync));

    Server(1).ClearCallLog();
    // Asked for before cycle 4, which would not synchronise by itself; the next regular turn would
    // be cycle 6.
    connection->ForceTimeZoneCheck();
    // The server handles and logs the call but reports status 1, so the request must survive this
    // cycle and be met in the next.
    Server(1).SetForcedStatus(kPosTimeSync, 1, IoServerSimulator::ForcedMode::AfterApplying);
    RunCycle(1);
    EXPECT_TRUE(Logged(Server(1), kPosTimeSync));
    EXPECT_TRUE(connection->IsTimeZoneCheckRequested()); // a failed sync leaves the request
    Server(1).ClearForcedStatus(kPosTimeSync);
    RunCycle(1);
    EXPECT_FALSE(connection->IsTimeZoneCheckRequested());
}

TEST_F(TimeSyncTest, TimeZoneCheckSlotRecordsThePcsOwnZoneInsteadOfAskingItsServer)
{
    connection->SetTimeSyncOptions(true, true, true);
    // Slot 1 is now the check slot: its monitor writes the PC's zone to TIMEZONE.ini and makes no
    // time sync call.
    connection->SetTimeZoneCheckSlot(1);
    Start({1});
    Server(1).ClearCallLog();
    connection->ForceTimeZoneCheck();
    RunCycle(1);
    EXPECT_FALSE(connection->IsTimeZoneCheckRequested());
    EXPECT_FALSE(Logged(Server(1), kPosTimeSync));
    EXPECT_TRUE(std::filesystem::exists(folder / "TIMEZONE.ini"));
}

// Every check asked for (after each switch between local time and GMT, each
// clock change) leaves its line, whether the zone stayed or not.
TEST_F(TimeSyncTest, EveryTimeZoneCheckOfTheCheckSlotIsLogged)
{
    connection->SetTimeSyncOptions(true, true, true);
    connection->SetTimeZoneCheckSlot(1);
    Start({1});
    // The second value is added to the PC's bias before the check, in minutes; only the last check
    // moves the zone, by one hour.
    const std::pair<const char*, int32_t> checks[]
        = {{"first", 0}, {"zone stayed", 0}, {"zone stayed again", 0}, {"zone moved", -60}};
    for (const auto& [name, shift] : checks) {
        SCOPED_TRACE(name);
        {
            std::lock_guard lock(timeZoneSystem.mutex);
            timeZoneSystem.zone.bias += shift;
        }
        // The log grows over all four checks, so each one is measured against the count just
        // before it.
        const std::size_t before = LinesWith("Client: Date Time Change Detected");
        connection->ForceTimeZoneCheck();
        RunCycle(1);
        EXPECT_FALSE(connection->IsTimeZoneCheckRequested());
        EXPECT_GT(LinesWith("Client: Date Time Change Detected"), before) << LogText();
    }
}

TEST_F(TimeSyncTest, ForceTimeZoneCheckNeedsTimeZoneSync)
{
    connection->SetTimeSyncOptions(true, false, false);
    // With the zone option off the request is dropped at once, not kept for later.
    connection->ForceTimeZoneCheck();
    EXPECT_FALSE(connection->IsTimeZoneCheckRequested());
}

} // namespace
