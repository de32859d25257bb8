#include "app/system/QtTimeDate.h"

#include "TestSupport/PrivateBus.h"
#include "TestSupport/QtApplication.h"
#include "app/system/StandInTimedated.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// Both parts of the test connect under this name. Qt returns the existing connection for a name
// still in use, so one disconnect at the end is enough.
constexpr const char* kTimeDateClient = "zentavial-timedate";

TEST(QtTimeDateTest, SetsTheZoneAndTheClockThroughTimedatedWithoutAskingAnyone)
{
    TestSupport::EnsureQtApplication();
    TestSupport::PrivateBus bus;
    if (bus.Address().isEmpty())
        GTEST_SKIP() << "no dbus-daemon here";
    {
        StandInTimeService service(bus.Address(), QStringLiteral("stand-in-timedated"));
        ASSERT_TRUE(service.Ready());
        QtTimeDate timeDate(QDBusConnection::connectToBus(bus.Address(), QLatin1String(kTimeDateClient)));
        std::string error;
        EXPECT_EQ(timeDate.SetTimezone("Asia/Kathmandu", error), ITimeDate::Outcome::Done) << error;
        // The monitors call from threads of their own.
        ITimeDate::Outcome fromWorker = ITimeDate::Outcome::Unreachable;
        std::thread worker([&] { fromWorker = timeDate.SetTime(1'900'000'000'250'000, error); });
        // The worker writes fromWorker and error by reference, so they may be read only after the
        // join.
        worker.join();
        EXPECT_EQ(fromWorker, ITimeDate::Outcome::Done) << error;

        const std::vector<StandInTimedated::ZoneCall> zones = service.Timedated().Zones();
        ASSERT_EQ(zones.size(), 1u);
        EXPECT_EQ(zones[0].zone, "Asia/Kathmandu");
        EXPECT_FALSE(zones[0].interactive);
        const std::vector<StandInTimedated::TimeCall> times = service.Timedated().Times();
        ASSERT_EQ(times.size(), 1u);
        // The value is 1,900,000,000.25 seconds; the quarter second must arrive unrounded.
        EXPECT_EQ(times[0].utcMicroseconds, 1'900'000'000'250'000);
        EXPECT_FALSE(times[0].relative);
        EXPECT_FALSE(times[0].interactive);

        // With its own network time synchronisation on, timedated sets no clock.
        service.Timedated().SetNetworkTime(true);
        EXPECT_EQ(timeDate.SetTime(1'900'000'000'250'000, error), ITimeDate::Outcome::Refused);
        // rfind with position 0 matches only at the start, so the text must begin with the error's
        // name.
        EXPECT_EQ(error.rfind(ITimeDate::kNetworkTimeOnError, 0), 0u) << error;
    }
    // Nobody owns the name now.
    QtTimeDate timeDate(QDBusConnection::connectToBus(bus.Address(), QLatin1String(kTimeDateClient)));
    std::string error;
    EXPECT_EQ(timeDate.SetTimezone("Asia/Kathmandu", error), ITimeDate::Outcome::Unreachable);
    EXPECT_NE(error.find("ServiceUnknown"), std::string::npos) << error;
    QDBusConnection::disconnectFromBus(QLatin1String(kTimeDateClient));
}

} // namespace
