#pragma once

#include <QString>

#include <ctime>
#include <string>
#include <string_view>

namespace Drawing::Windows {

// The station's date format, as the status bar shows dates: day, month and
// four-digit year in the order of the user locale's short date, separated by
// its separator (month/day/year, day/month/year, else year/month/day).
class StationDateFormat {
public:
    // The strftime pattern, "%d.%m.%Y" for instance.
    static std::string Pattern();
    // The pattern of a short-date format written with Qt's letters
    // ("dd.MM.yy").
    static std::string PatternOf(const std::u16string& localeShortDate);
    // The same date in Qt's letters, for date edits ("dd.MM.yyyy").
    static QString DisplayFormat();
    // A strftime date pattern of day, month and year in Qt's letters.
    static QString DisplayFormatOf(std::u16string_view pattern);
    static std::u16string Format(const std::tm& calendar);
    // A date as long as any: the 28th of December 2026.
    static std::u16string Sample();
    // A server's date text, year-month-day ("2026-12-15"), in the station's
    // format; any other text as it is.
    static std::u16string FromYearMonthDay(std::u16string_view text);
};

} // namespace Drawing::Windows
