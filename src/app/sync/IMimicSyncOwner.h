#pragma once

#include "app/sync/MimicSyncOptions.h"

#include <cstdint>
#include <string_view>

// What a share watch's handler asks of the synchroniser that owns it; called
// on the synchroniser's thread.
class IMimicSyncOwner {
public:
    virtual ~IMimicSyncOwner() = default;
    virtual const MimicSyncOptions& GetOptions() const = 0;
    virtual bool IsRunning() const = 0;
    // Waits up to the time unless the synchroniser stops first; false when
    // it stopped.
    virtual bool Pause(int32_t milliseconds) = 0;
    // A line of the synchronisation log under the synchroniser's own name.
    virtual void LogSync(std::string_view message, int32_t kind) = 0;
};
