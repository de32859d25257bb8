#pragma once

#include <filesystem>

// Where the group logs lie: the IO server's folder as this machine reaches
// it, else the station's own. GUI thread.
class IGroupLogFolders {
public:
    virtual ~IGroupLogFolders() = default;
    // False when no server named one.
    virtual bool ServerGroupLogFolder(std::filesystem::path& folder) const = 0;
    virtual std::filesystem::path LocalGroupLogFolder() const = 0;
};
