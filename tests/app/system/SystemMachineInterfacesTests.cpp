/*
 * Runs the classes that touch the real machine in ways that leave it as it was. The address list
 * is only read, the screen saver is used with machine changes forbidden and no bus behind it, and
 * the processor affinity is set to the value it already has.
 */
#include "app/desktop/SystemScreenSaverDesktop.h"
#include "app/system/ProcessAffinity.h"
#include "app/system/SystemAdapterAddressList.h"

#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <sched.h>

#include <vector>

namespace {

TEST(SystemAdapterAddressListTest, ListsTheMachinesAddressesWithLoopbackMarked)
{
    SystemAdapterAddressList list;
    // The list starts with an empty entry, so the check for a name below fails if the call appends
    // instead of replacing.
    std::vector<AdapterAddress> addresses{AdapterAddress{}};
    ASSERT_TRUE(list.ListAddresses(addresses));
    for (const AdapterAddress& address : addresses) {
        SCOPED_TRACE(address.adapterName + " " + address.addressText);
        EXPECT_FALSE(address.adapterName.empty());
        if (address.ipv4) {
            in_addr numeric{};
            EXPECT_EQ(inet_pton(AF_INET, address.addressText.c_str(), &numeric), 1);
            if (address.addressText == "127.0.0.1") {
                EXPECT_TRUE(address.loopback);
            }
        }
    }
}

TEST(SystemMachineInterfacesTest, WithoutMachineChangesAllowedNothingIsTouched)
{
    TestSupport::EnsureQtApplication();
    SystemScreenSaverDesktop desktop(false, QDBusConnection(QStringLiteral("no bus")));
    EXPECT_FALSE(desktop.IsScreenSaverRunning());
    // Starting from true shows that the failing call still writes false.
    bool active = true;
    EXPECT_FALSE(desktop.GetScreenSaverActive(active));
    EXPECT_FALSE(active);
    EXPECT_FALSE(desktop.SetScreenSaverActive(true, true));
    // Without a session bus the screen saver cannot be switched off either.
    EXPECT_FALSE(desktop.SetScreenSaverActive(false, true));
}

TEST(SystemMachineInterfacesTest, AffinityOfTheCurrentProcessorsIsApplied)
{
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    uint32_t mask = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &before))
            continue;
        // Such a processor has no bit in the mask, and applying the mask without it would take it
        // away from the process.
        if (cpu >= 32)
            GTEST_SKIP() << "processors beyond the mask's 32 bits are in use";
        // Bit n stands for processor n: processors 0 and 2 give the mask 5.
        mask |= uint32_t{1} << cpu;
    }
    EXPECT_TRUE(ApplyProcessAffinityMask(mask));
    cpu_set_t after;
    ASSERT_EQ(sched_getaffinity(0, sizeof after, &after), 0);
    EXPECT_TRUE(CPU_EQUAL(&before, &after));
}

} // namespace
