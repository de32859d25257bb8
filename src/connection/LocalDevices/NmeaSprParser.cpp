/*
 * Checks the frame of a sentence, then runs its fields through each template whose address
 * matches. For "$GPSPR,1.0,1700000000,2.5" all three templates match: the first stores 1000 as the
 * replay flag, the second 1700000000 as the time, the third 2500 as the third value. The number
 * readers report success through their taken argument, and a value is stored only when that is
 * true. Nothing is kept between calls except what the caller holds in values.
 */
#include "connection/LocalDevices/NmeaSprParser.h"

#include "SystemUtilities/CQORLog.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// "*hh\r\n"
constexpr std::size_t kChecksumTailLength = 5;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Lower-case digits give -1, so a checksum written "*4a" is refused where "*4A" is accepted.
int UpperHexDigit(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::size_t SkipBlanks(std::string_view text, std::size_t at)
{
    while (at < text.size() && text[at] == ' ')
        ++at;
    return at;
}

// The field that starts at position at, up to the next comma.
std::string_view FieldAt(std::string_view fields, std::size_t at)
{
    // substr throws when it starts past the end. A start equal to the size is fine: it is the
    // empty field after a trailing comma.
    if (at > fields.size())
        return {};
    const std::size_t end = fields.find(',', at);
    return fields.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
}

} // namespace

bool NmeaSprParser::Parse(std::string_view sentence, NmeaSprValues& values)
{
    if (sentence.size() < kMinimumSentenceLength || sentence.front() != '$' || !sentence.ends_with(kLineEnd))
        return false;
    std::string_view body = sentence.substr(1, sentence.size() - 1 - kLineEnd.size());
    // The minimum length keeps this index inside the sentence. A sentence without the star is
    // taken unchecked.
    if (sentence[sentence.size() - kChecksumTailLength] == '*') {
        if (!ChecksumHolds(sentence))
            return false;
        // The line end is already off the body, so only the three characters "*hh" remain to be
        // cut.
        body = body.substr(0, body.size() - (kChecksumTailLength - kLineEnd.size()));
    }
    const std::size_t comma = body.find(',');
    if (comma == std::string_view::npos || comma < 2)
        return false;
    const std::string_view address = body.substr(0, comma);
    const std::string_view fields = body.substr(comma + 1);
    bool matched = false;
    for (std::size_t i = 0; i < kTemplates.size(); ++i) {
        if (!AddressMatches(address, kTemplates[i].identifier))
            continue;
        matched = true;
        ApplyTemplate(fields, i, values);
    }
    // True means that the address matched, not that a field was readable; unreadable ones left
    // their old values in place.
    return matched;
}

bool NmeaSprParser::ChecksumHolds(std::string_view sentence)
{
    const std::size_t star = sentence.size() - kChecksumTailLength;
    uint8_t sum = 0;
    // The sum is the XOR of the characters between "$" and "*", both left out.
    for (std::size_t i = 1; i < star; ++i)
        sum ^= static_cast<uint8_t>(sentence[i]);
    const int high = UpperHexDigit(sentence[star + 1]);
    const int low = UpperHexDigit(sentence[star + 2]);
    return high >= 0 && low >= 0 && sum == static_cast<uint8_t>(high * 16 + low);
}

bool NmeaSprParser::AddressMatches(std::string_view address, std::string_view identifier)
{
    if (address.size() != identifier.size())
        return false;
    for (std::size_t i = 0; i < address.size(); ++i) {
        if (identifier[i] != '-' && identifier[i] != address[i])
            return false;
    }
    return true;
}

bool NmeaSprParser::ApplyTemplate(std::string_view fields, std::size_t templateIndex, NmeaSprValues& values)
{
    const std::string_view pattern = kTemplates[templateIndex].pattern;
    std::size_t at = 0;
    bool anyTaken = false;
    for (std::size_t p = 0; p < pattern.size(); ++p) {
        if (pattern[p] == ',') {
            const std::size_t next = fields.find(',', at);
            // The sentence has fewer fields than the template skips, so its value stays unchanged.
            if (next == std::string_view::npos)
                return anyTaken;
            at = next + 1;
            continue;
        }
        if (pattern[p] != '#' || p + 1 >= pattern.size())
            return anyTaken;
        const std::string_view field = FieldAt(fields, at);
        bool taken = false;
        if (pattern[p + 1] == '.') {
            const int32_t value = ReadDecimal(field, taken);
            // The position in kTemplates decides where a decimal goes: the first entry fills
            // replayFlag, a later one thirdValue. Reordering the table would swap them.
            if (taken && templateIndex == 0)
                values.replayFlag = value;
            else if (taken)
                values.thirdValue = value;
        } else {
            const uint64_t value = ReadWhole(field, taken);
            if (taken)
                values.replayTime = value;
        }
        anyTaken = anyTaken || taken;
        ++p;
        at += field.size() + 1;
    }
    return anyTaken;
}

// Collects whole part and thousandths as integers, so no floating-point error gets in. The sign is
// applied last, which rounds away from zero: "-1.2345" gives 1000 + 234 + 1 and then -1235. The
// marker alone does not prove a failure, since "-999999.999" also gives -999999999; taken tells
// them apart.
int32_t NmeaSprParser::ReadDecimal(std::string_view field, bool& taken)
{
    taken = false;
    std::size_t at = SkipBlanks(field, 0);
    bool negative = false;
    if (at < field.size() && (field[at] == '+' || field[at] == '-')) {
        negative = field[at] == '-';
        ++at;
    }
    // Past this the value cannot fit 32 bits; more digits only keep it clamped.
    constexpr int64_t kWholeLimit = int64_t{1} << 40;
    int64_t whole = 0;
    int digits = 0;
    while (at < field.size() && IsDigit(field[at])) {
        whole = std::min(kWholeLimit, whole * 10 + (field[at] - '0'));
        ++digits;
        ++at;
    }
    int64_t thousandths = 0;
    int decimals = 0;
    bool roundUp = false;
    if (at < field.size() && field[at] == '.') {
        ++at;
        while (at < field.size() && IsDigit(field[at])) {
            if (decimals < 3)
                thousandths = thousandths * 10 + (field[at] - '0');
            else if (decimals == 3)
                roundUp = field[at] >= '5';
            ++decimals;
            ++digits;
            ++at;
        }
    }
    // At least one digit is needed on either side of the point: "5." and ".5" pass, "-" and "." do
    // not. A blank after the number also refuses it.
    if (digits == 0 || at != field.size())
        return kDecimalMarker;
    // Short fractions are filled up to three places: the 5 of "2.5" becomes 500.
    for (int i = decimals; i < 3; ++i)
        thousandths *= 10;
    int64_t value = whole * 1000 + thousandths + (roundUp ? 1 : 0);
    if (negative)
        value = -value;
    taken = true;
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    // A clamped value still counts as taken: "2147483.648" is stored as 2147483647.
    if (value > kMax || value < kMin) {
        CQORLog::AddLog("NMEA value " + std::string(field) + " does not fit 32 bits in thousandths; clamped",
                        CQORLog::kReportError, "NmeaSprParser::ReadDecimal");
        return static_cast<int32_t>(value > kMax ? kMax : kMin);
    }
    return static_cast<int32_t>(value);
}

uint64_t NmeaSprParser::ReadWhole(std::string_view field, bool& taken)
{
    taken = false;
    std::size_t at = SkipBlanks(field, 0);
    if (at < field.size() && field[at] == '+')
        ++at;
    if (at == field.size())
        return kWholeMarker;
    uint64_t value = 0;
    for (; at < field.size(); ++at) {
        if (!IsDigit(field[at]))
            return kWholeMarker;
        const uint64_t digit = static_cast<uint64_t>(field[at] - '0');
        // Tests before multiplying, as unsigned overflow would wrap unnoticed.
        // 18446744073709551615 still passes and equals the marker, so taken decides here too; one
        // more is refused.
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
            return kWholeMarker;
        value = value * 10 + digit;
    }
    taken = true;
    return value;
}
