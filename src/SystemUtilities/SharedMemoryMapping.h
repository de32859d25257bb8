#pragma once

#include <cstddef>
#include <string>

// A named POSIX shared-memory object mapped read-write; the mapping goes
// when the object is destroyed, the name only with Unlink.
class SharedMemoryMapping {
public:
    enum class OpenMode { kOpenExisting, kCreateOrOpen, kCreateNew };

    SharedMemoryMapping() = default;
    ~SharedMemoryMapping();
    SharedMemoryMapping(const SharedMemoryMapping&) = delete;
    SharedMemoryMapping& operator=(const SharedMemoryMapping&) = delete;

    // name starts with "/". New objects get mode 0600 and are zero-filled to
    // size; an existing smaller object is grown. False (errno set) on failure.
    bool Open(const std::string& name, std::size_t size, OpenMode mode);
    void Close();
    bool IsOpen() const { return _data != nullptr; }
    void* Data() const { return _data; }

    static bool Unlink(const std::string& name);

private:
    void* _data = nullptr;
    std::size_t _size = 0;
};
