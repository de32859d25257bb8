#pragma once

#include <cstdint>
#include <string_view>

struct StationSettings;

// The anti-aliased redraw of the older renderer's line and curve drawing.
// It works by patching the process's own drawing calls through a hook
// library, which this system has no counterpart of: installing hooks here
// installs nothing and says so in the log once, and the switches only keep
// their state. ENHANCEMIMICVIEW and MININMUMENHANCEPIXELS stay in the station
// INI as before. GUI thread.
class GdiHooks {
public:
    static constexpr std::string_view kNotAvailableMessage
        = "Enhanced drawing is not available on this system; pages are drawn unchanged";

    explicit GdiHooks(const StationSettings& settings);

    // Start-up after the component checks: logs that no hook is installed.
    void InstallGdiHooks();
    void RemoveGdiHooks();
    // Always false: there is nothing to hook.
    bool AreHooksInstalled() const { return false; }

    // The older renderer's view restarting its updates: the switch is set
    // only while ENHANCEMIMICVIEW is on.
    void StartEnhancement();
    // Leaving an older-renderer page, or the setting switched off.
    void EndEnhancement();
    bool IsEnhancementActive() const { return _enhancementActive; }

private:
    const StationSettings& _settings;
    bool _enhancementActive = false;
    bool _installLogged = false;
};
