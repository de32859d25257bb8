/*
 * Turns raw change signals for files and their folders into one settled callback per burst of
 * changes. Both signal handlers record the file's new state and start a single timer per file;
 * when it fires, delivery checks that the file exists, has been quiet long enough and opens, and
 * otherwise drops the change or looks again later. The map of watched files, keyed by cleaned
 * path, is the shared state, and its pending flag spans the whole wait. Tokens remove
 * registrations by id, even from within a callback, so code that runs later looks the path up
 * again.
 */
#include "Mimics/DrawingD2D/FileChangeWatcher.h"

#include "platform/FatalErrorReporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>

namespace Drawing::Windows {

FileChangeNotificationToken::~FileChangeNotificationToken()
{
    if (_watcher != nullptr)
        _watcher->Unwatch(_id);
}

FileChangeWatcher::FileChangeWatcher(QObject* parent)
    : QObject(parent)
{
    connect(&_watcher, &QFileSystemWatcher::fileChanged, this, &FileChangeWatcher::OnFileChanged);
    connect(&_watcher, &QFileSystemWatcher::directoryChanged, this, &FileChangeWatcher::OnDirectoryChanged);
    _clock.start();
}

FileChangeWatcher::~FileChangeWatcher() = default;

std::unique_ptr<FileChangeNotificationToken>
FileChangeWatcher::WatchFile(const QString& absolutePath, Callback callback, void* context, bool waitUntilReadable)
{
    if (QDir::isRelativePath(absolutePath)) {
        DRAWING_ASSERT_TEXT("!PathIsRelative(filePath)");
        return nullptr;
    }
    const QString path = QDir::cleanPath(absolutePath);
    const QString directory = QFileInfo(path).absolutePath();
    // The folder may already be watched for another file, so it is added only once.
    if (!_watcher.directories().contains(directory) && !_watcher.addPath(directory))
        return nullptr;
    auto [entry, inserted] = _files.try_emplace(path);
    WatchedFile& file = entry->second;
    if (inserted) {
        file.waitUntilReadable = waitUntilReadable;
        // Takes the baseline that later changes are compared with. A file that does not exist yet
        // is covered by the folder watch until it appears.
        Refresh(path, file);
        if (QFileInfo::exists(path))
            _watcher.addPath(path);
    } else if (!waitUntilReadable) {
        file.waitUntilReadable = false;
    }
    for (const Registration& registration : file.registrations) {
        if (registration.callback == callback && registration.context == context) {
            DRAWING_ASSERT_TEXT("existing == fileInfo->_callbacks.end()");
            return nullptr;
        }
    }
    const uint64_t id = _nextId++;
    file.registrations.push_back({id, callback, context});
    return std::make_unique<FileChangeNotificationToken>(this, id);
}

void FileChangeWatcher::Unwatch(uint64_t id)
{
    for (auto it = _files.begin(); it != _files.end(); ++it) {
        auto& registrations = it->second.registrations;
        std::erase_if(registrations, [id](const Registration& r) { return r.id == id; });
        if (!registrations.empty())
            continue;
        // Copied because erasing the entry destroys the key it refers to.
        const QString path = it->first;
        const QString directory = QFileInfo(path).absolutePath();
        _watcher.removePath(path);
        _files.erase(it);
        bool directoryStillUsed = false;
        for (const auto& [other, file] : _files)
            directoryStillUsed |= QFileInfo(other).absolutePath() == directory;
        // Files in one folder share its watch, which goes only with the last of them.
        if (!directoryStillUsed)
            _watcher.removePath(directory);
        return;
    }
}

bool FileChangeWatcher::Refresh(const QString& path, WatchedFile& file)
{
    struct stat status {};
    const QByteArray name = QFile::encodeName(path);
    // These values stay when stat fails, so a missing file has an identity of its own: both
    // deletion and reappearance count as a change.
    qint64 inode = -1;
    qint64 size = -1;
    QDateTime modified;
    if (::stat(name.constData(), &status) == 0) {
        inode = static_cast<qint64>(status.st_ino);
        size = static_cast<qint64>(status.st_size);
        modified = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(status.st_mtim.tv_sec) * 1000
                                                  + status.st_mtim.tv_nsec / 1000000);
    }
    const bool changed = inode != file.inode || size != file.size || modified != file.lastModified;
    file.inode = inode;
    file.size = size;
    file.lastModified = modified;
    return changed;
}

void FileChangeWatcher::OnFileChanged(const QString& path)
{
    auto found = _files.find(path);
    if (found == _files.end())
        return;
    // The result is ignored because the signal itself counts as a change; recording the state here
    // keeps a following folder signal from seeing the same change again.
    Refresh(path, found->second);
    found->second.lastChangeMs = _clock.elapsed();
    // A file replaced by rename drops out of the watcher; take the new one.
    if (QFileInfo::exists(path) && !_watcher.files().contains(path))
        _watcher.addPath(path);
    Schedule(path);
}

void FileChangeWatcher::OnDirectoryChanged(const QString& directory)
{
    for (auto& [path, file] : _files) {
        if (QFileInfo(path).absolutePath() != directory)
            continue;
        const bool exists = QFileInfo::exists(path);
        if (exists && !_watcher.files().contains(path))
            _watcher.addPath(path);
        // Refresh has to run first, so that a deletion is recorded even though it schedules
        // nothing.
        if (Refresh(path, file) && exists) {
            file.lastChangeMs = _clock.elapsed();
            Schedule(path);
        }
    }
}

void FileChangeWatcher::Schedule(const QString& path)
{
    WatchedFile& file = _files[path];
    // A look is already due. Later changes only move lastChangeMs, which makes that look wait
    // longer.
    if (file.pending)
        return;
    file.pending = true;
    // With this as the timer's context, Qt drops the call if the watcher is destroyed first.
    QTimer::singleShot(kSettleDelayMs, this, [this, path] { Deliver(path, 0); });
}

void FileChangeWatcher::Retry(const QString& path, int afterMs, int waitedMs)
{
    QTimer::singleShot(afterMs, this, [this, path, waitedMs] { Deliver(path, waitedMs); });
}

bool FileChangeWatcher::WriterDone(const QString& path, WatchedFile& file)
{
    // Linux has no exclusive open that fails while another program writes:
    // a file written in place counts as done once its size and time stood
    // still for the settle delay, so it is read whole, not as far as its
    // writer got at the first change.
    const qint64 now = _clock.elapsed();
    if (Refresh(path, file))
        file.lastChangeMs = now;
    const qint64 quiet = now - file.lastChangeMs;
    if (quiet >= kSettleDelayMs)
        return true;
    // Waits just the rest of the quiet time: last change at 5000 and now 5400 gives 400 quiet, so
    // the next look is in 600 ms. The readable wait restarts at 0.
    Retry(path, static_cast<int>(kSettleDelayMs - quiet), 0);
    return false;
}

void FileChangeWatcher::Deliver(const QString& path, int waitedMs)
{
    auto found = _files.find(path);
    if (found == _files.end())
        return;
    WatchedFile& file = found->second;
    QFile probe(path);
    if (!probe.exists()) {
        // Deleted while waited for: this change is not told.
        file.pending = false;
        return;
    }
    if (!WriterDone(path, file))
        return;
    if (!probe.open(QIODevice::ReadOnly)) {
        if (file.waitUntilReadable && waitedMs < kReadableWaitMs) {
            // The count grows by 100 per failed open, so the attempt made with 10000 is the last.
            // The pending flag stays set meanwhile, so new changes start no second timer.
            Retry(path, kReadableRetryMs, waitedMs + kReadableRetryMs);
            return;
        }
        file.pending = false;
        return;
    }
    probe.close();
    // Cleared before the callbacks run, so a change arriving from then on schedules a new
    // delivery.
    file.pending = false;
    // A copy: a callback may end its own or another watch.
    const std::vector<Registration> registrations = file.registrations;
    for (const Registration& registration : registrations) {
        // Looked up afresh each round, since an earlier callback may have erased the entry and
        // left the file reference dangling.
        const auto current = _files.find(path);
        if (current == _files.end())
            break;
        const bool stillRegistered
            = std::any_of(current->second.registrations.begin(), current->second.registrations.end(),
                          [&](const Registration& r) { return r.id == registration.id; });
        if (stillRegistered)
            registration.callback(registration.context);
    }
}

} // namespace Drawing::Windows
