#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Drawing::Windows {

class FileChangeWatcher;

// Keeps one watch alive; the watch ends when the token goes. GUI thread only.
class FileChangeNotificationToken {
public:
    FileChangeNotificationToken(FileChangeWatcher* watcher, uint64_t id)
        : _watcher(watcher)
        , _id(id)
    {}
    ~FileChangeNotificationToken();
    FileChangeNotificationToken(const FileChangeNotificationToken&) = delete;
    FileChangeNotificationToken& operator=(const FileChangeNotificationToken&) = delete;

private:
    FileChangeWatcher* _watcher;
    uint64_t _id;
};

// Calls back on the GUI thread, about a second after a watched file changed,
// once it can be read. The file's folder is watched too, so a file replaced
// by rename (as editors and our own writers save) stays watched. A changed
// file is told only once its writer is done: its size and time stood still
// for kSettleDelayMs. One that does not become readable within
// kReadableWaitMs, or is deleted meanwhile, is not notified. Lives on the
// GUI thread.
class FileChangeWatcher : public QObject {
    Q_OBJECT
public:
    using Callback = void (*)(void* context);

    static constexpr int kSettleDelayMs = 1000;
    static constexpr int kReadableWaitMs = 10000;
    static constexpr int kReadableRetryMs = 100;

    explicit FileChangeWatcher(QObject* parent = nullptr);
    ~FileChangeWatcher() override;

    // Null when the file's folder cannot be watched. The same callback and
    // context may watch a file only once. A file keeps waitUntilReadable only
    // while every watcher asked for it.
    std::unique_ptr<FileChangeNotificationToken> WatchFile(const QString& absolutePath, Callback callback,
                                                           void* context, bool waitUntilReadable);

private:
    friend class FileChangeNotificationToken;

    struct Registration {
        uint64_t id;
        Callback callback;
        void* context;
    };
    struct WatchedFile {
        bool waitUntilReadable = true;
        bool pending = false;
        // Monotonic milliseconds of the last change seen.
        qint64 lastChangeMs = 0;
        QDateTime lastModified;
        qint64 size = -1;
        qint64 inode = -1;
        std::vector<Registration> registrations;
    };

    void Unwatch(uint64_t id);
    void OnFileChanged(const QString& path);
    void OnDirectoryChanged(const QString& directory);
    // Records the file's identity; answers whether it differs from before.
    bool Refresh(const QString& path, WatchedFile& file);
    void Schedule(const QString& path);
    void Deliver(const QString& path, int waitedMs);
    // Whether the file's writer is done; when not, the next look is
    // scheduled.
    bool WriterDone(const QString& path, WatchedFile& file);
    void Retry(const QString& path, int afterMs, int waitedMs);

    QFileSystemWatcher _watcher;
    QElapsedTimer _clock;
    std::map<QString, WatchedFile> _files;
    uint64_t _nextId = 1;
};

} // namespace Drawing::Windows
