// The simulator fixture goes before Qt, whose "slots" it would otherwise meet.
#include "connection/ServerConnectionFixture.h"

#include "Mimics/DrawingLib/Host/VirtualKeys.h"
#include "frame/devices/DeviceMirrors.h"

#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/QtApplication.h"
#include "app/ChannelWriteLog.h"
#include "app/DpKeyboardPlugin.h"
#include "app/station/StationIni.h"
#include "app/station/StationSettings.h"
#include "connection/ChannelRecords.h"
#include "connection/IoMethodTable.h"
#include "connection/IoStatus.h"
#include "connection/LocalDevices/IJoystickDevices.h"
#include "connection/LocalDevices/IPanelPcDevice.h"
#include "connection/LocalDevices/Joystick.h"
#include "frame/CMainFrame.h"
#include "frame/FakeFrameServices.h"
#include "frame/windows/CSplashView.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Analog test channels from kAnalog, digital ones from kDigital.
constexpr int32_t kAnalog = 2001;
// Analog ids run from 2001 to 2040 and digital ones from 2101 to 2140. More than 100 channels of a
// kind would make the two ranges overlap.
constexpr int32_t kDigital = 2101;
constexpr int32_t kChannelsOfEachKind = 40;

// A controller the test plugs in, moves and pulls out.
struct ControllerState {
    bool attached = true;
    JoystickRawState state;
};

// Offers one controller with a default device info as long as the shared state says it is
// attached. Polling and acquiring succeed even when it is unplugged, so the loss shows in the
// device list, in CreateDevice and in ReadState.
class FakeJoystickDevices : public IJoystickDevices {
public:
    explicit FakeJoystickDevices(std::shared_ptr<ControllerState> controller)
        : _controller(std::move(controller))
    {}
    bool CreateInput() override { return true; }
    void ReleaseInput() override {}
    std::optional<int64_t> PreferredInstance() override { return std::nullopt; }
    std::vector<JoystickDeviceInfo> AttachedControllers() override
    {
        return _controller->attached ? std::vector<JoystickDeviceInfo>{JoystickDeviceInfo{}}
                                     : std::vector<JoystickDeviceInfo>{};
    }
    bool CreateDevice(const JoystickDeviceInfo&) override { return _controller->attached; }
    void ReleaseDevice() override {}
    bool Poll() override { return true; }
    AcquireResult Acquire() override { return AcquireResult::kOk; }
    bool ReadState(JoystickRawState& state) override
    {
        // Fails without touching the caller's state, as a pulled-out device has nothing to report.
        if (!_controller->attached)
            return false;
        state = _controller->state;
        return true;
    }

private:
    // Shared with the fixture, so a test can still move or unplug the controller after the
    // Joystick has taken ownership of this object.
    std::shared_ptr<ControllerState> _controller;
};

// Keeps the two directions apart: the plain integers are what the device reports, the optionals
// what was last sent to it. An empty optional proves that the setter was not called, which a 0
// could not.
class FakePanelPc : public IPanelPcDevice {
public:
    void SetHornOutput(int32_t value) override { hornSet = value; }
    void SetDimming(int32_t level) override { dimmingSet = level; }
    int32_t GetHornOutput() const override { return horn; }
    int32_t GetDimming() const override { return dimming; }
    int32_t GetDigitalInput1() const override { return input1; }
    int32_t GetDigitalInput2() const override { return input2; }
    void Start() override {}
    bool Stop() override { return true; }

    int32_t horn = 0;
    int32_t dimming = 0;
    int32_t input1 = 0;
    int32_t input2 = 0;
    std::optional<int32_t> hornSet;
    std::optional<int32_t> dimmingSet;
};

// Builds the channel definitions as text, one analog and one digital channel per round: for i = 3
// these are 2004 with tag AN3 and 2104 with tag DI3.
std::string TestChannels()
{
    std::string text;
    for (int32_t i = 0; i < kChannelsOfEachKind; ++i) {
        text += "[channel " + std::to_string(kAnalog + i) + "]\ntag = AN" + std::to_string(i) + "\nkind = 1\n\n";
        text += "[channel " + std::to_string(kDigital + i) + "]\ntag = DI" + std::to_string(i)
            + "\nkind = 2\ndigital = 1\n\n";
    }
    return text;
}

// The mirrors over one simulated server (slot 1) holding the test channels,
// with a fake controller, the stand-in desk keyboard plug-in and a fake
// Panel-PC device.
class DeviceMirrorsTest : public ServerConnectionFixture {
protected:
    void SetUp() override
    {
        ServerConnectionFixture::SetUp();
        std::string error;
        // The channels are loaded before Start, so they exist on the server by the time the
        // connection comes up.
        ASSERT_TRUE(Server(1).LoadChannelText(TestChannels(), error)) << error;
        Start({1});
        // Opens the same library file that DpKeyboardPlugin is given later. The loader keeps one
        // copy of a library per process, so the test functions called through this handle see the
        // outputs and inputs of the plug-in under test.
        _observer = ::dlopen(DESK_KEYBOARD_MIRROR_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(_observer, nullptr) << ::dlerror();
        PluginCall<void (*)(int)>("testMirrorReset")(1);
    }

    void TearDown() override
    {
        // The order matters. The mirrors reach the plug-in and the connection through the fixture,
        // and the plug-in holds a pointer to the INI, so each goes before what it uses. The base
        // fixture is torn down last.
        _mirrors.reset();
        _plugin.reset();
        _ini.reset();
        // TearDown also runs after a failed assertion in SetUp, when the library may not have been
        // opened.
        if (_observer != nullptr)
            ::dlclose(_observer);
        ServerConnectionFixture::TearDown();
    }

    template <typename Function>
    Function PluginCall(const char* name)
    {
        // The lookup returns a bare address, so the type named by the caller must match the
        // exported function exactly; nothing checks it.
        return reinterpret_cast<Function>(::dlsym(_observer, name));
    }
    // In these tests index 1 to 8 is an LED, 11 and 12 are the hardware outputs, 15 is the buzzer
    // and 16 the dimming.
    int Output(int index) { return PluginCall<int (*)(int)>("testMirrorOutput")(index); }
    // The inputs have numbers of their own: 0 to 2 are the axes, 6 to 8 the hardware inputs and 10
    // the life check.
    void SetInput(int index, int value) { PluginCall<void (*)(int, int)>("testMirrorSetInput")(index, value); }
    void SetPluginRunning(int running) { PluginCall<void (*)(int)>("testMirrorSetRunning")(running); }
    void ClearOutputs() { PluginCall<void (*)()>("testMirrorClearOutputs")(); }

    // The fixture's settings, server, addresses and devices.
    class FixtureDevices : public IStationSettingsSource, public IMirrorServer, public ILocalDeviceSource {
    public:
        explicit FixtureDevices(DeviceMirrorsTest& test)
            : _test(test)
        {}
        // Hands out the fixture's own object, not a copy, so a setting changed after the mirrors
        // were built still counts at their next call.
        const StationSettings* Settings() const override { return &_test.settings; }
        CServerConnection* Connection() const override { return _test.connection.get(); }
        std::array<std::string, 2> ServerAddresses() const override { return _test.addresses; }
        std::unique_ptr<Joystick> CreateJoystick() override
        {
            return std::make_unique<Joystick>(std::make_unique<FakeJoystickDevices>(_test.controller),
                                              std::vector<std::string>{"zentavial"});
        }
        // Null until LoadDeskKeyboard has run, which stands for a station without a desk keyboard.
        DpKeyboardPlugin* DeskKeyboard() const override { return _test._plugin.get(); }
        IPanelPcDevice* PanelPc() const override { return &_test.panel; }

    private:
        DeviceMirrorsTest& _test;
    };

    DeviceMirrors::Services MirrorServices()
    {
        // One object plays all three roles. It holds just a reference to the fixture, so the
        // fixture must outlive the mirrors that share it.
        const auto devices = std::make_shared<FixtureDevices>(*this);
        return DeviceMirrors::Services{.settings = devices, .server = devices, .devices = devices};
    }

    DeviceMirrors& Mirrors()
    {
        // Built at first use, so a test can fill in settings and load the plug-in beforehand.
        // Later calls return the same object, which is needed because the connection state and the
        // held keys live on from one call to the next.
        if (_mirrors == nullptr)
            _mirrors = std::make_unique<DeviceMirrors>(MirrorServices());
        return *_mirrors;
    }

    // Loads the stand-in plug-in with the desk keyboard channels written
    // into the station INI first.
    void LoadDeskKeyboard(const std::vector<std::pair<std::string, int>>& keys)
    {
        settings.useDpKeyboard = 1;
        _ini = std::make_unique<StationIni>(folder, "PC1", 1);
        // A key given twice ends up with its last value, which the button test uses to redirect
        // one button. A failed assertion here leaves this helper alone, not the test that called
        // it.
        for (const auto& [key, value] : keys)
            ASSERT_TRUE(_ini->WriteProfileInt("DPKeyboard", key, value));
        // Takes the INI as a plain pointer, so _ini must stay alive as long as the plug-in does.
        _plugin = std::make_unique<DpKeyboardPlugin>(
            settings,
            DpKeyboardPlugin::Services{
                .ini = _ini.get(), .libraryPath = DESK_KEYBOARD_MIRROR_PLUGIN, .restartKeyboardTimer = {}});
        // The channel numbers must be in the INI by now, as this is the call that reads them.
        _plugin->ReadDpKeyboardSection(0);
        _plugin->LoadDpKeyboardPlugin(false);
        ASSERT_TRUE(_plugin->IsConnected());
    }

    // Reads the simulator's record directly, not through the connection, so it works while reads
    // are being refused. An unknown channel makes value() throw and fails the test.
    double Value(int32_t channel) { return Server(1).ChannelRecord(channel).value().value; }
    int State(int32_t channel)
    {
        // Masks out the other status bits, such as a sensor failure, so that the result compares
        // with plain 0 or 1.
        return Server(1).ChannelRecord(channel).value().status & kChannelStatusDigitalStateMask;
    }

    // The channels written since the call log was last cleared, in order.
    std::vector<int32_t> WrittenChannels()
    {
        std::vector<int32_t> channels;
        for (const auto& call : Server(1).CallLog()) {
            // Other calls, among them the reads the mirrors make before a write, are passed over.
            // A request too short to hold a channel number is skipped as well.
            if (call.position != IoPosition::SetChannelData || call.request.size() < sizeof(int32_t))
                continue;
            int32_t channel = 0;
            // The request starts with the channel number. It is copied out because a byte buffer
            // need not be aligned for an int32_t.
            std::memcpy(&channel, call.request.data(), sizeof(channel));
            channels.push_back(channel);
        }
        return channels;
    }

    StationSettings settings;
    std::shared_ptr<ControllerState> controller = std::make_shared<ControllerState>();
    FakePanelPc panel;
    std::array<std::string, 2> addresses;

private:
    void* _observer = nullptr;
    std::unique_ptr<StationIni> _ini;
    std::unique_ptr<DpKeyboardPlugin> _plugin;
    std::unique_ptr<DeviceMirrors> _mirrors;
};

// --- channel writes ---

TEST_F(DeviceMirrorsTest, AnalogAndButtonWritesChangeOnlyWhatDiffers)
{
    // A bit beside the digital state stays as the server had it.
    ASSERT_TRUE(Server(1).SetChannelStatusBits(kDigital, kChannelStatusSensorFailure));
    // The write is a plain function pointer, which the lambdas below can become because they
    // capture nothing and get the mirrors as an argument.
    struct Case {
        const char* what;
        void (*write)(DeviceMirrors&);
        int32_t channel;
        double value;
        int state;
    };
    // Raw analog values are tenths: 1234 gives 123.4 and -5 gives -0.5. A digital write ignores
    // the raw 777 and stores its state as 1.0. The order of the rows counts, since raw 20 has to
    // take back the digital state that raw 10 set on the same channel.
    const Case cases[] = {
        {"raw 1234 is 123.4", [](DeviceMirrors& m) { m.SetAnalogChannel(kAnalog, 1234, false, 0); }, kAnalog, 123.4, 0},
        {"negative raw", [](DeviceMirrors& m) { m.SetAnalogChannel(kAnalog + 1, -5, false, 1); }, kAnalog + 1, -0.5, 0},
        {"digital state 1", [](DeviceMirrors& m) { m.SetAnalogChannel(kDigital, 777, true, 1); }, kDigital, 1.0, 1},
        {"button pressed", [](DeviceMirrors& m) { m.SetButtonChannel(kDigital + 1, 0, true, true); }, kDigital + 1, 1.0,
         1},
        {"set value pressed", [](DeviceMirrors& m) { m.SetButtonChannel(kAnalog + 2, 5, false, true); }, kAnalog + 2,
         5.0, 0},
        // A value of one carries the digital state as every value write does.
        {"raw 10 is the digital one", [](DeviceMirrors& m) { m.SetAnalogChannel(kAnalog + 3, 10, false, 0); },
         kAnalog + 3, 1.0, 1},
        {"raw 20 after it", [](DeviceMirrors& m) { m.SetAnalogChannel(kAnalog + 3, 20, false, 0); }, kAnalog + 3, 2.0,
         0},
        {"set value 1 pressed", [](DeviceMirrors& m) { m.SetButtonChannel(kAnalog + 4, 1, false, true); }, kAnalog + 4,
         1.0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each write, so the expectations below count that write and nothing
        // earlier.
        Server(1).ClearCallLog();
        c.write(Mirrors());
        EXPECT_DOUBLE_EQ(Value(c.channel), c.value);
        EXPECT_EQ(WrittenChannels(), std::vector<int32_t>{c.channel});
        // The digital state as written; the server works out an analogue
        // channel's limit bits itself.
        const std::vector<_CHANUPDATERECORD> written = WrittenRecords(Server(1));
        // Stops here unless there is exactly one record, since the next line indexes it.
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0].status & kChannelStatusDigitalStateMask, c.state);
        // The same again finds the record as wanted and writes nothing.
        Server(1).ClearCallLog();
        c.write(Mirrors());
        EXPECT_TRUE(WrittenChannels().empty());
    }
    // The digital writes replaced the state bit alone; the sensor failure set at the start is
    // still there.
    EXPECT_NE(Server(1).ChannelRecord(kDigital).value().status & kChannelStatusSensorFailure, 0);

    // Releasing a set-value button writes nothing; a digital one follows.
    Server(1).ClearCallLog();
    // A set value stays in its channel after release: the 5 is not taken back. A digital button
    // has to return to 0.
    Mirrors().SetButtonChannel(kAnalog + 2, 5, false, false);
    EXPECT_TRUE(WrittenChannels().empty());
    Mirrors().SetButtonChannel(kDigital + 1, 0, true, false);
    EXPECT_EQ(State(kDigital + 1), 0);
}

TEST_F(DeviceMirrorsTest, UnconfiguredAndUnreadableChannelsAreSkipped)
{
    // Channel numbers of 0 or below mean that nothing is configured, and no write is attempted for
    // them.
    Mirrors().SetAnalogChannel(0, 10, false, 0);
    Mirrors().SetAnalogChannel(-3, 10, true, 1);
    EXPECT_TRUE(WrittenChannels().empty());
    // Makes the records unreadable. A write starts from the record the server holds, so without it
    // the mirrors cannot tell what differs and leave the channel alone.
    Server(1).SetForcedStatus(IoPosition::UpdateChannelData, kIoStatusFail,
                              IoServerSimulator::ForcedMode::AfterApplying);
    Mirrors().SetAnalogChannel(kAnalog, 10, false, 0);
    Mirrors().SetButtonChannel(kDigital, 0, true, true);
    EXPECT_TRUE(WrittenChannels().empty());
    Server(1).ClearForcedStatus(IoPosition::UpdateChannelData);
    // The same call goes through once the records can be read: raw 10 arrives as 1.0. The earlier
    // failure leaves nothing behind that blocks it.
    Mirrors().SetAnalogChannel(kAnalog, 10, false, 0);
    EXPECT_DOUBLE_EQ(Value(kAnalog), 1.0);
}

// --- joystick ---

TEST_F(DeviceMirrorsTest, JoystickAxesButtonsAndDiagnosticMirrorIntoTheirChannels)
{
    settings.useJoystick = 1;
    // Eight axes come first; the ninth entry is the diagnostic channel, which reads 1 while there
    // is no controller data and 0 once there is.
    settings.joystickAxisChannels = {kAnalog,     kAnalog + 1, kAnalog + 2, kAnalog + 3, kAnalog + 4,
                                     kAnalog + 5, kAnalog + 6, kAnalog + 7, kDigital};
    for (int32_t i = 0; i < DeviceMirrors::kJoystickButtonCount; ++i)
        settings.joystickButtonChannels[static_cast<std::size_t>(i)] = kDigital + 1 + i;
    // Full deflection reads 1000, so a channel shows 100.0.
    controller->state.axes = {32767, 32767, -32768, 0, 32767, -32768, 32767, 0};
    // More buttons than are mirrored. The thirteenth is pressed as well, and would show up in
    // kDigital + 13 if the loop ran one too far.
    controller->state.buttons.assign(16, 0);
    controller->state.buttons[0] = 1;
    controller->state.buttons[11] = 1;
    controller->state.buttons[12] = 1; // beyond BUTTON_12

    // The first tick finds the controller and has read nothing yet.
    Mirrors().HandleJoystick();
    EXPECT_EQ(State(kDigital), 1);
    EXPECT_EQ(WrittenChannels(), std::vector<int32_t>{kDigital});

    // The second tick delivers the first real reading, so the diagnostic channel drops back to 0
    // and the axes and buttons appear.
    Mirrors().HandleJoystick();
    // The second axis comes out with its sign turned: 32767 is expected as -100.0 there but as
    // 100.0 on the first. The lowest raw value, -32768, still ends at -100.0 and does not run past
    // it.
    const struct {
        int32_t channel;
        double value;
    } axes[] = {{kAnalog, 100.0},     {kAnalog + 1, -100.0}, {kAnalog + 2, -100.0}, {kAnalog + 3, 0.0},
                {kAnalog + 4, 100.0}, {kAnalog + 5, -100.0}, {kAnalog + 6, 100.0},  {kAnalog + 7, 0.0}};
    for (const auto& axis : axes)
        EXPECT_DOUBLE_EQ(Value(axis.channel), axis.value) << axis.channel;
    for (int32_t i = 0; i < DeviceMirrors::kJoystickButtonCount; ++i)
        EXPECT_EQ(State(kDigital + 1 + i), i == 0 || i == 11 ? 1 : 0) << "button " << i + 1;
    EXPECT_EQ(State(kDigital + 13), 0);
    EXPECT_EQ(State(kDigital), 0);

    // Nothing moved: nothing is written again.
    Server(1).ClearCallLog();
    // The reading is the same as before, so the comparison with the server's records suppresses
    // all the writes.
    Mirrors().HandleJoystick();
    EXPECT_TRUE(WrittenChannels().empty());

    // Unplugged: only the diagnostic channel changes.
    controller->attached = false;
    Server(1).ClearCallLog();
    // The first tick reports the loss and the second finds the diagnostic channel already at 1,
    // hence a single write for two ticks. The axes and buttons keep their last values: nothing
    // resets a deflection of 100.0 or a pressed button.
    Mirrors().HandleJoystick();
    Mirrors().HandleJoystick();
    EXPECT_EQ(WrittenChannels(), std::vector<int32_t>{kDigital});
    EXPECT_EQ(State(kDigital), 1);
    EXPECT_DOUBLE_EQ(Value(kAnalog), 100.0);
    EXPECT_EQ(State(kDigital + 1), 1);
}

TEST_F(DeviceMirrorsTest, JoystickIsLeftAloneWithoutTheSetting)
{
    settings.joystickAxisChannels = {kAnalog, 0, 0, 0, 0, 0, 0, 0, kDigital};
    Mirrors().HandleJoystick();
    // Channels alone are not enough: with the setting off, no joystick object is even created.
    EXPECT_EQ(Mirrors().GetJoystick(), nullptr);
    EXPECT_TRUE(WrittenChannels().empty());
}

// --- desk keyboard ---

TEST_F(DeviceMirrorsTest, DeskKeyboardOutputsFollowTheirChannels)
{
    LoadDeskKeyboard({{"DIAGNOSTIC_CHANNEL", kDigital},
                      {"BUTTON_LED_1", kAnalog},
                      {"BUTTON_LED_2", kAnalog + 1},
                      {"BUTTON_LED_3", kAnalog + 2},
                      {"BUTTON_LED_4", kAnalog + 3},
                      {"BUTTON_LED_5", kDigital + 1},
                      {"BUTTON_LED_6", 0},
                      {"HW_OUTPUT1_CHANNEL", kAnalog + 4},
                      {"HW_OUTPUT2_CHANNEL", kAnalog + 5},
                      {"BUZZER_CHANNEL", kAnalog + 6},
                      {"DIMMING_CHANNEL", kAnalog + 7}});
    // BUTTON_LED_1 is left out here because its channel is to stay at 0. The others cover the
    // steady, blinking and out-of-pattern values.
    const struct {
        int32_t channel;
        double value;
    } values[] = {{kAnalog + 1, 1.0}, {kAnalog + 2, 2.0}, {kAnalog + 3, 5.0}, {kAnalog + 4, 3.0},
                  {kAnalog + 5, 0.0}, {kAnalog + 6, 3.0}, {kAnalog + 7, 77.0}};
    for (const auto& v : values)
        ASSERT_TRUE(Server(1).SetChannelValue(v.channel, v.value));
    ASSERT_TRUE(Server(1).SetChannelValue(kDigital + 1, 1.0));

    Mirrors().HandleDeskKeyboard();
    EXPECT_EQ(State(kDigital), 0) << "the plug-in runs";
    // An LED passes 2 on as slow blinking but turns 5 into plain on. A hardware output knows just
    // on and off, so 3 becomes 1. The buzzer keeps 3 as fast blinking, and the dimming level goes
    // through unchanged.
    const struct {
        const char* what;
        int index;
        int expected;
    } outputs[] = {
        {"LED 1 at 0", 1, 0},
        {"LED 2 at 1", 2, 1},
        {"LED 3 blinks slowly", 3, 2},
        {"LED 4 at 5 is on", 4, 1},
        {"LED 5 digital on", 5, 1},
        {"LED 6 unconfigured", 6, 0},
        {"hardware output 1 at 3", 11, 1},
        {"hardware output 2 at 0", 12, 0},
        {"buzzer blinks fast", 15, 3},
        {"dimming level", 16, 77},
    };
    for (const auto& output : outputs)
        EXPECT_EQ(Output(output.index), output.expected) << output.what;
    // Having read channel values during the tick, the mirrors take the connection as alive.
    EXPECT_EQ(Mirrors().ConnectionState(), DeviceMirrors::kConnectionDataSeen);
}

TEST_F(DeviceMirrorsTest, ConnectionLostSoundsTheBuzzerAndBlinksLedEightUntilControlSeven)
{
    LoadDeskKeyboard({{"BUTTON_LED_1", kAnalog},
                      {"BUTTON_LED_8", kAnalog + 1},
                      {"BUZZER_CHANNEL", kAnalog + 2},
                      {"BUTTON_8", kDigital}});
    // The lost state is set by hand, and the reads are then made to fail; a readable channel would
    // turn it straight back to data seen.
    Mirrors().SetConnectionState(DeviceMirrors::kConnectionLost);
    Server(1).SetForcedStatus(IoPosition::UpdateChannelData, kIoStatusFail,
                              IoServerSimulator::ForcedMode::AfterApplying);

    // Buzzer on and LED 8 blinking slowly are the alarm itself, not channel values, since no
    // channel can be read. LED 1 goes dark for the same reason.
    Mirrors().HandleDeskKeyboard();
    EXPECT_EQ(Output(15), 1);
    EXPECT_EQ(Output(8), 2);
    EXPECT_EQ(Output(1), 0);

    // Another key leaves the state; Ctrl+7 clears it.
    Mirrors().HandleDeskKeyboardKey('6', false, true, true);
    EXPECT_EQ(Mirrors().ConnectionState(), DeviceMirrors::kConnectionLost);
    // Clearing leads to no data, not to data seen, because the channels are still unreadable. The
    // alarm outputs go quiet at the next tick, not at the key press.
    Mirrors().HandleDeskKeyboardKey('7', false, true, true);
    EXPECT_EQ(Mirrors().ConnectionState(), DeviceMirrors::kConnectionNoData);
    Mirrors().HandleDeskKeyboard();
    EXPECT_EQ(Output(15), 0);
    EXPECT_EQ(Output(8), 0);

    // Readable channels again: the connection counts as seen.
    Server(1).ClearForcedStatus(IoPosition::UpdateChannelData);
    Mirrors().HandleDeskKeyboard();
    EXPECT_EQ(Mirrors().ConnectionState(), DeviceMirrors::kConnectionDataSeen);
}

TEST_F(DeviceMirrorsTest, DeskKeyboardInputsMirrorIntoTheirChannels)
{
    LoadDeskKeyboard({{"X-AXIS_CHANNEL", kAnalog},
                      {"Y-AXIS_CHANNEL", kAnalog + 1},
                      {"Z-AXIS_CHANNEL", kAnalog + 2},
                      {"LIFECHECK_CHANNEL", kAnalog + 3},
                      {"HW_INPUT1_CHANNEL", kDigital},
                      {"HW_INPUT2_CHANNEL", kDigital + 1},
                      {"HW_INPUT3_CHANNEL", kDigital + 2}});
    // Starts at 1 so that the expected 0 is a real change, not the value the channel had anyway.
    ASSERT_TRUE(Server(1).SetChannelValue(kDigital + 1, 1.0));
    // The pairs 99 and 100 sit on either side of the limit: 99 gives state 1 and 100 gives 0. Axis
    // and life check values are taken as they are, without the division by ten that the joystick
    // values get.
    const struct {
        int input;
        int value;
    } inputs[] = {{0, 120}, {1, -40}, {2, 7}, {10, 4711}, {6, 99}, {7, 100}, {8, 0}};
    for (const auto& input : inputs)
        SetInput(input.input, input.value);

    Mirrors().HandleDeskKeyboard();
    EXPECT_DOUBLE_EQ(Value(kAnalog), 120.0);
    EXPECT_DOUBLE_EQ(Value(kAnalog + 1), -40.0);
    EXPECT_DOUBLE_EQ(Value(kAnalog + 2), 7.0);
    EXPECT_DOUBLE_EQ(Value(kAnalog + 3), 4711.0);
    EXPECT_EQ(State(kDigital), 1) << "below 100 is closed";
    EXPECT_EQ(State(kDigital + 1), 0);
    EXPECT_EQ(State(kDigital + 2), 1);

    Server(1).ClearCallLog();
    // The inputs have not moved, so a second tick finds the records as wanted and writes nothing.
    Mirrors().HandleDeskKeyboard();
    EXPECT_TRUE(WrittenChannels().empty());
}

TEST_F(DeviceMirrorsTest, AStoppedPlugInGetsNoOutputsAndMirrorsNoInputs)
{
    LoadDeskKeyboard({{"DIAGNOSTIC_CHANNEL", kDigital}, {"BUTTON_LED_1", kAnalog}, {"X-AXIS_CHANNEL", kAnalog + 1}});
    ASSERT_TRUE(Server(1).SetChannelValue(kAnalog, 1.0));
    SetInput(0, 55);
    // The plug-in stops answering: the first output call finds it.
    SetPluginRunning(0);
    // This tick still begins with the plug-in taken as running and discovers the stop. Clearing
    // the outputs afterwards lets the next tick prove that no output call is made: LED 1 stays at
    // the cleared -1 although its channel holds 1. The axis input of 55 is not mirrored either.
    Mirrors().HandleDeskKeyboard();
    ClearOutputs();
    Mirrors().HandleDeskKeyboard();
    EXPECT_EQ(State(kDigital), 1);
    EXPECT_EQ(Output(1), -1);
    EXPECT_DOUBLE_EQ(Value(kAnalog + 1), 0.0);
}

TEST_F(DeviceMirrorsTest, DeskKeyboardKeysPressTheirButtonChannels)
{
    std::vector<std::pair<std::string, int>> keys;
    for (int i = 1; i <= 17; ++i)
        keys.emplace_back("BUTTON_" + std::to_string(i), kDigital + i);
    // Replaces the channel written for button 4 in the loop and gives the button a set value, so
    // Ctrl+3 writes 5 to an analog channel instead of switching a digital one.
    keys.emplace_back("BUTTON_4", kAnalog);
    keys.emplace_back("BUTTON_SETVALUE_4", 5);
    LoadDeskKeyboard(keys);
    // With Ctrl, a digit presses the button one above it, so 0 is button 1 and 9 is button 10. The
    // arrows work just without modifiers, and digits just with Ctrl. Ctrl+3 is absent because its
    // button carries the set value tested below.
    const struct {
        const char* what;
        int32_t key;
        bool shift;
        bool control;
        int32_t channel; // 0: no button
    } cases[] = {
        {"Ctrl+0", '0', false, true, kDigital + 1},
        {"Ctrl+9", '9', false, true, kDigital + 10},
        {"Ctrl+comma", Drawing::VirtualKeys::kOemComma, false, true, kDigital + 11},
        {"Ctrl+period", Drawing::VirtualKeys::kOemPeriod, false, true, kDigital + 12},
        {"Ctrl+slash", Drawing::VirtualKeys::kOemSlash, false, true, kDigital + 17},
        {"Up", Drawing::VirtualKeys::kUp, false, false, kDigital + 13},
        {"Down", Drawing::VirtualKeys::kDown, false, false, kDigital + 14},
        {"Left", Drawing::VirtualKeys::kLeft, false, false, kDigital + 15},
        {"Right", Drawing::VirtualKeys::kRight, false, false, kDigital + 16},
        {"Shift+Up", Drawing::VirtualKeys::kUp, true, false, 0},
        {"Ctrl+Up", Drawing::VirtualKeys::kUp, false, true, 0},
        {"5 without Ctrl", '5', false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Server(1).ClearCallLog();
        Mirrors().HandleDeskKeyboardKey(c.key, c.shift, c.control, true);
        // Without a button the press must write nothing, and there is no release to check.
        if (c.channel == 0) {
            EXPECT_TRUE(WrittenChannels().empty());
            continue;
        }
        EXPECT_EQ(State(c.channel), 1);
        Mirrors().HandleDeskKeyboardKey(c.key, c.shift, c.control, false);
        EXPECT_EQ(State(c.channel), 0);
    }

    // A set value is written once on press; holding and releasing add nothing.
    Server(1).ClearCallLog();
    // The repeated press stands for a key held down. It finds 5 already in the channel, and the
    // release of a set value writes nothing, so one write is left of three calls.
    Mirrors().HandleDeskKeyboardKey('3', false, true, true);
    Mirrors().HandleDeskKeyboardKey('3', false, true, true);
    Mirrors().HandleDeskKeyboardKey('3', false, true, false);
    EXPECT_DOUBLE_EQ(Value(kAnalog), 5.0);
    EXPECT_EQ(WrittenChannels(), std::vector<int32_t>{kAnalog});
}

// A digital button's key held is a hold of the station's: its 0 is written
// once, to the channel that took the 1, by whichever comes first: the key
// going up (whatever modifiers are held then) or the station letting go of
// everything (a server switch, which reads another keyboard section after,
// the exit).
TEST_F(DeviceMirrorsTest, AHeldDeskKeyIsLetGoOnceByItsKeyOrByTheStation)
{
    // Supplies heldControls, where a pressed desk key is entered with the means to end it. It has
    // to exist before the first press.
    TestSupport::FakeDrawingApplication host;
    LoadDeskKeyboard({{"BUTTON_1", kDigital + 1}});
    // The second road lets Ctrl go before the digit. The release must then be matched by the key
    // alone, or the button would stay at 1.
    const struct {
        const char* what;
        bool stationLetsGo;
        bool controlAtRelease;
    } roads[] = {
        {"the key going up", false, true},
        {"the key going up after Ctrl", false, false},
        {"the station letting go", true, true},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.what);
        Mirrors().HandleDeskKeyboardKey('0', false, true, true);
        EXPECT_EQ(State(kDigital + 1), 1);
        EXPECT_TRUE(host.heldControls.AnyHeld());
        // Cleared after the press, so the log holds releases only.
        Server(1).ClearCallLog();
        if (road.stationLetsGo) {
            host.heldControls.EndAll();
            EXPECT_EQ(State(kDigital + 1), 0);
        }
        // Sent on all three roads. After EndAll the channel is already back at 0 and the hold is
        // gone, so this key-up must not add a second write.
        Mirrors().HandleDeskKeyboardKey('0', false, road.controlAtRelease, false);
        EXPECT_EQ(State(kDigital + 1), 0);
        EXPECT_EQ(WrittenChannels(), std::vector<int32_t>{kDigital + 1});
        EXPECT_FALSE(host.heldControls.AnyHeld());
    }
}

// A held desk key's 0 the server does not take stays a hold: written again
// at each timer 6 until it is taken, whichever let it go.
TEST_F(DeviceMirrorsTest, AHeldDeskKeysRefusedReleaseIsWrittenAgainUntilTaken)
{
    TestSupport::FakeDrawingApplication host;
    LoadDeskKeyboard({{"BUTTON_1", kDigital + 1}});
    constexpr int32_t kRefused = 5;
    // A release can fail at two points: the record cannot be read first, or the write itself is
    // refused. Both must keep the hold, whoever started the release.
    const struct {
        const char* what;
        bool stationLetsGo;
        int32_t refusedMethod;
    } cases[] = {
        {"the key going up, its write refused", false, IoPosition::SetChannelData},
        {"the key going up, its record unreadable", false, IoPosition::UpdateChannelData},
        {"the station letting go, its write refused", true, IoPosition::SetChannelData},
        {"the station letting go, its record unreadable", true, IoPosition::UpdateChannelData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mirrors().HandleDeskKeyboardKey('0', false, true, true);
        ASSERT_EQ(State(kDigital + 1), 1);
        // Set after the press, which has to land normally for there to be something to release.
        Server(1).SetForcedStatus(c.refusedMethod, kRefused);
        if (c.stationLetsGo)
            host.heldControls.EndAll();
        Mirrors().HandleDeskKeyboardKey('0', false, true, false);
        // The desk keyboard tick is what repeats the release. Two of them show that the hold
        // survives more than one refused attempt.
        Mirrors().HandleDeskKeyboard();
        Mirrors().HandleDeskKeyboard();
        EXPECT_EQ(State(kDigital + 1), 1) << "a refused release landed";
        EXPECT_TRUE(host.heldControls.AnyHeld()) << "a refused release is no longer held";
        Server(1).ClearForcedStatus(c.refusedMethod);
        // With the refusal lifted, the next tick gets the 0 through and ends the hold, with no
        // further key event needed.
        Mirrors().HandleDeskKeyboard();
        EXPECT_EQ(State(kDigital + 1), 0);
        EXPECT_FALSE(host.heldControls.AnyHeld());
        // Taken once, it is written no more.
        Server(1).ClearCallLog();
        Mirrors().HandleDeskKeyboard();
        EXPECT_TRUE(WrittenChannels().empty());
    }

    // The next press writes anew: the 0 held from the last one does not land on it.
    Mirrors().HandleDeskKeyboardKey('0', false, true, true);
    Server(1).SetForcedStatus(IoPosition::SetChannelData, kRefused);
    Mirrors().HandleDeskKeyboardKey('0', false, true, false);
    Server(1).ClearForcedStatus(IoPosition::SetChannelData);
    // A new press while the old 0 is still waiting must drop that 0. Otherwise the next tick, now
    // accepted by the server, would switch the button off with the key still down.
    Mirrors().HandleDeskKeyboardKey('0', false, true, true);
    Mirrors().HandleDeskKeyboard();
    EXPECT_EQ(State(kDigital + 1), 1) << "the last press's release landed on the next press";
    // The new press has its own hold, which ends normally with its own release.
    Mirrors().HandleDeskKeyboardKey('0', false, true, false);
    EXPECT_EQ(State(kDigital + 1), 0);
    EXPECT_FALSE(host.heldControls.AnyHeld());
}

// --- Panel-PC device and server addresses ---

TEST_F(DeviceMirrorsTest, PanelPcDeviceMirrorsBothWays)
{
    // Set dimming, set horn, get dimming, get horn, input one, input two.
    settings.ppcChannels = {kAnalog, kAnalog + 1, kAnalog + 2, kDigital, kDigital + 1, kDigital + 2};
    // The horn reads back into a digital channel, so the device's 2 shows there as state 1. The
    // dimming of 180 goes to an analog channel unscaled.
    panel.horn = 2;
    panel.dimming = 180;
    panel.input1 = 0;
    panel.input2 = 1;
    ASSERT_TRUE(Server(1).SetChannelValue(kAnalog, 55.0));
    // Preset to 1 so that input one, which reports 0, has something to change.
    ASSERT_TRUE(Server(1).SetChannelValue(kDigital + 1, 1.0));

    // The horn accepts 1 and 2; other values, above or below, are sent as 0. The 3 follows a 1, so
    // its 0 cannot be left over from the case before.
    const struct {
        double hornChannel;
        int32_t expectedHorn;
    } hornCases[] = {{2.0, 2}, {1.0, 1}, {3.0, 0}, {-1.0, 0}, {0.0, 0}};
    for (const auto& c : hornCases) {
        ASSERT_TRUE(Server(1).SetChannelValue(kAnalog + 1, c.hornChannel));
        Mirrors().HandlePanelPcDevice();
        // An optional without a value is unequal to any number, so a horn call that was not made
        // fails here too.
        EXPECT_EQ(panel.hornSet, c.expectedHorn) << c.hornChannel;
    }
    EXPECT_EQ(panel.dimmingSet, 55);
    EXPECT_EQ(State(kDigital), 1);
    EXPECT_EQ(State(kDigital + 1), 0);
    EXPECT_EQ(State(kDigital + 2), 1);
    EXPECT_DOUBLE_EQ(Value(kAnalog + 2), 180.0);
}

TEST_F(DeviceMirrorsTest, PanelPcDeviceIsLeftAloneWithoutItsChannels)
{
    // The settings name no Panel-PC channels, so the tick must not send a 0 to the device in their
    // place.
    Mirrors().HandlePanelPcDevice();
    EXPECT_FALSE(panel.hornSet.has_value());
    EXPECT_FALSE(panel.dimmingSet.has_value());
}

TEST_F(DeviceMirrorsTest, ServerAddressChannelsGetTheLastAddressPart)
{
    settings.serverIpCfgChannelOne = kAnalog;
    settings.serverIpCfgChannelTwo = kAnalog + 1;
    // What follows the last dot is the number written. A name without dots, or an address that
    // ends in its dot, gives 0. The later rows follow non-zero ones, so the expected zeros must
    // really be written over the old 250 and 5.
    const struct {
        std::string main;
        std::string backup;
        double first;
        double second;
    } cases[] = {
        {"192.168.1.17", "192.168.1.18", 17, 18},
        {"10.0.0.250", "", 250, 0},
        {"", "10.0.0.5", 0, 5},
        {"server", "10.0.0.", 0, 0},
    };
    for (const auto& c : cases) {
        addresses = {c.main, c.backup};
        Mirrors().HandleServerAddressChannels();
        EXPECT_DOUBLE_EQ(Value(kAnalog), c.first) << c.main;
        EXPECT_DOUBLE_EQ(Value(kAnalog + 1), c.second) << c.backup;
    }
}

// --- the main frame's timers ---

TEST_F(DeviceMirrorsTest, TheMainFrameTimersAndKeysReachTheMirrors)
{
    TestSupport::EnsureQtApplication();
    CSplashView::SetStartupDialogPending(true);
    // Channels from kDigital + 20 up keep the desk keyboard and the Panel-PC apart from the
    // joystick's diagnostic channel, so each result below points to one device.
    LoadDeskKeyboard({{"DIAGNOSTIC_CHANNEL", kDigital + 20}, {"BUTTON_1", kDigital + 21}});
    settings.useJoystick = 1;
    settings.joystickAxisChannels = {kAnalog, 0, 0, 0, 0, 0, 0, 0, kDigital};
    settings.ppcChannels = {0, 0, 0, kDigital + 22, 0, 0};
    settings.serverIpCfgChannelOne = kAnalog + 1;
    controller->state.axes = {32767};
    panel.horn = 1;
    addresses = {"10.1.1.42", ""};
    FrameFakes::Services fakes(&settings);
    fakes.shell.startupComplete = true;
    CMainFrame::Services services = fakes.Frame();
    // The frame builds mirrors of its own from these services, over the same server, plug-in and
    // controller as the fixture. Mirrors() is not used in this test.
    services.deviceMirrors = MirrorServices();
    {
        CMainFrame frame(std::move(services));
        // The joystick timer runs twice because the first tick just finds the controller and the
        // second reads it.
        frame.OnTimer(5);
        frame.OnTimer(5);
        // The desk keyboard tick; its plug-in runs, so the diagnostic channel is expected at 0.
        frame.OnTimer(6);
        frame.OnTimer(1);
        frame.OnTimer(2);
        // Goes in through the frame's own key entry and must arrive as button 1, just as a direct
        // call to the mirrors would.
        frame.OnDeskKeyboardKey('0', false, true, true);
    }
    CSplashView::SetStartupDialogPending(true);
    // The results are read from the server after the frame is gone: full deflection as 100.0, the
    // horn's 1 as a digital state, and 42 as the last part of the main address.
    EXPECT_DOUBLE_EQ(Value(kAnalog), 100.0);
    EXPECT_EQ(State(kDigital), 0);
    EXPECT_EQ(State(kDigital + 20), 0);
    EXPECT_EQ(State(kDigital + 21), 1);
    EXPECT_EQ(State(kDigital + 22), 1);
    EXPECT_DOUBLE_EQ(Value(kAnalog + 1), 42.0);
}

} // namespace
