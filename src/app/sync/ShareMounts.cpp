/*
 * Asks the system at each call by comparing the device numbers stat gives, so a folder mounted or
 * unmounted later changes the next answer.
 */
#include "app/sync/ShareMounts.h"

#include <sys/stat.h>

#include <utility>

ShareMounts::ShareMounts(std::filesystem::path shareRoot)
    : _shareRoot(std::move(shareRoot))
{}

bool ShareMounts::IsMountedShare(const std::filesystem::path& folder) const
{
    struct stat root {};
    struct stat share {};
    if (::stat(_shareRoot.c_str(), &root) != 0 || ::stat(folder.c_str(), &share) != 0)
        return false;
    return S_ISDIR(share.st_mode) && share.st_dev != root.st_dev;
}
