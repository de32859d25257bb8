#include "app/servers/MimicSyncStation.h"

#include "app/desktop/IScreenSaverDesktop.h"
#include "app/station/StationMachineServices.h"
#include "app/station/StationSettings.h"
#include "app/system/IAdapterAddressList.h"
#include "connection/RoleMethodsFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class OneAdapter : public IAdapterAddressList {
public:
    bool ListAddresses(std::vector<AdapterAddress>& out) override
    {
        out = {{"eth0", false, true, "192.168.1.107"}};
        return true;
    }
};

class StillDesktop : public IScreenSaverDesktop {
public:
    bool IsScreenSaverRunning() override { return false; }
    void CloseForegroundWindow() override {}
    bool GetScreenSaverActive(bool& value) override
    {
        value = false;
        return true;
    }
    bool SetScreenSaverActive(bool, bool) override { return true; }
};

class MimicSyncStationTest : public RoleMethodsFixture {
protected:
    StationSettings settings;
    OneAdapter adapters;
    StillDesktop desktop;
};

TEST_F(MimicSyncStationTest, AnswersTheDetectedAddressAndTheServersStates)
{
    StationMachineServices machine(
        settings,
        StationMachineServices::Services{.connection = *connection, .adapters = adapters, .desktop = desktop});
    const MimicSyncStation station(machine, *connection);
    EXPECT_EQ(station.StationAddress(), "");
    machine.DetectStationAddress();
    EXPECT_EQ(station.StationAddress(), "192.168.1.107");

    int32_t state = -1;
    EXPECT_FALSE(station.ActiveServerState(1, state)) << "no server answers yet";

    Start({1});
    state = 0;
    ASSERT_TRUE(station.ActiveServerState(1, state));
    EXPECT_NE(state, 0);
}

} // namespace
