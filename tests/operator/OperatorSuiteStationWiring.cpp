// The station's own channels and its login as the running program serves
// them: the shutdown channel (the power-off answered by a stand-in for the
// session manager on the suite's own bus), the operator-activity channel and
// the idle time of a page login.
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/ILoginSession.h"
#include "app/system/QtLoginManager.h"
#include "connection/ChannelRecords.h"
#include "frame/CMainFrame.h"
#include "frame/bars/CRebarCtrl.h"
#include "frame/bars/CZEVButton.h"
#include "ioserver-sim/SimulatorControlClient.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorSuite.h"
#include "operator/SimulatorCalls.h"
#include "platform/Utf.h"

#include <QCursor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace OperatorDriver;
using namespace SimulatorCalls;

// The session manager as far as the program asks it to power off; it
// answers on a thread of its own, since the program waits for it on the
// GUI thread.
class StandInLogind final : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QLatin1String(QtLoginManager::kInterface))
            return false;
        if (message.member() == QLatin1String("CanPowerOff"))
            return connection.send(message.createReply(QStringLiteral("yes")));
        if (message.member() == QLatin1String("PowerOff")) {
            {
                std::lock_guard lock(_mutex);
                _powerOffs.push_back(message.arguments().value(0).toBool());
            }
            return connection.send(message.createReply());
        }
        return false;
    }
    QString introspect(const QString&) const override { return {}; }

    // The interactive flag of each power-off asked for.
    std::vector<bool> PowerOffs() const
    {
        std::lock_guard lock(_mutex);
        return _powerOffs;
    }

private:
    mutable std::mutex _mutex;
    std::vector<bool> _powerOffs;
};

// The stand-in on the suite's bus for as long as it lives.
class StandInSessionManager {
public:
    static constexpr const char* kConnectionName = "operator-suite-logind";

    explicit StandInSessionManager(const QString& busAddress)
        : _bus(QDBusConnection::connectToBus(busAddress, QLatin1String(kConnectionName)))
    {
        _thread.start();
        _logind.moveToThread(&_thread);
        _ready = _bus.isConnected() && _bus.registerService(QLatin1String(QtLoginManager::kService))
            && _bus.registerVirtualObject(QLatin1String(QtLoginManager::kPath), &_logind);
    }
    ~StandInSessionManager()
    {
        // Gone from the bus first: the program's later asks fail at once.
        _bus.unregisterObject(QLatin1String(QtLoginManager::kPath));
        _bus.unregisterService(QLatin1String(QtLoginManager::kService));
        QDBusConnection::disconnectFromBus(QLatin1String(kConnectionName));
        _thread.quit();
        _thread.wait();
    }
    StandInSessionManager(const StandInSessionManager&) = delete;
    StandInSessionManager& operator=(const StandInSessionManager&) = delete;

    bool Ready() const { return _ready; }
    const StandInLogind& Logind() const { return _logind; }

private:
    QDBusConnection _bus;
    QThread _thread;
    StandInLogind _logind;
    bool _ready = false;
};

// The state bits of each record written to the channel.
std::vector<uint16_t> WrittenStates(SimulatorControlClient& control, int32_t channel)
{
    std::vector<uint16_t> states;
    for (const _CHANUPDATERECORD& record : WrittenRecords(control, channel))
        states.push_back(static_cast<uint16_t>(record.status & kChannelStatusDigitalStateMask));
    return states;
}

} // namespace

TEST(OperatorSuite, AShutdownChannelSendsTheShutdownCommandAndPowersTheMachineOff)
{
    OperatorStation& station = OperatorRun::Station();
    SimulatorControlClient control("127.0.0.1", station.IoServerPort());
    std::unique_ptr<StandInSessionManager> sessionManager;
    if (!station.SystemBusAddress().isEmpty()) {
        sessionManager = std::make_unique<StandInSessionManager>(station.SystemBusAddress());
        ASSERT_TRUE(sessionManager->Ready());
    }
    ASSERT_TRUE(control.ClearCallLog());
    Settle(1000);
    EXPECT_FALSE(ShutdownCommandSent(control)) << "nothing asked for a shutdown yet";

    ASSERT_TRUE(control.SetChannelValue(OperatorStation::kShutdownChannel, 1));
    EXPECT_TRUE(WaitFor([&] { return ShutdownCommandSent(control); })) << "no command 26 reached the server";
    if (sessionManager != nullptr) {
        EXPECT_TRUE(WaitFor([&] { return !sessionManager->Logind().PowerOffs().empty(); }))
            << "the session manager was not asked to power off";
        const std::vector<bool> powerOffs = sessionManager->Logind().PowerOffs();
        ASSERT_FALSE(powerOffs.empty());
        EXPECT_FALSE(powerOffs.front()) << "the power-off must ask nobody";
    }
    ASSERT_TRUE(control.SetChannelValue(OperatorStation::kShutdownChannel, 0));
    sessionManager.reset();
    if (station.SystemBusAddress().isEmpty())
        GTEST_SKIP() << "no dbus-daemon here: the power-off itself was not asked for";
}

TEST(OperatorSuite, TheOperatorsMouseReachesTheActivityChannel)
{
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    CMainFrame* frame = MainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(ActivateMainWindow());
    // Still first: longer than the program's idle period, on a channel that
    // reads still, then a whole check period in which a station that still
    // took the operator for active would have said so.
    Settle(2000);
    ASSERT_TRUE(control.SetChannelValue(OperatorStation::kMouseMoveChannel, 0));
    ASSERT_TRUE(control.ClearCallLog());
    const auto written = [&] { return WrittenStates(control, OperatorStation::kMouseMoveChannel); };
    Settle(3000);
    const std::vector<uint16_t> still = written();
    ASSERT_TRUE(still.empty() || still.back() == 0);
    const std::size_t before = still.size();
    const auto writtenSince = [&](std::size_t from, uint16_t state) {
        const std::vector<uint16_t> states = written();
        return std::find(states.begin() + static_cast<std::ptrdiff_t>(std::min(from, states.size())), states.end(),
                         state)
            != states.end();
    };

    int step = 0;
    const auto move = [&] {
        const QPoint point(frame->width() / 3 + (step % 5) * 20, frame->height() / 3 + (step % 5) * 10);
        ++step;
        QCursor::setPos(frame->mapToGlobal(point));
        QTest::mouseMove(frame, point);
    };
    // The operator keeps moving until the station tells: on a loaded machine
    // the timer that writes the channel may come after a short move has ended.
    EXPECT_TRUE(WaitFor([&] {
        move();
        return writtenSince(before, 1);
    })) << "the moving mouse was not written to channel "
        << OperatorStation::kMouseMoveChannel;
    // Left alone, the operator is away again.
    const std::size_t moved = written().size();
    EXPECT_TRUE(WaitFor([&] { return writtenSince(moved, 0); }));
}

TEST(OperatorSuite, APageLoginGetsTheStationsIdleTime)
{
    ASSERT_TRUE(ShowPageThroughStatusBar("Station.vemx"));
    Drawing::ILoginSession* session = PagesLoginSession();
    ASSERT_NE(session, nullptr);
    TakeMet();
    ASSERT_TRUE(ClickButtonCaptioned("Log in as Operator"));
    ASSERT_TRUE(WaitFor([&] { return session->IsLoggedIn(); }));
    // A little of it may have passed already; the default would leave 3600.
    const uint32_t remaining = session->GetRemainingSeconds();
    EXPECT_LE(remaining, static_cast<uint32_t>(OperatorStation::kIdleLogoutSeconds));
    EXPECT_GT(remaining, static_cast<uint32_t>(OperatorStation::kIdleLogoutSeconds - 60));
    TakeMet();
}
