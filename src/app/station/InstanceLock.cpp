/*
 * Limits how many instances of the program run at once, using one locked file per slot in a
 * runtime folder. Acquire tries to lock every slot, counts those it cannot get as running
 * instances, keeps the lowest free one if the count is under the limit and gives the others back.
 * The open descriptor is the claim: the kernel drops the lock when the process ends, so a crash
 * blocks no slot even if its file remains.
 */
#include "app/station/InstanceLock.h"

#include "SystemUtilities/PrivateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int OpenSlot(const std::filesystem::path& path)
{
    // O_CLOEXEC keeps a started program from inheriting the descriptor, which would hold the lock
    // after this process ended. O_NOFOLLOW refuses a symbolic link at the slot's name.
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

bool TryLockOnce(int fd)
{
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// An ending instance removes its slot file while it holds the lock; a lock
// taken on a file that is no longer at the path holds no slot.
bool IsStillAtPath(int fd, const std::filesystem::path& path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev
        && opened.st_ino == named.st_ino;
}

constexpr int kReopenAttempts = 3;

// The slot's descriptor, locked, or -1 when another instance holds it.
int LockSlot(const std::filesystem::path& path)
{
    // Between open and lock the holder may have removed the file, so the lock would be on a
    // nameless one. Opening again creates or finds the current file; after three such losses the
    // slot counts as held.
    for (int attempt = 0; attempt < kReopenAttempts; ++attempt) {
        const int fd = OpenSlot(path);
        if (fd < 0)
            return -1;
        if (!TryLockOnce(fd)) {
            ::close(fd);
            return -1;
        }
        if (IsStillAtPath(fd, path))
            return fd;
        ::close(fd);
    }
    return -1;
}

} // namespace

std::filesystem::path InstanceLock::DefaultRuntimeFolder() { return PrivateFolder::UserRuntimeFolder("zentavial"); }

InstanceLock::InstanceLock(std::filesystem::path runtimeFolder)
    : _folder(std::move(runtimeFolder))
{}

InstanceLock::~InstanceLock() { Release(); }

void InstanceLock::Release()
{
    if (_fd < 0)
        return;
    std::error_code ignored;
    // Removed before the close: once unlocked, another instance could lock this file and lose it
    // to the removal.
    std::filesystem::remove(SlotPath(_slot), ignored);
    ::close(_fd);
    _fd = -1;
    _slot = 0;
}

std::filesystem::path InstanceLock::SlotPath(int slot) const
{
    return _folder / ("instance" + std::to_string(slot) + ".lock");
}

InstanceLock::Outcome InstanceLock::Acquire(int limit)
{
    // A second call keeps the slot already held and does not test the limit again.
    if (_fd >= 0)
        return Outcome::kAcquired;
    _reason.clear();
    if (!PrivateFolder::Ensure(_folder, _reason))
        return Outcome::kUnsafeFolder;

    // Every element must start at -1, because 0 is a valid descriptor; elements left out of the
    // initialiser would be 0.
    int held[kSlotCount] = {-1, -1, -1};
    int running = 0;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const int fd = LockSlot(SlotPath(slot));
        if (fd >= 0)
            held[slot - 1] = fd;
        else
            ++running;
    }
    int chosen = 0;
    // With limit 2 and slot 1 held elsewhere, running is 1, so slot 2 is chosen and slot 3 is
    // given back below. A limit of 0 chooses none.
    if (running < limit) {
        for (int slot = 1; slot <= kSlotCount && chosen == 0; ++slot) {
            if (held[slot - 1] >= 0)
                chosen = slot;
        }
    }
    std::error_code ignored;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        if (slot != chosen && held[slot - 1] >= 0) {
            // Free slots leave no file behind; the lock is still held here.
            std::filesystem::remove(SlotPath(slot), ignored);
            ::close(held[slot - 1]);
        }
    }
    if (chosen == 0)
        return Outcome::kLimitReached;
    _fd = held[chosen - 1];
    _slot = chosen;
    return Outcome::kAcquired;
}
