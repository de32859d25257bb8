#pragma once

#include <cstddef>
#include <filesystem>

#include <sys/types.h>

// The system calls that read an INI file, apart so that a test can make them
// fail (an open refused, a read error partway) as a disk or a share can.
class IniFileIo {
public:
    virtual ~IniFileIo() = default;
    // ::open for reading; -1 with errno on failure.
    virtual int OpenForReading(const std::filesystem::path& path) const;
    // ::read; -1 with errno on failure.
    virtual ssize_t Read(int fd, char* buffer, std::size_t size) const;

    static const IniFileIo& System();
};
