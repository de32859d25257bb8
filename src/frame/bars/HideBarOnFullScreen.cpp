/*
 * Turns off the setting of the clicked bar on a full-screen page and passes the other bar's
 * current state through unchanged, because WriteBarSettings takes both.
 */
#include "frame/bars/HideBarOnFullScreen.h"

#include "app/station/StationSettings.h"
#include "frame/bars/IBarActivity.h"
#include "frame/bars/IFullScreenBars.h"
#include "frame/services/IStationSettingsSource.h"

bool HideBarOnFullScreen(const IStationSettingsSource& settings, const IFullScreenBars& fullScreen,
                         IBarActivity& activity, bool topBar)
{
    const StationSettings* station = settings.Settings();
    if (station == nullptr || !fullScreen.PageFullScreen() || station->useButtomBarsOnFsm == 0)
        return false;
    const auto [bottom, top] = fullScreen.FullScreenBars();
    // The frame's next layout check hides the bar.
    if (topBar && top)
        activity.WriteBarSettings(bottom, false);
    else if (!topBar && bottom)
        activity.WriteBarSettings(false, top);
    // True also when that bar was already off and nothing was written.
    return true;
}
