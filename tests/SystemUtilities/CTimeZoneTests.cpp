/*
 * Checks how the station's time zone is kept in TIMEZONE.ini, compared with the PC's zone at
 * start-up and applied to the PC. The CTimeZoneTest cases run CTimeZone over a FakeTimeZoneSystem,
 * which answers from its fields and records what it is asked to change. The LinuxTimeZoneSystem
 * tests run the real system object over a recording zone database and machine clock, so the PC
 * itself is not changed. Biases are minutes to add to local time to get UTC, so zones east of
 * Greenwich have negative ones.
 */
#include "SystemUtilities/CQORLog.h"
#include "SystemUtilities/CTimeZone.h"
#include "SystemUtilities/CivilCalendar.h"
#include "SystemUtilities/IMachineTime.h"
#include "SystemUtilities/ISystemZoneDatabase.h"
#include "SystemUtilities/IniFile.h"
#include "SystemUtilities/LinuxTimeZoneSystem.h"
#include "SystemUtilities/ZoneRules.h"
#include "TestSupport/FileReplacementWatch.h"
#include "TestSupport/LoggedLines.h"
#include "TestSupport/TimeZoneGuard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Tests set the fields for the answers they want and read applied, clockSetTo and broadcasts
// afterwards. Time stands still at now, so clock settings can be compared exactly.
class FakeTimeZoneSystem : public ITimeZoneSystem {
public:
    int32_t GetTimeZoneInformation(TimeZoneRecord& out) override
    {
        out = zone;
        return state;
    }
    uint64_t TickCountMs() override { return tick; }
    int64_t UtcNowMs() override { return now; }
    // The first known zone of the record's bias.
    std::optional<KnownZone> FindZone(const TimeZoneRecord& record) override
    {
        // The daylight saving rules are not compared, so a test has to list its zones with this in
        // mind.
        for (const KnownZone& zone : known) {
            if (zone.bias == record.bias)
                return zone;
        }
        return std::nullopt;
    }
    uint32_t SetDynamicTimeZone(const DynamicTimeZoneRecord& record, std::string& reason) override
    {
        // The request is recorded before it is refused, so an empty applied means that the system
        // was never asked, not just that it said no.
        applied.push_back(record);
        if (applyError != 0)
            reason = "refused";
        return applyError;
    }
    bool SetSystemTimeUtcMs(int64_t utcMs) override
    {
        clockSetTo.push_back(utcMs);
        return true;
    }
    void BroadcastTimeChange() override { ++broadcasts; }
    std::string ComputerName() override { return "PC1"; }

    TimeZoneRecord zone;
    int32_t state = kTimeZoneStandard;
    // Nearly three hours of running, well past the point where the start-up check gives up
    // correcting the clock. Tests that want a correction set a smaller value.
    uint64_t tick = 10'000'000;
    int64_t now = 1'700'000'000'000;
    std::vector<KnownZone> known;
    uint32_t applyError = 0;
    std::vector<DynamicTimeZoneRecord> applied;
    std::vector<int64_t> clockSetTo;
    int broadcasts = 0;
};

// Central European rules: last Sunday of March 2:00, last Sunday of October 3:00.
TimeZoneRecord CentralEurope()
{
    TimeZoneRecord zone;
    zone.bias = -60;
    zone.standardName = "W. Europe Standard Time";
    zone.daylightName = "W. Europe Daylight Time";
    // The fields are year, month, weekday, day, then the time. With year 0 the day counts weekdays
    // in the month, and 5 means the last one: month 10, weekday 0, day 5, hour 3 is the last
    // Sunday of October at 3:00.
    zone.standardDate = SystemTime{0, 10, 0, 5, 3, 0, 0, 0};
    zone.daylightDate = SystemTime{0, 3, 0, 5, 2, 0, 0, 0};
    // This is added to the bias while daylight saving time lasts: -60 and -60 make -120, two hours
    // ahead of UTC.
    zone.daylightBias = -60;
    return zone;
}

class CTimeZoneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        _dir = fs::temp_directory_path()
            / ("tz-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_dir);
        // The log gets a folder of its own beside TIMEZONE.ini, so that Logged reads nothing but
        // log files.
        fs::create_directories(_dir / "log");
        CQORLog::SetLogPath(_dir / "log");
        _system.zone = CentralEurope();
    }
    void TearDown() override
    {
        // The log lets go of the folder before it is deleted, so that no later entry is aimed at
        // it.
        CQORLog::SetLogPath({});
        fs::remove_all(_dir);
    }
    std::vector<std::string> Logged() const { return TestSupport::LoggedLines(_dir / "log"); }
    std::string FileText() const
    {
        // Binary mode keeps each "\r\n" as it is in the file. A missing file gives an empty text.
        std::ifstream in(_dir / "TIMEZONE.ini", std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // Each call makes a new object, as a new start of the program would. What one call leaves for
    // the next is in the file and in _system.
    CTimeZone Zone() { return CTimeZone(_dir, _system); }

    fs::path _dir;
    FakeTimeZoneSystem _system;
};

// Made and filled in one replacement of the file.
TEST_F(CTimeZoneTest, MissingFileIsCreatedWithTheCurrentZone)
{
    // The watch has to be in place before the check runs, or it would miss the replacement. Take
    // then has to count exactly one.
    TestSupport::FileReplacementWatch replacements(_dir / "TIMEZONE.ini");
    ASSERT_TRUE(replacements.IsWatching());
    // False says that the file held no usable zone. It does not mean that writing the file failed.
    EXPECT_FALSE(Zone().CheckAtStartup(true));
    EXPECT_EQ(replacements.Take(), 1);
    EXPECT_EQ(FileText(),
              "TimeZoneINI File: PC1\r\n"
              "[TIMEZONE]\r\n"
              "UPDATE_TIME=0\r\n"
              "STARTUPTZID=1\r\n"
              "TZID=1\r\n"
              "BIAS=-60\r\n"
              "STANDARDNAME=W. Europe Standard Time\r\n"
              "STANDARDDATE=0,10,0,5,3,0,0,0,\r\n"
              "STANDARDBIAS=0\r\n"
              "DAYLIGHTNAME=W. Europe Daylight Time\r\n"
              "DAYLIGHTDATE=0,3,0,5,2,0,0,0,\r\n"
              "DAYLIGHTBIAS=-60\r\n");
    EXPECT_TRUE(_system.clockSetTo.empty());
    // Reading the file back through another object shows that the written form, with its comma
    // after the last number of a date, is also accepted.
    const auto stored = Zone().ReadZone();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->first.standardDate, CentralEurope().standardDate);
    EXPECT_EQ(stored->first.daylightName, "W. Europe Daylight Time");
}

TEST_F(CTimeZoneTest, FileWithoutDaylightDateIsIncomplete)
{
    std::ofstream(_dir / "TIMEZONE.ini", std::ios::binary)
        << "[TIMEZONE]\r\nTZID=1\r\nBIAS=120\r\nSTANDARDDATE=0,10,0,5,3,0,0,0,\r\n";
    EXPECT_FALSE(Zone().ReadZone());
    EXPECT_FALSE(Zone().CheckAtStartup(true));
    // The file said 120 and the PC has -60, so this value shows that the file was replaced and not
    // completed.
    EXPECT_EQ(Zone().ReadZone()->first.bias, -60);
    EXPECT_TRUE(_system.applied.empty());
}

// A bias no zone has (a damaged file) makes the file no zone: written anew
// from the PC's zone, nothing applied, the clock left alone.
TEST_F(CTimeZoneTest, AFileWithABiasOfNoZoneIsWrittenAnew)
{
    // 4294967296 is 0 once narrowed to 32 bits.
    for (const char* damaged :
         {"BIAS=-2147483648", "STANDARDBIAS=99999999999", "STANDARDBIAS=4294967296", "DAYLIGHTBIAS=1441"}) {
        SCOPED_TRACE(damaged);
        // Assigning in place keeps the same object, so the records of the round before are gone
        // and Zone() still uses _system.
        _system = FakeTimeZoneSystem{};
        _system.zone.bias = -60;
        // A minute of running is short enough for a clock correction, as StartupCheckCases shows,
        // so it is not the uptime that keeps the clock alone here.
        _system.tick = 60'000;
        std::string text = "[TIMEZONE]\r\nUPDATE_TIME=1\r\nSTARTUPTZID=1\r\nTZID=1\r\nBIAS=-60\r\n"
                           "STANDARDDATE=0,10,0,5,3,0,0,0,\r\nSTANDARDBIAS=0\r\n"
                           "DAYLIGHTDATE=0,3,0,5,2,0,0,0,\r\nDAYLIGHTBIAS=-60\r\n";
        const std::string key = std::string(damaged).substr(0, std::string(damaged).find('=') + 1);
        // The search includes the line end before the key, because "BIAS=" alone also occurs
        // inside "STANDARDBIAS=" and "DAYLIGHTBIAS=". Adding 1 steps over that line end to the key
        // itself.
        const std::size_t at = text.find("\n" + key) + 1;
        // Replaces everything from the key up to the "\r", so "STANDARDBIAS=0" becomes, for
        // instance, "STANDARDBIAS=99999999999" and the other lines stay as they are.
        text.replace(at, text.find('\r', at) - at, damaged);
        std::ofstream(_dir / "TIMEZONE.ini", std::ios::binary) << text;
        EXPECT_FALSE(Zone().ReadZone());
        EXPECT_FALSE(Zone().CheckAtStartup(true));
        EXPECT_TRUE(_system.applied.empty());
        EXPECT_TRUE(_system.clockSetTo.empty());
        // The start-up check has written the file anew by now, so the same call that failed above
        // succeeds.
        ASSERT_TRUE(Zone().ReadZone());
        EXPECT_EQ(Zone().ReadZone()->first.bias, -60);
    }
}

// The file takes the biases the zone rules take, a whole day included.
TEST_F(CTimeZoneTest, AFileWithABiasOfADayIsAZone)
{
    // A full day is the limit in both directions and is still allowed. One minute more, the 1441
    // of the test above, is not.
    for (const int32_t bias : {1440, -1440}) {
        SCOPED_TRACE(bias);
        std::ofstream(_dir / "TIMEZONE.ini", std::ios::binary)
            << "[TIMEZONE]\r\nTZID=1\r\nBIAS=-60\r\nSTANDARDDATE=0,10,0,5,3,0,0,0,\r\nSTANDARDBIAS=0\r\n"
               "DAYLIGHTDATE=0,3,0,5,2,0,0,0,\r\nDAYLIGHTBIAS="
            << bias << "\r\n";
        const auto stored = Zone().ReadZone();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->first.daylightBias, bias);
    }
}

TEST_F(CTimeZoneTest, StartupCheckCases)
{
    // The states are 1 for standard and 2 for daylight saving time. A clock correction needs
    // updateTime 1, a startupTzId that differs from the current state and a short uptime. In the
    // second case the id goes from 1 to 2 and the clock back by 3,600,000 ms, one hour; in the
    // third the id goes from 2 to 1 and the clock forward by as much. Another zone is applied even
    // at 200,000 ms of uptime.
    struct Case {
        const char* name;
        int32_t fileBias;
        int32_t fileState;
        int32_t currentState;
        int64_t updateTime;
        int64_t startupTzId;
        uint64_t tick;
        bool applies;
        int64_t clockShiftMs;
        int64_t startupTzIdAfter;
    };
    const Case cases[] = {
        {"same zone", -60, 1, 1, 0, 1, 60'000, false, 0, 1},
        {"same zone, correction after daylight began", -60, 2, 2, 1, 1, 60'000, true, -3'600'000, 2},
        {"same zone, correction after daylight ended", -60, 1, 1, 1, 2, 60'000, true, 3'600'000, 1},
        {"same zone, PC up too long for the correction", -60, 2, 2, 1, 1, 200'000, false, 0, 1},
        {"other zone", 300, 1, 1, 0, 1, 200'000, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own file, so nothing of the case before may remain.
        fs::remove(_dir / "TIMEZONE.ini");
        _system = FakeTimeZoneSystem{};
        // Zones without rules convert exactly, so the shifts are plain to see.
        TimeZoneRecord file;
        file.bias = c.fileBias;
        {
            // This object plays the earlier run that left the file. It is gone before the check,
            // which starts with a new one.
            CTimeZone zone = Zone();
            ASSERT_TRUE(zone.WriteZone(file, c.fileState));
            zone.WriteUpdateTime(c.updateTime);
            zone.WriteStartupTzId(c.startupTzId);
        }
        _system.zone.bias = -60;
        _system.state = c.currentState;
        _system.tick = c.tick;
        // The signs in these names run against the usual way: Etc/GMT+5 is five hours behind UTC,
        // which is a bias of 300.
        _system.known
            = {{"Etc/GMT+5", "Etc/GMT+5", "Etc/GMT+5", 300, 0}, {"Etc/GMT-1", "Etc/GMT-1", "Etc/GMT-1", -60, 0}};

        EXPECT_TRUE(Zone().CheckAtStartup(true));
        if (!c.applies) {
            EXPECT_TRUE(_system.applied.empty());
            EXPECT_TRUE(_system.clockSetTo.empty());
        } else {
            // A clock correction also applies the zone again, so these cases expect one request
            // too, with the bias the PC already has.
            ASSERT_EQ(_system.applied.size(), 1u);
            EXPECT_EQ(_system.applied[0].zone.bias, c.fileBias);
            // The file's zone has no daylight saving rules, so it is applied with no daylight bias
            // and with the yearly adjustment switched off.
            EXPECT_EQ(_system.applied[0].zone.daylightBias, 0);
            EXPECT_TRUE(_system.applied[0].dynamicDaylightTimeDisabled);
            EXPECT_EQ(_system.applied[0].timeZoneKeyName, c.fileBias == 300 ? "Etc/GMT+5" : "Etc/GMT-1");
            ASSERT_FALSE(_system.clockSetTo.empty());
            // The last setting is the one that counts if the clock was set more than once. For the
            // other zone the shift is 0: the clock is set to the time it already had.
            EXPECT_EQ(_system.clockSetTo.back(), _system.now + c.clockShiftMs);
        }
        // A missing value would read as -1, which no case expects. Where the PC was up too long
        // the id stays 1, although the current state is 2.
        EXPECT_EQ(Zone().ReadStartupTzId().Or(-1), c.startupTzIdAfter);
    }
}

TEST_F(CTimeZoneTest, WithoutApplyOnlyTheFileIsChecked)
{
    TimeZoneRecord other;
    other.bias = 300;
    ASSERT_TRUE(Zone().WriteZone(other, 1));
    // True tells that the file held a whole zone, not that anything was applied.
    EXPECT_TRUE(Zone().CheckAtStartup(false));
    EXPECT_TRUE(_system.applied.empty());
}

TEST_F(CTimeZoneTest, SaveIfChangedAndFailedApply)
{
    // One object serves the whole test, since SaveIfChanged compares each record with what the
    // same object was given before.
    CTimeZone zone = Zone();
    // The first record is no change.
    EXPECT_FALSE(zone.SaveIfChanged(CentralEurope(), 2));
    const std::string first = FileText();
    TimeZoneRecord renamed = CentralEurope();
    renamed.standardName = "Other";
    // A new name alone does not count as a change, so the file keeps its exact text. The new bias
    // further down does count.
    EXPECT_FALSE(zone.SaveIfChanged(renamed, 2));
    EXPECT_EQ(FileText(), first);
    TimeZoneRecord moved = CentralEurope();
    moved.bias = 0;
    EXPECT_TRUE(zone.SaveIfChanged(moved, 2));
    EXPECT_EQ(zone.ReadZone()->first.bias, 0);

    // A failed apply is one line with its reason; a done one is one line too.
    _system.known = {{"Etc/UTC", "Etc/UTC", "Etc/UTC", 0, 0}};
    _system.applyError = 5;
    // The log line contains the time of the update, and 0 fixes it at the start of the Unix epoch.
    _system.now = 0;
    EXPECT_FALSE(zone.UpdateTimeZoneInformation(moved, _system.FindZone(moved), "Server"));
    // The 5 is the error the fake answers with and "refused" is the reason it fills in. The
    // leading 0 marks an error; the line of a successful update starts with 2.
    EXPECT_EQ(Logged(),
              std::vector<std::string>{"0\tCTimeZone::UpdateTimeZoneInformation\tError: 5 Server TZ Update: "
                                       "TimeBias: 0 1970-01-01 00:00:00: refused"});
    // The clock is left alone when the zone was refused.
    EXPECT_TRUE(_system.clockSetTo.empty());
    _system.applyError = 0;
    EXPECT_TRUE(zone.UpdateTimeZoneInformation(moved, _system.FindZone(moved), "Server"));
    const std::vector<std::string> logged = Logged();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back(),
              "2\tCTimeZone::UpdateTimeZoneInformation\tServer TZ Update: TimeBias: 0 1970-01-01 00:00:00");
}

// A zone the system does not have is never handed to it: one line says why.
TEST_F(CTimeZoneTest, AZoneTheSystemLacksIsNotApplied)
{
    TimeZoneRecord nowhere;
    nowhere.bias = -333;
    _system.now = 0;
    const auto known = _system.FindZone(nowhere);
    // The fake's list of known zones is empty here, so no bias finds one.
    ASSERT_FALSE(known);
    EXPECT_FALSE(Zone().UpdateTimeZoneInformation(nowhere, known, "Time Sync"));
    EXPECT_TRUE(_system.applied.empty());
    EXPECT_TRUE(_system.clockSetTo.empty());
    // The 87 comes from CTimeZone, since the system was never asked and the fake's own error is 0.
    EXPECT_EQ(Logged(),
              (std::vector<std::string>{
                  "0\tCTimeZone::UpdateTimeZoneInformation\tError: 87 Time Sync TZ Update: TimeBias: -333 "
                  "1970-01-01 00:00:00: This PC has no time zone with the bias -333 and the daylight saving rules "
                  "asked for"}));
}

// Answers every question with the same zone name and the bias that was asked for, and notes the
// bias and the time of the last question.
class RecordingZoneDatabase : public ISystemZoneDatabase {
public:
    std::optional<ITimeZoneSystem::KnownZone> FindZone(const TimeZoneRecord& zone, int64_t utcNowMs) override
    {
        askedBias = zone.bias;
        askedAtMs = utcNowMs;
        return ITimeZoneSystem::KnownZone{"Asia/Kathmandu", "Asia/Kathmandu", "Asia/Kathmandu", zone.bias, 0};
    }
    int32_t askedBias = 0;
    int64_t askedAtMs = 0;
};

class RecordingMachineTime : public IMachineTime {
public:
    uint32_t SetTimeZone(const std::string& zoneId, std::string& reason) override
    {
        // The zone is noted before the answer is given, so zones lists the refused ones too. The
        // clock settings are noted in the same way.
        zones.push_back(zoneId);
        if (answer != 0)
            reason = "not here";
        return answer;
    }
    bool SetTimeUtcMs(int64_t utcMs) override
    {
        clocks.push_back(utcMs);
        // A refusing answer also refuses the clock, so clockTaken matters only while answer is 0.
        return answer == 0 && clockTaken;
    }
    uint32_t answer = 0;
    // False: the clock is refused (the machine's network time keeps it).
    bool clockTaken = true;
    std::vector<std::string> zones;
    std::vector<int64_t> clocks;
};

// The real system object reads the zone from the C library and hands the
// zone's name and the clock to what sets them.
TEST(LinuxTimeZoneSystem, ReadsTheZoneAndHandsChangesOn)
{
    RecordingZoneDatabase database;
    RecordingMachineTime machine;
    LinuxTimeZoneSystem system(database, machine);
    TimeZoneRecord zone;
    {
        // The guard sets the zone of the process for this block and ends with it. UTC has no
        // daylight saving time, for which the state is 0.
        TestSupport::TimeZoneGuard utc("UTC");
        EXPECT_EQ(system.GetTimeZoneInformation(zone), 0);
        EXPECT_EQ(zone.bias, 0);
    }

    TimeZoneRecord nepal;
    nepal.bias = -345;
    const int64_t before = system.UtcNowMs();
    const auto found = system.FindZone(nepal);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->keyName, "Asia/Kathmandu");
    EXPECT_EQ(database.askedBias, -345);
    // The time handed to the database is not earlier than the one taken just before the call, so
    // the zone is looked up for the present.
    EXPECT_GE(database.askedAtMs, before);

    std::string reason;
    EXPECT_EQ(system.SetDynamicTimeZone({nepal, "Asia/Kathmandu", true}, reason), 0u);
    EXPECT_EQ(system.SetDynamicTimeZone({nepal, "", true}, reason), 87u) << "a zone without a name is not handed on";
    machine.answer = 5;
    // Cleared so that the text found below comes from the machine's refusal and not from the call
    // before.
    reason.clear();
    EXPECT_EQ(system.SetDynamicTimeZone({nepal, "Asia/Kathmandu", true}, reason), 5u);
    EXPECT_EQ(reason, "not here");
    // Three zones were asked for but two reached the machine: the one without a name was turned
    // down with 87 on the way.
    EXPECT_EQ(machine.zones, (std::vector<std::string>{"Asia/Kathmandu", "Asia/Kathmandu"}));
    // The machine still answers 5, so the clock is refused. The time arrives with its 123
    // milliseconds all the same.
    EXPECT_FALSE(system.SetSystemTimeUtcMs(1'700'000'000'123));
    EXPECT_EQ(machine.clocks, std::vector<int64_t>{1'700'000'000'123});
}

// Every zone applied is told, also where the clock is refused; a zone that
// is not applied is not.
TEST(LinuxTimeZoneSystem, EveryZoneAppliedIsToldWhetherTheClockWasSetOrNot)
{
    const fs::path folder = fs::temp_directory_path() / ("zv-zone-told-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    TestSupport::TimeZoneGuard guard("UTC");
    RecordingZoneDatabase database;
    RecordingMachineTime machine;
    LinuxTimeZoneSystem system(database, machine);
    int told = 0;
    // The listener refers to told, so it has to be taken back before told goes out of scope, as
    // happens at the end.
    system.SetTimeChangeListener([&told] { ++told; });
    TimeZoneRecord nepal;
    nepal.bias = -345;
    const struct {
        const char* what;
        uint32_t zoneAnswer;
        bool clockTaken;
        int told;
    } cases[] = {
        {"zone and clock set", 0, true, 1},
        {"the clock refused", 0, false, 1},
        {"the zone refused", 5, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        told = 0;
        machine.answer = c.zoneAnswer;
        machine.clockTaken = c.clockTaken;
        CTimeZone store(folder, system);
        // The zone goes through CTimeZone to the system object and from there to the machine. Only
        // the listener's count is checked, not the answer of this call.
        store.UpdateTimeZoneInformation(nepal, system.FindZone(nepal), "Time Sync");
        EXPECT_EQ(told, c.told);
    }
    // A listener taken back hears nothing more.
    system.SetTimeChangeListener({});
    told = 0;
    // Broadcasting without a listener has to do nothing; an empty function that was called would
    // throw.
    system.BroadcastTimeChange();
    EXPECT_EQ(told, 0);
    fs::remove_all(folder);
}

// The PC's own zone as a record: each change at the local time before it,
// on the zone's own day, so that the record keeps the zone's offsets this
// year and the next and the zone database finds the zone again.
TEST(LinuxTimeZoneSystem, ThePcsZoneChangesWhereItsZoneDoes)
{
    struct Case {
        const char* zone;
        int32_t bias;
        int32_t daylightBias;
        SystemTime daylightDate;
        SystemTime standardDate;
    };
    // Day 2 or 1 is the second or first such weekday of the month, and 5 the last. In Sydney
    // daylight saving time starts in October and ends in April, so its start comes later in the
    // year than its end. St. John's has a bias of 210, three and a half hours behind UTC.
    const Case cases[] = {
        {"UTC", 0, 0, {}, {}},
        {"Asia/Kathmandu", -345, 0, {}, {}},
        {"Europe/Berlin", -60, -60, {0, 3, 0, 5, 2, 0, 0, 0}, {0, 10, 0, 5, 3, 0, 0, 0}},
        {"America/New_York", 300, -60, {0, 3, 0, 2, 2, 0, 0, 0}, {0, 11, 0, 1, 2, 0, 0, 0}},
        {"America/St_Johns", 210, -60, {0, 3, 0, 2, 2, 0, 0, 0}, {0, 11, 0, 1, 2, 0, 0, 0}},
        {"Australia/Sydney", -600, -60, {0, 10, 0, 1, 2, 0, 0, 0}, {0, 4, 0, 1, 3, 0, 0, 0}},
    };
    RecordingZoneDatabase database;
    RecordingMachineTime machine;
    LinuxTimeZoneSystem system(database, machine);
    for (const Case& c : cases) {
        // A machine without the zone's file cannot load its rules, so that case is skipped. UTC
        // needs no file.
        if (std::string(c.zone) != "UTC" && !fs::exists(fs::path("/usr/share/zoneinfo") / c.zone))
            continue;
        TestSupport::TimeZoneGuard guard(c.zone);
        TimeZoneRecord zone;
        const int32_t state = system.GetTimeZoneInformation(zone);
        const time_t now = std::time(nullptr);
        tm local{};
        localtime_r(&now, &local);
        // Month 0 marks a date that is not set, which here means a zone without daylight saving
        // time.
        const bool hasDaylight = c.daylightDate.month != 0;
        // Whether daylight saving time is on depends on the day the test runs, so the expected
        // state is taken from the C library.
        EXPECT_EQ(state,
                  !hasDaylight             ? kTimeZoneUnknown
                      : local.tm_isdst > 0 ? kTimeZoneDaylight
                                           : kTimeZoneStandard)
            << c.zone;
        EXPECT_EQ(zone.bias, c.bias) << c.zone;
        EXPECT_EQ(zone.standardBias, 0) << c.zone;
        EXPECT_EQ(zone.daylightBias, c.daylightBias) << c.zone;
        EXPECT_EQ(zone.daylightDate, c.daylightDate)
            << c.zone << " daylight " << zone.daylightDate.hour << ":" << zone.daylightDate.minute;
        EXPECT_EQ(zone.standardDate, c.standardDate)
            << c.zone << " standard " << zone.standardDate.hour << ":" << zone.standardDate.minute;
        // Every quarter hour of this year and the next, around the changes too.
        const int64_t yearStart = DaysFromCivil(1900 + local.tm_year, 1, 1) * kCivilMsPerDay;
        // The end is the start of the year after next and is itself left out, which makes two
        // whole years.
        const int64_t yearsEnd = DaysFromCivil(1900 + local.tm_year + 2, 1, 1) * kCivilMsPerDay;
        // A wrong record could differ at tens of thousands of steps, so the loop stops after three
        // reports.
        int mismatches = 0;
        for (int64_t at = yearStart; at < yearsEnd && mismatches < 3; at += 900000) {
            const time_t second = static_cast<time_t>(at / 1000);
            tm there{};
            localtime_r(&second, &there);
            // The record's offset is in minutes and tm_gmtoff in seconds, both counted east of
            // UTC. For Berlin in winter the bias of -60 is an offset of 60, and 60 times 60 gives
            // the 3600 of the C library.
            if (ZoneRules::OffsetMinutesAt(zone, at) * 60 != there.tm_gmtoff) {
                ++mismatches;
                ADD_FAILURE() << c.zone << ": the record's offset differs from the zone's at " << at;
            }
        }
    }
}

} // namespace
