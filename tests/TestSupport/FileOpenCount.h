#pragma once

#include <filesystem>

#include <sys/inotify.h>
#include <unistd.h>

namespace TestSupport {

// Counts how often a file is opened, without timing anything: inotify
// reports each open of the watched file before the open returns. The closes
// are watched too, although not counted: inotify merges an event with an
// equal one right before it, and these keep two opens apart. A file replaced
// by a rename is a new file, no longer watched.
class FileOpenCount {
public:
    explicit FileOpenCount(const std::filesystem::path& file)
        : _fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (_fd >= 0)
            _watch = ::inotify_add_watch(_fd, file.c_str(), IN_OPEN | IN_CLOSE_NOWRITE);
    }
    ~FileOpenCount()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    FileOpenCount(const FileOpenCount&) = delete;
    FileOpenCount& operator=(const FileOpenCount&) = delete;

    bool IsWatching() const { return _fd >= 0 && _watch >= 0; }

    // The opens since the last call.
    int Take()
    {
        int count = 0;
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            const ssize_t length = ::read(_fd, buffer, sizeof buffer);
            if (length <= 0)
                return count;
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_OPEN) != 0)
                    ++count;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int _fd = -1;
    int _watch = -1;
};

} // namespace TestSupport
