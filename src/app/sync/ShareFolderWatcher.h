#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

class CDirectoryChangeHandler;

// Watches the top level of one folder by comparing a listing with the
// previous one at each Poll: new entries are reported added, missing ones
// removed, files with another size or time modified, and an entry that
// turns up under another name (the same file on the same device) renamed.
// A listing that cannot be read reports nothing: a share that went away has
// not lost its pages. A network share gives no change notifications here, so
// the synchroniser polls it once a cycle. Used by one thread.
class ShareFolderWatcher {
public:
    ShareFolderWatcher() = default;
    ~ShareFolderWatcher();
    ShareFolderWatcher(const ShareFolderWatcher&) = delete;
    ShareFolderWatcher& operator=(const ShareFolderWatcher&) = delete;

    // Ends a watch in progress, lists the folder, then tells the handler the
    // watch started. The handler must outlive the watch.
    void Start(const std::filesystem::path& folder, CDirectoryChangeHandler& handler);
    // Reports what changed since the last listing.
    void Poll();
    // Ends the watch (the handler hears of it).
    void StopAll();
    bool IsWatching() const { return _handler != nullptr; }

private:
    struct EntryState {
        bool directory = false;
        std::uintmax_t size = 0;
        int64_t modifiedNs = 0;
        uint64_t device = 0;
        uint64_t inode = 0;
        bool operator==(const EntryState&) const = default;
    };
    using Listing = std::map<std::string, EntryState>;

    // False when the folder cannot be read to its end.
    bool List(Listing& listing) const;

    std::filesystem::path _folder;
    CDirectoryChangeHandler* _handler = nullptr;
    Listing _listing;
};
