#pragma once

#include "connection/AlarmRecords.h"
#include "connection/ChannelRecords.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct StationSettings;

// The time and channel window a text page asks the server for: times in
// seconds since 1970 UTC, channels inclusive.
struct TextPageFilter {
    int64_t fromTime = 0;
    int64_t toTime = 0;
    int32_t fromChannel = 1000;
    int32_t toChannel = 119999;
};

// What the alarm text pages read of the application and the IO servers.
// Every member may be empty: the page then shows or does nothing.
struct TextPageServices {
    std::function<const StationSettings*()> settings;
    // One part of a server list: the list type, its first entry and the
    // number wanted, with the station's group table and the filter. entries
    // holds what came back; false when no server answered.
    std::function<bool(int32_t listType, int32_t first, int32_t capacity, const TextPageFilter& filter,
                       AlarmListSummary& summary, std::vector<AlarmListEntry>& entries)>
        readList;
    // Configuration records in the user's language and current-value
    // records, one per channel.
    std::function<bool(const std::vector<int32_t>& channels, std::vector<_CHANTEXTRECORD>& records)> readConfigurations;
    std::function<bool(const std::vector<int32_t>& channels, std::vector<_CHANUPDATERECORD>& records)> readValues;
    std::function<bool()> canAcknowledge;
    std::function<bool(const std::vector<int32_t>& channels, const std::vector<uint16_t>& masks)> acknowledgeChannels;
    // The client caption of a text id (empty: the built-in text).
    std::function<std::u16string(int32_t textId)> text;
    std::function<bool()> isConfigAllowed;
    std::function<bool()> isSkipChannelAllowed;
    std::function<void(int32_t channel)> launchConfigTool;
    // Asks the operator's password itself; false when refused or failed.
    std::function<bool(int32_t channel)> skipChannel;
    // The password dialog for a protected action; false when refused.
    std::function<bool(int32_t accessIndex)> askPassword;
    // The three printed header lines and the three footer lines of a page.
    std::function<std::vector<std::u16string>(const std::u16string& title, int32_t page, int32_t pages,
                                              int32_t width)>
        printHeader;
    std::function<std::vector<std::u16string>(const std::u16string& title, int32_t page, int32_t pages,
                                              int32_t width)>
        printFooter;
    // Times shown as local time (else universal time).
    std::function<bool()> displayLocalTime;
    // A pre-release build of the program.
    std::function<bool()> preRelease;
    // Milliseconds since 1970 UTC; empty: the system clock.
    std::function<int64_t()> nowMs;
};
