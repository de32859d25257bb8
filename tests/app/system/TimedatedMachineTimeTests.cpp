/*
 * The tests drive a TimedatedMachineTime against an in-memory ITimeDate, so no clock or time zone
 * of the host is touched. Each test sets the outcome and error text the fake will give, calls the
 * machine, and then checks three things: the returned value, the reason handed to the zone's
 * caller, and the lines in a log folder of the test's own. What has been said or refused already
 * is remembered by the machine object, so a scenario that must start afresh builds a new one.
 */
#include "app/system/TimedatedMachineTime.h"

#include "SystemUtilities/CQORLog.h"
#include "TestSupport/LoggedLines.h"
#include "app/system/ITimeDate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Every call is recorded before the preset outcome is returned, so refused and unreachable calls
// count as asked too. The class is copyable, which lets a test reset it by assigning a fresh one.
class FakeTimeDate final : public ITimeDate {
public:
    Outcome SetTimezone(const std::string& zoneId, std::string& error) override
    {
        zones.push_back(zoneId);
        error = zoneError;
        return zoneOutcome;
    }
    Outcome SetTime(int64_t utcMicroseconds, std::string& error) override
    {
        times.push_back(utcMicroseconds);
        error = timeError;
        return timeOutcome;
    }
    Outcome zoneOutcome = Outcome::Done;
    std::string zoneError;
    Outcome timeOutcome = Outcome::Done;
    std::string timeError;
    std::vector<std::string> zones;
    std::vector<int64_t> times;
};

class TimedatedMachineTimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep tests that run at the same time in separate
        // processes out of each other's log.
        _log = std::filesystem::temp_directory_path()
            / ("timedated-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A process id can come round again, so leftovers of an earlier run are removed before the
        // first line is written.
        std::filesystem::remove_all(_log);
        CQORLog::SetLogPath(_log);
    }
    void TearDown() override
    {
        // The log is pointed elsewhere before its folder is deleted, not after.
        CQORLog::SetLogPath({});
        std::filesystem::remove_all(_log);
    }
    std::vector<std::string> Logged() const { return TestSupport::LoggedLines(_log); }

    std::filesystem::path _log;
    FakeTimeDate _service;
};

// However often the servers ask, the service is never asked and the reason
// is said once: to the zone's caller, or in the clock's own line.
TEST_F(TimedatedMachineTimeTest, AStationWithoutMachineChangesLeavesZoneAndClockAloneAndSaysSoOnce)
{
    {
        // The inner scope ends this machine before the second half starts with another one.
        TimedatedMachineTime machine(false, _service);
        for (int round = 0; round < 3; ++round)
            EXPECT_FALSE(machine.SetTimeUtcMs(1'700'000'000'000));
        // The whole list is compared, so three refused calls must leave exactly one line, not
        // merely contain it.
        EXPECT_EQ(Logged(),
                  std::vector<std::string>{"0\tTimedatedMachineTime::SetTimeUtcMs\tThe PC's time zone and clock are "
                                           "left as they are: this station does not allow machine changes"});
    }
    // Called by hand to empty the log between the halves. The framework still runs TearDown at the
    // end, which is harmless because remove_all accepts a missing folder.
    TearDown();
    SetUp();
    // A new machine is needed here: the first one has already given its reason and would stay
    // silent.
    TimedatedMachineTime machine(false, _service);
    for (int round = 0; round < 3; ++round) {
        std::string reason;
        // The code 5 comes back in every round, but the text only in round 0. The string is new in
        // each round, so an empty one means that nothing was written.
        EXPECT_EQ(machine.SetTimeZone("Asia/Kolkata", reason), 5u);
        EXPECT_EQ(reason, round == 0 ? TimedatedMachineTime::kNotAllowedText : "");
        // The zone is asked first in each round, so its caller already has the reason and the
        // clock must not log it again.
        EXPECT_FALSE(machine.SetTimeUtcMs(1'700'000'000'000));
    }
    EXPECT_TRUE(_service.zones.empty());
    EXPECT_TRUE(_service.times.empty());
    EXPECT_TRUE(Logged().empty()) << "the zone's caller says why";
}

TEST_F(TimedatedMachineTimeTest, AStationWithMachineChangesHandsZoneAndClockToTheService)
{
    TimedatedMachineTime machine(true, _service);
    std::string reason;
    EXPECT_EQ(machine.SetTimeZone("Asia/Kolkata", reason), 0u);
    EXPECT_TRUE(machine.SetTimeUtcMs(1'700'000'000'123));
    EXPECT_EQ(_service.zones, std::vector<std::string>{"Asia/Kolkata"});
    // Milliseconds go in and microseconds come out: 1'700'000'000'123 becomes
    // 1'700'000'000'123'000, with the odd 123 showing that nothing is rounded to seconds.
    EXPECT_EQ(_service.times, std::vector<int64_t>{1'700'000'000'123'000});
    EXPECT_TRUE(Logged().empty());
}

// A refused clock is not asked for again: its reason stays.
TEST_F(TimedatedMachineTimeTest, ARefusedClockIsLoggedOnceAndNotAskedAgain)
{
    struct Case {
        const char* error;
        const char* says;
    };
    // Two kinds of refusal, each with its own explanation. The line must carry both that
    // explanation and the service's raw error.
    for (const Case& c : {Case{"org.freedesktop.timedate1.AutomaticTimeSyncEnabled: Automatic time synchronization "
                               "is enabled",
                               "left to its network time synchronisation"},
                          Case{"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired: Interactive "
                               "authentication required.",
                               "refused to set the clock"}}) {
        SCOPED_TRACE(c.error);
        TearDown();
        SetUp();
        // The fake belongs to the fixture and outlives the round. Without the reset the first
        // case's recorded time would still be there and the count below would be 2.
        _service = FakeTimeDate{};
        _service.timeOutcome = ITimeDate::Outcome::Refused;
        _service.timeError = c.error;
        TimedatedMachineTime machine(true, _service);
        // The times differ by 7500 ms per round, so the missing second request cannot be put down
        // to a repeated value.
        for (int round = 0; round < 3; ++round)
            EXPECT_FALSE(machine.SetTimeUtcMs(1'700'000'000'000 + round * 7500));
        EXPECT_EQ(_service.times.size(), 1u);
        const std::vector<std::string> logged = Logged();
        ASSERT_EQ(logged.size(), 1u);
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // prefix check.
        EXPECT_EQ(logged[0].rfind("0\tTimedatedMachineTime::SetTimeUtcMs\t", 0), 0u) << logged[0];
        EXPECT_NE(logged[0].find(c.says), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find(c.error), std::string::npos) << logged[0];
        // The zone is another matter.
        std::string reason;
        // The fresh fake still answers Done for the zone, so 0 shows that the remembered clock
        // refusal does not block it.
        EXPECT_EQ(machine.SetTimeZone("Asia/Kolkata", reason), 0u);
    }
}

// A service that is not there yet is asked again, quietly.
TEST_F(TimedatedMachineTimeTest, AnUnreachableServiceIsAskedAgainWithoutAnotherLine)
{
    _service.timeOutcome = ITimeDate::Outcome::Unreachable;
    _service.zoneOutcome = ITimeDate::Outcome::Unreachable;
    _service.timeError = _service.zoneError = "org.freedesktop.DBus.Error.ServiceUnknown: no timedated";
    TimedatedMachineTime machine(true, _service);
    EXPECT_FALSE(machine.SetTimeUtcMs(1'700'000'000'000));
    EXPECT_FALSE(machine.SetTimeUtcMs(1'700'000'007'500));
    std::string reason;
    // An unreachable service gives 1722, while a refusal gives 5, so callers can tell the two
    // apart.
    EXPECT_EQ(machine.SetTimeZone("Asia/Kolkata", reason), 1722u);
    EXPECT_NE(reason.find("cannot be reached"), std::string::npos) << reason;
    // Emptied by the test, so that the empty string below proves the second call added no text.
    reason.clear();
    EXPECT_EQ(machine.SetTimeZone("Asia/Kolkata", reason), 1722u);
    EXPECT_EQ(reason, "");
    // Both requests reached the service: only the message is held back, not the call.
    EXPECT_EQ(_service.times.size(), 2u);
    EXPECT_EQ(_service.zones.size(), 2u);
    EXPECT_EQ(Logged().size(), 1u) << "one line for the clock; the zone's caller says its own";

    // The same machine object is used on purpose: after two failures it still asks, and succeeds
    // as soon as the service answers.
    _service.timeOutcome = ITimeDate::Outcome::Done;
    EXPECT_TRUE(machine.SetTimeUtcMs(1'700'000'015'000));
}

TEST_F(TimedatedMachineTimeTest, ARefusedZoneGivesItsCallerTheServicesReason)
{
    _service.zoneOutcome = ITimeDate::Outcome::Refused;
    _service.zoneError = "org.freedesktop.DBus.Error.AccessDenied: Permission denied";
    TimedatedMachineTime machine(true, _service);
    std::string reason;
    EXPECT_EQ(machine.SetTimeZone("Asia/Kathmandu", reason), 5u);
    // The text is put together from a fixed sentence, the zone id and the service's error,
    // unchanged.
    EXPECT_EQ(reason,
              "The time and date service refused to set the time zone Asia/Kathmandu: "
              "org.freedesktop.DBus.Error.AccessDenied: Permission denied");
    reason.clear();
    EXPECT_EQ(machine.SetTimeZone("Asia/Kathmandu", reason), 5u);
    EXPECT_EQ(reason, "") << "said once";
    EXPECT_TRUE(Logged().empty());
}

} // namespace
