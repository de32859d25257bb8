/*
 * Turns successive listings of one folder into events for a handler. Start takes the first listing
 * as the baseline, each Poll compares a new one with it and then puts the new one in its place,
 * and StopAll, which the destructor and Start also call, drops handler and baseline. Within one
 * poll the handler hears renames first, then additions, modifications and removals.
 */
#include "app/sync/ShareFolderWatcher.h"

#include "app/sync/CDirectoryChangeHandler.h"
#include "app/sync/MimicFolderCopy.h"

#include <sys/stat.h>

#include <set>
#include <string>
#include <system_error>
#include <vector>

ShareFolderWatcher::~ShareFolderWatcher() { StopAll(); }

void ShareFolderWatcher::Start(const std::filesystem::path& folder, CDirectoryChangeHandler& handler)
{
    StopAll();
    _folder = folder;
    _handler = &handler;
    _listing.clear();
    List(_listing);
    handler.On_WatchStarted(folder);
}

bool ShareFolderWatcher::List(Listing& listing) const
{
    std::error_code error;
    std::filesystem::directory_iterator it(_folder, error);
    for (const std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        struct stat state {};
        if (MimicFolderCopy::IsTemporaryName(name) || ::lstat(it->path().c_str(), &state) != 0
            || S_ISLNK(state.st_mode))
            continue;
        EntryState entry;
        entry.directory = S_ISDIR(state.st_mode);
        entry.size = entry.directory ? 0 : static_cast<std::uintmax_t>(state.st_size);
        // A folder counts with size and time 0, so a page added inside it does not report the
        // folder as modified.
        entry.modifiedNs = entry.directory ? 0 : state.st_mtim.tv_sec * 1000000000LL + state.st_mtim.tv_nsec;
        entry.device = static_cast<uint64_t>(state.st_dev);
        entry.inode = static_cast<uint64_t>(state.st_ino);
        listing.emplace(name, entry);
    }
    return !error;
}

void ShareFolderWatcher::Poll()
{
    if (_handler == nullptr)
        return;
    // Filled apart from _listing, so a listing that fails leaves the baseline whole for the next
    // poll.
    Listing current;
    if (!List(current))
        return;
    std::vector<std::string> added;
    std::vector<std::string> modified;
    std::vector<std::string> removed;
    for (const auto& [name, state] : current) {
        const auto previous = _listing.find(name);
        if (previous == _listing.end())
            added.push_back(name);
        else if (!(previous->second == state))
            modified.push_back(name);
    }
    for (const auto& [name, state] : _listing) {
        if (current.count(name) == 0)
            removed.push_back(name);
    }
    // A gone name whose file turns up under a new name was renamed: the copy
    // is renamed rather than copied anew beside the old name.
    std::set<std::string> renamedFrom;
    std::set<std::string> renamedTo;
    for (const std::string& to : added) {
        // Page a.htm with inode 7 gone and b.htm with inode 7 new on the same device gives one
        // rename from a.htm to b.htm. An old name is used up by its first match, so a second new
        // name with the same inode, a hard link, is reported added.
        const EntryState& now = current.at(to);
        if (now.inode == 0)
            continue;
        for (const std::string& from : removed) {
            const EntryState& before = _listing.at(from);
            if (renamedFrom.count(from) == 0 && before.device == now.device && before.inode == now.inode
                && before.directory == now.directory) {
                renamedFrom.insert(from);
                renamedTo.insert(to);
                _handler->On_FileNameChanged(_folder / from, _folder / to);
                break;
            }
        }
    }
    for (const std::string& name : added) {
        if (renamedTo.count(name) == 0)
            _handler->On_FileAdded(_folder / name);
    }
    for (const std::string& name : modified)
        _handler->On_FileModified(_folder / name);
    for (const std::string& name : removed) {
        if (renamedFrom.count(name) == 0)
            _handler->On_FileRemoved(_folder / name);
    }
    // Replaced last, as the comparison above still reads the old states.
    _listing = std::move(current);
}

void ShareFolderWatcher::StopAll()
{
    if (_handler == nullptr)
        return;
    // The handler is forgotten before it is told, so a StopAll called from within On_WatchStopped
    // returns at once.
    CDirectoryChangeHandler* handler = _handler;
    _handler = nullptr;
    _listing.clear();
    handler->On_WatchStopped(_folder);
}
