#pragma once

#include <cstddef>
#include <cstdint>

// One position of the main frame's page list (CL_Mimics) or group list
// (CL_Groups), 40 bytes. Both lists share the shape: a page position leaves
// the group fields 0, a group position the page fields after the number.
struct PageCycleEntry {
    int32_t number; // page number (0 = empty) or group number (-1 = free)
    int32_t allowControl;
    int32_t level;
    int32_t lockChannel;
    int32_t showMode; // 0 none, 1 attended, 2 unattended, 3 both, 4 by channel
    int32_t present;  // 1 while the server's group list holds the group
    int32_t demandLog;
    int32_t showChannel;
    int32_t ackMode; // coded as showMode
    int32_t ackChannel;
};
static_assert(sizeof(PageCycleEntry) == 40);
static_assert(offsetof(PageCycleEntry, showMode) == 16);
static_assert(offsetof(PageCycleEntry, ackChannel) == 36);
