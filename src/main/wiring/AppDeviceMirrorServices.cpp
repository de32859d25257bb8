/*
 * Puts three new shared service objects, all made over the same app, into services and leaves its
 * other fields as they are.
 */
#include "main/wiring/AppDeviceMirrorServices.h"

#include "main/wiring/AppLocalDevices.h"
#include "main/wiring/AppMirrorServer.h"
#include "main/wiring/AppStationSettings.h"

void AddAppDeviceMirrorServices(CZentavialApp& app, DeviceMirrors::Services& services)
{
    services.settings = std::make_shared<AppStationSettings>(app);
    services.server = std::make_shared<AppMirrorServer>(app);
    services.devices = std::make_shared<AppLocalDevices>(app);
}
