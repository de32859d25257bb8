#pragma once

#include <filesystem>

// Whether a server share's folder is the share itself, mounted, and not the
// mount point it lies on while nothing is mounted there (which lists as an
// empty share).
class IShareMounts {
public:
    virtual ~IShareMounts() = default;
    virtual bool IsMountedShare(const std::filesystem::path& folder) const = 0;
};
