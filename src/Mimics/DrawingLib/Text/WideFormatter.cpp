/*
 * Formats a printf-style UTF-16 template with typed arguments. One parser reads each conversion
 * into a field description, picks the next argument and sends the finished pieces to a sink. The
 * sink either just counts or stores into a bounded buffer, so measuring and writing run the same
 * code and agree on the length. A malformed template, a missing argument or one of the wrong kind
 * stops the run, and the public methods then answer -1.
 */
#include "Mimics/DrawingLib/Text/WideFormatter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace Drawing {

namespace {

// Widths and precisions beyond this could never fit a string anyway.
constexpr int64_t kMaxField = 1073741822;

// Stands in for the buffer when only the length is wanted; it must offer the same calls as
// BufferSink, since the templates below work with both.
class CountSink {
public:
    void Put(char16_t) noexcept { ++_count; }
    void Put(const char16_t*, std::size_t n) noexcept { _count += n; }
    void PutAscii(const char*, std::size_t n) noexcept { _count += n; }
    void Fill(char16_t, uint64_t n) noexcept { _count += n; }
    uint64_t Count() const noexcept { return _count; }

private:
    uint64_t _count = 0;
};

// Stores what fits and goes on counting what doesn't, so the count is the full length even when
// the text is cut. The size includes the terminator and must be at least 1, because one unit is
// set aside for it.
class BufferSink {
public:
    BufferSink(char16_t* destination, std::size_t size) noexcept
        : _next(destination)
        , _room(size - 1)
    {}
    // Terminates the text on every way out, a failed run included; the reserved unit guarantees
    // the place.
    ~BufferSink() { *_next = 0; }
    BufferSink(const BufferSink&) = delete;
    BufferSink& operator=(const BufferSink&) = delete;

    void Put(char16_t c) noexcept
    {
        ++_count;
        if (_room != 0) {
            *_next++ = c;
            --_room;
        }
    }
    void Put(const char16_t* text, std::size_t n) noexcept
    {
        _count += n;
        const std::size_t take = std::min<std::size_t>(n, _room);
        std::memcpy(_next, text, take * sizeof(char16_t));
        _next += take;
        _room -= take;
    }
    void PutAscii(const char* text, std::size_t n) noexcept
    {
        _count += n;
        const std::size_t take = std::min<std::size_t>(n, _room);
        for (std::size_t i = 0; i < take; ++i)
            _next[i] = static_cast<unsigned char>(text[i]);
        _next += take;
        _room -= take;
    }
    void Fill(char16_t c, uint64_t n) noexcept
    {
        _count += n;
        const auto take = static_cast<std::size_t>(std::min<uint64_t>(n, _room));
        std::fill_n(_next, take, c);
        _next += take;
        _room -= take;
    }
    uint64_t Count() const noexcept { return _count; }

private:
    char16_t* _next;
    std::size_t _room;
    uint64_t _count = 0;
};

// One conversion as parsed. Run turns a negative "*" width into the left flag, so the width is
// never negative by the time the output functions see it.
struct FieldSpec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int64_t width = 0;
    int64_t precision = -1; // -1: none given
    char16_t conversion = 0;
};

bool IsInteger(const FormatArgument& arg) noexcept
{
    return arg.GetKind() == FormatArgument::Kind::Signed || arg.GetKind() == FormatArgument::Kind::Unsigned;
}

bool IsDigit(char16_t c) noexcept { return c >= u'0' && c <= u'9'; }

// Prefix (sign or "0x"), zero fill and body, padded to the width.
template <class Sink>
void PutPadded(Sink& sink, const FieldSpec& spec, const char* prefix, std::size_t prefixLength, uint64_t zeros,
               const char* body, std::size_t bodyLength)
{
    // For "%8.3d" of -42 the prefix is "-", there is one zero and the body is "42": length 4,
    // padding 4, giving "    -042". Zero filling to the width is worked out by the callers and
    // arrives in the zeros count, which leaves no padding here.
    const uint64_t length = prefixLength + zeros + bodyLength;
    const uint64_t padding = spec.width > 0 && uint64_t(spec.width) > length ? uint64_t(spec.width) - length : 0;
    if (!spec.left)
        sink.Fill(u' ', padding);
    sink.PutAscii(prefix, prefixLength);
    sink.Fill(u'0', zeros);
    sink.PutAscii(body, bodyLength);
    if (spec.left)
        sink.Fill(u' ', padding);
}

// A run of UTF-16 text padded to the width; like the platform's, a "0" flag
// pads text with zeros too.
template <class Sink>
void PutTextField(Sink& sink, const FieldSpec& spec, const char16_t* text, std::size_t length)
{
    const uint64_t padding = spec.width > 0 && uint64_t(spec.width) > length ? uint64_t(spec.width) - length : 0;
    // With the left flag the zero flag has no effect, and the padding after the text is spaces.
    if (!spec.left)
        sink.Fill(spec.zero ? u'0' : u' ', padding);
    sink.Put(text, length);
    if (spec.left)
        sink.Fill(u' ', padding);
}

// Builds an integer from three parts, prefix, zeros and digits, which PutPadded joins. The
// conversion letter decides whether a negative argument shows a minus sign or its bit pattern.
template <class Sink>
bool PutInteger(Sink& sink, FieldSpec spec, const FormatArgument& arg)
{
    if (!IsInteger(arg))
        return false;
    const char16_t conversion = spec.conversion;
    const bool isSigned = conversion == u'd' || conversion == u'i';
    bool negative = false;
    uint64_t magnitude = arg.AsUnsigned();
    // Eight-byte values need no mask, and a shift by 64 bits would be undefined. A four-byte -1 is
    // masked to FFFFFFFF for "%X".
    if (arg.GetKind() == FormatArgument::Kind::Signed && arg.AsSigned() < 0) {
        if (isSigned) {
            negative = true;
            // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose
            // magnitude has no signed form.
            magnitude = 0 - magnitude;
        } else if (arg.IntegerBytes() < 8) {
            // The bit pattern of the argument's own width, as "%X" of an HRESULT shows it.
            magnitude &= (uint64_t{1} << (8 * arg.IntegerBytes())) - 1;
        }
    }
    const int base = conversion == u'o' ? 8 : (conversion == u'x' || conversion == u'X') ? 16 : 10;

    // The longest result is a 64-bit value in octal, 22 digits, so to_chars can't run out of room.
    char digits[24];
    std::size_t digitCount = 0;
    // Zero with an explicit precision of 0 has no digits at all: "%.0d" of 0 gives an empty body.
    if (magnitude != 0 || spec.precision != 0) {
        digitCount
            = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, magnitude, base).ptr - digits);
        if (conversion == u'X')
            std::transform(digits, digits + digitCount, digits,
                           [](char c) { return c >= 'a' ? char(c - 'a' + 'A') : c; });
    }

    char prefix[2];
    std::size_t prefixLength = 0;
    if (isSigned) {
        if (negative)
            prefix[prefixLength++] = '-';
        else if (spec.plus)
            prefix[prefixLength++] = '+';
        else if (spec.space)
            prefix[prefixLength++] = ' ';
    } else if (spec.alternate && base == 16 && magnitude != 0) {
        // The prefix is left out for zero, so "%#x" of 0 is just "0".
        prefix[prefixLength++] = '0';
        prefix[prefixLength++] = conversion == u'X' ? 'X' : 'x';
    }

    // Precision is the least number of digits: "%.5d" of 42 needs three zeros and gives "00042".
    uint64_t zeros = spec.precision > int64_t(digitCount) ? uint64_t(spec.precision) - digitCount : 0;
    // Octal "#" asks for a leading zero, added only when none is there: 8 becomes "010", while 0
    // stays "0". With precision 0 the value 0 has no digits, and this supplies its single "0".
    if (spec.alternate && base == 8 && zeros == 0 && (digitCount == 0 || digits[0] != '0'))
        zeros = 1;
    // An explicit precision or the left flag switches zero filling off. Otherwise the fill goes
    // between sign and digits: "%05d" of -42 has length 3, takes two zeros and gives "-0042".
    if (spec.zero && !spec.left && spec.precision < 0) {
        const uint64_t length = prefixLength + zeros + digitCount;
        if (uint64_t(spec.width) > length)
            zeros += uint64_t(spec.width) - length;
    }
    PutPadded(sink, spec, prefix, prefixLength, zeros, digits, digitCount);
    return true;
}

// Digits of a finite, non-negative value for %e %f %g; false when the buffer
// is too small.
bool FloatDigits(char* first, char* last, double value, const FieldSpec& spec, std::size_t& length)
{
    // Setting bit 0x20 turns an upper-case ASCII letter into its lower-case form, so each style is
    // tested once.
    const char16_t lower = spec.conversion | 0x20;
    int precision = static_cast<int>(spec.precision < 0 ? 6 : spec.precision);
    std::to_chars_result result{};
    if (lower == u'e') {
        result = std::to_chars(first, last, value, std::chars_format::scientific, precision);
    } else if (lower == u'f') {
        result = std::to_chars(first, last, value, std::chars_format::fixed, precision);
    } else if (!spec.alternate) {
        // The general form drops trailing zeros by itself, as "%g" without "#" requires. A
        // precision of 0 counts as 1 there.
        result = std::to_chars(first, last, value, std::chars_format::general, std::max(precision, 1));
    } else {
        // "%#g" keeps the trailing zeros: choose the style by the exponent the
        // scientific form gets at this precision.
        precision = std::max(precision, 1);
        // The exponent is taken after rounding, since rounding can raise it. "%#.2g" of 99.9
        // becomes 1.0e+02, and exponent 2 is not below precision 2, so the scientific form stays.
        result = std::to_chars(first, last, value, std::chars_format::scientific, precision - 1);
        if (result.ec != std::errc())
            return false;
        const char* exponentText = std::find(first, result.ptr, 'e') + 1;
        int exponent = 0;
        // from_chars accepts a minus sign but not a plus sign, so the plus is stepped over.
        std::from_chars(exponentText + (*exponentText == '+' ? 1 : 0), result.ptr, exponent);
        // Precision counts significant digits here: 100 at precision 6 has exponent 2, which
        // leaves three decimals and gives "100.000".
        if (exponent >= -4 && exponent < precision)
            result = std::to_chars(first, last, value, std::chars_format::fixed, precision - 1 - exponent);
    }
    if (result.ec != std::errc())
        return false;
    length = static_cast<std::size_t>(result.ptr - first);

    if (spec.alternate && std::find(first, first + length, '.') == first + length) {
        // "#" always shows the decimal point.
        if (first + length == last)
            return false;
        // The point belongs before an exponent, so "3e+00" becomes "3.e+00". Without an exponent
        // the search ends at the end of the text and the point is appended, as in "3.".
        char* exponent = std::find(first, first + length, 'e');
        std::move_backward(exponent, first + length, first + length + 1);
        *exponent = '.';
        ++length;
    }
    if (lower != spec.conversion)
        std::transform(first, first + length, first, [](char c) { return c == 'e' ? 'E' : c; });
    return true;
}

// Handles sign, special values and zero filling itself, and leaves only the digits of a finite
// magnitude to FloatDigits.
template <class Sink>
bool PutFloat(Sink& sink, FieldSpec spec, const FormatArgument& arg)
{
    if (arg.GetKind() != FormatArgument::Kind::Floating)
        return false;
    const double value = arg.AsDouble();
    const bool upper = spec.conversion != (spec.conversion | 0x20);

    // NaN is written without a sign, whatever its sign bit or the flags say, and is padded with
    // spaces.
    if (std::isnan(value)) {
        spec.zero = false;
        PutPadded(sink, spec, "", 0, 0, upper ? "NAN" : "nan", 3);
        return true;
    }
    char prefix[1];
    std::size_t prefixLength = 0;
    // signbit also catches negative zero, which a comparison with 0 would miss; it prints as
    // "-0.000000" under "%f".
    if (std::signbit(value))
        prefix[prefixLength++] = '-';
    else if (spec.plus)
        prefix[prefixLength++] = '+';
    else if (spec.space)
        prefix[prefixLength++] = ' ';
    // Infinity keeps its sign, but its fill is spaces even with the zero flag.
    if (std::isinf(value)) {
        PutPadded(sink, spec, prefix, prefixLength, 0, upper ? "INF" : "inf", 3);
        return true;
    }

    // Enough for the widest fixed form (309 integer digits) at the precision.
    const std::size_t needed = 330 + static_cast<std::size_t>(std::max<int64_t>(spec.precision, 0));
    // The stack buffer serves precisions up to 182, where the need is exactly 512; larger ones go
    // to the heap.
    char local[512];
    std::unique_ptr<char[]> large;
    char* buffer = local;
    if (needed > sizeof local) {
        large = std::make_unique<char[]>(needed);
        buffer = large.get();
    }
    std::size_t length = 0;
    // The end pointer matches whichever buffer was chosen. The sign is already in the prefix, so
    // the magnitude alone is converted.
    if (!FloatDigits(buffer, buffer + std::max(needed, sizeof local), std::fabs(value), spec, length))
        return false;

    // Unlike for integers, a precision does not cancel the zero flag: "%08.2f" of -3.14159 is
    // "-3.14" with three zeros put after the sign, "-0003.14".
    uint64_t zeros = 0;
    if (spec.zero && !spec.left && uint64_t(spec.width) > prefixLength + length)
        zeros = uint64_t(spec.width) - prefixLength - length;
    PutPadded(sink, spec, prefix, prefixLength, zeros, buffer, length);
    return true;
}

// Matches the conversion letter with the kind of the argument. A mismatch answers false instead of
// reinterpreting the value, and that ends the whole run.
template <class Sink>
bool PutConversion(Sink& sink, const FieldSpec& spec, const FormatArgument& arg)
{
    switch (spec.conversion) {
    case u'd':
    case u'i':
    case u'u':
    case u'x':
    case u'X':
    case u'o':
        return PutInteger(sink, spec, arg);
    case u'e':
    case u'E':
    case u'f':
    case u'F':
    case u'g':
    case u'G':
        return PutFloat(sink, spec, arg);
    case u'c':
    case u'C': {
        if (!IsInteger(arg))
            return false;
        // Only the low 16 bits are kept, so the result is one UTF-16 unit. A zero unit is put and
        // counted like any other.
        const auto unit = static_cast<char16_t>(arg.AsUnsigned());
        PutTextField(sink, spec, &unit, 1);
        return true;
    }
    case u's':
    case u'S': {
        if (arg.GetKind() != FormatArgument::Kind::Text)
            return false;
        // Null text is shown in words and still obeys the precision: "%.3s" gives "(nu".
        static constexpr char16_t kNullText[] = u"(null)";
        const char16_t* text = arg.AsText();
        std::size_t length = 0;
        if (text == nullptr) {
            text = kNullText;
            length = 6;
        } else if (arg.HasTextLength()) {
            // A known length is used as it is, without looking for a terminator, so zero units
            // inside the text are kept.
            length = arg.TextLength();
        } else {
            // Reads no further than the precision allows.
            const std::size_t limit = spec.precision < 0 ? std::numeric_limits<std::size_t>::max()
                                                         : static_cast<std::size_t>(spec.precision);
            while (length < limit && text[length] != 0)
                ++length;
        }
        // Cuts the null text and texts of known length; a scanned text has already stopped at this
        // limit.
        if (spec.precision >= 0)
            length = std::min(length, static_cast<std::size_t>(spec.precision));
        PutTextField(sink, spec, text, length);
        return true;
    }
    case u'p': {
        const void* pointer = nullptr;
        if (arg.GetKind() == FormatArgument::Kind::Pointer)
            pointer = arg.AsPointer();
        else if (arg.GetKind() == FormatArgument::Kind::Text)
            pointer = arg.AsText();
        else
            return false;
        // All the address's hexadecimal digits, upper case, no prefix.
        char digits[2 * sizeof(void*)];
        auto address = reinterpret_cast<uintptr_t>(pointer);
        // Fills from the last digit backwards, four bits a turn, so leading zeros stay and the
        // length is fixed: 16 digits for an eight-byte pointer.
        for (std::size_t i = sizeof digits; i-- > 0; address >>= 4)
            digits[i] = "0123456789ABCDEF"[address & 15];
        FieldSpec padded = spec;
        padded.zero = false;
        PutPadded(sink, padded, "", 0, 0, digits, sizeof digits);
        return true;
    }
    // Unknown letters fail, "n" among them, so no conversion writes through an argument.
    default:
        return false;
    }
}

// Reads a "*" width or precision from the next argument.
bool TakeStar(const FormatArgument* args, std::size_t count, std::size_t& next, int64_t& value)
{
    // The position moves on only when an integer is there to take, so the value that follows the
    // stars is the next argument.
    if (next >= count || !IsInteger(args[next]))
        return false;
    const FormatArgument& arg = args[next++];
    if (arg.GetKind() == FormatArgument::Kind::Unsigned) {
        // Compared before the conversion to signed, where a huge value could turn negative and
        // pass as a left-aligned width.
        if (arg.AsUnsigned() > uint64_t(kMaxField))
            return false;
        value = int64_t(arg.AsUnsigned());
    } else {
        // The limit holds on both sides, so Run can negate a negative width without overflow.
        if (arg.AsSigned() > kMaxField || arg.AsSigned() < -kMaxField)
            return false;
        value = arg.AsSigned();
    }
    return true;
}

// No digits at all is a success with the value 0, so "%.f" means precision 0 and a missing width
// means none. Testing the limit after each digit stops long digit runs well before the 64-bit
// value could overflow.
bool ReadNumber(const char16_t*& p, int64_t& value)
{
    value = 0;
    while (IsDigit(*p)) {
        value = value * 10 + (*p++ - u'0');
        if (value > kMaxField)
            return false;
    }
    return true;
}

// Length modifiers are accepted and dropped, because each argument carries its own kind and size.
// Existing templates with "%lld" or "%I64d" thus work unchanged.
void SkipLengthModifier(const char16_t*& p)
{
    switch (*p) {
    case u'h':
    case u'l':
        // Steps over the first letter of "hh" or "ll"; the next line steps over the remaining one.
        if (p[1] == p[0])
            ++p;
        ++p;
        break;
    case u'I':
        ++p;
        // "I" may stand alone; the digits are skipped only as the exact pairs 64 or 32.
        if ((p[0] == u'6' && p[1] == u'4') || (p[0] == u'3' && p[1] == u'2'))
            p += 2;
        break;
    case u'z':
    case u'j':
    case u't':
    case u'L':
    case u'w':
        ++p;
        break;
    default:
        break;
    }
}

// Walks the template once and takes arguments from left to right: a "*" width, a "*" precision,
// then the value. Arguments left over at the end are ignored. On failure, what was already put
// stays in the sink.
template <class Sink>
bool Run(Sink& sink, const char16_t* format, const FormatArgument* args, std::size_t count)
{
    if (format == nullptr)
        return false;
    std::size_t next = 0;
    const char16_t* p = format;
    while (*p != 0) {
        if (*p != u'%') {
            const char16_t* start = p;
            while (*p != 0 && *p != u'%')
                ++p;
            sink.Put(start, static_cast<std::size_t>(p - start));
            continue;
        }
        ++p;
        FieldSpec spec;
        // Flags may come in any order and repeat. A leading "0" is always taken here as a flag, so
        // in "%08d" the width read afterwards is 8.
        for (bool flags = true; flags;) {
            switch (*p) {
            case u'-':
                spec.left = true;
                ++p;
                break;
            case u'+':
                spec.plus = true;
                ++p;
                break;
            case u' ':
                spec.space = true;
                ++p;
                break;
            case u'#':
                spec.alternate = true;
                ++p;
                break;
            case u'0':
                spec.zero = true;
                ++p;
                break;
            default:
                flags = false;
                break;
            }
        }
        if (*p == u'*') {
            ++p;
            if (!TakeStar(args, count, next, spec.width))
                return false;
            // A negative "*" width means left alignment in its absolute value: -8 acts like
            // "%-8d".
            if (spec.width < 0) {
                spec.left = true;
                spec.width = -spec.width;
            }
        } else if (!ReadNumber(p, spec.width)) {
            return false;
        }
        if (*p == u'.') {
            ++p;
            if (*p == u'*') {
                ++p;
                if (!TakeStar(args, count, next, spec.precision))
                    return false;
                // A negative "*" precision counts as none given, so the defaults of the conversion
                // apply again.
                if (spec.precision < 0)
                    spec.precision = -1;
            } else if (!ReadNumber(p, spec.precision)) {
                return false;
            }
        }
        SkipLengthModifier(p);
        spec.conversion = *p;
        // A template that ends inside a conversion fails here, before the pointer could step past
        // the terminator.
        if (spec.conversion == 0)
            return false;
        ++p;
        // "%%" takes no value argument, and flags or a width before it have no effect: "%5%" gives
        // a single "%".
        if (spec.conversion == u'%') {
            sink.Put(u'%');
            continue;
        }
        if (next >= count)
            return false;
        if (!PutConversion(sink, spec, args[next++]))
            return false;
    }
    return true;
}

} // namespace

// The length leaves out the terminator, so a buffer for the whole text needs one unit more.
int64_t WideFormatter::Measure(const char16_t* format, const FormatArgument* args, std::size_t count)
{
    CountSink sink;
    if (!Run(sink, format, args, count))
        return -1;
    return static_cast<int64_t>(sink.Count());
}

// Answers the full length even when the text was cut: "%d" of 12345 into 4 units stores "123" and
// a terminator and returns 5. A result of size or more therefore means truncation. After -1 the
// destination is still terminated and holds what came before the failure.
int64_t WideFormatter::Write(const char16_t* format, const FormatArgument* args, std::size_t count,
                             char16_t* destination, std::size_t size)
{
    BufferSink sink(destination, size);
    if (!Run(sink, format, args, count))
        return -1;
    return static_cast<int64_t>(sink.Count());
}

} // namespace Drawing
