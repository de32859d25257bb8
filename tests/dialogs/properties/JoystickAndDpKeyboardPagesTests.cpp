// The Joystick and desk-keyboard pages of the Client Properties sheet; the
// desk keyboard's through the tests' stand-in plug-in.

#include "PageControls.h"
#include "TestSupport/QtApplication.h"
#include "app/DpKeyboardPlugin.h"
#include "app/station/StationSettings.h"
#include "dialogs/properties/CAccessSheetDPKeyboard.h"
#include "dialogs/properties/CAccessSheetJoystick.h"
#include "dialogs/properties/PageSaveRecorder.h"
#include "dialogs/properties/SheetControls.h"
#include "platform/HeadlessMessageBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using PageControls::Control;
using PageControls::Retype;

// Tests two pages that map many numbered controls to INI keys. The joystick page needs only
// settings and a recorder, and this helper gives each channel a value that tells its position:
// axes from 101, buttons from 201. The desk-keyboard page works over the real loader and a plug-in
// library copied into a temporary folder. The fixture opens that library a second time to set its
// input and read its log of calls. Calibration is stepped by calling the timer's handler, so its
// results do not depend on time.
StationSettings JoystickSettings()
{
    StationSettings settings;
    settings.useJoystick = 1;
    settings.joystickAxisChannels = {101, 102, 103, 104, 105, 106, 107, 108, 109};
    settings.joystickButtonChannels = {201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212};
    return settings;
}

TEST(CAccessSheetJoystick, EachEditChangesItsOwnKeyAndAnUnchangedPageWritesAllValuesBack)
{
    TestSupport::EnsureQtApplication();
    const RequiredLevelTable levels = PageLevels();
    StationSettings settings = JoystickSettings();
    CAccessSheetJoystick page(levels, settings);
    page.SetUserLevel(kEditingLevel);
    page.Load();
    page.show();
    // Saving before any edit gives the baseline: all 22 keys with their loaded values, in a fixed
    // order.
    PageSaveRecorder unchanged;
    page.Save(unchanged);
    std::vector<std::string> expected
        = {"Joystick/USEJOYSTICK=1",          "Joystick/X-AXIS_CHANNEL=101",     "Joystick/Y-AXIS_CHANNEL=102",
           "Joystick/Z-AXIS_CHANNEL=103",     "Joystick/X-ROTATION_CHANNEL=104", "Joystick/Y-ROTATION_CHANNEL=105",
           "Joystick/Z-ROTATION_CHANNEL=106", "Joystick/SLIDER_1_CHANNEL=107",   "Joystick/SLIDER_2_CHANNEL=108",
           "Joystick/DIAGNOSTIC_CHANNEL=109"};
    // Button i holds 200 + i, so BUTTON_1 is 201 and BUTTON_12 is 212.
    for (int i = 1; i <= 12; ++i)
        expected.push_back("Joystick/BUTTON_" + std::to_string(i) + "=" + std::to_string(200 + i));
    EXPECT_EQ(unchanged.Writes(), expected);

    Retype(Control<QLineEdit>(page, 1144), QStringLiteral("808"));
    // An emptied channel edit is saved as 0 and not left out.
    Retype(Control<QLineEdit>(page, 1366), QStringLiteral(""));
    PageSaveRecorder changed;
    page.Save(changed);
    EXPECT_EQ(changed.Value("Joystick", "SLIDER_2_CHANNEL"), "808");
    // The neighbours of the two edited controls must keep 107 and 211; an index off by one would
    // change them.
    EXPECT_EQ(changed.Value("Joystick", "SLIDER_1_CHANNEL"), "107");
    EXPECT_EQ(changed.Value("Joystick", "BUTTON_12"), "0");
    EXPECT_EQ(changed.Value("Joystick", "BUTTON_11"), "211");
    // The save updates the settings along with the INI: index 7 is the second slider, index 6 the
    // first.
    EXPECT_EQ(settings.joystickAxisChannels[7], 808);
    EXPECT_EQ(settings.joystickAxisChannels[6], 107);
}

TEST(CAccessSheetJoystick, EditsTakeAnyLengthUpToThe32BitRangeAndFollowTheUseCheck)
{
    TestSupport::EnsureQtApplication();
    const RequiredLevelTable levels = PageLevels();
    StationSettings settings = JoystickSettings();
    CAccessSheetJoystick page(levels, settings);
    page.SetUserLevel(kEditingLevel);
    page.Load();
    page.show();
    QLineEdit* xAxis = Control<QLineEdit>(page, 1342);
    // The largest 32-bit signed number, which must still be accepted in full.
    Retype(xAxis, QStringLiteral("2147483647"));
    EXPECT_EQ(xAxis->text(), QStringLiteral("2147483647"));
    // One more digit, or a larger last digit, would overflow: refused.
    QTest::keyClick(xAxis, Qt::Key_5);
    EXPECT_EQ(xAxis->text(), QStringLiteral("2147483647"));
    Retype(xAxis, QStringLiteral("2147483648"));
    // The first nine digits fit, but the final 8 would give 2147483648, one above the limit, so
    // only that keystroke is refused.
    EXPECT_EQ(xAxis->text(), QStringLiteral("214748364"));
    Retype(xAxis, QStringLiteral("-12x"));
    // Neither the minus sign nor the letter is taken, so the 12 is entered as a positive number.
    EXPECT_EQ(xAxis->text(), QStringLiteral("12"));

    // The settings have the joystick switched on, so this click switches it off.
    Control<QCheckBox>(page, CAccessSheetJoystick::kUseCheck)->click();
    EXPECT_FALSE(xAxis->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(page, 1366)->isEnabled());
    PageSaveRecorder ini;
    page.Save(ini);
    EXPECT_EQ(ini.Value("Joystick", "USEJOYSTICK"), "0");
    // Disabled edits are still saved, so switching the joystick off does not lose its channels.
    // The 12 is the text typed above.
    EXPECT_EQ(ini.Value("Joystick", "X-AXIS_CHANNEL"), "12");
    EXPECT_EQ(settings.useJoystick, 0);
}

TEST(CAccessSheetJoystick, TooFewRightsDisableTheControlsAndWriteNothing)
{
    TestSupport::EnsureQtApplication();
    const RequiredLevelTable levels = PageLevels();
    StationSettings settings = JoystickSettings();
    CAccessSheetJoystick page(levels, settings);
    page.SetUserLevel(kTooFewRightsLevel);
    page.Load();
    page.show();
    EXPECT_FALSE(Control<QCheckBox>(page, CAccessSheetJoystick::kUseCheck)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(page, 1146)->isEnabled());
    PageSaveRecorder ini;
    // The page holds valid joystick values, so the empty recorder is due to the rights alone.
    page.Save(ini);
    EXPECT_TRUE(ini.Writes().empty());
}

// The desk keyboard's page over the real plug-in loader and the tests'
// plug-in, which answers every input with the value the test sets.
class DpKeyboardPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        // The test's name joins the process id, so each test of this fixture has its own copy of
        // the library.
        _dir = std::filesystem::temp_directory_path()
            / ("dpk-page-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        _settings.useDpKeyboard = 1;
        // Pairs of minimum and maximum for the X, Y and Z axes: 62 to 148, 65 to 152 and 37 to
        // 173.
        _settings.dpKeyboardCalibration = {62, 148, 65, 152, 37, 173};
        _settings.dpKeyboardNullPosition = {110, 107, 108};
        _settings.dpKeyboardDeadBand = 5;
        // The loader gets a path where no library exists until Install copies one there. The
        // callback only counts, so a test can see that a load asked for the timer's restart.
        _plugin = std::make_unique<DpKeyboardPlugin>(
            _settings,
            DpKeyboardPlugin::Services{
                .ini = nullptr, .messageBox = &_box, .libraryPath = LibraryPath(), .restartKeyboardTimer = [this] {
                    ++_timerRestarts;
                }});
        DpKeyboardPlugin::ChannelSet channels;
        channels.xAxis = 301;
        channels.zAxis = 303;
        channels.hwOutputs = {311, 312};
        // Button channels run from 401 to 417 and their set values from 1 to 17, so the last
        // button can be checked as 417 and 17.
        for (std::size_t i = 0; i < channels.buttons.size(); ++i) {
            channels.buttons[i] = 400 + static_cast<int32_t>(i) + 1;
            channels.buttonSetValues[i] = static_cast<int32_t>(i) + 1;
        }
        // Only the tenth LED gets a channel. The Y axis is left out above, so a test can type 302
        // and see it arrive.
        channels.buttonLeds[9] = 510;
        _plugin->SetChannels(channels);
    }
    void TearDown() override
    {
        // The page holds a pointer to the plug-in loader and must go first. The test's own library
        // handle and the folder follow once the loader is gone.
        _page.reset();
        _plugin.reset();
        // Tests that never call Install have no handle to close.
        if (_observer != nullptr)
            ::dlclose(_observer);
        std::filesystem::remove_all(_dir);
    }

    std::filesystem::path LibraryPath() const
    {
        return _dir / "Plugins" / std::string(DpKeyboardPlugin::kLibraryFileName);
    }
    void Install()
    {
        std::filesystem::create_directories(LibraryPath().parent_path());
        std::filesystem::copy_file(DPK_PLUGIN_FULL, LibraryPath());
        // Opening the same path as the loader yields the same loaded library, with a shared
        // reference count and shared variables. That is how an input set here reaches the page
        // through the loader.
        _observer = ::dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(_observer, nullptr) << ::dlerror();
        SetInput(0);
    }
    // dlsym returns an untyped address, so the casts here and below must match the signatures the
    // library exports. Both helpers need the handle from Install.
    void SetInput(int value) { reinterpret_cast<void (*)(int, int)>(::dlsym(_observer, "testPluginReset"))(1, value); }
    std::string PluginCalls() const
    {
        return reinterpret_cast<const char* (*)()>(::dlsym(_observer, "testPluginCalls"))();
    }
    CAccessSheetDPKeyboard& Page(int32_t userLevel = kEditingLevel)
    {
        // The page loads from the settings as they are at this call, so a test changes them first.
        // A second call replaces the earlier page.
        _page = std::make_unique<CAccessSheetDPKeyboard>(_levels, _settings, _plugin.get());
        _page->SetUserLevel(userLevel);
        _page->Load();
        _page->show();
        // Controls made on the first show appear with the next events.
        QCoreApplication::processEvents();
        return *_page;
    }
    QString Text(int id) const { return Control<QLineEdit>(*_page, id)->text(); }
    // QAbstractButton covers the push buttons, the check boxes and the calibration switch. Text
    // and Click both need a page made by Page().
    void Click(int id) const { Control<QAbstractButton>(*_page, id)->click(); }

    std::filesystem::path _dir;
    RequiredLevelTable _levels = PageLevels();
    StationSettings _settings;
    platform::HeadlessMessageBox _box;
    std::unique_ptr<DpKeyboardPlugin> _plugin;
    std::unique_ptr<CAccessSheetDPKeyboard> _page;
    // The test's own handle to the plug-in library, null until Install and again after a test has
    // closed it.
    void* _observer = nullptr;
    int _timerRestarts = 0;
};

TEST_F(DpKeyboardPageTest, StartThenAxisMovementShowsMinimaAndMaximaButWithoutSaveNoCalibrationKeyIsWritten)
{
    Install();
    _plugin->LoadDpKeyboardPlugin(false);
    ASSERT_TRUE(_plugin->IsConnected());
    CAccessSheetDPKeyboard& page = Page();
    // The calibration controls are hidden until calibration is switched on.
    EXPECT_FALSE(Control<QPushButton>(page, CAccessSheetDPKeyboard::kStartButton)->isVisible());
    EXPECT_FALSE(Control<QLineEdit>(page, CAccessSheetDPKeyboard::kDeadBandEdit)->isVisible());

    Click(CAccessSheetDPKeyboard::kDoCalibrate);
    EXPECT_TRUE(page.IsCalibrationTimerRunning());
    EXPECT_TRUE(Control<QPushButton>(page, CAccessSheetDPKeyboard::kStartButton)->isVisible());
    // During calibration the ordinary channel edits and the use check are locked, and other
    // controls disappear.
    EXPECT_FALSE(Control<QLineEdit>(page, 1375)->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(page, CAccessSheetDPKeyboard::kUseCheck)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(page, 1420)->isVisible());
    EXPECT_FALSE(Control<QGroupBox>(page, 1461)->isVisible());
    // Before Start the timer only shows the raw values.
    SetInput(70);
    // The handler is called directly. No events are processed between these steps, so the real
    // timer cannot add a tick of its own.
    page.OnCalibrationTimer();
    EXPECT_EQ(Text(1464), QStringLiteral("70"));
    // The minimum still shows the loaded 62 while the raw field already follows the input.
    EXPECT_EQ(Text(1456), QStringLiteral("62"));

    Click(CAccessSheetDPKeyboard::kStartButton);
    EXPECT_FALSE(Control<QPushButton>(page, CAccessSheetDPKeyboard::kStartButton)->isEnabled());
    for (const int id : CAccessSheetDPKeyboard::kMinMaxEdits)
        EXPECT_EQ(Text(id), QStringLiteral("0")) << id;
    // The first value sets both limits to 40, 120 and 180 raise the maximum, and the closing 90
    // lies between them and changes neither.
    for (const int raw : {40, 120, 180, 90}) {
        SetInput(raw);
        page.OnCalibrationTimer();
    }
    EXPECT_EQ(Text(1456), QStringLiteral("40"));
    EXPECT_EQ(Text(1457), QStringLiteral("180"));
    EXPECT_EQ(Text(1460), QStringLiteral("40"));
    EXPECT_EQ(Text(1468), QStringLiteral("180"));
    // The plug-in gives the same value for every input, so all three axes end with the same pair.
    EXPECT_EQ(page.Copy().calibration, (std::array<int32_t, 6>{40, 180, 40, 180, 40, 180}));

    PageSaveRecorder ini;
    // The page's Save button was not pressed, so the limits seen during calibration stay in the
    // working copy. The recorder answers "-" for a key without a write.
    page.Save(ini);
    for (const char* key : {"CALIBRATE_X1", "CALIBRATE_Z2", "NULL_POSITION_X", "DEAD_BAND"})
        EXPECT_EQ(ini.Value("DPKeyboard", key), "-") << key;
    EXPECT_EQ(_settings.dpKeyboardCalibration, (std::vector<int>{62, 148, 65, 152, 37, 173}));
}

TEST_F(DpKeyboardPageTest, StartThenSaveNeverStoresTheStartLimits)
{
    Install();
    _plugin->LoadDpKeyboardPlugin(false);
    CAccessSheetDPKeyboard& page = Page();
    Click(CAccessSheetDPKeyboard::kDoCalibrate);
    Click(CAccessSheetDPKeyboard::kStartButton);
    // Save before any value came: the axes keep the limits they had.
    SetInput(99);
    Click(CAccessSheetDPKeyboard::kSaveButton);
    // An axis without a measurement falls back to its earlier limits. Otherwise the values Start
    // put in place would be stored as a calibration.
    EXPECT_EQ(page.Copy().calibration, (std::array<int32_t, 6>{62, 148, 65, 152, 37, 173}));
    EXPECT_EQ(Text(1456), QStringLiteral("62"));
    PageSaveRecorder ini;
    page.Save(ini);
    // The calibration keys are written this time, since Save was pressed, but with the earlier
    // numbers.
    EXPECT_EQ(ini.Value("DPKeyboard", "CALIBRATE_X1"), "62");
    EXPECT_EQ(ini.Value("DPKeyboard", "CALIBRATE_X2"), "148");
    EXPECT_EQ(_settings.dpKeyboardCalibration, (std::vector<int>{62, 148, 65, 152, 37, 173}));
}

TEST_F(DpKeyboardPageTest, AnAxisThatOnlyFallsStillGetsAMaximum)
{
    Install();
    _plugin->LoadDpKeyboardPlugin(false);
    CAccessSheetDPKeyboard& page = Page();
    Click(CAccessSheetDPKeyboard::kDoCalibrate);
    Click(CAccessSheetDPKeyboard::kStartButton);
    // The highest value comes first and never returns, so it has to count for the maximum as well
    // as the minimum. The pair goes from 150/150 to 120/150 and ends at 80/150.
    for (const int raw : {150, 120, 80}) {
        SetInput(raw);
        page.OnCalibrationTimer();
    }
    EXPECT_EQ(page.Copy().calibration, (std::array<int32_t, 6>{80, 150, 80, 150, 80, 150}));
    Click(CAccessSheetDPKeyboard::kSaveButton);
    PageSaveRecorder ini;
    page.Save(ini);
    EXPECT_EQ(ini.Value("DPKeyboard", "CALIBRATE_X1"), "80");
    EXPECT_EQ(ini.Value("DPKeyboard", "CALIBRATE_X2"), "150");
}

TEST_F(DpKeyboardPageTest, SaveWithoutStartWritesTheLoadedLimitsWithTheNewMidsAndHandsThemToThePlugin)
{
    Install();
    _plugin->LoadDpKeyboardPlugin(false);
    CAccessSheetDPKeyboard& page = Page();
    // Save does nothing before the calibration timer runs.
    Click(CAccessSheetDPKeyboard::kSaveButton);
    EXPECT_FALSE(page.IsCalibrated());

    Click(CAccessSheetDPKeyboard::kDoCalibrate);
    // The input at the moment of Save becomes the middle position of each axis. Start is never
    // pressed, so the minimum and maximum remain as loaded.
    SetInput(99);
    Click(CAccessSheetDPKeyboard::kSaveButton);
    EXPECT_TRUE(page.IsCalibrated());
    EXPECT_EQ(Text(1469), QStringLiteral("99"));
    EXPECT_EQ(Text(1471), QStringLiteral("99"));

    PageSaveRecorder ini;
    page.Save(ini);
    std::vector<std::string> expected
        = {"DPKeyboard/USEDPKEYBOARD",      "DPKeyboard/X-AXIS_CHANNEL",     "DPKeyboard/Y-AXIS_CHANNEL",
           "DPKeyboard/Z-AXIS_CHANNEL",     "DPKeyboard/DIAGNOSTIC_CHANNEL", "DPKeyboard/DIMMING_CHANNEL",
           "DPKeyboard/BUZZER_CHANNEL",     "DPKeyboard/LIFECHECK_CHANNEL",  "DPKeyboard/HW_INPUT1_CHANNEL",
           "DPKeyboard/HW_INPUT2_CHANNEL",  "DPKeyboard/HW_INPUT3_CHANNEL",  "DPKeyboard/HW_OUTPUT1_CHANNEL",
           "DPKeyboard/HW_OUTPUT2_CHANNEL", "DPKeyboard/CALIBRATE_X1",       "DPKeyboard/CALIBRATE_X2",
           "DPKeyboard/CALIBRATE_Y1",       "DPKeyboard/CALIBRATE_Y2",       "DPKeyboard/CALIBRATE_Z1",
           "DPKeyboard/CALIBRATE_Z2",       "DPKeyboard/NULL_POSITION_X",    "DPKeyboard/NULL_POSITION_Y",
           "DPKeyboard/NULL_POSITION_Z",    "DPKeyboard/DEAD_BAND"};
    // All 17 channels come first and then all 17 set values; the two kinds are not interleaved.
    for (const char* prefix : {"BUTTON_", "BUTTON_SETVALUE_"}) {
        for (int i = 1; i <= 17; ++i)
            expected.push_back(std::string("DPKeyboard/") + prefix + std::to_string(i));
    }
    for (int i = 1; i <= 10; ++i)
        expected.push_back("DPKeyboard/BUTTON_LED_" + std::to_string(i));
    EXPECT_EQ(ini.Keys(), expected);
    EXPECT_EQ(ini.Value("DPKeyboard", "CALIBRATE_X1"), "62");
    EXPECT_EQ(ini.Value("DPKeyboard", "CALIBRATE_Z2"), "173");
    // The new middle replaces the loaded 107, while the dead band keeps its loaded 5.
    EXPECT_EQ(ini.Value("DPKeyboard", "NULL_POSITION_Y"), "99");
    EXPECT_EQ(ini.Value("DPKeyboard", "DEAD_BAND"), "5");
    // The channel numbers come from the set given to the loader in SetUp, not from the station
    // settings.
    EXPECT_EQ(ini.Value("DPKeyboard", "HW_OUTPUT2_CHANNEL"), "312");
    EXPECT_EQ(ini.Value("DPKeyboard", "BUTTON_17"), "417");
    EXPECT_EQ(ini.Value("DPKeyboard", "BUTTON_SETVALUE_17"), "17");
    EXPECT_EQ(ini.Value("DPKeyboard", "BUTTON_LED_10"), "510");
    EXPECT_EQ(_settings.dpKeyboardNullPosition, (std::vector<int>{99, 99, 99}));
    // Calls 0 to 2 carry each axis' minimum and maximum, 3 to 5 its middle, and 6 the dead band.
    // Only this run of calls is searched for, because the log also holds others.
    EXPECT_NE(PluginCalls().find("cal 0 62 148;cal 1 65 152;cal 2 37 173;cal 3 99 0;cal 4 99 0;cal 5 99 0;cal 6 5 0;"),
              std::string::npos)
        << PluginCalls();
}

TEST_F(DpKeyboardPageTest, SwitchingOnLoadsThePluginAtOnceAndAMissingOneIsReported)
{
    // The installed case must run first: the second pass removes the library that the first one
    // copied.
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed);
        if (installed)
            Install();
        else
            std::filesystem::remove(LibraryPath());
        // Nothing may be loaded when the pass begins, so that any loading seen below is the work
        // of this save.
        _plugin->Unload();
        _settings.useDpKeyboard = 0;
        CAccessSheetDPKeyboard& page = Page();
        EXPECT_FALSE(Control<QLineEdit>(page, 1375)->isEnabled());
        Click(CAccessSheetDPKeyboard::kUseCheck);
        // The edits follow the check box at once, before anything is saved.
        EXPECT_TRUE(Control<QLineEdit>(page, 1375)->isEnabled());
        EXPECT_TRUE(Control<QLineEdit>(page, 1418)->isEnabled());
        Retype(Control<QLineEdit>(page, 1374), QStringLiteral("302"));
        // The message box is shared by both passes, so only boxes added after this count belong to
        // the save.
        const std::size_t boxes = _box.ShownBoxes().size();
        PageSaveRecorder ini;
        page.Save(ini);
        EXPECT_EQ(ini.Value("DPKeyboard", "USEDPKEYBOARD"), "1");
        EXPECT_EQ(_settings.useDpKeyboard, 1);
        // The save hands the typed channel to the loader, and the untouched X channel stays at
        // 301.
        EXPECT_EQ(_plugin->Channels().yAxis, 302);
        EXPECT_EQ(_plugin->Channels().xAxis, 301);
        EXPECT_EQ(_plugin->IsLoaded(), installed);
        if (installed) {
            // rfind with position 0 can only match at the start of the text, so this asks whether
            // the log begins with the start call.
            EXPECT_EQ(PluginCalls().rfind("start;", 0), 0u) << PluginCalls();
            // The library was loaded once, so the callback ran once.
            EXPECT_EQ(_timerRestarts, 1);
            EXPECT_EQ(_box.ShownBoxes().size(), boxes);
        } else {
            ASSERT_EQ(_box.ShownBoxes().size(), boxes + 1);
            EXPECT_EQ(_box.ShownBoxes().back().text, u"Error while loading DPKeyboard.dll");
        }
        if (installed) {
            ::dlclose(_observer);
            // The test's handle would keep the library in memory after the loader lets go, and the
            // second pass could then find it without its file. Clearing the pointer stops TearDown
            // from closing it twice.
            _observer = nullptr;
            _plugin->Unload();
        }
    }
}

TEST_F(DpKeyboardPageTest, TooFewRightsDisableEveryControlAndWriteNothing)
{
    // Install is not called, so the page is also shown to work with a loader that has no library.
    CAccessSheetDPKeyboard& page = Page(kTooFewRightsLevel);
    for (const int id :
         {CAccessSheetDPKeyboard::kUseCheck, CAccessSheetDPKeyboard::kDoCalibrate, 1375, 1434, 1408, 1453, 1418})
        EXPECT_FALSE(Control<QWidget>(page, id)->isEnabled()) << id;
    PageSaveRecorder ini;
    page.Save(ini);
    EXPECT_TRUE(ini.Writes().empty());
    // The refused save leaves the loader's channels alone as well as the INI.
    EXPECT_EQ(_plugin->Channels().xAxis, 301);
}

} // namespace
