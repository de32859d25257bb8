#pragma once

#include "frame/devices/ILocalDeviceSource.h"

class CZentavialApp;

// The game controller over SDL, the desk keyboard plug-in and the Panel-PC
// device of the application's lifecycle. app must outlive it.
class AppLocalDevices : public ILocalDeviceSource {
public:
    explicit AppLocalDevices(CZentavialApp& app);

    std::unique_ptr<Joystick> CreateJoystick() override;
    DpKeyboardPlugin* DeskKeyboard() const override;
    IPanelPcDevice* PanelPc() const override;

private:
    CZentavialApp& _app;
};
