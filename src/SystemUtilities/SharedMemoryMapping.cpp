/*
 * Opens or creates a file, checks that it is private to the user, brings it to the needed size and
 * maps it shared. Each failure after the open closes the descriptor and removes the file if this
 * call made it.
 */
#include "SystemUtilities/SharedMemoryMapping.h"

#include "SystemUtilities/PrivateFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kFileMode = 0600;

} // namespace

SharedMemoryMapping::~SharedMemoryMapping() { Close(); }

bool SharedMemoryMapping::Open(const std::filesystem::path& path, std::size_t size, OpenMode mode)
{
    Close();
    int fd = -1;
    bool created = false;
    if (mode == OpenMode::kOpenExisting) {
        fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    } else {
        // O_EXCL tells a file made here from one found in place, so the error paths never unlink
        // another process's file.
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kFileMode);
        if (fd >= 0) {
            created = true;
            // The mode given to open passes through the umask.
            fchmod(fd, kFileMode);
        } else if (errno == EEXIST && mode == OpenMode::kCreateOrOpen) {
            fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        }
    }
    if (fd < 0)
        return false;

    // Made by another account, or open to one: its mutex could hold this
    // program and its records would be others' words.
    if (!PrivateFolder::IsPrivateFile(fd)) {
        close(fd);
        if (created)
            unlink(path.c_str());
        errno = EPERM;
        return false;
    }
    struct stat status {};
    // Files only grow: a larger one keeps its length, since shrinking it would pull pages from
    // under other processes' mappings.
    if (fstat(fd, &status) != 0
        || (static_cast<std::size_t>(status.st_size) < size && ftruncate(fd, static_cast<off_t>(size)) != 0)) {
        // close and unlink may overwrite errno, so the cause is saved first.
        const int error = errno;
        close(fd);
        if (created)
            unlink(path.c_str());
        errno = error;
        return false;
    }
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    const int error = errno;
    // The mapping keeps the file in use by itself, so the descriptor is no longer needed.
    close(fd);
    if (data == MAP_FAILED) {
        if (created)
            unlink(path.c_str());
        errno = error;
        return false;
    }
    _data = data;
    _size = size;
    return true;
}

void SharedMemoryMapping::Close()
{
    if (_data != nullptr)
        munmap(_data, _size);
    _data = nullptr;
    _size = 0;
}

bool SharedMemoryMapping::Unlink(const std::filesystem::path& path) { return unlink(path.c_str()) == 0; }
