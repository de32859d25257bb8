#include "SystemUtilities/ThreadActivityTable.h"

#include <cerrno>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <utility>

namespace {

constexpr std::uintmax_t kMaxCrashFileBytes = 2097152;

std::mutex& ProcessOptionsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<ThreadActivityOptions>& ProcessOptions()
{
    static std::optional<ThreadActivityOptions> options;
    return options;
}

void AppendQuoted(std::string& line, std::string_view text)
{
    line += '"';
    line += text;
    line += '"';
}

template <class Number>
void AppendNumber(std::string& line, Number value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof(digits), value);
    line.append(digits, result.ptr);
}

std::string_view FieldText(const char* field, std::size_t size) { return {field, strnlen(field, size)}; }

// Local time as "%Y-%m-%d,%H:%M:%S"; a time the C library cannot convert is
// written as its second count.
std::string LocalTimeText(int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts {};
    char text[32];
    if (localtime_r(&time, &parts) != nullptr && std::strftime(text, sizeof(text), "%Y-%m-%d,%H:%M:%S", &parts) != 0)
        return text;
    std::string fallback;
    AppendNumber(fallback, seconds);
    return fallback;
}

} // namespace

ThreadActivityTable::ThreadActivityTable(ThreadActivityOptions options)
    : _options(std::move(options)), _registry(_options)
{
    if (!_registry.Open())
        return;
    const std::string programName = (_options.programName.empty() ? ModuleBaseName() : _options.programName).substr(0, 19);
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
    _records = nullptr;
    _table.Close();
    _registry.Unregister();
}

void ThreadActivityTable::ReleaseNames() { _registry.Unregister(); }

int64_t ThreadActivityTable::Now() const
{
    if (_options.clock)
        return _options.clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

ThreadActivityRecord* ThreadActivityTable::ClaimRecord()
{
    if (_records == nullptr)
        return nullptr;
    std::lock_guard lock(_claimMutex);
    for (std::size_t visited = 0; visited < kThreadActivityRecordCount; ++visited) {
        const std::size_t index = (_ringPosition + visited) % kThreadActivityRecordCount;
        ThreadActivityRecord& record = _records[index];
        if (!IsFreeActivityState(record.state))
            continue;
        record.state = kActivityClaimed;
        const int64_t now = Now();
        record.creationTime = now;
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

void ThreadActivityTable::DumpCsv(const ThreadActivityRecord* records, const std::string& instanceName,
                                  const std::filesystem::path& crashFile)
{
    std::error_code error;
    // A fresh user's state folder may not exist yet; opening then fails.
    if (crashFile.has_parent_path())
        std::filesystem::create_directories(crashFile.parent_path(), error);
    const std::uintmax_t size = std::filesystem::file_size(crashFile, error);
    const bool append = !error && size <= kMaxCrashFileBytes;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(crashFile.c_str(), append ? "ab" : "wb"),
                                                         &std::fclose);
    if (!file)
        return;
    const auto writeLine = [&](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), file.get());
        std::fflush(file.get());
    };
    if (!append) {
        writeLine("\"program\";\"creation time\";\"delta\";\"modification time\";\"thread\";\"routine\";"
                  "\"status\";\"progress\";\"state\"\n");
    }
    if (records == nullptr)
        return;
    for (std::size_t i = 0; i < kThreadActivityRecordCount; ++i) {
        const ThreadActivityRecord& record = records[i];
        if (IsFreeActivityState(record.state))
            continue;
        std::string line;
        AppendQuoted(line, instanceName);
        line += ';';
        AppendQuoted(line, LocalTimeText(record.creationTime));
        line += ';';
        AppendNumber(line, record.delta);
        line += ';';
        AppendQuoted(line, LocalTimeText(record.modificationTime));
        line += ';';
        AppendNumber(line, record.threadId);
        line += ';';
        AppendQuoted(line, FieldText(record.routine, sizeof(record.routine)));
        line += ';';
        AppendQuoted(line, FieldText(record.status, sizeof(record.status)));
        line += ';';
        AppendNumber(line, record.progress);
        line += ';';
        AppendNumber(line, record.state);
        line += '\n';
        writeLine(line);
    }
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
