/*
 * Looks the station settings up at each call, first through the lifecycle, then through the
 * started services; the result is null when neither exists.
 */
#include "main/wiring/AppStationSettings.h"

#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"

AppStationSettings::AppStationSettings(CZentavialApp& app)
    : _app(app)
{}

const StationSettings* AppStationSettings::Settings() const
{
    if (const ShellLifecycle* lifecycle = _app.GetLifecycle())
        return &lifecycle->Settings();
    const CZentavialAppServices* started = _app.Started();
    return started != nullptr ? &started->settings : nullptr;
}
