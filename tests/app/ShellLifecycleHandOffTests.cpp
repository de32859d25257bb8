#include "app/ShellTestRoot.h"

#include "app/InProcessServer.h"
#include "app/RefusingPasswordPrompt.h"
#include "connection/CServerConnection.h"
#include "connection/FakeClientTimeZoneSystem.h"
#include "connection/FakePinger.h"
#include "connection/LocalDevices/CMPCEASPanel.h"
#include "connection/LocalDevices/IPanelPcDevice.h"
#include "connection/ServerSelector.h"
#include "connection/SimulatorClientFixture.h"
#include "ioserver-sim/IoServerSimulator.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr int32_t kEasCallChannel = 1001;

// The station's only server, in this process: a station whose EAS cabin
// panel (panel 0, as a station on loopback names itself) has a call channel.
class EasPanelStationServer : public InProcessServer {
public:
    // panelLines: further keys of the panel's section.
    explicit EasPanelStationServer(const std::string& panelLines = {})
    {
        std::string error;
        EXPECT_TRUE(Simulator().LoadChannelText(
            "[channel " + std::to_string(kEasCallChannel) + "]\ntag = EASCALL\nkind = 2\ndigital = 1\n", error))
            << error;
        EXPECT_TRUE(Simulator().LoadConfigurationText(
            "[eas panel 0]\ncall = " + std::to_string(kEasCallChannel) + "\npage = 1 Overview\n" + panelLines, error))
            << error;
    }
};

// The Panel-PC device as the shell drives it: what it was last told.
class RecordingPanelPc : public IPanelPcDevice {
public:
    void SetHornOutput(int32_t value) override { horn = value; }
    void SetDimming(int32_t level) override { dimming = level; }
    int32_t GetHornOutput() const override { return horn; }
    int32_t GetDimming() const override { return dimming; }
    int32_t GetDigitalInput1() const override { return 0; }
    int32_t GetDigitalInput2() const override { return 0; }
    void Start() override {}
    bool Stop() override { return true; }

    int32_t horn = 0;
    int32_t dimming = 10;
};

class ShellHandOffTest : public ShellTestRoot {
protected:
    static bool Called(const FakeMainFrame& frame, const std::string& call)
    {
        return std::find(frame.calls.begin(), frame.calls.end(), call) != frame.calls.end();
    }

    // A Panel-PC station (a PPC_ channel set) whose EAS cabin panel is in
    // use, on the one server, started and its server active.
    void StartPanelStation(CZentavialApp& app, EasPanelStationServer& server, const std::string& settings = {})
    {
        PresetStationIni("TESTPC_ZENTAVIAL.INI",
                         "[ServerConnection]\nMAINSERVER_IP=127.0.0.1\nMAINSERVER_NAME=TESTPC\n"
                         "[Settings]\nUSEMPCEASPANEL=1\nREFRESHTIME=100\n"
                             + settings);
        ASSERT_NO_FATAL_FAILURE(MakeConfigDatabase());
        pinger.SetReachable(inet_addr("127.0.0.1"), true);
        ShellEnvironment environment = Environment();
        environment.pinger = &pinger;
        environment.monitorClock = &clock;
        environment.timeZoneSystem = &timeZones;
        environment.passwordPrompt = &prompt;
        environment.panelPc = &panelPc;
        environment.serverFactory = server.Factory();
        ASSERT_TRUE(app.InitInstance(std::move(environment)));
        ShellLifecycle& shell = *app.GetLifecycle();
        ASSERT_TRUE(PumpUntil([&] { return shell.IsStartupComplete() || shell.IsQuitting(); }));
        ASSERT_TRUE(shell.IsStartupComplete());
        ASSERT_TRUE(PumpUntil([&] { return shell.Connection()->HasActiveServer(kSelectActive); }));
        ASSERT_NE(lastFrame, nullptr);
    }

    FakePinger pinger;
    QuickMonitorClock clock;
    FakeClientTimeZoneSystem timeZones;
    RefusingPasswordPrompt prompt;
    RecordingPanelPc panelPc;
};

TEST_F(ShellHandOffTest, ThePanelsCallReachesTheMainFrameAsTheEasPage)
{
    EasPanelStationServer server;
    CZentavialApp app;
    ASSERT_NO_FATAL_FAILURE(StartPanelStation(app, server));
    // The main frame's timer starts the poller as the station asks.
    app.GetLifecycle()->EasPanel()->Start();
    ASSERT_TRUE(server.Simulator().SetChannelValue(kEasCallChannel, 1.0));
    EXPECT_TRUE(PumpUntil([&] { return Called(*lastFrame, "eas page"); }));
    EXPECT_EQ(app.ExitInstance(0), 0);
}

// A lost connection sounds the Panel-PC's horn and raises its dimming to the
// panel's level only where the panel's configuration links the two.
TEST_F(ShellHandOffTest, ALostConnectionReachesThePanelPcOnlyWhereThePanelLinksIt)
{
    struct Case {
        const char* name;
        int32_t link;
        int32_t horn;
        int32_t dimming;
    };
    const Case cases[] = {{"linked", 1, 1, 60}, {"not linked", 0, 0, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panelPc = RecordingPanelPc{};
        EasPanelStationServer server("dimming = 60\npanelpc = " + std::to_string(c.link) + "\n");
        CZentavialApp app;
        ASSERT_NO_FATAL_FAILURE(StartPanelStation(app, server, "PPC_GET_DIMMING_CHANNEL=4001\n"));
        ShellLifecycle& shell = *app.GetLifecycle();
        shell.EasPanel()->Start();
        ASSERT_TRUE(
            PumpUntil([&] { return shell.EasPanel()->GetPanelConfiguration().callChannel == kEasCallChannel; }));
        shell.RaisePanelPcAlarm();
        EXPECT_EQ(panelPc.horn, c.horn);
        EXPECT_EQ(panelPc.dimming, c.dimming);
        EXPECT_EQ(app.ExitInstance(0), 0);
    }
}

// "Change Dimming on Other Client" acts once the Client Properties took it,
// as the page asks for no restart.
TEST_F(ShellHandOffTest, DimmingReachesTheOtherScreensOnceThePropertiesSwitchedItOn)
{
    PresetStationIni("TESTPC_ZENTAVIAL.INI", "[ServerConnection]\nMAINSERVER_IP=10.1.2.3\n");
    ShellEnvironment environment = Environment();
    environment.pinger = &pinger;
    environment.monitorClock = &clock;
    environment.timeZoneSystem = &timeZones;
    environment.passwordPrompt = &prompt;
    environment.serverFactory
        = [](int32_t, const std::string&, std::shared_ptr<IIoServer>&) { return static_cast<int32_t>(0x800706BAu); };
    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(std::move(environment)));
    ShellLifecycle& shell = *app.GetLifecycle();
    const auto otherScreen = [this] { return IniFile(StationIniPath("TESTPC_ZENTAVIAL2.INI")); };

    shell.WriteDimming(2);
    EXPECT_EQ(*otherScreen().GetString("Settings", "DIMMING", "<absent>"), "<absent>");
    // What the Dimming page copies into the station's settings on OK.
    shell.EditableSettings().changeDimmingIniMultipleClient = 1;
    shell.WriteDimming(3);
    EXPECT_EQ(*otherScreen().GetString("Settings", "DIMMING", "<absent>"), "3");
    shell.EditableSettings().changeDimmingIniMultipleClient = 0;
    shell.WriteDimming(4);
    EXPECT_EQ(*otherScreen().GetString("Settings", "DIMMING", "<absent>"), "3");
    EXPECT_EQ(app.ExitInstance(0), 0);
}

} // namespace
