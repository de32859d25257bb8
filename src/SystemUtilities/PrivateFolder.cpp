#include "SystemUtilities/PrivateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kFolderMode = 0700;

} // namespace

std::filesystem::path PrivateFolder::UserRuntimeFolder(const std::string& name)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime == '/')
        return std::filesystem::path(runtime) / name;
    return std::filesystem::path("/tmp") / (name + "-" + std::to_string(::geteuid()));
}

bool PrivateFolder::Ensure(const std::filesystem::path& folder, std::string& reason)
{
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            reason = "cannot read " + folder.string() + ": " + std::strerror(errno);
            return false;
        }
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
    if (info.st_uid != ::geteuid() || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        reason = folder.string() + " is not a private folder of this user";
        return false;
    }
    return true;
}

bool PrivateFolder::IsPrivateFile(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}
