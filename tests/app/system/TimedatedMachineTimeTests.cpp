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
        _log = std::filesystem::temp_directory_path()
            / ("timedated-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_log);
        CQORLog::SetLogPath(_log);
    }
    void TearDown() override
    {
        CQORLog::SetLogPath({});
        std::filesystem::remove_all(_log);
    }
    std::vector<std::string> Logged() const { return TestSupport::LoggedLines(_log); }

    std::filesystem::path _log;
    FakeTimeDate _service;
};

// However often the servers ask, one line says why and the service is never asked.
TEST_F(TimedatedMachineTimeTest, AStationWithoutMachineChangesLeavesZoneAndClockAloneAndSaysSoOnce)
{
    TimedatedMachineTime machine(false, _service);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(machine.SetTimeZone("Asia/Kolkata"), 5u);
        EXPECT_FALSE(machine.SetTimeUtcMs(1'700'000'000'000));
    }
    EXPECT_TRUE(_service.zones.empty());
    EXPECT_TRUE(_service.times.empty());
    EXPECT_EQ(Logged(),
              std::vector<std::string>{"0\tTimedatedMachineTime::SetTimeZone\tThe PC's time zone and clock are "
                                       "left as they are: this station does not allow machine changes"});
}

TEST_F(TimedatedMachineTimeTest, AStationWithMachineChangesHandsZoneAndClockToTheService)
{
    TimedatedMachineTime machine(true, _service);
    EXPECT_EQ(machine.SetTimeZone("Asia/Kolkata"), 0u);
    EXPECT_TRUE(machine.SetTimeUtcMs(1'700'000'000'123));
    EXPECT_EQ(_service.zones, std::vector<std::string>{"Asia/Kolkata"});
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
    for (const Case& c : {Case{"org.freedesktop.timedate1.AutomaticTimeSyncEnabled: Automatic time synchronization "
                               "is enabled",
                               "left to its network time synchronisation"},
                          Case{"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired: Interactive "
                               "authentication required.",
                               "refused to set the clock"}}) {
        SCOPED_TRACE(c.error);
        TearDown();
        SetUp();
        _service = FakeTimeDate{};
        _service.timeOutcome = ITimeDate::Outcome::Refused;
        _service.timeError = c.error;
        TimedatedMachineTime machine(true, _service);
        for (int round = 0; round < 3; ++round)
            EXPECT_FALSE(machine.SetTimeUtcMs(1'700'000'000'000 + round * 7500));
        EXPECT_EQ(_service.times.size(), 1u);
        const std::vector<std::string> logged = Logged();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].rfind("0\tTimedatedMachineTime::SetTimeUtcMs\t", 0), 0u) << logged[0];
        EXPECT_NE(logged[0].find(c.says), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find(c.error), std::string::npos) << logged[0];
        // The zone is another matter.
        EXPECT_EQ(machine.SetTimeZone("Asia/Kolkata"), 0u);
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
    EXPECT_EQ(machine.SetTimeZone("Asia/Kolkata"), 1722u);
    EXPECT_EQ(machine.SetTimeZone("Asia/Kolkata"), 1722u);
    EXPECT_EQ(_service.times.size(), 2u);
    EXPECT_EQ(_service.zones.size(), 2u);
    EXPECT_EQ(Logged().size(), 2u) << "one line for the clock, one for the zone";

    _service.timeOutcome = ITimeDate::Outcome::Done;
    EXPECT_TRUE(machine.SetTimeUtcMs(1'700'000'015'000));
}

TEST_F(TimedatedMachineTimeTest, ARefusedZoneIsLoggedOnceWithTheServicesReason)
{
    _service.zoneOutcome = ITimeDate::Outcome::Refused;
    _service.zoneError = "org.freedesktop.DBus.Error.AccessDenied: Permission denied";
    TimedatedMachineTime machine(true, _service);
    EXPECT_EQ(machine.SetTimeZone("Asia/Kathmandu"), 5u);
    EXPECT_EQ(machine.SetTimeZone("Asia/Kathmandu"), 5u);
    EXPECT_EQ(Logged(),
              std::vector<std::string>{"0\tTimedatedMachineTime::SetTimeZone\tThe time and date service "
                                       "refused to set the time zone Asia/Kathmandu: "
                                       "org.freedesktop.DBus.Error.AccessDenied: Permission denied"});
}

} // namespace
