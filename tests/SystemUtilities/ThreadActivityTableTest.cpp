/*
 * Exercises activity tables, the scopes that claim records in them, the registry of running
 * programs and the crash file, all in a temporary folder. Opening a table registers its program
 * and, on the way, appends the open records of registered programs that have died to crash.txt. A
 * dead program is made by forking a child and killing it, since a table that ends cleanly removes
 * its traces and leaves nothing to dump. The tables in the fixture's tests take their time from a
 * settable clock, so times and deltas are exact numbers.
 */
#include "SystemUtilities/ThreadActivityTable.h"
#include "SystemUtilities/TaskAppRegistry.h"
#include "SystemUtilities/ThreadActivityCrashFile.h"
#include "SystemUtilities/ThreadActivityRecord.h"
#include "SystemUtilities/ThreadActivityScope.h"
#include "TestSupport/TimeZoneGuard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty list, so callers notice it by the number of lines.
std::vector<std::string> ReadLines(const fs::path& path)
{
    std::ifstream stream(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The shared tables in a lock folder, without the lock files beside them.
std::vector<std::string> SharedObjectsWithPrefix(const fs::path& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) {
        const std::string name = item.path().filename().string();
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. The registry's own "CQORTaskApps_apps" object is not filtered out, so with
        // the bare test prefix an empty result means the registry is gone too.
        if (name.rfind(prefix, 0) == 0 && !name.ends_with("_alive") && !name.ends_with("CQORTaskApps_mutex")
            && !name.ends_with("CQORTaskApps_users"))
            names.push_back(name);
    }
    return names;
}

using TestSupport::TimeZoneGuard;

// Sets or clears environment variables for its lifetime.
class EnvironmentGuard {
public:
    void Set(const char* name, const char* value)
    {
        // The old value is copied before the change, as setenv may invalidate the pointer.
        const char* previous = std::getenv(name);
        _saved.push_back({name, previous != nullptr, previous != nullptr ? previous : ""});
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvironmentGuard()
    {
        // Undone in reverse order, so that a name set twice ends with the value it had before the
        // first Set.
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
            if (it->present)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
    }

private:
    struct Saved {
        std::string name;
        // Keeps a variable that was unset apart from one that was set but empty.
        bool present;
        std::string value;
    };
    std::vector<Saved> _saved;
};

const std::string kHeader = "\"program\";\"creation time\";\"delta\";\"modification "
                            "time\";\"thread\";\"routine\";\"status\";\"progress\";\"state\"";

// Every test gets its own object names and folders, so it never meets a
// real installation or a parallel test run.
class ThreadActivityTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests of one process differ by the counter, parallel processes by their id.
        static std::atomic<int> counter{0};
        _prefix = "zvtest-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-";
        char folderTemplate[] = "/tmp/zv-activity-XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        _folder = folderTemplate;
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }

    ThreadActivityOptions Options(const std::string& programName = "ZvTest") const
    {
        ThreadActivityOptions options;
        options.namePrefix = _prefix;
        options.lockFolder = _folder;
        options.crashFolder = _folder;
        options.programName = programName;
        // The clock refers to this fixture, so neither the options nor a table made from them may
        // outlive the test.
        options.clock = [this] { return _now.load(); };
        return options;
    }

    fs::path CrashFile() const { return _folder / "crash.txt"; }

    // A program that dies with two open records and a finished one; answers
    // its process id, or 0 when it could not be set up.
    static pid_t KillChildWithOpenRecords(const ThreadActivityOptions& options)
    {
        // The child reports through this pipe once its records are written; killing it earlier
        // would leave nothing certain to dump.
        int ready[2];
        if (pipe(ready) != 0)
            return 0;
        const pid_t child = fork();
        if (child < 0)
            return 0;
        if (child == 0) {
            close(ready[0]);
            // Created after the fork, so the table is registered under the child's process id,
            // which the callers expect in the crash file.
            ThreadActivityTable table(options);
            ThreadActivityScope running(&table, "MonitorThread");
            running.SetState(kActivityActive, "GetFullData");
            ThreadActivityScope progress(&table, "RemoteCall");
            progress.SetProgress(17);
            ThreadActivityScope done(&table, "Finished");
            // A finished record stands beside the two open ones to show that the dump leaves it
            // out.
            done.Finish();
            const char byte = table.IsAvailable() ? 'y' : 'n';
            if (write(ready[1], &byte, 1) != 1)
                _exit(2);
            // The child never leaves this loop, so no destructor closes its records or removes its
            // table.
            for (;;)
                pause();
        }
        // With the parent's write end closed, a child that dies before writing makes the read
        // below end with 0 bytes instead of blocking for ever.
        close(ready[1]);
        char byte = 0;
        const bool readOk = read(ready[0], &byte, 1) == 1;
        close(ready[0]);
        kill(child, SIGKILL);
        int status = 0;
        // After this wait the child is gone and the locks it held are released, so the next table
        // to open can see it as dead.
        waitpid(child, &status, 0);
        return readOk && byte == 'y' ? child : 0;
    }

    std::string _prefix;
    fs::path _folder;
    // The start value is 2023-11-14 22:13:20 UTC, the time the crash file tests look for. The
    // clock stands still until a test moves it.
    std::atomic<int64_t> _now{1700000000};
};

TEST_F(ThreadActivityTableTest, ScopeWritesItsRecord)
{
    ThreadActivityTable table(Options());
    ASSERT_TRUE(table.IsAvailable());
    EXPECT_EQ(table.GetInstanceName(), "ZvTest " + std::to_string(getpid()));

    ThreadActivityScope scope(&table, "ARoutineNameOf25Letters!!");
    ASSERT_TRUE(scope.HasRecord());
    // Points into the table itself, so later changes made through the scope show up here without
    // fetching it again.
    const ThreadActivityRecord* record = scope.GetRecord();
    // Routine and status texts are cut to 19 characters: the 25 given here lose their last six.
    EXPECT_STREQ(record->routine, "ARoutineNameOf25Let");
    EXPECT_EQ(record->state, kActivityRunning);
    EXPECT_EQ(record->progress, 0);
    EXPECT_EQ(record->threadId, static_cast<uint32_t>(gettid()));
    EXPECT_EQ(record->creationTime, 1700000000);

    struct Case {
        const char* name;
        void (*apply)(ThreadActivityScope&);
        int32_t state;
        const char* status;
        int32_t progress;
    };
    // The rows act on one scope in turn and build on each other, so their order matters. "progress
    // only" still finds the status "Reading" from the row before, and "empty status" clears that
    // text but keeps progress 7.
    const Case cases[] = {
        {"sleep", [](ThreadActivityScope& s) { s.SetSleep(); }, kActivitySleeping, "sleep", 0},
        {"active", [](ThreadActivityScope& s) { s.SetActive(); }, kActivityActive, "active", 0},
        {"own sleep text", [](ThreadActivityScope& s) { s.SetSleep("COMPort Error"); }, kActivitySleeping,
         "COMPort Error", 0},
        {"wait", [](ThreadActivityScope& s) { s.SetWait(); }, kActivityWaiting, "wait", 0},
        {"long status", [](ThreadActivityScope& s) { s.SetState(kActivityActive, "GetFullDataAndMoreText"); },
         kActivityActive, "GetFullDataAndMoreT", 0},
        {"state and progress",
         [](ThreadActivityScope& s) {
             s.SetState(kActivityActive, "Reading");
             s.SetProgress(42);
         },
         kActivityActive, "Reading", 42},
        {"progress only", [](ThreadActivityScope& s) { s.SetProgress(7); }, kActivityActive, "Reading", 7},
        {"empty status", [](ThreadActivityScope& s) { s.SetState(kActivityRunning, ""); }, kActivityRunning, "", 7},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Moving the clock before each change proves that the change itself stamps the
        // modification time, even when it sets nothing but the progress.
        _now += 5;
        item.apply(scope);
        EXPECT_EQ(record->state, item.state);
        EXPECT_STREQ(record->status, item.status);
        EXPECT_EQ(record->progress, item.progress);
        EXPECT_EQ(record->modificationTime, _now.load());
    }
}

TEST_F(ThreadActivityTableTest, DeltaCountsClaimsWithinOneSecond)
{
    ThreadActivityTable table(Options());
    ASSERT_TRUE(table.IsAvailable());
    // Moves the claims into a second of their own, apart from the opening of the table. The three
    // claims in it are numbered 0, 1, 2, and the next second starts again at 0.
    _now += 1;
    ThreadActivityScope first(&table, "a");
    ThreadActivityScope second(&table, "b");
    ThreadActivityScope third(&table, "c");
    _now += 1;
    ThreadActivityScope later(&table, "d");
    EXPECT_EQ(first.GetRecord()->delta, 0);
    EXPECT_EQ(second.GetRecord()->delta, 1);
    EXPECT_EQ(third.GetRecord()->delta, 2);
    EXPECT_EQ(later.GetRecord()->delta, 0);
}

TEST_F(ThreadActivityTableTest, FinishFreesTheRecordAndAnAbandonedScopeMarksIt)
{
    ThreadActivityTable table(Options());
    const ThreadActivityRecord* finished = nullptr;
    const ThreadActivityRecord* abandoned = nullptr;
    {
        ThreadActivityScope scope(&table, "done");
        scope.SetState(kActivityActive, "x");
        scope.SetProgress(3);
        // The record lives in the table, which outlasts the scope, so it can still be read after
        // the scope has let go of it. It is fetched before Finish, because afterwards the scope
        // has none.
        finished = scope.GetRecord();
        scope.Finish();
        EXPECT_FALSE(scope.HasRecord());
        scope.SetProgress(99); // no record any more: nothing happens
    }
    // Finishing changes the state and leaves the other contents, so the progress of 3 is still
    // there.
    EXPECT_EQ(finished->state, kActivityFinished);
    EXPECT_EQ(finished->progress, 3);
    try {
        ThreadActivityScope scope(&table, "thrown");
        scope.SetState(kActivitySleeping, "sleep");
        scope.SetProgress(12);
        // Saved before the throw, since unwinding destroys the scope.
        abandoned = scope.GetRecord();
        throw std::runtime_error("left by an exception");
    } catch (const std::runtime_error&) {
    }
    ASSERT_NE(abandoned, nullptr);
    EXPECT_EQ(abandoned->state, kActivitySleeping);
    // A scope destroyed without Finish keeps its state and adds 100000 to the progress: 12 becomes
    // 100012, so the point reached can still be read.
    EXPECT_EQ(abandoned->progress, 100012);
}

TEST_F(ThreadActivityTableTest, FullTableLeavesScopesEmptyUntilOneFinishes)
{
    ThreadActivityTable table(Options());
    std::vector<std::unique_ptr<ThreadActivityScope>> scopes;
    // Claims every record of the table, which makes the scope after the loop the first to find
    // none.
    for (std::size_t i = 0; i < kThreadActivityRecordCount; ++i) {
        scopes.push_back(std::make_unique<ThreadActivityScope>(&table, "held"));
        ASSERT_TRUE(scopes.back()->HasRecord());
    }
    ThreadActivityScope overflow(&table, "overflow");
    EXPECT_FALSE(overflow.HasRecord());
    overflow.SetActive(); // does nothing, must not crash

    const ThreadActivityRecord* freed = scopes[100]->GetRecord();
    scopes[100]->Finish();
    ThreadActivityScope next(&table, "next");
    // Record 100 is the only free one, so the next claim has to land there.
    EXPECT_EQ(next.GetRecord(), freed);
}

TEST_F(ThreadActivityTableTest, SameProgramRegisteringAgainGetsItsEntryBack)
{
    TaskAppRegistry registry(Options());
    ASSERT_TRUE(registry.Open());
    TaskAppEntry* first = registry.Register("ZvTest");
    ASSERT_NE(first, nullptr);
    // The same program name in the same process gets the same entry, so registering twice does not
    // use up a second place.
    EXPECT_EQ(registry.Register("ZvTest"), first);
    EXPECT_EQ(first->processId, getpid());
}

TEST_F(ThreadActivityTableTest, FullRegistryRunsWithoutTable)
{
    const ThreadActivityOptions options = Options();
    TaskAppRegistry registry(options);
    ASSERT_TRUE(registry.Open());
    // Twenty live programs: entries whose alive flags are held here.
    std::vector<int> aliveFlags;
    // The registry offers its entries for reading only; the cast lets the test fill them directly,
    // without starting twenty programs.
    auto* entries = const_cast<TaskAppEntry*>(registry.Entries());
    for (std::size_t i = 0; i < kTaskAppEntryCount; ++i) {
        entries[i].processId = 100000 + static_cast<int32_t>(i);
        std::snprintf(entries[i].programName, sizeof(entries[i].programName), "Other");
        const int fd
            = open(registry.AliveFlagPath(TaskAppRegistry::InstanceName(entries[i])).c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        // An flock belongs to the opened file and not to the process, so when the table opens the
        // same flag again in this process it still finds it locked and takes the entry for a live
        // program.
        ASSERT_EQ(flock(fd, LOCK_EX), 0);
        aliveFlags.push_back(fd);
    }
    {
        ThreadActivityTable table(options);
        // With no free entry the table is unavailable, yet a scope on it can still be made and
        // simply has no record.
        EXPECT_FALSE(table.IsAvailable());
        ThreadActivityScope scope(&table, "unrecorded");
        EXPECT_FALSE(scope.HasRecord());
    }
    // None of the twenty entries may have been dumped, since their locks say they are alive.
    EXPECT_FALSE(fs::exists(CrashFile()));
    for (int fd : aliveFlags)
        close(fd);
}

TEST_F(ThreadActivityTableTest, KilledProgramIsDumpedAtNextRegistration)
{
    const pid_t child = KillChildWithOpenRecords(Options("ZvChild"));
    ASSERT_GT(child, 0);

    const std::string childInstance = "ZvChild " + std::to_string(child);
    // The killed child could not clean up, so its table is still in the folder; its alive flag is
    // left out by the helper.
    ASSERT_EQ(SharedObjectsWithPrefix(_folder, _prefix + childInstance).size(), 1u);

    // Has to stand before the table is opened, because the opening writes the local times that are
    // compared below.
    TimeZoneGuard zone("UTC");
    ThreadActivityTable table(Options());
    ASSERT_TRUE(table.IsAvailable());

    const std::vector<std::string> lines = ReadLines(CrashFile());
    // One header and the two open records; the finished one adds no line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], kHeader);
    const std::string prefix = "\"" + childInstance + "\";\"2023-11-14,22:13:20\";";
    // The clock did not move between the child's claims, so both carry the same creation time and
    // are told apart by delta 0 and 1.
    EXPECT_EQ(lines[1].rfind(prefix + "0;\"2023-11-14,22:13:20\";", 0), 0u) << lines[1];
    // Checked in two pieces because the thread id stands between them and is not compared.
    EXPECT_NE(lines[1].find(";\"MonitorThread\";\"GetFullData\";0;4"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2].rfind(prefix + "1;", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find(";\"RemoteCall\";\"\";17;2"), std::string::npos) << lines[2];

    // The dead program's entry and objects are gone.
    EXPECT_TRUE(SharedObjectsWithPrefix(_folder, _prefix + childInstance).empty());
    EXPECT_FALSE(fs::exists(_folder / (_prefix + childInstance + "_alive")));
}

// Two stations of one user on one machine, each with its runtime folder: a
// station's start never takes the other's running programs for dead ones,
// though both write the same crash file.
TEST_F(ThreadActivityTableTest, AStationsStartSeesOnlyItsOwnStationsPrograms)
{
    // Both options share name prefix and crash folder, so the lock folder alone keeps the two
    // stations apart.
    ThreadActivityOptions other = Options("ZvOther");
    other.lockFolder = _folder / "other-station";
    ThreadActivityOptions own = Options("ZvOwn");
    own.lockFolder = _folder / "own-station";
    fs::create_directories(other.lockFolder);
    fs::create_directories(own.lockFolder);

    ThreadActivityTable running(other);
    ASSERT_TRUE(running.IsAvailable());
    // Leaves an open record in the running program: were it taken for dead, the crash file would
    // appear.
    ThreadActivityScope busy(&running, "MonitorThread");
    ASSERT_TRUE(busy.HasRecord());

    ThreadActivityTable started(own);
    ASSERT_TRUE(started.IsAvailable());
    EXPECT_FALSE(fs::exists(CrashFile()));
    EXPECT_EQ(SharedObjectsWithPrefix(other.lockFolder, _prefix + "ZvOther ").size(), 1u);
    EXPECT_EQ(TaskAppRegistry(own).RegistryObjectName(), own.lockFolder / (_prefix + "CQORTaskApps_apps"));
    EXPECT_EQ(TaskAppRegistry(other).RegistryObjectName(), other.lockFolder / (_prefix + "CQORTaskApps_apps"));
}

// Without a configured folder the crash file is the user's fixed one, which
// stands for the one crash file of the machine.
TEST(ThreadActivityOptionsTest, DefaultCrashFolderIsTheUsersStateFolder)
{
    struct Case {
        const char* name;
        const char* stateHome;
        const char* home;
        fs::path expected;
    };
    // An empty state home counts as unset and falls back to .local/state in HOME, where an empty
    // text taken literally would give a path without a base.
    const Case cases[] = {
        {"state home set", "/srv/state", "/home/op", "/srv/state/halvex"},
        {"state home empty", "", "/home/op", "/home/op/.local/state/halvex"},
        {"state home unset", nullptr, "/home/op", "/home/op/.local/state/halvex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so the variables are restored before the next row sets them.
        EnvironmentGuard environment;
        environment.Set("XDG_STATE_HOME", c.stateHome);
        environment.Set("HOME", c.home);
        EXPECT_EQ(ThreadActivityOptions::DefaultCrashFolder(), c.expected);
        EXPECT_EQ(ThreadActivityOptions::Defaults().crashFolder, c.expected);
    }
}

TEST_F(ThreadActivityTableTest, DefaultOptionsWriteTheCrashFileIntoANewStateFolder)
{
    ThreadActivityOptions options;
    {
        // The test's own state folder, so the real crash file stays untouched.
        EnvironmentGuard environment;
        environment.Set("XDG_STATE_HOME", (_folder / "state").c_str());
        // The environment is read here and the folder kept in the options, so the guard may
        // restore the variables before any table is opened.
        options = ThreadActivityOptions::Defaults();
    }
    options.namePrefix = _prefix;
    options.lockFolder = _folder;
    options.clock = [this] { return _now.load(); };
    const fs::path crashFile = _folder / "state" / "halvex" / "crash.txt";

    options.programName = "ZvChild";
    const pid_t child = KillChildWithOpenRecords(options);
    ASSERT_GT(child, 0);
    // The dying program writes nothing itself; the file and its folders appear when the next
    // program opens its table.
    EXPECT_FALSE(fs::exists(crashFile));

    options.programName = "ZvTest";
    ThreadActivityTable table(options);
    ASSERT_TRUE(table.IsAvailable());
    const std::vector<std::string> lines = ReadLines(crashFile);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], kHeader);
    EXPECT_EQ(lines[1].rfind("\"ZvChild " + std::to_string(child) + "\";", 0), 0u) << lines[1];
}

TEST_F(ThreadActivityTableTest, NormalEndLeavesNoSharedMemoryBehind)
{
    {
        ThreadActivityTable table(Options());
        ASSERT_TRUE(table.IsAvailable());
        ThreadActivityScope scope(&table, "Work");
        // Shows that objects do exist while the table lives, or the check for none below would
        // prove nothing.
        EXPECT_FALSE(SharedObjectsWithPrefix(_folder, _prefix).empty());
        scope.Finish();
    }
    // The registry object has to be gone as well, because the last registered program has ended.
    EXPECT_TRUE(SharedObjectsWithPrefix(_folder, _prefix).empty());
    EXPECT_FALSE(fs::exists(_folder / (_prefix + "ZvTest " + std::to_string(getpid()) + "_alive")));
    EXPECT_FALSE(fs::exists(CrashFile()));
}

// A clean end takes its table with it, as a Windows mapping ends with its
// last handle: what it left open is no crash for the next program to dump.
TEST_F(ThreadActivityTableTest, ACleanEndLeavesItsOpenRecordsOutOfTheCrashFile)
{
    {
        ThreadActivityTable ended(Options("ZvEnded"));
        ASSERT_TRUE(ended.IsAvailable());
        // A worker still running when the program ends.
        ThreadActivityScope running(&ended, "MonitorThread");
        running.SetState(kActivityActive, "GetFullData");
        // Claimed without a scope, so nothing finishes or marks this record before the table ends.
        // The scope above is destroyed before the table and leaves its record unfinished too.
        ASSERT_NE(ended.ClaimRecord(), nullptr);
    }
    ThreadActivityTable table(Options());
    ASSERT_TRUE(table.IsAvailable());
    EXPECT_FALSE(fs::exists(CrashFile()));
    // The ended program's table must already be gone, rather than wait for this start to clear it.
    EXPECT_TRUE(SharedObjectsWithPrefix(_folder, _prefix + "ZvEnded").empty());
}

TEST_F(ThreadActivityTableTest, CrashFileIsAppendedUpToTwoMegabytes)
{
    TimeZoneGuard zone("UTC");
    // The records start out as all zeros, and such untouched records are left out of the file just
    // like finished ones.
    std::vector<ThreadActivityRecord> records(kThreadActivityRecordCount);
    ThreadActivityRecord& record = records[5];
    record.threadId = 77;
    std::snprintf(record.routine, sizeof(record.routine), "Routine");
    std::snprintf(record.status, sizeof(record.status), "Reading");
    record.progress = 5;
    record.creationTime = 10;
    record.delta = 2;
    record.modificationTime = 20;
    record.state = kActivityActive;
    records[6].state = kActivityFinished; // free records are left out
    const std::string line
        = "\"Prog 12\";\"1970-01-01,00:00:10\";2;\"1970-01-01,00:00:20\";77;\"Routine\";\"Reading\";5;4";

    ThreadActivityCrashFile::Append(records.data(), "Prog 12", CrashFile());
    ThreadActivityCrashFile::Append(records.data(), "Prog 12", CrashFile());
    // The header is written when the file is new; the second append adds its line alone.
    EXPECT_EQ(ReadLines(CrashFile()), (std::vector<std::string>{kHeader, line, line}));

    // A table that no longer exists adds nothing to an existing file.
    ThreadActivityCrashFile::Append(nullptr, "Gone 1", CrashFile());
    EXPECT_EQ(ReadLines(CrashFile()).size(), 3u);

    // Exactly 2097152 bytes, 2 * 1024 * 1024, is still within the limit, so the file grows past
    // it. One byte more and the next append starts the file afresh, with a header and its own
    // line.
    fs::resize_file(CrashFile(), 2097152);
    ThreadActivityCrashFile::Append(records.data(), "Prog 12", CrashFile());
    EXPECT_GT(fs::file_size(CrashFile()), 2097152u);
    fs::resize_file(CrashFile(), 2097153);
    ThreadActivityCrashFile::Append(records.data(), "Prog 12", CrashFile());
    EXPECT_EQ(ReadLines(CrashFile()), (std::vector<std::string>{kHeader, line}));
}

} // namespace
