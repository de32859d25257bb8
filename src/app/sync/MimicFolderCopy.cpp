/*
 * Copies pages from a server share into a local folder, one file or a whole tree at a time. Mirror
 * walks the source, asks NeedsCopy about each regular file and hands those that need it to
 * CopyFileAtomic, noting the relative paths it saw so that it can then remove local entries
 * missing from that set. CopyFileAtomic carries the source's times over to the copy, and NeedsCopy
 * relies on this: without it a mirrored page would look different on each pass. Nothing is kept
 * between calls but the counter for temporary names.
 */
#include "app/sync/MimicFolderCopy.h"

#include "SystemUtilities/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <set>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTemporaryMark = ".mimicsync-";
constexpr std::size_t kCopyChunkBytes = 64 * 1024;

// Reads errno, so it has to be called right after the failed call, before a close or unlink can
// overwrite it.
std::string SystemError(std::string_view what, const fs::path& path)
{
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

// The inode and device tell a file that was replaced under the same name, the size and time one
// that was written in place.
bool SameState(const struct stat& a, const struct stat& b)
{
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size
        && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// For page.htm in process 412 the first name is .page.htm.mimicsync-412-0 in the target's own
// folder. Being beside the target keeps the later rename within one file system, where it replaces
// the old file in one step; process number and counter keep two copies of the same page at once
// from sharing a temporary.
fs::path TemporaryPathFor(const fs::path& target)
{
    static std::atomic<unsigned> counter{0};
    return target.parent_path()
        / ("." + target.filename().string() + std::string(kTemporaryMark) + std::to_string(::getpid()) + "-"
           + std::to_string(counter.fetch_add(1)));
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// A source gone since it was listed needs no copy, a missing local file does. With the same size,
// a source of 10:00 against a local copy of 10:05 is copied when mirroring, as the times differ,
// but left alone otherwise, as it is not newer.
bool NeedsCopy(const fs::path& source, const fs::path& local, bool mirror)
{
    struct stat sourceState {};
    struct stat localState {};
    if (::stat(source.c_str(), &sourceState) != 0)
        return false;
    if (::stat(local.c_str(), &localState) != 0)
        return true;
    const bool newer = sourceState.st_mtim.tv_sec > localState.st_mtim.tv_sec
        || (sourceState.st_mtim.tv_sec == localState.st_mtim.tv_sec
            && sourceState.st_mtim.tv_nsec > localState.st_mtim.tv_nsec);
    if (!mirror)
        return newer;
    return sourceState.st_size != localState.st_size || sourceState.st_mtim.tv_sec != localState.st_mtim.tv_sec
        || sourceState.st_mtim.tv_nsec != localState.st_mtim.tv_nsec;
}

} // namespace

bool MimicFolderCopy::IsTemporaryName(const std::string& fileName)
{
    return !fileName.empty() && fileName.front() == '.' && fileName.find(kTemporaryMark) != std::string::npos;
}

MimicFolderCopy::CopyResult MimicFolderCopy::CopyFileAtomic(const fs::path& source, const fs::path& target,
                                                            std::string& error, const std::function<void()>& afterRead)
{
    FileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (in.Get() < 0) {
        error = SystemError("cannot open", source);
        return CopyResult::Failed;
    }
    struct stat before {};
    if (::fstat(in.Get(), &before) != 0 || !S_ISREG(before.st_mode)) {
        error = "not a regular file: " + source.string();
        return CopyResult::Failed;
    }
    const fs::path temporary = TemporaryPathFor(target);
    FileDescriptor out(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (out.Get() < 0) {
        error = SystemError("cannot create", temporary);
        return CopyResult::Failed;
    }
    auto discard = [&](CopyResult result) {
        out.Close();
        ::unlink(temporary.c_str());
        return result;
    };
    std::vector<char> buffer(kCopyChunkBytes);
    off_t total = 0;
    for (;;) {
        const ssize_t read = ::read(in.Get(), buffer.data(), buffer.size());
        if (read < 0) {
            if (errno == EINTR)
                continue;
            error = SystemError("cannot read", source);
            return discard(CopyResult::Failed);
        }
        if (read == 0)
            break;
        if (!WriteAll(out.Get(), buffer.data(), static_cast<std::size_t>(read))) {
            error = SystemError("cannot write", temporary);
            return discard(CopyResult::Failed);
        }
        total += read;
    }
    if (afterRead)
        afterRead();
    // A writer still at work changes the size or the time (or replaces the
    // file); the page is then taken on a later pass.
    struct stat after {};
    // The path is asked again, not the open file: after a replacement the open file would still be
    // the old one and look unchanged. The byte count must match too, so that a read that ended
    // early or ran on is not taken.
    if (::stat(source.c_str(), &after) != 0 || !SameState(before, after) || total != before.st_size) {
        error = "changed while it was read: " + source.string();
        return discard(CopyResult::SourceChanged);
    }
    // The times are set after the last write, which would itself move the time to now. The data is
    // flushed before the rename, so the target name does not come to stand for content not yet on
    // disk.
    const std::array<struct timespec, 2> times{before.st_atim, before.st_mtim};
    if (::fsync(out.Get()) != 0 || ::futimens(out.Get(), times.data()) != 0) {
        error = SystemError("cannot finish", temporary);
        return discard(CopyResult::Failed);
    }
    // A close may be the first to tell of a failed write, so the rename waits for its answer.
    if (!out.Close()) {
        error = SystemError("cannot close", temporary);
        ::unlink(temporary.c_str());
        return CopyResult::Failed;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        error = SystemError("cannot rename to", target);
        ::unlink(temporary.c_str());
        return CopyResult::Failed;
    }
    return CopyResult::Copied;
}

MimicFolderCopy::MirrorResult MimicFolderCopy::Mirror(const fs::path& sourceRoot, const fs::path& localRoot,
                                                      bool removeExtra, const std::function<bool()>& keepGoing)
{
    MirrorResult result;
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(sourceRoot, error)) && !fs::is_directory(sourceRoot, error)) {
        result.error = "share not reachable: " + sourceRoot.string();
        return result;
    }
    fs::create_directories(localRoot, error);
    if (!fs::is_directory(localRoot, error)) {
        result.error = "cannot create " + localRoot.string();
        return result;
    }
    // Holds paths relative to the root, also of files that were not copied or failed, so a failed
    // copy does not make the old local page count as extra.
    std::set<fs::path> present;
    bool failed = false;
    fs::recursive_directory_iterator it(sourceRoot, error);
    if (error) {
        result.error = "cannot read " + sourceRoot.string() + ": " + error.message();
        return result;
    }
    for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
        if (error) {
            result.error = "cannot read " + sourceRoot.string() + ": " + error.message();
            return result;
        }
        if (keepGoing && !keepGoing()) {
            result.error = "stopped";
            return result;
        }
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        // What is skipped here stays out of present, so with removeExtra a local entry of the same
        // name is removed.
        if (entry.is_symlink(error) || IsTemporaryName(name))
            continue;
        const fs::path relative = entry.path().lexically_relative(sourceRoot);
        const fs::path local = localRoot / relative;
        present.insert(relative);
        if (entry.is_directory(error)) {
            fs::create_directories(local, error);
            if (error) {
                failed = true;
                result.error = "cannot create " + local.string() + ": " + error.message();
            }
            continue;
        }
        if (!entry.is_regular_file(error) || !NeedsCopy(entry.path(), local, removeExtra))
            continue;
        std::string copyError;
        if (CopyFileAtomic(entry.path(), local, copyError) == CopyResult::Copied) {
            ++result.copied;
        } else {
            // One failed page does not stop the run: the walk goes on to the next, and error keeps
            // the last failure.
            failed = true;
            result.error = copyError;
        }
    }
    if (removeExtra && present.empty() && !fs::is_empty(localRoot, error)) {
        // A share that lists nothing has more likely lost its pages for a
        // while than been emptied: the copy keeps them.
        failed = true;
        result.error = "the share lists nothing while the copy holds pages, nothing removed: " + sourceRoot.string();
    } else if (removeExtra) {
        // Extras are gathered first and removed afterwards, so the walk does not lose entries
        // under its feet.
        std::vector<fs::path> extra;
        for (fs::recursive_directory_iterator local(localRoot, error), end; !error && local != end;
             local.increment(error)) {
            const fs::path relative = local->path().lexically_relative(localRoot);
            if (present.count(relative) == 0) {
                extra.push_back(local->path());
                // The whole folder goes with remove_all, so its contents need no entries of their
                // own: a lost folder of five pages adds 1 to removed, not 6.
                if (local->is_directory(error) && !local->is_symlink(error))
                    local.disable_recursion_pending();
            }
        }
        for (const fs::path& path : extra) {
            std::error_code removeError;
            fs::remove_all(path, removeError);
            if (removeError) {
                failed = true;
                result.error = "cannot remove " + path.string() + ": " + removeError.message();
            } else {
                ++result.removed;
            }
        }
    }
    result.complete = !failed;
    return result;
}

bool MimicFolderCopy::MapToLocal(const fs::path& changed, const fs::path& sourceRoot, const fs::path& localRoot,
                                 fs::path& local)
{
    // Works on the text alone, so it also maps a path whose file is already gone. Below /share,
    // /share/a/../b.htm becomes b.htm, while /share/../x gives ../x and is refused; the root
    // itself gives ".".
    const fs::path relative = changed.lexically_normal().lexically_relative(sourceRoot.lexically_normal());
    if (relative.empty() || relative == "." || relative.is_absolute())
        return false;
    for (const fs::path& part : relative) {
        if (part == "..")
            return false;
    }
    local = localRoot / relative;
    return true;
}
