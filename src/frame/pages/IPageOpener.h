#pragma once

#include <filesystem>

// Opens a current-format page file in a new child window. GUI thread.
class IPageOpener {
public:
    virtual ~IPageOpener() = default;
    // False when the file cannot be opened.
    virtual bool Open(const std::filesystem::path& path) = 0;
};
