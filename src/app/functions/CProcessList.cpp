/*
 * Finds running programs by name and lists the desktop's windows. Snapshot fills the entries from
 * /proc, and FindByName searches only those, so it finds nothing before a snapshot or after Clear.
 * FindTopWindows is independent of the entries and asks the desktop directly.
 */
#include "app/functions/CProcessList.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

bool SameName(std::string_view a, std::string_view b)
{
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

bool CProcessList::Snapshot()
{
    _entries.clear();
    std::error_code error;
    std::filesystem::directory_iterator it("/proc", error);
    if (error)
        return false;
    for (const auto& entry : it) {
        const std::string id = entry.path().filename().string();
        // Only directories named purely by digits are processes; /proc holds other entries as
        // well.
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream comm(entry.path() / "comm");
        std::string name;
        // A process can end between the listing and this read, so one without a readable name is
        // skipped and the snapshot goes on.
        if (!std::getline(comm, name))
            continue;
        _entries.push_back(Entry{.processId = std::stoi(id), .name = name});
    }
    return !_entries.empty();
}

// The wanted name is cut like the kept ones: "verylongprogramname" is searched as
// "verylongprogram", which also matches other programs sharing those 15 characters.
std::vector<int32_t> CProcessList::FindByName(std::string_view name) const
{
    // The system keeps the first 15 characters of a name.
    const std::string_view wanted = name.substr(0, kNameLength);
    std::vector<int32_t> found;
    for (const Entry& entry : _entries) {
        if (found.size() >= kMaxFound)
            break;
        if (SameName(entry.name, wanted))
            found.push_back(entry.processId);
    }
    return found;
}

std::size_t CProcessList::FindTopWindows(IDesktopWindows& desktop, std::vector<IDesktopWindows::Window>& windows)
{
    const std::vector<IDesktopWindows::Window> all = desktop.TopWindows();
    // With 40 windows the first 32 are copied, replacing the old content, while 40 is returned.
    windows.assign(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), kMaxWindows)));
    return all.size();
}
