/*
 * Gives the device mirrors three adapters built on the application object, held by shared pointers
 * so that copies of the services can share them.
 */
#include "frame/AppDeviceMirrorServices.h"

#include "frame/AppLocalDevices.h"
#include "frame/AppMirrorServer.h"
#include "frame/AppStationSettings.h"

void AddAppDeviceMirrorServices(CZentavialApp& app, DeviceMirrors::Services& services)
{
    services.settings = std::make_shared<AppStationSettings>(app);
    services.server = std::make_shared<AppMirrorServer>(app);
    services.devices = std::make_shared<AppLocalDevices>(app);
}
