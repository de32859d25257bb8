#pragma once

#include "connection/LocalDevices/IJoystickDevices.h"

// The device layer over SDL's joystick subsystem (only that subsystem is
// started: no video, no audio). SDL keeps no preferred controller, so every
// attached controller is a candidate. Controllers are read whether or not
// the program has the focus. GUI thread.
class SdlJoystickDevices : public IJoystickDevices {
public:
    SdlJoystickDevices() = default;
    ~SdlJoystickDevices() override;
    SdlJoystickDevices(const SdlJoystickDevices&) = delete;
    SdlJoystickDevices& operator=(const SdlJoystickDevices&) = delete;

    bool CreateInput() override;
    void ReleaseInput() override;
    std::optional<int64_t> PreferredInstance() override;
    std::vector<JoystickDeviceInfo> AttachedControllers() override;
    bool CreateDevice(const JoystickDeviceInfo& device) override;
    void ReleaseDevice() override;
    bool Poll() override;
    AcquireResult Acquire() override;
    bool ReadState(JoystickRawState& state) override;

private:
    // SDL_Joystick, kept opaque so that SDL stays out of this header.
    void* _joystick = nullptr;
    bool _started = false;
    bool _startFailed = false;
};
