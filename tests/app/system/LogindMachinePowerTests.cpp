/*
 * Tests powering off the machine in two layers. The decision layer runs against an in-memory login
 * manager that counts its calls and returns preset answers. The D-Bus layer runs against a fake
 * logind on a private bus, which records the calls that arrive and is then taken off the bus to
 * show how a missing service is reported.
 */
#include "app/system/LogindMachinePower.h"
#include "app/system/QtLoginManager.h"

#include "TestSupport/PrivateBus.h"
#include "TestSupport/QtApplication.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

class FakeLoginManager final : public ILoginManager {
public:
    std::string CanPowerOff() override
    {
        ++asked;
        return canPowerOff;
    }
    // An empty error stands for success; reason is overwritten on each call, so a success also
    // clears an older text.
    bool PowerOff(std::string& reason) override
    {
        ++powerOffs;
        reason = error;
        return error.empty();
    }
    std::string canPowerOff = "yes";
    std::string error;
    int asked = 0;
    int powerOffs = 0;
};

TEST(LogindMachinePowerTest, WithoutTheStationsLeaveTheManagerIsNeverAsked)
{
    FakeLoginManager manager;
    // With false here both calls must fail before they reach the manager, which the two counters
    // prove.
    LogindMachinePower power(false, manager);
    EXPECT_FALSE(power.EnableShutdownPrivilege());
    EXPECT_FALSE(power.ShutdownForced());
    EXPECT_EQ(manager.asked, 0);
    EXPECT_EQ(manager.powerOffs, 0);
}

TEST(LogindMachinePowerTest, PowersOffOnlyWhereTheManagerLetsItWithoutAsking)
{
    struct Case {
        const char* answer;
        bool privileged;
    };
    // Only "yes" gives the privilege. "challenge" means that logind would first ask someone to
    // authenticate, and the empty text is what QtLoginManager returns when the call fails.
    for (const Case& c :
         {Case{"yes", true}, Case{"challenge", false}, Case{"no", false}, Case{"na", false}, Case{"", false}}) {
        SCOPED_TRACE(c.answer);
        FakeLoginManager manager;
        manager.canPowerOff = c.answer;
        LogindMachinePower power(true, manager);
        EXPECT_EQ(power.EnableShutdownPrivilege(), c.privileged);
    }
    FakeLoginManager manager;
    LogindMachinePower power(true, manager);
    // The power-off goes through although EnableShutdownPrivilege was not called on this object.
    EXPECT_TRUE(power.ShutdownForced());
    EXPECT_EQ(manager.powerOffs, 1);
    manager.error = "org.freedesktop.DBus.Error.AccessDenied: no";
    EXPECT_FALSE(power.ShutdownForced());
    // The refused call is counted too: the false came from the manager's answer, not from a check
    // before it.
    EXPECT_EQ(manager.powerOffs, 2);
}

// logind's Manager as far as the program calls it, on a bus of the test's own.
class FakeLogind final : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Returning false tells Qt that the message was not handled, so calls holds only what came
        // in on the Manager's interface.
        if (message.interface() != QLatin1String(QtLoginManager::kInterface))
            return false;
        {
            // This runs on the fake's thread while the test reads the lists from its own, so both
            // sides take the mutex. It is released before the reply is sent.
            std::lock_guard lock(mutex);
            calls.push_back(message.member().toStdString());
            if (message.member() == QLatin1String("PowerOff"))
                interactive.push_back(message.arguments().value(0).toBool());
        }
        if (message.member() == QLatin1String("CanPowerOff"))
            return connection.send(message.createReply(QStringLiteral("yes")));
        if (message.member() == QLatin1String("PowerOff"))
            return connection.send(message.createReply());
        return false;
    }
    QString introspect(const QString&) const override { return {}; }

    std::mutex mutex;
    std::vector<std::string> calls;
    std::vector<bool> interactive;
};

TEST(QtLoginManagerTest, CallsLogindsManagerOverTheBus)
{
    TestSupport::EnsureQtApplication();
    TestSupport::PrivateBus bus;
    if (!bus.Started())
        GTEST_SKIP() << "no dbus-daemon here";
    ASSERT_FALSE(bus.Address().isEmpty());
    const QString& busAddress = bus.Address();
    {
        // Server and client use separate named connections, so the calls really travel over the
        // bus.
        QDBusConnection server = QDBusConnection::connectToBus(busAddress, QStringLiteral("fake-logind"));
        ASSERT_TRUE(server.isConnected());
        ASSERT_TRUE(server.registerService(QLatin1String(QtLoginManager::kService)));
        // The fake answers on a thread of its own while the caller blocks.
        QThread thread;
        thread.start();
        // The object has no parent, since Qt moves only parentless objects to another thread. It
        // is moved before it is registered, so that no call is handled on the test's thread, which
        // blocks while it waits for the reply.
        auto* logind = new FakeLogind;
        logind->moveToThread(&thread);
        ASSERT_TRUE(server.registerVirtualObject(QLatin1String(QtLoginManager::kPath), logind));

        QDBusConnection client = QDBusConnection::connectToBus(busAddress, QStringLiteral("zentavial"));
        ASSERT_TRUE(client.isConnected());
        QtLoginManager manager(client);
        EXPECT_EQ(manager.CanPowerOff(), "yes");
        std::string error;
        EXPECT_TRUE(manager.PowerOff(error)) << error;
        {
            std::lock_guard lock(logind->mutex);
            EXPECT_EQ(logind->calls, (std::vector<std::string>{"CanPowerOff", "PowerOff"}));
            EXPECT_EQ(logind->interactive, std::vector<bool>{false}) << "nobody is asked";
        }

        server.unregisterObject(QLatin1String(QtLoginManager::kPath));
        server.unregisterService(QLatin1String(QtLoginManager::kService));
        // Nobody owns the name now: the manager says so.
        EXPECT_EQ(manager.CanPowerOff(), "");
        EXPECT_FALSE(manager.PowerOff(error));
        EXPECT_NE(error.find("ServiceUnknown"), std::string::npos) << error;

        // The thread must have ended before the fake that lives on it is deleted.
        thread.quit();
        thread.wait();
        delete logind;
        // This drops the names; the connections themselves close when the last objects holding
        // them go at the end of the block, while the bus is still running.
        QDBusConnection::disconnectFromBus(QStringLiteral("zentavial"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
    }
}

} // namespace
