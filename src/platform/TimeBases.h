#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

// A time that crosses an interface says in its type what it counts from, as
// <chrono> keeps the two apart, so that converting it twice does not compile:
// - std::chrono::sys_time (sys_seconds): a moment, counted in UTC;
// - std::chrono::local_time (local_seconds): a wall-clock reading of some
//   zone, counted from 1970-01-01 00:00 of that zone's calendar. Which zone
//   is the caller's to say: the PC's, or the zone the station displays (the
//   PC's while it shows local time, UTC while it shows GMT).
// Going from one to the other takes a zone: LocalReading and LocalMoment take
// the process's own (TZ, as the C library reads it). The calendar functions
// take none.
namespace platform {

// The reading the PC's clock shows at the moment.
std::chrono::local_seconds LocalReading(std::chrono::sys_seconds moment);
// The moment the PC's clock shows the reading. Daylight saving is the C
// library's choice (mktime): a reading the clock skips or shows twice gives
// one of the moments around it.
std::chrono::sys_seconds LocalMoment(std::chrono::local_seconds reading);
// Every moment the PC's clock shows the reading, earliest first: two in the
// hour the clock shows twice when it goes back, none in the hour it skips.
std::vector<std::chrono::sys_seconds> LocalMoments(std::chrono::local_seconds reading);
// The moment of a reading without its offset, as rows in order carry it
// (a trend log, the trend memory, the log storage): the moment the reading
// can name that lies nearest the previous row's moment, the later of two as
// near; with no row before, the earliest it can name. A reading the clock
// skips is read with the offset before the change.
std::chrono::sys_seconds LocalMomentAfter(std::chrono::local_seconds reading,
                                          std::optional<std::chrono::sys_seconds> previous);

// The moment a zone reads as the reading, the zone given by its reading of a
// moment: the zone's offset at the reading taken as a moment, then once more
// at the answer, which meets a change of daylight saving between the two. A
// reading the zone skips or shows twice gives one of the moments around it.
std::chrono::sys_seconds MomentOf(std::chrono::local_seconds reading,
                                  const std::function<std::chrono::local_seconds(std::chrono::sys_seconds)>& toReading);

// The calendar fields of a reading, no zone applied; tm_isdst is -1 (not
// known), so that the fields can go to mktime as they are.
std::tm CalendarOf(std::chrono::local_seconds reading);
// The reading of calendar fields, no zone applied; fields out of their range
// carry over as mktime's do (the 32nd of a month is the next month's 1st);
// tm_isdst, tm_wday and tm_yday are not read.
std::chrono::local_seconds ReadingOf(const std::tm& calendar);

} // namespace platform
