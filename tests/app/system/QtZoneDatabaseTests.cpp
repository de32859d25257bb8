/*
 * Looks up the zone of the system's database that matches a Windows zone record, by its name, bias
 * and daylight saving rules. The first test goes through a table of records with the expected zone
 * or none. The second compares the offsets of the chosen zone with the record's rules day by day,
 * and the third limits the database to a folder holding a single zone. Each test is skipped where
 * the zone files it looks for are missing.
 */
#include "app/system/QtZoneDatabase.h"

#include "SystemUtilities/CivilCalendar.h"
#include "SystemUtilities/ZoneRules.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// 2025-06-15 12:00 UTC.
constexpr int64_t kMidJune2025Ms = 1'749'988'800'000;

// A zone as a Windows zone record gives it; month 0: no daylight saving.
TimeZoneRecord WindowsZone(const char* name, int32_t bias, SystemTime standardDate = {}, SystemTime daylightDate = {})
{
    // The bias is in minutes and is added to local time to get UTC, so zones east of Greenwich are
    // negative: India, 5:30 ahead, has -330.
    TimeZoneRecord zone;
    zone.bias = bias;
    zone.standardName = name;
    zone.daylightName = name;
    zone.standardDate = standardDate;
    zone.daylightDate = daylightDate;
    // Windows keeps -60 also where the dates say there is no daylight saving.
    zone.daylightBias = -60;
    return zone;
}

// Yearly rules: month, day of week, week of the month (5 = last), hour, minute.
SystemTime Rule(uint16_t month, uint16_t week, uint16_t hour, uint16_t minute = 0)
{
    // Year 0 marks a rule that comes back yearly, and the day field then holds the week of the
    // month. The day of the week is always 0, Sunday: Rule(11, 1, 2) is the first Sunday of
    // November at 02:00.
    return SystemTime{0, month, 0, week, hour, minute, 0, 0};
}

bool ZoneFileExists(const char* id) { return fs::exists(fs::path(QtZoneDatabase::kDefaultZoneFolder) / id); }

TEST(QtZoneDatabaseTest, PicksTheZoneWithTheServersBiasAndDaylightRules)
{
    if (!ZoneFileExists("Asia/Kathmandu"))
        GTEST_SKIP() << "no zone database here";
    struct Case {
        const char* what;
        TimeZoneRecord zone;
        // Empty: none fits.
        const char* expected;
    };
    // A name alone decides nothing: its zone must also have the record's bias and change-over
    // rules. "India Standard Time" with -60 therefore falls back to a fixed zone. The signs of the
    // Etc zones are reversed, so UTC+1 is Etc/GMT-1 and -300 gives Etc/GMT-5. Where neither a
    // named nor a fixed zone fits, as with -333, nothing is returned.
    const Case cases[] = {
        {"India", WindowsZone("India Standard Time", -330), "Asia/Kolkata"},
        {"Nepal", WindowsZone("Nepal Standard Time", -345), "Asia/Kathmandu"},
        {"Newfoundland with daylight saving",
         WindowsZone("Newfoundland Standard Time", 210, Rule(11, 1, 2), Rule(3, 2, 2)), "America/St_Johns"},
        {"its rules without a name", WindowsZone("", 210, Rule(11, 1, 2), Rule(3, 2, 2)), "America/St_Johns"},
        {"+210 without daylight saving", WindowsZone("Newfoundland Standard Time", 210), ""},
        {"Chatham, a quarter hour with daylight saving",
         WindowsZone("Chatham Islands Standard Time", -765, Rule(4, 1, 3, 45), Rule(9, 5, 2, 45)), "Pacific/Chatham"},
        {"Sydney, daylight saving over the new year",
         WindowsZone("AUS Eastern Standard Time", -600, Rule(4, 1, 3), Rule(10, 1, 2)), "Australia/Sydney"},
        {"UTC", WindowsZone("UTC", 0), "Etc/UTC"},
        {"0 without a zone name: the fixed zone", WindowsZone("Coordinated Universal Time", 0), "Etc/UTC"},
        {"London", WindowsZone("GMT Standard Time", 0, Rule(10, 5, 2), Rule(3, 5, 1)), "Europe/London"},
        {"Central Europe", WindowsZone("W. Europe Standard Time", -60, Rule(10, 5, 3), Rule(3, 5, 2)), "Europe/Berlin"},
        {"Central European bias with American rules",
         WindowsZone("W. Europe Standard Time", -60, Rule(11, 1, 2), Rule(3, 2, 2)), ""},
        {"a name whose zone has another offset", WindowsZone("India Standard Time", -60), "Etc/GMT-1"},
        {"+5 without a name", WindowsZone("", -300), "Etc/GMT-5"},
        {"an offset no zone has", WindowsZone("", -333), ""},
        {"a bias beyond a day", WindowsZone("", 100000), ""},
        {"a rule with no such month", WindowsZone("", -60, Rule(13, 5, 3), Rule(3, 5, 2)), ""},
    };
    QtZoneDatabase database;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto found = database.FindZone(c.zone, kMidJune2025Ms);
        if (*c.expected == '\0') {
            EXPECT_FALSE(found) << found->keyName;
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(found->keyName, c.expected);
        EXPECT_EQ(found->bias, c.zone.bias);
        // The whole standard offset is in bias, so nothing is left to add for standard time.
        EXPECT_EQ(found->standardBias, 0);
        EXPECT_TRUE(ZoneFileExists(c.expected));
    }
}

// A nameless record takes the first zone by name whose offsets fit, and
// checks them on both sides of each of its change-overs.
TEST(QtZoneDatabaseTest, ANamelessZoneFitsThroughoutTheYearAndItsNext)
{
    if (!ZoneFileExists("Asia/Kolkata"))
        GTEST_SKIP() << "no zone database here";
    QtZoneDatabase database;
    // The last record has its daylight saving over the new year, from October to April, so both
    // halves of the rule are tried.
    for (const TimeZoneRecord& zone :
         {WindowsZone("", -330), WindowsZone("", -345), WindowsZone("", 300, Rule(11, 1, 2), Rule(3, 2, 2)),
          WindowsZone("", -570, Rule(4, 1, 3), Rule(10, 1, 2))}) {
        SCOPED_TRACE(zone.bias);
        const auto found = database.FindZone(zone, kMidJune2025Ms);
        ASSERT_TRUE(found);
        const QTimeZone system(QByteArray::fromStdString(found->keyName));
        // The end is exclusive: the loop takes noon UTC on each of the 730 days of 2025 and 2026,
        // and so meets both sides of the change-overs in both years.
        for (int64_t day = DaysFromCivil(2025, 1, 1); day < DaysFromCivil(2027, 1, 1); ++day) {
            const int64_t noon = day * kCivilMsPerDay + kCivilMsPerDay / 2;
            // Qt gives seconds and the rules give minutes: for a bias of -330 both sides are
            // 19800.
            ASSERT_EQ(system.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(noon, Qt::UTC)),
                      ZoneRules::OffsetMinutesAt(zone, noon) * 60)
                << found->keyName << " on day " << day;
        }
        EXPECT_EQ(database.FindZone(zone, kMidJune2025Ms)->keyName, found->keyName) << "the same zone every time";
    }
}

// Only a zone that this PC's database holds is named, by the name it has there.
TEST(QtZoneDatabaseTest, OnlyZonesOfItsOwnFolderAreNamed)
{
    if (!ZoneFileExists("Asia/Colombo"))
        GTEST_SKIP() << "no zone database here";
    // The process number keeps test runs at the same time out of each other's folder; what an
    // earlier run with the same number left is removed first.
    const fs::path folder = fs::temp_directory_path() / ("zones-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "Asia");
    fs::copy_file(fs::path(QtZoneDatabase::kDefaultZoneFolder) / "Asia/Colombo", folder / "Asia/Colombo");
    QtZoneDatabase database(folder);
    // Kolkata, the zone of the name, is not there.
    const auto india = database.FindZone(WindowsZone("India Standard Time", -330), kMidJune2025Ms);
    ASSERT_TRUE(india);
    // Colombo has the same +5:30 all year, so it is found by its offset although the record's name
    // belongs to Kolkata.
    EXPECT_EQ(india->keyName, "Asia/Colombo");
    // Kathmandu is in the system's database but not in this folder, and a bias of -345 does not
    // fit Colombo.
    EXPECT_FALSE(database.FindZone(WindowsZone("Nepal Standard Time", -345), kMidJune2025Ms));
    fs::remove_all(folder);
}

} // namespace
