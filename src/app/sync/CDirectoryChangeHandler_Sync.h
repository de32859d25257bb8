#pragma once

#include "app/sync/CDirectoryChangeHandler.h"

#include <filesystem>
#include <string>

class IMimicSyncOwner;
class IShareMounts;

// Repeats the changes of a server's mimic share on the local MIMICS folder:
// the first copy when the watch starts, then each added, changed, renamed
// and (on a server's own PC) removed entry. Nothing is written outside the
// local root, and a client's first copy mirrors only a mounted share. Runs on the synchroniser's thread.
class CDirectoryChangeHandler_Sync : public CDirectoryChangeHandler {
public:
    // mounts must outlive the handler.
    CDirectoryChangeHandler_Sync(IMimicSyncOwner& owner, std::filesystem::path localRoot, const IShareMounts& mounts);

    void On_FileAdded(const std::filesystem::path& path) override;
    void On_FileRemoved(const std::filesystem::path& path) override;
    void On_FileNameChanged(const std::filesystem::path& oldPath, const std::filesystem::path& newPath) override;
    void On_FileModified(const std::filesystem::path& path) override;
    void On_WatchStarted(const std::filesystem::path& path) override;
    void On_WatchStopped(const std::filesystem::path& path) override;

    void SetSourceRoot(std::filesystem::path sourceRoot) { _sourceRoot = std::move(sourceRoot); }
    // Copy only newer files and delete nothing in the first copy.
    void SetServerPcCopyMode(bool on) { _serverPcCopyMode = on; }
    void SetPropagateRemovals(bool on) { _propagateRemovals = on; }
    // False once the first copy of the last watch was given up.
    bool InitialCopyDone() const { return _initialCopyDone; }

private:
    bool ToLocal(const std::filesystem::path& path, std::filesystem::path& local) const;
    void CopyFile(const std::filesystem::path& source, const std::filesystem::path& local, int32_t kind);
    void Log(const std::string& message, int32_t kind) const;

    IMimicSyncOwner& _owner;
    std::filesystem::path _localRoot;
    const IShareMounts& _mounts;
    std::filesystem::path _sourceRoot;
    bool _serverPcCopyMode = false;
    bool _propagateRemovals = false;
    bool _initialCopyDone = false;
};
