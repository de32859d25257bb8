#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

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
    // Whether DatabasePath names the active server's copy.
    virtual bool UsesServerDatabase() const = 0;
    // Adds the configuration-change marker to the database DatabasePath
    // names; false (after a message) when it cannot.
    virtual bool AddChangeMarker() = 0;
    // Asks whether a position the server no longer lists goes: true for Yes.
    virtual bool AskRemove(const std::u16string& question) = 0;
    // Rebuilds the application's group tables from the database and reads
    // the group positions back from it; false when they could not be read
    // (the tables as they were stay).
    virtual bool ReloadGroupTables(const std::filesystem::path& database) = 0;
};
