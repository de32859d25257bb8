#include "main/wiring/AppFrameTimerServices.h"

#include "app/CZentavialApp.h"
#include "app/QuietServers.h"
#include "app/ShellTestRoot.h"
#include "app/station/LanguageSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The server monitors' waits shortened, so that start and exit are quick.
// A started station whose servers never answer, so no job message offers
// the alternative language.
class AppFrameTimerServicesLanguageTest : public ShellTestRoot {
protected:
    ShellEnvironment QuietEnvironment() { return quiet.Into(Environment()); }

    QuietServers quiet;
};

TEST_F(AppFrameTimerServicesLanguageTest, TheFirstCheckLeavesAnAlternativeLanguageTheServerDoesNotOffer)
{
    PresetStationIni("TESTPC_ZENTAVIAL.INI", "[Settings]\nUSEALTLANGUAGE=1\n");
    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(QuietEnvironment()));
    LanguageSettings* language = app.GetLifecycle()->Language();
    ASSERT_NE(language, nullptr);
    ASSERT_EQ(language->UseAltLanguage(), 1);
    AppFrameTimerServices services(app);

    // The periodic check sees nothing change and keeps it.
    services.CheckJobAndRoleMessages();
    EXPECT_EQ(language->UseAltLanguage(), 1);
    services.CheckLanguageAtStart();
    EXPECT_EQ(language->UseAltLanguage(), 0);
    EXPECT_EQ(app.ExitInstance(0), 0);
}

} // namespace
