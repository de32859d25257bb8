#include "main/wiring/AppStationSettings.h"

#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"

AppStationSettings::AppStationSettings(CZentavialApp& app)
    : _app(app)
{
}

const StationSettings* AppStationSettings::Settings() const
{
    if (const ShellLifecycle* lifecycle = _app.GetLifecycle())
        return &lifecycle->Settings();
    return _app.GetServices().settings;
}
