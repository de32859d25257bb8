#pragma once

#include <cstdint>

// What the Miscellaneous page asks of the running program: the IO-server
// client's time options and the main frame's menu font. GUI thread.
class IMiscellaneousServices {
public:
    virtual ~IMiscellaneousServices() = default;
    virtual void GetTimeSyncOptions(int32_t& dateTimeSync, int32_t& timeZoneSync, int32_t& notifyTimeChanges) = 0;
    virtual void SetTimeSyncOptions(bool dateTimeSync, bool timeZoneSync, bool notifyTimeChanges) = 0;
    // Applies or restores the alternative-language menu font after
    // CHANGESYSTEMMENUFONT changed.
    virtual void ApplyMenuFont() = 0;
};
