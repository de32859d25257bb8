// Switching the screen saver off holds the session's screen-saver
// inhibition, on a bus of the test's own with a stand-in screen saver.

#include "app/desktop/SystemScreenSaverDesktop.h"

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

// The session's screen saver as far as the program calls it.
class FakeScreenSaver final : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QLatin1String(SystemScreenSaverDesktop::kInterface))
            return false;
        std::lock_guard lock(mutex);
        if (message.member() == QLatin1String("Inhibit")) {
            inhibitions.push_back(nextCookie);
            return connection.send(message.createReply(nextCookie++));
        }
        if (message.member() == QLatin1String("UnInhibit")) {
            const uint cookie = message.arguments().value(0).toUInt();
            std::erase(inhibitions, cookie);
            return connection.send(message.createReply());
        }
        return false;
    }
    QString introspect(const QString&) const override { return {}; }

    std::vector<uint> Inhibitions()
    {
        std::lock_guard lock(mutex);
        return inhibitions;
    }

    std::mutex mutex;
    std::vector<uint> inhibitions;
    uint nextCookie = 7;
};

TEST(SystemScreenSaverDesktopTest, SwitchedOffItHoldsOneInhibitionOfTheSessionsScreenSaver)
{
    TestSupport::EnsureQtApplication();
    TestSupport::PrivateBus bus;
    if (!bus.Started())
        GTEST_SKIP() << "no dbus-daemon here";
    ASSERT_FALSE(bus.Address().isEmpty());
    const QString& busAddress = bus.Address();
    {
        QDBusConnection server = QDBusConnection::connectToBus(busAddress, QStringLiteral("fake-screensaver"));
        ASSERT_TRUE(server.isConnected());
        QDBusConnection client = QDBusConnection::connectToBus(busAddress, QStringLiteral("zentavial-session"));
        ASSERT_TRUE(client.isConnected());
        {
            // No screen saver on the bus yet: switching off fails and holds nothing.
            SystemScreenSaverDesktop desktop(false, client);
            EXPECT_FALSE(desktop.SetScreenSaverActive(false, true));
            EXPECT_FALSE(desktop.IsInhibiting());
        }

        ASSERT_TRUE(server.registerService(QLatin1String(SystemScreenSaverDesktop::kService)));
        QThread thread;
        thread.start();
        auto* screenSaver = new FakeScreenSaver;
        screenSaver->moveToThread(&thread);
        ASSERT_TRUE(server.registerVirtualObject(QLatin1String(SystemScreenSaverDesktop::kPath), screenSaver));
        {
            SystemScreenSaverDesktop desktop(false, client);
            // The timer asks again and again; one inhibition is held.
            EXPECT_TRUE(desktop.SetScreenSaverActive(false, true));
            EXPECT_TRUE(desktop.SetScreenSaverActive(false, true));
            EXPECT_TRUE(desktop.IsInhibiting());
            EXPECT_EQ(screenSaver->Inhibitions(), std::vector<uint>{7});
            // Switched on, the inhibition goes (restarting the idle time needs machine changes).
            EXPECT_FALSE(desktop.SetScreenSaverActive(true, true));
            EXPECT_FALSE(desktop.IsInhibiting());
            EXPECT_TRUE(screenSaver->Inhibitions().empty());
            EXPECT_TRUE(desktop.SetScreenSaverActive(false, true));
            EXPECT_EQ(screenSaver->Inhibitions(), std::vector<uint>{8});
        }
        // Its end gives the inhibition back.
        EXPECT_TRUE(screenSaver->Inhibitions().empty());

        server.unregisterObject(QLatin1String(SystemScreenSaverDesktop::kPath));
        server.unregisterService(QLatin1String(SystemScreenSaverDesktop::kService));
        thread.quit();
        thread.wait();
        delete screenSaver;
        QDBusConnection::disconnectFromBus(QStringLiteral("zentavial-session"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-screensaver"));
    }
}

} // namespace
