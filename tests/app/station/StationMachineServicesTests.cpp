/*
 * Checks what the station does with the machine it runs on: finding its own network address,
 * choosing processors, saving and waking the screen saver, and powering off on request of a server
 * channel. StationMachineServices gets its surroundings through a Services bundle, which the tests
 * fill with fakes that record calls or return prepared answers. The shutdown tests use a simulated
 * IO server instead of an idle connection and call the watch repeatedly, as its progress is kept
 * in a state variable owned by the caller.
 */
#include "app/station/StationMachineServices.h"

#include "SystemUtilities/IniRegistry.h"
#include "app/desktop/IScreenSaverDesktop.h"
#include "app/station/StationSettings.h"
#include "app/system/IAdapterAddressList.h"
#include "app/system/IMachinePower.h"
#include "app/system/IProcessAffinity.h"
#include "app/system/IThreadSleep.h"
#include "app/system/ProcessAffinity.h"
#include "connection/IoStatus.h"
#include "connection/ServerConnectionFixture.h"

#include <arpa/inet.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The list is handed over even when listed is false, so only the return value tells of a failed
// listing.
class FakeAdapters : public IAdapterAddressList {
public:
    bool ListAddresses(std::vector<AdapterAddress>& out) override
    {
        out = addresses;
        return listed;
    }
    std::vector<AdapterAddress> addresses;
    bool listed = true;
};

// Counts requests instead of switching anything off. ShutdownForced does not look at privilege, so
// a shutdown without the privilege would show up in the count.
class FakePower : public IMachinePower {
public:
    bool EnableShutdownPrivilege() override
    {
        ++privilegeRequests;
        return privilege;
    }
    bool ShutdownForced() override
    {
        ++shutdowns;
        return true;
    }
    bool privilege = true;
    int privilegeRequests = 0;
    int shutdowns = 0;
};

class FakeDesktop : public IScreenSaverDesktop {
public:
    bool IsScreenSaverRunning() override { return running; }
    void CloseForegroundWindow() override { ++closeRequests; }
    bool GetScreenSaverActive(bool& value) override
    {
        value = active;
        return true;
    }
    bool SetScreenSaverActive(bool value, bool broadcast) override
    {
        // Each pair is the value and the broadcast flag, in the order of the calls. The value is
        // also kept, so a later query sees what was set.
        sets.push_back({value, broadcast});
        active = value;
        return true;
    }
    bool running = false;
    bool active = false;
    int closeRequests = 0;
    std::vector<std::pair<bool, bool>> sets;
};

using Services = StationMachineServices::Services;

// What a case does not look at: no server answers, no adapter is listed and
// the screen saver stays as it is.
struct QuietMachine {
    CServerConnection connection{0, 0, CServerConnection::Services{}};
    FakeAdapters adapters;
    FakeDesktop desktop;
};

// The interfaces are abstract, so the bundle refers to the fakes and does not copy them. The
// machine must therefore outlive any services made from it, which the tests ensure by declaring it
// first. Fields not named here keep their defaults.
Services WithAdapters(QuietMachine& machine, IAdapterAddressList& adapters)
{
    return Services{.connection = machine.connection, .adapters = adapters, .desktop = machine.desktop};
}

// Takes its own connection so that the shutdown tests can pass the one to the simulated server. A
// null power stands for a machine that offers no power-off.
Services WithPower(QuietMachine& machine, IMachinePower* power, CServerConnection& connection)
{
    return Services{.connection = connection, .adapters = machine.adapters, .desktop = machine.desktop, .power = power};
}

Services WithPower(QuietMachine& machine, IMachinePower* power)
{
    return WithPower(machine, power, machine.connection);
}

class RecordingAffinity : public IProcessAffinity {
public:
    bool SetProcessAffinity(uint32_t mask) override
    {
        applied.push_back(mask);
        return true;
    }

    std::vector<uint32_t> applied;
};

// Returns at once, so a wait can be checked by its length without the test taking that long.
class RecordingSleep : public IThreadSleep {
public:
    void Sleep(std::chrono::milliseconds duration) override { sleeps.push_back(duration); }

    std::vector<std::chrono::milliseconds> sleeps;
};

// The third field marks IPv4; the fe80::1 entry in the address test sets it to false.
AdapterAddress V4(std::string adapter, std::string text, bool loopback = false)
{
    return {std::move(adapter), loopback, true, std::move(text)};
}

// Gives the number in network byte order, the form in which the station address is compared.
uint32_t Numeric(const char* text)
{
    in_addr address{};
    inet_pton(AF_INET, text, &address);
    return address.s_addr;
}

TEST(StationAddressTest, LastAddressOnTheStationNetFromHost101Wins)
{
    StationSettings settings;
    FakeAdapters adapters;
    QuietMachine machine;
    StationMachineServices services(settings, WithAdapters(machine, adapters));

    adapters.addresses = {
        V4("eth0", "192.168.1.120"), V4("eth0", "192.168.1.50"),        V4("eth1", "10.0.0.5"),
        V4("eth2", "192.168.1.105"), {"eth2", false, false, "fe80::1"},
    };
    services.DetectStationAddress();
    EXPECT_EQ(services.GetStationAddress().text, "192.168.1.105");
    EXPECT_EQ(services.GetStationAddress().ipv4, Numeric("192.168.1.105"));

    adapters.addresses = {V4("eth0", "192.168.1.101"), V4("lo", "192.168.1.200", true), V4("eth1", "192.168.10.150"),
                          V4("eth1", "192.168.1.100")};
    services.DetectStationAddress();
    EXPECT_EQ(services.GetStationAddress().text, "192.168.1.101") << "loopback and other nets are skipped";

    // Nothing found, or no list: the address stays.
    adapters.addresses = {V4("eth0", "192.168.1.50"), V4("eth1", "10.0.0.5")};
    services.DetectStationAddress();
    // Now the listing itself fails, which must leave the earlier address in place just as an empty
    // search does.
    adapters.listed = false;
    services.DetectStationAddress();
    EXPECT_EQ(services.GetStationAddress().text, "192.168.1.101");
    EXPECT_EQ(services.GetStationAddress().ipv4, Numeric("192.168.1.101"));
}

TEST(StationAddressTest, ReadersOnOtherThreadsSeeWholeAddresses)
{
    StationSettings settings;
    FakeAdapters adapters;
    adapters.addresses = {V4("eth0", "192.168.1.101")};
    QuietMachine machine;
    StationMachineServices services(settings, WithAdapters(machine, adapters));
    // Detects once before the reader starts, so that its first reading already finds an address.
    services.DetectStationAddress();

    std::atomic<bool> stop = false;
    std::atomic<int> torn = 0;
    std::thread reader([&] {
        while (!stop) {
            const StationMachineServices::StationAddress address = services.GetStationAddress();
            // The number is worked out again from the text of the same reading. Text ending in
            // .254 with the number of .101 would mean that the reader saw half of an update.
            if (address.ipv4 != Numeric(address.text.c_str()))
                ++torn;
        }
    });
    // The two addresses alternate, beginning with the one not yet set, so every round changes both
    // text and number. Only this thread touches the fake's list; the reader goes through the
    // services alone.
    for (int i = 0; i < 2000; ++i) {
        adapters.addresses = {V4("eth0", i % 2 == 0 ? "192.168.1.254" : "192.168.1.101")};
        services.DetectStationAddress();
    }
    stop = true;
    // The reader must have ended before the count is final and before the objects it uses go away.
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

TEST(AffinityTest, MaskFromTheSettingText)
{
    // Each number sets one bit: "0,2" gives 1 + 4 = 5, and a repeated number changes nothing.
    // Numbers wrap at 32, so 33 sets bit 1 and -1 sets bit 31. Text that is no number counts as 0,
    // which makes "x,3" 1 + 8 = 9. An empty part after a comma also gives bit 0, but after a
    // leading comma nothing more is read, so ",3" is 1.
    const std::pair<const char*, uint32_t> cases[] = {
        {"0,2", 5u},           {"3", 8u},  {"1,1", 2u}, {"x,3", 9u}, {"33", 2u},
        {"0,31", 0x80000001u}, {",3", 1u}, {"2,", 5u},  {" 4", 16u}, {"-1", 0x80000000u},
    };
    for (const auto& [text, mask] : cases)
        EXPECT_EQ(SetAffinityFromMask(text), mask) << text;
}

TEST(AffinityTest, OnlyANamedSetOfProcessorsIsApplied)
{
    StationSettings settings;
    QuietMachine machine;
    RecordingAffinity affinity;
    Services fake = WithAdapters(machine, machine.adapters);
    fake.processAffinity = &affinity;
    StationMachineServices services(settings, fake);
    const std::vector<uint32_t>& applied = affinity.applied;
    // The word all, in any case, and an empty setting succeed without touching the affinity, so
    // the recorder stays empty.
    EXPECT_TRUE(services.ApplyCoreAffinity("all"));
    EXPECT_TRUE(services.ApplyCoreAffinity("ALL"));
    EXPECT_TRUE(services.ApplyCoreAffinity(""));
    EXPECT_TRUE(applied.empty());
    // Each call applies its own mask; the second is 8 and not 13, so the masks are not added
    // together.
    EXPECT_TRUE(services.ApplyCoreAffinity("0,2"));
    EXPECT_TRUE(services.ApplyCoreAffinity("3"));
    EXPECT_EQ(applied, (std::vector<uint32_t>{5u, 8u}));
}

TEST(AffinityTest, ProcessorsTheMachineLacksAreNotApplied)
{
    // Processor 31 exists only on large machines; a mask of it alone is
    // refused and nothing changes.
    cpu_set_t before;
    // Process 0 means the calling thread. The real affinity is read here because the function
    // under test changes the test process itself and not a fake.
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    // With more than 31 processors the mask could be valid, and the refusal expected below would
    // not come.
    if (sysconf(_SC_NPROCESSORS_CONF) > 31)
        GTEST_SKIP() << "this machine has processor 31";
    EXPECT_FALSE(ApplyProcessAffinityMask(0x80000000u));
    cpu_set_t after;
    ASSERT_EQ(sched_getaffinity(0, sizeof after, &after), 0);
    EXPECT_TRUE(CPU_EQUAL(&before, &after));
}

// Gives each test its own registry file, screen saver fakes and settings, and removes the file
// afterwards.
class ScreenSaverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep tests that run at the same time from sharing a
        // registry file.
        path = std::filesystem::temp_directory_path()
            / ("screensaver-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini");
        registry.emplace(path);
    }
    void TearDown() override { std::filesystem::remove(path); }

    // The services refer to members of the fixture, so they may be used only inside the test. The
    // desktop is the fixture's own, not the one inside machine, and checks must look at that one.
    StationMachineServices Make()
    {
        return StationMachineServices(settings,
                                      Services{.connection = machine.connection,
                                               .adapters = machine.adapters,
                                               .desktop = desktop,
                                               .registry = &*registry,
                                               .sleep = &sleep});
    }

    std::filesystem::path path;
    std::optional<IniRegistry> registry;
    StationSettings settings;
    QuietMachine machine;
    FakeDesktop desktop;
    RecordingSleep sleep;
    // Another name for the recorder's list, declared after sleep because it binds to a member of
    // it.
    const std::vector<std::chrono::milliseconds>& sleeps = sleep.sleeps;
};

TEST_F(ScreenSaverTest, SavedNameIsWrittenBackAndSwitchedOn)
{
    ASSERT_TRUE(registry->WriteString(IniRegistry::Root::kCurrentUser, "Control Panel\\Desktop", "SCRNSAVE.EXE",
                                      "C:\\Windows\\system32\\Bubbles.scr"));
    StationMachineServices services = Make();
    services.SaveScreenSaverName();
    EXPECT_EQ(*services.SavedScreenSaverName(), "C:\\Windows\\system32\\Bubbles.scr");

    // With the value gone from the registry, the restored name can only come from the copy saved
    // earlier.
    ASSERT_TRUE(registry->DeleteValue(IniRegistry::Root::kCurrentUser, "Control Panel\\Desktop", "SCRNSAVE.EXE"));
    EXPECT_TRUE(services.RestoreScreenSaver());
    const auto value = *registry->Read(IniRegistry::Root::kCurrentUser, "Control Panel\\Desktop", "SCRNSAVE.EXE");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, RegistryValue::Type::kString);
    EXPECT_EQ(value->text, "C:\\Windows\\system32\\Bubbles.scr");
    // Restoring switches the saver on exactly once, with the change broadcast.
    EXPECT_EQ(desktop.sets, (std::vector<std::pair<bool, bool>>{{true, true}}));
}

TEST_F(ScreenSaverTest, LongNamesAreCutToTheValueBuffer)
{
    ASSERT_TRUE(registry->WriteString(IniRegistry::Root::kCurrentUser, "Control Panel\\Desktop", "SCRNSAVE.EXE",
                                      std::string(300, 's')));
    StationMachineServices services = Make();
    services.SaveScreenSaverName();
    EXPECT_EQ(*services.SavedScreenSaverName(), std::string(254, 's'));
}

TEST_F(ScreenSaverTest, InterruptClosesARunningSaverOrRestartsTheIdleTime)
{
    StationMachineServices services = Make();
    // Active but not running: the saver is enabled and still waiting. Setting the flag to the
    // value it already has restarts the idle time, without a broadcast and without a wait.
    desktop.active = true;
    services.InterruptScreenSaver();
    EXPECT_EQ(desktop.closeRequests, 0);
    EXPECT_EQ(desktop.sets, (std::vector<std::pair<bool, bool>>{{true, false}})) << "set again to its own value";
    EXPECT_TRUE(sleeps.empty());

    // Emptied so that the check below speaks of the second call only.
    desktop.sets.clear();
    // A running saver is closed through the foreground window, followed by a wait of 500 ms; the
    // active flag is then left alone.
    desktop.running = true;
    services.InterruptScreenSaver();
    EXPECT_EQ(desktop.closeRequests, 1);
    EXPECT_TRUE(desktop.sets.empty());
    EXPECT_EQ(sleeps, (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(500)}));
}

TEST(ShutdownSystemTest, PowerOffOnlyWithThePrivilege)
{
    StationSettings settings;
    FakePower power;
    QuietMachine machine;
    StationMachineServices services(settings, WithPower(machine, &power));
    EXPECT_TRUE(services.ShutdownSystem());
    EXPECT_EQ(power.shutdowns, 1);
    // Without the privilege the call answers false and never reaches the power-off, so the count
    // stays at 1.
    power.privilege = false;
    EXPECT_FALSE(services.ShutdownSystem());
    EXPECT_EQ(power.shutdowns, 1);

    // With no power interface the answer is false as well.
    StationMachineServices without(settings, WithPower(machine, nullptr));
    EXPECT_FALSE(without.ShutdownSystem());
}

// Runs the shutdown watch against simulated server 1, with channel 1001 as the shutdown channel.
// The base set-up comes first because it provides the servers and the connection used here.
class ShutdownChannelTest : public ServerConnectionFixture {
protected:
    void SetUp() override
    {
        ServerConnectionFixture::SetUp();
        std::string error;
        ASSERT_TRUE(Server(1).LoadChannelFile(ZV_TEST_DATA_DIR "/ioserver/channels.txt", error)) << error;
        connection->SetTimeZoneCheckSlot(1);
        Start({1});
        settings.systemShutdownChannel = 1001;
    }

    // Counts the forced commands in server 1's call log whose request begins with the number 26.
    // Requests shorter than four bytes are passed over, and the number is copied out since the
    // bytes need not be aligned.
    int Commands26()
    {
        int count = 0;
        for (const auto& call : Server(1).CallLog()) {
            int32_t command = 0;
            if (call.position == IoPosition::ForceCommand && call.request.size() >= sizeof command) {
                std::memcpy(&command, call.request.data(), sizeof command);
                count += command == 26 ? 1 : 0;
            }
        }
        return count;
    }

    StationSettings settings;
    QuietMachine machine;
    FakePower power;
};

// The watch moves one step per call: state 0 waits for the channel, 1 means the request was seen,
// 2 that command 26 was sent, and the call after that powers off. The caller keeps the state
// between calls.
TEST_F(ShutdownChannelTest, StatusStartsTheCommandThenTheShutdown)
{
    StationMachineServices services(settings, WithPower(machine, &power, *connection));
    int32_t state = 0;
    // Channel 1001 goes past its first limit at 80 (state 1 in the low bits).
    ASSERT_TRUE(Server(1).SetChannelValue(1001, 50));
    services.WatchShutdownChannel(state);
    EXPECT_EQ(state, 0);

    // 90 is past the limit of 80 and would start the sequence, but the status bit keeps the state
    // at 0.
    ASSERT_TRUE(Server(1).SetChannelValue(1001, 90));
    ASSERT_TRUE(Server(1).SetChannelStatusBits(1001, 0x0200));
    services.WatchShutdownChannel(state);
    EXPECT_EQ(state, 0) << "bit 0x200 holds the shutdown back";

    // The value is still 90, so clearing the bit is enough to let the next call move on.
    ASSERT_TRUE(Server(1).SetChannelStatusBits(1001, 0));
    services.WatchShutdownChannel(state);
    EXPECT_EQ(state, 1);
    EXPECT_FALSE(services.IsPoweringOff());
    // The first step only notes the request; the command follows one call later and the power-off
    // one after that.
    EXPECT_EQ(Commands26(), 0);
    EXPECT_EQ(power.shutdowns, 0);

    services.WatchShutdownChannel(state);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(Commands26(), 1);
    EXPECT_EQ(power.shutdowns, 0);

    services.WatchShutdownChannel(state);
    EXPECT_EQ(power.shutdowns, 1);

    // A state outside the known steps falls back to 0, even with the channel still past its limit.
    state = 7;
    services.WatchShutdownChannel(state);
    EXPECT_EQ(state, 0);
}

// A refused power-off is tried again at every call and leaves the station
// as it was; an accepted one marks the station powering off and is not asked
// for again.
TEST_F(ShutdownChannelTest, OnlyAnAcceptedPowerOffMarksTheStationPoweringOff)
{
    StationMachineServices services(settings, WithPower(machine, &power, *connection));
    // Starts at the last step, so the channel and the command play no part here.
    int32_t state = 2;
    power.privilege = false;
    services.WatchShutdownChannel(state);
    services.WatchShutdownChannel(state);
    EXPECT_FALSE(services.IsPoweringOff());
    // The state stays at 2 after a refusal, which is what makes the next call try again.
    EXPECT_EQ(state, 2);
    power.privilege = true;
    services.WatchShutdownChannel(state);
    EXPECT_TRUE(services.IsPoweringOff());
    services.WatchShutdownChannel(state);
    // Four calls give one shutdown: two were refused for lack of the privilege, the third was
    // accepted, and the fourth found the station already powering off.
    EXPECT_EQ(power.shutdowns, 1);
}

// Only a channel number of 1 or more switches the watch on: a negative
// setting neither reads, commands nor shuts down, whatever state it is given.
TEST_F(ShutdownChannelTest, NoWatchWithoutAChannelNumber)
{
    // The channel is past its limit, so nothing but the setting can hold the watch back.
    ASSERT_TRUE(Server(1).SetChannelValue(1001, 90));
    for (const int channel : {0, -1, -1001}) {
        SCOPED_TRACE(channel);
        settings.systemShutdownChannel = channel;
        StationMachineServices services(settings, WithPower(machine, &power, *connection));
        // With a valid channel, 7 would be reset to 0 and 2 would power off. Here each state must
        // come back unchanged.
        for (const int32_t given : {0, 1, 2, 7}) {
            int32_t state = given;
            services.WatchShutdownChannel(state);
            EXPECT_EQ(state, given);
        }
        EXPECT_FALSE(services.IsPoweringOff());
    }
    EXPECT_EQ(Commands26(), 0);
    EXPECT_EQ(power.shutdowns, 0);
}

TEST_F(ShutdownChannelTest, NothingWithoutTheSettingOrAnAnswer)
{
    settings.systemShutdownChannel = 0;
    StationMachineServices services(settings, WithPower(machine, &power, *connection));
    ASSERT_TRUE(Server(1).SetChannelValue(1001, 90));
    int32_t state = 0;
    services.WatchShutdownChannel(state);
    EXPECT_EQ(state, 0);
    // State 2 is one call away from the power-off, yet without a channel number nothing happens.
    state = 2;
    services.WatchShutdownChannel(state);
    EXPECT_EQ(power.shutdowns, 0);

    settings.systemShutdownChannel = 1001;
    // The read now reports a failure although the value 90 is in place. A failed read counts as no
    // request, so the state does not leave 0.
    Server(1).SetForcedStatus(IoPosition::GetChannelDataTest, 5, IoServerSimulator::ForcedMode::AfterApplying);
    state = 0;
    services.WatchShutdownChannel(state);
    EXPECT_EQ(state, 0);
    EXPECT_FALSE(services.IsPoweringOff());
}

} // namespace
