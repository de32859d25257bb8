/*
 * Converts UTC to a zone's local time from its biases and two change-over rules, and finds the
 * moments when the offset changes. UtcToLocalMs decides between standard and daylight time,
 * OffsetMinutesAt derives the offset from it, and ChangesUtcMs samples that offset over a range.
 * The conversions do not validate the record, so IsUsable belongs before them.
 */
#include "SystemUtilities/ZoneRules.h"

#include "SystemUtilities/CivilCalendar.h"

#include <algorithm>

namespace {

constexpr int64_t kZoneMsPerMinute = 60000;
constexpr int64_t kZoneMsPerHour = 3600000;
constexpr int64_t kLargestBiasMinutes = 24 * 60;
// No zone changes its offset twice within this.
constexpr int64_t kChangeScanStepMs = 6 * kZoneMsPerHour;

unsigned DaysInMonth(int64_t year, unsigned month)
{
    const unsigned next = month == 12 ? 1 : month + 1;
    // For December the next month's first day lies in the following year.
    return static_cast<unsigned>(DaysFromCivil(month == 12 ? year + 1 : year, next, 1) - DaysFromCivil(year, month, 1));
}

// The moment of a change-over rule in the given year, in the zone's local time.
int64_t TransitionMs(const SystemTime& rule, int64_t year)
{
    int64_t day;
    // A rule with a year is still applied to the year asked for; its own year just marks day as a
    // day of the month.
    if (rule.year != 0) {
        day = DaysFromCivil(year, rule.month, rule.day);
    } else {
        const int64_t first = DaysFromCivil(year, rule.month, 1);
        const int firstDow = static_cast<int>(DayOfWeekFromDays(first));
        // For the last Sunday of October 2024 (dayOfWeek 0, day 5) the 1st is a Tuesday, so this
        // gives 1 + 5 + 28 = 34. That is past 31, so one week comes off below and leaves the 27th.
        unsigned dayOfMonth = 1 + static_cast<unsigned>((rule.dayOfWeek - firstDow + 7) % 7)
            + (static_cast<unsigned>(rule.day > 0 ? rule.day : 1) - 1) * 7;
        // Week 5 is the last one of the month.
        const unsigned days = DaysInMonth(year, rule.month);
        if (dayOfMonth > days)
            dayOfMonth -= (dayOfMonth - days + 6) / 7 * 7;
        day = first + dayOfMonth - 1;
    }
    return day * kCivilMsPerDay + rule.hour * kZoneMsPerHour + rule.minute * kZoneMsPerMinute + rule.second * 1000LL
        + rule.milliseconds;
}

bool IsUsableRule(const SystemTime& rule)
{
    if (rule.month < 1 || rule.month > 12 || rule.hour > 23 || rule.minute > 59 || rule.second > 59
        || rule.milliseconds > 999)
        return false;
    if (rule.year == 0)
        return rule.dayOfWeek <= 6 && rule.day >= 1 && rule.day <= 5;
    return rule.day >= 1 && rule.day <= 31;
}

} // namespace

bool ZoneRules::IsUsableBias(int64_t minutes)
{
    return minutes >= -kLargestBiasMinutes && minutes <= kLargestBiasMinutes;
}

bool ZoneRules::IsUsable(const TimeZoneRecord& zone)
{
    if (!IsUsableBias(zone.bias) || !IsUsableBias(zone.standardBias) || !IsUsableBias(zone.daylightBias))
        return false;
    // Without daylight saving the two dates are not used, so they may hold anything.
    return !HasDaylightSaving(zone) || (IsUsableRule(zone.standardDate) && IsUsableRule(zone.daylightDate));
}

bool ZoneRules::HasDaylightSaving(const TimeZoneRecord& zone)
{
    return zone.standardDate.month != 0 && zone.daylightDate.month != 0;
}

int64_t ZoneRules::UtcToLocalMs(const TimeZoneRecord& zone, int64_t utcMs)
{
    // Wide sums: a record read from outside may carry any bias.
    const int64_t bias = zone.bias;
    const int64_t standardLocal = utcMs - (bias + zone.standardBias) * kZoneMsPerMinute;
    if (!HasDaylightSaving(zone))
        return standardLocal;
    const int64_t year = CivilFromMs(standardLocal).year;
    const int64_t start = TransitionMs(zone.daylightDate, year);
    // The end rule is given in daylight time; the bias difference brings it to the standard clock
    // that standardLocal uses. With daylightBias -60 and standardBias 0, 03:00 becomes 02:00.
    const int64_t end = TransitionMs(zone.standardDate, year)
        + (static_cast<int64_t>(zone.daylightBias) - zone.standardBias) * kZoneMsPerMinute;
    // Where daylight time runs across the new year, start comes after end, and daylight is what
    // lies outside [end, start).
    const bool daylight = start < end ? (standardLocal >= start && standardLocal < end)
                                      : !(standardLocal >= end && standardLocal < start);
    return utcMs - (bias + (daylight ? zone.daylightBias : zone.standardBias)) * kZoneMsPerMinute;
}

int64_t ZoneRules::OffsetMinutesAt(const TimeZoneRecord& zone, int64_t utcMs)
{
    // Positive east of UTC. The two times differ by whole minutes, so the division is exact.
    return (UtcToLocalMs(zone, utcMs) - utcMs) / kZoneMsPerMinute;
}

std::vector<int64_t> ZoneRules::ChangesUtcMs(const TimeZoneRecord& zone, int64_t fromMs, int64_t toMs)
{
    std::vector<int64_t> changes;
    if (!HasDaylightSaving(zone) || toMs <= fromMs)
        return changes;
    int64_t before = fromMs;
    // The offset at fromMs is the starting point, so a change at exactly fromMs is not reported,
    // while one at toMs is.
    int64_t offset = OffsetMinutesAt(zone, before);
    while (before < toMs) {
        const int64_t after = std::min(before + kChangeScanStepMs, toMs);
        const int64_t next = OffsetMinutesAt(zone, after);
        if (next != offset) {
            // The first moment of the new offset within (before, after].
            int64_t low = before;
            int64_t high = after;
            // low keeps the old offset and high has the new one, so high ends on the first
            // millisecond after the change; a full six-hour step takes about 25 halvings.
            while (high - low > 1) {
                const int64_t middle = low + (high - low) / 2;
                (OffsetMinutesAt(zone, middle) == offset ? low : high) = middle;
            }
            changes.push_back(high);
            offset = next;
        }
        before = after;
    }
    return changes;
}
