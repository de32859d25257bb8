// The run of the demo station that allows no machine changes, ended from
// outside: its shutdown channel asks for a power-off that is refused, which
// lets nothing go, and SIGTERM ends the program, which lets go of what the
// operator holds first. Each run's last step ends the program; what a new
// start would read is read from the server itself.

#include "Mimics/DrawingLib/Elements/Button.h"
#include "app/station/StationMachineServices.h"
#include "app/system/QtLoginManager.h"
#include "connection/ChannelRecords.h"
#include "connection/IoMethodTable.h"
#include "frame/CMainFrame.h"
#include "ioserver-sim/SimulatorControlClient.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorStation.h"
#include "operator/OperatorSuite.h"
#include "operator/SimulatorCalls.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QPointer>
#include <QTest>

#include <signal.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace QuitStationSteps {
namespace {

using namespace OperatorDriver;
using namespace SimulatorCalls;

constexpr int kServerWaitMs = 120000;
constexpr int32_t kPulseChannel = 4101;
constexpr int32_t kLockChannel = 4102;
constexpr int32_t kEjectorChannel = 4107;

// The values the program wrote to a channel, in order, as the server logged them.
std::vector<double> WrittenTo(SimulatorControlClient& control, int32_t channel)
{
    std::vector<double> values;
    for (const _CHANUPDATERECORD& record : WrittenRecords(control, channel))
        values.push_back(record.value);
    return values;
}

std::optional<double> LastWrittenTo(SimulatorControlClient& control, int32_t channel)
{
    const std::vector<double> values = WrittenTo(control, channel);
    return values.empty() ? std::nullopt : std::optional<double>(values.back());
}

// The Commands page's "Ejector: run while held", pressed and kept down.
struct HeldEjector {
    QPointer<QWidget> widget;
    QPoint point;
    Drawing::Button* button = nullptr;
};

bool PressTheEjector(HeldEjector& held)
{
    if (!ShowPageThroughStatusBar("Commands.vemx"))
        return false;
    const std::vector<Drawing::Button*> buttons = ElementsOf<Drawing::Button>(ActivePageElement());
    const auto found = std::find_if(buttons.begin(), buttons.end(), [](const Drawing::Button* button) {
        return button->GetText().View() == std::u16string_view(u"Ejector: run while held");
    });
    if (found == buttons.end())
        return false;
    held.button = *found;
    QWidget* target = nullptr;
    if (!ElementTarget(*held.button, target, held.point) || !ActivateMainWindow())
        return false;
    held.widget = target;
    QTest::mousePress(held.widget.data(), Qt::LeftButton, {}, held.point);
    return WaitFor([] { return ChannelValue(kEjectorChannel) == 1; }, kServerWaitMs);
}

// The program ends from outside, as the service manager ends it.
void SendSigterm()
{
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    EXPECT_TRUE(WaitFor([] { return MainFrame() == nullptr; }, kServerWaitMs)) << "the program did not end";
}

} // namespace

// The shutdown channel set on a station that allows no machine changes: the
// command goes to the server, the power-off is refused, and the station runs
// on as it was: a lock counts on, a held output stays on while held, the
// carousel runs.
TEST(QuitStation, ARefusedPowerOffLetsNothingGo)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.SetChannelValue(kEjectorChannel, 0));
    ASSERT_TRUE(control.SetChannelValue(OperatorStation::kShutdownChannel, 0));
    HeldEjector held;
    ASSERT_TRUE(PressTheEjector(held)) << "the press wrote no 1 to 4107";
    ASSERT_TRUE(control.ClearCallLog());

    ASSERT_TRUE(control.SetChannelValue(OperatorStation::kShutdownChannel, 2));
    ASSERT_TRUE(WaitFor([&] { return ShutdownCommandSent(control); }, kServerWaitMs))
        << "no command 26 reached the server";
    // The refused power-off comes at the next check and at every one after.
    Settle(3000);
    EXPECT_EQ(ChannelValue(kEjectorChannel), 1) << "the refused power-off let the held output go";
    EXPECT_TRUE(held.button->IsPressed());
    ASSERT_FALSE(held.widget.isNull());
    QTest::mouseRelease(held.widget.data(), Qt::LeftButton, {}, held.point);
    EXPECT_TRUE(WaitFor([] { return ChannelValue(kEjectorChannel) == 0; }, kServerWaitMs));
    EXPECT_EQ(WrittenTo(control, kEjectorChannel), std::vector<double>{0.0}) << "the release is written once";

    // The power-off is still refused at every check: a lock started now
    // counts on.
    ASSERT_TRUE(ShowPageThroughStatusBar("Station.vemx")) << ActivePageFile();
    ASSERT_TRUE(ClickButtonCaptioned("Lock fire pump 30 s"));
    ASSERT_TRUE(WaitFor([] { return ChannelValue(kLockChannel) > 0; }, kServerWaitMs)) << "the lock did not start";
    Settle(3000);
    const double counted = ChannelValue(kLockChannel);
    EXPECT_GT(counted, 0) << "the lock was ended by the refused power-off";
    EXPECT_TRUE(WaitFor([&] { return ChannelValue(kLockChannel) < counted && ChannelValue(kLockChannel) > 0; }))
        << "the lock does not count on";

    // The carousel is not switched off by the refused power-off.
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_NE(MainFrame()->GetPageCycle(), nullptr);
    MainFrame()->GetPageCycle()->SetCarouselOn(true);
    Settle(3000);
    EXPECT_TRUE(MainFrame()->GetPageCycle()->IsCarouselOn()) << "the refused power-off switched the carousel off";
    MainFrame()->GetPageCycle()->SetCarouselOn(false);
    ASSERT_TRUE(control.SetChannelValue(OperatorStation::kShutdownChannel, 0));
    TakeMet();
}

// A lock counting and a pulse still high, then SIGTERM: both end with their
// 0 before the program goes.
TEST(QuitStation, SigtermEndsALockAndAPulseWithTheirZero)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(ShowPageThroughStatusBar("Station.vemx")) << ActivePageFile();
    ASSERT_TRUE(control.ClearCallLog());
    ASSERT_TRUE(ClickButtonCaptioned("Lock fire pump 30 s"));
    ASSERT_TRUE(ClickButtonCaptioned("Pulse fire pump"));
    ASSERT_TRUE(WaitFor([&] { return LastWrittenTo(control, kPulseChannel) == 1.0; }, kServerWaitMs));
    ASSERT_TRUE(WaitFor([&] { return LastWrittenTo(control, kLockChannel).value_or(0) > 0; }, kServerWaitMs));

    SendSigterm();
    EXPECT_TRUE(WaitFor([&] { return LastWrittenTo(control, kLockChannel) == 0.0; }, kServerWaitMs))
        << "the lock's channel stays at its count";
    EXPECT_TRUE(WaitFor([&] { return LastWrittenTo(control, kPulseChannel) == 0.0; }, kServerWaitMs))
        << "the pulse's channel stays at 1";
    // Each ends once: the counts, then one 0; the pulse's 1, then one 0.
    const std::vector<double> lock = WrittenTo(control, kLockChannel);
    EXPECT_EQ(std::count(lock.begin(), lock.end(), 0.0), 1);
    EXPECT_EQ(WrittenTo(control, kPulseChannel), (std::vector<double>{1.0, 0.0}));
}

// "Ejector: run while held" held, then SIGTERM: the release is written once
// before the program goes, so a new start reads 0.
TEST(QuitStation, SigtermLetsTheHeldEjectorGo)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.SetChannelValue(kEjectorChannel, 0));
    ASSERT_TRUE(WaitFor([] { return ChannelValue(kEjectorChannel) == 0; }, kServerWaitMs));
    ASSERT_TRUE(control.ClearCallLog());
    HeldEjector held;
    ASSERT_TRUE(PressTheEjector(held)) << "the press wrote no 1 to 4107";

    SendSigterm();
    EXPECT_TRUE(WaitFor([&] { return LastWrittenTo(control, kEjectorChannel) == 0.0; }, kServerWaitMs))
        << "the held output stays on";
    EXPECT_EQ(WrittenTo(control, kEjectorChannel), (std::vector<double>{1.0, 0.0}));
}

// "Ejector: run while held" held, then the machine shuts down at another's
// request (logind's PrepareForShutdown on the suite's bus): the release is
// written once before the program goes.
TEST(QuitStation, AShutdownAnotherStartedLetsTheHeldEjectorGo)
{
    ASSERT_NE(MainFrame(), nullptr);
    const QString busAddress = OperatorRun::Station().SystemBusAddress();
    if (busAddress.isEmpty())
        GTEST_SKIP() << "no dbus-daemon here";
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.SetChannelValue(kEjectorChannel, 0));
    ASSERT_TRUE(WaitFor([] { return ChannelValue(kEjectorChannel) == 0; }, kServerWaitMs));
    ASSERT_TRUE(control.ClearCallLog());
    HeldEjector held;
    ASSERT_TRUE(PressTheEjector(held)) << "the press wrote no 1 to 4107";

    const QString name = QStringLiteral("operator-suite-shutdown");
    {
        QDBusConnection logind = QDBusConnection::connectToBus(busAddress, name);
        ASSERT_TRUE(logind.isConnected());
        ASSERT_TRUE(logind.registerService(QLatin1String(QtLoginManager::kService)));
        QDBusMessage starting = QDBusMessage::createSignal(QLatin1String(QtLoginManager::kPath),
                                                           QLatin1String(QtLoginManager::kInterface),
                                                           QStringLiteral("PrepareForShutdown"));
        starting << true;
        ASSERT_TRUE(logind.send(starting));
        EXPECT_TRUE(WaitFor([] { return MainFrame() == nullptr; }, kServerWaitMs)) << "the program did not end";
        logind.unregisterService(QLatin1String(QtLoginManager::kService));
    }
    QDBusConnection::disconnectFromBus(name);
    EXPECT_TRUE(WaitFor([&] { return LastWrittenTo(control, kEjectorChannel) == 0.0; }, kServerWaitMs))
        << "the held output stays on";
    EXPECT_EQ(WrittenTo(control, kEjectorChannel), (std::vector<double>{1.0, 0.0}));
}

} // namespace QuitStationSteps
