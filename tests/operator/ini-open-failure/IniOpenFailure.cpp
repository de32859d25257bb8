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

// open, open64, openat and openat64 (the last two after a folder): the mode
// comes only with O_CREAT or O_TMPFILE; a refused open fails with EIO, any
// other is the next library's function of the same name.
#define ZV_REFUSING_OPEN(name, ...)                                                                                    \
    int name(__VA_ARGS__ __VA_OPT__(folder, ) const char* path, int flags, ...)                                        \
    {                                                                                                                  \
        va_list arguments;                                                                                             \
        va_start(arguments, flags);                                                                                    \
        const mode_t mode = ModeOf(flags, arguments);                                                                  \
        va_end(arguments);                                                                                             \
        if (Refused(path, flags)) {                                                                                    \
            errno = EIO;                                                                                               \
            return -1;                                                                                                 \
        }                                                                                                              \
        static const auto real = Next<int (*)(__VA_ARGS__ __VA_OPT__(, ) const char*, int, ...)>(#name);               \
        return real(__VA_OPT__(folder, ) path, flags, mode);                                                           \
    }

ZV_REFUSING_OPEN(open)
ZV_REFUSING_OPEN(open64)
ZV_REFUSING_OPEN(openat, int)
ZV_REFUSING_OPEN(openat64, int)

#undef ZV_REFUSING_OPEN

} // extern "C"
