/*
 * Runs CMPCEASPanel's poller against a simulated server and checks what it makes of the panel
 * configuration and the call channel. The tests load channel and panel texts into the server, let
 * the poller go through further cycles, and then look at the panel's getters, the count of page
 * requests and the server's call log. The log serves as the clock as well: a cycle is counted by
 * its read of the call channel. Forced statuses and delays on single methods bring about failed
 * and endless calls. The connection and the servers come from the fixture base, which has to be
 * set up before the panel and torn down after it.
 */
#include "connection/LocalDevices/CMPCEASPanel.h"

#include "connection/IoMethodTable.h"
#include "connection/ServerConnectionFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Short enough for many cycles in a test; the waits without a server or after a stop are multiples
// of it.
constexpr int32_t kRefreshTimeMs = 100;
constexpr int32_t kStationAddress = 21;
constexpr int32_t kStopHornChannel = 5001;
constexpr int32_t kCallChannel = 5002;
constexpr int32_t kAcknowledgeChannel = 5003;
constexpr auto kPatience = std::chrono::seconds(30);

// The three channels stand at a constant 0, so a value other than 0 seen later comes from a test
// or from the panel's own write.
constexpr const char* kChannels = R"(
[channel 5001]
tag = EASSTOP
kind = 3
digital = 1
profile = constant 0

[channel 5002]
tag = EASCALL
kind = 1
profile = constant 0

[channel 5003]
tag = EASACK
kind = 3
digital = 1
profile = constant 0
)";

bool WaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Builds the section for kStationAddress, the only panel the tests poll. The mask is eight decimal
// 32-bit words, separated by blanks. The call and acknowledge channels are fixed; the stop horn
// channel can be 0 for a panel without one.
std::string PanelText(int32_t stopHorn, const std::string& mask, int32_t dimming = 60, int32_t panelPc = 1)
{
    return "[eas panel " + std::to_string(kStationAddress) + "]\nstophorn = " + std::to_string(stopHorn) + "\ncall = "
        + std::to_string(kCallChannel) + "\nacknowledge = " + std::to_string(kAcknowledgeChannel) + "\ndimming = "
        + std::to_string(dimming) + "\npanelpc = " + std::to_string(panelPc) + "\nmask = " + mask + "\n";
}

class CMPCEASPanelTest : public ServerConnectionFixture {
protected:
    void SetUp() override
    {
        ServerConnectionFixture::SetUp();
        std::string error;
        ASSERT_TRUE(Server(1).LoadChannelText(kChannels, error)) << error;
        LoadPanel(PanelText(kStopHornChannel, "0 0 0 0 0 0 0 0"));
        // The panel gets its station address and its way to request the page as callbacks. The
        // page callback only counts and reports success.
        panel = std::make_unique<CMPCEASPanel>(
            *connection, kRefreshTimeMs, [] { return kStationAddress; },
            [this] {
                ++pageRequests;
                return true;
            });
    }

    void TearDown() override
    {
        // The panel was built on the fixture's connection, so it has to go while that connection
        // still exists.
        panel.reset();
        ServerConnectionFixture::TearDown();
    }

    void LoadPanel(const std::string& text)
    {
        std::string error;
        // A failed assertion leaves only this helper, not the test that called it; the test goes
        // on with the old text and fails at its next wait or comparison.
        ASSERT_TRUE(Server(1).LoadConfigurationText(text, error)) << error;
    }

    // Counts from the start of the log, so tests compare two counts instead of expecting an
    // absolute number.
    int Calls(int32_t position) const
    {
        int calls = 0;
        for (const auto& call : servers[0]->CallLog())
            calls += call.position == position ? 1 : 0;
        return calls;
    }

    // Waits until the poller has run this many more whole cycles.
    bool WaitForCycles(int cycles)
    {
        // The read of the call channel marks a cycle, so this works only while that read is
        // neither held back nor skipped. Reads that return a forced error are still logged and
        // count.
        const int before = Calls(IoPosition::GetChannelDataTest);
        return WaitUntil([&] { return Calls(IoPosition::GetChannelDataTest) >= before + cycles; });
    }

    void StartPolling()
    {
        Start({1});
        panel->Start();
        ASSERT_TRUE(WaitForCycles(1));
    }

    std::unique_ptr<CMPCEASPanel> panel;
    std::atomic<int> pageRequests{0};
};

TEST_F(CMPCEASPanelTest, CabinStateTableFollowsThePanelMask)
{
    struct Case {
        const char* mask;
        std::vector<int32_t> cabins;
    };
    // Cabin = 32 x word + bit, words counted from 0. In the first case 8 is bit 3 of word 0, cabin
    // 3, and 256 is bit 8 of word 6, cabin 6 x 32 + 8 = 200. 2147483648 in word 7 is bit 31, cabin
    // 255, the last one. A mask without bits yields cabin 0.
    const Case cases[] = {
        {"8 0 0 0 0 0 256 0", {3, 200}},
        {"0 0 0 0 0 0 0 0", {0}},
        {"1 0 0 0 0 0 0 2147483648", {0, 255}},
        {"0 1 0 0 0 0 0 0", {32}},
        {"4294967295 0 0 0 0 0 0 0", {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                      16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
    };
    // Before any configuration only entry 0 is set.
    GroupTable table = panel->GetCabinStateTable();
    EXPECT_EQ(table.entries[0], 3);
    EXPECT_EQ(table.entries[1], 0);

    StartPolling();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        LoadPanel(PanelText(kStopHornChannel, c.mask));
        // Two cycles, because the new text may arrive in the middle of one that has already
        // fetched the old.
        ASSERT_TRUE(WaitForCycles(2));
        GroupTable expected{};
        for (const int32_t cabin : c.cabins)
            expected.entries[cabin] = 3;
        table = panel->GetCabinStateTable();
        // Compares the whole table, so an entry set for a cabin that is not in the mask fails as
        // well.
        EXPECT_EQ(std::memcmp(&table, &expected, sizeof table), 0);
    }

    // The panel is named by the station address.
    std::vector<uint8_t> request;
    // Keeps the request of the last such call.
    for (const auto& call : Server(1).CallLog()) {
        if (call.position == IoPosition::GetPanelEASChannelConfig)
            request = call.request;
    }
    ASSERT_EQ(request.size(), 4u);
    int32_t sent = 0;
    // Copied out, since the bytes of the request carry no alignment for an int32_t.
    std::memcpy(&sent, request.data(), sizeof sent);
    EXPECT_EQ(sent, kStationAddress);
}

TEST_F(CMPCEASPanelTest, ConfigurationIsKeptWholeAndAFailedReadKeepsIt)
{
    EXPECT_FALSE(panel->IsLinkedToPanelPc());
    StartPolling();
    LoadPanel(PanelText(kStopHornChannel, "8 0 0 0 0 0 256 0", 77, 1));
    // 77 differs from the 60 loaded in SetUp, so seeing it proves that the new text, mask
    // included, has been taken over.
    ASSERT_TRUE(WaitUntil([&] { return panel->GetPanelPcDimming() == 77; }));
    EXPECT_TRUE(panel->IsRunning());
    EXPECT_TRUE(panel->IsLinkedToPanelPc());
    const EasChannelConfig kept = panel->GetPanelConfiguration();
    EXPECT_EQ(kept.stopHornCommandChannel, kStopHornChannel);
    EXPECT_EQ(kept.callChannel, kCallChannel);
    EXPECT_EQ(kept.acknowledgeCommandChannel, kAcknowledgeChannel);
    const GroupTable table = panel->GetCabinStateTable();

    // From here each configuration read reports status 5. The text loaded next differs in dimming,
    // link and mask, so taking over any part of it would show in the comparisons below.
    Server(1).SetForcedStatus(IoPosition::GetPanelEASChannelConfig, 5, IoServerSimulator::ForcedMode::AfterApplying);
    LoadPanel(PanelText(kStopHornChannel, "0 0 0 0 0 0 0 0", 12, 0));
    ASSERT_TRUE(WaitForCycles(3));
    const EasChannelConfig after = panel->GetPanelConfiguration();
    EXPECT_EQ(std::memcmp(&after, &kept, sizeof after), 0);
    const GroupTable tableAfter = panel->GetCabinStateTable();
    EXPECT_EQ(std::memcmp(&tableAfter, &table, sizeof table), 0);

    Server(1).ClearForcedStatus(IoPosition::GetPanelEASChannelConfig);
    // The text was loaded during the failures; the first read that succeeds brings it in without
    // loading it again.
    ASSERT_TRUE(WaitUntil([&] { return panel->GetPanelPcDimming() == 12; }));
    EXPECT_FALSE(panel->IsLinkedToPanelPc());
}

TEST_F(CMPCEASPanelTest, CallChannelRaisesTheEasPageOncePerRise)
{
    struct Step {
        double value;
        int requests; // in all, after the step
    };
    // From 0, the value 1 requests the page and the following 2 requests it once more. Falling to
    // 1 and rising to 2 again adds nothing until the channel has been at 0. 3 requests nothing,
    // 1.5 after 1 is no new call, and 2.75 after 0 is one.
    const Step steps[] = {
        {0, 0}, {1, 1}, {2, 2}, {1, 2}, {2, 2}, {0, 2}, {2, 3}, {3, 3}, {1, 4}, {1.5, 4}, {0, 4}, {2.75, 5},
    };
    StartPolling();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.value);
        ASSERT_TRUE(Server(1).SetChannelValue(kCallChannel, step.value));
        ASSERT_TRUE(WaitForCycles(2));
        EXPECT_EQ(pageRequests.load(), step.requests);
    }

    // A call channel that cannot be read counts as no call.
    Server(1).SetForcedStatus(IoPosition::GetChannelDataTest, 5, IoServerSimulator::ForcedMode::AfterApplying);
    ASSERT_TRUE(WaitForCycles(2));
    Server(1).ClearForcedStatus(IoPosition::GetChannelDataTest);
    ASSERT_TRUE(WaitForCycles(2));
    EXPECT_EQ(pageRequests.load(), 6);
}

TEST_F(CMPCEASPanelTest, CommandChannelsAreSwitchedOn)
{
    StartPolling();
    // The channel numbers come from the configuration read by the poller, and channel 0 would
    // succeed without doing anything.
    ASSERT_TRUE(WaitUntil([&] { return panel->GetPanelConfiguration().acknowledgeCommandChannel != 0; }));

    const std::pair<std::function<bool()>, int32_t> switches[] = {
        {[&] { return panel->SwitchOnCommandChannel(); }, kAcknowledgeChannel},
        {[&] { return panel->SwitchOnStopHornChannel(); }, kStopHornChannel},
    };
    for (const auto& [switchOn, channel] : switches) {
        SCOPED_TRACE(channel);
        // A copy taken before the switch, to compare with the record the panel sends.
        const _CHANUPDATERECORD before = *Server(1).ChannelRecord(channel);
        EXPECT_EQ(before.value, 0.0);
        ASSERT_TRUE(switchOn());
        EXPECT_EQ(Server(1).ChannelRecord(channel)->value, 1.0);

        // The record read is sent back with the whole status word 1.
        std::vector<uint8_t> request;
        for (const auto& call : Server(1).CallLog()) {
            if (call.position == IoPosition::SetChannelData)
                request = call.request;
        }
        // Four bytes of channel number, followed directly by the record.
        ASSERT_EQ(request.size(), 4u + sizeof(_CHANUPDATERECORD));
        int32_t sentChannel = 0;
        _CHANUPDATERECORD sent{};
        std::memcpy(&sentChannel, request.data(), sizeof sentChannel);
        std::memcpy(&sent, request.data() + 4, sizeof sent);
        EXPECT_EQ(sentChannel, channel);
        EXPECT_EQ(sent.status, 1);
        EXPECT_EQ(sent.timeStamp, before.timeStamp);
        // The value goes back as it was read, 0, and yet the server's value becomes 1: the status
        // word carries the switch, not the value.
        EXPECT_EQ(sent.value, before.value);
    }

    // A read that fails sends nothing.
    Server(1).SetForcedStatus(IoPosition::UpdateChannelData, 5, IoServerSimulator::ForcedMode::AfterApplying);
    // Switching reads the record first and writes second; the unchanged count shows that the
    // failed read stopped it before the write.
    const int writes = Calls(IoPosition::SetChannelData);
    EXPECT_FALSE(panel->SwitchOnCommandChannel());
    EXPECT_EQ(Calls(IoPosition::SetChannelData), writes);
    Server(1).ClearForcedStatus(IoPosition::UpdateChannelData);
    // A refused write is the answer.
    Server(1).SetForcedStatus(IoPosition::SetChannelData, 5);
    EXPECT_FALSE(panel->SwitchOnStopHornChannel());
    Server(1).ClearForcedStatus(IoPosition::SetChannelData);

    // Channel 0 is no channel: success without a remote call.
    LoadPanel(PanelText(0, "0 0 0 0 0 0 0 0"));
    // Waits for the poller to fetch the 0, as the switch uses the configuration held by the panel.
    ASSERT_TRUE(WaitUntil([&] { return panel->GetPanelConfiguration().stopHornCommandChannel == 0; }));
    const int reads = Calls(IoPosition::UpdateChannelData);
    EXPECT_TRUE(panel->SwitchOnStopHornChannel());
    EXPECT_EQ(Calls(IoPosition::UpdateChannelData), reads);
}

TEST_F(CMPCEASPanelTest, WaitsForAnActiveServerAndStopsWithinItsWait)
{
    // No server yet: the poller waits and a stop ends it.
    panel->Start();
    EXPECT_TRUE(panel->IsRunning());
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kRefreshTimeMs));
    // The poller runs but has no server to ask, so the log stays without a configuration call for
    // three refresh times.
    EXPECT_EQ(Calls(IoPosition::GetPanelEASChannelConfig), 0);
    panel->Stop();
    EXPECT_FALSE(panel->IsRunning());

    // With a server it polls; a stop forgets the configuration and the
    // cabins it gave.
    LoadPanel(PanelText(kStopHornChannel, "8 0 0 0 0 0 0 0"));
    StartPolling();
    ASSERT_TRUE(WaitUntil([&] { return panel->GetCabinStateTable().entries[3] == 3; }));
    EXPECT_TRUE(panel->IsLinkedToPanelPc());
    panel->Stop();
    EXPECT_FALSE(panel->IsRunning());
    EXPECT_FALSE(panel->IsLinkedToPanelPc());
    const EasChannelConfig zero{};
    const EasChannelConfig kept = panel->GetPanelConfiguration();
    EXPECT_EQ(std::memcmp(&kept, &zero, sizeof zero), 0);
    // Taken after the stop has returned; a worker still polling would raise it within the three
    // refresh times.
    const int calls = Calls(IoPosition::GetPanelEASChannelConfig);
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * kRefreshTimeMs));
    EXPECT_EQ(Calls(IoPosition::GetPanelEASChannelConfig), calls);

    // Started again on a panel without bits, entry 0 is the one cabin.
    LoadPanel(PanelText(kStopHornChannel, "0 0 0 0 0 0 0 0"));
    panel->Start();
    ASSERT_TRUE(WaitForCycles(2));
    const GroupTable table = panel->GetCabinStateTable();
    EXPECT_EQ(table.entries[0], 3);
    // Cabin 3 belonged to the run before the stop and must not come back with the new one.
    EXPECT_EQ(table.entries[3], 0);
}

// The server holds the configuration call as long as a call may take: the
// stop (USEMPCEASPANEL switched off, the exit) leaves it in hand instead of
// holding the GUI thread until it ends.
class CMPCEASPanelLongCallTest : public CMPCEASPanelTest {
protected:
    // Ten minutes, far beyond the 30 s of kPatience: a stop that waited for the call could not
    // pass. The fixture's call time-out is raised to the same length, so the call does not end
    // early by timing out.
    static constexpr int64_t kLongCallMs = 600000;
    int64_t CallTimeoutMs() const override { return kLongCallMs; }
};

TEST_F(CMPCEASPanelLongCallTest, AStopDoesNotWaitForTheCallInHand)
{
    Server(1).SetMethodDelayMs(IoPosition::GetPanelEASChannelConfig, kLongCallMs);
    Start({1});
    panel->Start();
    // Makes sure the call is already with the server, so the stop does not simply come before it.
    ASSERT_TRUE(WaitUntil([this] { return Calls(IoPosition::GetPanelEASChannelConfig) > 0; }));

    std::atomic<bool> stopped{false};
    // Runs on a thread of its own, so that a stop that hangs is reported by the wait below instead
    // of hanging the test.
    std::thread stop([&] {
        panel->Stop();
        stopped = true;
    });
    // Expected, not asserted: an assertion would return past the join, and destroying a joinable
    // thread ends the process. The delays are released first for the same reason, as they let a
    // hanging stop and its join finish.
    EXPECT_TRUE(WaitUntil([&] { return stopped.load(); })) << "the stop waits for the call the server holds";
    EXPECT_FALSE(panel->IsRunning());
    Server(1).ReleaseDelays();
    stop.join();
}

} // namespace
