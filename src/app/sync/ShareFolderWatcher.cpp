#include "app/sync/ShareFolderWatcher.h"

#include "app/sync/CDirectoryChangeHandler.h"
#include "app/sync/MimicFolderCopy.h"

#include <sys/stat.h>

#include <system_error>

ShareFolderWatcher::~ShareFolderWatcher() { StopAll(); }

void ShareFolderWatcher::Start(const std::filesystem::path& folder, CDirectoryChangeHandler& handler)
{
    StopAll();
    _folder = folder;
    _handler = &handler;
    _listing = List();
    handler.On_WatchStarted(folder);
}

ShareFolderWatcher::Listing ShareFolderWatcher::List() const
{
    Listing listing;
    std::error_code error;
    for (std::filesystem::directory_iterator it(_folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        struct stat state {};
        if (MimicFolderCopy::IsTemporaryName(name) || ::lstat(it->path().c_str(), &state) != 0
            || S_ISLNK(state.st_mode))
            continue;
        EntryState entry;
        entry.directory = S_ISDIR(state.st_mode);
        entry.size = entry.directory ? 0 : static_cast<std::uintmax_t>(state.st_size);
        entry.modifiedNs = entry.directory ? 0 : state.st_mtim.tv_sec * 1000000000LL + state.st_mtim.tv_nsec;
        listing.emplace(name, entry);
    }
    return listing;
}

void ShareFolderWatcher::Poll()
{
    if (_handler == nullptr)
        return;
    Listing current = List();
    for (const auto& [name, state] : current) {
        const auto previous = _listing.find(name);
        if (previous == _listing.end())
            _handler->On_FileAdded(_folder / name);
        else if (!(previous->second == state))
            _handler->On_FileModified(_folder / name);
    }
    for (const auto& [name, state] : _listing) {
        if (current.count(name) == 0)
            _handler->On_FileRemoved(_folder / name);
    }
    _listing = std::move(current);
}

void ShareFolderWatcher::StopAll()
{
    if (_handler == nullptr)
        return;
    CDirectoryChangeHandler* handler = _handler;
    _handler = nullptr;
    _listing.clear();
    handler->On_WatchStopped(_folder);
}
