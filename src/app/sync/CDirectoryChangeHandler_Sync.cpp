/*
 * Turns the events of a folder watcher into file operations below the local root. Each added,
 * modified, renamed or removed path is first mapped by ToLocal, and an event whose path does not
 * map is logged and dropped. The start of a watch runs the first full copy, whose outcome the
 * owner reads from InitialCopyDone. Errors go to the owner's log and are not thrown or returned,
 * and the waits go through the owner's Pause so that a stop can cut them short.
 */
#include "app/sync/CDirectoryChangeHandler_Sync.h"

#include "app/sync/IMimicSyncOwner.h"
#include "app/sync/IShareMounts.h"
#include "app/sync/MimicFolderCopy.h"
#include "app/sync/SyncTextLog.h"

#include <sys/stat.h>

#include <system_error>

namespace fs = std::filesystem;

namespace {

// The last-write time in nanoseconds; 0 when the file cannot be read.
int64_t ModifiedNs(const fs::path& path)
{
    // The 0 for an unreadable file makes a missing local copy older than a source with a later
    // date, so it is copied, while a source that has vanished does not count as newer than its
    // copy.
    struct stat state {};
    if (::stat(path.c_str(), &state) != 0)
        return 0;
    return state.st_mtim.tv_sec * 1000000000LL + state.st_mtim.tv_nsec;
}

} // namespace

// The source root is still empty here. SetSourceRoot must give it before a watch starts, because
// the path mapping and the first copy both read it.
CDirectoryChangeHandler_Sync::CDirectoryChangeHandler_Sync(IMimicSyncOwner& owner, fs::path localRoot,
                                                           const IShareMounts& mounts)
    : _owner(owner)
    , _localRoot(std::move(localRoot))
    , _mounts(mounts)
{}

void CDirectoryChangeHandler_Sync::Log(const std::string& message, int32_t kind) const
{
    _owner.LogSync(message, kind);
}

bool CDirectoryChangeHandler_Sync::ToLocal(const fs::path& path, fs::path& local) const
{
    if (MimicFolderCopy::MapToLocal(path, _sourceRoot, _localRoot, local))
        return true;
    Log("Refused, not below the share: " + path.string(), SyncTextLog::kError);
    return false;
}

void CDirectoryChangeHandler_Sync::CopyFile(const fs::path& source, const fs::path& local, int32_t kind)
{
    std::string error;
    std::error_code folderError;
    // The parent folder may not exist locally yet, for example when the event for a file comes
    // before the one for its folder.
    fs::create_directories(local.parent_path(), folderError);
    const MimicFolderCopy::CopyResult result = MimicFolderCopy::CopyFileAtomic(source, local, error);
    Log("Copy: " + source.string() + " to: " + local.string(), kind);
    if (result != MimicFolderCopy::CopyResult::Copied)
        Log("Copy failed: " + error, SyncTextLog::kError);
}

void CDirectoryChangeHandler_Sync::On_FileAdded(const fs::path& path)
{
    fs::path local;
    if (!ToLocal(path, local))
        return;
    std::error_code error;
    if (fs::is_directory(path, error)) {
        fs::create_directories(local, error);
        Log("Copy(CreateDirectory): " + path.string() + " to: " + local.string(), SyncTextLog::kAdd);
        if (error)
            Log("Copy failed: " + local.string() + ": " + error.message(), SyncTextLog::kError);
        return;
    }
    CopyFile(path, local, SyncTextLog::kAdd);
}

void CDirectoryChangeHandler_Sync::On_FileModified(const fs::path& path)
{
    // Copies only when the source is strictly newer: with the source at 5 s, a local copy at 5 s
    // or 6 s is left alone and one at 4 s is replaced.
    fs::path local;
    if (!ToLocal(path, local))
        return;
    std::error_code error;
    if (fs::is_directory(path, error) || ModifiedNs(path) <= ModifiedNs(local))
        return;
    // A page still being saved settles first.
    if (!_owner.Pause(_owner.GetOptions().modifiedSettleMs))
        return;
    // Both times are read again because the source may have been removed, or the local copy
    // brought up to date, during the pause.
    if (ModifiedNs(path) <= ModifiedNs(local))
        return;
    CopyFile(path, local, SyncTextLog::kChange);
}

void CDirectoryChangeHandler_Sync::On_FileNameChanged(const fs::path& oldPath, const fs::path& newPath)
{
    fs::path oldLocal;
    fs::path newLocal;
    // Both names must map before anything is renamed, so an entry moved across the edge of the
    // share is refused as a whole.
    if (!ToLocal(oldPath, oldLocal) || !ToLocal(newPath, newLocal))
        return;
    std::error_code error;
    // An existing local file of the new name is replaced by the rename.
    fs::rename(oldLocal, newLocal, error);
    Log("Change: " + oldPath.string() + " to: " + newPath.string(), SyncTextLog::kChange);
    if (error)
        Log("Rename failed: " + oldLocal.string() + ": " + error.message(), SyncTextLog::kError);
}

void CDirectoryChangeHandler_Sync::On_FileRemoved(const fs::path& path)
{
    if (!_propagateRemovals)
        return;
    fs::path local;
    if (!ToLocal(path, local))
        return;
    std::error_code error;
    // This takes a folder with all its contents. An entry that is already missing locally is not
    // an error.
    fs::remove_all(local, error);
    Log("Remove: " + path.string(), SyncTextLog::kDelete);
    if (error)
        Log("Remove failed: " + local.string() + ": " + error.message(), SyncTextLog::kError);
}

void CDirectoryChangeHandler_Sync::On_WatchStarted(const fs::path& path)
{
    // Bounded, with a pause between runs: an unreachable share or denied
    // access must not keep the thread copying without end.
    const MimicSyncOptions& options = _owner.GetOptions();
    // Cleared before the first attempt, so that each early return below leaves it false, even
    // after an earlier watch succeeded.
    _initialCopyDone = false;
    std::string lastError;
    for (int32_t attempt = 1; attempt <= options.copyAttempts; ++attempt) {
        // The pause comes before each attempt but the first: three attempts have two pauses
        // between them. A stop during a pause ends the copy without a message.
        if (attempt > 1 && !_owner.Pause(options.copyRetryPauseMs))
            return;
        Log("Synchronisation started", SyncTextLog::kInit);
        Log(std::string(_serverPcCopyMode ? "Copy newer" : "Mirror") + " \"" + _sourceRoot.string() + "\" \""
                + _localRoot.string() + "\"",
            SyncTextLog::kInfo);
        // A mirror deletes what its source lacks: the empty mount point of
        // a share not mounted would take every local page.
        MimicFolderCopy::MirrorResult result;
        // The mount test is left out in the server PC mode, since that copy deletes nothing.
        if (!_serverPcCopyMode && !_mounts.IsMountedShare(_sourceRoot))
            result.error = "not a mounted share, nothing copied or removed: " + _sourceRoot.string();
        else
            result = MimicFolderCopy::Mirror(_sourceRoot, _localRoot, !_serverPcCopyMode,
                                             [this] { return _owner.IsRunning(); });
        if (result.complete) {
            Log("Synchronisation finished", SyncTextLog::kInit);
            Log("Watch " + path.string() + " Started", SyncTextLog::kInfo);
            _initialCopyDone = true;
            return;
        }
        lastError = result.error;
        Log("Synchronisation failed: " + lastError, SyncTextLog::kError);
        // A stop can also be what cut the copy short. Leaving here keeps it from being logged as
        // given up.
        if (!_owner.IsRunning())
            return;
    }
    Log("Synchronisation given up after " + std::to_string(options.copyAttempts) + " attempts: " + lastError,
        SyncTextLog::kError);
}

void CDirectoryChangeHandler_Sync::On_WatchStopped(const fs::path& path)
{
    Log("Watch " + path.string() + " Stopped", SyncTextLog::kInfo);
}
