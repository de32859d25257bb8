/*
 * Passes opening and reading straight to the POSIX calls, with results and errno left untouched.
 */
#include "SystemUtilities/IniFileIo.h"

#include <fcntl.h>
#include <unistd.h>

int IniFileIo::OpenForReading(const std::filesystem::path& path) const
{
    // O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

ssize_t IniFileIo::Read(int fd, char* buffer, std::size_t size) const { return ::read(fd, buffer, size); }

const IniFileIo& IniFileIo::System()
{
    static const IniFileIo system;
    return system;
}
