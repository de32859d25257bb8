#pragma once

#include "SystemUtilities/IniFileIo.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace TestSupport {

// Reads of an INI that fail as a disk or a share can: the open refused, or
// an error after part of the file came. While failing is false it reads as
// the system does; failOpens > 0 refuses only that many opens, then reads.
class FailingIniReads : public IniFileIo {
public:
    enum class Road { OpenRefused, ErrorPartway };
    explicit FailingIniReads(Road road = Road::OpenRefused, int error = EIO)
        : _road(road)
        , _error(error)
    {}
    bool failing = true;
    mutable int failOpens = 0;

    int OpenForReading(const std::filesystem::path& path) const override
    {
        _readsSinceOpen = 0;
        if (failOpens > 0) {
            --failOpens;
            errno = _error;
            return -1;
        }
        if (failing && _road == Road::OpenRefused) {
            errno = _error;
            return -1;
        }
        return IniFileIo::OpenForReading(path);
    }
    ssize_t Read(int fd, char* buffer, std::size_t size) const override
    {
        if (!failing || _road != Road::ErrorPartway)
            return IniFileIo::Read(fd, buffer, size);
        if (_readsSinceOpen++ == 0)
            return IniFileIo::Read(fd, buffer, std::min<std::size_t>(size, 40));
        errno = _error;
        return -1;
    }

private:
    Road _road;
    int _error;
    mutable int _readsSinceOpen = 0;
};

} // namespace TestSupport
