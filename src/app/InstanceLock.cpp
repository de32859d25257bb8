/*
 * Limits how many instances run at once by means of numbered lock files in a per-user folder.
 * Acquire tries every slot, counts those it cannot get as running instances, then keeps one lock
 * and releases the rest. The kept descriptor holds the lock until the object is destroyed.
 */
#include "app/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int OpenSlot(const std::filesystem::path& path)
{
    // Close-on-exec keeps a program started from here from inheriting the descriptor and holding
    // the lock after this process ends.
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

bool TryLock(int fd)
{
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

} // namespace

std::filesystem::path InstanceLock::DefaultRuntimeFolder()
{
    // An empty variable counts as unset.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::filesystem::path(runtime) / "zentavial";
    return std::filesystem::temp_directory_path() / ("zentavial-" + std::to_string(::getuid()));
}

InstanceLock::InstanceLock(std::filesystem::path runtimeFolder) : _folder(std::move(runtimeFolder)) {}

InstanceLock::~InstanceLock()
{
    if (_fd >= 0)
        ::close(_fd);
}

std::filesystem::path InstanceLock::SlotPath(int slot) const
{
    return _folder / ("instance" + std::to_string(slot) + ".lock");
}

bool InstanceLock::Acquire(int limit)
{
    if (_fd >= 0)
        return true;
    std::error_code error;
    // Errors are not checked here: in an unusable folder the opens below fail, and each such slot
    // counts as running.
    std::filesystem::create_directories(_folder, error);
    std::filesystem::permissions(_folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);

    int held[kSlotCount] = {-1, -1, -1};
    int running = 0;
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        const int fd = OpenSlot(SlotPath(slot));
        if (fd >= 0 && TryLock(fd)) {
            held[slot - 1] = fd;
        } else {
            if (fd >= 0)
                ::close(fd);
            ++running;
        }
    }
    int chosen = 0;
    // With slot 1 held elsewhere and a limit of 2, running is 1, so slot 2, the lowest free one,
    // is chosen.
    if (running < limit) {
        for (int slot = 1; slot <= kSlotCount && chosen == 0; ++slot) {
            if (held[slot - 1] >= 0)
                chosen = slot;
        }
    }
    for (int slot = 1; slot <= kSlotCount; ++slot) {
        if (slot != chosen && held[slot - 1] >= 0)
            ::close(held[slot - 1]);
    }
    if (chosen == 0)
        return false;
    _fd = held[chosen - 1];
    _slot = chosen;
    return true;
}
