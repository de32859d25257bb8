/*
 * Gives tests of user actions a complete host: simulated servers, an application installed as the
 * engine's global one, and a page root tied to a fake project and window. A derived fixture
 * supplies the channel text, which is loaded before the connection starts. The objects are then
 * built from the connection upwards and taken down in the opposite order.
 */
#pragma once

#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "TestSupport/FakeLoginSession.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/QtApplication.h"
#include "app/CZentavialApp.h"
#include "app/TestAppServices.h"
#include "connection/RoleMethodsFixture.h"

#include <memory>
#include <string>
#include <string_view>

namespace WindowsUserActionsTests {

// The application over one simulated server (slot 1) as the engine's host,
// with a page shown in a fake play window whose actions the operator log of
// a fake session records. The servers hold the channels ChannelText gives.
class SimulatedActionHost : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        RoleMethodsFixture::SetUp();
        TestSupport::EnsureQtApplication();
        // Three servers get the channels, although only slot 1 is started below.
        for (int32_t slot = 1; slot <= 3; ++slot) {
            std::string error;
            ASSERT_TRUE(Server(slot).LoadChannelText(ChannelText(), error)) << error;
        }
        Start({1});
        services = std::make_unique<TestAppServices>(connection.get());
        app = std::make_unique<CZentavialApp>(services->Started());
        // The global pointer is kept and put back in TearDown, so that later tests do not find a
        // destroyed application.
        previousApplication = Drawing::Application;
        Drawing::Application = app.get();
        app->SetLoginSession(&session);
        project.playWindows = {&window};
        window.project = &project;
        project.root = root.Get();
        root->AttachProjectOrFrame(&project);
        // Calls made during the setup are dropped, so a test sees its own only.
        ClearCallLogs();
    }
    void TearDown() override
    {
        // The root is emptied and detached while the application is still installed, before
        // anything it may rely on goes away.
        root->RemoveAllChildren();
        root->DetachProjectOrFrame(&project);
        app->SetLoginSession(nullptr);
        Drawing::Application = previousApplication;
        app.reset();
        services.reset();
        RoleMethodsFixture::TearDown();
    }
    virtual std::string_view ChannelText() const = 0;

    std::unique_ptr<TestAppServices> services;
    std::unique_ptr<CZentavialApp> app;
    Drawing::IDrawingApplication* previousApplication = nullptr;
    TestSupport::FakeLoginSession session;
    TestSupport::FakePlayWindow window;
    TestSupport::FakeProjectOrFrame project;
    Drawing::ObjectRef<Drawing::ProjectRootElement> root = Drawing::MakeObject<Drawing::ProjectRootElement>();
};

} // namespace WindowsUserActionsTests
