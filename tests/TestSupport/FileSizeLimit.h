#pragma once

#include <csignal>

#include <sys/resource.h>

namespace TestSupport {

// A disk that fills at a size, for the whole process while it lives: a write
// beyond it fails (EFBIG) instead of ending the process. 0: no limit.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        if (bytes == 0)
            return;
        _set = true;
        getrlimit(RLIMIT_FSIZE, &_saved);
        _savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = _saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        if (!_set)
            return;
        setrlimit(RLIMIT_FSIZE, &_saved);
        std::signal(SIGXFSZ, _savedSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    bool _set = false;
    rlimit _saved{};
    void (*_savedSignal)(int) = SIG_DFL;
};

} // namespace TestSupport
