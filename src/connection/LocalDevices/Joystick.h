#pragma once

#include "connection/LocalDevices/IJoystickDevices.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The readings of a game controller: axes and sliders from -1000 to 1000,
// point-of-view hats in hundredths of a degree clockwise from ahead
// (kPovCentred when centred or missing).
struct JoystickReadings {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t rotationX = 0;
    int32_t rotationY = 0;
    int32_t rotationZ = 0;
    std::array<int32_t, 2> sliders{};
    std::array<uint32_t, 4> pointOfView{};

    bool operator==(const JoystickReadings&) const = default;
};

// One game controller, stepped by the main frame's timer: a state machine
// that creates the device, reads it, and releases it after a loss so that
// the next step tries again. The axes come in the device layer's order:
// X, Y, Z, the three rotations, then the two sliders. GUI thread.
class Joystick {
public:
    static constexpr int32_t kStateCreate = 272;
    static constexpr int32_t kStateRead = 275;
    static constexpr int32_t kStateRelease = 2;
    static constexpr int32_t kAxisRange = 1000;
    static constexpr std::size_t kButtonCount = 128;
    static constexpr uint32_t kPovCentred = 0xFFFFFFFF;

    static constexpr std::string_view kStatusConnected = "Joystick Connected Ok";
    static constexpr std::string_view kStatusNotFound = "Joystick Not Found";
    static constexpr std::string_view kStatusReading = "Reading Joystick OK";
    static constexpr std::string_view kStatusLost = "Joystick connection lost";

    // arguments: the program's command line, program name first.
    Joystick(std::unique_ptr<IJoystickDevices> devices, const std::vector<std::string>& arguments);
    ~Joystick();
    Joystick(const Joystick&) = delete;
    Joystick& operator=(const Joystick&) = delete;

    // "/noxinput" or "-noxinput", in any case, as a word of its own.
    static bool HasSkipXInputOption(const std::vector<std::string>& arguments);

    // One step of the state machine; false in a state it does not know.
    bool Step();
    void Release();

    int32_t GetState() const { return _state; }
    const JoystickReadings& GetReadings() const { return _readings; }
    const std::array<uint8_t, kButtonCount>& GetButtons() const { return _buttons; }
    const std::string& GetStatusText() const { return _statusText; }

    static int32_t ScaleAxis(int16_t value);
    static uint32_t PovOfHat(uint8_t hat);

private:
    void Create();
    void Read();
    void CopyReadings(const JoystickRawState& state);

    std::unique_ptr<IJoystickDevices> _devices;
    int32_t _state = kStateCreate;
    bool _skipXInput = false;
    bool _inputCreated = false;
    bool _deviceCreated = false;
    JoystickReadings _readings;
    std::array<uint8_t, kButtonCount> _buttons{};
    std::string _statusText;
};
