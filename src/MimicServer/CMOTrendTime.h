#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

// The time axis of an older trend area starts at the window start's place on
// the local calendar, (day of year from 1) x 86400 + seconds since local
// midnight (the C library's local time), and from there counts the seconds
// that pass, so positions and labels go forward through a change of the
// local offset. What the operator reads (titles, labels, dates) are readings
// of the station's display zone, broken down with no zone applied.
namespace CMOTrendTime {

// Position of t relative to the reference r (both seconds since 1970).
double Position(int64_t t, int64_t reference);
// The time of an axis value of the window [start, end]; 0 for a value of
// one day or less.
int64_t TimeOf(double value, int64_t start, int64_t end);

// The title of a time axis w pixels wide over the window read as [start,
// end].
std::string AxisTitle(std::chrono::local_seconds start, std::chrono::local_seconds end, int32_t width);
// The label of the reading of a time taken from the axis, in the form the
// window read as [start, end] picks.
std::string TickLabelOfTime(std::chrono::local_seconds time, std::chrono::local_seconds start,
                            std::chrono::local_seconds end, int32_t width);

// The smallest step, in seconds, the labels of the window read as [start,
// end] on an axis w pixels wide name: a second, a minute, an hour or a day.
int64_t LabelUnit(std::chrono::local_seconds start, std::chrono::local_seconds end, int32_t width);
// The tick step for a window of span seconds with at most maxTicks steps:
// a whole number of the unit from a round series (1, 2, 5, 10, 15, 30
// seconds or minutes, 1, 2, 3, 6, 12 hours, days).
int64_t TickStep(int64_t span, int64_t unit, int32_t maxTicks);

// strftime formats from the locale's short-date order (0 month first, 1 day
// first, else year first) and separators.
std::string DateFormat(int32_t order, std::string_view separator);
std::string TimeFormat(std::string_view separator);
// A reading formatted.
std::string Format(const std::string& format, std::chrono::local_seconds reading);

} // namespace CMOTrendTime
