/*
 * Switches off the top or bottom bar while a page is shown full screen and the station setting
 * asks for it, leaving the other bar's flag as it was.
 */
#include "frame/HideBarOnFullScreen.h"

#include "app/StationSettings.h"
#include "frame/IBarActivity.h"
#include "frame/IFullScreenBars.h"
#include "frame/IStationSettingsSource.h"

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
    // True says that the full-screen rule applied, even when the bar's flag was already off.
    return true;
}
