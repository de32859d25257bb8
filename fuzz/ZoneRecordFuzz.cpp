// A time zone record from outside: the IO servers' answer to a time
// synchronisation or TIMEZONE.ini. The bytes are the moment it is asked
// about (milliseconds since 1970) and the record's numbers as the server's
// zone block lays them out (names left out): bias, standard date, standard
// bias, daylight date, daylight bias. Any record gives a local time; a usable
// one gives its change-overs, each an offset change.

#include "FuzzSupport.h"
#include "SystemUtilities/CivilCalendar.h"
#include "SystemUtilities/ZoneRules.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

SystemTime TakeRule(ZvFuzz::Bytes& bytes)
{
    SystemTime rule;
    for (uint16_t* field : {&rule.year, &rule.month, &rule.dayOfWeek, &rule.day, &rule.hour, &rule.minute, &rule.second,
                            &rule.milliseconds})
        *field = bytes.Take<uint16_t>();
    return rule;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    ZvFuzz::Bytes bytes(data, size);
    // Within a few thousand years of 1970, as a clock gives it.
    const int64_t atMs = bytes.Take<int64_t>() % (int64_t{100'000'000'000} * 1000);
    TimeZoneRecord zone;
    zone.bias = bytes.Take<int32_t>();
    zone.standardDate = TakeRule(bytes);
    zone.standardBias = bytes.Take<int32_t>();
    zone.daylightDate = TakeRule(bytes);
    zone.daylightBias = bytes.Take<int32_t>();

    (void)ZoneRules::UtcToLocalMs(zone, atMs);
    if (!ZoneRules::IsUsable(zone))
        return 0;
    const int64_t year = CivilFromMs(atMs).year;
    const int64_t fromMs = DaysFromCivil(year, 1, 1) * kCivilMsPerDay;
    const int64_t toMs = DaysFromCivil(year + 2, 1, 1) * kCivilMsPerDay;
    const std::vector<int64_t> changes = ZoneRules::ChangesUtcMs(zone, fromMs, toMs);
    int64_t previous = fromMs;
    for (const int64_t change : changes) {
        if (change <= previous || change > toMs
            || ZoneRules::OffsetMinutesAt(zone, change) == ZoneRules::OffsetMinutesAt(zone, change - 1))
            std::abort();
        previous = change;
    }
    return 0;
}
