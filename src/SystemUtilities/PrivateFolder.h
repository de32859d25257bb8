#pragma once

#include <filesystem>
#include <string>

// Folders and files that only this user reaches: another local account must
// neither plant an object the station opens nor read or change one it made.
class PrivateFolder {
public:
    // $XDG_RUNTIME_DIR/<name> when that is an absolute path, else
    // /tmp/<name>-<uid>.
    static std::filesystem::path UserRuntimeFolder(const std::string& name);
    // A missing folder is made owner-only (its missing parents too); an
    // existing one must be a folder of this user, not a link, that nobody
    // else can write. False with the reason otherwise.
    static bool Ensure(const std::filesystem::path& folder, std::string& reason);
    // An open regular file of this user that nobody else can read or write.
    static bool IsPrivateFile(int fd);
};
