// The run of the demo station that allows no machine changes, ended from
// outside: its shutdown channel asks for a power-off that is refused, which
// lets nothing go, and SIGTERM ends the program, which lets go of what the
// operator holds first. Each run's last step ends the program; a new start
// of the real program then shows what the server kept.

#include "Mimics/DrawingLib/Elements/Button.h"
#include "app/station/StationMachineServices.h"
#include "app/system/QtLoginManager.h"
#include "connection/ChannelRecords.h"
#include "connection/IoMethodTable.h"
#include "frame/CMainFrame.h"
#include "frame/pages/PageCycle.h"
#include "ioserver-sim/SimulatorControlClient.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorStation.h"
#include "operator/OperatorSuite.h"
#include "operator/SimulatorCalls.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <signal.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace QuitStationSteps {
namespace {

using namespace OperatorDriver;
using namespace SimulatorCalls;

constexpr int kServerWaitMs = 120000;
constexpr int32_t kPulseChannel = 4101;
constexpr int32_t kLockChannel = 4102;
constexpr int32_t kEjectorChannel = 4107;
// The demo's Commands page, and a channel on it whose value the server is
// set to before a new start: the page shows it once it read its channels.
constexpr int32_t kCommandsPage = 12;
constexpr int32_t kSumpLevelChannel = 1010;
constexpr double kSumpLevelMark = 63.5;
constexpr const char* kSumpLevelMarkText = "63.5";
// A new start's whole run, far beyond a start on a loaded machine.
constexpr int kNewStartSeconds = 150;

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

// The output the Commands page shows beside "Ejector: run while held"
// ("Output 1"), among the page's texts; empty while it shows none.
std::string EjectorShown(const std::vector<std::string>& texts)
{
    const std::string prefix = "Output ";
    const auto shown
        = std::find_if(texts.begin(), texts.end(), [&](const std::string& text) { return text.rfind(prefix, 0) == 0; });
    return shown == texts.end() ? std::string() : shown->substr(prefix.size());
}

std::vector<std::string> ShownNow()
{
    std::vector<std::string> texts;
    for (const std::u16string& text : ActivePageTexts())
        texts.push_back(QString::fromStdU16String(text).toStdString());
    return texts;
}

std::string Lines(const std::vector<std::string>& texts)
{
    std::string lines;
    for (const std::string& text : texts)
        lines += text + "\n";
    return lines;
}

// Whether the server was asked for the channel in a block read.
bool ReadFrom(SimulatorControlClient& control, int32_t channel)
{
    if (const auto calls = control.CallLog()) {
        for (const auto& call : *calls) {
            if (call.position != IoPosition::UpdateBlockChannelData)
                continue;
            for (std::size_t at = 0; at + sizeof(int32_t) <= call.request.size(); at += sizeof(int32_t)) {
                int32_t number = 0;
                std::memcpy(&number, call.request.data() + at, sizeof(number));
                if (number == channel)
                    return true;
            }
        }
    }
    return false;
}

// A new start of the real program on the same station and server, offscreen,
// on the page at that place of the page cycle: the texts its page shows once
// it shows untilText (empty when it wrote none); what it printed goes to
// output. The ended program's process is the suite's, which keeps its
// instance slots until the suite ends: the new start keeps its own in a
// runtime folder of its own, as after the old process went.
std::vector<std::string> TextsOfANewStart(int32_t cyclePosition, const std::string& untilText, std::string& output)
{
    namespace fs = std::filesystem;
    const fs::path work = OperatorRun::Station().Work();
    const fs::path runtime = work / "run-new-start";
    const fs::path texts = work / "new-start-texts.txt";
    std::error_code ignored;
    fs::create_directories(runtime, ignored);
    fs::permissions(runtime, fs::perms::owner_all, ignored);
    fs::remove(texts, ignored);
    QProcess program;
    OperatorStation::EndWithThisProcess(program);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.string()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(ZV_ZENTAVIAL),
                  {QStringLiteral("/GRAPHPAGE=%1").arg(cyclePosition + 1), QStringLiteral("--screenshot"),
                   QString::fromStdString((OperatorStation::ArtefactFolder() / "quit-station-new-start.png").string()),
                   QStringLiteral("--after"), QString::number(kNewStartSeconds), QStringLiteral("--page-texts"),
                   QString::fromStdString(texts.string()), QStringLiteral("--until-text"),
                   QString::fromStdString(untilText)});
    const bool ended = program.waitForStarted(kServerWaitMs)
        && WaitFor([&] { return program.state() == QProcess::NotRunning; }, (kNewStartSeconds + 60) * 1000);
    if (!ended) {
        program.kill();
        program.waitForFinished(kServerWaitMs);
    }
    output = program.readAll().toStdString();
    if (!ended || program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0)
        return {};
    std::vector<std::string> lines;
    std::ifstream in(texts);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The program ends from outside, as the service manager ends it.
void SendSigterm()
{
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    EXPECT_TRUE(WaitFor([] { return MainFrame() == nullptr; }, kServerWaitMs)) << "the program did not end";
}

} // namespace

// A pulse and a lock started on the Station page, the server refusing every
// channel write across their ends (the page left, which ends the lock; the
// pulse's length): each release is held and written again, so both channels
// read 0 within seconds of the server taking writes again.
TEST(QuitStation, ARefusedPulseEndAndLockEndAreWrittenOnceTheServerTakesWrites)
{
    constexpr int32_t kRefusedStatus = 5;
    constexpr int kRefusedMs = 5000;
    constexpr int kTakenWithinMs = 10000;
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.SetChannelValue(kPulseChannel, 0));
    ASSERT_TRUE(control.SetChannelValue(kLockChannel, 0));
    ASSERT_TRUE(ShowPageThroughStatusBar("Station.vemx")) << ActivePageFile();
    ASSERT_TRUE(ClickButtonCaptioned("Lock fire pump 30 s"));
    ASSERT_TRUE(ClickButtonCaptioned("Pulse fire pump"));
    ASSERT_TRUE(
        WaitFor([] { return ChannelValue(kPulseChannel) == 1 && ChannelValue(kLockChannel) > 0; }, kServerWaitMs))
        << "the pulse or the lock did not start";

    ASSERT_TRUE(control.SetForcedStatus(IoPosition::SetChannelData, kRefusedStatus));
    ASSERT_TRUE(ShowPageThroughStatusBar("Commands.vemx")) << ActivePageFile();
    Settle(kRefusedMs);
    const double pulse = ChannelValue(kPulseChannel);
    const double lock = ChannelValue(kLockChannel);
    ASSERT_TRUE(control.ClearForcedStatus(IoPosition::SetChannelData));
    EXPECT_EQ(pulse, 1) << "a refused write landed";
    EXPECT_GT(lock, 0) << "a refused write landed";
    EXPECT_TRUE(WaitFor([] { return ChannelValue(kPulseChannel) == 0; }, kTakenWithinMs))
        << "the pulse's channel stays at " << ChannelValue(kPulseChannel);
    EXPECT_TRUE(WaitFor([] { return ChannelValue(kLockChannel) == 0; }, kTakenWithinMs))
        << "the lock's channel stays at " << ChannelValue(kLockChannel);
    TakeMet();
}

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
// before the program goes, so a new start of the program reads 0.
TEST(QuitStation, SigtermLetsTheHeldEjectorGo)
{
    ASSERT_NE(MainFrame(), nullptr);
    SimulatorControlClient control("127.0.0.1", OperatorRun::Station().IoServerPort());
    ASSERT_TRUE(control.SetChannelValue(kEjectorChannel, 0));
    ASSERT_TRUE(WaitFor([] { return ChannelValue(kEjectorChannel) == 0; }, kServerWaitMs));
    ASSERT_TRUE(control.ClearCallLog());
    HeldEjector held;
    ASSERT_TRUE(PressTheEjector(held)) << "the press wrote no 1 to 4107";
    // The page shows the held output beside its button.
    EXPECT_TRUE(WaitFor([] { return EjectorShown(ShownNow()) == "1"; })) << "the page does not show the held output:\n"
                                                                         << Lines(ShownNow());
    int32_t commandsPosition = -1;
    ASSERT_NE(MainFrame()->GetPageCycle(), nullptr);
    ASSERT_TRUE(MainFrame()->GetPageCycle()->FindPagePosition(kCommandsPage, commandsPosition));

    SendSigterm();
    EXPECT_TRUE(WaitFor([&] { return LastWrittenTo(control, kEjectorChannel) == 0.0; }, kServerWaitMs))
        << "the held output stays on";
    EXPECT_EQ(WrittenTo(control, kEjectorChannel), (std::vector<double>{1.0, 0.0}));

    // A new start of the program reads the output off from the server.
    ASSERT_TRUE(control.SetChannelValue(kSumpLevelChannel, kSumpLevelMark));
    ASSERT_TRUE(control.ClearCallLog());
    std::string output;
    const std::vector<std::string> shown = TextsOfANewStart(commandsPosition, kSumpLevelMarkText, output);
    ASSERT_FALSE(shown.empty()) << "the new start showed no page\n" << output;
    ASSERT_NE(std::find(shown.begin(), shown.end(), kSumpLevelMarkText), shown.end())
        << "the new start's page did not read its channels:\n"
        << Lines(shown) << output;
    EXPECT_TRUE(ReadFrom(control, kEjectorChannel)) << "the new start did not read 4107";
    EXPECT_EQ(EjectorShown(shown), "0") << "a new start reads the output on:\n" << Lines(shown);
    EXPECT_TRUE(WrittenTo(control, kEjectorChannel).empty());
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
