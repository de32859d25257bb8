/*
 * Checks how a command line decides the screen number, application name and instance limit of a
 * start, and how lock slots in a common folder enforce that limit. The first tests parse a command
 * line and then ask the same object for its answers, so parsing comes before everything else. The
 * lock tests put several locks on one temporary folder and keep them alive side by side, because a
 * slot is held for as long as its lock object lives.
 */
#include "app/station/InstanceLock.h"
#include "app/station/ScreenInstance.h"
#include "app/station/StationIni.h"

#include "app/AppTestFolder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(ScreenInstance, CommandLineSwitches)
{
    // The result is true only when no known switch is present, and that goes with limit 1. Any
    // known switch, /AutoReplay included, gives false and limit 3.
    struct Case {
        const char* commandLine;
        bool result;
        int screen;
        bool screen1, screen2, screen3, autoReplay;
        const char* name;
        int limit;
        int switched;
    };
    // Switches match without regard to case, and text after a match does not spoil it: /SCREEN12
    // selects screen 1. The last column stays 0 when no screen switch was given, even though the
    // screen number is then 1.
    const Case cases[] = {
        {"", true, 1, true, false, false, false, "Zentavial", 1, 0},
        {"/usr/bin/zentavial", true, 1, true, false, false, false, "Zentavial", 1, 0},
        {"zentavial /screen2", false, 2, false, true, false, false, "Zentavial2", 3, 2},
        {"zentavial /SCREEN3", false, 3, false, false, true, false, "Zentavial3", 3, 3},
        {"zentavial /SCREEN2 /SCREEN1", false, 1, true, false, false, false, "Zentavial", 3, 1},
        {"zentavial /SCREEN12", false, 1, true, false, false, false, "Zentavial", 3, 1},
        {"zentavial /AutoReplay", false, 1, true, false, false, true, "Zentavial", 3, 0},
        {"zentavial /SCREEN2 /AUTOREPLAY", false, 2, false, true, false, true, "Zentavial2", 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        ScreenInstance instance;
        EXPECT_EQ(instance.ParseCommandLineSwitches(c.commandLine), c.result);
        EXPECT_EQ(instance.ScreenNumber(), c.screen);
        EXPECT_EQ(instance.IsScreen1(), c.screen1);
        EXPECT_EQ(instance.IsScreen2(), c.screen2);
        EXPECT_EQ(instance.IsScreen3(), c.screen3);
        EXPECT_EQ(instance.AutoReplay(), c.autoReplay);
        EXPECT_EQ(instance.ApplicationName(), c.name);
        EXPECT_EQ(instance.InstanceLimit(), c.limit);
        EXPECT_EQ(instance.SwitchedScreen(), c.switched);
    }
}

TEST(ScreenInstance, EachScreenHasItsOwnIniAndClientName)
{
    const char* expected[] = {"PC1_ZENTAVIAL.INI", "PC1_ZENTAVIAL2.INI", "PC1_ZENTAVIAL3.INI"};
    const char* clients[] = {"PC1/SCREEN1", "PC1/SCREEN2", "PC1/SCREEN3"};
    // Screen 1 has no number in its INI name, but its client name does carry one.
    for (int screen = 1; screen <= 3; ++screen) {
        ScreenInstance instance;
        instance.ParseCommandLineSwitches("zentavial /SCREEN" + std::to_string(screen));
        const StationIni ini("/tmp", "PC1", instance.ScreenNumber());
        EXPECT_EQ(ini.FileName(), expected[screen - 1]);
        EXPECT_EQ(ini.ClientName(), clients[screen - 1]);
    }
}

TEST(ScreenInstance, TitleAndScreenRectangles)
{
    ScreenInstance instance;
    instance.ParseCommandLineSwitches("x /SCREEN3");
    // An empty title keeps the name with its screen number. A real title replaces the number, so
    // Zentavial3 becomes "Zentavial - Bridge", while the static name stays bare.
    instance.SetWindowTitle("");
    EXPECT_EQ(instance.ApplicationName(), "Zentavial3");
    instance.SetWindowTitle("Bridge");
    EXPECT_EQ(instance.ApplicationName(), "Zentavial - Bridge");
    EXPECT_EQ(ScreenInstance::GetApplicationName(), "Zentavial");

    ScreenInstance second;
    second.ParseCommandLineSwitches("x /SCREEN2");
    second.SetMonitorRect(2, {1920, 0, 3200, 1024});
    ScreenInstance::ScreenRect rect;
    ASSERT_TRUE(second.GetScreenRect(rect));
    EXPECT_EQ(rect.left, 1920);

    ScreenInstance plain;
    plain.ParseCommandLineSwitches("");
    // An empty command line means screen 1, so the rectangle stored for monitor 1 is the one
    // returned.
    plain.SetMonitorRect(1, {0, 0, 800, 600});
    ASSERT_TRUE(plain.GetScreenRect(rect));
    EXPECT_EQ(rect.right, 800);
}

class InstanceLockTest : public AppTestFolder {};

constexpr InstanceLock::Outcome kAcquired = InstanceLock::Outcome::kAcquired;
constexpr InstanceLock::Outcome kLimitReached = InstanceLock::Outcome::kLimitReached;

TEST_F(InstanceLockTest, SecondPlainStartIsRefused)
{
    InstanceLock first(_dir);
    ASSERT_EQ(first.Acquire(1), kAcquired);
    InstanceLock second(_dir);
    EXPECT_EQ(second.Acquire(1), kLimitReached);
    // Slot 0 means that no slot is held.
    EXPECT_EQ(second.Slot(), 0);
    EXPECT_EQ(InstanceLock::kAlreadyStartedMessage, "Zentavial already started");
}

// The limit is compared with all slots in use, whatever limit their holders asked for. One plain
// start and two screen starts make three, so a fourth is refused.
TEST_F(InstanceLockTest, ScreenStartsUpToThree)
{
    InstanceLock plain(_dir);
    ASSERT_EQ(plain.Acquire(1), kAcquired);
    InstanceLock screen2(_dir);
    InstanceLock screen3(_dir);
    ASSERT_EQ(screen2.Acquire(3), kAcquired);
    ASSERT_EQ(screen3.Acquire(3), kAcquired);
    EXPECT_NE(screen2.Slot(), screen3.Slot());
    InstanceLock fourth(_dir);
    EXPECT_EQ(fourth.Acquire(3), kLimitReached);
    {
        // A plain start brings limit 1, so a single held slot is enough to refuse it.
        InstanceLock plainWhileScreens(_dir);
        EXPECT_EQ(plainWhileScreens.Acquire(1), kLimitReached);
    }
}

TEST_F(InstanceLockTest, EndedInstanceFreesItsSlot)
{
    {
        InstanceLock first(_dir);
        ASSERT_EQ(first.Acquire(1), kAcquired);
    }
    // Must live to the end of the test, so that the child process below finds the slot taken. The
    // child answers by its exit code, 0 for refused.
    InstanceLock again(_dir);
    EXPECT_EQ(again.Acquire(1), kAcquired);

    // A process holding a slot refuses a plain start in another process too.
    EXPECT_EXIT(
        {
            InstanceLock other(_dir);
            std::_Exit(other.Acquire(1) == kLimitReached ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Another account's folder, or one it can write, could hold lock files that
// refuse or block every start: the start is refused with the reason instead.
TEST_F(InstanceLockTest, AFolderOthersCanWriteRefusesWithItsReason)
{
    struct Case {
        const char* name;
        mode_t mode;
        bool foreign;
    };
    // The sticky bit in 1777 does not make a shared folder acceptable. The foreign folder is 0700,
    // so only its owner can be the reason for the refusal.
    const Case cases[] = {{"own 0777", 0777, false}, {"own 1777", 01777, false}, {"another account's", 0700, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path folder = _dir / "run";
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        // The mode is set separately because the umask would cut it at creation.
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        if (c.foreign) {
            // Giving a folder away needs root rights on Linux; a group of -1 leaves the group
            // alone.
            ASSERT_EQ(::chown(folder.c_str(), 4321, static_cast<gid_t>(-1)), 0);
        }
        InstanceLock lock(folder);
        EXPECT_EQ(lock.Acquire(3), InstanceLock::Outcome::kUnsafeFolder);
        EXPECT_EQ(lock.Slot(), 0);
        EXPECT_NE(lock.Reason().find(folder.string()), std::string::npos) << lock.Reason();
        // The refusal must come before any lock file is created.
        EXPECT_TRUE(std::filesystem::is_empty(folder));
    }
}

} // namespace
