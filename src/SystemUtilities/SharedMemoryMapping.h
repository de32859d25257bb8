#pragma once

#include <cstddef>
#include <filesystem>

// A file in the user's runtime folder mapped read-write and shared between
// the user's processes; the mapping goes when the object is destroyed, the
// file only with Unlink.
class SharedMemoryMapping {
public:
    enum class OpenMode { kOpenExisting, kCreateOrOpen, kCreateNew };

    SharedMemoryMapping() = default;
    ~SharedMemoryMapping();
    SharedMemoryMapping(const SharedMemoryMapping&) = delete;
    SharedMemoryMapping& operator=(const SharedMemoryMapping&) = delete;

    // New files get mode 0600 and are zero-filled to size; an existing
    // smaller one is grown. A file of another user, one that others can read
    // or write, or a link is refused. False (errno set) on failure.
    bool Open(const std::filesystem::path& path, std::size_t size, OpenMode mode);
    void Close();
    bool IsOpen() const { return _data != nullptr; }
    void* Data() const { return _data; }

    static bool Unlink(const std::filesystem::path& path);

private:
    void* _data = nullptr;
    std::size_t _size = 0;
};
