/*
 * Detects a change of the machine's zone in two ways: by watching the zone file and its folder,
 * and by a callback from the zone system when the program applies a zone. Both end in Announce().
 * A stored identity of the file separates real changes from mere file-system noise.
 */
#include "frame/start/ZoneChangeWatch.h"

#include "SystemUtilities/ITimeZoneSystem.h"
#include "frame/start/ITimeChangeListener.h"

#include <QFileSystemWatcher>
#include <QString>

#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

ZoneChangeWatch::ZoneChangeWatch(ITimeChangeListener& listener, ITimeZoneSystem* zones, std::filesystem::path zoneFile,
                                 QObject* parent)
    : QObject(parent)
    , _listener(listener)
    , _zones(zones)
    , _zoneFile(std::move(zoneFile))
    , _identity(ZoneIdentity(_zoneFile))
    , _watcher(new QFileSystemWatcher(this))
{
    WatchPaths();
    connect(_watcher, &QFileSystemWatcher::fileChanged, this, [this] { CheckZoneFile(); });
    connect(_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { CheckZoneFile(); });
    if (_zones != nullptr)
        _zones->SetTimeChangeListener([this] { ZoneApplied(); });
}

ZoneChangeWatch::~ZoneChangeWatch()
{
    // After this no thread that applies a zone reaches the watch.
    if (_zones != nullptr)
        _zones->SetTimeChangeListener({});
}

// Joins the link target and the file's bytes, so either a link pointed elsewhere or new content
// counts as a change. A plain file has an empty target, and a missing file gives just the line
// break; neither throws.
std::string ZoneChangeWatch::ZoneIdentity(const std::filesystem::path& zoneFile)
{
    std::error_code error;
    std::string identity = std::filesystem::read_symlink(zoneFile, error).string();
    identity += '\n';
    std::ifstream stream(zoneFile, std::ios::binary);
    identity.append(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    return identity;
}

// The folder is watched as well, so a file that is missing now is noticed when it appears.
void ZoneChangeWatch::WatchPaths()
{
    std::error_code error;
    const QString file = QString::fromStdString(_zoneFile.string());
    const QString folder = QString::fromStdString(_zoneFile.parent_path().string());
    if (std::filesystem::exists(_zoneFile, error) && !_watcher->files().contains(file))
        _watcher->addPath(file);
    if (!folder.isEmpty() && std::filesystem::is_directory(_zoneFile.parent_path(), error)
        && !_watcher->directories().contains(folder))
        _watcher->addPath(folder);
}

// One replacement can signal both file and folder; the second check finds the identity already
// stored and announces nothing.
bool ZoneChangeWatch::CheckZoneFile()
{
    // A replaced file drops out of the watch: it is watched again.
    WatchPaths();
    std::string identity = ZoneIdentity(_zoneFile);
    if (identity == _identity)
        return false;
    _identity = std::move(identity);
    Announce();
    return true;
}

// May be called on another thread, so the work is queued to the watch's own thread, the one that
// uses _identity. Storing the new identity keeps a later file signal for the same change quiet.
void ZoneChangeWatch::ZoneApplied()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            _identity = ZoneIdentity(_zoneFile);
            Announce();
        },
        Qt::QueuedConnection);
}

void ZoneChangeWatch::Announce()
{
    // The C library must reload its zone before the listener works with local times.
    tzset();
    _listener.OnZoneChanged();
}
