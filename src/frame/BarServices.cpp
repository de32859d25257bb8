/*
 * Clears the setting that keeps the asking bar on a full-screen page and leaves the other bar's
 * setting as it was read.
 */
#include "frame/BarServices.h"

#include "app/StationSettings.h"

bool HideBarOnFullScreen(const BarServices& services, bool topBar)
{
    const StationSettings* settings = services.settings ? services.settings() : nullptr;
    const bool fullScreen = services.pageFullScreen && services.pageFullScreen();
    if (settings == nullptr || !fullScreen || settings->useButtomBarsOnFsm == 0 || !services.fullScreenBars
        || !services.writeBarSettings)
        return false;
    const auto [bottom, top] = services.fullScreenBars();
    // The frame's next layout check hides the bar.
    if (topBar && top)
        services.writeBarSettings(bottom, false);
    else if (!topBar && bottom)
        services.writeBarSettings(false, top);
    // True even when the bar's flag was already clear and nothing was written.
    return true;
}
