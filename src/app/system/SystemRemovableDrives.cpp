/*
 * Reads the mount table line by line, keeps the entries whose device is under /dev/ and asks sysfs
 * whether that device is removable. Mount points that pass are appended to the caller's list as
 * UTF-16. Both the proc and the sys paths start at the same root folder, so they describe the same
 * system.
 */
#include "app/system/SystemRemovableDrives.h"

#include "platform/Utf.h"

#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

namespace {

// /proc/mounts writes space, tab, newline and backslash as \ooo.
std::string DecodeMountField(const std::string& field)
{
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Only a backslash with three octal digits is an escape, the first at most 3 so that the
        // value fits a byte: \040 gives 0 * 64 + 4 * 8 + 0 = 32, a space. Other text is copied as
        // it stands.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3'
            && field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

bool ReadsOne(const std::filesystem::path& file)
{
    std::ifstream in(file);
    char value = 0;
    // A missing or empty file fails the read and counts as not removable.
    return in >> value && value == '1';
}

} // namespace

SystemRemovableDrives::SystemRemovableDrives(std::filesystem::path systemRoot)
    : _systemRoot(std::move(systemRoot))
{}

bool SystemRemovableDrives::IsRemovableDevice(const std::string& deviceName) const
{
    // The name must be a single path component, or it would lead out of the class folder; names
    // such as mapper/data are dropped here too.
    if (deviceName.empty() || deviceName.find('/') != std::string::npos || deviceName == "." || deviceName == "..")
        return false;
    const std::filesystem::path entry = _systemRoot / "sys/class/block" / deviceName;
    std::error_code error;
    if (!std::filesystem::exists(entry, error))
        return false;
    if (std::filesystem::exists(entry / "removable", error))
        return ReadsOne(entry / "removable");
    // A partition lies inside its disk's folder, which holds the flag.
    const std::filesystem::path device = std::filesystem::canonical(entry, error);
    if (error)
        return false;
    // For sda1 the resolved path ends in sda/sda1, so the parent is the folder of sda.
    return ReadsOne(device.parent_path() / "removable");
}

bool SystemRemovableDrives::List(std::vector<std::u16string>& roots) const
{
    std::ifstream mounts(_systemRoot / "proc/mounts");
    if (!mounts)
        return false;
    constexpr std::string_view kDevicePrefix = "/dev/";
    std::string line;
    while (std::getline(mounts, line)) {
        std::istringstream fields(line);
        std::string device;
        std::string mountPoint;
        if (!(fields >> device >> mountPoint))
            continue;
        device = DecodeMountField(device);
        if (device.rfind(kDevicePrefix, 0) != 0)
            continue;
        // A device mounted at two places gives two roots.
        if (IsRemovableDevice(device.substr(kDevicePrefix.size())))
            roots.push_back(platform::ToUtf16(DecodeMountField(mountPoint)));
    }
    return true;
}
