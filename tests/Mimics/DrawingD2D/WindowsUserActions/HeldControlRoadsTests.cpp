#include "StationActionHost.h"
#include "SwitchOverConnection.h"

#include "Mimics/DrawingD2D/PlayArea.h"
#include "Mimics/DrawingLib/Elements/FloatingFrame.h"
#include "Mimics/DrawingLib/Elements/FrameElement.h"
#include "Mimics/DrawingLib/Elements/NavFrame.h"
#include "Mimics/DrawingLib/Host/HeldControls.h"
#include "TestSupport/ServerSwitchKeyForTests.h"
#include "app/ChannelWriteLog.h"
#include "app/desktop/MessagePreFilter.h"
#include "app/desktop/UserActivity.h"
#include "connection/CServerConnection.h"
#include "connection/LocalDevices/CNMEA_inReplayLogHandler.h"
#include "connection/LocalDevices/NmeaSentence.h"
#include "connection/LocalDevices/PseudoTerminal.h"
#include "connection/LocalDevices/ServerReplayCommands.h"
#include "frame/start/IIndependentServerChannels.h"
#include "frame/start/IServerPreference.h"
#include "frame/start/IServerSwitchFollowUp.h"
#include "frame/start/ServerSelection.h"

#include <QEvent>
#include <QWidget>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace StationActionTests {
namespace {

using namespace Drawing;

constexpr int32_t kPump = 601;

// The pump runs while its button is held: the press writes 1, the release 0.
const std::string kHeldButton = "<Button X=\"0\" Y=\"0\" Width=\"60\" Height=\"30\" Text=\"Pump: run while held\">"
                                "<MouseButtonDownActions><SetChannelValueClickAction ChannelNumber=\"601\" "
                                "Value=\"1\" SetValueType=\"Set Value\"/></MouseButtonDownActions>"
                                "<ClickActions><SetChannelValueClickAction ChannelNumber=\"601\" Value=\"0\" "
                                "SetValueType=\"Set Value\"/></ClickActions></Button>";

std::string PageText(int width, int height, const std::string& children)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ProjectRootElement Width=\"" + std::to_string(width)
        + "\" Height=\"" + std::to_string(height) + "\"><Children>" + children + "</Children></ProjectRootElement>";
}

// The page view's password check, answered by the test.
class AnsweringPlayArea final : public Windows::PlayArea {
public:
    using PlayArea::PlayArea;
    int32_t CheckUserActionPermission(IContainer*, Element*) override { return answer; }
    int32_t answer = 1;
};

struct ReleaseArea {
    void operator()(AnsweringPlayArea* area) const { area->Release(); }
};

// A page of 200 x 100 shown at zoom 2 in a real play window over the
// application and the simulated server: the held button on the page at
// (0, 0), the same button in a pop-up (opened above the owner at (80, 60),
// it lies at (70, 30)) and in an embedded frame at (100, 0).
class HeldControlRoadsTest : public StationActionHost {
protected:
    void SetUp() override
    {
        StationActionHost::SetUp();
        ASSERT_TRUE(LoginAs(u"Operator", u"op"));
        folder = std::filesystem::temp_directory_path()
            / ("held-roads-" + std::to_string(static_cast<long long>(::getpid())));
        std::filesystem::create_directories(folder);
        Write("Popup.vemx", PageText(60, 30, kHeldButton));
        Write("Other.vemx", PageText(60, 30, ""));
        ASSERT_TRUE(Server(1).SetChannelValue(kPump, 0.0));
    }
    void TearDown() override
    {
        Close();
        std::filesystem::remove_all(folder);
        StationActionHost::TearDown();
    }

    void Write(const std::string& name, const std::string& text)
    {
        std::ofstream(folder / name, std::ios::binary) << text;
    }
    StringBuffer PathOf(const std::string& name) const
    {
        return StringBuffer(platform::ToUtf16((folder / name).string()));
    }

    // more: further elements, after the held button, the rectangle and the
    // embedded frame.
    void Open(const std::string& more = {})
    {
        Close();
        shown = std::make_unique<TestSupport::FakeProject>(
            PageText(200, 100,
                     kHeldButton + "<Rectangle X=\"80\" Y=\"60\" Width=\"40\" Height=\"20\"/>"
                         + "<Frame X=\"100\" Y=\"0\" Width=\"60\" Height=\"30\" Path=\""
                         + platform::ToUtf8(std::u16string(PathOf("Popup.vemx").View())) + "\"/>" + more));
        parent = std::make_unique<QWidget>();
        parent->resize(400, 200);
        area.reset(new AnsweringPlayArea(
            parent.get(), PixelRect{0, 0, 400, 200}, app.get(), shown.get(), [] { return int64_t{1000}; },
            std::make_unique<platform::HeadlessMessageBox>()));
        area->ZoomToRect(Rect(0, 0, 200, 100), 0, 0, false);
        popup = MakeObject<FloatingFrame>();
        popup->SetPath(PathOf("Popup.vemx"));
        popup->LoadContent();
    }
    void Close()
    {
        navFrame.Reset();
        area.reset();
        parent.reset();
        popup.Reset();
        shown.reset();
    }
    Element* Child(std::size_t n) const { return shown->Root()->GetChildren().at(n).Get(); }
    // The replay input on a line of the test's, replaying once its first
    // sentence came, through a server switch (switchServers), then ended as
    // at the program's end.
    void ReplayThroughTheSwitch(const std::function<void()>& switchServers);
    FrameElement* EmbeddedFrame() const { return dynamic_cast<FrameElement*>(Child(2)); }
    void ShowPopup(uint32_t autoCloseSeconds)
    {
        area->ShowFloatingFrame(popup.Get(), dynamic_cast<RectangularElement*>(Child(1)), {0, 0}, 0, autoCloseSeconds);
    }
    // Page points in window pixels.
    void Press(float x, float y)
    {
        area->OnMouseDown(Windows::PlayArea::kLeftButton, 0, static_cast<int32_t>(x * 2), static_cast<int32_t>(y * 2));
    }
    void Up(float x, float y)
    {
        area->OnMouseUp(Windows::PlayArea::kLeftButton, 0, static_cast<int32_t>(x * 2), static_cast<int32_t>(y * 2));
    }
    double Pump() { return Server(1).ChannelRecord(kPump)->value; }

    std::filesystem::path folder;
    std::unique_ptr<TestSupport::FakeProject> shown;
    std::unique_ptr<QWidget> parent;
    std::unique_ptr<AnsweringPlayArea, ReleaseArea> area;
    ObjectRef<FloatingFrame> popup;
    ObjectRef<NavFrame> navFrame;
};

// Every road by which a held button can lose its release ends the hold with
// its release: the pump's 0 is written once, to the server that took the
// press, and a release that comes late writes nothing more.
TEST_F(HeldControlRoadsTest, EveryRoadEndsTheHoldWithItsReleaseWrittenOnce)
{
    UserActivity activity(*stationServices);
    MessagePreFilter::Services filterServices{};
    filterServices.endHeldPresses = [this] { app->GetHeldControls().EndPresses(); };
    MessagePreFilter preFilter(activity, filterServices);
    enum class Where { Page, Popup, EmbeddedFrame, NavigationFrame };
    const struct {
        const char* what;
        Where where;
        std::function<void()> road;
    } roads[] = {
        {"the release", Where::Page, [] {}},
        {"the page stopped", Where::Page, [this] { shown->StopPlay(); }},
        {"the next press came first", Where::Page, [this] { Press(190, 90); }},
        {"the release's password refused", Where::Page, [this] { area->answer = 0; }},
        {"user actions locked during the hold", Where::Page, [this] { shown->Root()->SetUserActionsLocked(true); }},
        {"another window blocked the main one", Where::Page,
         [&] {
             QEvent blocked(QEvent::WindowBlocked);
             preFilter.eventFilter(parent.get(), &blocked);
         }},
        {"the station let go of everything (server switch, exit, power-off)", Where::Page,
         [this] { app->GetHeldControls().EndAll(); }},
        {"the pop-up's auto-close", Where::Popup, [this] { scheduler.AdvanceBy(2100); }},
        {"the pop-up closed by another", Where::Popup, [this] { area->CloseFloatingFrame(popup.Get()); }},
        {"the pop-up's owner removed", Where::Popup, [this] { shown->Root()->RemoveChild(Child(1)); }},
        {"the embedded frame's page replaced", Where::EmbeddedFrame,
         [this] { EmbeddedFrame()->SetPath(PathOf("Other.vemx")); }},
        {"the embedded frame's page unloaded", Where::EmbeddedFrame,
         [this] { EmbeddedFrame()->ReloadFromPath(StringBuffer()); }},
        {"the navigation frame navigated", Where::NavigationFrame, [this] { navFrame->NavigateToNext(); }},
    };
    for (const auto& one : roads) {
        SCOPED_TRACE(one.what);
        Open();
        Vector at{10, 10};
        if (one.where == Where::Popup) {
            ShowPopup(2);
            at = {75, 35};
        } else if (one.where == Where::EmbeddedFrame) {
            at = {110, 10};
        } else if (one.where == Where::NavigationFrame) {
            NavFrame::ClearRememberedPositions();
            navFrame = MakeObject<NavFrame>();
            navFrame->SetBounds(Rect{0, 40, 60, 30}, false);
            navFrame->InsertAddress(0, PathOf("Popup.vemx"));
            navFrame->InsertAddress(1, PathOf("Other.vemx"));
            shown->Root()->AppendChild(navFrame.Get());
            at = {10, 50};
        }
        ClearCallLogs();
        Press(at.x, at.y);
        EXPECT_EQ(Pump(), 1.0);
        one.road();
        Up(at.x, at.y);
        EXPECT_EQ(WrittenValues(Server(1)), (std::vector<double>{1.0, 0.0}));
        EXPECT_EQ(Pump(), 0.0);
        EXPECT_FALSE(app->GetHeldControls().AnyHeld());
    }
}

// The replay's start and stop (command 28 with 1 or 0) a server took, in order.
std::vector<int32_t> ReplayStartsAndStops(const IoServerSimulator& server)
{
    std::vector<int32_t> taken;
    for (const auto& call : server.CallLog()) {
        std::array<int32_t, 3> command{};
        if (call.position != IoPosition::ForceCommand || call.request.size() != sizeof(command))
            continue;
        std::memcpy(command.data(), call.request.data(), sizeof(command));
        if (command[0] == 28)
            taken.push_back(command[1]);
    }
    return taken;
}

bool WaitUntil(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void HeldControlRoadsTest::ReplayThroughTheSwitch(const std::function<void()>& switchServers)
{
    NmeaTest::PseudoTerminal line;
    ASSERT_TRUE(line.IsOpen());
    ServerReplayCommands commands(*connection);
    CNMEA_inReplayLogHandler::Settings settings;
    settings.comPort = 1;
    settings.devicePath = line.SlavePath();
    settings.stopSettleMs = 0;
    CNMEA_inReplayLogHandler input(commands, settings);
    ClearCallLogs();
    ASSERT_TRUE(input.Start());
    ASSERT_TRUE(WaitUntil([&] { return input.PortOpenCount() >= 1; }));
    // Replay on, from 2023-11-14 22:13:20 UTC at speed 2: every server
    // takes the start.
    ASSERT_TRUE(line.Write(NmeaTest::WithChecksum("GPSPR,1,1700000000,2")));
    const std::vector<int32_t> started{1};
    EXPECT_TRUE(WaitUntil(
        [&] { return ReplayStartsAndStops(Server(1)) == started && ReplayStartsAndStops(Server(2)) == started; }));
    switchServers();
    EXPECT_EQ(connection->GetPreferredServer(), 1);
    EXPECT_TRUE(input.IsRunning()) << "the switch ended the replay input";
    EXPECT_EQ(ReplayStartsAndStops(Server(1)), started);
    EXPECT_EQ(ReplayStartsAndStops(Server(2)), started);
    input.Stop();
    const std::vector<int32_t> stopped{1, 0};
    EXPECT_EQ(ReplayStartsAndStops(Server(1)), stopped) << "the replay runs on in the server left";
    EXPECT_EQ(ReplayStartsAndStops(Server(2)), stopped);
    EXPECT_TRUE(WrittenValues(Server(1)).empty());
    EXPECT_TRUE(WrittenValues(Server(2)).empty());
}

// Every road into the station's one server switch (a select-server command
// and System Information's Server_2, which call it with the server; the
// switch-server command's switch-over; the switch channel) ends what the
// operator holds first: each release is written once, to the server that
// took the press, and nothing of it reaches the server chosen. The NMEA
// replay input is an outside system's, not the operator's: it runs on
// through the switch, which sends it nothing, and its end still reaches
// every server that took its start, the one left included.
TEST_F(HeldControlRoadsTest, AServerSwitchEndsEveryHoldOnTheServerThatTookItsPress)
{
    Start({2});
    connection->EnterRedundancyMode();
    SwitchOverConnection servers(*connection, app->GetHeldControls());
    std::optional<ServerSelection> selection;
    // The lock and the pulse below the held button.
    const std::string timed
        = "<Button X=\"0\" Y=\"70\" Width=\"60\" Height=\"20\" Text=\"Lock\"><ClickActions>"
          "<LockChannelClickAction ChannelNumber=\"603\" LockDuration=\"30\"/></ClickActions></Button>"
          "<Button X=\"130\" Y=\"70\" Width=\"60\" Height=\"20\" Text=\"Pulse\"><ClickActions>"
          "<PulseAnalogChannelClickAction ChannelNumber=\"602\" PulseLength=\"500\" BPValue=\"75\" "
          "BRValue=\"20\"/></ClickActions></Button>"
          // A text box whose on-screen keyboard is the pop-up's page: its
          // one key runs the pump while held.
          "<TextBox X=\"70\" Y=\"35\" Width=\"50\" Height=\"20\" UseDefaultOSK=\"True\"><TextEnteredActions>"
          "<SetChannelValueTEA ChannelNumber=\"604\"/></TextEnteredActions></TextBox>";
    enum class Hold { Button, Lock, Pulse, Key, Replay };
    const struct {
        const char* what;
        Hold hold;
        Vector at;
        std::vector<double> written;
    } holds[] = {
        {"a button held", Hold::Button, {10, 10}, {1.0, 0.0}},
        {"a lock counting", Hold::Lock, {10, 80}, {30.0, 0.0}},
        {"a pulse in progress", Hold::Pulse, {140, 80}, {75.0, 20.0}},
        {"the on-screen keyboard's key held", Hold::Key, {95, 45}, {1.0, 0.0}},
        {"the NMEA replay input replaying", Hold::Replay, {}, {}},
    };
    const struct {
        const char* what;
        std::function<void()> road;
    } roads[] = {
        {"server 2 selected (a select-server command, System Information)", [&] { selection->SelectServer(1); }},
        {"the switch-over", [&] { selection->SelectServer(ServerSelection::kSwitchOver); }},
        {"the switch channel",
         [&] {
             servers.switchChannelValue = 1;
             selection->HandleIndependentServerChannels();
             servers.switchChannelValue = 2;
             selection->HandleIndependentServerChannels();
         }},
    };
    for (const auto& hold : holds) {
        for (const auto& road : roads) {
            SCOPED_TRACE(std::string(hold.what) + ", " + road.what);
            connection->SetPreferredServer(ServerSwitchKeyForTests::Key(), 0);
            selection.emplace(ServerSelection::Services{.server = servers, .followUp = servers, .channels = servers});
            for (const int32_t slot : {1, 2}) {
                for (const int32_t channel : {601, 602, 603})
                    ASSERT_TRUE(Server(slot).SetChannelValue(channel, 0.0));
            }
            Open(timed);
            shown->Root()->SetOnScreenNumpadFramePath(PathOf("Popup.vemx"));
            if (hold.hold == Hold::Replay) {
                ReplayThroughTheSwitch(road.road);
                continue;
            }
            if (hold.hold == Hold::Key) {
                // The click that opens the keyboard over the text box, where
                // it stays (nothing here paints its opening movement): the
                // press then lands on its key.
                Press(hold.at.x, hold.at.y);
                Up(hold.at.x, hold.at.y);
            }
            ClearCallLogs();
            Press(hold.at.x, hold.at.y);
            if (hold.hold != Hold::Button && hold.hold != Hold::Key)
                Up(hold.at.x, hold.at.y);
            road.road();
            EXPECT_EQ(connection->GetPreferredServer(), 1);
            EXPECT_EQ(WrittenValues(Server(1)), hold.written);
            EXPECT_TRUE(WrittenValues(Server(2)).empty());
            // The release that comes late, the lock's and the pulse's time.
            Up(hold.at.x, hold.at.y);
            scheduler.AdvanceBy(2000);
            EXPECT_EQ(WrittenValues(Server(1)), hold.written);
            EXPECT_TRUE(WrittenValues(Server(2)).empty());
            EXPECT_FALSE(app->GetHeldControls().AnyHeld());
        }
    }
}

} // namespace
} // namespace StationActionTests
