/*
 * Gives the process a table of activity records and hands them out to threads. Construction opens
 * the registry, registers the program and maps the table under a name derived from that entry; a
 * failed step leaves _records null. ProcessTable builds the shared instance once, from the options
 * ConfigureProcess stored before that.
 */
#include "SystemUtilities/ThreadActivityTable.h"

#include "platform/ProgramClock.h"

#include <cerrno>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

namespace {

std::mutex& ProcessOptionsMutex()
{
    // Made on the first call, so ConfigureProcess also works from another file's static
    // initialisers.
    static std::mutex mutex;
    return mutex;
}

std::optional<ThreadActivityOptions>& ProcessOptions()
{
    static std::optional<ThreadActivityOptions> options;
    return options;
}

} // namespace

// The registry is built from _options because the parameter has been moved from by then.
ThreadActivityTable::ThreadActivityTable(ThreadActivityOptions options)
    : _options(std::move(options))
    , _registry(_options)
{
    if (!_registry.Open())
        return;
    const std::string programName
        = (_options.programName.empty() ? ModuleBaseName() : _options.programName).substr(0, 19);
    const TaskAppEntry* entry = _registry.Register(programName.c_str());
    if (entry == nullptr)
        return;
    _instanceName = TaskAppRegistry::InstanceName(*entry);
    if (_table.Open(_registry.TableObjectName(_instanceName), kThreadActivityTableBytes,
                    SharedMemoryMapping::OpenMode::kCreateOrOpen))
        _records = static_cast<ThreadActivityRecord*>(_table.Data());
}

ThreadActivityTable::~ThreadActivityTable()
{
    // No scope may still hold a record at this point: its pointer leads into the mapping closed
    // here.
    _records = nullptr;
    _table.Close();
    _registry.Unregister();
}

void ThreadActivityTable::ReleaseNames() { _registry.Unregister(); }

int64_t ThreadActivityTable::Now() const
{
    // ClaimRecord calls this with _claimMutex held, so the clock must not claim a record itself.
    // Scopes call it without the lock, so it must also bear several threads at once.
    if (_options.clock)
        return _options.clock();
    return platform::WallNowSeconds();
}

ThreadActivityRecord* ThreadActivityTable::ClaimRecord()
{
    if (_records == nullptr)
        return nullptr;
    std::lock_guard lock(_claimMutex);
    for (std::size_t visited = 0; visited < kThreadActivityRecordCount; ++visited) {
        // The search starts behind the last record claimed and wraps from 4095 to 0, so a record
        // just finished is normally not the next one reused.
        const std::size_t index = (_ringPosition + visited) % kThreadActivityRecordCount;
        ThreadActivityRecord& record = _records[index];
        if (!IsFreeActivityState(record.state))
            continue;
        record.state = kActivityClaimed;
        const int64_t now = Now();
        record.creationTime = now;
        // Three claims within one second get delta 0, 1 and 2, which tells their records apart; a
        // different second starts again at 0.
        if (now == _lastClaimSecond) {
            record.delta = ++_claimCounter;
        } else {
            _lastClaimSecond = now;
            _claimCounter = 0;
            record.delta = 0;
        }
        record.threadId = static_cast<uint32_t>(gettid());
        std::memset(record.status, 0, sizeof(record.status));
        record.progress = 0;
        _ringPosition = (index + 1) % kThreadActivityRecordCount;
        return &record;
    }
    return nullptr;
}

void ThreadActivityTable::ConfigureProcess(ThreadActivityOptions options)
{
    std::lock_guard lock(ProcessOptionsMutex());
    ProcessOptions() = std::move(options);
}

ThreadActivityTable* ThreadActivityTable::ProcessTable()
{
    static std::once_flag once;
    // Never destroyed: scopes of other threads may still write while the
    // process exits. The exit handler only removes the shared names.
    static ThreadActivityTable* table = nullptr;
    // Concurrent first callers wait here until the table is made. The pointer returned is not null
    // even when the table is unavailable; claims then answer null.
    std::call_once(once, [] {
        ThreadActivityOptions options;
        {
            std::lock_guard lock(ProcessOptionsMutex());
            options = ProcessOptions().value_or(ThreadActivityOptions::Defaults());
        }
        table = new ThreadActivityTable(std::move(options));
        std::atexit([] { table->ReleaseNames(); });
    });
    return table;
}

std::string ThreadActivityTable::ModuleBaseName()
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return executable.filename().string();
    return program_invocation_short_name;
}
