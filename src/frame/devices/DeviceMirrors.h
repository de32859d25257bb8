#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "Mimics/DrawingLib/Host/HeldControls.h"

#include "frame/devices/ILocalDeviceSource.h"
#include "frame/devices/IMirrorServer.h"
#include "frame/services/IStationSettingsSource.h"

class CServerConnection;
class Joystick;
struct StationSettings;
struct _CHANUPDATERECORD;

// The station's local devices mirrored into IO-server channels on the main
// frame's timers: the game controller (timer 5), the desk keyboard's
// outputs, inputs and keys (timer 6 and the message filter), the Panel-PC
// device (timer 1) and the server address channels (timer 2). Every write
// reads the channel's current record first and writes it back only when it
// changed. GUI thread; every channel call blocks the tick until it returns.
class DeviceMirrors {
public:
    // m_iConnectionState: no channel data yet, data seen, connection lost.
    static constexpr int32_t kConnectionNoData = 0;
    static constexpr int32_t kConnectionDataSeen = 1;
    static constexpr int32_t kConnectionLost = 2;

    static constexpr int32_t kJoystickButtonCount = 12;
    // Desk keyboard output indexes of the plug-in.
    static constexpr int32_t kFirstLedOutput = 1;
    static constexpr int32_t kHardwareOutput1 = 11;
    static constexpr int32_t kHardwareOutput2 = 12;
    static constexpr int32_t kBuzzerOutput = 15;
    static constexpr int32_t kDimmingOutput = 16;
    // Desk keyboard input indexes.
    static constexpr std::array<int32_t, 3> kAxisInputs{0, 1, 2};
    static constexpr int32_t kLifeCheckInput = 10;
    static constexpr std::array<int32_t, 3> kHardwareInputs{6, 7, 8};
    // A hardware input reads below this while it is closed.
    static constexpr int32_t kHardwareInputClosedBelow = 100;
    // LED 8 blinks while the server connection is lost.
    static constexpr std::size_t kConnectionLostLed = 7;
    static constexpr int32_t kBlinkSlow = 2;
    static constexpr int32_t kBlinkFast = 3;
    static constexpr int32_t kHornOutputHighest = 2;

    // Ctrl with this key leaves the connection-lost state.
    static constexpr int32_t kConnectionLostResetKey = '7';

    // Each may be null: a frame without them mirrors nothing (and without
    // settings takes the defaults). Shared, so that the frame's services
    // stay copyable; the mirrors are their only user.
    struct Services {
        std::shared_ptr<const IStationSettingsSource> settings;
        std::shared_ptr<IMirrorServer> server;
        std::shared_ptr<ILocalDeviceSource> devices;
    };

    explicit DeviceMirrors(Services services);
    ~DeviceMirrors();
    DeviceMirrors(const DeviceMirrors&) = delete;
    DeviceMirrors& operator=(const DeviceMirrors&) = delete;

    // Timer 5, with USEJOYSTICK.
    void HandleJoystick();
    // Timer 6, with USEDPKEYBOARD: outputs, then inputs.
    void HandleDeskKeyboard();
    // A desk-keyboard button's key going down or up (the message filter
    // passes them only without Alt). A digital button held is a hold of the
    // station's: its 0 goes to the channel that took the 1 at the key going
    // up or when the station lets go (a server switch, the exit); a 0 the
    // server did not take stays a hold, written again at each timer 6 until
    // it is taken or the button's next press comes.
    void HandleDeskKeyboardKey(int32_t virtualKey, bool shiftHeld, bool controlHeld, bool keyDown);
    // Timer 1, when any Panel-PC channel is configured.
    void HandlePanelPcDevice();
    // Timer 2.
    void HandleServerAddressChannels();

    // With digital the channel's digital state becomes state (0 or 1), else
    // its value becomes raw / 10.
    void SetAnalogChannel(int32_t channel, int32_t raw, bool digital, int32_t state);
    // With digital the digital state follows pressed; else, only while
    // pressed, the value becomes setValue.
    void SetButtonChannel(int32_t channel, int32_t setValue, bool digital, bool pressed);

    int32_t ConnectionState() const { return _connectionState; }
    void SetConnectionState(int32_t state) { _connectionState = state; }
    const Joystick* GetJoystick() const { return _joystick.get(); }

    // The integer after the last "." of an IPv4 address text; 0 when there
    // is none.
    static int32_t LastAddressPart(const std::string& address);

private:
    const StationSettings& Settings() const;
    CServerConnection* Connection() const;
    DpKeyboardPlugin* DeskKeyboard() const;
    // False for an unconfigured channel or a record that cannot be read.
    bool ReadChannel(int32_t channel, _CHANUPDATERECORD& record);
    void WriteValue(int32_t channel, double value);
    // False when the channel could not be read or did not take the state.
    bool WriteDigitalState(int32_t channel, int32_t state);
    bool Store(int32_t channel, const _CHANUPDATERECORD& record);
    // What the plug-in's output gets for a channel; blinks: LEDs and buzzer.
    int32_t OutputValue(int32_t channel, bool blinks, bool isDimming, int32_t lostValue);
    void SendOutput(int32_t index, int32_t value);

    // A digital button's key down: the channel that took its 1.
    struct HeldKey {
        int32_t virtualKey = 0;
        int32_t channel = 0;
        // The key went up, its 0 not yet taken.
        bool releasePending = false;
        Drawing::HeldControls::Hold hold;
    };
    void ReleaseKey(std::size_t button);

    Services _services;
    std::map<std::size_t, HeldKey> _heldKeys;
    std::unique_ptr<Joystick> _joystick;
    int32_t _connectionState = kConnectionNoData;
    std::set<int32_t> _failingChannels;
};
