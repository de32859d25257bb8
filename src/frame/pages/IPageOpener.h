#pragma once

#include <cstdint>
#include <filesystem>

// What an older page takes from the page shown: its number and the control
// settings of its page-cycle position (CL_Mimics), or whether it is the EAS
// mimic, which takes the station's.
struct PageOpenSettings {
    int32_t page = 0;
    bool allowControl = false;
    int32_t level = 100;
    int32_t lockChannel = 0;
    bool easMimic = false;
};

// Opens a page file in a child window. GUI thread.
class IPageOpener {
public:
    virtual ~IPageOpener() = default;
    // False when the file cannot be opened.
    virtual bool Open(const std::filesystem::path& path, const PageOpenSettings& settings) = 0;
};
