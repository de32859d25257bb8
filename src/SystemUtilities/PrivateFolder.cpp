/*
 * Chooses a per-user folder for runtime objects and checks that folders and open files belong to
 * the effective user with tight enough permissions. UserRuntimeFolder only computes a path; Ensure
 * has to be called to create or check it. IsPrivateFile then judges single files by their
 * descriptor.
 */
#include "SystemUtilities/PrivateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kFolderMode = 0700;

} // namespace

std::filesystem::path PrivateFolder::UserRuntimeFolder(const std::string& name)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // An unset, empty or relative value is passed over, so the result never depends on the working
    // directory.
    if (runtime != nullptr && *runtime == '/')
        return std::filesystem::path(runtime) / name;
    // Not under /tmp, where another account could make the folder first:
    // in this user's cache folder, which holds what may be lost at any time.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && *cache == '/')
        return std::filesystem::path(cache) / (name + "-runtime");
    const std::filesystem::path home = HomeFolder();
    if (!home.empty())
        return home / ".cache" / (name + "-runtime");
    return std::filesystem::path("/tmp") / (name + "-" + std::to_string(::geteuid()));
}

std::filesystem::path PrivateFolder::HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home == '/')
        return home;
    // The entry's strings live in this buffer, so pw_dir must be copied into the returned path
    // before the function ends.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr
        && found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

bool PrivateFolder::Ensure(const std::filesystem::path& folder, std::string& reason)
{
    // lstat reports a link as itself, so a link to a folder fails the S_ISDIR test below.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            reason = "cannot read " + folder.string() + ": " + std::strerror(errno);
            return false;
        }
        // A failure here needs no report of its own: mkdir then fails too and supplies the reason.
        std::error_code ignored;
        if (folder.has_parent_path())
            std::filesystem::create_directories(folder.parent_path(), ignored);
        if (::mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) {
            reason = "cannot create " + folder.string() + ": " + std::strerror(errno);
            return false;
        }
        // Checked again: another account may have made it in between.
        if (::lstat(folder.c_str(), &info) != 0) {
            reason = "cannot read " + folder.string() + ": " + std::strerror(errno);
            return false;
        }
    }
    if (!S_ISDIR(info.st_mode)) {
        reason = folder.string() + " is not a folder";
        return false;
    }
    // Only write permission for others is refused: mode 0755 passes, 0775 does not.
    if (info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        reason = folder.string() + " is not a private folder of this user";
        return false;
    }
    return true;
}

bool PrivateFolder::IsPrivateFile(int fd)
{
    struct stat info {};
    // Asking the descriptor judges the file actually open, even if its path now names another.
    // Unlike Ensure, any group or other bit fails, so 0640 is refused.
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}
