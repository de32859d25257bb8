/*
 * Drives a Joystick one Step at a time against a scripted device layer and compares its calls,
 * state, status text and readings with what the script should lead to. A test sets the fake's
 * fields, steps the joystick, then takes the recorded calls, which empties the list for the next
 * step. The joystick owns the fake while the fixture keeps a plain pointer to it, so the script
 * can change between steps. Separate tests cover the axis, hat and option functions, destruction,
 * and the SDL device layer on whatever machine runs them.
 */
#include "connection/LocalDevices/Joystick.h"

#include "connection/LocalDevices/SdlJoystickDevices.h"

#include <gtest/gtest.h>

#include <csignal>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// A device layer run from a script; it records what the joystick asked.
class FakeJoystickDevices : public IJoystickDevices {
public:
    bool createInputWorks = true;
    // Empty means that no controller is preferred.
    std::optional<int64_t> preferred;
    std::vector<JoystickDeviceInfo> attached;
    // Instance ids that CreateDevice turns down. The attempt is still recorded, so a test can see
    // that it was made.
    std::set<int64_t> refusedDevices;
    bool pollWorks = true;
    // Answers for Acquire, used from the front. With none left, Acquire reports kOk.
    std::deque<AcquireResult> acquireAnswers;
    bool stillAttached = true;
    JoystickRawState state;

    // Calls in the order they came. Their order matters to the tests as much as their presence.
    std::vector<std::string> calls;
    // Sees the releases even when the fake dies with its joystick.
    std::vector<std::string>* releaseLog = nullptr;
    bool inputCreated = false;
    // The controller held at the moment: set when CreateDevice succeeds, emptied by ReleaseDevice,
    // left alone by a refusal.
    std::optional<int64_t> openDevice;

    bool CreateInput() override
    {
        calls.push_back("create input");
        inputCreated = createInputWorks;
        return createInputWorks;
    }
    void ReleaseInput() override
    {
        calls.push_back("release input");
        if (releaseLog != nullptr)
            releaseLog->push_back("release input");
        inputCreated = false;
    }
    // Not recorded, so the expected call lists do not show this question.
    std::optional<int64_t> PreferredInstance() override { return preferred; }
    std::vector<JoystickDeviceInfo> AttachedControllers() override
    {
        calls.push_back("list");
        return attached;
    }
    bool CreateDevice(const JoystickDeviceInfo& device) override
    {
        calls.push_back("create device " + std::to_string(device.instanceId));
        if (refusedDevices.count(device.instanceId) != 0)
            return false;
        openDevice = device.instanceId;
        return true;
    }
    void ReleaseDevice() override
    {
        calls.push_back("release device");
        if (releaseLog != nullptr)
            releaseLog->push_back("release device");
        openDevice.reset();
    }
    bool Poll() override
    {
        calls.push_back("poll");
        return pollWorks;
    }
    AcquireResult Acquire() override
    {
        calls.push_back("acquire");
        if (acquireAnswers.empty())
            return AcquireResult::kOk;
        // Each scripted answer serves one call: after two kInputLost entries a third call would
        // get kOk and show up as an extra "acquire".
        const AcquireResult answer = acquireAnswers.front();
        acquireAnswers.pop_front();
        return answer;
    }
    bool ReadState(JoystickRawState& out) override
    {
        calls.push_back("read");
        // The controller is gone: out stays as the caller passed it, and only the return value
        // tells.
        if (!stillAttached)
            return false;
        out = state;
        return true;
    }
    // Hands over the calls so far and leaves the list empty, so the next comparison covers just
    // the steps taken since.
    std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }
};

// Builds a controller whose index and instance id are the same number. The tests tell controllers
// apart by the instance id.
JoystickDeviceInfo Device(int64_t instanceId, bool isGameController = false)
{
    JoystickDeviceInfo device;
    device.index = static_cast<int32_t>(instanceId);
    device.instanceId = instanceId;
    device.isGameController = isGameController;
    return device;
}

// Holds one joystick and its fake. The pointer to the fake is valid only as long as that joystick
// lives, so tests that call Make again must set up the new fake from scratch.
class JoystickTest : public ::testing::Test {
protected:
    void Make(std::vector<std::string> arguments = {"zentavial"})
    {
        auto owned = std::make_unique<FakeJoystickDevices>();
        // Taken before the move, which leaves owned empty. From here on the joystick decides when
        // the fake dies.
        devices = owned.get();
        joystick = std::make_unique<Joystick>(std::move(owned), arguments);
    }

    // A joystick that has opened controller 7 and is reading it.
    void MakeReading()
    {
        Make();
        devices->attached = {Device(7)};
        // One step goes all the way from creating the input to an open device. Reading starts with
        // the step after it.
        ASSERT_TRUE(joystick->Step());
        ASSERT_EQ(joystick->GetState(), Joystick::kStateRead);
        // Drops the calls made while connecting, so the tests see only those of the reading steps.
        devices->TakeCalls();
    }

    FakeJoystickDevices* devices = nullptr;
    std::unique_ptr<Joystick> joystick;
};

} // namespace

TEST_F(JoystickTest, WithoutAControllerEveryStepLooksAgainAndStaysIdle)
{
    Make();
    // Several rounds show that a fruitless search leaves nothing behind: the input is released in
    // the same step and the next one begins with a fresh "create input".
    for (int step = 0; step < 3; ++step) {
        EXPECT_TRUE(joystick->Step());
        EXPECT_EQ(devices->TakeCalls(), (std::vector<std::string>{"create input", "list", "release input"}));
        EXPECT_EQ(joystick->GetState(), Joystick::kStateCreate);
        EXPECT_EQ(joystick->GetStatusText(), Joystick::kStatusNotFound);
        EXPECT_FALSE(devices->inputCreated);
    }

    // An input system that does not start ends the step with nothing changed.
    devices->createInputWorks = false;
    // A controller is there to be found, so the missing "list" call shows that the failed start
    // ended the step. Nothing was created, so no "release input" follows either.
    devices->attached = {Device(7)};
    EXPECT_TRUE(joystick->Step());
    EXPECT_EQ(devices->TakeCalls(), (std::vector<std::string>{"create input"}));
    EXPECT_EQ(joystick->GetState(), Joystick::kStateCreate);
    // The text is still the one from the earlier steps. A failed start does not write a new one.
    EXPECT_EQ(joystick->GetStatusText(), Joystick::kStatusNotFound);

    // The same joystick recovers without being rebuilt, since the failure left it in kStateCreate.
    devices->createInputWorks = true;
    EXPECT_TRUE(joystick->Step());
    EXPECT_EQ(devices->TakeCalls(), (std::vector<std::string>{"create input", "list", "create device 7"}));
    EXPECT_EQ(joystick->GetState(), Joystick::kStateRead);
    EXPECT_EQ(joystick->GetStatusText(), Joystick::kStatusConnected);
}

TEST_F(JoystickTest, ReadingsAreMappedToTheirRanges)
{
    MakeReading();
    // Nine axes for eight readings: six single ones and two sliders. The ninth, 5000, must not
    // turn up anywhere.
    devices->state.axes = {32767, -32768, 0, 16384, -16384, 17, 100, -100, 5000};
    // Five hats for four points of view, so the last one is dropped. 1, 3 and 12 become 0, 4500
    // and 22500, and 0 means centred.
    devices->state.hats = {1, 3, 12, 0, 2};
    // Two buttons more than the last expected one at index 127. Pressing 128 and 129 shows that
    // the surplus is ignored and does not spill over.
    devices->state.buttons.assign(130, 0);
    for (const std::size_t pressed : {0u, 11u, 127u, 128u, 129u})
        devices->state.buttons[pressed] = 1;

    EXPECT_TRUE(joystick->Step());
    EXPECT_EQ(devices->TakeCalls(), (std::vector<std::string>{"poll", "read"}));
    EXPECT_EQ(joystick->GetStatusText(), Joystick::kStatusReading);
    JoystickReadings expected;
    expected.x = 1000;
    expected.y = -1000;
    expected.z = 0;
    expected.rotationX = 500;
    expected.rotationY = -500;
    expected.rotationZ = 1;
    // 100 of 32767 is 3.05 thousandths and gives 3. Its negative gives -3.
    expected.sliders = {3, -3};
    expected.pointOfView = {0, 4500, 22500, Joystick::kPovCentred};
    EXPECT_EQ(joystick->GetReadings(), expected);
    std::array<uint8_t, Joystick::kButtonCount> buttons{};
    buttons[0] = buttons[11] = buttons[127] = 1;
    EXPECT_EQ(joystick->GetButtons(), buttons);

    // A controller with fewer axes, hats and buttons reads 0 and centred for the rest.
    devices->state = JoystickRawState{{-32768, 32767}, {}, {1}};
    EXPECT_TRUE(joystick->Step());
    // Starts from zeros again, so a value left over from the fuller controller of the step before
    // would fail the comparison.
    expected = JoystickReadings{};
    expected.x = -1000;
    expected.y = 1000;
    // Centred has to be filled in by hand, because for a point of view 0 is a direction and not
    // the resting value.
    expected.pointOfView.fill(Joystick::kPovCentred);
    EXPECT_EQ(joystick->GetReadings(), expected);
    buttons = {};
    buttons[0] = 1;
    EXPECT_EQ(joystick->GetButtons(), buttons);
}

TEST(JoystickMappingTest, AxesAndHats)
{
    // The pairs fit rounding to the nearest thousandth, with 32767 as the full range upwards and
    // 32768 downwards. 16 is 0.488 thousandths and gives 0, while 17 is 0.519 and gives 1. Cutting
    // off would turn 32734 (998.99) into 998, and dividing by 32767 downwards would turn -32751
    // into -1000.
    const std::pair<int16_t, int32_t> axes[]
        = {{0, 0},  {32767, 1000}, {-32768, -1000}, {16384, 500}, {-16384, -500}, {16, 0},
           {17, 1}, {-17, -1},     {-16, 0},        {32734, 999}, {-32751, -999}};
    for (const auto& [raw, scaled] : axes)
        EXPECT_EQ(Joystick::ScaleAxis(raw), scaled) << raw;

    // The hat is a set of bits: 1 up, 2 right, 4 down, 8 left. Neighbours add up to a diagonal, so
    // 2 + 4 = 6 gives 13500, in hundredths of a degree clockwise from up. 5 joins up and down,
    // which cancel out, and counts as centred.
    const std::pair<uint8_t, uint32_t> hats[] = {{0, Joystick::kPovCentred},
                                                 {1, 0},
                                                 {3, 4500},
                                                 {2, 9000},
                                                 {6, 13500},
                                                 {4, 18000},
                                                 {12, 22500},
                                                 {8, 27000},
                                                 {9, 31500},
                                                 {5, Joystick::kPovCentred}};
    for (const auto& [hat, pov] : hats)
        EXPECT_EQ(Joystick::PovOfHat(hat), pov) << int(hat);
}

TEST_F(JoystickTest, ControllerUnpluggedWhileReadingIsReleasedAndLookedForAgain)
{
    MakeReading();
    devices->stillAttached = false;

    // The step that notices the loss only changes the status and the state. The releases belong to
    // the next step, so both lists are checked separately.
    EXPECT_TRUE(joystick->Step());
    EXPECT_EQ(devices->TakeCalls(), (std::vector<std::string>{"poll", "read"}));
    EXPECT_EQ(joystick->GetStatusText(), Joystick::kStatusLost);
    EXPECT_EQ(joystick->GetState(), Joystick::kStateRelease);

    EXPECT_TRUE(joystick->Step());
    // The device goes before the input it was created from.
    EXPECT_EQ(devices->TakeCalls(), (std::vector<std::string>{"release device", "release input"}));
    EXPECT_EQ(joystick->GetState(), Joystick::kStateCreate);
    EXPECT_FALSE(devices->openDevice.has_value());

    devices->attached.clear();
    EXPECT_TRUE(joystick->Step());
    EXPECT_EQ(devices->TakeCalls(), (std::vector<std::string>{"create input", "list", "release input"}));
    EXPECT_EQ(joystick->GetStatusText(), Joystick::kStatusNotFound);

    // A controller that comes back may have another instance id, so the search must take 8 and not
    // wait for 7.
    devices->attached = {Device(8)};
    devices->stillAttached = true;
    EXPECT_TRUE(joystick->Step());
    EXPECT_EQ(joystick->GetStatusText(), Joystick::kStatusConnected);
    EXPECT_EQ(devices->openDevice, 8);
}

TEST_F(JoystickTest, FailedPollAcquiresTheDeviceAgainWithoutReading)
{
    const struct {
        const char* name;
        // One more acquire than scripted would be answered kOk and recorded, so the call list
        // catches a retry too many.
        std::deque<IJoystickDevices::AcquireResult> answers;
        std::vector<std::string> calls;
    } cases[] = {
        {"acquired", {IJoystickDevices::AcquireResult::kOk}, {"poll", "acquire"}},
        {"failed", {IJoystickDevices::AcquireResult::kFailed}, {"poll", "acquire"}},
        {"input lost: once more",
         {IJoystickDevices::AcquireResult::kInputLost, IJoystickDevices::AcquireResult::kInputLost},
         {"poll", "acquire", "acquire"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds a new joystick and a new fake for each case, so no answers or calls carry over.
        MakeReading();
        devices->pollWorks = false;
        devices->acquireAnswers = c.answers;
        EXPECT_TRUE(joystick->Step());
        EXPECT_EQ(devices->TakeCalls(), c.calls);
        // Even a failed acquire keeps the joystick in the reading state, and the next step can
        // poll again.
        EXPECT_EQ(joystick->GetState(), Joystick::kStateRead);
        // Still "connected" from the opening step: the text for reading comes with a successful
        // read, and none took place.
        EXPECT_EQ(joystick->GetStatusText(), Joystick::kStatusConnected);
    }
}

TEST_F(JoystickTest, ControllerChoice)
{
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::optional<int64_t> preferred;
        std::set<int64_t> refused;
        // Empty when no controller may be opened.
        std::optional<int64_t> opened;
    } cases[] = {
        {"the first that opens", {"zentavial"}, std::nullopt, {}, 1},
        {"one that does not open is passed over", {"zentavial"}, std::nullopt, {1}, 2},
        {"game pads left out on request", {"zentavial", "/NOXINPUT"}, std::nullopt, {}, 2},
        {"the preferred one", {"zentavial"}, 3, {}, 3},
        {"a preferred one that is not attached: none", {"zentavial"}, 9, {}, std::nullopt},
        {"a preferred game pad left out: none", {"zentavial", "-noxinput"}, 1, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.arguments);
        // Controller 1 is the game pad and comes first, so it is opened unless something rules it
        // out. A preference that cannot be met opens nothing and does not fall back to the others.
        devices->attached = {Device(1, true), Device(2), Device(3)};
        devices->preferred = c.preferred;
        devices->refusedDevices = c.refused;
        EXPECT_TRUE(joystick->Step());
        EXPECT_EQ(devices->openDevice, c.opened);
        EXPECT_EQ(joystick->GetState(), c.opened ? Joystick::kStateRead : Joystick::kStateCreate);
    }
}

TEST(JoystickOptionTest, SkipXInputIsAWordOfItsOwnAfterSlashOrDash)
{
    // The whole argument has to match after exactly one slash or dash, in upper or lower case. The
    // first argument never counts, and an empty list must be handled as well.
    const struct {
        std::vector<std::string> arguments;
        bool skip;
    } cases[] = {
        {{"zentavial", "/NOXINPUT"}, true},
        {{"zentavial", "-noxinput"}, true},
        {{"zentavial", "/page", "/NoXInput"}, true},
        {{"zentavial", "/noxinputs"}, false},
        {{"zentavial", "noxinput"}, false},
        {{"zentavial", "--noxinput"}, false},
        {{"zentavial", "/"}, false},
        {{"/noxinput"}, false}, // the program's own name
        {{}, false},
    };
    for (const auto& c : cases) {
        // Joins the arguments so that a failure names its case.
        std::string line;
        for (const std::string& argument : c.arguments)
            line += argument + " ";
        EXPECT_EQ(Joystick::HasSkipXInputOption(c.arguments), c.skip) << line;
    }
}

TEST(JoystickLifetimeTest, DestroyingTheJoystickReleasesTheDeviceAndTheInput)
{
    // Declared outside the block, because the fake writes to it while it is being destroyed.
    std::vector<std::string> releases;
    {
        auto owned = std::make_unique<FakeJoystickDevices>();
        // The script is set before the move, as owned is empty afterwards.
        owned->attached = {Device(4)};
        owned->releaseLog = &releases;
        Joystick joystick(std::move(owned), {"zentavial"});
        joystick.Step();
        ASSERT_EQ(joystick.GetState(), Joystick::kStateRead);
    }
    EXPECT_EQ(releases, (std::vector<std::string>{"release device", "release input"}));
}

TEST(SdlJoystickDevicesTest, WithoutAControllerTheJoystickFindsNothingAndStaysIdle)
{
    Joystick joystick(std::make_unique<SdlJoystickDevices>(), {"zentavial"});
    for (int step = 0; step < 3; ++step)
        EXPECT_TRUE(joystick.Step());

    // A machine with a controller attached reads it; one without (CI) stays idle.
    SdlJoystickDevices probe;
    const bool started = probe.CreateInput();
    // The list is asked for only if the input started.
    const bool anyAttached = started && !probe.AttachedControllers().empty();
    probe.ReleaseInput();
    if (!anyAttached) {
        EXPECT_EQ(joystick.GetState(), Joystick::kStateCreate);
        // If the input does not start, a step leaves the status text alone, so there is nothing to
        // compare.
        if (started) {
            EXPECT_EQ(joystick.GetStatusText(), Joystick::kStatusNotFound);
        }
    }
    // Must end in kStateCreate whether or not a controller was open.
    joystick.Release();
    EXPECT_EQ(joystick.GetState(), Joystick::kStateCreate);
}

TEST(SdlJoystickDevicesTest, TheInputLeavesTheProgramsSignalsAlone)
{
    // With a null action sigaction only reports the current handler. SDL can install its own for
    // SIGINT and SIGTERM, which would keep Ctrl+C from ending the program as usual.
    struct sigaction before[2]{};
    ::sigaction(SIGINT, nullptr, &before[0]);
    ::sigaction(SIGTERM, nullptr, &before[1]);
    SdlJoystickDevices devices;
    if (!devices.CreateInput())
        GTEST_SKIP() << "the joystick input does not start here";
    // Read while the input is still open. After the release, handlers put back in the meantime
    // would hide a change.
    struct sigaction after[2]{};
    ::sigaction(SIGINT, nullptr, &after[0]);
    ::sigaction(SIGTERM, nullptr, &after[1]);
    devices.ReleaseInput();
    EXPECT_EQ(after[0].sa_handler, before[0].sa_handler);
    EXPECT_EQ(after[1].sa_handler, before[1].sa_handler);
}
