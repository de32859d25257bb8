#pragma once

// What the harnesses share: a scratch folder of the process for the readers
// that take a path, the bytes split into the values a harness needs, and the
// Qt application of the readers that need one is in FuzzQtApplication.h.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace ZvFuzz {

// A folder of this process only, made once and removed at exit: the readers
// overwrite the same few files on every input. Below ZV_FUZZ_SCRATCH when
// set, else in memory where the system has a memory file system, as the
// readers that write sync every file.
inline const std::filesystem::path& ScratchFolder()
{
    // Never destroyed, so that the removal at exit still has it.
    static const std::filesystem::path* const folder = [] {
        std::error_code error;
        const char* chosen = std::getenv("ZV_FUZZ_SCRATCH");
        const std::filesystem::path memory("/dev/shm");
        const std::filesystem::path base = chosen != nullptr ? std::filesystem::path(chosen)
            : std::filesystem::is_directory(memory, error)   ? memory
                                                             : std::filesystem::temp_directory_path(error);
        auto* path = new std::filesystem::path(base / ("zv-fuzz-" + std::to_string(static_cast<long>(::getpid()))));
        std::filesystem::create_directories(*path, error);
        return path;
    }();
    static const bool removedAtExit = std::atexit([] {
                                          std::error_code ignored;
                                          std::filesystem::remove_all(*folder, ignored);
                                      })
        == 0;
    (void)removedAtExit;
    return *folder;
}

// Writes the bytes to name in the scratch folder and gives its path.
inline std::filesystem::path WriteScratchFile(const std::string& name, const uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = ScratchFolder() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

inline std::string_view AsText(const uint8_t* data, std::size_t size)
{
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

// The input taken from its front: fixed-size values first, the rest as
// bytes. Past the end every value reads as zero.
class Bytes {
public:
    Bytes(const uint8_t* data, std::size_t size)
        : _data(data)
        , _size(size)
    {}

    template <class T>
    T Take()
    {
        T value{};
        const std::size_t count = std::min(sizeof(T), _size);
        std::memcpy(&value, _data, count);
        _data += count;
        _size -= count;
        return value;
    }
    // Up to count bytes.
    std::string_view TakeText(std::size_t count)
    {
        count = std::min(count, _size);
        const std::string_view text(reinterpret_cast<const char*>(_data), count);
        _data += count;
        _size -= count;
        return text;
    }
    // Up to the next separator (dropped) or the end.
    std::string_view TakeUntil(char separator)
    {
        const std::string_view rest = Rest();
        const std::size_t at = rest.find(separator);
        if (at == std::string_view::npos)
            return TakeText(_size);
        const std::string_view text = TakeText(at);
        TakeText(1);
        return text;
    }
    std::string_view Rest() const { return std::string_view(reinterpret_cast<const char*>(_data), _size); }
    const uint8_t* Data() const { return _data; }
    std::size_t Size() const { return _size; }
    bool Empty() const { return _size == 0; }

private:
    const uint8_t* _data;
    std::size_t _size;
};

} // namespace ZvFuzz
