#pragma once

#include <cstdint>
#include <filesystem>

// The configuration database the choosers read and write, and the
// station's rows in it. GUI thread.
class IChooserDatabase {
public:
    virtual ~IChooserDatabase() = default;
    virtual std::filesystem::path DatabasePath() const = 0;
    virtual int32_t ClientId() const = 0;
    virtual int32_t ScreenNumber() const = 0;
    // The chooser was cancelled: the editors leave the database.
    virtual void ClearPendingConfiguration() = 0;
    // Rebuilds the application's group tables from the database and reads
    // the group positions back from it.
    virtual void ReloadGroupTables(const std::filesystem::path& database) = 0;
};
