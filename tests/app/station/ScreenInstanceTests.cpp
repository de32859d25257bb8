#include "app/station/InstanceLock.h"
#include "app/station/ScreenInstance.h"
#include "app/station/StationIni.h"

#include "app/AppTestFolder.h"

namespace {

TEST(ScreenInstance, CommandLineSwitches)
{
    struct Case {
        const char* commandLine;
        bool result;
        int screen;
        bool screen1, screen2, screen3, autoReplay;
        const char* name;
        int limit;
        int switched;
    };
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
    plain.SetMonitorRect(1, {0, 0, 800, 600});
    ASSERT_TRUE(plain.GetScreenRect(rect));
    EXPECT_EQ(rect.right, 800);
}

class InstanceLockTest : public AppTestFolder {};

TEST_F(InstanceLockTest, SecondPlainStartIsRefused)
{
    InstanceLock first(_dir);
    ASSERT_TRUE(first.Acquire(1));
    InstanceLock second(_dir);
    EXPECT_FALSE(second.Acquire(1));
    EXPECT_EQ(second.Slot(), 0);
    EXPECT_EQ(InstanceLock::kAlreadyStartedMessage, "Zentavial already started");
}

TEST_F(InstanceLockTest, ScreenStartsUpToThree)
{
    InstanceLock plain(_dir);
    ASSERT_TRUE(plain.Acquire(1));
    InstanceLock screen2(_dir);
    InstanceLock screen3(_dir);
    ASSERT_TRUE(screen2.Acquire(3));
    ASSERT_TRUE(screen3.Acquire(3));
    EXPECT_NE(screen2.Slot(), screen3.Slot());
    InstanceLock fourth(_dir);
    EXPECT_FALSE(fourth.Acquire(3));
    {
        InstanceLock plainWhileScreens(_dir);
        EXPECT_FALSE(plainWhileScreens.Acquire(1));
    }
}

TEST_F(InstanceLockTest, EndedInstanceFreesItsSlot)
{
    {
        InstanceLock first(_dir);
        ASSERT_TRUE(first.Acquire(1));
    }
    InstanceLock again(_dir);
    EXPECT_TRUE(again.Acquire(1));

    // A process holding a slot refuses a plain start in another process too.
    EXPECT_EXIT(
        {
            InstanceLock other(_dir);
            std::_Exit(other.Acquire(1) ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
