/*
 * Gives tests a CZentavialApp that talks to a simulated IO server, plus a fake host and a data
 * provider to play binding targets. SetUp runs the base fixture first because the server and
 * connection come from it, then loads the symbols and variables, builds the application object and
 * starts the server side. Tests get targets from NewTarget, attach them with Play and poll with
 * WaitFor. TearDown undoes this from the targets inwards.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/ChannelBindingTestSupport.h"

#include "Mimics/DrawingLib/Bindings/BackgroundDataProvider.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "app/CZentavialApp.h"
#include "app/TestAppServices.h"
#include "connection/RoleMethodsFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace WindowsBindingsTests {

// Symbols and page variables of the simulated server for these tests.
inline constexpr char kCollectedValuesConfiguration[] = R"(
[symbols]
ShipSpeed = 1 12.5
Heading = 2 184
NoValueType = 0 3

[variables]
01.SetPoint = Float 0 0 75.5
01.PumpMode = String 0 0 Auto
01.StandbyPump = Bool 0 0 False
02.SetPoint = Float 0 0 10
04.LocalNote = String 1 0 first
05.KeptLevel = Float 1 1 40
)";

// Polls the condition, letting queued hand-offs run, for a bound far above
// any cycle; false when it never held.
inline bool WaitFor(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        // The deadline is looked at only after the condition failed, so the condition is tried at
        // least once and one that already holds returns without processing events.
        if (std::chrono::steady_clock::now() > end)
            return false;
        // Hand-offs queued to this thread run only here; sleeping alone would never let them
        // arrive.
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The application object's readers against a simulated IO server; the fake
// host hands the bindings the collectors a test makes.
class CollectedValuesFixture : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        RoleMethodsFixture::SetUp();
        std::string error;
        ASSERT_TRUE(Server(1).LoadConfigurationText(kCollectedValuesConfiguration, error)) << error;
        startedServices = std::make_unique<TestAppServices>(connection.get());
        app = std::make_unique<CZentavialApp>(startedServices->Started());
        app->SetAccessorContext({connection.get(), 7, 2, 0});
        Start({1});
    }
    void TearDown() override
    {
        // A test may have stopped a target itself, so only those still attached are detached. This
        // comes before the collectors and the application object go.
        for (auto& target : targets) {
            if (target->GetDataProvider() != nullptr)
                target->DetachDataProvider(provider.Get());
        }
        targets.clear();
        ReleaseCollectors();
        app.reset();
        RoleMethodsFixture::TearDown();
    }
    // Hook for derived fixtures that own collectors: it runs when no target is attached any more
    // and while app still exists.
    virtual void ReleaseCollectors() {}

    Drawing::ObjectRef<BindingTarget> NewTarget()
    {
        // The list keeps a reference to each target, so TearDown can detach it even if the test
        // has dropped its own.
        targets.push_back(Drawing::MakeObject<BindingTarget>());
        return targets.back();
    }
    void Play(BindingTarget& target) { target.AttachDataProvider(provider.Get()); }
    void Stop(BindingTarget& target) { target.DetachDataProvider(provider.Get()); }

    // Members are destroyed in reverse order, so the recorder outlives the others declared here,
    // and the host outlives the provider.
    TestSupport::RecordingFatalReporter reports;
    TestSupport::FakeDrawingApplication host;
    std::unique_ptr<TestAppServices> startedServices;
    std::unique_ptr<CZentavialApp> app;
    Drawing::ObjectRef<Drawing::BackgroundDataProvider> provider = Drawing::BackgroundDataProvider::Create(nullptr);
    std::vector<Drawing::ObjectRef<BindingTarget>> targets;
};

} // namespace WindowsBindingsTests
