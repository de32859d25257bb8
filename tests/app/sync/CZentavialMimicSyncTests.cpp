#include "app/sync/CDirectoryChangeHandler_Sync.h"
#include "app/sync/CZentavialMimicSync.h"
#include "app/sync/IMimicSyncStation.h"
#include "app/sync/IShareMounts.h"
#include "app/sync/MimicFolderCopy.h"

#include "TestSupport/SteppedClock.h"
#include "app/AppTestFolder.h"
#include "app/station/FailingTableReads.h"
#include "connection/FakePinger.h"
#include "platform/RemoteCallRunFlag.h"

#include <arpa/inet.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// No server answers for its state.
class FakeSyncStation : public IMimicSyncStation {
public:
    bool ActiveServerState(int32_t, int32_t& state) const override
    {
        state = 0;
        return false;
    }
};

constexpr const char* kStation = "192.168.1.107";
constexpr const char* kMain = "192.168.1.105";
constexpr const char* kBackup = "192.168.1.106";

uint32_t Address(const char* text)
{
    in_addr parsed{};
    ::inet_pton(AF_INET, text, &parsed);
    return parsed.s_addr;
}

void SetTime(const fs::path& path, int secondsFromNow)
{
    fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(secondsFromNow));
}

TEST(MimicSyncAddresses, CandidatesLieBesideTheStationOrComeFromTheConfiguration)
{
    struct Case {
        const char* station;
        const char* main;
        const char* backup;
    };
    // 107 and 108 give 105 and 106, 102 gives 99 and 100: all below 111.
    for (const Case& c :
         {Case{"192.168.1.107", "10.0.0.1", "10.0.0.2"}, Case{"192.168.1.108", "10.0.0.1", "10.0.0.2"},
          Case{"192.168.1.102", "10.0.0.1", "10.0.0.2"}, Case{"192.168.1.113", "192.168.1.111", "192.168.1.112"},
          Case{"192.168.1.114", "192.168.1.111", "192.168.1.112"},
          Case{"192.168.1.131", "192.168.1.129", "192.168.1.130"}, Case{"192.168.1.133", "10.0.0.1", "10.0.0.2"},
          Case{"no address", "10.0.0.1", "10.0.0.2"}}) {
        const auto addresses = CZentavialMimicSync::CandidateAddresses(c.station, "10.0.0.1", "10.0.0.2");
        EXPECT_EQ(addresses.main, c.main) << c.station;
        EXPECT_EQ(addresses.backup, c.backup) << c.station;
    }
}

// A neighbour address that is no configured server is never read.
TEST(MimicSyncAddresses, OnlyConfiguredServersAreKept)
{
    auto kept = CZentavialMimicSync::ConfiguredOnly({"192.168.1.111", "192.168.1.112"}, "192.168.1.112", "none");
    EXPECT_EQ(kept.main, "192.168.1.112");
    EXPECT_EQ(kept.backup, "");
    kept = CZentavialMimicSync::ConfiguredOnly({"192.168.1.111", "192.168.1.112"}, "192.168.1.120", "192.168.1.111");
    EXPECT_EQ(kept.main, "192.168.1.120");
    EXPECT_EQ(kept.backup, "192.168.1.111");
    kept = CZentavialMimicSync::ConfiguredOnly({"192.168.1.111", "192.168.1.112"}, "192.168.1.112", "192.168.1.111");
    EXPECT_EQ(kept.main, "192.168.1.111");
    EXPECT_EQ(kept.backup, "192.168.1.112");
}

class FakeShareMounts : public IShareMounts {
public:
    bool IsMountedShare(const fs::path&) const override { return mounted; }
    bool mounted = true;
};

class MimicSyncTest : public AppTestFolder {
protected:
    void SetUp() override
    {
        AppTestFolder::SetUp();
        _share = _dir / "net";
        _local = _dir / "MIMICS";
        _logs = _dir / "logs";
        fs::create_directories(_logs);
    }

    // The synchroniser's services over this test's folders and servers.
    CZentavialMimicSync::Services ServicesOver(IPinger& pinger, const IMimicSyncStation& station,
                                               const std::string& stationAddress = kStation, bool serverPc = false)
    {
        return {.pinger = pinger,
                .station = station,
                .mimicsFolder = _local,
                .logFolder = _logs,
                .shareRoot = _share,
                .configuredMain = kMain,
                .configuredBackup = kBackup,
                .stationAddress = stationAddress,
                .serverPc = serverPc,
                .shareMounts = &_mounts};
    }

    std::unique_ptr<CZentavialMimicSync> MakeSync(const std::string& station = kStation, bool serverPc = false)
    {
        CZentavialMimicSync::Services services = ServicesOver(_pinger, _station, station, serverPc);
        CZentavialMimicSync::Options options;
        options.startThread = false;
        options.copyAttempts = 3;
        options.copyRetryPauseMs = 30000;
        options.sleep = [this](std::chrono::milliseconds pause) { _pauses.push_back(pause.count()); };
        return std::make_unique<CZentavialMimicSync>(true, std::move(services), options);
    }
    fs::path Share(const char* address) const { return _share / address / "Mimics"; }
    std::string Log() const { return ReadText(_logs / "ZEVMimicSync.log"); }
    static int Count(const std::string& text, const std::string& part)
    {
        int count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    FakePinger _pinger;
    FakeSyncStation _station;
    FakeShareMounts _mounts;
    fs::path _share;
    fs::path _local;
    fs::path _logs;
    std::vector<int64_t> _pauses;
};

// A client station: the first copy mirrors the share (subfolders too,
// stale local pages removed); later new and changed pages follow, a page
// removed on the share stays until the next first copy.
TEST_F(MimicSyncTest, ClientStationMirrorsNewChangedAndRemovedPages)
{
    WriteText(Share(kMain) / "page1.xml", "one");
    WriteText(Share(kMain) / "sub" / "page2.xml", "two");
    WriteText(_local / "stale.xml", "old");
    _pinger.SetReachable(Address(kMain), true);
    auto sync = MakeSync();

    sync->RunCycle();
    EXPECT_TRUE(sync->IsWatching(0));
    EXPECT_FALSE(sync->IsWatching(1));
    EXPECT_EQ(ReadText(_local / "page1.xml"), "one");
    EXPECT_EQ(ReadText(_local / "sub" / "page2.xml"), "two");
    EXPECT_FALSE(fs::exists(_local / "stale.xml"));
    EXPECT_TRUE(_pauses.empty());

    WriteText(Share(kMain) / "page3.xml", "three");
    WriteText(Share(kMain) / "page1.xml", "one, changed");
    SetTime(Share(kMain) / "page1.xml", 10);
    sync->RunCycle();
    EXPECT_EQ(ReadText(_local / "page3.xml"), "three");
    EXPECT_EQ(ReadText(_local / "page1.xml"), "one, changed");
    // The changed page waited for the writer to settle.
    EXPECT_EQ(_pauses, std::vector<int64_t>{5000});

    fs::remove(Share(kMain) / "page3.xml");
    sync->RunCycle();
    EXPECT_TRUE(fs::exists(_local / "page3.xml"));

    const std::string log = Log();
    EXPECT_NE(log.find("CZentavialMimicSync::HandleZentavialMimicSync *INIT*: Synchronisation finished"),
              std::string::npos);
    EXPECT_NE(
        log.find("*ADD*: Copy: " + (Share(kMain) / "page3.xml").string() + " to: " + (_local / "page3.xml").string()),
        std::string::npos);
    EXPECT_NE(log.find("*CHANGE*: Copy: "), std::string::npos);
    EXPECT_EQ(log.find("Remove: "), std::string::npos);
    // No temporary file is left behind.
    for (const auto& entry : fs::recursive_directory_iterator(_local))
        EXPECT_FALSE(MimicFolderCopy::IsTemporaryName(entry.path().filename().string())) << entry.path();
}

// A client station's first copy removes local pages only as a mirror of a
// mounted share that lists something: the empty mount point of a share not
// mounted (or a leftover file on it), or a share listing nothing, leaves the
// copy whole and is tried again.
TEST_F(MimicSyncTest, AClientKeepsItsPagesUnlessTheShareIsMountedAndListsSome)
{
    struct Case {
        const char* name;
        bool mounted;
        std::vector<const char*> sharePages;
        bool mirrored;
        const char* reason;
    };
    const Case cases[] = {
        {"mounted, listing a page", true, {"page1.xml"}, true, nullptr},
        {"mounted, listing nothing", true, {}, false, "the share lists nothing while the copy holds pages"},
        {"not mounted, empty", false, {}, false, "not a mounted share"},
        {"not mounted, a leftover page", false, {"page1.xml"}, false, "not a mounted share"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(_dir / "net");
        fs::remove_all(_local);
        fs::remove_all(_logs);
        fs::create_directories(_logs);
        fs::create_directories(Share(kMain));
        for (const char* page : c.sharePages)
            WriteText(Share(kMain) / page, "new");
        WriteText(_local / "page2.xml", "two");
        WriteText(_local / "sub" / "page3.xml", "three");
        _mounts.mounted = c.mounted;
        _pinger.SetReachable(Address(kMain), true);
        _pauses.clear();
        auto sync = MakeSync();
        sync->RunCycle();
        EXPECT_EQ(fs::exists(_local / "page2.xml"), !c.mirrored);
        EXPECT_EQ(fs::exists(_local / "sub" / "page3.xml"), !c.mirrored);
        EXPECT_EQ(fs::exists(_local / "page1.xml"), c.mirrored);
        if (c.reason != nullptr) {
            EXPECT_NE(Log().find(std::string("*ERROR*: Synchronisation failed: ") + c.reason), std::string::npos);
            EXPECT_FALSE(_pauses.empty()) << "tried again";
        }
    }
}

// On a server's own PC the first copy deletes nothing and removals follow
// at once.
TEST_F(MimicSyncTest, ServerPcKeepsLocalExtrasAndRepeatsRemovals)
{
    WriteText(Share(kMain) / "page1.xml", "one");
    WriteText(Share(kMain) / "page2.xml", "two");
    WriteText(_local / "extra.xml", "mine");
    _pinger.SetReachable(Address(kMain), true);
    auto sync = MakeSync(kStation, true);

    sync->RunCycle();
    EXPECT_EQ(ReadText(_local / "page2.xml"), "two");
    EXPECT_TRUE(fs::exists(_local / "extra.xml"));

    fs::remove(Share(kMain) / "page2.xml");
    sync->RunCycle();
    EXPECT_FALSE(fs::exists(_local / "page2.xml"));
    EXPECT_TRUE(fs::exists(_local / "page1.xml"));
    EXPECT_NE(Log().find("*DELETE*: Remove: " + (Share(kMain) / "page2.xml").string()), std::string::npos);
}

// The worker's first watch may come at once: on a server's PC what it is
// given before its thread starts already keeps the pages only this PC has.
TEST_F(MimicSyncTest, AServerPcsFirstWatchFromTheThreadRemovesNothing)
{
    WriteText(Share(kMain) / "page1.xml", "one");
    WriteText(_local / "extra.xml", "mine");
    _pinger.SetReachable(Address(kMain), true);
    CZentavialMimicSync::Services services = ServicesOver(_pinger, _station, kStation, true);
    auto sync = std::make_unique<CZentavialMimicSync>(true, std::move(services), CZentavialMimicSync::Options{});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Pages are copied under a temporary name and renamed into place.
    while (!fs::exists(_local / "page1.xml") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(sync->StopThread());
    EXPECT_EQ(ReadText(_local / "page1.xml"), "one");
    EXPECT_EQ(ReadText(_local / "extra.xml"), "mine");
}

// The server answers but its share cannot be read: the first copy is tried
// a bounded number of times with a pause between, then given up until the
// server has been away and back.
TEST_F(MimicSyncTest, UnreachableShareIsRetriedWithPausesAndGivenUp)
{
    _pinger.SetReachable(Address(kMain), true);
    auto sync = MakeSync();
    sync->RunCycle();
    EXPECT_EQ(_pauses, (std::vector<int64_t>{30000, 30000}));
    EXPECT_FALSE(sync->IsWatching(0));
    EXPECT_EQ(Count(Log(), "*INIT*: Synchronisation started"), 3);
    EXPECT_EQ(Count(Log(), "Synchronisation given up after 3 attempts"), 1);

    for (int i = 0; i < 5; ++i)
        sync->RunCycle();
    EXPECT_EQ(Count(Log(), "*INIT*: Synchronisation started"), 3);
    EXPECT_EQ(_pauses.size(), 2u);

    // Away, then back with its share.
    _pinger.SetReachable(Address(kMain), false);
    sync->RunCycle();
    _pinger.SetReachable(Address(kMain), true);
    WriteText(Share(kMain) / "page1.xml", "one");
    while (sync->Mode() != 0)
        sync->RunCycle();
    sync->RunCycle();
    EXPECT_TRUE(sync->IsWatching(0));
    EXPECT_EQ(ReadText(_local / "page1.xml"), "one");
}

// A share that cannot be copied while its server answers (its service
// down, a page that cannot be read) is tried again after the long pause:
// a short failure does not keep later pages from the station, and the
// station's own log says so.
TEST_F(MimicSyncTest, AGivenUpShareIsTriedAgainAfterTheLongPause)
{
    TestSupport::SteppedClock clock;
    const fs::path logs = _dir / "diagnostic";
    fs::create_directories(logs);
    const CapturedLog diagnostic(logs);
    _pinger.SetReachable(Address(kMain), true);
    auto sync = MakeSync();
    const int32_t pause = sync->GetOptions().giveUpRetryMs;
    sync->RunCycle();
    EXPECT_FALSE(sync->IsWatching(0));
    EXPECT_EQ(Count(Log(), "*INIT*: Synchronisation started"), 3);
    EXPECT_NE(diagnostic.Text().find("cannot be copied"), std::string::npos);

    WriteText(Share(kMain) / "page1.xml", "one");
    clock.Advance(std::chrono::milliseconds(pause - 1));
    sync->RunCycle();
    EXPECT_EQ(Count(Log(), "*INIT*: Synchronisation started"), 3);
    sync->RunCycle();
    EXPECT_EQ(Count(Log(), "*INIT*: Synchronisation started"), 3);
    clock.Advance(std::chrono::milliseconds(1));
    while (sync->Mode() != 0)
        sync->RunCycle();
    sync->RunCycle();
    EXPECT_TRUE(sync->IsWatching(0));
    EXPECT_EQ(ReadText(_local / "page1.xml"), "one");
    EXPECT_NE(diagnostic.Text().find("copied and watched again"), std::string::npos);
}

TEST_F(MimicSyncTest, ServerThatStopsAnsweringEndsItsWatch)
{
    WriteText(Share(kBackup) / "page1.xml", "one");
    _pinger.SetReachable(Address(kBackup), true);
    auto sync = MakeSync();
    sync->RunCycle();
    EXPECT_TRUE(sync->IsWatching(1));
    _pinger.SetReachable(Address(kBackup), false);
    sync->RunCycle();
    EXPECT_FALSE(sync->IsWatching(1));
    EXPECT_NE(Log().find("Watch " + Share(kBackup).string() + " Stopped"), std::string::npos);
}

TEST_F(MimicSyncTest, OwnAddressIsNeverWatched)
{
    WriteText(Share(kMain) / "page1.xml", "one");
    _pinger.SetReachable(Address(kMain), true);
    auto sync = MakeSync(kMain);
    for (int i = 0; i < 3; ++i)
        sync->RunCycle();
    EXPECT_EQ(_pinger.Pings(Address(kMain)), 0);
    EXPECT_FALSE(fs::exists(_local / "page1.xml"));
}

// A page still being written on the share is not taken: the local copy
// keeps its old content and no part of the new one appears.
TEST_F(MimicSyncTest, FileBeingWrittenIsNeverTakenHalfWay)
{
    WriteText(_dir / "source.xml", "first half");
    WriteText(_dir / "target.xml", "old page");
    std::string error;
    const auto result = MimicFolderCopy::CopyFileAtomic(_dir / "source.xml", _dir / "target.xml", error, [this] {
        std::ofstream(_dir / "source.xml", std::ios::app) << ", second half";
    });
    EXPECT_EQ(result, MimicFolderCopy::CopyResult::SourceChanged);
    EXPECT_EQ(ReadText(_dir / "target.xml"), "old page");
    for (const auto& entry : fs::directory_iterator(_dir))
        EXPECT_FALSE(MimicFolderCopy::IsTemporaryName(entry.path().filename().string())) << entry.path();

    EXPECT_EQ(MimicFolderCopy::CopyFileAtomic(_dir / "source.xml", _dir / "target.xml", error),
              MimicFolderCopy::CopyResult::Copied)
        << error;
    EXPECT_EQ(ReadText(_dir / "target.xml"), "first half, second half");
    EXPECT_EQ(fs::last_write_time(_dir / "target.xml"), fs::last_write_time(_dir / "source.xml"));
}

// Changes never reach a path outside the local folder.
TEST_F(MimicSyncTest, PathsOutsideTheShareAreRefused)
{
    fs::path local;
    EXPECT_TRUE(MimicFolderCopy::MapToLocal("/s/Mimics/a/b.xml", "/s/Mimics", "/l", local));
    EXPECT_EQ(local, fs::path("/l/a/b.xml"));
    for (const char* outside : {"/s/Mimics", "/s/Other/x.xml", "/s/Mimics/../x.xml", "/s/Mimics/a/../../x.xml"})
        EXPECT_FALSE(MimicFolderCopy::MapToLocal(outside, "/s/Mimics", "/l", local)) << outside;

    WriteText(Share(kMain) / "page1.xml", "one");
    WriteText(_dir / "outside.xml", "keep");
    auto sync = MakeSync();
    CDirectoryChangeHandler_Sync handler(*sync, _local, _mounts);
    handler.SetSourceRoot(Share(kMain));
    handler.SetPropagateRemovals(true);
    handler.On_FileAdded(Share(kMain) / ".." / ".." / "outside.xml");
    handler.On_FileRemoved(Share(kMain) / ".." / ".." / ".." / "outside.xml");
    handler.On_FileAdded(Share(kMain) / "page1.xml");
    handler.On_FileNameChanged(Share(kMain) / "page1.xml", Share(kMain) / "renamed.xml");
    EXPECT_EQ(ReadText(_dir / "outside.xml"), "keep");
    EXPECT_FALSE(fs::exists(_local / "page1.xml"));
    EXPECT_EQ(ReadText(_local / "renamed.xml"), "one");
    EXPECT_EQ(Count(Log(), "Refused, not below the share"), 2);
}

} // namespace

// A page renamed on the share is renamed in the local copy, also on a
// client station, where the old name would otherwise stay beside the new.
TEST_F(MimicSyncTest, APageRenamedOnTheShareIsRenamedInTheCopy)
{
    for (const bool serverPc : {false, true}) {
        SCOPED_TRACE(serverPc ? "server PC" : "client");
        fs::remove_all(_share);
        fs::remove_all(_local);
        WriteText(Share(kMain) / "page1.xml", "one");
        fs::create_directories(Share(kMain) / "folder");
        WriteText(Share(kMain) / "folder" / "inside.xml", "in");
        _pinger.SetReachable(Address(kMain), true);
        auto sync = MakeSync(kStation, serverPc);
        sync->RunCycle();
        ASSERT_EQ(ReadText(_local / "page1.xml"), "one");

        fs::rename(Share(kMain) / "page1.xml", Share(kMain) / "page9.xml");
        fs::rename(Share(kMain) / "folder", Share(kMain) / "renamed");
        sync->RunCycle();
        EXPECT_EQ(ReadText(_local / "page9.xml"), "one");
        EXPECT_FALSE(fs::exists(_local / "page1.xml"));
        EXPECT_EQ(ReadText(_local / "renamed" / "inside.xml"), "in");
        EXPECT_FALSE(fs::exists(_local / "folder"));
        EXPECT_NE(Log().find("*CHANGE*: Change: " + (Share(kMain) / "page1.xml").string()
                             + " to: " + (Share(kMain) / "page9.xml").string()),
                  std::string::npos);
    }
}

// A share that cannot be listed (taken away while its server still answers
// pings) has not lost its pages: a server's PC keeps its copy.
TEST_F(MimicSyncTest, AShareThatCannotBeListedRemovesNothing)
{
    WriteText(Share(kMain) / "page1.xml", "one");
    WriteText(Share(kMain) / "page2.xml", "two");
    _pinger.SetReachable(Address(kMain), true);
    auto sync = MakeSync(kStation, true);
    sync->RunCycle();
    ASSERT_EQ(ReadText(_local / "page2.xml"), "two");

    fs::rename(Share(kMain), _dir / "away");
    sync->RunCycle();
    EXPECT_EQ(ReadText(_local / "page1.xml"), "one");
    EXPECT_EQ(ReadText(_local / "page2.xml"), "two");
    EXPECT_EQ(Log().find("Remove: "), std::string::npos);

    // Back again, the watch goes on from the listing it had.
    fs::rename(_dir / "away", Share(kMain));
    fs::remove(Share(kMain) / "page2.xml");
    sync->RunCycle();
    EXPECT_FALSE(fs::exists(_local / "page2.xml"));
}

namespace {

// Holds every ping until released: a worker caught on a server that hangs.
class HangingPinger : public IPinger {
public:
    void SetTimeout(int32_t) override {}
    bool Ping(uint32_t, int32_t) override
    {
        std::unique_lock lock(_mutex);
        _entered = true;
        _wake.notify_all();
        _wake.wait(lock, [this] { return _released; });
        return false;
    }
    void WaitEntered()
    {
        std::unique_lock lock(_mutex);
        _wake.wait(lock, [this] { return _entered; });
    }
    void Release()
    {
        std::lock_guard lock(_mutex);
        _released = true;
        _wake.notify_all();
    }

private:
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _entered = false;
    bool _released = false;
};

} // namespace

// The stop waits a bounded time for a worker that hangs, then leaves it to
// end on its own; the worker asks nothing more of the station once it ends.
TEST_F(MimicSyncTest, StopIsBoundedWhenTheWorkerHangs)
{
    HangingPinger pinger;
    CZentavialMimicSync::Services services = ServicesOver(pinger, _station);
    CZentavialMimicSync::Options options;
    options.stopWaitMs = 50;
    auto sync = std::make_unique<CZentavialMimicSync>(true, std::move(services), options);
    pinger.WaitEntered();

    EXPECT_FALSE(sync->StopThread());
    EXPECT_FALSE(sync->HasWorkerEnded());
    EXPECT_NE(Log().find("*ERROR*: StopZentavialMimicSyncThread: the thread did not end within 50 ms"),
              std::string::npos);

    pinger.Release();
    while (!sync->HasWorkerEnded())
        std::this_thread::yield();
    sync.reset();
}

TEST_F(MimicSyncTest, StopJoinsAWorkerThatEnds)
{
    CZentavialMimicSync::Services services = ServicesOver(_pinger, _station);
    auto sync = std::make_unique<CZentavialMimicSync>(true, std::move(services), CZentavialMimicSync::Options{});
    EXPECT_TRUE(sync->StopThread());
    EXPECT_TRUE(sync->HasWorkerEnded());
    EXPECT_NE(Log().find("*INFO*: StopZentavialMimicSyncThread "), std::string::npos);
}

namespace {

// Holds its server-state answers until released: a station call in flight
// when the program stops.
class HoldingStation : public IMimicSyncStation {
public:
    bool ActiveServerState(int32_t, int32_t& state) const override
    {
        std::unique_lock lock(_mutex);
        _entered = true;
        _wake.notify_all();
        _wake.wait(lock, [this] { return _released; });
        state = 0;
        return false;
    }
    void WaitEntered() const
    {
        std::unique_lock lock(_mutex);
        _wake.wait(lock, [this] { return _entered; });
    }
    void Release()
    {
        std::lock_guard lock(_mutex);
        _released = true;
        _wake.notify_all();
    }

private:
    mutable std::mutex _mutex;
    mutable std::condition_variable _wake;
    mutable bool _entered = false;
    bool _released = false;
};

} // namespace

// A stop that meets the worker inside a call to the station waits for that
// call, which ends within its own time-out, before its bounded wait: the
// station may go once the stop has returned.
TEST_F(MimicSyncTest, StopWaitsForACallToTheStationInFlight)
{
    HoldingStation station;
    CZentavialMimicSync::Services services = ServicesOver(_pinger, station);
    CZentavialMimicSync::Options options;
    options.cyclePauseMs = 0;
    options.stopMeetsStationCall = [&station] { station.Release(); };
    // No server answers a ping: the worker turns to the station at once.
    auto sync = std::make_unique<CZentavialMimicSync>(true, std::move(services), options);
    station.WaitEntered();

    EXPECT_TRUE(sync->StopThread());
    EXPECT_TRUE(sync->HasWorkerEnded());
    station.Release();
    while (!sync->HasWorkerEnded())
        std::this_thread::yield();
    sync.reset();
}

namespace {

// A station that holds its answer as long as a call may take: as a bound
// remote call, it ends only once the calling thread's run flag drops.
class BoundStation : public IMimicSyncStation {
public:
    bool ActiveServerState(int32_t, int32_t& state) const override
    {
        const std::atomic<int32_t>* run = RemoteCallRunFlag::Current();
        bound = run != nullptr;
        entered = true;
        while (run != nullptr && run->load() != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        state = 0;
        return false;
    }

    mutable std::atomic<bool> entered{false};
    mutable std::atomic<bool> bound{false};
};

} // namespace

// The stop ends a call to the station in flight instead of waiting out its
// time-out.
TEST_F(MimicSyncTest, StopEndsACallToTheStationInFlight)
{
    BoundStation station;
    CZentavialMimicSync::Services services = ServicesOver(_pinger, station);
    CZentavialMimicSync::Options options;
    options.cyclePauseMs = 0;
    // No server answers a ping: the worker turns to the station at once.
    auto sync = std::make_unique<CZentavialMimicSync>(true, std::move(services), options);
    while (!station.entered.load())
        std::this_thread::yield();
    EXPECT_TRUE(station.bound.load()) << "the call to the station waits out its time-out after the stop";
    EXPECT_TRUE(sync->StopThread());
    EXPECT_TRUE(sync->HasWorkerEnded());
}
