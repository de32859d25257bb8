/*
 * Checks that the enhancement switch turns on only while the setting allows it, and that ending it
 * or removing the hooks turns it off.
 */
#include "app/GdiHooks.h"
#include "app/station/StationSettings.h"

#include <gtest/gtest.h>

namespace {

// Nothing is hooked on this system; the switch only follows ENHANCEMIMICVIEW.
TEST(GdiHooks, InstallsNothingAndTheSwitchFollowsTheSetting)
{
    StationSettings settings;
    settings.enhanceMimicView = 1;
    GdiHooks hooks(settings);
    hooks.InstallGdiHooks();
    EXPECT_FALSE(hooks.AreHooksInstalled());

    hooks.StartEnhancement();
    EXPECT_TRUE(hooks.IsEnhancementActive());
    hooks.EndEnhancement();
    EXPECT_FALSE(hooks.IsEnhancementActive());

    // Changed after hooks was built: the object must read the settings afresh at each start, not
    // keep a copy.
    settings.enhanceMimicView = 0;
    hooks.StartEnhancement();
    EXPECT_FALSE(hooks.IsEnhancementActive());

    settings.minimumEnhancePixels = 3;
    EXPECT_EQ(hooks.MinimumEnhancePixels(), 3);

    settings.enhanceMimicView = 1;
    hooks.StartEnhancement();
    hooks.RemoveGdiHooks();
    EXPECT_FALSE(hooks.IsEnhancementActive());
}

} // namespace
