/*
 * Runs the start-up dialog against fake servers and watches the order of its effects. The dialog
 * works through its sequence on a worker, which calls the target and logs through the recorder,
 * while completion and quitting reach the recorder on the GUI thread. Each test therefore starts
 * the dialog and pumps Qt events until a condition holds or a 60-second deadline passes. One test
 * lets the sequence finish, one quits during an endless wait, and one quits while a server call is
 * still held.
 */
#include "app/servers/CSplashDlg.h"

#include "SystemUtilities/ThreadActivityRecord.h"
#include "SystemUtilities/ThreadActivityTable.h"
#include "TestSupport/QtApplication.h"
#include "app/servers/IServerInitTarget.h"
#include "app/servers/IStartupFrame.h"
#include "app/servers/IStartupShell.h"
#include "app/servers/SplashPicture.h"
#include "platform/HeadlessMessageBox.h"
#include "platform/RemoteCallRunFlag.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// Servers that answer pings and report databases that never agree unless
// told otherwise.
class SimpleTarget : public IServerInitTarget {
public:
    // While true, every slot reports "same". Cleared, slot 1 reports "one" and the others "two",
    // so comparing two servers can't succeed and the sequence keeps waiting.
    bool databasesAgree = true;
    void StartServer(int32_t, const std::string&) override {}
    void SetTimeZoneCheckSlot(int32_t) override {}
    bool PingServer(int32_t) override { return true; }
    bool Connect(int32_t) override { return true; }
    std::u16string GetServerErrorText(int32_t) override { return {}; }
    bool GetConfigLastChange(int32_t slot, std::u16string& text, int32_t& flag) override
    {
        text = databasesAgree ? u"same" : (slot == 1 ? u"one" : u"two");
        flag = 0;
        return true;
    }
    bool Initialize(int32_t, int32_t) override { return true; }
    bool AnswersRoleQuery(int32_t) override { return true; }
    bool HasActiveServer() override { return true; }
    void SetInitialized(int32_t, bool) override {}
    void SetStartupDone(int32_t) override {}
};

// The application's and the main frame's side: the log lines from the
// worker, the events on the GUI thread.
class Recorder final : public IStartupShell, public IStartupFrame {
public:
    // Guards lines, which the worker appends to while the test reads them. The events take no
    // lock, as they belong to the GUI thread.
    std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<std::string> events;
    // Starts at a value that differs from the expected 0, so a quit that never arrived can't pass
    // for a normal one.
    int quitCode = 1000;

    void CompleteStartup() override { events.emplace_back("complete"); }
    void QuitStartup(int code) override
    {
        events.emplace_back("quit");
        quitCode = code;
    }
    void LogStartup(const std::string& line) override
    {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    }
    void StartOperation() override { events.emplace_back("operation"); }
    void SetLastAlarmLines() override { events.emplace_back("alarm lines"); }
    void OwnServer(int32_t) override {}
};

// The scale stretches or shrinks the sequence's waits: 0.0 for the complete run, 1.0 where a real
// wait must be observed, 0.01 where the test is after the held call.
CSplashDlg::Options FastOptions(double waitScale, ThreadActivityTable* activities = nullptr)
{
    return CSplashDlg::Options{.refreshTimeMs = 10, .waitScale = waitScale, .activities = activities};
}

// A thread activity table of the test's own.
class TestActivityTable {
public:
    // The process id in both the folder and the name prefix keeps test processes running side by
    // side out of each other's tables.
    TestActivityTable()
        : _folder(std::filesystem::temp_directory_path() / ("splash-activity-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(_folder);
        ThreadActivityOptions options;
        options.namePrefix = "zv-splash-test-" + std::to_string(::getpid()) + "-";
        options.lockFolder = _folder;
        options.programName = "splashtest";
        table = std::make_unique<ThreadActivityTable>(options);
    }
    ~TestActivityTable()
    {
        // The table goes first, because its lock folder is the one removed next. The error code
        // overload keeps a failed removal from throwing out of the destructor.
        table.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
    // Whether a record of the routine shows the status (any status when empty).
    bool Has(const char* routine, const char* status = "") const
    {
        // No records means no match. The comparisons are bounded by the field sizes, so a field
        // filled to its last byte is not read past its end.
        const ThreadActivityRecord* records = table->Records();
        for (std::size_t i = 0; records != nullptr && i < kThreadActivityRecordCount; ++i) {
            if (std::strncmp(records[i].routine, routine, sizeof(records[i].routine)) == 0
                && (*status == '\0' || std::strncmp(records[i].status, status, sizeof(records[i].status)) == 0))
                return true;
        }
        return false;
    }
    std::unique_ptr<ThreadActivityTable> table;

private:
    std::filesystem::path _folder;
};

// Fills the first two entries; index 0 shows up as Server_1 in the log lines and index 1 as
// Server_2.
ServerInitSequence::Settings TwoServers()
{
    ServerInitSequence::Settings settings;
    settings.servers[0] = {true, "10.0.0.1", "SRV1"};
    settings.servers[1] = {true, "10.0.0.2", "SRV2"};
    settings.uptimeMs = 10 * 60 * 1000;
    return settings;
}

TEST(CSplashDlg, RunsTheSequenceThenCompletesStartupOnItsTimer)
{
    TestSupport::EnsureQtApplication();
    SimpleTarget target;
    Recorder recorder;
    platform::HeadlessMessageBox box;
    TestActivityTable activities;
    // Checked up front, so that a table that could not be set up is not mistaken later for a
    // missing record.
    ASSERT_TRUE(activities.table->IsAvailable());
    ServerInitSequence::Settings settings = TwoServers();
    // The multilingual text object's names, where it has one.
    settings.stepNames[0] = "Algemeen";
    CSplashDlg dialog(target, std::move(settings), recorder, recorder, &box, FastOptions(0.0, activities.table.get()));
    EXPECT_EQ(dialog.InfoText(), QString::fromLatin1(CSplashDlg::kNoFileInfo));
    // No Splash.bmp: the program's own picture.
    EXPECT_EQ(dialog.Picture().size(), SplashPicture::BuiltIn().size());
    ASSERT_TRUE(dialog.Start());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Completion comes from a timer on this thread, so the loop has to pump events for it to fire.
    // The events are filled in by that same pumping and can be read here directly.
    while (recorder.events.empty() || recorder.events.back() != "complete") {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Compares the whole list, so the order counts and an additional or repeated event fails too.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"alarm lines", "operation", "complete"}));
    // Steps count from 0, which makes the last one kStepCount - 1.
    EXPECT_EQ(dialog.Progress(), ServerInitSequence::kStepCount - 1);
    EXPECT_EQ(recorder.lines.front(), "Connect Server_1: 10.0.0.1");
    EXPECT_NE(
        std::find(recorder.lines.begin(), recorder.lines.end(), "Initializing on Server_2: End of Initialization"),
        recorder.lines.end());
    EXPECT_NE(std::find(recorder.lines.begin(), recorder.lines.end(), "Initializing on Server_1: Algemeen"),
              recorder.lines.end());
    EXPECT_TRUE(box.ShownBoxes().empty());
    EXPECT_TRUE(activities.Has("HandleServerInit"));
    EXPECT_TRUE(activities.Has("splash timer"));
}

TEST(CSplashDlg, OperatorQuitEndsAWaitWithoutEnd)
{
    TestSupport::EnsureQtApplication();
    SimpleTarget target;
    target.databasesAgree = false;
    Recorder recorder;
    platform::HeadlessMessageBox box;
    TestActivityTable activities;
    CSplashDlg dialog(target, TwoServers(), recorder, recorder, &box, FastOptions(1.0, activities.table.get()));
    ASSERT_TRUE(dialog.Start());
    // Wait until the servers' databases are being compared.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        {
            // The inner block frees the lock before events are pumped; held longer, it would stall
            // the worker in LogStartup. The break still leaves the outer loop.
            std::lock_guard lock(recorder.mutex);
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            if (!recorder.lines.empty() && recorder.lines.back().rfind("Waiting to Synchronize", 0) == 0)
                break;
        }
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The worker's record shows its one-second waits.
    while (!activities.Has("HandleServerInit", "sleep")) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    dialog.Quit();
    // Checked straight after Quit, with no events pumped between, so Quit itself has to see the
    // worker finished.
    EXPECT_TRUE(dialog.IsWorkerDone());
    // One more pass delivers events that are still queued before the results are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.quitCode, 0);
    // An abandoned start-up must neither complete nor start operation.
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "complete"), 0);
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "operation"), 0);
    EXPECT_EQ(recorder.lines.back(), "Start-up quit by the operator");
}

// A server that holds its initialisation as long as a call may take: as a
// bound remote call, it ends only once the calling thread's run flag drops.
class HoldingTarget final : public SimpleTarget {
public:
    bool Initialize(int32_t, int32_t) override
    {
        // Has to be looked up inside the call, since the flag belongs to the calling thread. If
        // there is none, the loop is skipped and the call returns at once, so the test fails on
        // its expectation instead of hanging.
        const std::atomic<int32_t>* run = RemoteCallRunFlag::Current();
        bound = run != nullptr;
        // Set after bound, so a test that sees entered also sees the final value of bound.
        entered = true;
        while (run != nullptr && run->load() != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return false;
    }

    std::atomic<bool> entered{false};
    std::atomic<bool> bound{false};
};

// The operator's quit does not wait out a call a server holds.
TEST(CSplashDlg, OperatorQuitEndsACallAServerHolds)
{
    TestSupport::EnsureQtApplication();
    HoldingTarget target;
    Recorder recorder;
    platform::HeadlessMessageBox box;
    CSplashDlg dialog(target, TwoServers(), recorder, recorder, &box, FastOptions(0.01));
    ASSERT_TRUE(dialog.Start());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Quitting earlier could stop the worker before it reaches the call, and the held case would
    // go untested.
    while (!target.entered.load()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_TRUE(target.bound.load()) << "the call waits out its time-out after the quit";
    dialog.Quit();
    EXPECT_TRUE(dialog.IsWorkerDone());
}

} // namespace
