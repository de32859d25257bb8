// The system information dialog against three simulated servers: what it
// shows of their roles and health records, which switches it allows and what
// they send.

#include "TestSupport/QtApplication.h"
#include "TestSupport/ServerSwitchKeyForTests.h"
#include "app/desktop/IPasswordPrompt.h"
#include "app/station/TextTable.h"
#include "connection/CComputer.h"
#include "connection/IoMethodTable.h"
#include "connection/RoleMethodsFixture.h"
#include "dialogs/CSystemInformationDlg.h"
#include "dialogs/IDialogStation.h"
#include "dialogs/IMessageTexts.h"
#include "dialogs/ISystemInformationServices.h"
#include "frame/start/IIndependentServerChannels.h"
#include "frame/start/IServerPreference.h"
#include "frame/start/IServerSwitchFollowUp.h"
#include "frame/start/ServerSelection.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPalette>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Dlg = CSystemInformationDlg;

// The station's server switch over the dialog's connection, telling what
// it does in order.
class RecordedSwitch final : public IServerPreference, public IServerSwitchFollowUp, public IIndependentServerChannels {
public:
    explicit RecordedSwitch(CServerConnection& connection)
        : _connection(connection)
    {}
    int32_t PreferredServer() const override { return _connection.GetPreferredServer(); }
    void SetPreferredServer(const ServerSwitchKey& key, int32_t server) override
    {
        // The connection is switched before the call is noted, so whoever asks for the preferred
        // server next gets the new one.
        _connection.SetPreferredServer(key, server);
        calls.push_back("prefer " + std::to_string(server));
    }
    // From here on, mostly plain answers that keep the switch to its bare path: no local server,
    // no address and no channels to read or write.
    bool HasLocalServer() const override { return false; }
    std::u16string ServerAddress(int32_t) const override { return {}; }
    void ReadDeskKeyboardSection(int32_t server) override { calls.push_back("keyboard " + std::to_string(server)); }
    void RaisePanelPcAlarm() override {}
    void EndHeldControls() override
    {
        // Notes the server preferred at this very moment. The text therefore shows whether the
        // held controls ended before or after the switch.
        calls.push_back("end held on server " + std::to_string(_connection.GetPreferredServer()));
    }
    void RunTimerPart4() override {}
    void RestartActiveOlderPage() override {}
    int32_t SwitchChannel() const override { return 0; }
    int32_t StatusChannel() const override { return 0; }
    bool ReadChannelInt(int32_t, int32_t&) override { return false; }
    bool SetChannelData(int32_t, double) override { return false; }

    std::vector<std::string> calls;

private:
    CServerConnection& _connection;
};

// One object serves as both the dialog's services and its station. A server choice goes through
// the real ServerSelection to the recorder and from there to the connection.
class SysInfoServices : public ISystemInformationServices, public IDialogStation {
public:
    explicit SysInfoServices(CServerConnection& connection)
        : _connection(connection)
        , recorded(connection)
        , selection({.server = recorded, .followUp = recorded, .channels = recorded})
    {}
    CServerConnection* Connection() override { return &_connection; }
    CComputer* Computer(int32_t slot) override
    {
        // Slots count from 1, the array from 0. A slot outside 1 to 3 gives null, and so does one
        // whose computer a test has reset.
        return slot >= 1 && slot <= 3 ? computers[static_cast<std::size_t>(slot - 1)].get() : nullptr;
    }
    bool IndependentServers() const override { return independent; }
    // A darker scheme halves every component; the day scheme keeps them.
    uint32_t DimColor(uint32_t color) const override { return dimmed ? (color >> 1) & 0x007F7F7Fu : color; }
    void SelectServer(int32_t server) override { selection.SelectServer(server); }
    bool IsAutoLoginMarked() const override { return false; }
    // The dialog's timer runs at six times this value, 3000 ms.
    int32_t RefreshTimeMs() const override { return 500; }
    int32_t UseAltLanguage() const override { return 0; }
    platform::LogFont AltLanguageFont() const override { return {}; }
    int32_t LogPixels() const override { return 96; }

    std::array<std::unique_ptr<CComputer>, 3> computers;
    bool independent = false;
    // Halving shifts the whole colour at once, and the mask clears the bit that each component
    // would push into its neighbour: 0x007800 becomes 0x003C00, a green of 120 becomes 60.
    bool dimmed = true;

private:
    CServerConnection& _connection;

public:
    // The selection is built from references to the recorder. Members are initialised in the order
    // they are declared, so the recorder has to stand before the selection.
    RecordedSwitch recorded;
    ServerSelection selection;
};

// A real text table, so a missing item gives the table's own wording. The station's own language
// is used, not the alternative.
class SysInfoTexts : public IMessageTexts {
public:
    std::u16string GetTextItem(int32_t item) const override { return table.GetTextItem(item); }
    bool UseAltLanguage() const override { return false; }
    TextTable table;
};

class SysInfoPassword : public IPasswordPrompt {
public:
    // Notes each question, refused or not, so a test can count how often the operator was asked.
    // The check on the mode fails the running test if the dialog asks for anything but an action's
    // password.
    PasswordAnswer Ask(int32_t value, PasswordMode mode) override
    {
        asked.push_back(value);
        EXPECT_EQ(mode, PasswordMode::Action);
        return PasswordAnswer{passes, true, passes ? 1 : PasswordAnswer::kNoLevel};
    }
    void ShowWrongPassword() override { ++wrongShown; }
    bool passes = true;
    std::vector<int32_t> asked;
    int wrongShown = 0;
};

// Runs the dialog against the base fixture's simulated servers, with a recorder behind the
// switches and answers to the password that a test can set. The dialog is built but not opened, so
// each test can arrange roles and health words first.
class SystemInformationDlgTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        RoleMethodsFixture::SetUp();
        Start({1, 2, 3});
        // The connection is dereferenced here, so the servers must have been started before.
        services = std::make_unique<SysInfoServices>(*connection);
        const char* names[] = {"SRV1", "SRV2", "SRVL"};
        for (int32_t slot = 1; slot <= 3; ++slot) {
            auto computer = std::make_unique<CComputer>();
            // Address and host name are set by slot, so a field that shows SRV2 proves that the
            // dialog asked for slot 2.
            computer->SetAddress(AddressText(slot));
            computer->SetHostName(names[slot - 1]);
            services->computers[static_cast<std::size_t>(slot - 1)] = std::move(computer);
        }
        // The table lacks the SYNCALARMS and MDB ERROR items.
        texts.table.AddTextItem(10901, u"System Information", u"Systeeminformatie");
        texts.table.AddTextItem(10923, u"ACTIVE", u"ACTIEF");
        texts.table.AddTextItem(10924, u"STANDBY", u"STANDBY");
        texts.table.AddTextItem(10919, u"HEALTHY", u"GEZOND");
        texts.table.AddTextItem(10921, u"NONE", u"GEEN");
        // The services are passed twice, once for each of the two interfaces they implement. Texts
        // and password go in as pointers to members of this fixture.
        dialog = std::make_unique<Dlg>(*services, *services, &texts, &password);
    }
    void TearDown() override
    {
        // The dialog reaches the connection through the services, so it goes before the base
        // fixture is torn down.
        dialog.reset();
        RoleMethodsFixture::TearDown();
    }

    // Sets what Server_1 and Server_2 report: 3 shows as ACTIVE, 1 as STANDBY and 0 as NONE. The
    // dialog sees it when it opens or on its next timer call.
    void Roles(int32_t first, int32_t second)
    {
        Server(1).SetServerState(first);
        Server(2).SetServerState(second);
    }
    // Gives null when the id is not a button; the helpers that use the result do not check for
    // that.
    QAbstractButton* Button(int32_t id) const { return qobject_cast<QAbstractButton*>(dialog->Control(id)); }
    // Enabled and checked of a switch.
    std::pair<bool, bool> Switch(int32_t id) const { return {Button(id)->isEnabled(), Button(id)->isChecked()}; }
    QString Text(int32_t id) const { return dialog->ControlText(id); }
    void Click(int32_t id) { QTest::mouseClick(Button(id), Qt::LeftButton); }
    // The values of the ForceServerAction calls a server got.
    std::vector<int32_t> Forced(int32_t slot)
    {
        // Reads the server's own call log, so it shows what arrived and not what the dialog meant
        // to send. Requests too short for a number are passed over, and the value is copied out
        // because the bytes need not be aligned.
        std::vector<int32_t> values;
        for (const auto& call : Server(slot).CallLog()) {
            if (call.position != IoPosition::ForceServerAction || call.request.size() < sizeof(int32_t))
                continue;
            int32_t value = 0;
            std::memcpy(&value, call.request.data(), sizeof value);
            values.push_back(value);
        }
        return values;
    }

    std::unique_ptr<SysInfoServices> services;
    SysInfoTexts texts;
    SysInfoPassword password;
    std::unique_ptr<Dlg> dialog;
};

TEST_F(SystemInformationDlgTest, OpensAfterThePasswordOfActionZeroAndOnlyRaisesWhenOpen)
{
    password.passes = false;
    dialog->ShowSystemInformationDialog(nullptr);
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_FALSE(dialog->isVisible());
    // A wrong password is reported elsewhere or not at all; the dialog just stays closed.
    EXPECT_EQ(password.wrongShown, 0) << "a refusal says nothing";

    password.passes = true;
    dialog->ShowSystemInformationDialog(nullptr);
    EXPECT_TRUE(dialog->IsOpen());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("System Information"));
    EXPECT_EQ(dialog->TimerIntervalMs(), 6 * 500);
    dialog->ShowSystemInformationDialog(nullptr);
    // One question for the refused opening and one for the successful one. The call on the open
    // dialog asked nothing.
    EXPECT_EQ(password.asked, (std::vector<int32_t>{0, 0}));

    // Close hides it; the next opening asks again.
    Click(Dlg::kClose);
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_FALSE(dialog->isVisible());
    // A hidden dialog must not go on polling the servers.
    EXPECT_EQ(dialog->TimerIntervalMs(), 0);
    dialog->ShowSystemInformationDialog(nullptr);
    EXPECT_EQ(password.asked.size(), 3u);
    EXPECT_TRUE(dialog->IsOpen());
}

TEST_F(SystemInformationDlgTest, RolesAndHealthWordsDecideTheSwitches)
{
    // Switches as "<Server_1> <Server_2> <Redundant>", each 'e' enabled or
    // '-', then 'x' checked or '-'.
    struct Case {
        const char* name;
        int32_t first, second; // roles
        // In the rows below, 1 in word8 turns redundancy off and 1 in word16 blocks the switching,
        // whichever of the two servers reports the block.
        int32_t word8, word16; // of Server_1
        int32_t secondWord16;
        const char* switches;
        QString activity1, activity2;
    };
    // Read "-x e- e-" as: Server_1 is chosen and cannot be pressed, while Server_2 and Redundant
    // are on offer. In the last row the texts are missing from the table, so the fields name the
    // item that each role asked for.
    const Case cases[] = {
        {"redundant pair", 3, 1, 0, 0, 0, "e- e- -x", "ACTIVE", "STANDBY"},
        {"Server_1 active, redundancy off", 3, 1, 1, 0, 0, "-x e- e-", "ACTIVE", "STANDBY"},
        {"Server_2 active, redundancy off", 1, 3, 1, 0, 0, "e- -x e-", "STANDBY", "ACTIVE"},
        // Blocked: the rows as without redundancy, all disabled.
        {"switching blocked on Server_1", 3, 1, 0, 1, 0, "-x -- --", "ACTIVE", "STANDBY"},
        {"switching blocked on Server_2", 3, 1, 0, 0, 1, "-x -- --", "ACTIVE", "STANDBY"},
        {"one server up", 3, 0, 0, 0, 0, "-x e- --", "ACTIVE", "NONE"},
        {"missing status items", 2, 4, 0, 0, 0, "e- e- --", "ITEM 10929 NOT FOUND", "ITEM 10930 NOT FOUND"},
    };
    const auto state = [this](int32_t id) {
        const auto [enabled, checked] = Switch(id);
        return std::string{enabled ? 'e' : '-', checked ? 'x' : '-'};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Roles(c.first, c.second);
        // Health words last until they are set again, so each case writes them for both servers.
        Server(1).SetHealthWords(c.word8, c.word16);
        Server(2).SetHealthWords(0, c.secondWord16);
        // The first case opens the dialog and the later ones refresh it. Each case must therefore
        // overwrite all that the one before it left, such as a checked switch.
        if (!dialog->IsOpen())
            dialog->ShowSystemInformationDialog(nullptr);
        else
            dialog->OnTimer();
        EXPECT_EQ(state(Dlg::kSwitch[0]) + " " + state(Dlg::kSwitch[1]) + " " + state(Dlg::kRedundant), c.switches);
        EXPECT_FALSE(Button(Dlg::kSwitch[2])->isEnabled()) << "Server_L is never switched";
        EXPECT_FALSE(Button(Dlg::kPreferMain)->isEnabled());
        EXPECT_FALSE(Button(Dlg::kPreferBackup)->isEnabled());
        EXPECT_EQ(Text(Dlg::kActivity[0]), c.activity1);
        EXPECT_EQ(Text(Dlg::kActivity[1]), c.activity2);
    }
}

TEST_F(SystemInformationDlgTest, DetailsShowNamesHealthAndDimmedColours)
{
    // An empty slot stands for a Server_L that is not set up; its fields must say NONE instead of
    // keeping blank or old text.
    services->computers[2].reset();
    Roles(3, 1);
    dialog->ShowSystemInformationDialog(nullptr);
    EXPECT_EQ(Text(Dlg::kName[0]), QStringLiteral("SRV1"));
    EXPECT_EQ(Text(Dlg::kName[2]), QStringLiteral("NONE"));
    EXPECT_EQ(Text(Dlg::kServerStatus[0]), QStringLiteral("HEALTHY"));
    // Type 1 is the green of a good state and 3 the grey of a server that is not there. A plain
    // count such as the boards below has type 0.
    EXPECT_EQ(dialog->ColorType(Dlg::kServerStatus[0]), 1);
    EXPECT_EQ(Text(Dlg::kServerStatus[2]), QStringLiteral("NONE"));
    EXPECT_EQ(dialog->ColorType(Dlg::kServerStatus[2]), 3);
    EXPECT_EQ(dialog->ColorType(Dlg::kActivity[0]), 1);
    // Counts are padded to two places, hence the leading blank.
    EXPECT_EQ(Text(Dlg::kNotAvailableBoards[0]), QStringLiteral(" 0"));
    EXPECT_EQ(dialog->ColorType(Dlg::kNotAvailableBoards[0]), 0);
    // Green (0, 120, 0) through the scheme's dimming.
    EXPECT_EQ(dialog->Control(Dlg::kServerStatus[0])->palette().color(QPalette::WindowText), QColor(0, 60, 0));
    // The fieldbus field's tooltip is the server's text.
    EXPECT_EQ(dialog->Control(Dlg::kFieldbusStatus[0])->toolTip(), QStringLiteral("NOT in Set-up"));
    EXPECT_EQ(dialog->Control(Dlg::kRemoteDataStatus[0])->toolTip(), QStringLiteral("Server_1: All RD's Healthy"));
}

// Relative luminance, from 0 for black to 1 for white. The stored components are not proportional
// to light, so each is made linear before the weighted sum; green counts most.
double Luminance(const QColor& color)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

// The lighter colour goes on top, so the order of the arguments does not matter. The 0.05 also
// keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21.
double Contrast(const QColor& first, const QColor& second)
{
    const double a = Luminance(first);
    const double b = Luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TEST_F(SystemInformationDlgTest, StatusColoursReadOnTheDialogInTheDayScheme)
{
    // Without dimming the colours appear at full strength on the light background.
    services->dimmed = false;
    services->computers[2].reset();
    // Server_1 active (green), Server_2 without its status items (red),
    // Server_L not set up (grey).
    Roles(3, 4);
    dialog->ShowSystemInformationDialog(nullptr);
    std::set<int32_t> types;
    for (const auto& ids :
         {Dlg::kActivity, Dlg::kName, Dlg::kServerStatus, Dlg::kFieldbusStatus, Dlg::kRemoteDataStatus,
          Dlg::kNotAvailableBoards, Dlg::kNotAvailablePanels, Dlg::kNotHealthyRds}) {
        for (const int32_t id : ids) {
            QWidget* control = dialog->Control(id);
            ASSERT_NE(control, nullptr) << id;
            // A line edit paints its text with Text on Base, a label with WindowText on Window.
            // The wrong pair would measure colours that are not on the screen.
            const bool edit = qobject_cast<QLineEdit*>(control) != nullptr;
            const QPalette palette = control->palette();
            const QColor text = palette.color(edit ? QPalette::Text : QPalette::WindowText);
            const QColor background = palette.color(edit ? QPalette::Base : QPalette::Window);
            // 4.5 is the usual lower bound for readable text of normal size.
            EXPECT_GE(Contrast(text, background), 4.5) << id << " " << Text(id).toStdString();
            types.insert(dialog->ColorType(id));
        }
    }
    // Proves that all four colour types occurred among the fields, so none of them escaped the
    // contrast check.
    EXPECT_EQ(types, (std::set<int32_t>{0, 1, 2, 3}));
}

TEST_F(SystemInformationDlgTest, SwitchesSendTheirServerActionsInOrder)
{
    Roles(3, 1);
    // Redundancy is off and Server_1 active, the state in which both Server_2 and Redundant can be
    // pressed.
    Server(1).SetHealthWords(1, 0);
    dialog->ShowSystemInformationDialog(nullptr);
    // Opening the dialog already calls the servers; the logs are emptied so that what follows
    // belongs to the clicks.
    ClearCallLogs();

    // Server_2 active: first to Server_2, then to Server_1.
    Click(Dlg::kSwitch[1]);
    // Both servers get the value 2. Separate logs do not show which came first; the refusal at the
    // end of this test does.
    EXPECT_EQ(Forced(2), (std::vector<int32_t>{2}));
    EXPECT_EQ(Forced(1), (std::vector<int32_t>{2}));
    EXPECT_EQ(Forced(3), (std::vector<int32_t>{}));

    // Redundant: to Server_1, then to Server_2; a refusal stops there.
    ClearCallLogs();
    Click(Dlg::kRedundant);
    EXPECT_EQ(Forced(1), (std::vector<int32_t>{0}));
    EXPECT_EQ(Forced(2), (std::vector<int32_t>{0}));
    ClearCallLogs();
    Roles(3, 1);
    // Makes Server_2 answer this one call with status 5, a refusal. Had Server_1 been asked first,
    // its log would hold a value.
    Server(2).SetForcedStatus(IoPosition::ForceServerAction, 5);
    dialog->OnTimer();
    // A click on a disabled switch sends nothing, and the last check would then pass without
    // having tested anything.
    ASSERT_TRUE(Button(Dlg::kSwitch[1])->isEnabled());
    Click(Dlg::kSwitch[1]);
    EXPECT_EQ(Forced(1), (std::vector<int32_t>{})) << "Server_1 only after Server_2 accepted";
}

TEST_F(SystemInformationDlgTest, IndependentServersChooseThePreferredOne)
{
    services->independent = true;
    // Server 0 is the main one and 1 the backup. The choice is made before the dialog opens, so it
    // starts with the main one preferred.
    connection->SetPreferredServer(ServerSwitchKeyForTests::Key(), 0);
    Roles(3, 3);
    dialog->ShowSystemInformationDialog(nullptr);
    // Independent servers have no roles to exchange, so the three role switches are off and the
    // preference buttons take their place.
    for (int32_t id : Dlg::kSwitch)
        EXPECT_FALSE(Button(id)->isEnabled());
    // The server already preferred is not offered; just the other one can be pressed.
    EXPECT_FALSE(Button(Dlg::kPreferMain)->isEnabled());
    EXPECT_TRUE(Button(Dlg::kPreferBackup)->isEnabled());
    Click(Dlg::kPreferBackup);
    EXPECT_EQ(connection->GetPreferredServer(), 1);
    // Through the station's one switch: what the operator held ends on the
    // server that took the press before the other one is chosen.
    EXPECT_EQ(services->recorded.calls, (std::vector<std::string>{"end held on server 0", "prefer 1", "keyboard 1"}));
    // The buttons are checked after a timer call, which reads the new preference back from the
    // connection; the two have then changed places.
    dialog->OnTimer();
    EXPECT_TRUE(Button(Dlg::kPreferMain)->isEnabled());
    EXPECT_FALSE(Button(Dlg::kPreferBackup)->isEnabled());
}

} // namespace
