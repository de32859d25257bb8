#pragma once

#include <cstddef>
#include <cstdint>

// Alarm records of the IO-server interface (little-endian, natural alignment).

inline constexpr int32_t kAlarmGroupCount = 256;

// One entry per alarm group 0..255, 1024 bytes (show, acknowledge or EAS table).
struct GroupTable {
    int32_t entries[256];
};
static_assert(sizeof(GroupTable) == 1024);

struct AlarmGroupCounts {
    int32_t unacknowledged;
    int32_t carried;
    int32_t acknowledgedActive;
};
static_assert(sizeof(AlarmGroupCounts) == 12);

// _GetAlarmGroups answer, 3072 bytes.
struct AlarmGroupTable {
    AlarmGroupCounts groups[256];
};
static_assert(sizeof(AlarmGroupTable) == 3072);

// _CountAlarms answer, 60 bytes; the low 16 bits of entries[2].unacknowledged
// (offset 24) are the patrol-timer value.
struct AlarmCountRecord {
    AlarmGroupCounts entries[5];
};
static_assert(sizeof(AlarmCountRecord) == 60);
static_assert(offsetof(AlarmCountRecord, entries[2].unacknowledged) == 24);
static_assert(offsetof(AlarmCountRecord, entries[0].acknowledgedActive) == 8);

// One alarm event of a list, 16 bytes.
struct AlarmListEntry {
    uint64_t eventTime;    // milliseconds since 1970-01-01 UTC
    int32_t channelNumber; // 0 marks an empty entry
    uint16_t alarmState;
    uint8_t alarmBit;
    uint8_t reserved;
};
static_assert(sizeof(AlarmListEntry) == 16);
static_assert(offsetof(AlarmListEntry, channelNumber) == 8);
static_assert(offsetof(AlarmListEntry, alarmState) == 12);
static_assert(offsetof(AlarmListEntry, alarmBit) == 14);

// Summary of a list answer, 20 bytes.
struct AlarmListSummary {
    int32_t carried[3];
    int32_t totalEntries;
    int32_t answerEntries;
};
static_assert(sizeof(AlarmListSummary) == 20);
static_assert(offsetof(AlarmListSummary, totalEntries) == 12);
static_assert(offsetof(AlarmListSummary, answerEntries) == 16);

// One summary line of the log-file and summary pages, 324 bytes.
struct AlarmSummaryRecord {
    int32_t channelNumber;
    char16_t tagName[11];
    char16_t text26[11];
    char16_t text48[11]; // empty: the record is empty
    char16_t text70[12];
    char16_t text94[41];
    char16_t text176[16];
    char16_t text208[6];
    char16_t text220[11];
    char16_t text242[12];
    char16_t text266[4];
    char16_t text274[11];
    char16_t text296[12];
    uint8_t carried320;
    uint8_t highlight;
    uint8_t suppressHighlight;
    uint8_t carried323;
};
static_assert(sizeof(AlarmSummaryRecord) == 324);
static_assert(offsetof(AlarmSummaryRecord, tagName) == 4);
static_assert(offsetof(AlarmSummaryRecord, text26) == 26);
static_assert(offsetof(AlarmSummaryRecord, text48) == 48);
static_assert(offsetof(AlarmSummaryRecord, text70) == 70);
static_assert(offsetof(AlarmSummaryRecord, text94) == 94);
static_assert(offsetof(AlarmSummaryRecord, text176) == 176);
static_assert(offsetof(AlarmSummaryRecord, text208) == 208);
static_assert(offsetof(AlarmSummaryRecord, text220) == 220);
static_assert(offsetof(AlarmSummaryRecord, text242) == 242);
static_assert(offsetof(AlarmSummaryRecord, text266) == 266);
static_assert(offsetof(AlarmSummaryRecord, text274) == 274);
static_assert(offsetof(AlarmSummaryRecord, text296) == 296);
static_assert(offsetof(AlarmSummaryRecord, highlight) == 321);
static_assert(offsetof(AlarmSummaryRecord, suppressHighlight) == 322);

// The 32 text lines that _FillSummaryRecords sends, 11200 bytes.
struct SummaryTextLines {
    char16_t lines[32][175];
};
static_assert(sizeof(SummaryTextLines) == 11200);

// The filter block of _GetAlarmXXXList, 32 bytes, carried.
struct AlarmListFilter {
    uint8_t data[32];
};
static_assert(sizeof(AlarmListFilter) == 32);

// A channel-number range of the list and summary methods, 8 bytes.
struct ChannelRange {
    int32_t lower;
    int32_t upper;
};
static_assert(sizeof(ChannelRange) == 8);
