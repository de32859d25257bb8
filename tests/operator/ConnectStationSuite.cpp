// The run of a station that names no IO server: start-up asks for them, the
// answer is written to the station and the program works with both, and the
// system information dialog switches between them.

#include "app/servers/CSplashDlg.h"
#include "app/station/StationSettings.h"
#include "connection/IoMethodTable.h"
#include "dialogs/CSystemInformationDlg.h"
#include "frame/CMainFrame.h"
#include "ioserver-sim/SimulatorControlClient.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorSuite.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace OperatorDriver;
using Dlg = CSystemInformationDlg;

// A second server is found by the monitors' rounds.
constexpr int kServerWaitMs = 120000;

std::string StationIniText()
{
    std::ifstream in(OperatorRun::Station().StationIniPath(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The values of the server action calls a simulator got.
std::vector<int32_t> ForcedActions(SimulatorControlClient& control)
{
    std::vector<int32_t> values;
    const auto calls = control.CallLog();
    if (!calls)
        return values;
    for (const auto& call : *calls) {
        if (call.position != IoPosition::ForceServerAction || call.request.size() < sizeof(int32_t))
            continue;
        int32_t value = 0;
        std::memcpy(&value, call.request.data(), sizeof value);
        values.push_back(value);
    }
    return values;
}

bool StartupDialogShown()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (dynamic_cast<CSplashDlg*>(window) != nullptr && window->isVisible())
            return true;
    }
    return false;
}

Dlg* SystemInformation()
{
    CMainFrame* frame = MainFrame();
    return frame != nullptr ? frame->GetSystemInformationDialog() : nullptr;
}

QAbstractButton* SystemInformationButton(int32_t id)
{
    return qobject_cast<QAbstractButton*>(SystemInformation()->Control(id));
}

// Enabled and checked of the dialog's switch.
std::pair<bool, bool> SwitchState(int32_t id)
{
    QAbstractButton* button = SystemInformationButton(id);
    return {button->isEnabled(), button->isChecked()};
}

} // namespace

TEST(ConnectStation, TheQuestionIsWrittenAsTheStationsServersAndTheProgramConnects)
{
    ASSERT_NE(MainFrame(), nullptr);
    const OperatorStation& station = OperatorRun::Station();
    const std::string ini = StationIniText();
    EXPECT_NE(ini.find("MAINSERVER_IP=127.0.0.1:" + std::to_string(station.IoServerPort())), std::string::npos) << ini;
    EXPECT_NE(ini.find("BACKUPSERVER_IP=127.0.0.1:" + std::to_string(station.BackupServerPort())), std::string::npos)
        << ini;
    EXPECT_NE(ini.find("BACKUPSERVER_NAME=BACKUP"), std::string::npos) << ini;
    // Both servers are read from.
    SimulatorControlClient main("127.0.0.1", station.IoServerPort());
    SimulatorControlClient backup("127.0.0.1", station.BackupServerPort());
    for (SimulatorControlClient* control : {&main, &backup}) {
        EXPECT_TRUE(WaitFor(
            [control] {
                const auto calls = control->CallLog();
                return calls && !calls->empty();
            },
            kServerWaitMs));
    }
    // Both servers initialised, start-up completes.
    EXPECT_TRUE(WaitFor([] { return !StartupDialogShown(); }, kServerWaitMs));
}

// The station is not its back-up server's machine: after the Client
// Properties sheet's OK the slow frame timer copies the station INI into
// the folder the active server names for the back-up's copy.
TEST(ConnectStation, ClientPropertiesCopyTheStationIniToTheServer)
{
    ASSERT_NE(MainFrame(), nullptr);
    const OperatorStation& station = OperatorRun::Station();
    const std::filesystem::path copy
        = station.ServerDatabase().parent_path().parent_path() / "SysConfigOther" / station.StationIniPath().filename();
    const std::string line = "ACCEPTUNATTENDED=" + std::to_string(1 - MainFrame()->GetSettings().acceptUnattended);
    const auto copied = [&] {
        std::ifstream in(copy, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str().find(line) != std::string::npos;
    };
    ASSERT_FALSE(copied());
    TakeMet();
    AnswerDialog(QStringLiteral("clientProperties"), [](QWidget& dialog) {
        if (auto* accept = dialog.findChild<QCheckBox*>(QStringLiteral("c1106")))
            accept->click();
        if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
            buttons->button(QDialogButtonBox::Ok)->click();
    });
    AnswerCredentials(QStringLiteral("Chief"), QStringLiteral("chiefeng"));
    TypeKey(Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor(CredentialsAnswered, 20000));
    ASSERT_TRUE(WaitFor([] { return DialogAnswered(QStringLiteral("clientProperties")); }));
    EXPECT_NE(StationIniText().find(line), std::string::npos);
    EXPECT_TRUE(WaitFor(copied, kServerWaitMs)) << copy;
}

TEST(ConnectStation, SystemInformationShowsTheRedundantPairAndSwitchesToServer2)
{
    ASSERT_NE(MainFrame(), nullptr);
    const OperatorStation& station = OperatorRun::Station();
    SimulatorControlClient main("127.0.0.1", station.IoServerPort());
    SimulatorControlClient backup("127.0.0.1", station.BackupServerPort());
    TakeMet();
    AnswerCredentials(QStringLiteral("Captain"), QStringLiteral("bridge42"));
    TypeKey(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(WaitFor(CredentialsAnswered, 20000)) << "the dialog's password was not asked";
    ASSERT_TRUE(WaitFor([] { return SystemInformation() != nullptr && SystemInformation()->isVisible(); }));

    // Main active, back-up standby, word 8 zero in both: redundant.
    EXPECT_TRUE(WaitFor([] { return SwitchState(Dlg::kRedundant) == std::make_pair(false, true); }, kServerWaitMs));
    EXPECT_EQ(SwitchState(Dlg::kSwitch[0]), std::make_pair(true, false));
    EXPECT_EQ(SwitchState(Dlg::kSwitch[1]), std::make_pair(true, false));
    EXPECT_FALSE(SystemInformationButton(Dlg::kSwitch[2])->isEnabled());
    EXPECT_EQ(SystemInformation()->ControlText(Dlg::kActivity[0]), QStringLiteral("ACTIVE"));
    EXPECT_EQ(SystemInformation()->ControlText(Dlg::kActivity[1]), QStringLiteral("STANDBY"));
    KeepPicture(SystemInformation()->grab().toImage(), "system-information.png");

    // Word 16 on one server blocks every switch.
    ASSERT_TRUE(backup.SetHealthWords(0, 1));
    EXPECT_TRUE(WaitFor(
        [] {
            return !SystemInformationButton(Dlg::kSwitch[0])->isEnabled()
                && !SystemInformationButton(Dlg::kSwitch[1])->isEnabled()
                && !SystemInformationButton(Dlg::kRedundant)->isEnabled();
        },
        kServerWaitMs));
    ASSERT_TRUE(backup.SetHealthWords(0, 0));

    // A role whose word the server's texts lack.
    ASSERT_TRUE(backup.SetServerState(2));
    EXPECT_TRUE(WaitFor(
        [] { return SystemInformation()->ControlText(Dlg::kActivity[1]) == QStringLiteral("ITEM 10929 NOT FOUND"); },
        kServerWaitMs));
    ASSERT_TRUE(backup.SetServerState(1));
    ASSERT_TRUE(WaitFor([] { return SystemInformationButton(Dlg::kSwitch[1])->isEnabled(); }, kServerWaitMs));

    // Server_2: the action goes to Server_2, then to Server_1.
    ASSERT_TRUE(main.ClearCallLog());
    ASSERT_TRUE(backup.ClearCallLog());
    QAbstractButton* server2 = SystemInformationButton(Dlg::kSwitch[1]);
    Click(server2, server2->rect().center());
    EXPECT_TRUE(WaitFor([&] { return ForcedActions(main) == std::vector<int32_t>{2}; }));
    EXPECT_EQ(ForcedActions(backup), std::vector<int32_t>{2});

    QAbstractButton* close = SystemInformationButton(Dlg::kClose);
    Click(close, close->rect().center());
    EXPECT_TRUE(WaitFor([] { return !SystemInformation()->isVisible(); }));
    const std::vector<Met> met = TakeMet();
    for (const Met& seen : met)
        EXPECT_NE(seen.kind, QStringLiteral("message")) << seen.text.toStdString();
}
