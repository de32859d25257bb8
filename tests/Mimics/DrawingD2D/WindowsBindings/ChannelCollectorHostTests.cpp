/*
 * Checks the collector together with the real application object. The first test goes the whole
 * way, from a simulated server through the application's channel reader to a binding and back with
 * an operator's write, and polls for the results because they arrive asynchronously. The second
 * uses a scripted reader and a collector without a worker, so it runs the cycles itself and can
 * count reads exactly. The fixture owns the collector and detaches it from the application before
 * either is destroyed.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelCollector.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelCollectorTestObjects.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "app/CZentavialApp.h"
#include "app/TestAppServices.h"
#include "connection/ChannelRecords.h"
#include "connection/RoleMethodsFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace CollectorTests {
namespace {

using Drawing::MakeObject;
using Drawing::Windows::ChannelCollector;

// Only a failing wait takes this long; a condition that comes true ends the wait at once.
constexpr auto kConditionBound = std::chrono::seconds(10);

// Polls on the test's own thread and returns false after the time limit. The condition is tested
// before the first pause, so one that already holds costs nothing.
bool WaitFor(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + kConditionBound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        // No event loop runs during a test, so events queued for this thread are delivered only by
        // this call.
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The application object against a simulated IO server, reading for the
// collector through its own channel reader.
class ChannelCollectorHostTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        // The order matters: Qt must exist first, the base fixture then creates the connection,
        // and the services and the application are built on it.
        TestSupport::EnsureQtApplication();
        RoleMethodsFixture::SetUp();
        startedServices = std::make_unique<TestAppServices>(connection.get());
        app = std::make_unique<CZentavialApp>(startedServices->Started());
        app->SetAccessorContext({connection.get(), 7, 2, 0});
        Start({1});
    }
    void TearDown() override
    {
        // The application must forget the collector before it is destroyed, and the collector
        // holds a pointer to the application, so it goes first. The base class comes last because
        // the application uses its connection.
        if (collector) {
            app->SetChannelCollector(nullptr);
            collector.reset();
        }
        app.reset();
        RoleMethodsFixture::TearDown();
    }

    // Declared first and therefore destroyed last, after the objects whose reports it may receive.
    TestSupport::RecordingFatalReporter reports;
    std::unique_ptr<TestAppServices> startedServices;
    std::unique_ptr<CZentavialApp> app;
    std::unique_ptr<ChannelCollector> collector;
};

TEST_F(ChannelCollectorHostTest, BoundChannelFollowsTheServerAndTheOperatorsWrite)
{
    // The application is passed twice, as the host and as the channel reader.
    collector = std::make_unique<ChannelCollector>(app.get(), app.get(), app->GetScheduler());
    app->SetChannelCollector(collector.get());
    ASSERT_TRUE(Server(1).SetChannelValue(1002, 12.5));
    auto binding = MakeObject<TestChannelBinding>();
    binding->SetChannelNumber(1002);
    collector->RegisterBinding(binding.Get(), binding.Get());

    // 12.5, 30 and 41 are exact in float and double, so comparing with == works even after the
    // operator's value has passed through a float.
    EXPECT_TRUE(WaitFor([&] { return binding->LastValue() == 12.5; })) << binding->LastValue();

    ASSERT_TRUE(Server(1).SetChannelValue(1002, 30.0));
    EXPECT_TRUE(WaitFor([&] { return binding->LastValue() == 30.0; })) << binding->LastValue();

    // The operator's write through the host reaches the server and shows.
    ASSERT_EQ(app->SetChannelValue(1002, 41.0f), S_OK);
    EXPECT_EQ(binding->LastValue(), 30.0); // shown with the next pass, not before
    EXPECT_TRUE(WaitFor([&] { return binding->LastValue() == 41.0; })) << binding->LastValue();
    ASSERT_TRUE(Server(1).ChannelRecord(1002).has_value());
    EXPECT_EQ(Server(1).ChannelRecord(1002)->value, 41.0);

    // The binding is a local object while the collector lives until TearDown, so it has to be
    // taken out here.
    collector->UnregisterBinding(binding.Get(), binding.Get());
    EXPECT_TRUE(reports.Empty());
}

// Calls the same host operations without and then with a collector, to show that the application
// passes them on.
TEST_F(ChannelCollectorHostTest, HostOperationsReachTheCollector)
{
    // Without a collector: no history, refused list, nothing paused.
    EXPECT_FALSE(app->GetChannelValueHistory(1001, 60000));
    EXPECT_EQ(app->AddCollectorChannels(Drawing::StringBuffer(u"list"), {1001}), E_FAIL);
    EXPECT_EQ(app->SetChannelCollectionPause(ChannelCollector::kControlPause), 0);

    ScriptedChannelReader reader;
    reader.SetValue(1001, 2.0);
    // With Worker::None a cycle runs only when the test calls RunCycle, which makes the read
    // counts below exact.
    collector = std::make_unique<ChannelCollector>(app.get(), &reader, nullptr, ChannelCollector::Worker::None);
    app->SetChannelCollector(collector.get());

    auto history = app->GetChannelValueHistory(1001, 60000);
    ASSERT_TRUE(history);
    // Asking for a shorter span returns the same history object, and its span stays at 60000
    // instead of shrinking to 1000.
    EXPECT_EQ(app->GetChannelValueHistory(1001, 1000).Get(), history.Get());
    EXPECT_EQ(history->GetSpan(), 60000);
    EXPECT_EQ(app->AddCollectorChannels(Drawing::StringBuffer(u"list"), {1001}), S_OK);

    // The paused cycle must not read at all. After the resume one cycle makes one read, which adds
    // one sample to the history.
    app->SetChannelCollectionPause(ChannelCollector::kControlPause);
    collector->RunCycle();
    EXPECT_EQ(reader.ValueReads(), 0u);
    app->SetChannelCollectionPause(ChannelCollector::kControlResume);
    collector->RunCycle();
    EXPECT_EQ(reader.ValueReads(), 1u);
    EXPECT_EQ(history->GetSamples().size(), 1u);
    // Gives up the test's reference while the collector still exists.
    history = nullptr;
    EXPECT_TRUE(reports.Empty());
}

} // namespace
} // namespace CollectorTests
