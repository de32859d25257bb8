/*
 * Drives the desk keyboard through function pointers looked up in a library loaded at run time,
 * and reads its channel sets from the station INI. A load drops the earlier library, looks up the
 * entries, starts the panel and pushes the calibration. From then on _connected gates the output
 * and input calls, and a zero result from either clears it and stops the panel. Short of a new
 * load, only output calls for the dimming index can then start it again.
 */
#include "app/DpKeyboardPlugin.h"

#include "SystemUtilities/CQORLog.h"
#include "app/station/StationIni.h"
#include "app/station/StationSettings.h"
#include "platform/IMessageBox.h"
#include "platform/Utf.h"

#include <string>
#include <utility>

namespace {

constexpr std::string_view kSource = "CZentavialApp::LoadDpKeyboardPlugin";

// An index past the end gives 0, so a short calibration list still yields a full set of arguments.
int32_t At(const std::vector<int>& values, std::size_t index) { return index < values.size() ? values[index] : 0; }

} // namespace

DpKeyboardPlugin::DpKeyboardPlugin(const StationSettings& settings, Services services)
    : _settings(settings)
    , _services(std::move(services))
{}

DpKeyboardPlugin::~DpKeyboardPlugin() { Unload(); }

void DpKeyboardPlugin::LoadDpKeyboardPlugin(bool restartTimer)
{
    if (_settings.useDpKeyboard == 0)
        return;
    Unload();
    std::string error;
    // Unload has left the entry pointers null, so after a failed load output and input calls do
    // nothing. The library's own reason goes to the log; the message box shows just the fixed
    // text.
    if (!_library.Load(_services.libraryPath, error)) {
        std::string message(kLoadErrorMessage);
        message += ": ";
        message += error;
        CQORLog::AddLog(message, CQORLog::kReportError, kSource);
        if (_services.messageBox != nullptr)
            _services.messageBox->Show(platform::ToUtf16(kLoadErrorMessage), platform::kMbOk | platform::kMbIconError);
        return;
    }
    _start = _library.Entry<StartFunction>("pluginStartDPKeyboard");
    _stop = _library.Entry<StopFunction>("pluginStopDPKeyboard");
    _setOutput = _library.Entry<SetOutputFunction>("pluginSetOutputDPKeyboard");
    _getInput = _library.Entry<GetInputFunction>("pluginGetInputDPKeyboard");
    _setCalibrate = _library.Entry<SetCalibrateFunction>("pluginSetCalibrateDPKeyboard");
    // The library stays loaded here, but _connected is still false and the retry in
    // DpKeyboardSetOutput needs _start too, so the panel stays idle.
    if (_start == nullptr) {
        CQORLog::AddLog("DPKeyboard plug-in without pluginStartDPKeyboard", CQORLog::kReportError, kSource);
        return;
    }
    _reconnectCount = 0;
    _connected = _start() != 0;
    DpKeyboardPushCalibration();
    if (!_connected)
        Stop();
    else if (restartTimer && _services.restartKeyboardTimer)
        _services.restartKeyboardTimer();
}

void DpKeyboardPlugin::Unload()
{
    if (!_library.IsLoaded())
        return;
    // The order matters: _stop points into the library, so it is called before the pointers are
    // cleared and before the code behind them is unloaded.
    Stop();
    ForgetEntries();
    _library.Unload();
}

void DpKeyboardPlugin::ForgetEntries()
{
    _start = nullptr;
    _stop = nullptr;
    _setOutput = nullptr;
    _getInput = nullptr;
    _setCalibrate = nullptr;
    _connected = false;
    _reconnectCount = 0;
}

void DpKeyboardPlugin::Stop()
{
    if (_stop != nullptr)
        _stop();
}

void DpKeyboardPlugin::DpKeyboardSetOutput(int32_t index, int32_t value)
{
    if (_connected) {
        if (_setOutput != nullptr) {
            _connected = _setOutput(index, value) != 0;
            if (!_connected)
                Stop();
        }
        return;
    }
    if (index != kDimmingOutput || _start == nullptr)
        return;
    // The count grows before the comparison, so with a limit of 75 the 76th dimming call starts
    // the panel. That call's value is not sent, and a failed start also resets the count to 0.
    if (++_reconnectCount > kReconnectAfterOutputs) {
        _connected = _start() != 0;
        _reconnectCount = 0;
    }
}

void DpKeyboardPlugin::DpKeyboardGetInput(int32_t index, int32_t& value)
{
    if (!_connected || _getInput == nullptr)
        return;
    // Seeded with the caller's value, so an entry that writes nothing leaves it unchanged. The
    // result is copied back even when the call reports a lost connection.
    int read = value;
    _connected = _getInput(index, &read) != 0;
    value = read;
    if (!_connected)
        Stop();
}

void DpKeyboardPlugin::DpKeyboardPushCalibration()
{
    if (_setCalibrate == nullptr)
        return;
    const std::vector<int>& calibration = _settings.dpKeyboardCalibration;
    const std::vector<int>& nullPosition = _settings.dpKeyboardNullPosition;
    // Indices 0 to 2 take the calibration values in pairs, so index 1 gets elements 2 and 3.
    // Indices 3 to 6 take a single value, with 0 as the last argument.
    _setCalibrate(0, At(calibration, 0), At(calibration, 1));
    _setCalibrate(1, At(calibration, 2), At(calibration, 3));
    _setCalibrate(2, At(calibration, 4), At(calibration, 5));
    _setCalibrate(3, At(nullPosition, 0), 0);
    _setCalibrate(4, At(nullPosition, 1), 0);
    _setCalibrate(5, At(nullPosition, 2), 0);
    _setCalibrate(6, _settings.dpKeyboardDeadBand, 0);
}

void DpKeyboardPlugin::ReadDpKeyboardSection(int32_t setIndex)
{
    if (_services.ini == nullptr || setIndex < 0 || setIndex >= kChannelSetCount)
        return;
    const std::string section = setIndex == 0 ? std::string("DPKeyboard") : "DPKeyboard" + std::to_string(setIndex + 1);
    StationIni& ini = *_services.ini;
    const IniFile::Batch batch = ini.HoldWrites();
    bool whole = true;
    auto read = [&](const std::string& key) {
        int32_t value = 0;
        // The read stands left of &&, so after one unreadable key the remaining keys are still
        // asked for; the other way round they would be skipped.
        whole = ini.GetProfileInt(section, key, 0).Into(value) && whole;
        return value;
    };
    ChannelSet set;
    set.xAxis = read("X-AXIS_CHANNEL");
    set.yAxis = read("Y-AXIS_CHANNEL");
    set.zAxis = read("Z-AXIS_CHANNEL");
    set.diagnostic = read("DIAGNOSTIC_CHANNEL");
    set.dimming = read("DIMMING_CHANNEL");
    set.buzzer = read("BUZZER_CHANNEL");
    set.lifeCheck = read("LIFECHECK_CHANNEL");
    for (std::size_t i = 0; i < set.hwInputs.size(); ++i)
        set.hwInputs[i] = read("HW_INPUT" + std::to_string(i + 1) + "_CHANNEL");
    for (std::size_t i = 0; i < set.hwOutputs.size(); ++i)
        set.hwOutputs[i] = read("HW_OUTPUT" + std::to_string(i + 1) + "_CHANNEL");
    for (std::size_t i = 0; i < set.buttons.size(); ++i)
        set.buttons[i] = read("BUTTON_" + std::to_string(i + 1));
    for (std::size_t i = 0; i < set.buttonSetValues.size(); ++i)
        set.buttonSetValues[i] = read("BUTTON_SETVALUE_" + std::to_string(i + 1));
    for (std::size_t i = 0; i < set.buttonLeds.size(); ++i)
        set.buttonLeds[i] = read("BUTTON_LED_" + std::to_string(i + 1));
    if (!whole) {
        CQORLog::AddLog("The desk keyboard's channels cannot be read from the station INI: the set stays as it was",
                        CQORLog::kReportError, "DpKeyboardPlugin::ReadDpKeyboardSection", setIndex);
        return;
    }
    _channels = set;
    _channelsRead = true;
}
