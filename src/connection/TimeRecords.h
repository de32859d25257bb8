/*
 * Fixes the byte layout of a clock time and of a time zone whose two changeover dates reuse the
 * clock record.
 */
#pragma once

#include <cstddef>
#include <cstdint>

// The Windows time records as they cross the IO-server interface.

// SYSTEMTIME, 16 bytes.
struct IoSystemTime {
    uint16_t year;
    uint16_t month;
    uint16_t dayOfWeek;
    // In a changeover date with year 0, this is the week of the month, 5 meaning the last.
    uint16_t day;
    uint16_t hour;
    uint16_t minute;
    uint16_t second;
    uint16_t milliseconds;
};
static_assert(sizeof(IoSystemTime) == 16);

// TIME_ZONE_INFORMATION, 172 bytes.
struct IoTimeZoneInformation {
    // Minutes, with UTC = local time + bias: UTC+1 has -60.
    int32_t bias;
    char16_t standardName[32];
    IoSystemTime standardDate;
    int32_t standardBias;
    char16_t daylightName[32];
    IoSystemTime daylightDate;
    int32_t daylightBias;
};
static_assert(sizeof(IoTimeZoneInformation) == 172);
// 4 bytes of bias plus 32 two-byte units give 68.
static_assert(offsetof(IoTimeZoneInformation, standardDate) == 68);
static_assert(offsetof(IoTimeZoneInformation, standardBias) == 84);
static_assert(offsetof(IoTimeZoneInformation, daylightName) == 88);
static_assert(offsetof(IoTimeZoneInformation, daylightDate) == 152);
static_assert(offsetof(IoTimeZoneInformation, daylightBias) == 168);
