#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace NmeaTest {

// "$" + body + "*hh\r\n" with the checksum over body (upper-case digits).
inline std::string WithChecksum(const std::string& body)
{
    uint8_t sum = 0;
    for (const char c : body)
        sum ^= static_cast<uint8_t>(c);
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", sum);
    return "$" + body + "*" + digits + "\r\n";
}

inline std::string WithoutChecksum(const std::string& body) { return "$" + body + "\r\n"; }

} // namespace NmeaTest
