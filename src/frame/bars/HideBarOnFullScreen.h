#pragma once

class IBarActivity;
class IFullScreenBars;
class IStationSettingsSource;

// A right click on a bar while a page is shown full screen hides that bar
// (the top bar or the bottom bar) through the bar settings; false when the
// settings do not allow it, and the click goes its usual way.
bool HideBarOnFullScreen(const IStationSettingsSource& settings, const IFullScreenBars& fullScreen,
                         IBarActivity& activity, bool topBar);
