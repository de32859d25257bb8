#pragma once

#include "app/desktop/IDesktopWindows.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A snapshot of the running processes (from /proc): process id and the
// executable's name as the system keeps it (at most 15 characters); and
// the desktop's top-level windows of processes.
class CProcessList {
public:
    static constexpr std::size_t kMaxFound = 16;
    static constexpr std::size_t kNameLength = 15;
    static constexpr std::size_t kMaxWindows = 32;

    struct Entry {
        int32_t processId = 0;
        std::string name;
    };

    // False when no snapshot is possible or it is empty.
    bool Snapshot();
    // Ids of the processes named so (without case), at most kMaxFound.
    std::vector<int32_t> FindByName(std::string_view name) const;
    // The desktop's switchable top-level windows with their process ids:
    // the first kMaxWindows go into windows; returns how many there are.
    static std::size_t FindTopWindows(IDesktopWindows& desktop, std::vector<IDesktopWindows::Window>& windows);
    void Clear() { _entries.clear(); }

private:
    std::vector<Entry> _entries;
};
