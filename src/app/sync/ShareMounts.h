#pragma once

#include "app/sync/IShareMounts.h"

#include <filesystem>

// The system's mounts below the share root: a folder is a mounted share when
// it lies on another file system than the share root itself.
class ShareMounts : public IShareMounts {
public:
    explicit ShareMounts(std::filesystem::path shareRoot);

    // False too when either cannot be read.
    bool IsMountedShare(const std::filesystem::path& folder) const override;

private:
    std::filesystem::path _shareRoot;
};
