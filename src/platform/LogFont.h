#pragma once

#include <cstdint>
#include <cstring>

namespace platform {

// The fields of a Windows LOGFONT, kept where the shell stores and compares
// font descriptions (compared byte for byte, as the shell does).
struct LogFont {
    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    char16_t faceName[32] = {};

    friend bool operator==(const LogFont& a, const LogFont& b) { return std::memcmp(&a, &b, sizeof(LogFont)) == 0; }
};
static_assert(sizeof(LogFont) == 92);

inline constexpr uint8_t kDefaultCharSet = 1;
inline constexpr int32_t kFontWeightNormal = 400;
inline constexpr int32_t kFontWeightBold = 700;
inline constexpr int32_t kFontWeightHeavy = 900;

} // namespace platform
