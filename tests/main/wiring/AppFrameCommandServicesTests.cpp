/*
 * Checks that the answers AppFrameCommandServices gives agree with those of the application object
 * and of AppBarServices, all drawn from one shared state. The fixture starts a CZentavialApp over
 * settings, permissions, a language and an EAS state that it owns; the tests change these directly
 * and compare the answers. As the application gets plain pointers, it starts after those objects
 * exist and stops before they go. One more test asks an application that was not started.
 */
#include "main/wiring/AppBarServices.h"
#include "main/wiring/AppFrameCommandServices.h"

#include "TestSupport/QtApplication.h"
#include "app/CZentavialApp.h"
#include "app/ServerCallFakes.h"
#include "app/TestAppServices.h"
#include "app/servers/EasState.h"
#include "app/station/LanguageSettings.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The command table's EAS answers over a started application: the same
// rules the bars and the host follow, from the same state.
class AppFrameCommandServicesTest : public testing::Test {
protected:
    AppFrameCommandServicesTest()
    {
        services.language = &language.language;
        services.settings = &settings;
        services.permissions = &permissions;
        services.eas = &eas;
        app.StartServices(services.Started());
    }
    ~AppFrameCommandServicesTest() override { app.StopServices(); }

    void SetEasFunction(bool on)
    {
        JobMessageList message{};
        message.cabinTextsFromServer = on ? 1 : 0;
        language.language.SetJobMessage(message);
    }

    // The bars' pop-up box is a widget: the application comes first.
    struct QtFirst {
        QtFirst() { TestSupport::EnsureQtApplication(); }
    } qtFirst;
    TestAppServices services;
    servercalls_test::QuietLanguage language;
    StationSettings settings;
    StationPermissions permissions{settings, nullptr};
    EasState eas{settings, EasState::Services{.language = &language.language}};
    CZentavialApp app;
    AppFrameCommandServices commands{app};
    AppBarServices bars{app};
};

TEST_F(AppFrameCommandServicesTest, TheEasFunctionFollowsTheJobMessageAsTheBarsDo)
{
    // Going back to false at the end shows that the answer follows the current message and is not
    // kept from the true round.
    for (const bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        SetEasFunction(on);
        EXPECT_EQ(commands.EasFunctionAvailable(), on);
        EXPECT_EQ(bars.EasFunctionAvailable(), on);
        EXPECT_EQ(app.IsEasFunctionAvailable(), on);
    }
}

// The General menu's last-alarm and report entries follow the server's job
// message, not the EAS function's flag beside it.
TEST_F(AppFrameCommandServicesTest, TheLastPagesFollowTheJobMessage)
{
    for (const bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        JobMessageList message{};
        message.lastPagesAvailable = on ? 1 : 0;
        // Set the opposite way to the field above, so an answer taken from the wrong field fails
        // in every round.
        message.cabinTextsFromServer = on ? 0 : 1;
        language.language.SetJobMessage(message);
        EXPECT_EQ(commands.LastPagesAvailable(), on);
    }
}

TEST_F(AppFrameCommandServicesTest, TheKubResetFollowsItsPermission)
{
    settings.resetKub = 0;
    EXPECT_FALSE(commands.ResetKubAllowed());
    settings.resetKub = 1;
    EXPECT_TRUE(commands.ResetKubAllowed());
    EXPECT_EQ(commands.ResetKubAllowed(), app.IsResetKubAllowed());
    // The bars show the dead-man reset under the same rule.
    eas.SetLastAlarmFlags(1, 0);
    // The flag set above is left alone through both checks; only the permission changes, and the
    // answer drops from 1 to 0 with it.
    EXPECT_EQ(bars.EasDeadManReset(), 1);
    settings.resetKub = 0;
    EXPECT_EQ(bars.EasDeadManReset(), 0);
}

TEST_F(AppFrameCommandServicesTest, TheAttendedResetIsTheEasRecordsRequest)
{
    EXPECT_FALSE(commands.AttendedResetPending());
    EasGlobalRecord record{};
    // 173 - 167 is 6, so the request is element 6 of flags; the rest of the record stays zero.
    record.flags[173 - 167] = 1;
    eas.SetEasGlobalData(record);
    EXPECT_TRUE(commands.AttendedResetPending());
    EXPECT_TRUE(eas.IsAttendedResetPending());
    commands.ClearAttendedReset();
    EXPECT_FALSE(commands.AttendedResetPending());
    // The clearing has to reach the record held by eas itself, not just the answer commands gives.
    EXPECT_EQ(eas.EasGlobalData().flags[173 - 167], 0);
}

// StartServices is not called here, so there is no state to ask. The last two calls return
// nothing: they pass if they come back without a crash.
TEST(AppFrameCommandServicesNotStarted, AnswerNothing)
{
    CZentavialApp app;
    AppFrameCommandServices commands(app);
    EXPECT_FALSE(commands.EasFunctionAvailable());
    EXPECT_FALSE(commands.LastPagesAvailable());
    EXPECT_FALSE(commands.ResetKubAllowed());
    EXPECT_FALSE(commands.AttendedResetPending());
    commands.ClearAttendedReset();
    commands.EndConfigurationEdit();
}

} // namespace
