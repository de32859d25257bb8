#pragma once

#include <cstddef>
#include <cstdint>

// One record of a program's thread activity table; shared with other
// programs of the installation, so the layout is fixed.
struct ThreadActivityRecord {
    uint32_t threadId;
    char routine[20];
    char status[20];
    int32_t progress;
    int64_t creationTime; // seconds since 1970 UTC
    int32_t delta;        // earlier claims of this process within the same second
    int32_t reserved1;
    int64_t modificationTime; // seconds since 1970 UTC
    int32_t state;
    int32_t reserved2;
};

static_assert(sizeof(ThreadActivityRecord) == 80);
static_assert(offsetof(ThreadActivityRecord, routine) == 4);
static_assert(offsetof(ThreadActivityRecord, status) == 24);
static_assert(offsetof(ThreadActivityRecord, progress) == 44);
static_assert(offsetof(ThreadActivityRecord, creationTime) == 48);
static_assert(offsetof(ThreadActivityRecord, delta) == 56);
static_assert(offsetof(ThreadActivityRecord, modificationTime) == 64);
static_assert(offsetof(ThreadActivityRecord, state) == 72);

enum ThreadActivityState : int32_t {
    kActivityUnused = 0,
    kActivityClaimed = 1,
    kActivityRunning = 2,
    kActivitySleeping = 3,
    kActivityActive = 4,
    kActivityWaiting = 5,
    kActivityFinished = 6,
};

constexpr std::size_t kThreadActivityRecordCount = 4096;
constexpr std::size_t kThreadActivityTableBytes = 0x50000;
static_assert(kThreadActivityRecordCount * sizeof(ThreadActivityRecord) == kThreadActivityTableBytes);

constexpr bool IsFreeActivityState(int32_t state) { return state == kActivityUnused || state == kActivityFinished; }
