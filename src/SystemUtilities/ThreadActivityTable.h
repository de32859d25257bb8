#pragma once

#include "SystemUtilities/SharedMemoryMapping.h"
#include "SystemUtilities/TaskAppRegistry.h"
#include "SystemUtilities/ThreadActivityOptions.h"
#include "SystemUtilities/ThreadActivityRecord.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

// This program's table of activity records in shared memory, listed in the
// program registry so that a surviving program can dump it to crash.txt
// when this one dies. Claims are serialised here; each record is then
// written lock-free by the thread that claimed it.
//
// Without a registry entry or a mapping the table is unavailable and every
// claim answers null: the program runs unrecorded.
class ThreadActivityTable {
public:
    explicit ThreadActivityTable(ThreadActivityOptions options);
    // Normal end: frees the registry entry and removes the table's objects.
    ~ThreadActivityTable();
    ThreadActivityTable(const ThreadActivityTable&) = delete;
    ThreadActivityTable& operator=(const ThreadActivityTable&) = delete;

    bool IsAvailable() const { return _records != nullptr; }
    ThreadActivityRecord* ClaimRecord();
    const std::string& GetInstanceName() const { return _instanceName; }
    const ThreadActivityRecord* Records() const { return _records; }
    int64_t Now() const;

    // The process's table, made by the first scope that asks. It stays
    // mapped until the process ends; at a normal exit its names are removed.
    static ThreadActivityTable* ProcessTable();
    // Options for ProcessTable; only before its first use.
    static void ConfigureProcess(ThreadActivityOptions options);

    // Base name of the running executable.
    static std::string ModuleBaseName();

private:
    void ReleaseNames();

    ThreadActivityOptions _options;
    TaskAppRegistry _registry;
    SharedMemoryMapping _table;
    ThreadActivityRecord* _records = nullptr;
    std::string _instanceName;
    std::mutex _claimMutex;
    // No claim yet: the first claim of the process gets delta 0.
    int64_t _lastClaimSecond = INT64_MIN;
    int32_t _claimCounter = 0;
    std::size_t _ringPosition = 0;
};
