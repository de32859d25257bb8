#pragma once

#include "frame/devices/DeviceMirrors.h"

class CZentavialApp;

// Gives the device mirrors their services over the application object and
// its lifecycle: the station settings, the IO-server client and the server
// addresses, and the local devices. Each is looked up when called; app must
// outlive the mirrors.
void AddAppDeviceMirrorServices(CZentavialApp& app, DeviceMirrors::Services& services);
