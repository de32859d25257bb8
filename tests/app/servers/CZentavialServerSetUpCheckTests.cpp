/*
 * Steps the check for a configuration tool that ended without notice, and looks at the locks and
 * the pending stop it leaves behind. The fixture plays the process list, the server's locks, the
 * bar timer and the tool's holder, so a test sets flags, calls RunCheck a number of times and
 * compares counters and log lines. Five checks in a row with the tool running mark it as seen;
 * five in a row without it trigger the clean-up. The last two tests use a real process and the
 * check's own thread instead.
 */
#include "app/servers/CZentavialServerSetUpCheck.h"
#include "app/servers/ChildPrograms.h"
#include "app/servers/IConfigToolHolder.h"
#include "app/servers/IServerLocks.h"
#include "app/station/IFullScreenBarTimer.h"
#include "app/system/IRunningPrograms.h"
#include "app/system/SystemRunningPrograms.h"
#include "connection/ConfigurationRecords.h"
#include "platform/RemoteCallRunFlag.h"

#include "app/AppTestFolder.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Writes no terminator and does not check for room: the field must be longer than the text and
// already zeroed, or the tail of an older name would remain.
void SetHolder(char16_t* target, std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        target[i] = text[i];
}

// Drives the check by hand: the tool's presence, the application's
// bookkeeping and the server's locks are the test's.
class SetUpCheckTest : public AppTestFolder,
                       public IRunningPrograms,
                       public IServerLocks,
                       public IFullScreenBarTimer,
                       public IConfigToolHolder {
protected:
    // The fixture stands in for all four collaborators. With the thread off, checks happen only
    // inside RunCheck, on the test's own thread, so the counters need no locking.
    std::unique_ptr<CZentavialServerSetUpCheck> MakeCheck()
    {
        return std::make_unique<CZentavialServerSetUpCheck>(
            CZentavialServerSetUpCheck::Station{.logFolder = _dir, .clientName = "PC1/SCREEN1"}, *this, *this, *this,
            this, CZentavialServerSetUpCheck::Options{.startThread = false});
    }
    bool IsRunning(std::string_view) const override { return toolRunning; }
    void CheckBarTimeout() override { ++barTimerRuns; }
    bool HoldsTool() const override { return holdsTool; }
    void CompleteToolCancel() override
    {
        ++cancels;
        // Dropping the flag makes the tool count as stopped, so later checks find nothing left to
        // cancel.
        holdsTool = false;
    }
    bool ReadLockStatus(LockingStatusRecord& status) override
    {
        // The record is filled in even when the read is reported as failed, which lets a test show
        // that its contents are then ignored.
        status = locks;
        return lockReadWorks;
    }
    bool UnlockDatabase() override
    {
        ++unlocks;
        return unlockAccepted;
    }
    void Run(CZentavialServerSetUpCheck& check, bool running, int checks)
    {
        toolRunning = running;
        for (int i = 0; i < checks; ++i)
            check.RunCheck();
    }
    std::vector<std::string> LogLines()
    {
        std::vector<std::string> lines;
        const std::string text = ReadText(_dir / "ZEVSetupCheck.log");
        const std::string marker = "CZentavialServerSetUpCheck::HandleZentavialServerSetUpCheck *ERROR*: ";
        // Each entry runs from behind the marker to the next line break, so time stamps or other
        // text ahead of the marker don't affect the comparison.
        for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
            const std::size_t start = at + marker.size();
            lines.push_back(text.substr(start, text.find("\r\n", start) - start));
        }
        return lines;
    }

    bool toolRunning = false;
    bool holdsTool = false;
    bool lockReadWorks = true;
    bool unlockAccepted = true;
    LockingStatusRecord locks{};
    int barTimerRuns = 0;
    int cancels = 0;
    int unlocks = 0;
};

TEST_F(SetUpCheckTest, ToolRunningForFourChecksIsNeverSeen)
{
    auto check = MakeCheck();
    holdsTool = true;
    locks.localLocks = 1;
    // One check short of the five that mark the tool as seen.
    Run(*check, true, 4);
    EXPECT_FALSE(check->IsToolSeen());
    Run(*check, false, 10);
    // 4 + 10 checks: the bar timer is served on each one, whether or not the tool runs.
    EXPECT_EQ(barTimerRuns, 14);
    EXPECT_EQ(unlocks, 0);
    EXPECT_EQ(cancels, 0);
    EXPECT_FALSE(std::filesystem::exists(check->LogFile()));
}

TEST_F(SetUpCheckTest, ToolThatEndedNormallyWithoutLocksLeavesNoTrace)
{
    auto check = MakeCheck();
    holdsTool = true;
    Run(*check, true, 60);
    EXPECT_TRUE(check->IsToolSeen());
    holdsTool = false; // the main frame heard the tool's end
    Run(*check, false, 5);
    EXPECT_FALSE(check->IsToolSeen());
    EXPECT_EQ(unlocks, 0);
    EXPECT_EQ(cancels, 0);
    EXPECT_FALSE(std::filesystem::exists(check->LogFile()));
}

// Killed while another client holds one remote lock: five checks later the
// lock is reported and released and the stop completed.
TEST_F(SetUpCheckTest, KilledToolLeavesLocksThatAreReportedAndReleased)
{
    auto check = MakeCheck();
    holdsTool = true;
    locks.remoteLocks = 1;
    SetHolder(locks.remoteHolder, u"PC7/SCREEN2");
    Run(*check, true, 60);
    // Four checks without the tool must change nothing yet; the single check further down is the
    // fifth.
    Run(*check, false, 4);
    EXPECT_EQ(unlocks, 0);
    EXPECT_TRUE(check->IsToolSeen());
    Run(*check, false, 1);
    EXPECT_EQ(unlocks, 1);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(check->IsToolSeen());
    EXPECT_EQ(LogLines(),
              (std::vector<std::string>{"Server is Remote Locked: 1 Times By: 'PC7/SCREEN2'", "Unlocked Database",
                                        "YOQ Stop NOT detected by this Zentavial"}));
    // The clean-up happens once; staying away longer must not release the database again.
    Run(*check, false, 20);
    EXPECT_EQ(unlocks, 1);
}

TEST_F(SetUpCheckTest, LockOutcomesFollowOwnerReadAndUnlockAnswer)
{
    struct Case {
        const char* name;
        int32_t remote;
        int32_t local;
        std::u16string_view remoteHolder;
        bool readWorks;
        bool unlockAccepted;
        int unlocks;
        std::vector<std::string> lines;
    };
    // The station is PC1/SCREEN1. A single remote lock under its own name is left alone, but two
    // under that name are reported and released. A refused unlock drops the "Unlocked Database"
    // line, and a failed read skips the locks altogether. The missed stop is logged in every case.
    const std::vector<Case> cases = {
        {"own single remote lock", 1, 0, u"PC1/SCREEN1", true, true, 0, {"YOQ Stop NOT detected by this Zentavial"}},
        {"own lock twice",
         2,
         0,
         u"PC1/SCREEN1",
         true,
         true,
         1,
         {"Server is Remote Locked: 2 Times By: 'PC1/SCREEN1'", "Unlocked Database",
          "YOQ Stop NOT detected by this Zentavial"}},
        {"local lock, unlock refused",
         0,
         1,
         u"",
         true,
         false,
         1,
         {"Server is Local Locked: 1 Times By: 'SERVER'", "YOQ Stop NOT detected by this Zentavial"}},
        {"read failed", 1, 1, u"PC7/SCREEN1", false, true, 0, {"YOQ Stop NOT detected by this Zentavial"}},
    };
    for (const Case& c : cases) {
        // The old log would otherwise add its lines to this case's result.
        std::filesystem::remove(_dir / "ZEVSetupCheck.log");
        auto check = MakeCheck();
        // Also zeroes the holder names, which SetHolder relies on.
        locks = LockingStatusRecord{};
        locks.remoteLocks = c.remote;
        locks.localLocks = c.local;
        SetHolder(locks.remoteHolder, c.remoteHolder);
        SetHolder(locks.localHolder, u"SERVER");
        lockReadWorks = c.readWorks;
        unlockAccepted = c.unlockAccepted;
        unlocks = 0;
        cancels = 0;
        holdsTool = true;
        // Five checks with the tool and five without are the fewest that lead to a clean-up.
        Run(*check, true, 5);
        Run(*check, false, 5);
        EXPECT_EQ(unlocks, c.unlocks) << c.name;
        EXPECT_EQ(cancels, 1) << c.name;
        EXPECT_EQ(LogLines(), c.lines) << c.name;
    }
}

// Locks are only handled for a tool that announced itself to this client;
// a tool back during the countdown starts it again.
TEST_F(SetUpCheckTest, UnannouncedToolAndReturningToolAreHandledAsTheyShould)
{
    auto check = MakeCheck();
    locks.localLocks = 1;
    Run(*check, true, 10);
    // The tool was already seen by then, so the late announcement must not make this client
    // responsible for the lock.
    holdsTool = true; // announced only after it was seen
    Run(*check, false, 5);
    EXPECT_EQ(unlocks, 0);
    EXPECT_EQ(cancels, 0);

    Run(*check, true, 5);
    Run(*check, false, 4);
    // One check with the tool is enough to restart the countdown. The tool is missing for 4 + 4
    // checks around it, eight in all, but not yet for five in a row.
    Run(*check, true, 1);
    Run(*check, false, 4);
    EXPECT_EQ(unlocks, 0);
    EXPECT_TRUE(check->IsToolSeen());
    Run(*check, false, 1);
    EXPECT_EQ(unlocks, 1);
    EXPECT_EQ(cancels, 1);
}

// The real presence test reads the process list: a program named like the
// tool is found while it runs.
TEST_F(SetUpCheckTest, ToolIsFoundInTheProcessList)
{
    // The program file the station starts the tool from.
    const std::filesystem::path tool = _dir / std::string(ChildPrograms::kConfigToolFile);
    // A copy of sleep under the tool's file name gives the process list a matching entry without
    // needing the real tool.
    std::filesystem::copy_file("/bin/sleep", tool);
    SystemRunningPrograms programs;
    CZentavialServerSetUpCheck check(CZentavialServerSetUpCheck::Station{.logFolder = _dir}, programs, *this, *this,
                                     nullptr, CZentavialServerSetUpCheck::Options{.startThread = false});
    // As many checks as would mark a running tool, so the later result must come from the started
    // process and not from something already running.
    for (int i = 0; i < 5; ++i)
        check.RunCheck();
    EXPECT_FALSE(check.IsToolSeen());

    pid_t pid = 0;
    std::string program = tool.string();
    // Seconds to sleep, far longer than the checks take; the process is killed as soon as they are
    // done.
    std::string seconds = "300";
    // posix_spawn wants writable character pointers, hence the string buffers, and a null pointer
    // to end the list.
    char* argv[] = {program.data(), seconds.data(), nullptr};
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    for (int i = 0; i < 5; ++i)
        check.RunCheck();
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // Comes after the kill and the wait, so a failed expectation leaves no process behind. No
    // check has run since, so the state is still that of the fifth one.
    EXPECT_TRUE(check.IsToolSeen());
}

// Counts the thread's checks; the tool never runs.
// Counts the checks, and sees on the worker whether its server calls (the
// lock reads and releases of the same check) end with the stop.
class CountingBarTimer final : public IFullScreenBarTimer, public IRunningPrograms {
public:
    std::atomic<int> runs{0};
    std::atomic<bool> callsBound{false};
    void CheckBarTimeout() override
    {
        const std::atomic<int32_t>* run = RemoteCallRunFlag::Current();
        // Stored before the counter goes up, so a test that sees a run also reads the result
        // belonging to it.
        callsBound = run != nullptr && run->load() != 0;
        ++runs;
    }
    bool IsRunning(std::string_view) const override { return false; }
};

TEST_F(SetUpCheckTest, ThreadStopsPromptlyWhenDestroyed)
{
    CountingBarTimer counter;
    {
        // Here the check starts its own thread. Its pause of 60000 ms is a full minute, so the
        // thread is almost certainly pausing when the block ends and the destructor has to wake
        // it.
        CZentavialServerSetUpCheck check(CZentavialServerSetUpCheck::Station{.logFolder = _dir}, counter, *this,
                                         counter, nullptr, CZentavialServerSetUpCheck::Options{.checkPauseMs = 60000});
        while (counter.runs.load() == 0)
            std::this_thread::yield();
    }
    // Exactly one run: being stopped during the pause must not lead to another check.
    EXPECT_EQ(counter.runs.load(), 1);
    EXPECT_TRUE(counter.callsBound.load()) << "the stop waits out a call the server holds";
}

} // namespace
