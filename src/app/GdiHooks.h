#pragma once

#include <cstdint>
#include <string_view>

struct StationSettings;

// The anti-aliased drawing of the older pages' curves and lines. There are
// no drawing calls to patch on this system: installing hooks installs
// nothing and says so in the log once, and the older pages' own painter
// smooths while the switch is on (ENHANCEMIMICVIEW), leaving lines of
// MININMUMENHANCEPIXELS or less either way plain. GUI thread.
class GdiHooks {
public:
    static constexpr std::string_view kNotAvailableMessage
        = "No drawing calls are hooked on this system; older pages smooth their own curves and lines";

    explicit GdiHooks(const StationSettings& settings);

    // Start-up after the component checks: logs that no hook is installed.
    void InstallGdiHooks();
    void RemoveGdiHooks();
    // Always false: there is nothing to hook.
    bool AreHooksInstalled() const { return false; }

    // An older page restarting its updates: the switch is set only while
    // ENHANCEMIMICVIEW is on.
    void StartEnhancement();
    // Leaving an older-renderer page, or the setting switched off.
    void EndEnhancement();
    bool IsEnhancementActive() const { return _enhancementActive; }
    // MININMUMENHANCEPIXELS: a line no larger either way stays plain.
    int MinimumEnhancePixels() const;

private:
    const StationSettings& _settings;
    bool _enhancementActive = false;
    bool _installLogged = false;
};
