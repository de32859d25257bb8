#include "main/wiring/AppFrameTimerServices.h"

#include "app/CZentavialApp.h"
#include "app/ShellTestRoot.h"
#include "app/station/LanguageSettings.h"
#include "connection/FakeClientTimeZoneSystem.h"
#include "connection/FakePinger.h"
#include "connection/IMonitorClock.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

// The server monitors' waits shortened, so that start and exit are quick.
class ShortMonitorClock : public IMonitorClock {
public:
    void Sleep(int32_t, int32_t milliseconds) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds / 50 + 1));
    }
};

// A started station whose servers never answer, so no job message offers
// the alternative language.
class AppFrameTimerServicesLanguageTest : public ShellTestRoot {
protected:
    ShellEnvironment QuietEnvironment()
    {
        pinger.SetReachable(inet_addr("127.0.0.1"), false);
        ShellEnvironment environment = Environment();
        environment.pinger = &pinger;
        environment.monitorClock = &clock;
        environment.timeZoneSystem = &timeZones;
        environment.serverFactory = [](int32_t, const std::string&, std::shared_ptr<IIoServer>&) {
            return static_cast<int32_t>(0x800706BAu);
        };
        return environment;
    }

    FakePinger pinger;
    ShortMonitorClock clock;
    FakeClientTimeZoneSystem timeZones;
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
