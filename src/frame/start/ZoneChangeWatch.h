#pragma once

#include <QObject>

#include <filesystem>
#include <string>

class ITimeChangeListener;
class ITimeZoneSystem;
class QFileSystemWatcher;

// Tells when the machine's zone changes, whoever changed it: the zone file
// (a link into the zone database, or a copy of a zone) is watched together
// with its folder, since a new zone replaces the file rather than writing
// it. A zone the program applied itself is told by the time-zone system on
// whatever thread applied it, also where the file stays as it was. Either
// way the C library's zone is renewed and the listener hears of it once, on
// the GUI thread. GUI thread.
class ZoneChangeWatch : public QObject {
public:
    static constexpr const char* kMachineZoneFile = "/etc/localtime";

    // listener and zones (may be null) outlive the watch.
    ZoneChangeWatch(ITimeChangeListener& listener, ITimeZoneSystem* zones,
                    std::filesystem::path zoneFile = kMachineZoneFile, QObject* parent = nullptr);
    ~ZoneChangeWatch() override;
    ZoneChangeWatch(const ZoneChangeWatch&) = delete;
    ZoneChangeWatch& operator=(const ZoneChangeWatch&) = delete;

    // The zone file as it reads now: where it leads and what it holds.
    static std::string ZoneIdentity(const std::filesystem::path& zoneFile);
    // Reads the zone file; true when it changed since last read (the
    // listener heard of it).
    bool CheckZoneFile();
    // Any thread: a zone was applied. The listener hears of it on the GUI
    // thread.
    void ZoneApplied();

private:
    void WatchPaths();
    void Announce();

    ITimeChangeListener& _listener;
    ITimeZoneSystem* _zones;
    std::filesystem::path _zoneFile;
    std::string _identity;
    QFileSystemWatcher* _watcher;
};
