#pragma once

#include <filesystem>
#include <string>

#include <sys/inotify.h>
#include <unistd.h>

namespace TestSupport {

// Counts how often a file is replaced by a rename onto its name, as the INI
// writer replaces a file: inotify reports each rename into the folder, and
// it does so before the rename returns, so no waiting is needed. The
// renames out of the temporary names are watched too, although not counted:
// inotify merges an event with an equal one right before it, and these keep
// two renames onto the same name apart.
class FileReplacementWatch {
public:
    explicit FileReplacementWatch(const std::filesystem::path& file)
        : _name(file.filename().string())
        , _fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (_fd >= 0)
            _watch = ::inotify_add_watch(_fd, file.parent_path().c_str(), IN_MOVED_FROM | IN_MOVED_TO);
    }
    ~FileReplacementWatch()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    FileReplacementWatch(const FileReplacementWatch&) = delete;
    FileReplacementWatch& operator=(const FileReplacementWatch&) = delete;

    bool IsWatching() const { return _fd >= 0 && _watch >= 0; }

    // The replacements since the last call.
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
                if ((event->mask & IN_MOVED_TO) != 0 && event->len > 0 && _name == event->name)
                    ++count;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    std::string _name;
    int _fd = -1;
    int _watch = -1;
};

} // namespace TestSupport
