/*
 * Closes the descriptor at most once: Close() forgets it first, so the destructor finds nothing.
 */
#include "SystemUtilities/FileDescriptor.h"

#include <unistd.h>

FileDescriptor::~FileDescriptor()
{
    if (_fd >= 0)
        ::close(_fd);
}

bool FileDescriptor::Close()
{
    const int fd = _fd;
    _fd = -1;
    return fd < 0 || ::close(fd) == 0;
}
