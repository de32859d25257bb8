#pragma once

#include <memory>

class DpKeyboardPlugin;
class IPanelPcDevice;
class Joystick;

// The station's local devices the mirrors read and drive, looked up at each
// call; each may be missing. GUI thread.
class ILocalDeviceSource {
public:
    virtual ~ILocalDeviceSource() = default;
    // Makes the game controller reader (on the first joystick tick).
    virtual std::unique_ptr<Joystick> CreateJoystick() = 0;
    virtual DpKeyboardPlugin* DeskKeyboard() const = 0;
    virtual IPanelPcDevice* PanelPc() const = 0;
};
