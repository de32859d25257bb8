/*
 * Copies values between the station's local devices and IO-server channels. Handlers turn device
 * readings into WriteValue or WriteDigitalState calls, which read the channel, compare, and only
 * then go to Store. In the other direction, channel values drive the desk keyboard's outputs and
 * the Panel-PC's dimming and horn. The handlers share _connectionState, which decides what an
 * output shows when its channel cannot be read, and _heldKeys, which remembers the digital buttons
 * whose 0 is still owed. The key handler fills _heldKeys, and the desk-keyboard timer retries the
 * releases that failed.
 */
#include "frame/devices/DeviceMirrors.h"

#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/VirtualKeys.h"
#include "SystemUtilities/CQORLog.h"
#include "app/DpKeyboardPlugin.h"
#include "app/station/StationSettings.h"
#include "connection/CServerConnection.h"
#include "connection/ChannelRecordWrites.h"
#include "connection/ChannelRecords.h"
#include "connection/LocalDevices/IPanelPcDevice.h"
#include "connection/LocalDevices/Joystick.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

namespace {

// Settings() returns a reference, so the fallback needs an object that outlives the call.
const StationSettings kDefaultSettings{};

// A double on purpose: dividing the whole raw reading by it keeps the tenths, so raw 255 is
// written as 25.5.
constexpr double kJoystickRawPerUnit = 10.0;

// Joystick axis channels in the settings' order.
enum JoystickChannel : std::size_t {
    // The enumerators index joystickAxisChannels, so their order must stay that of the setting.
    // The count at the end is no channel.
    kXAxis,
    kYAxis,
    kZAxis,
    kXRotation,
    kYRotation,
    kZRotation,
    kSlider1,
    kSlider2,
    kDiagnostic,
    kJoystickChannelCount
};

// Panel-PC channels in the settings' order.
enum PanelPcChannel : std::size_t {
    kSetDimming,
    kSetHornOutput,
    kGetDimming,
    kGetHornOutput,
    kGetDigitalInput1,
    kGetDigitalInput2,
    kPanelPcChannelCount
};

// A settings list may be shorter than the enum that indexes it. The 0 given for a missing entry is
// what ReadChannel refuses, so that entry counts as unconfigured and nothing is written.
int32_t At(const std::vector<int>& channels, std::size_t index)
{
    return index < channels.size() ? channels[index] : 0;
}

// A channel value as a whole number for a device; a value that is no
// number gives 0.
int32_t WholeValue(double value)
{
    if (!std::isfinite(value))
        return 0;
    // Converting a double outside the int32_t range is undefined, so the value is clamped first.
    // The cast then cuts towards zero: 3.9 gives 3, and 1e12 gives 2147483647.
    constexpr double kLowest = std::numeric_limits<int32_t>::min();
    constexpr double kHighest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(value, kLowest, kHighest));
}

// The button index (0-based, BUTTON_1 is 0) of a desk-keyboard key; -1
// for a key that is no button with these modifiers.
int32_t ButtonOfKey(int32_t virtualKey, bool shiftHeld, bool controlHeld)
{
    // Ctrl is tested before Shift, so Ctrl+Shift counts as Ctrl. With Ctrl the digits give 0 to 9,
    // and comma, period and slash give 10, 11 and 16. The arrows give 12 to 15, but only with
    // neither modifier held.
    if (controlHeld) {
        if (virtualKey >= Drawing::VirtualKeys::k0 && virtualKey <= Drawing::VirtualKeys::k9)
            return virtualKey - Drawing::VirtualKeys::k0;
        switch (virtualKey) {
        case Drawing::VirtualKeys::kOemComma:
            return 10;
        case Drawing::VirtualKeys::kOemPeriod:
            return 11;
        case Drawing::VirtualKeys::kOemSlash:
            return 16;
        default:
            return -1;
        }
    }
    if (shiftHeld)
        return -1;
    switch (virtualKey) {
    case Drawing::VirtualKeys::kUp:
        return 12;
    case Drawing::VirtualKeys::kDown:
        return 13;
    case Drawing::VirtualKeys::kLeft:
        return 14;
    case Drawing::VirtualKeys::kRight:
        return 15;
    default:
        return -1;
    }
}

} // namespace

DeviceMirrors::DeviceMirrors(Services services)
    : _services(std::move(services))
{}

DeviceMirrors::~DeviceMirrors() = default;

const StationSettings& DeviceMirrors::Settings() const
{
    // Both the source and what it returns may be null. Either case falls back to the defaults, so
    // callers can use the reference without a check.
    const StationSettings* settings = _services.settings != nullptr ? _services.settings->Settings() : nullptr;
    return settings != nullptr ? *settings : kDefaultSettings;
}

CServerConnection* DeviceMirrors::Connection() const
{
    return _services.server != nullptr ? _services.server->Connection() : nullptr;
}

DpKeyboardPlugin* DeviceMirrors::DeskKeyboard() const
{
    return _services.devices != nullptr ? _services.devices->DeskKeyboard() : nullptr;
}

// The gate before every write: a true result means that the channel number is positive, a
// connection exists and the record holds current data. The record is cleared once the number has
// passed, so a caller may reuse one from an earlier read.
bool DeviceMirrors::ReadChannel(int32_t channel, _CHANUPDATERECORD& record)
{
    if (channel <= 0)
        return false;
    CServerConnection* connection = Connection();
    record = _CHANUPDATERECORD{};
    return connection != nullptr && connection->UpdateChannelData(channel, record);
}

void DeviceMirrors::WriteValue(int32_t channel, double value)
{
    _CHANUPDATERECORD record{};
    // An unchanged value costs a read but no write, which matters because the timers call this on
    // every tick. A failed read ends here too, and the caller is not told.
    if (!ReadChannel(channel, record) || record.value == value)
        return;
    ChannelRecordWrites::SetValue(record, value);
    Store(channel, record);
}

bool DeviceMirrors::WriteDigitalState(int32_t channel, int32_t state)
{
    _CHANUPDATERECORD record{};
    // Any state other than 0 is written as 1.
    const int32_t bit = state != 0 ? 1 : 0;
    if (!ReadChannel(channel, record))
        return false;
    // The channel already holds the state, which counts as success. ReleaseKey relies on this: a
    // button whose channel is already 0 is finished.
    if (ChannelRecordWrites::DigitalState(record) == bit)
        return true;
    ChannelRecordWrites::SetDigitalState(record, static_cast<uint16_t>(bit));
    return Store(channel, record);
}

// Call it only after a successful ReadChannel, because Connection() is used here without a null
// check. The whole record goes back, so the fields the caller left alone keep what was just read.
bool DeviceMirrors::Store(int32_t channel, const _CHANUPDATERECORD& record)
{
    // The timers retry on every tick: a failing channel is logged when it
    // starts failing, not on every tick.
    if (Connection()->SetChannelData(channel, record)) {
        // Forgetting the channel on success lets a later failure be logged again.
        _failingChannels.erase(channel);
        return true;
    }
    // insert reports true only when the channel was not in the set, that is, at the first failure
    // since the last success.
    if (_failingChannels.insert(channel).second) {
        CQORLog::AddLog("A device value could not be written to channel " + std::to_string(channel),
                        CQORLog::kReportError, "CMainFrame::SetAnalogChannel");
    }
    return false;
}

void DeviceMirrors::SetAnalogChannel(int32_t channel, int32_t raw, bool digital, int32_t state)
{
    // Each kind of channel uses only its own argument: a digital one ignores raw, an analog one
    // ignores state.
    if (digital)
        WriteDigitalState(channel, state);
    else
        WriteValue(channel, raw / kJoystickRawPerUnit);
}

void DeviceMirrors::SetButtonChannel(int32_t channel, int32_t setValue, bool digital, bool pressed)
{
    // A digital button writes on press and release. An analog one writes only on press, so its
    // value stays after the key goes up.
    if (digital)
        WriteDigitalState(channel, pressed ? 1 : 0);
    else if (pressed)
        WriteValue(channel, setValue);
}

// --- joystick ---

void DeviceMirrors::HandleJoystick()
{
    const StationSettings& settings = Settings();
    if (settings.useJoystick == 0)
        return;
    // The reader is created on the first tick with the joystick enabled and kept from then on. If
    // none could be made, the next tick tries again.
    if (_joystick == nullptr && _services.devices != nullptr)
        _joystick = _services.devices->CreateJoystick();
    const std::vector<int>& channels = settings.joystickAxisChannels;
    bool ready = false;
    if (_joystick != nullptr) {
        // The step that finds the controller has read nothing yet.
        const bool wasReading = _joystick->GetState() == Joystick::kStateRead;
        // One step per tick moves the reader on. Readings count only when the state was kStateRead
        // both before and after it, so the tick that reaches that state still reports not ready.
        _joystick->Step();
        ready = wasReading && _joystick->GetState() == Joystick::kStateRead;
    }
    if (!ready) {
        // The diagnostic channel is 1 while there are no valid readings. The axis and button
        // channels are left alone and keep their last values.
        SetAnalogChannel(At(channels, kDiagnostic), 0, true, 1);
        return;
    }
    const JoystickReadings& readings = _joystick->GetReadings();
    // Y is mirrored with its sign turned, so a raw y of 300 is written as -30.0. The other axes
    // keep theirs.
    const std::array<std::pair<JoystickChannel, int32_t>, 8> axes{{{kXAxis, readings.x},
                                                                   {kYAxis, -readings.y},
                                                                   {kZAxis, readings.z},
                                                                   {kXRotation, readings.rotationX},
                                                                   {kYRotation, readings.rotationY},
                                                                   {kZRotation, readings.rotationZ},
                                                                   {kSlider1, readings.sliders[0]},
                                                                   {kSlider2, readings.sliders[1]}}};
    for (const auto& [which, raw] : axes)
        SetAnalogChannel(At(channels, which), raw, false, 0);
    const auto& buttons = _joystick->GetButtons();
    for (std::size_t i = 0; i < static_cast<std::size_t>(kJoystickButtonCount); ++i)
        SetAnalogChannel(At(settings.joystickButtonChannels, i), 0, true, buttons[i] != 0 ? 1 : 0);
    SetAnalogChannel(At(channels, kDiagnostic), 0, true, 0);
}

// --- desk keyboard ---

int32_t DeviceMirrors::OutputValue(int32_t channel, bool blinks, bool isDimming, int32_t lostValue)
{
    if (channel <= 0)
        return 0;
    _CHANUPDATERECORD record{};
    // An unreadable channel shows lostValue only in the connection-lost state, otherwise 0.
    // Leaving that state therefore turns off the LED and buzzer signals of unreadable channels.
    if (!ReadChannel(channel, record))
        return _connectionState == kConnectionLost ? lostValue : 0;
    // The first successful read moves the state from no data to data seen. A lost state is not
    // left here, even when reads succeed again.
    if (_connectionState == kConnectionNoData)
        _connectionState = kConnectionDataSeen;
    if (isDimming)
        return WholeValue(record.value);
    // Only exactly 2 or 3 passes through as a blink code, and only for outputs that can blink. A
    // hardware output whose channel holds 2 gets 1 from the line below.
    if (blinks && (record.value == kBlinkSlow || record.value == kBlinkFast))
        return static_cast<int32_t>(record.value);
    return ChannelRecordWrites::DigitalState(record) == 1 || record.value != 0.0 ? 1 : 0;
}

void DeviceMirrors::SendOutput(int32_t index, int32_t value)
{
    if (DpKeyboardPlugin* plugin = DeskKeyboard())
        plugin->DpKeyboardSetOutput(index, value);
}

void DeviceMirrors::HandleDeskKeyboard()
{
    if (Settings().useDpKeyboard == 0)
        return;
    // ReleaseKey may erase the entry it is given, so the next iterator is taken first. Erasing
    // from a map leaves the other iterators valid.
    for (auto it = _heldKeys.begin(); it != _heldKeys.end();) {
        const auto next = std::next(it);
        if (it->second.releasePending)
            ReleaseKey(it->first);
        it = next;
    }
    DpKeyboardPlugin* plugin = DeskKeyboard();
    // Without a plug-in the channel set is a default one, so the steps below need no null check of
    // their own.
    const DpKeyboardPlugin::ChannelSet channels
        = plugin != nullptr ? plugin->Channels() : DpKeyboardPlugin::ChannelSet{};
    // Asked again around each plug-in call and not stored, because the connection may end between
    // two calls. A value read just as it ended is then not written.
    const auto running = [plugin] { return plugin != nullptr && plugin->IsConnected(); };
    WriteDigitalState(channels.diagnostic, running() ? 0 : 1);

    for (std::size_t i = 0; i < channels.buttonLeds.size(); ++i) {
        // LEDs count from 0 here but from kFirstLedOutput, 1, in the plug-in: index 7 goes to
        // output 8 and is the only LED with a lost signal, the slow blink.
        const int32_t lost = i == kConnectionLostLed ? kBlinkSlow : 0;
        SendOutput(kFirstLedOutput + static_cast<int32_t>(i), OutputValue(channels.buttonLeds[i], true, false, lost));
    }
    SendOutput(kHardwareOutput1, OutputValue(channels.hwOutputs[0], false, false, 0));
    SendOutput(kHardwareOutput2, OutputValue(channels.hwOutputs[1], false, false, 0));
    SendOutput(kBuzzerOutput, OutputValue(channels.buzzer, true, false, 1));
    SendOutput(kDimmingOutput, OutputValue(channels.dimming, false, true, 0));

    // A plug-in that does not run has no inputs to mirror.
    if (!running())
        return;
    const std::array<int32_t, 4> valueChannels{channels.xAxis, channels.yAxis, channels.zAxis, channels.lifeCheck};
    const std::array<int32_t, 4> valueInputs{kAxisInputs[0], kAxisInputs[1], kAxisInputs[2], kLifeCheckInput};
    for (std::size_t i = 0; i < valueChannels.size() && running(); ++i) {
        int32_t value = 0;
        plugin->DpKeyboardGetInput(valueInputs[i], value);
        if (running())
            WriteValue(valueChannels[i], value);
    }
    for (std::size_t i = 0; i < channels.hwInputs.size() && running(); ++i) {
        int32_t value = 0;
        plugin->DpKeyboardGetInput(kHardwareInputs[i], value);
        // The comparison turns the reading into a state: 99 gives 1, 100 gives 0.
        if (running())
            WriteDigitalState(channels.hwInputs[i], value < kHardwareInputClosedBelow ? 1 : 0);
    }
}

void DeviceMirrors::HandleDeskKeyboardKey(int32_t virtualKey, bool shiftHeld, bool controlHeld, bool keyDown)
{
    // A key lets go of what it pressed whatever modifiers are held now.
    if (!keyDown) {
        // One key can hold several buttons, so all entries are searched by key and not by button.
        // Entries already pending are left to the timer.
        for (auto it = _heldKeys.begin(); it != _heldKeys.end();) {
            const auto next = std::next(it);
            if (!it->second.releasePending && it->second.virtualKey == virtualKey)
                ReleaseKey(it->first);
            it = next;
        }
        return;
    }
    // Checked for presses only: a key going up has been handled above, so a button pressed before
    // the setting was turned off still gets its 0.
    if (Settings().useDpKeyboard == 0)
        return;
    const int32_t button = ButtonOfKey(virtualKey, shiftHeld, controlHeld);
    if (button < 0)
        return;
    // Runs before the plug-in is looked up, so the reset works without one. The key then goes on
    // as an ordinary button press, with index 7.
    if (keyDown && controlHeld && virtualKey == kConnectionLostResetKey && _connectionState == kConnectionLost)
        _connectionState = kConnectionNoData;
    const DpKeyboardPlugin* plugin = DeskKeyboard();
    if (plugin == nullptr)
        return;
    const auto index = static_cast<std::size_t>(button);
    // The press writes anew: a 0 still held from the last one would land on it.
    if (const auto last = _heldKeys.find(index); last != _heldKeys.end() && last->second.releasePending)
        _heldKeys.erase(last);
    const int32_t channel = plugin->Channels().buttons[index];
    const int32_t setValue = plugin->Channels().buttonSetValues[index];
    // A set value of 0 marks a digital button, any other value an analog one.
    SetButtonChannel(channel, setValue, setValue == 0, true);
    // Only digital buttons owe a 0 later. A repeated key-down finds its entry and returns, so the
    // first hold stays in place.
    if (setValue != 0 || channel <= 0 || _heldKeys.contains(index))
        return;
    HeldKey& held = _heldKeys[index];
    held.virtualKey = virtualKey;
    held.channel = channel;
    // The callback keeps the button index, not a reference to the entry, which may be erased by
    // then. ReleaseKey looks the index up again and does nothing when it is gone.
    if (Drawing::Application != nullptr)
        held.hold = Drawing::Application->GetHeldControls().Take([this, index] { ReleaseKey(index); });
}

void DeviceMirrors::ReleaseKey(std::size_t button)
{
    const auto found = _heldKeys.find(button);
    if (found == _heldKeys.end())
        return;
    HeldKey& held = found->second;
    if (WriteDigitalState(held.channel, 0)) {
        _heldKeys.erase(found);
        return;
    }
    // Its key is up: the timer and the station letting go write it again.
    held.releasePending = true;
    if (Drawing::Application != nullptr)
        held.hold = Drawing::Application->GetHeldControls().Take([this, button] { ReleaseKey(button); },
                                                                 Drawing::HeldControls::Kind::Started);
}

// --- Panel-PC device and server addresses ---

void DeviceMirrors::HandlePanelPcDevice()
{
    const std::vector<int>& channels = Settings().ppcChannels;
    // With no channel configured the device is not even looked up.
    if (std::none_of(channels.begin(), channels.end(), [](int channel) { return channel > 0; }))
        return;
    IPanelPcDevice* device = _services.devices != nullptr ? _services.devices->PanelPc() : nullptr;
    if (device == nullptr)
        return;
    WriteDigitalState(At(channels, kGetHornOutput), device->GetHornOutput() > 0 ? 1 : 0);
    WriteDigitalState(At(channels, kGetDigitalInput1), device->GetDigitalInput1() > 0 ? 1 : 0);
    WriteDigitalState(At(channels, kGetDigitalInput2), device->GetDigitalInput2() > 0 ? 1 : 0);
    // The current dimming is reported before the new one is set, so a change made below reaches
    // this channel on the next tick.
    WriteValue(At(channels, kGetDimming), device->GetDimming());
    _CHANUPDATERECORD record{};
    // When the channel cannot be read the device keeps its last setting. The horn below follows
    // the same rule.
    if (ReadChannel(At(channels, kSetDimming), record))
        device->SetDimming(WholeValue(record.value));
    if (ReadChannel(At(channels, kSetHornOutput), record)) {
        const int32_t horn = WholeValue(record.value);
        // Outside 0 to 2 the horn is switched off rather than set to the nearest value: 5 gives 0,
        // not 2.
        device->SetHornOutput(horn >= 0 && horn <= kHornOutputHighest ? horn : 0);
    }
}

int32_t DeviceMirrors::LastAddressPart(const std::string& address)
{
    const std::size_t dot = address.rfind('.');
    if (dot == std::string::npos)
        return 0;
    int32_t part = 0;
    const char* first = address.data() + dot + 1;
    const char* last = address.data() + address.size();
    const auto [end, error] = std::from_chars(first, last, part);
    // The digits must run to the end of the text and fit the type. A last part of "17" gives 17,
    // while "17a", an empty part or an overflow gives 0.
    return error == std::errc() && end == last ? part : 0;
}

void DeviceMirrors::HandleServerAddressChannels()
{
    const StationSettings& settings = Settings();
    if (settings.serverIpCfgChannelOne <= 0 && settings.serverIpCfgChannelTwo <= 0)
        return;
    // Without a server both texts are empty, and LastAddressPart turns each into 0, which is then
    // written.
    const std::array<std::string, 2> addresses
        = _services.server != nullptr ? _services.server->ServerAddresses() : std::array<std::string, 2>{};
    WriteValue(settings.serverIpCfgChannelOne, LastAddressPart(addresses[0]));
    WriteValue(settings.serverIpCfgChannelTwo, LastAddressPart(addresses[1]));
}
