/*
 * Keeps a list of running programs in a file that each of them maps, and cleans up after those
 * that died. Open must succeed before Register, and Unregister undoes both. Three locks work
 * together: the creation lock covers making and removing the registry, the users' lock is held
 * shared by each program that has it open, and the mutex in the mapping guards the entries.
 * Unregister lets go of the mutex before it waits for the creation lock, and takes it again only
 * under that lock.
 */
#include "SystemUtilities/TaskAppRegistry.h"

#include "SystemUtilities/CQORLog.h"
#include "SystemUtilities/PrivateFolder.h"
#include "SystemUtilities/ThreadActivityCrashFile.h"
#include "SystemUtilities/ThreadActivityRecord.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <utility>

namespace {

constexpr uint32_t kRegistryReadyMagic = 0x51415050; // set once the mutex is initialised
constexpr const char* kRegistryName = "CQORTaskApps_apps";
constexpr const char* kCreationLockName = "CQORTaskApps_mutex";
constexpr const char* kUsersLockName = "CQORTaskApps_users";

// The file's content is not used; it exists only to be locked with flock. It is made when missing.
int OpenLockFile(const std::filesystem::path& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Another account's lock file could block this program's start and exit.
    if (fd >= 0 && !PrivateFolder::IsPrivateFile(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

void CloseFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

void CopyBounded(char* target, std::size_t size, const char* source)
{
    // At most size - 1 bytes are taken, so a 20-byte name holds 19 characters and its terminator.
    // A null source gives an empty name, and the zeroed rest lets the whole buffer be copied
    // without stray bytes.
    std::size_t length = source == nullptr ? 0 : strnlen(source, size - 1);
    std::memcpy(target, source, length);
    std::memset(target + length, 0, size - length);
}

} // namespace

// The layout of the mapped file. A new file is all zeros, which makes every entry free and
// readyMagic unset, so Open knows that the mutex still has to be initialised. The mapping's
// address may differ between processes, so no pointers into it belong here.
struct TaskAppRegistry::Shared {
    TaskAppEntry entries[kTaskAppEntryCount];
    uint32_t readyMagic;
    pthread_mutex_t mutex;
};

static_assert(sizeof(TaskAppEntry) * kTaskAppEntryCount == 480);

// Holds the registry mutex; a holder that died leaves it to the next one.
class TaskAppRegistry::MutexLock {
public:
    explicit MutexLock(pthread_mutex_t* mutex)
        : _mutex(mutex)
    {
        // EOWNERDEAD also means that the lock was obtained. The mutex must be marked consistent
        // before it is unlocked, or it becomes unusable for everyone.
        const int result = pthread_mutex_lock(_mutex);
        if (result == EOWNERDEAD)
            pthread_mutex_consistent(_mutex);
        _locked = result == 0 || result == EOWNERDEAD;
    }
    ~MutexLock()
    {
        if (_locked)
            pthread_mutex_unlock(_mutex);
    }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;
    bool IsLocked() const { return _locked; }

private:
    pthread_mutex_t* _mutex;
    bool _locked = false;
};

TaskAppRegistry::TaskAppRegistry(ThreadActivityOptions options)
    : _options(std::move(options))
{}

TaskAppRegistry::~TaskAppRegistry()
{
    // Unregister still needs the creation lock's descriptor, so that one is closed last.
    Unregister();
    CloseFd(_creationLockFd);
}

TaskAppRegistry::Shared* TaskAppRegistry::SharedData() const
{
    // The entries keep the registry's 480-byte layout at the start.
    static_assert(offsetof(Shared, entries) == 0);
    return static_cast<Shared*>(_registry.Data());
}

const TaskAppEntry* TaskAppRegistry::Entries() const { return _registry.IsOpen() ? SharedData()->entries : nullptr; }

std::filesystem::path TaskAppRegistry::RegistryObjectName() const
{
    // A program is alive by its flag in the lock folder, which only programs
    // of that folder (one station's) can see: the list is the folder's too,
    // so a station never takes another's running programs for dead ones.
    return _options.lockFolder / (_options.namePrefix + kRegistryName);
}

std::filesystem::path TaskAppRegistry::TableObjectName(const std::string& instanceName) const
{
    return _options.lockFolder / (_options.namePrefix + instanceName);
}

std::filesystem::path TaskAppRegistry::AliveFlagPath(const std::string& instanceName) const
{
    return _options.lockFolder / (_options.namePrefix + instanceName + "_alive");
}

std::filesystem::path TaskAppRegistry::CrashFile() const
{
    // An empty path tells DumpDeadApp to write no crash report; the dead program's objects are
    // removed all the same.
    return _options.crashFolder.empty() ? std::filesystem::path() : _options.crashFolder / "crash.txt";
}

std::string TaskAppRegistry::InstanceName(const TaskAppEntry& entry)
{
    const std::size_t length = strnlen(entry.programName, sizeof(entry.programName));
    if (length == 0)
        return {};
    // A 32-bit number takes at most 11 characters with its sign, so the conversion always fits.
    // Name "Abc" with process 1234 gives "Abc 1234".
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof(digits), entry.processId);
    return std::string(entry.programName, length) + " " + std::string(digits, result.ptr);
}

bool TaskAppRegistry::Open()
{
    if (_registry.IsOpen())
        return true;
    if (std::string reason; !PrivateFolder::Ensure(_options.lockFolder, reason)) {
        CQORLog::AddLog("Thread activity table not opened: " + reason, CQORLog::kReportError, "TaskAppRegistry");
        return false;
    }
    if (_creationLockFd < 0)
        _creationLockFd = OpenLockFile(_options.lockFolder / (_options.namePrefix + kCreationLockName));
    if (_creationLockFd < 0)
        return false;
    _usersLockFd = OpenLockFile(_options.lockFolder / (_options.namePrefix + kUsersLockName));
    if (_usersLockFd < 0)
        return false;

    // Making the registry and taking the users' lock happen under the
    // creation lock, so the last program out cannot remove it in between.
    if (flock(_creationLockFd, LOCK_EX) != 0) {
        CloseFd(_usersLockFd);
        return false;
    }
    // The shared lock stays until Unregister and is what tells a leaving program that others
    // remain. It does not have to wait for a leaving program's exclusive lock, which is held only
    // under the creation lock.
    bool ready = flock(_usersLockFd, LOCK_SH) == 0
        && _registry.Open(RegistryObjectName(), sizeof(Shared), SharedMemoryMapping::OpenMode::kCreateOrOpen);
    // The mark is written after the mutex is ready, so if a program dies halfway the next one
    // initialises it again. The creation lock keeps two programs from doing so at once.
    if (ready && SharedData()->readyMagic != kRegistryReadyMagic) {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
        pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
        ready = pthread_mutex_init(&SharedData()->mutex, &attributes) == 0;
        pthread_mutexattr_destroy(&attributes);
        if (ready)
            SharedData()->readyMagic = kRegistryReadyMagic;
    }
    if (!ready) {
        _registry.Close();
        CloseFd(_usersLockFd);
    }
    flock(_creationLockFd, LOCK_UN);
    return ready;
}

TaskAppEntry* TaskAppRegistry::Register(const char* programName)
{
    if (!_registry.IsOpen())
        return nullptr;
    Shared* shared = SharedData();
    // Held until the function returns, as CheckApp requires. It also covers locking the alive
    // flag, so no other program can check the new entry before its flag is in place.
    MutexLock lock(&shared->mutex);
    if (!lock.IsLocked())
        return nullptr;

    const int32_t processId = static_cast<int32_t>(getpid());
    char name[20];
    CopyBounded(name, sizeof(name), programName);

    TaskAppEntry* chosen = nullptr;
    for (std::size_t i = 0; i < kTaskAppEntryCount; ++i) {
        TaskAppEntry& entry = shared->entries[i];
        const bool wasFree = entry.programName[0] == 0;
        // The first free entry is only a candidate. An entry that already has this process id and
        // name replaces it below, so registering again reuses the same entry.
        if (chosen == nullptr && wasFree)
            chosen = &entry;
        if (!wasFree) {
            // The check comes before the comparison because it may empty the entry. A dead
            // program's entry with the same name and a reused process id therefore no longer
            // matches.
            CheckApp(i);
            if (entry.processId == processId && std::strncmp(entry.programName, name, sizeof(name)) == 0)
                chosen = &entry;
        }
    }
    // An empty name would mark the entry as free, so it is refused like a full list. Dead programs
    // have been settled by then in either case.
    if (chosen == nullptr || name[0] == 0)
        return nullptr;

    std::memcpy(chosen->programName, name, sizeof(name));
    chosen->processId = processId;

    const std::string instanceName = InstanceName(*chosen);
    if (_aliveFd < 0) {
        _aliveFd = OpenLockFile(AliveFlagPath(instanceName));
        if (_aliveFd >= 0 && flock(_aliveFd, LOCK_EX | LOCK_NB) != 0)
            CloseFd(_aliveFd);
    }
    _ownEntry = chosen;
    _ownInstanceName = instanceName;
    return chosen;
}

bool TaskAppRegistry::IsAlive(const std::string& instanceName) const
{
    // Opened without O_CREAT, so a missing flag file means dead. flock locks belong to the open
    // file, so this second opening conflicts with the holder's even inside one process, and a
    // program sees its own entry as alive.
    const int fd = open(AliveFlagPath(instanceName).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // The program holds the lock for its whole life; the kernel drops it
    // when the program dies.
    const bool alive = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    // Closing also drops the lock that the probe obtained if the program was dead.
    close(fd);
    return alive;
}

void TaskAppRegistry::CheckApp(std::size_t index)
{
    const TaskAppEntry& entry = SharedData()->entries[index];
    if (entry.programName[0] == 0)
        return;
    if (!IsAlive(InstanceName(entry)))
        DumpDeadApp(index);
}

void TaskAppRegistry::DumpDeadApp(std::size_t index)
{
    TaskAppEntry& entry = SharedData()->entries[index];
    // The name is built first because freeing the entry erases it. The table has to be read before
    // its file is removed, and the entry is freed last, once nothing refers to it.
    const std::string instanceName = InstanceName(entry);
    SharedMemoryMapping table;
    const bool hasTable = table.Open(TableObjectName(instanceName), kThreadActivityTableBytes,
                                     SharedMemoryMapping::OpenMode::kOpenExisting);
    const std::filesystem::path crashFile = CrashFile();
    if (!crashFile.empty()) {
        ThreadActivityCrashFile::Append(hasTable ? static_cast<const ThreadActivityRecord*>(table.Data()) : nullptr,
                                        instanceName, crashFile);
    }
    table.Close();
    RemoveProgramObjects(instanceName);
    // Clearing the first character is enough to free the entry; the old process id stays and is
    // ignored.
    entry.programName[0] = 0;
}

void TaskAppRegistry::RemoveProgramObjects(const std::string& instanceName) const
{
    SharedMemoryMapping::Unlink(TableObjectName(instanceName));
    std::error_code ignored;
    std::filesystem::remove(AliveFlagPath(instanceName), ignored);
}

void TaskAppRegistry::Unregister()
{
    if (!_registry.IsOpen())
        return;
    Shared* shared = SharedData();
    {
        MutexLock lock(&shared->mutex);
        if (_ownEntry != nullptr && lock.IsLocked()) {
            // The entry is cleared only if it still carries this program's id and name, so one
            // that has since passed to another program is left alone.
            if (_ownEntry->processId == static_cast<int32_t>(getpid()) && InstanceName(*_ownEntry) == _ownInstanceName)
                _ownEntry->programName[0] = 0;
            // Removed before the lock goes, so no one finds the flag unlocked.
            // A POSIX shared-memory table outlives its last mapping, where a
            // Windows one ends with it: left in place, the records a clean
            // end leaves open would be dumped as a crash at the next start.
            RemoveProgramObjects(_ownInstanceName);
        }
    }
    CloseFd(_aliveFd);
    _ownEntry = nullptr;

    // The last program out settles the dead ones and removes the registry.
    if (_creationLockFd >= 0 && flock(_creationLockFd, LOCK_EX) == 0) {
        // Succeeds only when no other program holds the shared lock. With A and B running, A's
        // attempt fails and the registry stays; when B leaves later, it succeeds and the file
        // goes.
        if (flock(_usersLockFd, LOCK_EX | LOCK_NB) == 0) {
            {
                // The inner block unlocks the mutex before the mapping that contains it is closed.
                MutexLock lock(&shared->mutex);
                if (lock.IsLocked()) {
                    for (std::size_t i = 0; i < kTaskAppEntryCount; ++i)
                        CheckApp(i);
                }
            }
            // Done under the creation lock, so a program waiting in Open makes a new file and
            // cannot join the removed one.
            SharedMemoryMapping::Unlink(RegistryObjectName());
        }
        _registry.Close();
        CloseFd(_usersLockFd);
        flock(_creationLockFd, LOCK_UN);
    } else {
        // Without the creation lock this program only lets go of the registry and leaves the file
        // in place.
        _registry.Close();
        CloseFd(_usersLockFd);
    }
}
