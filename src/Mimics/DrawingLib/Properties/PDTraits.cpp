#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include "Mimics/DrawingLib/Text/SameUnits.h"
#include "Mimics/DrawingLib/Text/TextNumbers.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

namespace Drawing {

namespace {

// The C runtime's white space in the "C" locale.
bool IsCSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r'; }

char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool EqualsIgnoringAsciiCase(const char16_t* name, const char16_t* begin, const char16_t* end)
{
    for (; begin != end; ++begin, ++name) {
        if (*name == 0 || AsciiLower(*name) != AsciiLower(*begin))
            return false;
    }
    return *name == 0;
}

void AssignAscii(StringBuffer& text, const char* begin, const char* end)
{
    char16_t wide[64];
    std::size_t count = 0;
    for (; begin != end && count < std::size(wide); ++begin)
        wide[count++] = static_cast<char16_t>(static_cast<unsigned char>(*begin));
    text.AssignChars(wide, static_cast<uint32_t>(count));
}

template <class Integer>
void FormatInteger(Integer value, StringBuffer& text)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value);
    AssignAscii(text, digits, result.ptr);
}

// The decimal digits of magnitude, written backwards to end at end.
char16_t* PutDigitsBefore(uint32_t magnitude, char16_t* end)
{
    do {
        *--end = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    return end;
}

// printf "%g": six significant digits, no trailing zeros.
void FormatGeneral(double value, StringBuffer& text)
{
    // A whole number of up to six digits is written as an integer by "%g";
    // most coordinates are such, and the integer form is much cheaper. The
    // tests below convert to an integer and back, which is exact in range
    // and cheaper than std::trunc.
    constexpr double kWholeLimit = 1e6;
    if (value > -kWholeLimit && value < kWholeLimit) {
        // Written backwards into units, straight as the text's units.
        char16_t units[24];
        char16_t* const end = units + std::size(units);
        const auto whole = static_cast<int32_t>(value);
        if (static_cast<double>(whole) == value) {
            if (!(value == 0.0 && std::signbit(value))) {
                char16_t* begin = PutDigitsBefore(
                    whole < 0 ? 0u - static_cast<uint32_t>(whole) : static_cast<uint32_t>(whole), end);
                if (whole < 0)
                    *--begin = u'-';
                text.AssignChars(begin, static_cast<uint32_t>(end - begin));
                return;
            }
        } else if (constexpr double kHundredthsLimit = 1e4; value > -kHundredthsLimit && value < kHundredthsLimit) {
            // Hundredths below 10000 (quarters and halves of a coordinate)
            // have at most six significant digits, which "%g" writes as
            // they are.
            const double hundredths = value * 100.0;
            const auto scaled = static_cast<int32_t>(hundredths);
            if (static_cast<double>(scaled) == hundredths) {
                const auto magnitude = static_cast<uint32_t>(scaled < 0 ? -scaled : scaled);
                char16_t* begin = end;
                if (magnitude % 10 != 0)
                    *--begin = static_cast<char16_t>(u'0' + magnitude % 10);
                *--begin = static_cast<char16_t>(u'0' + magnitude / 10 % 10);
                *--begin = u'.';
                begin = PutDigitsBefore(magnitude / 100, begin);
                if (value < 0.0)
                    *--begin = u'-';
                text.AssignChars(begin, static_cast<uint32_t>(end - begin));
                return;
            }
        }
    }
    char digits[40];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value, std::chars_format::general, 6);
    AssignAscii(text, digits, result.ptr);
}

// What the C runtime's base-10 conversions read: leading white space, an
// optional sign, then at least one digit. The magnitude saturates at
// 2^64 - 1, far beyond every 32-bit limit.
struct ParsedInteger {
    bool negative = false;
    uint64_t magnitude = 0;
};

bool ParseDecimal(const char16_t* begin, const char16_t* end, ParsedInteger& parsed)
{
    const char16_t* p = begin;
    while (p != end && IsCSpace(*p))
        ++p;
    if (p != end && (*p == u'+' || *p == u'-')) {
        parsed.negative = *p == u'-';
        ++p;
    }
    if (p == end)
        return false;
    constexpr uint64_t kSaturated = std::numeric_limits<uint64_t>::max();
    for (; p != end; ++p) {
        if (*p < u'0' || *p > u'9')
            return false;
        const uint64_t digit = static_cast<uint64_t>(*p - u'0');
        if (parsed.magnitude > (kSaturated - digit) / 10)
            parsed.magnitude = kSaturated;
        else
            parsed.magnitude = parsed.magnitude * 10 + digit;
    }
    return true;
}

// A plain decimal of at most 15 digits, "-12.25" and the like (those of a
// page too long for the lane roads below), as one integer over a power of
// ten: both are exact in a double, so the one rounded division gives what
// the general parser gives.
inline bool ParsePlainDecimal(const char16_t* begin, const char16_t* end, double& value)
{
    static constexpr double kPowersOfTen[]
        = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr std::ptrdiff_t kMaxDigits = 15;
    const char16_t* p = begin;
    if (p == end)
        return false;
    const bool negative = *p == u'-';
    if (negative)
        ++p;
    // At most the digits and a point.
    if (p == end || end - p > kMaxDigits + 1)
        return false;
    // One pass over digits and at most one point; no other state is
    // carried from unit to unit.
    const char16_t* const digitsBegin = p;
    const char16_t* point = nullptr;
    // At most 16 digits: well inside a signed 64-bit integer, whose
    // conversion to double is a single step.
    int64_t mantissa = 0;
    do {
        const auto digit = static_cast<uint32_t>(*p) - u'0';
        if (digit <= 9)
            mantissa = mantissa * 10 + static_cast<int64_t>(digit);
        else if (*p == u'.' && point == nullptr)
            point = p;
        else
            return false;
    } while (++p != end);
    std::ptrdiff_t fractionDigits = 0;
    if (point != nullptr) {
        // ".5" and "5." are left to the general parser.
        fractionDigits = end - point - 1;
        if (point == digitsBegin || fractionDigits == 0)
            return false;
    } else if (end - digitsBegin > kMaxDigits) {
        return false;
    }
    // A whole number needs no division (by one, which is exact anyway).
    double magnitude = static_cast<double>(mantissa);
    if (fractionDigits != 0)
        magnitude /= kPowersOfTen[fractionDigits];
    value = negative ? -magnitude : magnitude;
    return true;
}

// Up to four UTF-16 units in the 16-bit lanes of one word, the first unit
// in the lowest lane, each unit as its exclusive or with '0': a digit unit
// becomes its digit value, and no lane borrows from the next. Every load
// stays inside the text: a range may end anywhere in memory.
constexpr uint64_t kEveryLane = 0x0001000100010001;
constexpr uint64_t kLaneTops = kEveryLane * 0x8000;
constexpr uint64_t kZeroUnits = kEveryLane * u'0';

// The units' lanes; the lanes after them are 0. Reads the units only.
template <std::size_t Units>
[[gnu::always_inline]] inline uint64_t LoadDigitLanes(const char16_t* text)
{
    static_assert(Units >= 1 && Units <= 4);
    uint64_t units = 0;
    if constexpr (Units == 3) {
        std::memcpy(&units, text, 2 * sizeof(char16_t));
        units |= uint64_t{text[2]} << 32;
    } else {
        std::memcpy(&units, text, Units * sizeof(char16_t));
    }
    return units ^ (kZeroUnits >> (64 - 16 * Units));
}

// Lanes that hold no digit value (0 to 9): neither the lane nor the lane
// plus 0x7FF6 reaches 0x8000. A lane that carries into the next is itself
// flagged, so the lowest flagged lane is exact.
inline uint64_t NonDigitLanes(uint64_t lanes)
{
    constexpr uint64_t kOverNine = kEveryLane * (0x8000 - 10);
    return (lanes | (lanes + kOverNine)) & kLaneTops;
}

// The number the first units (1 to 4) digit lanes spell: one product sums
// them, each times its power of ten, into the lane of the last. No lane up
// to that one exceeds 9999, so none carries into it.
inline uint64_t DigitLanesValue(uint64_t lanes, std::size_t units)
{
    constexpr uint64_t kWeights = 1 | (uint64_t{10} << 16) | (uint64_t{100} << 32) | (uint64_t{1000} << 48);
    return ((lanes * kWeights) >> (16 * (units - 1))) & 0xFFFF;
}

// strtod's forms (see ParseTextNumber), consuming the whole range.
bool ParseGeneralFloating(const char16_t* begin, const char16_t* end, double& value)
{
    double parsed = 0.0;
    const char16_t* next = ParseTextNumber(begin, end, parsed);
    if (next == nullptr || next != end)
        return false;
    value = parsed;
    return true;
}

// Every form but the short ones, out of line.
template <class Value>
[[gnu::noinline]] bool ParseLongerFloating(const char16_t* begin, const char16_t* end, Value& value)
{
    double parsed = 0.0;
    if (!ParsePlainDecimal(begin, end, parsed) && !ParseGeneralFloating(begin, end, parsed))
        return false;
    value = static_cast<Value>(parsed);
    return true;
}

// A short text whose lanes are not all digits: the plain decimals "-3.5",
// "94.5", "6.25", a minus or not, then digits with one point, at least one
// digit after it. The value is what the longer roads give: an integer below
// 10^4 over a power of ten, both exact in a double, rounded once by the
// division. Any other text takes the longer roads.
template <std::size_t Units, class Value>
[[gnu::noinline]] bool ParseShortSignedOrPointed(const char16_t* begin, const char16_t* end, Value& value,
                                                 uint64_t lanes)
{
    // A minus becomes a leading zero digit.
    bool negative = false;
    if constexpr (Units > 1) {
        constexpr uint64_t kMinus = u'-' ^ u'0';
        negative = (lanes & 0xFFFF) == kMinus;
        if (negative)
            lanes ^= kMinus;
    }
    double magnitude = 0.0;
    if (const uint64_t nonDigits = NonDigitLanes(lanes); nonDigits == 0) {
        magnitude = static_cast<double>(DigitLanesValue(lanes, Units));
    } else {
        const auto pointShift = static_cast<unsigned>(std::countr_zero(nonDigits)) & ~15u;
        const std::size_t pointLane = pointShift / 16;
        // A point, not the last unit ("5." and "-." are left to the longer
        // roads), and no other lane flagged: a point carries into no lane.
        if (pointLane + 1 >= Units || begin[pointLane] != u'.' || (nonDigits & (nonDigits - 1)) != 0)
            return ParseLongerFloating(begin, end, value);
        // The lanes from the point on take the lane after, so that the lanes
        // spell ten times the integer the digits spell.
        const uint64_t fromPoint = ~uint64_t{0} << pointShift;
        lanes = (lanes & ~fromPoint) | ((lanes >> 16) & fromPoint);
        // 10^(Units - pointLane).
        static constexpr double kScales[] = {1e4, 1e3, 1e2, 1e1};
        magnitude = static_cast<double>(DigitLanesValue(lanes, Units)) / kScales[4 - Units + pointLane];
    }
    value = static_cast<Value>(negative ? -magnitude : magnitude);
    return true;
}

// A text of five to eight units ("1039.5", "-1880", "12.125"): a head of the
// units before the last four, a tail of the last four, a lane word each. The
// plain decimals among them, with a point only among the last four units,
// as the short ones above; the value an integer below 10^8 over a power of
// ten.
template <class Value>
[[gnu::noinline]] bool ParseMediumFloating(const char16_t* begin, const char16_t* end, Value& value)
{
    const auto headUnits = static_cast<std::size_t>(end - begin) - 4;
    uint64_t head = (LoadFourUnits(begin) ^ kZeroUnits) & (~uint64_t{0} >> (16 * (4 - headUnits)));
    uint64_t tail = LoadFourUnits(end - 4) ^ kZeroUnits;
    constexpr uint64_t kMinus = u'-' ^ u'0';
    const bool negative = (head & 0xFFFF) == kMinus;
    if (negative)
        head ^= kMinus;
    double scale = 1.0;
    if (const uint64_t nonDigits = NonDigitLanes(tail); nonDigits != 0) {
        const auto pointShift = static_cast<unsigned>(std::countr_zero(nonDigits)) & ~15u;
        const std::size_t pointLane = pointShift / 16;
        // As for the short ones: a point, not last, the only lane flagged.
        if (pointLane >= 3 || end[static_cast<std::ptrdiff_t>(pointLane) - 4] != u'.'
            || (nonDigits & (nonDigits - 1)) != 0)
            return ParseLongerFloating(begin, end, value);
        const uint64_t fromPoint = ~uint64_t{0} << pointShift;
        tail = (tail & ~fromPoint) | ((tail >> 16) & fromPoint);
        static constexpr double kScales[] = {1e4, 1e3, 1e2};
        scale = kScales[pointLane];
    }
    if (NonDigitLanes(head) != 0)
        return ParseLongerFloating(begin, end, value);
    const uint64_t digits = DigitLanesValue(head, headUnits) * 10000 + DigitLanesValue(tail, 4);
    const double magnitude = static_cast<double>(digits) / scale;
    value = static_cast<Value>(negative ? -magnitude : magnitude);
    return true;
}

// A text of one to four units. Whole numbers ("0", "14", "1880"), nearly
// every number of a page, have all units checked and summed at once here.
template <std::size_t Units, class Value>
[[gnu::always_inline]] inline bool ParseShortFloating(const char16_t* begin, const char16_t* end, Value& value)
{
    const uint64_t lanes = LoadDigitLanes<Units>(begin);
    if (NonDigitLanes(lanes) != 0)
        return ParseShortSignedOrPointed<Units>(begin, end, value, lanes);
    // Below 10^4, exact in a float as well.
    value = static_cast<Value>(DigitLanesValue(lanes, Units));
    return true;
}

// strtod's forms, consuming the whole range; the short ones inline.
template <class Value>
inline bool ParseFloating(const char16_t* begin, const char16_t* end, Value& value)
{
    if constexpr (std::endian::native == std::endian::little) {
        switch (end - begin) {
        case 1:
            return ParseShortFloating<1>(begin, end, value);
        case 2:
            return ParseShortFloating<2>(begin, end, value);
        case 3:
            return ParseShortFloating<3>(begin, end, value);
        case 4:
            return ParseShortFloating<4>(begin, end, value);
        default:
            // Not in the switch, which would take a jump table.
            if (end - begin >= 5 && end - begin <= 8)
                return ParseMediumFloating(begin, end, value);
            break;
        }
    }
    return ParseLongerFloating(begin, end, value);
}

} // namespace

void BoolPDTraits::Format(bool value, StringBuffer& text) { text = value ? u"True" : u"False"; }

bool BoolPDTraits::Parse(const char16_t* begin, const char16_t* end, bool& value)
{
    if (EqualsIgnoringAsciiCase(u"true", begin, end)) {
        value = true;
        return true;
    }
    if (EqualsIgnoringAsciiCase(u"false", begin, end)) {
        value = false;
        return true;
    }
    return false;
}

void UInt32PDTraits::Format(uint32_t value, StringBuffer& text) { FormatInteger(value, text); }

// 32-bit unsigned long rules: a minus negates modulo 2^32, magnitudes above
// 4294967295 give 4294967295 whatever the sign.
bool UInt32PDTraits::Parse(const char16_t* begin, const char16_t* end, uint32_t& value)
{
    ParsedInteger parsed;
    if (!ParseDecimal(begin, end, parsed))
        return false;
    if (parsed.magnitude > std::numeric_limits<uint32_t>::max()) {
        value = std::numeric_limits<uint32_t>::max();
        return true;
    }
    const auto magnitude = static_cast<uint32_t>(parsed.magnitude);
    value = parsed.negative ? static_cast<uint32_t>(0u - magnitude) : magnitude;
    return true;
}

void Int32PDTraits::Format(int32_t value, StringBuffer& text) { FormatInteger(value, text); }

// 32-bit long rules: out-of-range values saturate by their sign.
bool Int32PDTraits::Parse(const char16_t* begin, const char16_t* end, int32_t& value)
{
    ParsedInteger parsed;
    if (!ParseDecimal(begin, end, parsed))
        return false;
    constexpr uint64_t kMaxPositive = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
    if (parsed.negative) {
        value = parsed.magnitude > kMaxPositive + 1 ? std::numeric_limits<int32_t>::min()
                                                    : static_cast<int32_t>(-static_cast<int64_t>(parsed.magnitude));
    } else {
        value = parsed.magnitude > kMaxPositive ? std::numeric_limits<int32_t>::max()
                                                : static_cast<int32_t>(parsed.magnitude);
    }
    return true;
}

void FloatPDTraits::Format(float value, StringBuffer& text)
{
    if (std::isnan(value))
        text = u"----";
    else
        FormatGeneral(value, text);
}

bool FloatPDTraits::Parse(const char16_t* begin, const char16_t* end, float& value)
{
    if (end - begin == 4 && std::u16string_view(begin, 4) == u"----") {
        value = std::numeric_limits<float>::quiet_NaN();
        return true;
    }
    return ParseFloating(begin, end, value);
}

void CoordPDTraits::Format(float value, StringBuffer& text) { FormatGeneral(value, text); }

bool CoordPDTraits::Parse(const char16_t* begin, const char16_t* end, float& value)
{
    return ParseFloating(begin, end, value);
}

void DoublePDTraits::Format(double value, StringBuffer& text)
{
    if (std::isnan(value))
        text = u"----";
    else
        FormatGeneral(value, text);
}

bool DoublePDTraits::Parse(const char16_t* begin, const char16_t* end, double& value)
{
    if (end - begin == 4 && std::u16string_view(begin, 4) == u"----") {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    return ParseFloating(begin, end, value);
}

namespace {

// A text's length, capped, with its first unit, lowered, below it: most
// rows of a table already differ there, so only a likely row is compared in
// full. A text of the capped length matches no name: names are shorter.
constexpr std::size_t kLongestKeyedLength = 0x7FFF;
uint32_t EnumNameKey(const char16_t* begin, std::size_t length) noexcept
{
    if (length == 0)
        return 0;
    return static_cast<uint32_t>(std::min(length, kLongestKeyedLength)) << 16 | AsciiLower(*begin);
}

} // namespace

EnumNameIndex::EnumNameIndex(const EnumNameValuePair* table)
    : _table(table)
{
    for (const EnumNameValuePair* row = table; row != nullptr && row->name != nullptr; ++row) {
        const std::size_t length = std::char_traits<char16_t>::length(row->name);
        // A key no text has.
        const uint32_t key = length >= kLongestKeyedLength ? 0xFFFFFFFFu : EnumNameKey(row->name, length);
        if (_count < kInlineKeys)
            _inlineKeys[_count] = key;
        else
            _moreKeys.push_back(key);
        ++_count;
    }
}

bool SetEnumNumberFromText(Object& owner, const char16_t* begin, const char16_t* end, const EnumNameIndex& names,
                           void (*setNumber)(Object& owner, int64_t value))
{
    const EnumNameValuePair* entry = names.Find(begin, end);
    if (entry == nullptr)
        return false;
    setNumber(owner, entry->value);
    return true;
}

const EnumNameValuePair* EnumNameIndex::Find(const char16_t* begin, const char16_t* end) const noexcept
{
    const auto length = static_cast<std::size_t>(end - begin);
    const uint32_t key = EnumNameKey(begin, length);
    // Files hold the names as written: the exact compare nearly always decides.
    const auto matches = [&](std::size_t row) {
        return SameUnits(_table[row].name, begin, length) || EqualsIgnoringAsciiCase(_table[row].name, begin, end);
    };
    const std::size_t inlineCount = std::min<std::size_t>(_count, kInlineKeys);
    for (std::size_t i = 0; i < inlineCount; ++i) {
        if (_inlineKeys[i] == key && matches(i))
            return &_table[i];
    }
    for (std::size_t i = kInlineKeys; i < _count; ++i) {
        if (_moreKeys[i - kInlineKeys] == key && matches(i))
            return &_table[i];
    }
    return nullptr;
}

const EnumNameValuePair* FindEnumValue(const EnumNameValuePair* table, int32_t value)
{
    if (table == nullptr)
        return nullptr;
    for (; table->name != nullptr; ++table) {
        if (table->value == value)
            return table;
    }
    return nullptr;
}

void FormatEnumValue(const EnumNameValuePair* table, int32_t value, StringBuffer& text)
{
    const EnumNameValuePair* entry = FindEnumValue(table, value);
    if (entry == nullptr) {
        DRAWING_ASSERT_TEXT("false");
        return;
    }
    text = entry->name;
}

// The number texts as bytes, for writers that fill their output directly.
// The same results as Format above, checked against it by a table test.
namespace {

// "00" to "99".
constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

// The digits of magnitude at out; below 10000, nearly every coordinate, a
// digit pair at a time.
[[gnu::always_inline]] inline char* PutAsciiDigits(uint32_t magnitude, char* out)
{
    if (magnitude < 10) {
        *out = static_cast<char>('0' + magnitude);
        return out + 1;
    }
    if (magnitude < 100) {
        std::memcpy(out, &kDigitPairs[2 * magnitude], 2);
        return out + 2;
    }
    if (magnitude < 1000) {
        *out = static_cast<char>('0' + magnitude / 100);
        std::memcpy(out + 1, &kDigitPairs[2 * (magnitude % 100)], 2);
        return out + 3;
    }
    if (magnitude < 10000) {
        std::memcpy(out, &kDigitPairs[2 * (magnitude / 100)], 2);
        std::memcpy(out + 2, &kDigitPairs[2 * (magnitude % 100)], 2);
        return out + 4;
    }
    return std::to_chars(out, out + kNumberTextRoom, magnitude).ptr;
}

// FormatGeneral's text: its two cheap forms here as well, std::to_chars
// for everything else.
[[gnu::always_inline]] inline char* FormatGeneralText(double value, char* out)
{
    constexpr double kWholeLimit = 1e6;
    if (value > -kWholeLimit && value < kWholeLimit) {
        const auto whole = static_cast<int32_t>(value);
        if (static_cast<double>(whole) == value) {
            if (!(value == 0.0 && std::signbit(value))) {
                if (whole < 0)
                    *out++ = '-';
                return PutAsciiDigits(whole < 0 ? 0u - static_cast<uint32_t>(whole) : static_cast<uint32_t>(whole),
                                      out);
            }
        } else if (constexpr double kHundredthsLimit = 1e4; value > -kHundredthsLimit && value < kHundredthsLimit) {
            const double hundredths = value * 100.0;
            const auto scaled = static_cast<int32_t>(hundredths);
            if (static_cast<double>(scaled) == hundredths) {
                const auto magnitude = static_cast<uint32_t>(scaled < 0 ? -scaled : scaled);
                if (value < 0.0)
                    *out++ = '-';
                out = PutAsciiDigits(magnitude / 100, out);
                *out++ = '.';
                *out++ = static_cast<char>('0' + magnitude / 10 % 10);
                if (magnitude % 10 != 0)
                    *out++ = static_cast<char>('0' + magnitude % 10);
                return out;
            }
        }
    }
    return std::to_chars(out, out + kNumberTextRoom, value, std::chars_format::general, 6).ptr;
}

char* PutMissingNumber(char* out)
{
    for (char c : {'-', '-', '-', '-'})
        *out++ = c;
    return out;
}

} // namespace

char* FormatCoordText(float value, char* out) { return FormatGeneralText(value, out); }

char* FormatFloatText(float value, char* out)
{
    return std::isnan(value) ? PutMissingNumber(out) : FormatGeneralText(value, out);
}

char* FormatDoubleText(double value, char* out)
{
    return std::isnan(value) ? PutMissingNumber(out) : FormatGeneralText(value, out);
}

char* FormatInt32Text(int32_t value, char* out) { return std::to_chars(out, out + kNumberTextRoom, value).ptr; }

char* FormatUInt32Text(uint32_t value, char* out) { return std::to_chars(out, out + kNumberTextRoom, value).ptr; }

} // namespace Drawing
