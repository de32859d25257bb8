#pragma once

#include <filesystem>

// What a folder watcher reports; every operation does nothing unless a
// handler overrides it. Called on the watcher's thread.
class CDirectoryChangeHandler {
public:
    virtual ~CDirectoryChangeHandler() = default;
    virtual void On_FileAdded(const std::filesystem::path& path) { (void)path; }
    virtual void On_FileRemoved(const std::filesystem::path& path) { (void)path; }
    virtual void On_FileNameChanged(const std::filesystem::path& oldPath, const std::filesystem::path& newPath)
    {
        (void)oldPath;
        (void)newPath;
    }
    virtual void On_FileModified(const std::filesystem::path& path) { (void)path; }
    virtual void On_WatchStarted(const std::filesystem::path& path) { (void)path; }
    virtual void On_WatchStopped(const std::filesystem::path& path) { (void)path; }
};
