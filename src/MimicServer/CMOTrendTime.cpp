/*
 * Converts between times and places on the time axis of a trend area, and picks titles, labels and
 * tick steps for it. Position and TimeOf work on seconds since 1970 through the C library's local
 * time, while the text functions take readings that are already local. Title, label and label unit
 * all rest on the same two choices, Fineness and ReachOf, so they agree only when called with the
 * same start, end and width.
 */
#include "MimicServer/CMOTrendTime.h"

#include "platform/TimeBases.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace CMOTrendTime {

namespace {

constexpr int64_t kDay = 86400;

std::tm LocalFields(int64_t time)
{
    // localtime_r writes into the caller's own struct, so no static buffer is shared between
    // threads.
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm fields{};
    localtime_r(&t, &fields);
    return fields;
}

enum class Reach { SameDay, SameYear, OtherYears };

std::tm ReadingFields(std::chrono::local_seconds reading) { return platform::CalendarOf(reading); }

// 0: the span is far wider than the axis ... 3: the axis holds a pixel per
// second.
int Fineness(int64_t span, int32_t width)
{
    const double n = static_cast<double>(span);
    const double w = width;
    // For 800 pixels over an hour, 800 is below 3600 but above 60, so the result is 2. Over a day
    // it is below 1440 but above 24, which gives 1.
    if (w >= n)
        return 3;
    if (w >= n / 60)
        return 2;
    if (w >= n / 3600)
        return 1;
    return 0;
}

Reach ReachOf(std::chrono::local_seconds start, std::chrono::local_seconds end)
{
    const std::tm a = ReadingFields(start);
    const std::tm b = ReadingFields(end);
    // The year is compared first because the day of the year alone would match the same date in
    // two years.
    if (a.tm_year != b.tm_year)
        return Reach::OtherYears;
    return a.tm_yday == b.tm_yday ? Reach::SameDay : Reach::SameYear;
}

} // namespace

double Position(int64_t t, int64_t reference)
{
    // From the reference on the axis counts the seconds that pass: a change
    // of the local offset inside the window neither opens an empty hour nor
    // folds an hour back over itself.
    const std::tm fields = LocalFields(reference);
    // tm_yday counts from 0, hence the added 1. A reference at 01:00 on January 1 gives 86400 +
    // 3600 = 90000, and a time 60 s later lies at 90060.
    const int64_t start
        = static_cast<int64_t>(fields.tm_yday + 1) * kDay + fields.tm_hour * 3600 + fields.tm_min * 60 + fields.tm_sec;
    return static_cast<double>(start + (t - reference));
}

int64_t TimeOf(double value, int64_t start, int64_t)
{
    // Written as a negation so that NaN also ends here and never reaches the integer cast.
    if (!(value > kDay))
        return 0;
    // The inverse of Position for the same start: with start at 90000 on the axis, 90060 gives
    // start + 60. Fractions of a second are cut off.
    return start + (static_cast<int64_t>(value) - static_cast<int64_t>(Position(start, start)));
}

std::string AxisTitle(std::chrono::local_seconds start, std::chrono::local_seconds end, int32_t width)
{
    static constexpr const char* kTitles[3][4] = {
        {"t (hh:mm)", "t (hh:mm)", "t (hh:mm)", "t (hh:mm:ss)"},
        {"t (DD-MM)", "t (DD-MM hh)", "t (DD-MM hh:mm)", "t (DD-MM hh:mm:ss)"},
        {"t (DD-MM-YYYY)", "t (DD-MM-YYYY hh)", "t (DD-MM-YYYY hh:mm)", "t (DD-MM-YYYY hh:mm:ss)"},
    };
    // The row is the enumerator's value, so the order of Reach must match the order of the titles,
    // and each column is a fineness.
    return kTitles[static_cast<int>(ReachOf(start, end))][Fineness((end - start).count(), width)];
}

// The branches mirror the title table. A window within one day shows at least hours and minutes,
// however narrow the axis is.
std::string TickLabelOfTime(std::chrono::local_seconds time, std::chrono::local_seconds start,
                            std::chrono::local_seconds end, int32_t width)
{
    const std::tm t = ReadingFields(time);
    const int fineness = Fineness((end - start).count(), width);
    const int year = t.tm_year + 1900;
    const int month = t.tm_mon + 1;
    char text[64];
    switch (ReachOf(start, end)) {
    case Reach::SameDay:
        if (fineness == 3)
            std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
        else
            std::snprintf(text, sizeof text, "%02d:%02d", t.tm_hour, t.tm_min);
        break;
    case Reach::SameYear:
        if (fineness == 0)
            std::snprintf(text, sizeof text, "%02d-%02d", t.tm_mday, month);
        else if (fineness == 1)
            std::snprintf(text, sizeof text, "%02d-%02d %02d", t.tm_mday, month, t.tm_hour);
        else if (fineness == 2)
            std::snprintf(text, sizeof text, "%02d-%02d %02d:%02d", t.tm_mday, month, t.tm_hour, t.tm_min);
        else
            std::snprintf(text, sizeof text, "%02d-%02d %02d:%02d:%02d", t.tm_mday, month, t.tm_hour, t.tm_min,
                          t.tm_sec);
        break;
    case Reach::OtherYears:
        if (fineness == 0)
            std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.tm_mday, month, year);
        else if (fineness == 1)
            std::snprintf(text, sizeof text, "%02d-%02d-%04d %02d", t.tm_mday, month, year, t.tm_hour);
        else if (fineness == 2)
            std::snprintf(text, sizeof text, "%02d-%02d-%04d %02d:%02d", t.tm_mday, month, year, t.tm_hour, t.tm_min);
        else
            std::snprintf(text, sizeof text, "%02d-%02d-%04d %02d:%02d:%02d", t.tm_mday, month, year, t.tm_hour,
                          t.tm_min, t.tm_sec);
        break;
    }
    return text;
}

// Returns the size of the last field the label prints. With a finer step, neighbouring ticks would
// carry the same text.
int64_t LabelUnit(std::chrono::local_seconds start, std::chrono::local_seconds end, int32_t width)
{
    const int fineness = Fineness((end - start).count(), width);
    if (fineness == 3)
        return 1;
    if (ReachOf(start, end) == Reach::SameDay || fineness == 2)
        return 60;
    return fineness == 1 ? 3600 : kDay;
}

int64_t TickStep(int64_t span, int64_t unit, int32_t maxTicks)
{
    static constexpr int64_t kSteps[]
        = {1,        2,        5,         10,        15,        30,         60,        120,   300,
           600,      900,      1800,      3600,      7200,      10800,      21600,     43200, kDay,
           2 * kDay, 7 * kDay, 14 * kDay, 30 * kDay, 91 * kDay, 182 * kDay, 365 * kDay};
    const int64_t ticks = std::max(maxTicks, 1);
    for (const int64_t step : kSteps) {
        // For 3600 s, unit 60 and 10 ticks, 300 s covers only 3000 s, so 600 s is chosen.
        if (step >= unit && step % unit == 0 && span <= step * ticks)
            return step;
    }
    // Past the series the step is rounded up to whole days: 1000 days in 2 ticks give 500 days.
    const int64_t days = (span + ticks * kDay - 1) / (ticks * kDay);
    return std::max<int64_t>(days, 1) * kDay;
}

std::string DateFormat(int32_t order, std::string_view separator)
{
    // At most two bytes of the separator are used; a shorter one is taken as it is.
    const std::string sep(separator.substr(0, 2));
    switch (order) {
    case 0:
        return "%m" + sep + "%d" + sep + "%Y";
    case 1:
        return "%d" + sep + "%m" + sep + "%Y";
    default:
        return "%Y" + sep + "%m" + sep + "%d";
    }
}

std::string TimeFormat(std::string_view separator)
{
    const std::string sep(separator.substr(0, 2));
    return "%H" + sep + "%M" + sep + "%S";
}

std::string Format(const std::string& format, std::chrono::local_seconds reading)
{
    const std::tm fields = ReadingFields(reading);
    char text[128];
    // strftime returns 0 when the text does not fit, and the result is then empty rather than a
    // part of it.
    const std::size_t length = std::strftime(text, sizeof text, format.c_str(), &fields);
    return std::string(text, length);
}

} // namespace CMOTrendTime
