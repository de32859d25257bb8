#pragma once

#include <ctime>
#include <string>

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
    static std::u16string Format(const std::tm& calendar);
};

} // namespace Drawing::Windows
