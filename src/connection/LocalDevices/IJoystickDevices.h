#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// One attached game controller as the device layer lists it.
struct JoystickDeviceInfo {
    int32_t index = 0;      // position in the list, valid until the input is released
    int64_t instanceId = 0; // stays the same while the controller stays attached
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    bool isGameController = false; // a pad with a standard mapping (left out on request)
};

// A controller's state in the device layer's own units.
struct JoystickRawState {
    std::vector<int16_t> axes;    // -32768..32767
    std::vector<uint8_t> hats;    // bits: 1 up, 2 right, 4 down, 8 left
    std::vector<uint8_t> buttons; // 0 or 1
};

// The device layer under Joystick: the input system, the attached
// controllers and one open controller. GUI thread.
class IJoystickDevices {
public:
    enum class AcquireResult { kOk, kInputLost, kFailed };

    virtual ~IJoystickDevices() = default;
    // Starts the input system; false when it cannot start.
    virtual bool CreateInput() = 0;
    virtual void ReleaseInput() = 0;
    // The controller the user chose as the first joystick, when the system keeps one.
    virtual std::optional<int64_t> PreferredInstance() = 0;
    virtual std::vector<JoystickDeviceInfo> AttachedControllers() = 0;
    virtual bool CreateDevice(const JoystickDeviceInfo& device) = 0;
    virtual void ReleaseDevice() = 0;
    virtual bool Poll() = 0;
    virtual AcquireResult Acquire() = 0;
    // False when the controller is gone.
    virtual bool ReadState(JoystickRawState& state) = 0;
};
