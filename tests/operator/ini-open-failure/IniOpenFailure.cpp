// Preloaded into the operator suite: while the file named by
// ZV_INI_OPEN_FAILURE_MARKER exists, every open for reading of a path that
// ends in ZV_INI_OPEN_FAILURE_SUFFIX (by default a station INI's
// "_ZENTAVIAL.INI") fails with EIO, as a disk or a share can. Writes and
// every other file go through.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

bool EndsWith(const char* text, const char* suffix)
{
    const std::size_t length = std::strlen(text);
    const std::size_t suffixLength = std::strlen(suffix);
    return suffixLength > 0 && length >= suffixLength && std::strcmp(text + length - suffixLength, suffix) == 0;
}

bool Refused(const char* path, int flags)
{
    if (path == nullptr || (flags & O_ACCMODE) != O_RDONLY)
        return false;
    const char* marker = std::getenv("ZV_INI_OPEN_FAILURE_MARKER");
    if (marker == nullptr || *marker == '\0')
        return false;
    const char* suffix = std::getenv("ZV_INI_OPEN_FAILURE_SUFFIX");
    if (!EndsWith(path, suffix != nullptr && *suffix != '\0' ? suffix : "_ZENTAVIAL.INI"))
        return false;
    struct stat info {};
    return ::stat(marker, &info) == 0;
}

template <class Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

mode_t ModeOf(int flags, va_list arguments)
{
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

} // namespace

extern "C" {

// Whether this library is loaded: the suite looks it up.
int zv_ini_open_failure_loaded() { return 1; }

int open(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    if (Refused(path, flags)) {
        errno = EIO;
        return -1;
    }
    static const auto real = Next<int (*)(const char*, int, ...)>("open");
    return real(path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    if (Refused(path, flags)) {
        errno = EIO;
        return -1;
    }
    static const auto real = Next<int (*)(const char*, int, ...)>("open64");
    return real(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    if (Refused(path, flags)) {
        errno = EIO;
        return -1;
    }
    static const auto real = Next<int (*)(int, const char*, int, ...)>("openat");
    return real(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    if (Refused(path, flags)) {
        errno = EIO;
        return -1;
    }
    static const auto real = Next<int (*)(int, const char*, int, ...)>("openat64");
    return real(folder, path, flags, mode);
}

} // extern "C"
