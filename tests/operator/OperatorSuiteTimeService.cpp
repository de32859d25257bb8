// The PC's zone and clock as the running program sets them through the time
// and date service, which a stand-in answers on the suite's own bus: the
// station whose servers run on another PC takes their zone and time where it
// allows machine changes; the station with the tools allows none, and says
// so once.
#include "SystemUtilities/CivilCalendar.h"
#include "app/servers/CSplashDlg.h"
#include "app/system/ITimeDate.h"
#include "app/system/StandInTimedated.h"
#include "app/system/TimedatedMachineTime.h"
#include "connection/IoMethodTable.h"
#include "connection/TimeRecords.h"
#include "ioserver-sim/PeerWatch.h"
#include "ioserver-sim/SimulatorControlClient.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorSuite.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace OperatorDriver;

// A synchronisation comes every third cycle of the active server's monitor.
constexpr int kTimeSyncWaitMs = 90000;

std::vector<std::string> LinesWith(const std::string& text)
{
    std::vector<std::string> found;
    for (const std::string& line : DiagnosticLogLines()) {
        if (line.find(text) != std::string::npos)
            found.push_back(line);
    }
    return found;
}

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The server's answer to a time synchronisation: its zone, then its UTC time.
std::vector<uint8_t> TimeSyncReply(const OperatorStation::OtherZone& zone, int64_t utcMs)
{
    IoTimeZoneInformation information{};
    information.bias = zone.bias;
    information.daylightBias = -60;
    for (std::size_t i = 0; zone.windowsName[i] != '\0' && i + 1 < std::size(information.standardName); ++i)
        information.standardName[i] = information.daylightName[i] = static_cast<char16_t>(zone.windowsName[i]);
    const SystemTime t = CivilFromMs(utcMs);
    const IoSystemTime time{t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.milliseconds};
    std::vector<uint8_t> reply(sizeof information + sizeof time);
    std::memcpy(reply.data(), &information, sizeof information);
    std::memcpy(reply.data() + sizeof information, &time, sizeof time);
    return reply;
}

int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool TimeSent(StandInTimedated& timedated, int64_t utcMs)
{
    const std::vector<StandInTimedated::TimeCall> times = timedated.Times();
    return std::any_of(times.begin(), times.end(), [&](const StandInTimedated::TimeCall& call) {
        return call.utcMicroseconds == utcMs * 1000 && !call.relative && !call.interactive;
    });
}

std::size_t TimeSyncCalls(SimulatorControlClient& control)
{
    const auto calls = control.CallLog();
    return calls ? static_cast<std::size_t>(std::count_if(
               calls->begin(), calls->end(),
               [](const IoServerSimulator::LoggedCall& call) { return call.position == IoPosition::TimeSync; }))
                 : 0;
}

bool StartupDone()
{
    if (MainFrame() == nullptr)
        return false;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (dynamic_cast<CSplashDlg*>(window) != nullptr && window->isVisible())
            return false;
    }
    return true;
}

} // namespace

// The main server runs on this PC, so the back-up, which runs elsewhere, is
// made active: its monitor takes the time from the first active server.
// Both servers send the same zone and time, whichever it asks.
TEST(ConnectStation, TheServersZoneAndTimeReachTheTimeServiceOnceEach)
{
    OperatorStation& station = OperatorRun::Station();
    StandInTimedated* timedated = station.TimeService();
    if (timedated == nullptr)
        GTEST_SKIP() << "no dbus-daemon here: the station allows no machine changes";
    ASSERT_TRUE(WaitFor(StartupDone, kTimeSyncWaitMs));
    SimulatorControlClient main("127.0.0.1", station.IoServerPort());
    SimulatorControlClient backup("127.0.0.1", station.BackupServerPort());
    const OperatorStation::OtherZone zone = OperatorStation::ZoneOtherThanThePcs();
    // A whole second a day ahead: far enough for the clock to follow.
    const int64_t serverTimeMs = (NowMs() / 1000 + 86400) * 1000 + 250;
    for (SimulatorControlClient* control : {&main, &backup})
        ASSERT_TRUE(control->SetScriptedReply(IoPosition::TimeSync, TimeSyncReply(zone, serverTimeMs)));
    ASSERT_TRUE(backup.SetServerState(PeerWatch::kActiveState));

    EXPECT_TRUE(WaitFor(
        [&] {
            const std::vector<StandInTimedated::ZoneCall> zones = timedated->Zones();
            return std::any_of(zones.begin(), zones.end(), [&](const StandInTimedated::ZoneCall& call) {
                return call.zone == zone.zoneId && !call.interactive;
            });
        },
        kTimeSyncWaitMs))
        << "the time service was not asked for " << zone.zoneId;
    EXPECT_TRUE(WaitFor([&] { return TimeSent(*timedated, serverTimeMs); }, kTimeSyncWaitMs))
        << "the time service was not asked for the server's time";
    // Kept for the next start: a zone this PC has.
    const std::string kept = FileText(station.StationIniPath().parent_path() / "TIMEZONE.ini");
    EXPECT_NE(kept.find("BIAS=" + std::to_string(zone.bias) + "\r\n"), std::string::npos) << kept;

    // With its network time synchronisation on, the service sets no clock:
    // one line says so, and the program does not ask again.
    timedated->SetNetworkTime(true);
    const int64_t laterMs = serverTimeMs + 86400 * 1000;
    for (SimulatorControlClient* control : {&main, &backup})
        ASSERT_TRUE(control->SetScriptedReply(IoPosition::TimeSync, TimeSyncReply(zone, laterMs)));
    const std::string networkTime = "left to its network time synchronisation";
    EXPECT_TRUE(WaitFor([&] { return !LinesWith(networkTime).empty(); }, kTimeSyncWaitMs));
    // Two more synchronisations: the first has ended once the second asks.
    for (SimulatorControlClient* control : {&main, &backup})
        ASSERT_TRUE(control->ClearCallLog());
    EXPECT_TRUE(WaitFor([&] { return TimeSyncCalls(main) + TimeSyncCalls(backup) >= 2; }, kTimeSyncWaitMs));
    const std::vector<StandInTimedated::TimeCall> times = timedated->Times();
    EXPECT_EQ(
        std::count_if(times.begin(), times.end(),
                      [&](const StandInTimedated::TimeCall& call) { return call.utcMicroseconds == laterMs * 1000; }),
        1);
    const std::vector<std::string> refused = LinesWith(networkTime);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find(std::string("\t0\t") + TimedatedMachineTime::kClockSource + "\t"), std::string::npos)
        << refused[0];
    EXPECT_NE(refused[0].find(ITimeDate::kNetworkTimeOnError), std::string::npos) << refused[0];

    timedated->SetNetworkTime(false);
    for (SimulatorControlClient* control : {&main, &backup})
        EXPECT_TRUE(control->ClearScriptedReply(IoPosition::TimeSync));
    EXPECT_TRUE(backup.SetServerState(PeerWatch::kStandbyState));
}

// The start-up was asked to apply the zone of the station's TIMEZONE.ini.
TEST(StationStart, AStationWithoutMachineChangesLeavesZoneAndClockAloneAndSaysWhyOnce)
{
    StandInTimedated* timedated = OperatorRun::Station().TimeService();
    ASSERT_NE(MainFrame(), nullptr);
    const std::vector<std::string> lines = LinesWith(std::string(TimedatedMachineTime::kNotAllowedText));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\t0\t"), std::string::npos) << lines[0];
    // The failed apply and its reason are that one line.
    const OperatorStation::OtherZone zone = OperatorStation::ZoneOtherThanThePcs();
    EXPECT_NE(lines[0].find("Error: 5 Update IniFile TZ Update: TimeBias: " + std::to_string(zone.bias)),
              std::string::npos)
        << lines[0];
    EXPECT_EQ(LinesWith("TZ Update").size(), 1u);
    if (timedated == nullptr)
        GTEST_SKIP() << "no dbus-daemon here: nothing stood in for the time service";
    EXPECT_TRUE(timedated->Zones().empty());
    EXPECT_TRUE(timedated->Times().empty());
}
