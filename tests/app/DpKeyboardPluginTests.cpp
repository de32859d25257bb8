#include "app/DpKeyboardPlugin.h"
#include "app/station/StationIni.h"
#include "app/station/StationSettings.h"
#include "platform/HeadlessMessageBox.h"
#include "platform/IMessageBox.h"

#include "AppTestFolder.h"

#include <dlfcn.h>

#include <string>

namespace {

// Copies a stand-in plug-in into the test's plug-in folder and opens it
// itself, so the test reads the calls the application made.
class DpKeyboardPluginTest : public AppTestFolder {
protected:
    void SetUp() override
    {
        AppTestFolder::SetUp();
        _settings.useDpKeyboard = 1;
        // The numbers all differ, so a swapped pair or position shows up in the expected
        // calibration text.
        _settings.dpKeyboardCalibration = {62, 148, 65, 152, 37, 173};
        _settings.dpKeyboardNullPosition = {110, 107, 108};
        _settings.dpKeyboardDeadBand = 5;
    }
    void TearDown() override
    {
        // The wrapper goes first, while the services it was given and the library image are still
        // there.
        _plugin.reset();
        if (_observer != nullptr)
            ::dlclose(_observer);
        AppTestFolder::TearDown();
    }

    void Install(const char* builtPlugin, int connected = 1, int input = 0)
    {
        const std::filesystem::path target = _dir / "Plugins" / std::string(DpKeyboardPlugin::kLibraryFileName);
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(builtPlugin, target, std::filesystem::copy_options::overwrite_existing);
        // Opening the same path again yields the already loaded image, so this handle sees the
        // wrapper's calls. It also keeps the image mapped after the wrapper unloads, which lets a
        // test still read the final stop.
        _observer = ::dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(_observer, nullptr) << ::dlerror();
        reinterpret_cast<void (*)(int, int)>(::dlsym(_observer, "testPluginReset"))(connected, input);
    }
    // Needs a successful Install first, since the log is fetched through the observer handle.
    std::string Calls() const { return reinterpret_cast<const char* (*)()>(::dlsym(_observer, "testPluginCalls"))(); }
    void SetConnected(int connected)
    {
        reinterpret_cast<void (*)(int)>(::dlsym(_observer, "testPluginSetConnected"))(connected);
    }
    // Builds the wrapper on the first call and returns that same object afterwards, so a test can
    // still change _settings or write the INI file before it.
    DpKeyboardPlugin& Plugin()
    {
        if (_plugin == nullptr) {
            _ini = std::make_unique<StationIni>(_dir, "PC1", 1);
            _plugin = std::make_unique<DpKeyboardPlugin>(
                _settings,
                DpKeyboardPlugin::Services{.ini = _ini.get(),
                                           .messageBox = &_messageBox,
                                           .libraryPath
                                           = _dir / "Plugins" / std::string(DpKeyboardPlugin::kLibraryFileName),
                                           .restartKeyboardTimer = [this] { ++_timerRestarts; }});
        }
        return *_plugin;
    }

    // Entries 0 to 2 are the calibration pairs, 3 to 5 the null positions followed by 0, and 6 is
    // the dead band followed by 0.
    static constexpr const char* kCalibration
        = "cal 0 62 148;cal 1 65 152;cal 2 37 173;cal 3 110 0;cal 4 107 0;cal 5 108 0;cal 6 5 0;";

    StationSettings _settings;
    platform::HeadlessMessageBox _messageBox;
    std::unique_ptr<StationIni> _ini;
    std::unique_ptr<DpKeyboardPlugin> _plugin;
    void* _observer = nullptr;
    int _timerRestarts = 0;
};

TEST_F(DpKeyboardPluginTest, LoadStartsThePanelPushesCalibrationAndRestartsTheTimer)
{
    Install(DPK_PLUGIN_FULL);
    Plugin().LoadDpKeyboardPlugin(true);
    EXPECT_TRUE(Plugin().IsLoaded());
    EXPECT_TRUE(Plugin().IsConnected());
    EXPECT_EQ(Calls(), std::string("start;") + kCalibration);
    EXPECT_EQ(_timerRestarts, 1);
    EXPECT_TRUE(_messageBox.ShownBoxes().empty());

    int value = -1;
    Plugin().DpKeyboardSetOutput(15, 1);
    Plugin().DpKeyboardGetInput(2, value);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(Calls(), std::string("start;") + kCalibration + "out 15 1;in 2;");

    Plugin().Unload();
    EXPECT_FALSE(Plugin().IsLoaded());
    // The last five characters are exactly the length of "stop;".
    EXPECT_EQ(Calls().substr(Calls().size() - 5), "stop;");
}

TEST_F(DpKeyboardPluginTest, SwitchedOffNeverLoadsAndEveryCallDoesNothing)
{
    Install(DPK_PLUGIN_FULL);
    _settings.useDpKeyboard = 0;
    Plugin().LoadDpKeyboardPlugin(true);
    int value = 42;
    Plugin().DpKeyboardSetOutput(16, 3);
    Plugin().DpKeyboardGetInput(0, value);
    // 100 dimming outputs are more than the 76 that trigger a retry, so a switched-off plug-in is
    // shown not to retry either.
    for (int i = 0; i < 100; ++i)
        Plugin().DpKeyboardSetOutput(DpKeyboardPlugin::kDimmingOutput, 1);
    EXPECT_FALSE(Plugin().IsLoaded());
    EXPECT_EQ(value, 42);
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(_timerRestarts, 0);
}

TEST_F(DpKeyboardPluginTest, MissingLibraryIsShownWithTheStopIcon)
{
    // There is no Install here, so the library path points to a file that does not exist.
    Plugin().LoadDpKeyboardPlugin(false);
    EXPECT_FALSE(Plugin().IsLoaded());
    const auto shown = _messageBox.ShownBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, u"Error while loading DPKeyboard.dll");
    EXPECT_EQ(shown[0].style, platform::kMbOk | platform::kMbIconError);
}

// A panel that does not answer start is stopped at once and tried again by
// the 76th dimming output; other outputs do not count.
TEST_F(DpKeyboardPluginTest, DisconnectedPanelIsStoppedAndRetriedThroughTheDimmingOutput)
{
    Install(DPK_PLUGIN_FULL, 0, 7);
    Plugin().LoadDpKeyboardPlugin(true);
    EXPECT_FALSE(Plugin().IsConnected());
    EXPECT_EQ(Calls(), std::string("start;") + kCalibration + "stop;");
    EXPECT_EQ(_timerRestarts, 0);

    int value = 42;
    // Without a connection the read leaves the caller's value alone and does not reach the
    // library.
    Plugin().DpKeyboardGetInput(0, value);
    EXPECT_EQ(value, 42);
    for (int i = 0; i < 200; ++i)
        Plugin().DpKeyboardSetOutput(15, 1);
    // From here the panel would answer, so only the retry count still holds the connection back.
    SetConnected(1);
    for (int i = 0; i < 75; ++i)
        Plugin().DpKeyboardSetOutput(DpKeyboardPlugin::kDimmingOutput, 1);
    EXPECT_FALSE(Plugin().IsConnected());
    EXPECT_EQ(Calls(), std::string("start;") + kCalibration + "stop;");

    // The 76th dimming output reconnects and sets the count back to 0. The log gains only
    // "start;", so this output itself is not passed on.
    Plugin().DpKeyboardSetOutput(DpKeyboardPlugin::kDimmingOutput, 1);
    EXPECT_TRUE(Plugin().IsConnected());
    EXPECT_EQ(Plugin().ReconnectCount(), 0);
    // Reconnecting does not push the calibration again.
    EXPECT_EQ(Calls(), std::string("start;") + kCalibration + "stop;start;");

    Plugin().DpKeyboardGetInput(6, value);
    EXPECT_EQ(value, 7);
}

TEST_F(DpKeyboardPluginTest, PanelLostDuringOutputOrInputIsStopped)
{
    Install(DPK_PLUGIN_FULL);
    Plugin().LoadDpKeyboardPlugin(false);
    SetConnected(0);
    // The output is still sent, and the lost connection is noticed after it, hence "out 1 1;"
    // before "stop;".
    Plugin().DpKeyboardSetOutput(1, 1);
    EXPECT_FALSE(Plugin().IsConnected());
    EXPECT_EQ(Calls(), std::string("start;") + kCalibration + "out 1 1;stop;");

    SetConnected(1);
    // Counting begins anew after the loss, so 76 dimming outputs bring exactly one further start.
    for (int i = 0; i < 76; ++i)
        Plugin().DpKeyboardSetOutput(DpKeyboardPlugin::kDimmingOutput, 1);
    ASSERT_TRUE(Plugin().IsConnected());
    SetConnected(0);
    int value = 42;
    Plugin().DpKeyboardGetInput(10, value);
    EXPECT_FALSE(Plugin().IsConnected());
    EXPECT_EQ(Calls(), std::string("start;") + kCalibration + "out 1 1;stop;start;in 10;stop;");
}

TEST_F(DpKeyboardPluginTest, WithoutStartEntryNothingIsCalled)
{
    // The library loads without an error box, but with no start entry there is no connection, and
    // neither calibration nor retries reach it.
    Install(DPK_PLUGIN_NO_START);
    Plugin().LoadDpKeyboardPlugin(true);
    EXPECT_TRUE(Plugin().IsLoaded());
    EXPECT_FALSE(Plugin().IsConnected());
    for (int i = 0; i < 100; ++i)
        Plugin().DpKeyboardSetOutput(DpKeyboardPlugin::kDimmingOutput, 1);
    EXPECT_EQ(Calls(), "");
    EXPECT_TRUE(_messageBox.ShownBoxes().empty());
}

TEST_F(DpKeyboardPluginTest, MissingEntryPointsMakeTheirCallsDoNothing)
{
    Install(DPK_PLUGIN_START_STOP_ONLY, 1, 9);
    Plugin().LoadDpKeyboardPlugin(false);
    EXPECT_TRUE(Plugin().IsConnected());
    int value = 42;
    Plugin().DpKeyboardSetOutput(1, 1);
    Plugin().DpKeyboardGetInput(0, value);
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(Plugin().IsConnected());
    EXPECT_EQ(Calls(), "start;");
}

TEST_F(DpKeyboardPluginTest, ChannelSetsComeFromTheirOwnSectionsAndNewKeysAreWritten)
{
    WriteText(_dir / "PC1_ZENTAVIAL.INI",
              "[DPKeyboard]\r\nX-AXIS_CHANNEL=11\r\nBUTTON_17=1717\r\nBUTTON_LED_10=1010\r\n"
              "HW_OUTPUT2_CHANNEL=22\r\n");
    Plugin().ReadDpKeyboardSection(0);
    EXPECT_EQ(Plugin().Channels().xAxis, 11);
    // Key numbers start at 1 and array indexes at 0, so BUTTON_17 lands in buttons[16].
    EXPECT_EQ(Plugin().Channels().buttons[16], 1717);
    EXPECT_EQ(Plugin().Channels().buttonLeds[9], 1010);
    EXPECT_EQ(Plugin().Channels().hwOutputs[1], 22);

    // Index 0 reads [DPKeyboard] and index 2 reads [DPKeyboard3]. That section is absent, so
    // values from the earlier read are replaced by 0 and the keys are written with 0.
    Plugin().ReadDpKeyboardSection(2);
    EXPECT_EQ(Plugin().Channels().xAxis, 0);
    EXPECT_EQ(Plugin().Channels().buttons[16], 0);
    StationIni ini(_dir, "PC1", 1);
    for (const char* key :
         {"X-AXIS_CHANNEL", "LIFECHECK_CHANNEL", "HW_INPUT3_CHANNEL", "BUTTON_SETVALUE_17", "BUTTON_LED_10"})
        EXPECT_EQ(*ini.GetProfileString("DPKeyboard3", key, StationIni::kSentinel, false), "0") << key;
    // Getting the sentinel back means the key does not exist, so reading index 2 left the section
    // between untouched.
    EXPECT_EQ(*ini.GetProfileString("DPKeyboard2", "X-AXIS_CHANNEL", StationIni::kSentinel, false),
              StationIni::kSentinel);
}

} // namespace
