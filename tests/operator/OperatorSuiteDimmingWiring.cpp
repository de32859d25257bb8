// The dimming of a station with several screens: a screen instance that
// changes the scheme writes DIMMING into the settings files of the others,
// and each of them takes it at its next dimming check.
#include "SystemUtilities/IniFile.h"
#include "frame/colors/CZentavialColorSchemes.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorSuite.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using namespace OperatorDriver;

// The demo's tinted schemes: DIMMING 4 is the night scheme (index 4), 1 the day.
constexpr int32_t kNightDimming = 4;
constexpr int32_t kNightScheme = 4;
constexpr int32_t kDayDimming = 1;
constexpr int32_t kDayScheme = 0;
// The dimming check runs every ten refresh times; this bounds a hang only.
constexpr int kSchemeWaitMs = 60000;

int32_t ShownScheme() { return GetColorSchemes().GetCurrentColorSchemeIndex(); }

// As another screen instance writes it: straight into this instance's file.
bool WriteDimmingAsAnotherInstance(int32_t dimming)
{
    return IniFile(OperatorRun::Station().StationIniPath()).WriteInt64("Settings", "DIMMING", dimming);
}

} // namespace

TEST(OperatorSuite, ADimmingWrittenByAnotherScreenInstanceChangesTheScheme)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(WaitFor([] { return ShownScheme() == kDayScheme; }, kSchemeWaitMs)) << ShownScheme();
    Settle(1000);
    const QImage day = Screenshot("dimming-before-other-instance");

    ASSERT_TRUE(WriteDimmingAsAnotherInstance(kNightDimming));
    EXPECT_TRUE(WaitFor([] { return ShownScheme() == kNightScheme; }, kSchemeWaitMs)) << ShownScheme();
    Settle(1000);
    const QImage night = Screenshot("dimming-from-other-instance");
    EXPECT_EQ(day.size(), night.size());
    EXPECT_NE(day, night) << "the scheme changed but the window did not";

    // Back to the day scheme the other steps expect, the same way.
    ASSERT_TRUE(WriteDimmingAsAnotherInstance(kDayDimming));
    EXPECT_TRUE(WaitFor([] { return ShownScheme() == kDayScheme; }, kSchemeWaitMs)) << ShownScheme();
    TakeMet();
}
