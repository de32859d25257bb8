/*
 * Turns the user locale's short date format into one strftime pattern, and writes dates with it or
 * translates it into Qt's letters for date edits. The pattern is worked out anew from QLocale at
 * each call and nothing is kept in between, so texts and edit formats follow the same locale
 * setting. A server's date is taken apart, checked and then written through the same path.
 */
#include "Mimics/DrawingD2D/WindowsElements/StationDateFormat.h"

#include <QLocale>
#include <QString>

#include <array>

namespace Drawing::Windows {

std::string StationDateFormat::PatternOf(const std::u16string& localeShortDate)
{
    const QString date = QString::fromStdU16String(localeShortDate);
    const qsizetype d = date.indexOf(u'd');
    const qsizetype m = date.indexOf(u'M');
    const qsizetype y = date.indexOf(u'y');
    // The year first is year/month/day, whatever follows it.
    const bool yearFirst = y >= 0 && (m < 0 || y < m) && (d < 0 || y < d);
    // "M/d/yy" has m at 0 and d at 2, so order 0 gives "%m/%d/%Y"; "dd.MM.yy" has d at 0 and m at
    // 3, so order 1 gives "%d.%m.%Y". A format with neither letter leaves both at -1 and falls to
    // year first.
    const int order = yearFirst ? 2 : (m >= 0 && m < d) ? 0 : (d >= 0 && d < m) ? 1 : 2;
    QString separator = QStringLiteral("/");
    for (const QChar c : date) {
        if (!c.isLetter()) {
            // A bare percent sign would start a strftime field, so it is doubled.
            separator = c == u'%' ? QStringLiteral("%%") : QString(c);
            break;
        }
    }
    const std::string s = separator.toStdString();
    if (order == 0)
        return "%m" + s + "%d" + s + "%Y";
    if (order == 1)
        return "%d" + s + "%m" + s + "%Y";
    return "%Y" + s + "%m" + s + "%d";
}

QString StationDateFormat::DisplayFormatOf(std::u16string_view pattern)
{
    QString format;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'%' && i + 1 < pattern.size()) {
            // "%%" also comes through here and leaves a single percent sign in Qt's format.
            const char16_t field = pattern[++i];
            if (field == u'd')
                format += QStringLiteral("dd");
            else if (field == u'm')
                format += QStringLiteral("MM");
            else if (field == u'Y')
                format += QStringLiteral("yyyy");
            else
                format += QChar(field);
        } else if (pattern[i] == u'\'') {
            format += QStringLiteral("''");
        } else if (QChar(pattern[i]).isLetter()) {
            // Qt would read it as a field.
            format += QLatin1Char('\'') + QChar(pattern[i]) + QLatin1Char('\'');
        } else {
            format += QChar(pattern[i]);
        }
    }
    return format;
}

QString StationDateFormat::DisplayFormat()
{
    const std::string pattern = Pattern();
    return DisplayFormatOf(QString::fromStdString(pattern).toStdU16String());
}

std::string StationDateFormat::Pattern()
{
    return PatternOf(QLocale().dateFormat(QLocale::ShortFormat).toStdU16String());
}

std::u16string StationDateFormat::Format(const std::tm& calendar)
{
    const std::string pattern = Pattern();
    std::array<char, 64> text{};
    // strftime returns 0 when the text does not fit the buffer, which gives an empty string here.
    const std::size_t length = std::strftime(text.data(), text.size(), pattern.c_str(), &calendar);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(length)).toStdU16String();
}

std::u16string StationDateFormat::Sample()
{
    std::tm calendar{};
    calendar.tm_year = 2026 - 1900;
    calendar.tm_mon = 11;
    calendar.tm_mday = 28;
    return Format(calendar);
}

std::u16string StationDateFormat::FromYearMonthDay(std::u16string_view text)
{
    // Digits only, in their places: "yyyy-mm-dd".
    const auto digits = [text](std::size_t at, std::size_t count, int& value) {
        value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (text[i] < u'0' || text[i] > u'9')
                return false;
            value = value * 10 + (text[i] - u'0');
        }
        return true;
    };
    int year = 0;
    int month = 0;
    int day = 0;
    // The length is tested first, so the fixed positions read after it exist. "2026-12-15" gives
    // 2026, 12 and 15; tm counts years from 1900 and months from 0, hence 126 and 11.
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-' || !digits(0, 4, year) || !digits(5, 2, month)
        || !digits(8, 2, day) || month < 1 || month > 12 || day < 1 || day > 31)
        return std::u16string(text);
    std::tm calendar{};
    calendar.tm_year = year - 1900;
    calendar.tm_mon = month - 1;
    calendar.tm_mday = day;
    return Format(calendar);
}

} // namespace Drawing::Windows
