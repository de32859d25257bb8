#pragma once

#include <string>
#include <vector>

// The workstation's mounted removable drives (USB sticks, card readers).
class IRemovableDrives {
public:
    virtual ~IRemovableDrives() = default;
    // Appends the root folder of each mounted removable drive in the system's
    // mount order; false when the mount list cannot be read.
    virtual bool List(std::vector<std::u16string>& roots) const = 0;
};
