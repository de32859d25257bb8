#pragma once

#include <cstddef>
#include <cstdint>

// One program in the machine-wide program registry; an empty name marks a
// free entry.
struct TaskAppEntry {
    int32_t processId;
    char programName[20];
};

static_assert(sizeof(TaskAppEntry) == 24);
static_assert(offsetof(TaskAppEntry, programName) == 4);

constexpr std::size_t kTaskAppEntryCount = 20;
