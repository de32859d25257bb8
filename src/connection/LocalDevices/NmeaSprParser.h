#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The values an SPR sentence carries. Fields a sentence does not hold in
// readable form keep what the last sentence gave them.
struct NmeaSprValues {
    int32_t replayFlag = 0;  // thousandths
    uint64_t replayTime = 0; // seconds since 1970-01-01 UTC
    int32_t thirdValue = 0;  // speed with replay on, logging flag with replay off; thousandths

    bool operator==(const NmeaSprValues&) const = default;
};

// Turns NMEA 0183 SPR sentences of any talker into NmeaSprValues through
// three sentence templates, one per field. Stateless; any thread.
class NmeaSprParser {
public:
    static constexpr int32_t kDecimalMarker = -999999999;
    static constexpr uint64_t kWholeMarker = UINT64_MAX;
    static constexpr std::size_t kMinimumSentenceLength = 7;

    struct SentenceTemplate {
        std::string_view identifier; // '-' matches any character
        std::string_view pattern;    // ',' skips a field, "#." a decimal, "#D" a whole number
    };
    static constexpr std::array<SentenceTemplate, 3> kTemplates{{
        {"--SPR", "#."},
        {"--SPR", ",#D"},
        {"--SPR", ",,#."},
    }};

    // A whole sentence from "$" to the line feed. The fields it holds in
    // readable form are written into values; false when the sentence is
    // ignored (too short, no line end, wrong checksum, no template's address).
    static bool Parse(std::string_view sentence, NmeaSprValues& values);

    // The value times 1000 (three decimals, the fourth rounds); a value that
    // does not fit 32 bits is clamped and logged. kDecimalMarker and false
    // for anything that is no decimal number.
    static int32_t ReadDecimal(std::string_view field, bool& taken);
    // kWholeMarker and false for a sign, a non-digit or a number beyond 64 bits.
    static uint64_t ReadWhole(std::string_view field, bool& taken);

private:
    static bool ChecksumHolds(std::string_view sentence);
    static bool AddressMatches(std::string_view address, std::string_view identifier);
    static bool ApplyTemplate(std::string_view fields, std::size_t templateIndex, NmeaSprValues& values);
};
