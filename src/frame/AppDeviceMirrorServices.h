#pragma once

#include "frame/DeviceMirrors.h"

class CZentavialApp;

// Fills the device mirrors' services from the application object and its
// lifecycle: the station settings, the IO-server client, the game
// controller over SDL, the desk keyboard plug-in, the Panel-PC device and
// the configured server addresses. Each is looked up when called; app must
// outlive the mirrors.
void AddAppDeviceMirrorServices(CZentavialApp& app, DeviceMirrors::Services& services);
