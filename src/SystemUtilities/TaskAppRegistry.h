#pragma once

#include "SystemUtilities/SharedMemoryMapping.h"
#include "SystemUtilities/TaskAppEntry.h"
#include "SystemUtilities/ThreadActivityOptions.h"

#include <cstddef>
#include <filesystem>
#include <string>

// The list of one station's programs that keep a thread activity table (the
// programs that share a lock folder, the station's runtime folder), with one
// alive flag per program. A program whose flag has gone has died: the
// next registration (or the last program leaving) appends its open records
// to crash.txt and frees its entry.
//
// Across processes the entries are guarded by a robust process-shared mutex
// inside the mapping. The alive flag is a lock file held for the program's
// life, so the kernel drops it when the program dies. A program that ends
// normally frees its entry and removes its own objects; the last one out
// removes the registry too.
class TaskAppRegistry {
public:
    explicit TaskAppRegistry(ThreadActivityOptions options);
    ~TaskAppRegistry();
    TaskAppRegistry(const TaskAppRegistry&) = delete;
    TaskAppRegistry& operator=(const TaskAppRegistry&) = delete;

    bool Open();
    // This program's entry, or null when the registry is closed or full.
    TaskAppEntry* Register(const char* programName);
    // Normal end: frees the entry and removes this program's objects.
    void Unregister();

    // "<program name> <process id>", empty for a free entry.
    static std::string InstanceName(const TaskAppEntry& entry);
    // With the registry mutex held.
    void CheckApp(std::size_t index);
    void DumpDeadApp(std::size_t index);

    const TaskAppEntry* Entries() const;
    // The files of the shared tables, in the lock folder.
    std::filesystem::path TableObjectName(const std::string& instanceName) const;
    // The list of one lock folder's programs: prefix + "CQORTaskApps_apps".
    std::filesystem::path RegistryObjectName() const;
    std::filesystem::path AliveFlagPath(const std::string& instanceName) const;

private:
    struct Shared;
    class MutexLock;

    Shared* SharedData() const;
    bool IsAlive(const std::string& instanceName) const;
    void RemoveProgramObjects(const std::string& instanceName) const;
    std::filesystem::path CrashFile() const;

    ThreadActivityOptions _options;
    SharedMemoryMapping _registry;
    int _creationLockFd = -1; // exclusive while the registry is made or removed
    int _usersLockFd = -1;    // shared while this program uses the registry
    int _aliveFd = -1;
    TaskAppEntry* _ownEntry = nullptr;
    std::string _ownInstanceName;
};
