#pragma once

#include <filesystem>
#include <string>

// Folders and files that only this user reaches: another local account must
// neither plant an object the station opens nor read or change one it made.
class PrivateFolder {
public:
    // $XDG_RUNTIME_DIR/<name> when that is an absolute path, else
    // <name>-runtime in this user's cache folder ($XDG_CACHE_HOME when
    // absolute, else $HOME/.cache, else the home of the user database);
    // /tmp/<name>-<uid> only for a user without a home.
    static std::filesystem::path UserRuntimeFolder(const std::string& name);
    // A missing folder is made owner-only (its missing parents too); an
    // existing one must be a folder of this user, not a link, that nobody
    // else can write. False with the reason otherwise.
    static bool Ensure(const std::filesystem::path& folder, std::string& reason);
    // An open regular file of this user that nobody else can read or write.
    static bool IsPrivateFile(int fd);

private:
    // $HOME when absolute, else the user database's; empty without one.
    static std::filesystem::path HomeFolder();
};
