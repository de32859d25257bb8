/*
 * Drives the startup sequence for up to three IO servers against two in-memory doubles and checks
 * its messages, waits and calls. ScriptedTarget answers for the servers from sets and maps that
 * the test fills before Run; Recorded stands in for the dialog and the main frame and notes a wait
 * instead of sleeping, so long waits cost no real time. Message and wait are tied by order: Sleep
 * files its duration under the last message shown. Settings index the servers from 0, while target
 * and frame see slots from 1, so servers[1] is slot 2.
 */
#include "app/servers/ServerInitSequence.h"

#include "app/servers/IInitProgress.h"
#include "app/servers/IServerInitTarget.h"
#include "app/servers/IStartupFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A client whose servers answer as the test sets; records every call and,
// through the hooks, every message with the wait that followed it.
class ScriptedTarget final : public IServerInitTarget {
public:
    // Slots, counted from 1, whose ping succeeds. A slot left out fails its ping, so a target as
    // constructed has no reachable server.
    std::set<int32_t> answeringPings;
    // Error text by slot. The lookup uses operator[], so a slot without an entry reports an empty
    // text, which stands for no error.
    std::map<int32_t, std::u16string> errors;
    // Last-change answers by slot: text and flag; a missing slot fails the call.
    std::map<int32_t, std::vector<std::pair<std::u16string, int32_t>>> lastChanges;
    // Pairs of slot and step index for which Initialize returns false: {1, 0} fails step 0 on slot
    // 1.
    std::set<std::pair<int32_t, int32_t>> failingSteps;
    std::set<int32_t> roleAnswering;
    // HasActiveServer answers true from this call on (0: never).
    int activeFromCall = 0;
    // Number of HasActiveServer calls so far, compared with activeFromCall: a value of 3 there
    // gives false, false, then true for good.
    int activeCalls = 0;
    std::vector<std::string> calls;
    std::map<int32_t, bool> initialized;
    std::map<int32_t, int> steps;

    void StartServer(int32_t slot, const std::string& address) override
    {
        calls.push_back("start " + std::to_string(slot) + " " + address);
    }
    void SetTimeZoneCheckSlot(int32_t slot) override { calls.push_back("tz " + std::to_string(slot)); }
    bool PingServer(int32_t slot) override
    {
        calls.push_back("ping " + std::to_string(slot));
        return answeringPings.count(slot) != 0;
    }
    // Connecting succeeds for any slot; a refusal is scripted through errors, which the sequence
    // has to ask for separately.
    bool Connect(int32_t slot) override
    {
        calls.push_back("connect " + std::to_string(slot));
        return true;
    }
    std::u16string GetServerErrorText(int32_t slot) override { return errors[slot]; }
    bool GetConfigLastChange(int32_t slot, std::u16string& text, int32_t& flag) override
    {
        auto found = lastChanges.find(slot);
        if (found == lastChanges.end() || found->second.empty())
            return false;
        text = found->second.front().first;
        flag = found->second.front().second;
        // The last answer is kept and repeats, so a single entry serves any number of queries, and
        // a longer script plays once and then holds its final answer.
        if (found->second.size() > 1)
            found->second.erase(found->second.begin());
        return true;
    }
    bool Initialize(int32_t slot, int32_t step) override
    {
        // Counted before the result is known, so failed steps are included. Nothing goes into
        // calls here; the number of steps is found in this map alone.
        ++steps[slot];
        return failingSteps.count({slot, step}) == 0;
    }
    bool AnswersRoleQuery(int32_t slot) override { return roleAnswering.count(slot) != 0; }
    bool HasActiveServer() override
    {
        ++activeCalls;
        return activeFromCall != 0 && activeCalls >= activeFromCall;
    }
    void SetInitialized(int32_t slot, bool value) override
    {
        initialized[slot] = value;
        calls.push_back(std::string(value ? "initialized " : "not initialized ") + std::to_string(slot));
    }
    void SetStartupDone(int32_t which) override { calls.push_back("done " + std::to_string(which)); }
};

// The dialog's side and the main frame's: every message with the wait that
// followed it; cancels the sequence after cancelAfterWaits waits (0: never).
class Recorded final : public IInitProgress, public IStartupFrame {
public:
    std::vector<std::string> messages;
    std::vector<std::pair<std::string, int32_t>> waits; // message before the wait, ms
    int operationStarts = 0;
    std::vector<int32_t> progress;
    int steps = 0;
    std::vector<int32_t> ownSlots;
    // A pointer to the test's own pointer, because this object has to exist before the sequence
    // that takes it by reference. The test fills the inner pointer after building the sequence and
    // before Run, as Sleep dereferences it to cancel.
    ServerInitSequence** sequence = nullptr;
    int cancelAfterWaits = 0;

    void ShowStatus(const std::string& text) override { messages.push_back(text); }
    void SetProgress(int32_t value) override { progress.push_back(value); }
    void StepProgress() override { ++steps; }
    void Sleep(int32_t ms) override
    {
        // Returns at once and pairs the duration with the latest message; a wait before any
        // message is filed under an empty text. Several waits under one message give several
        // entries, which is how tests count repeated waits.
        waits.emplace_back(messages.empty() ? std::string() : messages.back(), ms);
        // The current wait is already in the list, so cancelAfterWaits = 50 cancels during the
        // 50th one. A sequence that waits again afterwards leaves a 51st entry.
        if (sequence != nullptr && cancelAfterWaits != 0 && static_cast<int>(waits.size()) >= cancelAfterWaits)
            (*sequence)->Cancel();
    }
    void StartOperation() override { ++operationStarts; }
    void SetLastAlarmLines() override {}
    void OwnServer(int32_t slot) override { ownSlots.push_back(slot); }
};

// Main and back-up server set, the third slot left at its defaults. Tests that need one server
// reset servers[1]. The uptime of 600000 ms lies well past boot, so no countdown lines mix with
// the waits under test.
ServerInitSequence::Settings TwoServers()
{
    ServerInitSequence::Settings settings;
    settings.servers[0] = {true, "10.0.0.1", "SRV1"};
    settings.servers[1] = {true, "10.0.0.2", "SRV2"};
    settings.computerName = "client7";
    settings.uptimeMs = 10 * 60 * 1000;
    return settings;
}

bool Contains(const std::vector<std::string>& list, const std::string& text)
{
    return std::find(list.begin(), list.end(), text) != list.end();
}

TEST(ServerInitSequence, DelayedStartCountsDownOnlyShortlyAfterBoot)
{
    // The constant, not the loop, decides which expectation applies. The two uptimes cover both
    // branches as long as kDelayedStartUptimeMs lies above 60000 and not above 130000.
    for (const int64_t uptime : {int64_t{60000}, int64_t{130000}}) {
        ScriptedTarget target;
        Recorded run;
        ServerInitSequence::Settings settings;
        settings.delayedStartMs = 10000;
        settings.uptimeMs = uptime;
        ServerInitSequence(target, settings, run, run).Run();
        std::vector<std::string> countdown;
        for (const auto& [message, ms] : run.waits) {
            // rfind with position 0 can match at the start alone, which makes it a prefix test.
            if (message.rfind("Start in: ", 0) == 0) {
                EXPECT_EQ(ms, 1000);
                countdown.push_back(message);
            }
        }
        if (uptime < ServerInitSequence::kDelayedStartUptimeMs) {
            // A delay of 10000 ms shows 11 lines, counting from 11 down to 1 with 1000 ms each, so
            // the start is held for 11 seconds and 0 is not shown.
            ASSERT_EQ(countdown.size(), 11U);
            EXPECT_EQ(countdown.front(), "Start in: 11 seconds.");
            EXPECT_EQ(countdown.back(), "Start in: 1 seconds.");
        } else {
            EXPECT_TRUE(countdown.empty());
        }
    }
}

TEST(ServerInitSequence, WithoutServersTheMainFrameStartsAtTheEndWithoutWaiting)
{
    ScriptedTarget target;
    Recorded run;
    ServerInitSequence::Settings settings;
    settings.uptimeMs = 10 * 60 * 1000;
    ServerInitSequence(target, settings, run, run).Run();
    // The whole list is compared, so an extra wait anywhere fails the test. The third slot, also
    // unset, costs no wait.
    EXPECT_EQ(run.waits,
              (std::vector<std::pair<std::string, int32_t>>{{"No Server_1 configured...", 2000},
                                                            {"No Server_2 configured...", 2000}}));
    EXPECT_FALSE(Contains(run.messages, "Wait for Active IOServer"));
    EXPECT_EQ(run.operationStarts, 1);
    // Each of the three slots must be reported as not initialised, even though none is configured;
    // a slot skipped in silence would be absent from the map.
    EXPECT_EQ(target.initialized, (std::map<int32_t, bool>{{1, false}, {2, false}, {3, false}}));
    EXPECT_TRUE(Contains(target.calls, "done 4"));
    EXPECT_EQ(run.progress.back(), 21);
}

TEST(ServerInitSequence, BackupAnsweringDuringMainIsPingedOnceAndInitialisedWithTheWatch)
{
    ScriptedTarget target;
    target.answeringPings = {1, 2};
    // Equal texts let the database comparison pass at once, and flag 0 asks for the initialisation
    // steps to be run.
    target.lastChanges[1] = {{u"2026-01-01", 0}};
    target.lastChanges[2] = {{u"2026-01-01", 0}};
    // Active once Server_2's steps run (Server_1 runs without the watch).
    target.activeFromCall = 1;
    Recorded run;
    ServerInitSequence::Settings settings = TwoServers();
    // Differs from computerName "client7" in case only, and must still be recognised as this PC:
    // slot 2 is then the one reported through OwnServer.
    settings.servers[1].hostName = "CLIENT7";
    ServerInitSequence(target, settings, run, run).Run();

    EXPECT_EQ(std::count(target.calls.begin(), target.calls.end(), "ping 2"), 1);
    EXPECT_EQ(target.steps[1], ServerInitSequence::kStepCount);
    EXPECT_EQ(target.steps[2], ServerInitSequence::kStepCount);
    EXPECT_TRUE(target.initialized[1]);
    EXPECT_TRUE(target.initialized[2]);
    EXPECT_EQ(run.operationStarts, 1);
    EXPECT_FALSE(Contains(run.messages, "Wait for Active IOServer"));
    EXPECT_TRUE(Contains(run.messages, "Initializing on Server_2: Mimic Variable"));
    EXPECT_EQ(run.ownSlots, std::vector<int32_t>{2});
    EXPECT_TRUE(Contains(target.calls, "tz 2"));
    EXPECT_TRUE(Contains(target.calls, "start 1 10.0.0.1"));
    // The unset third slot is started too, with an empty address, hence the trailing space in the
    // recorded call.
    EXPECT_TRUE(Contains(target.calls, "start 3 "));
}

TEST(ServerInitSequence, FailedStepRunsTheRestWithoutPausesAndLeavesTheServerUninitialised)
{
    ScriptedTarget target;
    target.answeringPings = {1};
    target.lastChanges[1] = {{u"x", 0}};
    // Step 0 fails, and the rest must still be called: steps reaches kStepCount although the
    // server ends up not initialised.
    target.failingSteps = {{1, 0}};
    Recorded run;
    ServerInitSequence::Settings settings = TwoServers();
    settings.servers[1] = {};
    ServerInitSequence(target, settings, run, run).Run();

    EXPECT_EQ(target.steps[1], ServerInitSequence::kStepCount);
    EXPECT_FALSE(target.initialized[1]);
    const auto stepWaits = std::count_if(run.waits.begin(), run.waits.end(),
                                         [](const auto& wait) { return wait.first.rfind("Initializing on", 0) == 0; });
    // Only one wait follows a step message, so the steps after the failure run without a pause.
    EXPECT_EQ(stepWaits, 1);
    // Nothing initialised: no wait for an active server, the frame starts.
    EXPECT_FALSE(Contains(run.messages, "Wait for Active IOServer"));
    EXPECT_EQ(run.operationStarts, 1);
}

TEST(ServerInitSequence, ServerWithItsFlagSetSkipsTheStepsAndTheActiveWaitIsBounded)
{
    ScriptedTarget target;
    target.answeringPings = {1};
    // Flag 1 means the server needs no steps: it counts as initialised without a single Initialize
    // call.
    target.lastChanges[1] = {{u"x", 1}};
    Recorded run;
    ServerInitSequence::Settings settings = TwoServers();
    settings.servers[1] = {};
    ServerInitSequence(target, settings, run, run).Run();

    EXPECT_EQ(target.steps[1], 0);
    EXPECT_TRUE(target.initialized[1]);
    EXPECT_EQ(run.steps, 0);
    EXPECT_TRUE(Contains(run.messages, "Wait for Active IOServer"));
    const auto activeWaits = std::count_if(run.waits.begin(), run.waits.end(),
                                           [](const auto& wait) { return wait.first == "Wait for Active IOServer"; });
    // activeFromCall is left at 0, so no server ever becomes active. The sequence gives up after
    // kActiveServerWaits waits and starts the main frame all the same.
    EXPECT_EQ(activeWaits, ServerInitSequence::kActiveServerWaits);
    EXPECT_EQ(run.operationStarts, 1);
}

TEST(ServerInitSequence, UnreachableServersCostTheirWaitsAndMessages)
{
    ScriptedTarget target;
    Recorded run;
    ServerInitSequence::Settings settings = TwoServers();
    settings.servers[2] = {true, "10.0.0.3", "LOCAL"};
    ServerInitSequence(target, settings, run, run).Run();
    // Order and durations are both fixed. A failed Server_1 holds the screen for 5000 ms, the
    // other two for 2000 ms each; with the connect and ping waits the whole list adds up to 14000
    // ms.
    const std::vector<std::pair<std::string, int32_t>> expected{
        {"Server_L: used!!!", 500},   {"Connect Server_1: 10.0.0.1", 500}, {"Ping to Server_1 failed", 1000},
        {"Server_1 failed...", 5000}, {"Connect Server_2: 10.0.0.2", 500}, {"Ping to Server_2 failed", 1000},
        {"Server_2 failed...", 2000}, {"Connect Server_L: 10.0.0.3", 500}, {"Ping to Server_L failed", 1000},
        {"Server_L failed...", 2000}};
    EXPECT_EQ(run.waits, expected);
    EXPECT_EQ(run.operationStarts, 1);
}

TEST(ServerInitSequence, ErrorTextAfterConnectIsShownAndTheServerStaysUninitialised)
{
    ScriptedTarget target;
    target.answeringPings = {1};
    // Ping and connect succeed here, so the text is the sign of the refusal; it must be shown with
    // the server's name in front, and no step may run.
    target.errors[1] = u"Access denied";
    Recorded run;
    ServerInitSequence::Settings settings = TwoServers();
    settings.servers[1] = {};
    ServerInitSequence(target, settings, run, run).Run();
    EXPECT_TRUE(Contains(run.messages, "Server_1: Access denied"));
    EXPECT_FALSE(target.initialized[1]);
    EXPECT_EQ(target.steps[1], 0);
}

TEST(ServerInitSequence, DatabasesAreWaitedForUntilTheyAgreeAndQuitEndsAnEndlessWait)
{
    {
        ScriptedTarget target;
        target.answeringPings = {1, 2};
        // Read in pairs the answers are A and B, then A and C, then B and B. Two pairs differ, so
        // the waiting message appears twice before the third pair ends the wait.
        target.lastChanges[1] = {{u"A", 0}, {u"A", 0}, {u"B", 1}};
        target.lastChanges[2] = {{u"B", 0}, {u"C", 0}, {u"B", 1}};
        Recorded run;
        ServerInitSequence(target, TwoServers(), run, run).Run();
        const auto rounds = std::count(run.messages.begin(), run.messages.end(),
                                       "Waiting to Synchronize Databases between Server_1 and Server_2");
        EXPECT_EQ(rounds, 2);
    }
    {
        // Never agreeing: only the operator's quit ends it, and then the
        // sequence ends without starting anything more.
        ScriptedTarget target;
        target.answeringPings = {1, 2};
        target.lastChanges[1] = {{u"A", 0}};
        target.lastChanges[2] = {{u"B", 0}};
        Recorded run;
        ServerInitSequence* self = nullptr;
        run.sequence = &self;
        run.cancelAfterWaits = 50;
        ServerInitSequence sequence(target, TwoServers(), run, run);
        // Has to be set before Run, since Sleep reaches the sequence through this pointer once the
        // 50th wait is noted.
        self = &sequence;
        sequence.Run();
        EXPECT_TRUE(sequence.IsCancelled());
        EXPECT_EQ(run.operationStarts, 0);
        // The cancel arrives inside the 50th wait, so a larger number would mean that the sequence
        // went on waiting after it.
        EXPECT_LE(run.waits.size(), 50U);
    }
}

TEST(ServerInitSequence, IndependentServersSkipTheDatabaseWait)
{
    ScriptedTarget target;
    target.answeringPings = {1, 2};
    // The same differing answers as in the endless wait above, but with no cancel arranged: a
    // sequence that compared the databases here would not return.
    target.lastChanges[1] = {{u"A", 0}};
    target.lastChanges[2] = {{u"B", 0}};
    Recorded run;
    ServerInitSequence::Settings settings = TwoServers();
    settings.independentServers = true;
    ServerInitSequence(target, settings, run, run).Run();
    EXPECT_FALSE(Contains(run.messages, "Retrieve Database Version Server_1"));
}

} // namespace
