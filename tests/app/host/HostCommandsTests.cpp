/*
 * Checks how host commands given as numeric codes turn into main frame calls, hook calls and
 * commands sent to a simulated server. The fixture builds the station and server services around a
 * recording main frame, bundles them into a started shell, and hands that shell with two hooks to
 * a fresh HostCommands for each call. A test first sets the state that decides the outcome, then
 * runs a command and compares the result code, the recorded calls and the commands decoded from
 * the server's log. Both records accumulate, so a test that runs several commands has to clear
 * them in between.
 */
#include "app/host/HostCommands.h"

#include "app/FakeTextItems.h"
#include "app/ServerCallFakes.h"
#include "app/TestAppServices.h"
#include "app/servers/EasState.h"
#include "app/servers/PrintTexts.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/LanguageSettings.h"
#include "app/station/ServerMachineFlags.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationServices.h"
#include "app/station/StationSettings.h"
#include "connection/CServerConnection.h"
#include "connection/RoleMethodsFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The main frame's commands, recorded in call order.
class CommandMainFrame : public servercalls_test::FakeMainFrame {
public:
    void OnUseAlternativeLanguage() override { calls.emplace_back("language"); }
    void OnDisplayLocalTime() override { calls.emplace_back("local time"); }
    void SelectServer(int32_t server) override { calls.push_back("server " + std::to_string(server)); }
    void StopClusterTimer() override { calls.emplace_back("stop cluster"); }

    // The fixture's exit and date-time hooks append here too, so one list shows the order across
    // main frame and hooks.
    std::vector<std::string> calls;
};

// Laid over the first twelve bytes of a ForceCommand request, so the order and the 32-bit width of
// the fields must match what goes over the wire. The defaulted comparison lets whole vectors be
// compared in one expectation.
struct SentCommand {
    int32_t command;
    int32_t first;
    int32_t second;
    friend bool operator==(const SentCommand&, const SentCommand&) = default;
};

// The services refer to one another by reference or raw pointer, so the order in which SetUp
// creates them and TearDown destroys them is part of the fixture's contract.
class HostCommandsTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        RoleMethodsFixture::SetUp();
        // Created first because serverCalls and eas take it. In the same way language has to exist
        // before eas and printTexts, and serverCalls before printTexts.
        permissions = std::make_unique<StationPermissions>(settings, connection.get());
        language = std::make_unique<LanguageSettings>(
            LanguageSettings::Services{.ini = unwatched.quietLanguage.ini,
                                       .connection = *connection,
                                       .mainFrame = mainFrame,
                                       .fonts = unwatched.fonts,
                                       .dictionary = unwatched.quietLanguage.dictionary});
        serverCalls = std::make_unique<ServerCallWrappers>(
            settings,
            ServerCallWrappers::Services{*connection, mainFrame, unwatched.easPanel, unwatched.panelPc, *permissions});
        eas = std::make_unique<EasState>(settings,
                                         EasState::Services{.language = language.get(),
                                                            .mainFrame = &mainFrame,
                                                            .permissions = permissions.get(),
                                                            .connection = connection.get(),
                                                            .nowMs = {}});
        printTexts = std::make_unique<PrintTexts>(settings,
                                                  PrintTexts::Services{.language = *language,
                                                                       .mainFrame = mainFrame,
                                                                       .fonts = unwatched.fonts,
                                                                       .serverDetails = *serverCalls,
                                                                       .clock = nullptr});
        stationServices = std::make_unique<StationServices>(settings, texts,
                                                            StationServices::Services{.connection = connection.get(),
                                                                                      .serverMachine = &serverMachine,
                                                                                      .replayInputs = nullptr});
        appServices = std::make_unique<TestAppServices>(connection.get());
        appServices->mainFrame = &mainFrame;
        appServices->settings = &settings;
        appServices->permissions = permissions.get();
        appServices->serverCalls = serverCalls.get();
        appServices->eas = eas.get();
        appServices->language = language.get();
        appServices->printTexts = printTexts.get();
        appServices->stationServices = stationServices.get();
        // Called after the last assignment above, so that the shell is built from the complete set
        // of services.
        started.emplace(appServices->Started());
        hooks.exit = [this] { mainFrame.calls.emplace_back("exit"); };
        hooks.dateTimePanel = [this] { mainFrame.calls.emplace_back("date and time"); };
        Start({1});
        // Drops whatever the start itself put into the call logs, so that SentCommands sees only
        // what a test sends.
        ClearCallLogs();
    }
    void TearDown() override
    {
        // Runs backwards through SetUp: the shell and its bundle go first because they point at
        // the services, then each service goes before the ones it was given. The base fixture,
        // which owns the connection, comes last.
        started.reset();
        appServices.reset();
        stationServices.reset();
        printTexts.reset();
        eas.reset();
        serverCalls.reset();
        language.reset();
        permissions.reset();
        RoleMethodsFixture::TearDown();
    }

    // Dereferences started, so it is usable only between SetUp and TearDown.
    HostCommands Commands() { return HostCommands(&*started, hooks); }
    // Walks the log of slot 1 in call order and decodes the ForceCommand requests. Other positions
    // and requests shorter than three 32-bit values are skipped without a failure, so a missing
    // command shows up only as a shorter vector.
    std::vector<SentCommand> SentCommands()
    {
        std::vector<SentCommand> commands;
        for (const auto& call : Server(1).CallLog()) {
            if (call.position != IoPosition::ForceCommand || call.request.size() < sizeof(SentCommand))
                continue;
            SentCommand command{};
            // Copied instead of cast, because a byte buffer does not promise the alignment or the
            // object type that SentCommand needs.
            std::memcpy(&command, call.request.data(), sizeof(command));
            commands.push_back(command);
        }
        return commands;
    }

    StationSettings settings;
    FakeTextItems texts;
    CommandMainFrame mainFrame;
    ServerMachineFlags serverMachine;
    HostCommands::Hooks hooks;
    servercalls_test::UnwatchedServices unwatched;
    std::unique_ptr<StationPermissions> permissions;
    std::unique_ptr<LanguageSettings> language;
    std::unique_ptr<ServerCallWrappers> serverCalls;
    std::unique_ptr<EasState> eas;
    std::unique_ptr<PrintTexts> printTexts;
    std::unique_ptr<StationServices> stationServices;
    std::unique_ptr<TestAppServices> appServices;
    std::optional<CZentavialAppServices> started;
};

TEST_F(HostCommandsTest, GeneralCommandsByCode)
{
    struct Case {
        int32_t code;
        int32_t useAltLanguage;
        bool localTime;
        HRESULT result;
        std::vector<std::string> calls;
    };
    // Codes 2 and 3 call the language toggle only when the flag differs from the wanted state:
    // code 2 with the flag at 1, code 3 with it at 0. Codes 5 and 6 treat local time the same way,
    // 5 switching it on and 6 off. Codes 9 to 11 select the server numbered code minus 9, so 11
    // gives server 2. Code 8 is absent because it changes the connection and has its own test.
    const Case cases[] = {
        {0, 0, true, S_OK, {"exit"}},
        {1, 0, true, S_OK, {"language"}},
        {2, 1, true, S_OK, {"language"}},
        {2, 0, true, S_OK, {}},
        {3, 0, true, S_OK, {"language"}},
        {3, 1, true, S_OK, {}},
        {4, 0, true, S_OK, {"local time"}},
        {5, 0, false, S_OK, {"local time"}},
        {5, 0, true, S_OK, {}},
        {6, 0, true, S_OK, {"local time"}},
        {6, 0, false, S_OK, {}},
        {7, 0, true, S_OK, {}}, // not a server machine
        {9, 0, true, S_OK, {"server 0"}},
        {10, 0, true, S_OK, {"server 1"}},
        {11, 0, true, S_OK, {"server 2"}},
        {12, 0, true, E_FAIL, {}},
        {-1, 0, true, E_FAIL, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " alt " << c.useAltLanguage << " local "
                                        << c.localTime);
        mainFrame.calls.clear();
        // The recording main frame changes no state when it is called, so each row sets its own
        // starting point here.
        language->SetUseAltLanguage(c.useAltLanguage);
        printTexts->SetLocalTime(c.localTime);
        EXPECT_EQ(Commands().ExecuteGeneralCommand(c.code), c.result);
        EXPECT_EQ(mainFrame.calls, c.calls);
    }
}

TEST_F(HostCommandsTest, DateTimePanelOnlyOnAServerMachine)
{
    serverMachine.mainServerPc = true;
    // Proves that the flag set above reached stationServices through the pointer it holds. Code 7
    // returns S_OK on other machines too, so only the recorded call tells the two cases apart.
    ASSERT_TRUE(stationServices->IsServerMachine());
    EXPECT_EQ(Commands().ExecuteGeneralCommand(7), S_OK);
    EXPECT_EQ(mainFrame.calls, std::vector<std::string>{"date and time"});
}

TEST_F(HostCommandsTest, ServerSwitchFlipsInverseModeOrAsksTheMainFrame)
{
    const bool inverse = connection->GetInverseMode();
    EXPECT_EQ(Commands().ExecuteGeneralCommand(8), S_OK);
    EXPECT_NE(connection->GetInverseMode(), inverse);
    EXPECT_TRUE(mainFrame.calls.empty());

    settings.independentServersLogin = 1;
    EXPECT_EQ(Commands().ExecuteGeneralCommand(8), S_OK);
    // The first command flipped the mode once, so it still differs from the starting value. A
    // second flip would have brought it back and failed here.
    EXPECT_NE(connection->GetInverseMode(), inverse);
    EXPECT_EQ(mainFrame.calls, std::vector<std::string>{"server -1"});
}

TEST_F(HostCommandsTest, AttendedCommandAcceptsAPendingUnattendedState)
{
    EasGlobalRecord record{};
    record.flags[6] = 1; // byte 173
    eas->SetEasGlobalData(record);
    // Both settings are on, so the test also shows which path wins: with value 0 and the flag
    // pending, accepting comes before setting attended.
    settings.acceptUnattended = 1;
    settings.allowSetAtt = 1;

    EXPECT_EQ(Commands().SendEasCommand(0), S_OK);
    EXPECT_EQ(eas->EasGlobalData().flags[6], 0);
    EXPECT_EQ(SentCommands(), std::vector<SentCommand>{(SentCommand{0, 0, 0})});
    EXPECT_EQ(mainFrame.calls, std::vector<std::string>{"stop cluster"});

    // Nothing pending any more: the set-attended command goes.
    ClearCallLogs();
    EXPECT_EQ(Commands().SendEasCommand(0), S_OK);
    // Same value and settings as before; only the cleared flag leads to command 17, which carries
    // the requested value as its first parameter.
    EXPECT_EQ(SentCommands(), std::vector<SentCommand>{(SentCommand{17, 0, 0})});
}

TEST_F(HostCommandsTest, AttendedCommandOtherwiseSetsAttended)
{
    struct Case {
        int acceptUnattended;
        uint8_t pending;
        int32_t value;
        int allowSetAtt;
        HRESULT result;
        std::vector<SentCommand> sent;
    };
    // Each row misses a condition for accepting: the first has value 2 instead of 0, the second
    // has the setting off. With allowSetAtt on, both send command 17 with their value. The last
    // two rows have it off, so nothing is sent and the call fails.
    const Case cases[] = {
        {1, 1, 2, 1, S_OK, {{17, 2, 0}}},
        {0, 1, 0, 1, S_OK, {{17, 0, 0}}},
        {1, 1, 3, 0, E_FAIL, {}},
        {0, 0, 1, 0, E_FAIL, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.acceptUnattended << " " << int(c.pending) << " " << c.value << " "
                                        << c.allowSetAtt);
        ClearCallLogs();
        mainFrame.calls.clear();
        EasGlobalRecord record{};
        record.flags[6] = c.pending;
        eas->SetEasGlobalData(record);
        settings.acceptUnattended = c.acceptUnattended;
        settings.allowSetAtt = c.allowSetAtt;
        EXPECT_EQ(Commands().SendEasCommand(c.value), c.result);
        EXPECT_EQ(SentCommands(), c.sent);
        // Only the accepting path clears the flag, so here it has to keep the value the row put
        // in.
        EXPECT_EQ(eas->EasGlobalData().flags[6], c.pending);
        EXPECT_TRUE(mainFrame.calls.empty());
    }
}

// Before start-up and after exit only the exit does anything; the attended
// command fails.
TEST_F(HostCommandsTest, WithoutTheStartedShellOnlyTheExit)
{
    struct Case {
        int32_t code;
        HRESULT result;
        std::vector<std::string> calls;
    };
    // Known codes return S_OK even though nothing happens, while 12 and -1 fail just as they do
    // with a shell.
    const Case cases[] = {
        {0, S_OK, {"exit"}}, {1, S_OK, {}}, {4, S_OK, {}},    {7, S_OK, {}},
        {8, S_OK, {}},       {9, S_OK, {}}, {12, E_FAIL, {}}, {-1, E_FAIL, {}},
    };
    // Makes the station a server machine, so the empty call list for code 7 can only come from the
    // absent shell.
    serverMachine.mainServerPc = true;
    // Code 8 records no call when it flips the mode, so its lack of effect has to be checked on
    // the connection after the loop.
    const bool inverse = connection->GetInverseMode();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        mainFrame.calls.clear();
        EXPECT_EQ(HostCommands(nullptr, hooks).ExecuteGeneralCommand(c.code), c.result);
        EXPECT_EQ(mainFrame.calls, c.calls);
    }
    EXPECT_EQ(connection->GetInverseMode(), inverse);
    ClearCallLogs();
    settings.allowSetAtt = 1;
    EXPECT_EQ(HostCommands(nullptr, hooks).SendEasCommand(1), E_FAIL);
    EXPECT_EQ(SentCommands(), std::vector<SentCommand>{});
}

} // namespace
