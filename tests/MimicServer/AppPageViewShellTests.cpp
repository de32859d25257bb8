/*
 * Checks that the shell passes on the main frame's state and commands only while the application's
 * services are started. One loop takes a new application through three stages, before start,
 * started and stopped again, and asks the same questions at each.
 */
#include "MimicServer/AppPageViewShell.h"

#include "app/CZentavialApp.h"
#include "app/FakeMainFrame.h"
#include "app/TestAppServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The channel menu's rights and bars come from the started services; before
// start-up and after exit the menu gets the defaults and nothing is called.
TEST(AppPageViewShellTest, RightsAndBarsOnlyWhileStarted)
{
    struct Case {
        const char* name;
        bool start;
        bool stop;
    };
    const std::vector<Case> cases{{"before start", false, false}, {"started", true, false}, {"after exit", true, true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        FakeMainFrame mainFrame;
        mainFrame.channelPageShown = true;
        mainFrame.selectedChannel = 1003;
        TestAppServices services;
        services.mainFrame = &mainFrame;
        CZentavialApp app;
        if (test.start)
            app.StartServices(services.Started());
        if (test.stop)
            app.StopServices();
        // The one condition on which the expectations below depend.
        const bool started = test.start && !test.stop;
        AppPageViewShell shell(app);

        const ChannelUtilMenu::Rights rights = shell.GetMenuRights();
        EXPECT_EQ(rights.channelPageShown, started);
        // The frame has 1003 selected at every stage, so a 0 shows that it was not asked.
        EXPECT_EQ(rights.selectedChannel, started ? 1003 : 0);
        EXPECT_FALSE(rights.acknowledgeMenuDisabled);
        EXPECT_FALSE(shell.GetBars().enabled);
        EXPECT_EQ(shell.GetMainClientHeight(), 0);
        shell.AcknowledgeSelectedChannel();
        shell.WriteBarSettings(false, false);
        // Both actions together reach the frame once, and not at all outside the started stage.
        EXPECT_EQ(mainFrame.calls, started ? std::vector<std::string>{"layout"} : std::vector<std::string>{});
    }
}

} // namespace
