// A release the servers refuse (a pulse's second value, a lock's 0, a held
// button's release) is held and written again at each tick until a server
// takes it, whatever ended the pulse, the lock or the press and however long
// the refusal lasts.

#include "Mimics/DrawingLib/Host/HeldControls.h"
#include "StationActionHost.h"
#include "SwitchOverConnection.h"
#include "TestSupport/ServerSwitchKeyForTests.h"
#include "app/ChannelWriteLog.h"
#include "connection/IoMethodTable.h"
#include "frame/start/ServerSelection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace StationActionTests {
namespace {

using namespace Drawing;

constexpr int32_t kPulsed = 601;
constexpr int32_t kAnalogPulsed = 602;
constexpr int32_t kLocked = 603;
constexpr uint32_t kTickMs = 1000;

// The station over a redundant pair, the main server preferred, as the
// station's one server switch finds them.
class RefusedReleaseTest : public StationActionHost {
protected:
    void SetUp() override
    {
        StationActionHost::SetUp();
        ASSERT_TRUE(LoginAs(u"Operator", u"op"));
        Start({2});
        connection->EnterRedundancyMode();
        connection->SetPreferredServer(ServerSwitchKeyForTests::Key(), 0);
    }
    void Refuse(bool refused)
    {
        for (const int32_t slot : {1, 2}) {
            if (refused)
                Server(slot).SetForcedStatus(IoPosition::SetChannelData, E_FAIL);
            else
                Server(slot).ClearForcedStatus(IoPosition::SetChannelData);
        }
    }
    void Reach(bool reachable)
    {
        for (const int32_t slot : {1, 2}) {
            pinger.SetReachable(Address(slot), reachable);
            RunCycle(slot);
        }
    }
    double Value(int32_t slot, int32_t channel) { return Server(slot).ChannelRecord(channel)->value; }
};

TEST_F(RefusedReleaseTest, ARefusedReleaseIsWrittenAgainUntilEveryServerHoldsIt)
{
    SwitchOverConnection servers(*connection, app->GetHeldControls());
    std::optional<ServerSelection> selection;
    const struct {
        const char* what;
        std::string action;
        int32_t channel;
        double held;
        double release;
        bool lock;
        // What ends the pulse or the lock, its release refused.
        std::function<void()> end;
        // The server the station writes to once the release is due.
        int32_t writtenTo = 1;
    } holds[] = {
        {"a pulse stopped by a server switch", "<PulseChannelClickAction ChannelNumber=\"601\" PulseLength=\"30000\"/>",
         kPulsed, 1.0, 0.0, false,
         [&] {
             // The pair's back-up holds the output as the main one does.
             ASSERT_TRUE(Server(2).SetChannelValue(kPulsed, 1.0));
             selection->SelectServer(1);
         },
         2},
        {"a pulse high", "<PulseChannelClickAction ChannelNumber=\"601\"/>", kPulsed, 1.0, 0.0, false,
         [this] { scheduler.AdvanceBy(1000); }},
        {"a pulse low", "<PulseChannelClickAction ChannelNumber=\"601\" PulseType=\"pulsetypelow\"/>", kPulsed, 0.0,
         1.0, false, [this] { scheduler.AdvanceBy(1000); }},
        {"an analog pulse",
         "<PulseAnalogChannelClickAction ChannelNumber=\"602\" PulseLength=\"500\" BPValue=\"75\" BRValue=\"20\"/>",
         kAnalogPulsed, 75.0, 20.0, false, [this] { scheduler.AdvanceBy(500); }},
        {"a lock at its end", "<LockChannelClickAction ChannelNumber=\"603\" LockDuration=\"3\"/>", kLocked, 1.0, 0.0,
         true, [this] { scheduler.AdvanceBy(kTickMs); }},
        {"a lock stopped by its page going", "<LockChannelClickAction ChannelNumber=\"603\" LockDuration=\"30\"/>",
         kLocked, 28.0, 0.0, true, [this] { UnloadPage(); }},
        {"a lock stopped by a server switch", "<LockChannelClickAction ChannelNumber=\"603\" LockDuration=\"30\"/>",
         kLocked, 28.0, 0.0, true,
         [&] {
             // The pair's back-up holds the lock as the main one does.
             ASSERT_TRUE(Server(2).SetChannelValue(kLocked, 28.0));
             selection->SelectServer(1);
         },
         2},
    };
    enum class Refusal { Once, ThreeTimes, UntilEveryServerIsLost };
    const struct {
        const char* what;
        Refusal refusal;
    } refusals[] = {
        {"refused once", Refusal::Once},
        {"refused three times", Refusal::ThreeTimes},
        {"refused until every server is lost", Refusal::UntilEveryServerIsLost},
    };
    for (const auto& hold : holds) {
        for (const auto& refusal : refusals) {
            SCOPED_TRACE(std::string(hold.what) + ", " + refusal.what);
            connection->SetPreferredServer(ServerSwitchKeyForTests::Key(), 0);
            selection.emplace(ServerSelection::Services{.server = servers, .followUp = servers, .channels = servers});
            for (const int32_t slot : {1, 2})
                ASSERT_TRUE(Server(slot).SetChannelValue(hold.channel, hold.release));
            LoadPage("<Button X=\"0\" Y=\"0\" Width=\"100\" Height=\"30\"><ClickActions>" + hold.action
                     + "</ClickActions></Button>");
            Click();
            // A lock counts down to what it holds when the refusal starts.
            if (hold.lock)
                scheduler.AdvanceBy(2 * kTickMs);
            ASSERT_EQ(Value(1, hold.channel), hold.held);

            app->refusedReleases.clear();
            Refuse(true);
            hold.end();
            EXPECT_EQ(Value(hold.writtenTo, hold.channel), hold.held) << "a refused release landed";
            EXPECT_TRUE(app->GetHeldControls().AnyHeld()) << "a refused release is no longer held";
            if (refusal.refusal == Refusal::ThreeTimes)
                scheduler.AdvanceBy(2 * kTickMs);
            if (refusal.refusal == Refusal::UntilEveryServerIsLost) {
                Reach(false);
                scheduler.AdvanceBy(2 * kTickMs);
            }
            EXPECT_EQ(Value(hold.writtenTo, hold.channel), hold.held);
            if (hold.lock) {
                EXPECT_EQ(app->GetLockedChannels().count(kLocked), 1u) << "the station let go of a lock still held";
            }
            Refuse(false);
            if (refusal.refusal == Refusal::UntilEveryServerIsLost)
                Reach(true);
            scheduler.AdvanceBy(kTickMs);
            // Through a server switch the release reaches the server that
            // took the press as well as the one chosen.
            for (const int32_t slot : {1, 2})
                EXPECT_EQ(Value(slot, hold.channel), hold.release) << "server " << slot;
            EXPECT_EQ(app->GetLockedChannels().count(kLocked), 0u);
            EXPECT_FALSE(app->GetHeldControls().AnyHeld());
            EXPECT_EQ(app->refusedReleases, (std::vector<std::pair<int32_t, double>>{{hold.channel, hold.release}}))
                << "the refusal is said once";
            // Taken once, it is written no more.
            ClearCallLogs();
            scheduler.AdvanceBy(5 * kTickMs);
            EXPECT_TRUE(WrittenValues(Server(1)).empty());
            EXPECT_TRUE(WrittenValues(Server(2)).empty());
            UnloadPage();
        }
    }
}

// A press whose write failed may have landed all the same: the station
// cannot tell a lost answer from a refusal. It writes the press's release,
// held until a server takes it, and starts no pulse and no countdown.
TEST_F(RefusedReleaseTest, AFailedPressIsReleasedAndStartsNothing)
{
    const struct {
        const char* what;
        std::string action;
        int32_t channel;
        double press;
        double release;
        const char* failure;
    } presses[] = {
        {"a pulse", "<PulseChannelClickAction ChannelNumber=\"601\"/>", kPulsed, 1.0, 0.0,
         "Could not write 1 to channel 601 (Unspecified error)."},
        {"an analog pulse",
         "<PulseAnalogChannelClickAction ChannelNumber=\"602\" PulseLength=\"500\" BPValue=\"75\" BRValue=\"20\"/>",
         kAnalogPulsed, 75.0, 20.0, "Could not write 75 to analog channel 602 (Unspecified error)."},
        {"a lock", "<LockChannelClickAction ChannelNumber=\"603\" LockDuration=\"30\"/>", kLocked, 30.0, 0.0,
         "Could not write value 30 to channel 603 (Unspecified error)."},
    };
    const struct {
        const char* what;
        IoServerSimulator::ForcedMode mode;
    } failures[] = {
        {"refused", IoServerSimulator::ForcedMode::Refused},
        {"its answer lost", IoServerSimulator::ForcedMode::AfterApplying},
    };
    for (const auto& press : presses) {
        for (const auto& failure : failures) {
            SCOPED_TRACE(std::string(press.what) + ", " + failure.what);
            ASSERT_TRUE(Server(1).SetChannelValue(press.channel, press.release));
            LoadPage("<Button X=\"0\" Y=\"0\" Width=\"100\" Height=\"30\"><ClickActions>" + press.action
                     + "</ClickActions></Button>");
            app->refusedReleases.clear();
            ClearCallLogs();
            Server(1).SetForcedStatus(IoPosition::SetChannelData, E_FAIL, failure.mode);
            Click();
            EXPECT_EQ(Messages(), std::vector<std::string>{press.failure});
            EXPECT_TRUE(app->GetHeldControls().AnyHeld()) << "the failed press's release is not held";
            scheduler.AdvanceBy(2 * kTickMs);
            Server(1).ClearForcedStatus(IoPosition::SetChannelData);
            scheduler.AdvanceBy(kTickMs);
            EXPECT_EQ(Value(1, press.channel), press.release);
            EXPECT_FALSE(app->GetHeldControls().AnyHeld());
            EXPECT_EQ(scheduler.GetTimerCount(), 0u) << "a pulse or a countdown was started";
            EXPECT_EQ(app->GetLockedChannels().count(press.channel), 0u);
            scheduler.AdvanceBy(40 * kTickMs);
            // The press, then its release until taken: no countdown value, no
            // second value a pulse length later.
            const std::vector<double> written = WrittenValues(Server(1));
            const auto releases
                = std::find_if(written.begin(), written.end(), [&](double value) { return value != press.press; });
            ASSERT_NE(releases, written.begin()) << "the press was not written";
            ASSERT_NE(releases, written.end()) << "no release was written";
            EXPECT_EQ(std::vector<double>(releases, written.end()),
                      std::vector<double>(written.end() - releases, press.release));
            EXPECT_EQ(app->refusedReleases, (std::vector<std::pair<int32_t, double>>{{press.channel, press.release}}));
            UnloadPage();
        }
    }
}

// "Run while held": the press writes 1, the release 0.
const std::string kRunWhileHeldButton
    = "<Button X=\"0\" Y=\"0\" Width=\"100\" Height=\"30\"><MouseButtonDownActions><SetChannelValueClickAction "
      "ChannelNumber=\"601\" Value=\"1\" SetValueType=\"Set Value\"/></MouseButtonDownActions><ClickActions>"
      "<SetChannelValueClickAction ChannelNumber=\"601\" Value=\"0\" SetValueType=\"Set Value\"/></ClickActions>"
      "</Button>";

TEST_F(RefusedReleaseTest, AHeldButtonsRefusedReleaseIsWrittenAgainUntilEveryServerHoldsIt)
{
    SwitchOverConnection servers(*connection, app->GetHeldControls());
    std::optional<ServerSelection> selection;
    const auto press = [this] {
        Button* button = PageButton();
        ASSERT_NE(button, nullptr);
        Element* captured = nullptr;
        button->OnMouseDown(&window, true, 1.0f, 1.0f, captured);
    };
    const struct {
        const char* what;
        // What ends the press, its release refused.
        std::function<void()> end;
        // The server the station writes to once the release is due.
        int32_t writtenTo = 1;
    } ends[] = {
        {"released", [this] { Click(); }},
        {"lost (a box took the pointer)", [this] { PageButton()->OnCaptureLost(&window); }},
        {"released, then its page goes",
         [this] {
             Click();
             UnloadPage();
         }},
        {"released after a server switch",
         [&] {
             // The pair's back-up holds the output as the main one does.
             ASSERT_TRUE(Server(2).SetChannelValue(kPulsed, 1.0));
             selection->SelectServer(1);
             Click();
         },
         2},
    };
    enum class Refusal { Once, ThreeTimes, UntilEveryServerIsLost };
    const struct {
        const char* what;
        Refusal refusal;
    } refusals[] = {
        {"refused once", Refusal::Once},
        {"refused three times", Refusal::ThreeTimes},
        // As while the server's check fails: the station takes it as lost.
        {"every server lost before the release", Refusal::UntilEveryServerIsLost},
    };
    for (const auto& end : ends) {
        for (const auto& refusal : refusals) {
            SCOPED_TRACE(std::string(end.what) + ", " + refusal.what);
            connection->SetPreferredServer(ServerSwitchKeyForTests::Key(), 0);
            selection.emplace(ServerSelection::Services{.server = servers, .followUp = servers, .channels = servers});
            for (const int32_t slot : {1, 2})
                ASSERT_TRUE(Server(slot).SetChannelValue(kPulsed, 0.0));
            LoadPage(kRunWhileHeldButton);
            press();
            ASSERT_EQ(Value(1, kPulsed), 1.0);

            app->refusedReleases.clear();
            if (refusal.refusal == Refusal::UntilEveryServerIsLost)
                Reach(false);
            else
                Refuse(true);
            end.end();
            EXPECT_EQ(Value(end.writtenTo, kPulsed), 1.0) << "a refused release landed";
            EXPECT_TRUE(app->GetHeldControls().AnyHeld()) << "a refused release is no longer held";
            EXPECT_EQ(Messages().size(), 1u) << "the operator is told the release was not written";
            if (refusal.refusal != Refusal::Once)
                scheduler.AdvanceBy(3 * kTickMs);
            EXPECT_EQ(Value(end.writtenTo, kPulsed), 1.0);
            Refuse(false);
            Reach(true);
            scheduler.AdvanceBy(kTickMs);
            // Through a server switch the release reaches the server that
            // took the press as well as the one chosen.
            for (const int32_t slot : {1, 2})
                EXPECT_EQ(Value(slot, kPulsed), 0.0) << "server " << slot;
            EXPECT_FALSE(app->GetHeldControls().AnyHeld());
            EXPECT_EQ(app->refusedReleases, (std::vector<std::pair<int32_t, double>>{{kPulsed, 0.0}}))
                << "the refusal is said once";
            EXPECT_TRUE(Messages().empty());
            // Taken once, it is written no more.
            ClearCallLogs();
            scheduler.AdvanceBy(5 * kTickMs);
            EXPECT_TRUE(WrittenValues(Server(1)).empty());
            EXPECT_TRUE(WrittenValues(Server(2)).empty());
            UnloadPage();
        }
    }
}

// The next press writes anew: the release held from the last one does not
// land on it.
TEST_F(RefusedReleaseTest, AHeldButtonsHeldReleaseEndsWithTheNextPress)
{
    ASSERT_TRUE(Server(1).SetChannelValue(kPulsed, 0.0));
    LoadPage(kRunWhileHeldButton);
    Element* captured = nullptr;
    PageButton()->OnMouseDown(&window, true, 1.0f, 1.0f, captured);
    Refuse(true);
    Click();
    ASSERT_TRUE(app->GetHeldControls().AnyHeld());
    Refuse(false);
    PageButton()->OnMouseDown(&window, true, 1.0f, 1.0f, captured);
    EXPECT_FALSE(app->GetHeldControls().AnyHeld());
    scheduler.AdvanceBy(5 * kTickMs);
    EXPECT_EQ(Value(1, kPulsed), 1.0) << "the last press's release landed on the next press";
    Click();
    EXPECT_EQ(Value(1, kPulsed), 0.0);
}

} // namespace
} // namespace StationActionTests
