#pragma once

#include "app/system/IRemovableDrives.h"

#include <filesystem>

// Removable drives as Linux tells them: every mount of /proc/mounts whose
// block device (or, for a partition, its disk) has "1" in its sysfs
// "removable" file. The mount point is the drive's root folder.
class SystemRemovableDrives : public IRemovableDrives {
public:
    // systemRoot: where /proc and /sys are found ("/" on a real system).
    explicit SystemRemovableDrives(std::filesystem::path systemRoot = "/");

    bool List(std::vector<std::u16string>& roots) const override;

private:
    bool IsRemovableDevice(const std::string& deviceName) const;

    std::filesystem::path _systemRoot;
};
