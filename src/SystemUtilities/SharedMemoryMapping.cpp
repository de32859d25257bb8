#include "SystemUtilities/SharedMemoryMapping.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

SharedMemoryMapping::~SharedMemoryMapping() { Close(); }

bool SharedMemoryMapping::Open(const std::string& name, std::size_t size, OpenMode mode)
{
    Close();
    int fd = -1;
    bool created = false;
    if (mode == OpenMode::kOpenExisting) {
        fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0600);
    } else {
        fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            created = true;
        } else if (errno == EEXIST && mode == OpenMode::kCreateOrOpen) {
            fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0600);
        }
    }
    if (fd < 0)
        return false;

    struct stat status {};
    if (fstat(fd, &status) != 0
        || (static_cast<std::size_t>(status.st_size) < size && ftruncate(fd, static_cast<off_t>(size)) != 0)) {
        const int error = errno;
        close(fd);
        if (created)
            shm_unlink(name.c_str());
        errno = error;
        return false;
    }
    void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    const int error = errno;
    close(fd);
    if (data == MAP_FAILED) {
        if (created)
            shm_unlink(name.c_str());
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

bool SharedMemoryMapping::Unlink(const std::string& name) { return shm_unlink(name.c_str()) == 0; }
