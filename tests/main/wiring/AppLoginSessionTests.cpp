#include "main/wiring/AppLoginSession.h"

#include "Mimics/DrawingLib/Events/OneSecondTickEvent.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "app/CZentavialApp.h"
#include "app/TestAppServices.h"
#include "platform/HeadlessMessageBox.h"

#include <gtest/gtest.h>

namespace {

// The program's session is the application's for as long as it lives, and
// idles on the application's own one-second tick.
TEST(AppLoginSessionTest, TheStartedApplicationAnswersTheSessionOnItsTick)
{
    TestAppServices services;
    CZentavialApp app;
    platform::HeadlessMessageBox messages;
    Drawing::IEditorZentavialApplication& host = app;
    EXPECT_EQ(host.GetLoginSession(), nullptr);
    {
        AppLoginSession wiring(app, messages, nullptr);
        app.StartServices(services.Started());
        Drawing::ILoginSession* session = host.GetLoginSession();
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(session, &wiring.Session());
        EXPECT_FALSE(session->IsLoggedIn());
        EXPECT_EQ(session->GetUserName().View(), u"----");

        wiring.Session().SetLoggedInUser(u"Chief", {1});
        Drawing::RaiseEvent<Drawing::OneSecondTickEvent>(app.GetOneSecondTickEventSource(), int64_t{0});
        EXPECT_EQ(session->GetRemainingSeconds(), 3599u);
        app.StopServices();
    }
    EXPECT_EQ(host.GetLoginSession(), nullptr);
}

} // namespace
