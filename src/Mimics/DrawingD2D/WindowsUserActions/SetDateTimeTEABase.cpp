/*
 * Turns typed text into the single number that the derived actions store. ParseText picks the time
 * or the date reading by the format setting; both cut the text at separators with TakeField and
 * read each piece with ParseDateTimeField. The parts go into member fields as they are read and
 * are range-checked afterwards, so after an exception those fields may mix new parts with old
 * ones. Callers should rely on the returned number alone.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/SetDateTimeTEABase.h"

#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/Utf.h"

#include <cstdint>
#include <limits>
#include <string>

namespace Drawing::Windows {

namespace {

[[noreturn]] void ThrowDateTimeError(const char16_t* text) { throw Exception(StringBuffer(text)); }

// The field up to the separator or the end; the rest after the separator.
std::string_view TakeField(std::string_view& rest, char separator)
{
    // For "12:30" the first call returns "12" and leaves "30"; the second finds no separator,
    // returns "30" and leaves nothing. A further call returns an empty field, which the number
    // reading rejects.
    const std::size_t at = rest.find(separator);
    const std::string_view field = rest.substr(0, at);
    rest = at == std::string_view::npos ? std::string_view() : rest.substr(at + 1);
    return field;
}

// By the Gregorian rule 2000 and 2024 are leap years and 1900 is not.
bool IsLeapYear(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t DaysInMonth(int32_t month, int64_t year)
{
    // The month indexes the table directly, so callers must have checked that it lies between 1
    // and 12.
    constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

PropertyDescriptor* const kSetDateTimeTEABasePDs[] = {&SetDateTimeTEABase::DateTimeFormatPD};

} // namespace

StaticValuePropertyDescriptor<DateTimeInputTypePDTraits> SetDateTimeTEABase::DateTimeFormatPD(
    PropertyInfo{.name = u"DateTimeFormat", .description = u"Select the required date format"},
    TextInputDateDayMonthYear,
    MemberAccessors<DateTimeInputTypePDTraits, &SetDateTimeTEABase::GetDateTimeFormat,
                    &SetDateTimeTEABase::SetDateTimeFormat>());

// Without a factory this type cannot be created from its descriptor; it serves as the parent that
// contributes DateTimeFormat.
const TypeDescriptor SetDateTimeTEABase::StaticType(u"SetDateTimeTEABase", nullptr, &UserAction::StaticType, nullptr,
                                                    kSetDateTimeTEABasePDs);

SetDateTimeTEABase::SetDateTimeTEABase() noexcept
    : _dateTimeFormat(DateTimeFormatPD.GetDefaultValue())
{}

const TypeDescriptor* SetDateTimeTEABase::GetType() const { return &StaticType; }

void SetDateTimeTEABase::GetDescription(StringBuffer& description) const { description = StringBuffer(); }

// Does nothing here; the derived actions override it with their write.
void SetDateTimeTEABase::Execute(IDrawingApplication*, IPlayWindow*, IProjectOrFrame*) {}

void SetDateTimeTEABase::SetDateTimeFormat(ENUM_TEXT_INPUT_TYPE format)
{
    SetNotified(_dateTimeFormat, format, &DateTimeFormatPD, InvalidationMode::None);
}

int32_t SetDateTimeTEABase::ParseDateTimeField(std::string_view field)
{
    // The C library's decimal reading: leading blanks, a sign, digits up to
    // the first other character. Beyond 32 bits is no number for us.
    std::size_t at = 0;
    // The range from tab to carriage return also takes in line feed, vertical tab and form feed.
    while (at < field.size() && (field[at] == ' ' || (field[at] >= '\t' && field[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < field.size() && (field[at] == '+' || field[at] == '-')) {
        negative = field[at] == '-';
        ++at;
    }
    const std::size_t firstDigit = at;
    int64_t magnitude = 0;
    // One above the largest int32_t, so that the digits of -2147483648 get through; the sign is
    // applied after the loop.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    while (at < field.size() && field[at] >= '0' && field[at] <= '9') {
        magnitude = magnitude * 10 + (field[at] - '0');
        // Tested after each digit, so a very long run of digits throws long before the 64-bit sum
        // could overflow.
        if (magnitude > kLimit)
            ThrowDateTimeError(u"Invalid Format");
        ++at;
    }
    // Catches an empty field, a lone sign and text that starts with something else. Characters
    // after the digits are ignored: "45pm" reads as 45.
    if (at == firstDigit)
        ThrowDateTimeError(u"Invalid Format");
    const int64_t value = negative ? -magnitude : magnitude;
    // After the loop's limit only +2147483648 can still fail here.
    if (value > std::numeric_limits<int32_t>::max())
        ThrowDateTimeError(u"Invalid Format");
    return static_cast<int32_t>(value);
}

int32_t SetDateTimeTEABase::ParseText(const StringBuffer& text)
{
    const std::string narrow = platform::ToUtf8(std::u16string(text.View()));
    // Every format other than TextInputTime is read as a date.
    return _dateTimeFormat == TextInputTime ? ParseTime(narrow) : ParseDate(narrow);
}

int32_t SetDateTimeTEABase::ParseTime(std::string_view text)
{
    std::string_view rest = text;
    _hour = ParseDateTimeField(TakeField(rest, ':'));
    // "13" alone fails here with "Invalid Format", because the minute field is empty. In
    // "13:45:30" the part after the second colon stays unread.
    _minute = ParseDateTimeField(TakeField(rest, ':'));
    // As unsigned, a negative part becomes a huge number, so one comparison checks both ends: -1
    // turns into 4294967295. 24:00 is refused.
    if (static_cast<uint32_t>(_hour) > 23 || static_cast<uint32_t>(_minute) > 59)
        ThrowDateTimeError(u"Invalid Time");
    // At most 86340, for 23:59.
    return _hour * 3600 + _minute * 60;
}

int32_t SetDateTimeTEABase::ParseDate(std::string_view text)
{
    std::string_view rest = text;
    switch (_dateTimeFormat) {
    case TextInputDateMonthDayYear:
        _month = ParseDateTimeField(TakeField(rest, '/'));
        _day = ParseDateTimeField(TakeField(rest, '/'));
        _year = ParseDateTimeField(rest);
        break;
    case TextInputDateYearMonthDay:
        _year = ParseDateTimeField(TakeField(rest, '-'));
        _month = ParseDateTimeField(TakeField(rest, '-'));
        _day = ParseDateTimeField(rest);
        break;
    // Day, month, year with dashes is the layout for any format not named above, so a new date
    // format needs its own case.
    default:
        _day = ParseDateTimeField(TakeField(rest, '-'));
        _month = ParseDateTimeField(TakeField(rest, '-'));
        _year = ParseDateTimeField(rest);
        break;
    }
    // The packed date must stay a positive 32-bit number: a channel takes it
    // as unsigned, so a year below 1 would be stored as a date millions of
    // years ahead, and a year too large would wrap.
    const int64_t packed = int64_t{_day} + 32 * int64_t{_month} + 512 * int64_t{_year};
    // The sum is made in 64 bits, so it cannot wrap before this test. The last year that fits is
    // 4194303, whose 31 December packs to 2147483551.
    if (_year < 1 || packed > std::numeric_limits<int32_t>::max())
        ThrowDateTimeError(u"Invalid Date");
    // Has to come before the day check, because DaysInMonth uses the month as a table index.
    if (static_cast<uint32_t>(_month) < 1 || static_cast<uint32_t>(_month) > 12)
        ThrowDateTimeError(u"Invalid Date");
    // The upper limit depends on month and year: 29 February passes for 2024 and is refused for
    // 2023.
    if (static_cast<uint32_t>(_day) < 1
        || static_cast<uint32_t>(_day) > static_cast<uint32_t>(DaysInMonth(_month, _year)))
        ThrowDateTimeError(u"Invalid Date");
    return static_cast<int32_t>(packed);
}

} // namespace Drawing::Windows
