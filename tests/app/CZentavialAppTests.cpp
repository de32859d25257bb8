/*
 * Checks how the application object turns the page engine's calls into server requests, main-frame
 * commands and direct answers. HostServices builds the station's services around one connection
 * and hands them to the application, while the fixture keeps settings, fakes and a recording main
 * frame within reach. A test typically changes one of these inputs, makes the call through the
 * interface, and then reads the bytes of the last request or the recorded calls. Forced failures
 * on the simulated servers and a second application without services cover the refusals. Logs and
 * forced failures last until they are cleared, so tests that loop over cases clear them in
 * between.
 */
#include "app/CZentavialApp.h"

#include "TestSupport/RecordingFatalReporter.h"
#include "TestSupport/TimeZoneGuard.h"
#include "app/FakeTextItems.h"
#include "app/FixedRootRegistry.h"
#include "app/ServerCallFakes.h"
#include "app/TestAppServices.h"
#include "app/desktop/IPasswordPrompt.h"
#include "app/servers/AcknowledgeRequests.h"
#include "app/servers/ChildPrograms.h"
#include "app/servers/EasState.h"
#include "app/servers/PrintTexts.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/AppFolders.h"
#include "app/station/ConfigDatabaseAccess.h"
#include "app/station/IColorSchemeStore.h"
#include "app/station/IFolderRegistry.h"
#include "app/station/LanguageSettings.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationServices.h"
#include "app/station/StationSettings.h"
#include "app/system/IRemovableDrives.h"
#include "connection/ChannelRecords.h"
#include "connection/RoleMethodsFixture.h"
#include "connection/TimeRecords.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// What the two channel queries, by tag name and by number, answer without an IO-server client;
// other calls answer E_FAIL, false or 0 there. The cast is needed because the value does not fit a
// positive signed 32-bit number.
constexpr HRESULT kNoServerClient = static_cast<HRESULT>(0x8007139Fu);
// Stands for any failing status: the tests expect what the host makes of it, never this number.
constexpr int32_t kFailedStatus = 5;

// The main frame's side of the host operations, recorded in call order.
class RecordingMainFrame : public servercalls_test::FakeMainFrame {
public:
    void ExecutePageCommand(int32_t command) override { calls.push_back("page " + std::to_string(command)); }
    void OnBarButton(int32_t commandId) override { calls.push_back("bar " + std::to_string(commandId)); }
    void HandleAckButton() override { calls.emplace_back("ack button"); }
    int32_t GetCurrentGroupNumber() const override { return currentGroup; }
    // Kept as state and not logged, so a group request that must send no command can be checked by
    // an empty call list.
    void SetCurrentGroupNumber(int32_t group) override { currentGroup = group; }
    void SetWantedGroup(int32_t group) override { calls.push_back("want " + std::to_string(group)); }
    void PostCommand(int32_t commandId) override { calls.push_back("post " + std::to_string(commandId)); }
    bool GetTopButtonPageRecord(int32_t index, TopButtonFlags& flags) const override
    {
        // An index without an entry answers false and leaves the flags as they were, which is how
        // a button without a page record looks to the host.
        const auto found = topButtons.find(index);
        if (found == topButtons.end())
            return false;
        flags = found->second;
        return true;
    }
    void OnSelectColorScheme(int32_t commandId) override { calls.push_back("scheme " + std::to_string(commandId)); }

    std::vector<std::string> calls;
    int32_t currentGroup = 0;
    // Keyed by the record's index, one below the button number the host is asked for: button 3
    // reads entry 2.
    std::map<int32_t, TopButtonFlags> topButtons;
};

class FakeSchemes : public IColorSchemeStore {
public:
    std::vector<Scheme> GetColorSchemes() const override { return schemes; }
    int32_t GetCurrentColorSchemeIndex() const override { return current; }
    bool TintedSchemes() const override { return tinted; }

    // Six is the size of the store without tinted schemes; the dimming test resizes it to seven
    // for the tinted form.
    std::vector<Scheme> schemes = std::vector<Scheme>(6);
    int32_t current = 0;
    bool tinted = false;
};

class FakePasswordPrompt : public IPasswordPrompt {
public:
    PasswordAnswer Ask(int32_t, PasswordMode) override
    {
        ++asks;
        // The accept switch decides both the first field and the level: 1 when accepted, kNoLevel
        // when refused.
        return PasswordAnswer{accept, true, accept ? 1 : PasswordAnswer::kNoLevel};
    }
    void ShowWrongPassword() override {}
    bool accept = true;
    // Tells a refusal made before the operator was asked from one that came out of the prompt.
    int asks = 0;
};

class FakeRemovableDrives : public IRemovableDrives {
public:
    bool List(std::vector<std::u16string>& list) const override
    {
        // Appends behind what the caller already has, and does so even when the result is false,
        // so the result alone says whether reading worked.
        list.insert(list.end(), roots.begin(), roots.end());
        return readable;
    }
    bool readable = true;
    std::vector<std::u16string> roots;
};

// The first three 32-bit values of a ForceCommand request in the order they are sent. ValueAt
// copies the request's bytes straight into it, so the order and width of the fields must stay as
// they are.
struct SentCommand {
    int32_t command;
    int32_t first;
    int32_t second;
    friend bool operator==(const SentCommand&, const SentCommand&) = default;
};

// Copies a value out of the request's bytes; memcpy is used because the offset need not suit the
// alignment of T. A 16-bit value at offset 4 needs at least 6 bytes. A shorter request is recorded
// as a test failure and gives a zero value.
template <class T>
T ValueAt(const std::vector<uint8_t>& request, std::size_t offset)
{
    T value{};
    EXPECT_GE(request.size(), offset + sizeof(T));
    // EXPECT_GE records a failure but lets the function go on, so the length is tested again
    // before anything is copied.
    if (request.size() >= offset + sizeof(T))
        std::memcpy(&value, request.data() + offset, sizeof(T));
    return value;
}

// Every service the host forwards to, over one IO-server client.
struct HostServices {
    // Settings, connection and main frame belong to the caller and must outlive this object. The
    // connection is dereferenced here, so it must not be null. The application receives references
    // and pointers to the members below, which the tests then change directly.
    HostServices(StationSettings& settings, CServerConnection* connection, RecordingMainFrame& mainFrame,
                 const std::filesystem::path& root)
        : permissions(settings, connection)
        , language(LanguageSettings::Services{.ini = unwatched.quietLanguage.ini,
                                              .connection = *connection,
                                              .mainFrame = mainFrame,
                                              .fonts = unwatched.fonts,
                                              .dictionary = unwatched.quietLanguage.dictionary})
        , serverCalls(settings,
                      ServerCallWrappers::Services{.connection = *connection,
                                                   .mainFrame = mainFrame,
                                                   .easPanel = unwatched.easPanel,
                                                   .panelPc = unwatched.panelPc,
                                                   .permissions = permissions})
        , eas(settings,
              EasState::Services{.language = &language,
                                 .mainFrame = &mainFrame,
                                 .permissions = &permissions,
                                 .connection = connection,
                                 .nowMs = {}})
        , acknowledge(settings,
                      AcknowledgeRequests::Services{.connection = *connection,
                                                    .mainFrame = mainFrame,
                                                    .easPanel = unwatched.easPanel,
                                                    .permissions = permissions,
                                                    .acknowledgePassword = unwatched.password})
        , printTexts(settings,
                     PrintTexts::Services{.language = language,
                                          .mainFrame = mainFrame,
                                          .fonts = unwatched.fonts,
                                          .serverDetails = serverCalls,
                                          .clock = &clock})
        , stationServices(
              settings, texts,
              StationServices::Services{.connection = connection, .passwordPrompt = &prompt, .replayInputs = nullptr})
        , configDatabase(ConfigDatabaseAccess::Station{}, texts,
                         ConfigDatabaseAccess::Services{.connection = *connection,
                                                        .serverAddresses = unwatched.serverAddresses,
                                                        .messageBox = nullptr,
                                                        .functionKeyAssign = {}})
        , registry(root.string())
        , folders(registry, 1, root, root / "shares")
        , childPrograms(folders, settings, permissions, mainFrame, noServer, texts, noServer, nullptr, nullptr,
                        ChildPrograms::Station{})
        , app(CZentavialApp::Services{.connection = *connection,
                                      .mainFrame = mainFrame,
                                      .settings = settings,
                                      .permissions = permissions,
                                      .serverCalls = serverCalls,
                                      .eas = eas,
                                      .acknowledge = acknowledge,
                                      .language = language,
                                      .printTexts = printTexts,
                                      .stationServices = stationServices,
                                      .configDatabase = configDatabase,
                                      .childPrograms = childPrograms,
                                      .stationAddress = stationAddress,
                                      .schemes = &schemes,
                                      .removableDrives = &drives,
                                      .screenNumber = 2},
              &folders)
    {
        // The application was given the address of this same object, so the root read now is seen
        // by it although it was built earlier.
        folders.ReadRootPath();
    }

    // Members are built in the order declared here, whatever the order of the initialiser list,
    // and destroyed in reverse. Each one therefore has to stand below those it is given:
    // permissions before language and serverCalls, prompt and texts before stationServices,
    // noServer before childPrograms. The application comes last, so it is gone before any service
    // it refers to.
    servercalls_test::UnwatchedServices unwatched;
    servercalls_test::FixedClock clock;
    StationPermissions permissions;
    LanguageSettings language;
    ServerCallWrappers serverCalls;
    EasState eas;
    AcknowledgeRequests acknowledge;
    PrintTexts printTexts;
    FakePasswordPrompt prompt;
    FakeTextItems texts;
    StationServices stationServices;
    ConfigDatabaseAccess configDatabase;
    FixedRootRegistry registry;
    AppFolders folders;
    FakeSchemes schemes;
    FakeRemovableDrives drives;
    TestAppServices::NoServer noServer;
    ChildPrograms childPrograms;
    TestAppServices::FixedStationAddress stationAddress;
    CZentavialApp app;
};

class CZentavialAppTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        // Provides the connection and the folder that the next line hands on, so it cannot move
        // down.
        RoleMethodsFixture::SetUp();
        full = std::make_unique<HostServices>(settings, connection.get(), mainFrame, folder / "root");
        Start({1});
    }
    void TearDown() override
    {
        // Both applications go before the base fixture, since the services in full are built on
        // its connection.
        withoutClient.reset();
        full.reset();
        RoleMethodsFixture::TearDown();
    }

    // The host as the page engine sees it.
    Drawing::IEditorZentavialApplication& Host() { return full->app; }
    // Without an IO-server client the shell has not started.
    Drawing::IEditorZentavialApplication& HostWithoutClient()
    {
        // Built on first use and kept for the rest of the test. Default construction leaves it
        // without services and without folders.
        if (!withoutClient)
            withoutClient = std::make_unique<CZentavialApp>();
        return *withoutClient;
    }

    // Forces the status in all three slots, so the outcome does not depend on which server a call
    // goes to. It stays in force until ClearFailures is called for the same position.
    void FailOnEveryServer(int32_t position)
    {
        for (int32_t slot = 1; slot <= 3; ++slot)
            Server(slot).SetForcedStatus(position, kFailedStatus, IoServerSimulator::ForcedMode::AfterApplying);
    }
    void ClearFailures(int32_t position)
    {
        for (int32_t slot = 1; slot <= 3; ++slot)
            Server(slot).ClearForcedStatus(position);
    }
    int CallsAnywhere(int32_t position) { return CallsOf(1, position) + CallsOf(2, position) + CallsOf(3, position); }
    // Gives server 1's commands in the order they arrived, leaving out calls to other positions.
    // The log runs on from earlier calls, so clear it first when an exact list is expected.
    std::vector<SentCommand> Commands()
    {
        std::vector<SentCommand> commands;
        for (const auto& call : Server(1).CallLog()) {
            if (call.position == IoPosition::ForceCommand)
                commands.push_back(ValueAt<SentCommand>(call.request, 0));
        }
        return commands;
    }
    // The channel number opens the request; a 16-bit field follows it at offset 4.
    int32_t AcknowledgedChannel() { return ValueAt<int32_t>(LastRequest(1, IoPosition::AcknowledgeChannel), 0); }

    StationSettings settings;
    RecordingMainFrame mainFrame;
    std::unique_ptr<HostServices> full;
    std::unique_ptr<CZentavialApp> withoutClient;
};

TEST_F(CZentavialAppTest, ConstantsAndStationValues)
{
    settings.zentavialApplicationNumber = 7;
    // The client number is worked out from the machine flags, so they have to be set before
    // SetClientID runs.
    full->configDatabase.SetServerMachineFlags(ServerMachineFlags{.mainServerPc = true});
    full->configDatabase.SetClientID();
    Drawing::IEditorZentavialApplication& host = Host();
    EXPECT_EQ(std::u16string(host.GetApplicationName()), u"Zentavial");
    EXPECT_TRUE(host.ReturnEmptyList(5).empty());
    EXPECT_EQ(host.GetLoginSession(), nullptr);
    EXPECT_EQ(host.GetScreenNumber(), 2);
    EXPECT_EQ(host.GetApplicationNumber(), 7);
    EXPECT_EQ(host.GetClientId(), ConfigDatabaseAccess::kMainServerClientId);
}

TEST_F(CZentavialAppTest, LanguageName)
{
    struct Case {
        int32_t flag;
        int32_t useAltLanguage;
        std::u16string expected;
    };
    // Flag 0 names the language in use; any other flag here gets the fixed text whichever language
    // is on.
    const Case cases[] = {
        {0, 0, u"English"},
        {0, 1, u"AltLanguage"},
        {1, 0, u"Not Implemented"},
        {-3, 1, u"Not Implemented"},
    };
    for (const Case& c : cases) {
        // Packs both inputs into one number for the failure message: flag 1 with language 0 shows
        // as 10, flag -3 with language 1 as -29.
        SCOPED_TRACE(c.flag * 10 + c.useAltLanguage);
        full->language.SetUseAltLanguage(c.useAltLanguage);
        EXPECT_EQ(std::u16string(Host().GetLanguageName(c.flag)), c.expected);
    }
}

TEST_F(CZentavialAppTest, UnsupportedOperationReportsAndReturnsZero)
{
    // Has to be in place before the call, since the report is made during it; the call then still
    // returns 0.
    TestSupport::RecordingFatalReporter reports;
    EXPECT_EQ(Host().UnsupportedOperation(), 0);
    EXPECT_EQ(reports.Expressions(), std::vector<std::u16string>{u"Not implemented."});
}

TEST_F(CZentavialAppTest, CabinCommandsNeedTheirPermissionAndTheServer)
{
    struct Case {
        const char* name;
        // A pointer to member lets each row name the setting that governs its command, so one loop
        // can switch it off and on.
        int StationSettings::*permission;
        std::function<HRESULT(Drawing::IEditorZentavialApplication&)> call;
        SentCommand expected;
    };
    settings.callFrom = 3;
    // The expected values are the command followed by its two arguments. The two panel calls carry
    // settings.callFrom as the last value, so panel 5 with callFrom 3 is sent as {1, 5, 3}, and
    // the default call sends 24 as its panel. The other commands end in 0.
    const Case cases[] = {
        {"default panel",
         &StationSettings::allowCall,
         [](Drawing::IEditorZentavialApplication& h) { return h.CallCabinPanelDefault(); },
         {1, 24, 3}},
        {"panel",
         &StationSettings::allowCall,
         [](Drawing::IEditorZentavialApplication& h) { return h.CallCabinPanel(5); },
         {1, 5, 3}},
        {"on duty",
         &StationSettings::allowSelection,
         [](Drawing::IEditorZentavialApplication& h) { return h.SelectCabinPanel(0, 6); },
         {13, 6, 0}},
        {"standby",
         &StationSettings::allowSelection,
         [](Drawing::IEditorZentavialApplication& h) { return h.SelectCabinPanel(1, 7); },
         {14, 7, 0}},
        {"accept unattended",
         &StationSettings::acceptUnattended,
         [](Drawing::IEditorZentavialApplication& h) { return h.AcceptUnattendedCabin(1); },
         {16, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearCallLogs();
        settings.*c.permission = 0;
        EXPECT_EQ(c.call(Host()), E_FAIL);
        // A refusal must happen before anything is sent, so the count covers all three servers and
        // not just the started one.
        EXPECT_EQ(CallsAnywhere(IoPosition::ForceCommand), 0);

        settings.*c.permission = 1;
        EXPECT_EQ(c.call(Host()), S_OK);
        EXPECT_EQ(Commands(), std::vector<SentCommand>{c.expected});

        FailOnEveryServer(IoPosition::ForceCommand);
        EXPECT_EQ(c.call(Host()), E_FAIL);
        ClearFailures(IoPosition::ForceCommand);
        // Withdrawn before the next row; otherwise a command that tested the wrong setting could
        // pass on the permission left over from this one.
        settings.*c.permission = 0;
    }
}

TEST_F(CZentavialAppTest, AcknowledgeChannel)
{
    settings.allowAck = 0;
    EXPECT_EQ(Host().AcknowledgeChannel(1001), E_FAIL);
    // The permission is tested before sending: a refused acknowledge leaves no request on any
    // server.
    EXPECT_EQ(CallsAnywhere(IoPosition::AcknowledgeChannel), 0);

    settings.allowAck = 1;
    ASSERT_EQ(Host().AcknowledgeChannel(1001), S_OK);
    EXPECT_EQ(AcknowledgedChannel(), 1001);
    // An ordinary acknowledge carries 0xFFFF behind the channel number, whereas the dead-man reset
    // further down sends 0 in the same place.
    EXPECT_EQ(ValueAt<uint16_t>(LastRequest(1, IoPosition::AcknowledgeChannel), 4), 0xFFFF);

    // On the channel page the channel it selected goes instead.
    mainFrame.channelPageShown = true;
    Host().SetSelectedChannel(1003);
    EXPECT_EQ(full->app.SelectedChannel(), 1003);
    ASSERT_EQ(Host().AcknowledgeChannel(1001), S_OK);
    EXPECT_EQ(AcknowledgedChannel(), 1003);

    FailOnEveryServer(IoPosition::AcknowledgeChannel);
    EXPECT_EQ(Host().AcknowledgeChannel(1001), E_FAIL);
    EXPECT_EQ(HostWithoutClient().AcknowledgeChannel(1001), E_FAIL);
}

TEST_F(CZentavialAppTest, EnumGroupsFromTheServer)
{
    std::array<GroupListEntry, kGroupListCapacity> entries{};
    // Starts at a value no successful call would leave, so the 1 checked below must have been
    // written by the call.
    int32_t count = -1;
    ASSERT_TRUE(Host().EnumGroups(0, count, entries.data()));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(entries[0].groupNumber, 1);
    EXPECT_EQ(ValueAt<int32_t>(LastRequest(1, IoPosition::EnumGroups), 0), 0);

    FailOnEveryServer(IoPosition::EnumGroups);
    EXPECT_FALSE(Host().EnumGroups(0, count, entries.data()));
    EXPECT_FALSE(HostWithoutClient().EnumGroups(0, count, entries.data()));
}

TEST_F(CZentavialAppTest, EnumGroupsFromTheLocalTable)
{
    std::array<GroupListEntry, kGroupListCapacity> entries{};
    // An empty local table makes the call fail, and the odd start value shows that a failed call
    // leaves the count untouched.
    int32_t count = -7;
    EXPECT_FALSE(Host().EnumGroups(1, count, entries.data()));
    EXPECT_EQ(count, -7);

    CZentavialApp::LocalGroupTable& table = full->app.GetLocalGroupTable();
    // The second field decides whether a row is in use: 1 and 4 count, 0 does not. Rows 2 and 5
    // are therefore handed out packed together as entries 0 and 1, the unused row 3 and the gaps
    // being left out, and no server is asked.
    table[2] = GroupListEntry{12, 1, 0, u"Twelve"};
    table[3] = GroupListEntry{13, 0, 0, u"Not in use"};
    table[5] = GroupListEntry{15, 4, 0, u"Fifteen"};
    ASSERT_TRUE(Host().EnumGroups(1, count, entries.data()));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(entries[0].groupNumber, 12);
    EXPECT_EQ(std::u16string(entries[1].name), u"Fifteen");
    EXPECT_EQ(CallsAnywhere(IoPosition::EnumGroups), 0);
}

TEST_F(CZentavialAppTest, ChannelOperationPermissions)
{
    struct Case {
        int32_t kind;
        int allowSkip;
        int allowAck;
        int disableMenu;
        int disableLeftClick;
        bool expected;
    };
    // Kind 0 follows the skip permission. Kind 1 needs the acknowledge permission and loses it to
    // either disable setting. Kind 2 is granted by the skip permission alone or by the acknowledge
    // permission alone, but in the latter case a disabled menu takes it away. Kinds 3 and -1 are
    // refused even with both permissions given.
    const Case cases[] = {
        {0, 1, 0, 0, 0, true},  {0, 0, 1, 0, 0, false}, {1, 0, 1, 0, 0, true},  {1, 0, 1, 1, 0, false},
        {1, 0, 1, 0, 1, false}, {1, 1, 0, 0, 0, false}, {2, 1, 0, 0, 0, true},  {2, 0, 1, 0, 0, true},
        {2, 0, 1, 1, 0, false}, {2, 0, 0, 0, 0, false}, {3, 1, 1, 0, 0, false}, {-1, 1, 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " skip " << c.allowSkip << " ack " << c.allowAck
                                        << " menu " << c.disableMenu << " click " << c.disableLeftClick);
        settings.allowSkipChannel = c.allowSkip;
        settings.allowAck = c.allowAck;
        settings.disableAckMouseMenu = c.disableMenu;
        settings.disableAckLeftClick = c.disableLeftClick;
        EXPECT_EQ(Host().IsChannelOperationAllowed(c.kind), c.expected);
    }

    // A lock channel at 1 withholds the permission.
    settings.allowSkipChannel = 1;
    settings.changeConfigChannel = 1002;
    ASSERT_TRUE(Server(1).SetChannelValue(1002, 1.0));
    EXPECT_FALSE(Host().IsChannelOperationAllowed(0));
    // Nothing but the channel's value changes between the two questions, so the value must be read
    // anew each time and not kept from the first answer.
    ASSERT_TRUE(Server(1).SetChannelValue(1002, 0.0));
    EXPECT_TRUE(Host().IsChannelOperationAllowed(0));
}

// The index is the operator's scheme number in either form of the store; the
// store's form counts, not DEFAULTCOLORSCHEMA as saved since start-up.
TEST_F(CZentavialAppTest, DimmingThemeIndexAndItsChange)
{
    struct Case {
        bool tinted; // seven schemes, the built-in day first
        int setting;
        int32_t current;
        int32_t requested;
        int32_t expectedIndex;
        std::vector<std::string> expectedCalls;
    };
    // A command id is 35000 plus the scheme number, and none is sent when the number asked for is
    // already on. In the tinted store a current index of 3 answers as number 2, so asking for 2
    // sends nothing while asking for 3 sends 35003. Numbers run from 0 to 5 in both forms; -1, 6
    // and 99 fall back to 0, which again sends nothing if 0 is on.
    const Case cases[] = {
        {false, 0, 3, 3, 3, {}},
        {false, 0, 2, 4, 2, {"scheme 35004"}},
        {false, 0, 3, 99, 3, {"scheme 35000"}},
        {false, 0, 0, 99, 0, {}}, // beyond the last is scheme 0, which is on already
        {false, 0, 2, -1, 2, {"scheme 35000"}},
        {false, 0, 2, 6, 2, {"scheme 35000"}},
        {false, 0, 2, 5, 2, {"scheme 35005"}},
        {true, 1, 3, 2, 2, {}}, // the station's own schemes count from 0 without the day scheme
        {true, 1, 3, 3, 2, {"scheme 35003"}},
        {true, 1, 1, 1, 1, {}},
        {true, 1, 3, 5, 2, {"scheme 35005"}},
        {true, 1, 3, 6, 2, {"scheme 35000"}}, // six numbers: 6 is beyond the last
        {true, 0, 3, 2, 2, {}},
        {true, 0, 3, 6, 2, {"scheme 35000"}},
        {false, 1, 2, 2, 2, {}},
        {false, 1, 2, 1, 2, {"scheme 35001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tinted << " " << c.setting << " " << c.current << " " << c.requested);
        full->schemes.tinted = c.tinted;
        // The tinted list has seven entries but still six numbers, so the list's size cannot serve
        // as the limit: 6 would then pass as valid in the tinted rows.
        full->schemes.schemes.resize(c.tinted ? 7 : 6);
        settings.defaultColorSchema = c.setting;
        full->schemes.current = c.current;
        mainFrame.calls.clear();
        EXPECT_EQ(Host().GetDimmingThemeIndex(), c.expectedIndex);
        EXPECT_EQ(Host().SetDimmingTheme(c.requested), S_OK);
        EXPECT_EQ(mainFrame.calls, c.expectedCalls);
    }
}

TEST_F(CZentavialAppTest, EasFlagsAndCabinTexts)
{
    EasGlobalRecord record{};
    // With flag 1, group 4 is answered from bit 12, which is 4 + 8. Group 5 finds its bit clear.
    // Group 24 would by the same sum need bit 32, outside a 32-bit word, and has to answer false.
    record.mask160 = 1u << (4 + 8);
    full->eas.SetEasGlobalData(record);
    EXPECT_TRUE(Host().TestGroupFlag(4, 1));
    EXPECT_FALSE(Host().TestGroupFlag(5, 1));
    EXPECT_FALSE(Host().TestGroupFlag(24, 1));

    mainFrame.cabinTexts[3] = u"Cabin 3";
    EXPECT_EQ(Host().GetCabinDescription(3).View(), u"Cabin 3");
    EXPECT_EQ(Host().GetCabinDescription(24).View(), u"");
}

TEST_F(CZentavialAppTest, KubDeadManStateAndText)
{
    struct Case {
        int resetKub;
        uint8_t first;
        uint8_t second;
        bool active;
        std::u16string description;
    };
    // The state is active when resetKub is set and one of the two flags is exactly 1; a flag of 2
    // does not count. If both are 1 the first one gives the text. Without resetKub the flags have
    // no effect and the neutral text is shown.
    const Case cases[] = {
        {1, 1, 0, true, u"Reset KUB"},    {1, 0, 1, true, u"Reset D.man"},  {1, 1, 1, true, u"Reset KUB"},
        {1, 0, 0, false, u"KUB DeadMan"}, {0, 1, 1, false, u"KUB DeadMan"}, {1, 2, 0, false, u"KUB DeadMan"},
    };
    for (const Case& c : cases) {
        // The flags are converted to int because a uint8_t would be streamed as a character and
        // not as a number.
        SCOPED_TRACE(testing::Message() << c.resetKub << " " << int(c.first) << " " << int(c.second));
        settings.resetKub = c.resetKub;
        full->eas.SetLastAlarmFlags(c.first, c.second);
        EXPECT_EQ(Host().IsKubDeadManActive(), c.active);
        EXPECT_EQ(std::u16string(Host().GetKubDeadManDescription().View()), c.description);
    }
}

TEST_F(CZentavialAppTest, ResetKubDeadManAcknowledgesTheDeadManChannel)
{
    struct Case {
        uint8_t cabinTextsFromServer;
        int resetKub;
        uint8_t first;
        uint8_t second;
        HRESULT expected;
        std::optional<int32_t> acknowledged;
    };
    // Both the cabin texts from the server and resetKub are required, or the call fails. The first
    // flag acknowledges channel 998 and the second 999, the first winning when both are set. With
    // neither flag set there is nothing to acknowledge, and the call still succeeds.
    const Case cases[] = {
        {0, 1, 1, 0, E_FAIL, std::nullopt},
        {1, 0, 1, 0, E_FAIL, std::nullopt},
        {1, 1, 1, 1, S_OK, 998},
        {1, 1, 0, 1, S_OK, 999},
        {1, 1, 0, 0, S_OK, std::nullopt},
    };
    // The channel page's selection must not replace the dead-man channel.
    mainFrame.channelPageShown = true;
    mainFrame.selectedChannel = 1003;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.cabinTextsFromServer) << " " << c.resetKub << " " << int(c.first)
                                        << " " << int(c.second));
        // Without this a request left by an earlier row could pass for this row's, and the check
        // for no call at all would fail.
        ClearCallLogs();
        JobMessageList message{};
        message.cabinTextsFromServer = c.cabinTextsFromServer;
        full->language.SetJobMessage(message);
        settings.resetKub = c.resetKub;
        full->eas.SetLastAlarmFlags(c.first, c.second);
        EXPECT_EQ(Host().ResetKubDeadMan(), c.expected);
        if (c.acknowledged) {
            EXPECT_EQ(AcknowledgedChannel(), *c.acknowledged);
            EXPECT_EQ(ValueAt<uint16_t>(LastRequest(1, IoPosition::AcknowledgeChannel), 4), 0);
        } else {
            EXPECT_EQ(CallsAnywhere(IoPosition::AcknowledgeChannel), 0);
        }
    }
}

TEST_F(CZentavialAppTest, GroupLogPath)
{
    std::string error;
    ASSERT_TRUE(Server(1).LoadConfigurationText("[paths]\n3 = \\\\ioserver\\GROUPLOG\n", error)) << error;
    Drawing::StringBuffer path(u"before");
    ASSERT_TRUE(Host().GetGroupLogPath(3, path));
    EXPECT_EQ(std::u16string(path.View()), u"\\\\ioserver\\GROUPLOG");

    // A number the configuration does not list makes the call fail and leaves the caller's text as
    // it was, so a fresh text is put in to show that.
    path = Drawing::StringBuffer(u"kept");
    EXPECT_FALSE(Host().GetGroupLogPath(4, path));
    EXPECT_EQ(std::u16string(path.View()), u"kept");
    EXPECT_FALSE(HostWithoutClient().GetGroupLogPath(3, path));
}

TEST_F(CZentavialAppTest, ServerReadsAnswerOneOrZero)
{
    struct Case {
        const char* name;
        int32_t position;
        std::function<int32_t(Drawing::IEditorZentavialApplication&)> call;
    };
    // The calls below capture these buffers by reference and pass matching capacities: 4 records,
    // 12 layout values, 4 rows. A larger count in a call needs a larger array here.
    std::array<_CHANTEXTRECORD, 4> records{};
    std::array<int32_t, 12> layout{};
    std::array<TrendRowRecord, 4> rows{};
    int32_t value = 0;
    int32_t count = 0;
    const IoSystemTime from{2024, 1, 1, 1, 0, 0, 0, 0};
    const IoSystemTime to{};
    const Case cases[] = {
        {"group data", IoPosition::GetGroupData,
         [&](Drawing::IEditorZentavialApplication& h) { return h.GetGroupData(1, 0, 4, records.data(), count); }},
        {"group layout", IoPosition::GetGroupLayout,
         [&](Drawing::IEditorZentavialApplication& h) {
             return h.GetGroupLayout(1, 0, 12, value, layout.data(), count);
         }},
        {"trend memory", IoPosition::GetTrendMemoryData,
         [&](Drawing::IEditorZentavialApplication& h) {
             return h.GetTrendMemoryData(1, from, 4, value, rows.data(), count);
         }},
        {"log storage", IoPosition::GetLogStorageData,
         [&](Drawing::IEditorZentavialApplication& h) {
             return h.GetLogStorageData(1, 0, 12, 0, from, to, value, 4, rows.data(), count);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These reads report 1 for success and 0 for any failure, a missing client included,
        // unlike the channel queries, which have an error code of their own for that.
        EXPECT_EQ(c.call(Host()), 1);
        FailOnEveryServer(c.position);
        EXPECT_EQ(c.call(Host()), 0);
        ClearFailures(c.position);
        EXPECT_EQ(c.call(HostWithoutClient()), 0);
    }

    // The group read carries the language in front of the caller's arguments.
    full->language.SetUseAltLanguage(1);
    ASSERT_EQ(Host().GetGroupData(1, 0, 4, records.data(), count), 1);
    const std::vector<uint8_t> request = LastRequest(1, IoPosition::GetGroupData);
    // The language sits at offset 0 and pushes the caller's arguments back by four bytes: the
    // group is at 4 and the count of 4 at 12.
    EXPECT_EQ(ValueAt<int32_t>(request, 0), 1);
    EXPECT_EQ(ValueAt<int32_t>(request, 4), 1);
    EXPECT_EQ(ValueAt<int32_t>(request, 12), 4);
}

TEST_F(CZentavialAppTest, LogStorageValuesStayInTheirWindowOfTwelve)
{
    struct Case {
        int32_t first;
        int32_t count;
        int32_t sentFirst;
        int32_t sentCount;
    };
    // For a start up to 12 the count is cut so that start plus count does not pass 12. Start 8
    // with 6 values would end at 14, so 4 are asked for; start 12 leaves none, and the request
    // still goes out with a count of 0.
    const Case cases[] = {
        {0, 12, 0, 12}, {2, 5, 2, 5}, {8, 6, 8, 4}, {12, 3, 12, 0}, {15, 3, 12, 3},
    };
    std::array<TrendRowRecord, 2> rows{};
    int32_t result = 0;
    int32_t count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.count);
        ASSERT_EQ(Host().GetLogStorageData(9, c.first, c.count, 0, IoSystemTime{}, IoSystemTime{}, result, 2,
                                           rows.data(), count),
                  1);
        const std::vector<uint8_t> request = LastRequest(1, IoPosition::GetLogStorageData);
        EXPECT_EQ(ValueAt<int32_t>(request, 0), 9);
        EXPECT_EQ(ValueAt<int32_t>(request, 4), c.sentFirst);
        EXPECT_EQ(ValueAt<int32_t>(request, 8), c.sentCount);
    }
}

TEST_F(CZentavialAppTest, MiscellaneousStrings)
{
    // The time value 0 is shown as local time, so the zone has to be fixed first; in a zone west
    // of UTC the same value would read as 31.12.1969.
    TestSupport::TimeZoneGuard zone("UTC");
    EXPECT_EQ(std::u16string(Host().GetMiscellaneousString(0, 0).View()), u"LT");
    mainFrame.dateTimeFormat = u"%d.%m.%Y %H:%M";
    EXPECT_EQ(std::u16string(Host().GetMiscellaneousString(1, 0).View()), u"LT 01.01.1970 00:00");
    EXPECT_EQ(std::u16string(Host().GetMiscellaneousString(2, 0).View()), u"Not Implemented");
}

TEST_F(CZentavialAppTest, DataFolders)
{
    settings.defaultDirFileSelect = "/media/export";
    const AppFolders& folders = full->folders;
    // Kind 2 comes from the settings and the other known kinds from the folders object. Kinds just
    // outside the range, -1 and 6, answer an empty text.
    const std::map<int32_t, std::u16string> expected{
        {-1, u""},
        {0, folders.GroupLog().u16string()},
        {1, folders.HourCounter().u16string()},
        {2, u"/media/export"},
        {3, folders.Mimics().u16string()},
        {4, folders.Snapshots().u16string()},
        {5, folders.TrendingLog().u16string()},
        {6, u""},
    };
    for (const auto& [kind, text] : expected) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(std::u16string(Host().GetDataFolder(kind).View()), text);
    }
    // Guards the comparison above: if these two folders were the same, a mix-up of kinds 0 and 4
    // would go unnoticed.
    EXPECT_NE(folders.GroupLog(), folders.Snapshots());
}

TEST_F(CZentavialAppTest, PatrolTimer)
{
    full->app.SetPatrolTimer(2, {7, 8, 9});
    int32_t status = -1;
    EXPECT_EQ(Host().GetPatrolTimerStatus(status), S_OK);
    EXPECT_EQ(status, 2);
    struct Case {
        int32_t kind;
        HRESULT result;
        int32_t value;
    };
    // The three values answer to kinds 0 to 2. Any other kind fails and also sets the output to 0,
    // which the start value of -1 makes visible.
    const Case cases[] = {{0, S_OK, 7}, {1, S_OK, 8}, {2, S_OK, 9}, {3, E_FAIL, 0}, {-1, E_FAIL, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        int32_t value = -1;
        EXPECT_EQ(Host().GetPatrolTimerValue(c.kind, value), c.result);
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(CZentavialAppTest, MainFrameCommands)
{
    EXPECT_EQ(Host().ExecutePageCommand(6), S_OK);
    EXPECT_EQ(Host().PressTopButton(3), S_OK);
    EXPECT_EQ(Host().AcknowledgeAlarmListAlarms(), S_OK);
    // Page commands pass through with their number, while top button 3 arrives as bar command
    // 1009. The list also fixes the order of the three calls.
    EXPECT_EQ(mainFrame.calls, (std::vector<std::string>{"page 6", "bar 1009", "ack button"}));

    mainFrame.calls.clear();
    // Without the open flag the group becomes the current one at once and no command follows; the
    // argument is kept in the application for the page to fetch.
    Host().RequestGroupPage(7, 3, false);
    EXPECT_EQ(mainFrame.currentGroup, 7);
    EXPECT_EQ(full->app.GroupPageArgument(), 3);
    EXPECT_TRUE(mainFrame.calls.empty());

    // The group-page command the main window runs opens the group asked for.
    Host().RequestGroupPage(9, 4, true);
    // Still 7 from the request before: with the open flag the host notes 9 as the wanted group and
    // posts a command, in that order, and leaves the current group to whoever runs that command.
    EXPECT_EQ(mainFrame.currentGroup, 7);
    EXPECT_EQ(full->app.GroupPageArgument(), 4);
    EXPECT_EQ(mainFrame.calls, (std::vector<std::string>{"want 9", "post 32776"}));

    Host().CancelGroupPageRequest();
    EXPECT_EQ(mainFrame.currentGroup, 0);
}

TEST_F(CZentavialAppTest, ChannelQueries)
{
    std::array<int32_t, CServerConnection::kTagNameMatches> numbers{};
    int32_t count = 0;
    EXPECT_EQ(Host().GetChannelByTagName(0, u"TT1001", -1, numbers.data(), count), 1);
    ASSERT_GE(count, 1);
    EXPECT_EQ(numbers[0], 1001);
    count = 0;
    // The length limits how much of the name counts: the first 6 characters of TT1001xyz are
    // TT1001, which finds the same channel. With -1 the whole text is taken.
    EXPECT_EQ(Host().GetChannelByTagName(0, u"TT1001xyz", 6, numbers.data(), count), 1);
    EXPECT_EQ(numbers[0], 1001);

    _CHANTEXTRECORD record{};
    EXPECT_EQ(Host().GetChannelData(0, 1001, record), 1);
    EXPECT_EQ(ValueAt<int32_t>(LastRequest(1, IoPosition::GetChannelData), 4), 1001);
    FailOnEveryServer(IoPosition::GetChannelData);
    EXPECT_EQ(Host().GetChannelData(0, 1001, record), 0);
    FailOnEveryServer(IoPosition::GetChannelByTagName);
    // A failing server still gives 1 here, whereas the read by channel number turns the same
    // failure into 0, so callers cannot treat the two results alike.
    EXPECT_EQ(Host().GetChannelByTagName(0, u"TT1001", -1, numbers.data(), count), 1);

    EXPECT_EQ(HostWithoutClient().GetChannelByTagName(0, u"TT1001", -1, numbers.data(), count), kNoServerClient);
    EXPECT_EQ(HostWithoutClient().GetChannelData(0, 1001, record), kNoServerClient);
}

TEST_F(CZentavialAppTest, PrintPagesSendsTheStationsPrintSettings)
{
    settings.dlogPrinterNr = 4;
    settings.linePagesPrinterNr = 2;
    settings.displayTagNameChannelNrMode = 1;
    settings.printAlarmColor = 5;
    settings.printNewAlarmBold = 6;
    settings.printNewAlarmColor = 7;
    full->language.SetUseAltLanguage(1);
    struct Case {
        int32_t kind;
        int32_t printer;
    };
    // Kind 12 goes to the printer in dlogPrinterNr and kind 3 to the one in linePagesPrinterNr;
    // the two settings differ so that a wrong choice shows.
    for (const Case& c : {Case{12, 4}, Case{3, 2}}) {
        SCOPED_TRACE(c.kind);
        int32_t job = -1;
        ASSERT_EQ(Host().PrintPages(c.kind, job, 21, 22), S_OK);
        const std::vector<uint8_t> request = LastRequest(1, IoPosition::PrintPages);
        // The copy below takes its length from the request, so it has to match the array's 44
        // bytes exactly before the copy runs.
        ASSERT_EQ(request.size(), 11u * 4u);
        std::array<int32_t, 11> sent{};
        std::memcpy(sent.data(), request.data(), request.size());
        // The caller's two numbers are split up: 21 follows the printer and 22 closes the request,
        // with the station's settings and two zeros between them. The values 5, 6 and 7 differ so
        // that swapped colour and bold fields would be noticed.
        EXPECT_EQ(sent, (std::array<int32_t, 11>{c.kind, c.printer, 21, 1, 1, 5, 6, 7, 0, 0, 22}));
        EXPECT_NE(job, -1);
    }
    int32_t job = 0;
    FailOnEveryServer(IoPosition::PrintPages);
    EXPECT_EQ(Host().PrintPages(3, job, 0, 0), E_FAIL);
    EXPECT_EQ(HostWithoutClient().PrintPages(3, job, 0, 0), E_FAIL);
}

TEST_F(CZentavialAppTest, ChannelSkipNeedsThePermissionAndThePassword)
{
    // Each refusal says whose it is: the station's or the password's.
    settings.allowSkipChannel = 0;
    EXPECT_EQ(Host().SetChannelSkip(1001, 1), E_ACCESSDENIED);
    // The station's permission is tested first, so the operator is not asked for a password that
    // could not help.
    EXPECT_EQ(full->prompt.asks, 0);

    settings.allowSkipChannel = 1;
    full->prompt.accept = false;
    EXPECT_EQ(Host().SetChannelSkip(1001, 1), E_ABORT);
    EXPECT_EQ(full->prompt.asks, 1);
    EXPECT_EQ(CallsAnywhere(IoPosition::SetChannelSkip), 0);

    full->prompt.accept = true;
    // 0x301 is sent as 1: what lies above the low byte of the argument does not reach the server.
    ASSERT_EQ(Host().SetChannelSkip(1001, 0x301), S_OK);
    const std::vector<uint8_t> request = LastRequest(1, IoPosition::SetChannelSkip);
    EXPECT_EQ(ValueAt<int32_t>(request, 0), 1001);
    EXPECT_EQ(ValueAt<int32_t>(request, 4), 1);

    FailOnEveryServer(IoPosition::SetChannelSkip);
    EXPECT_EQ(Host().SetChannelSkip(1001, 0), E_FAIL);
}

TEST_F(CZentavialAppTest, StopHornAnswersOkWhateverTheServerSays)
{
    // Stops the horn on the server and in the main frame. The result is S_OK even with a failing
    // server or without a client, so callers cannot learn from it whether the server stopped its
    // horn.
    EXPECT_EQ(Host().RequestStopHorn(), S_OK);
    EXPECT_EQ(CallsOf(1, IoPosition::StopHorn), 1);
    EXPECT_EQ(mainFrame.localHornStops, 1);
    FailOnEveryServer(IoPosition::StopHorn);
    EXPECT_EQ(Host().RequestStopHorn(), S_OK);
    EXPECT_EQ(HostWithoutClient().RequestStopHorn(), S_OK);
}

TEST_F(CZentavialAppTest, TopButtons)
{
    // Descriptions are stored from 0 and buttons counted from 1, so entry 0 belongs to button 1,
    // and button 0 has no text.
    full->eas.SetTopButtonDescription(0, u"Engine");
    EXPECT_EQ(std::u16string(Host().GetTopButtonDescription(1).View()), u"Engine");
    EXPECT_EQ(std::u16string(Host().GetTopButtonDescription(0).View()), u"");

    mainFrame.topButtons[2] = {1, 0, 1};
    struct Case {
        int32_t button;
        int32_t kind;
        bool expected;
    };
    // Button 3 reads record 2, whose flags {1, 0, 1} answer true for kinds 0 and 1 and false for
    // kind 2. Kind 3 is unknown and button 4 has no record, so both are false. Turning the flags
    // round to {0, 1, 0} below makes kind 2 true.
    const Case cases[] = {{3, 0, true}, {3, 1, true}, {3, 2, false}, {3, 3, false}, {4, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " " << c.kind);
        EXPECT_EQ(Host().GetTopButtonState(c.button, c.kind), c.expected);
    }
    mainFrame.topButtons[2] = {0, 1, 0};
    EXPECT_TRUE(Host().GetTopButtonState(3, 2));
}

TEST_F(CZentavialAppTest, TablesTheHostHandsOut)
{
    TestSupport::RecordingFatalReporter reports;
    EXPECT_TRUE(Host().GetLockedChannels().empty());
    // Compares addresses: both calls must hand out the same table, not a copy made for each call.
    EXPECT_EQ(&Host().GetLockedChannels(), &Host().GetLockedChannels());

    // Starts with a stale entry to show that the map is emptied even though the call answers
    // false.
    Drawing::IEditorZentavialApplication::SharedObjectMap objects{{u"stale", 1}};
    EXPECT_FALSE(Host().GetSharedObjects(nullptr, objects, 0));
    EXPECT_TRUE(objects.empty());
    EXPECT_TRUE(reports.Empty());
    // A name filter is not supported and gets reported; the text expected is the condition that
    // was checked.
    Host().GetSharedObjects(u"name", objects, 0);
    EXPECT_EQ(reports.Expressions(), std::vector<std::u16string>{u"nameFilterOrNull == nullptr"});

    EXPECT_TRUE(Host().GetChannelListEntries().empty());
    // Resetting a key that does not exist is reported as well, the second report in this test, and
    // must not create an empty entry for it.
    Host().ResetChannelListEntry(1.5f);
    EXPECT_EQ(reports.Expressions().size(), 2u);
    EXPECT_TRUE(Host().GetChannelListEntries().empty());
}

TEST_F(CZentavialAppTest, RemovableDrives)
{
    full->drives.roots = {u"/media/stick", u"/media/card"};
    // One entry is there beforehand: the drives are added behind it, which makes three, and the
    // caller's own entry stays first.
    std::vector<Drawing::StringBuffer> drives{Drawing::StringBuffer(u"/before")};
    ASSERT_TRUE(Host().GetRemovableDrives(drives));
    ASSERT_EQ(drives.size(), 3u);
    EXPECT_EQ(std::u16string(drives[0].View()), u"/before");
    EXPECT_EQ(std::u16string(drives[2].View()), u"/media/card");

    full->drives.readable = false;
    EXPECT_FALSE(Host().GetRemovableDrives(drives));
    CZentavialApp bare;
    EXPECT_FALSE(static_cast<Drawing::IEditorZentavialApplication&>(bare).GetRemovableDrives(drives));
}

} // namespace

namespace {

// Before start-up hands its services over, and after exit takes them back,
// every host call answers as it would with nothing to ask; only the folders
// come and go on their own.
TEST_F(CZentavialAppTest, BeforeStartAndAfterExitEveryCallAnswersAsWithNothingToAsk)
{
    // Permissions, a top button and a drive are all set up, so a service that was still being
    // asked would show up as a different answer.
    settings.allowSkipChannel = 1;
    settings.allowAck = 1;
    settings.allowCall = 1;
    mainFrame.topButtons[0] = {1, 1, 1};
    full->drives.roots = {u"/media/usb0"};
    CZentavialApp notStarted;
    // Starts out with the same services as the running application and then gives them up. The
    // check on the running one below shows that stopping this one does not take them from it.
    CZentavialApp stopped(*full->app.Started(), &full->folders);
    stopped.StopServices();
    stopped.SetFolders(nullptr);
    ASSERT_NE(full->app.Started(), nullptr);
    EXPECT_EQ(notStarted.Started(), nullptr);
    EXPECT_EQ(stopped.Started(), nullptr);

    for (CZentavialApp* app : {&notStarted, &stopped}) {
        SCOPED_TRACE(app == &notStarted ? "not started" : "stopped");
        Drawing::IEditorZentavialApplication& host = *app;
        // Emptied for each application, as the check near the end of the loop expects that no
        // command reached the main frame.
        mainFrame.calls.clear();
        std::array<GroupListEntry, kGroupListCapacity> groups{};
        std::array<int32_t, 4> numbers{};
        std::vector<Drawing::StringBuffer> drives;
        _CHANTEXTRECORD record{};
        int32_t count = 0;
        int32_t job = 0;
        Drawing::StringBuffer path;

        EXPECT_EQ(host.GetScreenNumber(), 1);
        EXPECT_EQ(host.GetClientId(), 0);
        EXPECT_EQ(host.GetDimmingThemeIndex(), 0);
        EXPECT_FALSE(host.IsChannelOperationAllowed(2));
        EXPECT_EQ(host.AcknowledgeChannel(1001), E_FAIL);
        EXPECT_EQ(host.CallCabinPanel(5), E_FAIL);
        EXPECT_EQ(host.SelectCabinPanel(0, 6), E_FAIL);
        EXPECT_EQ(host.AcceptUnattendedCabin(1), E_FAIL);
        EXPECT_FALSE(host.EnumGroups(0, count, groups.data()));
        EXPECT_FALSE(host.TestGroupFlag(1, 0));
        EXPECT_TRUE(host.GetCabinDescription(1).View().empty());
        EXPECT_FALSE(host.IsKubDeadManActive());
        EXPECT_EQ(std::u16string(host.GetKubDeadManDescription().View()), u"KUB DeadMan");
        EXPECT_FALSE(host.GetGroupLogPath(3, path));
        EXPECT_EQ(host.GetGroupData(3, 0, 1, &record, count), 0);
        EXPECT_TRUE(host.GetMiscellaneousString(0, 0).View().empty());
        EXPECT_TRUE(host.GetDataFolder(3).View().empty());
        // Commands to the main frame answer S_OK even with no frame to carry them out; only the
        // empty call list at the end shows that nothing happened.
        EXPECT_EQ(host.ExecutePageCommand(4), S_OK);
        EXPECT_EQ(host.PressTopButton(1), S_OK);
        EXPECT_EQ(host.ResetKubDeadMan(), E_FAIL);
        EXPECT_EQ(host.AcknowledgeAlarmListAlarms(), S_OK);
        EXPECT_EQ(host.GetChannelByTagName(0, u"TT1001", -1, numbers.data(), count), kNoServerClient);
        EXPECT_EQ(host.GetChannelData(0, 1001, record), kNoServerClient);
        EXPECT_EQ(host.SetDimmingTheme(1), S_OK);
        EXPECT_EQ(host.PrintPages(3, job, 0, 0), E_FAIL);
        // E_FAIL, not the E_ACCESSDENIED of a missing permission, although the setting allows
        // skipping: without services there is no permission to consult.
        EXPECT_EQ(host.SetChannelSkip(1001, 1), E_FAIL);
        EXPECT_EQ(host.RequestStopHorn(), S_OK);
        EXPECT_TRUE(host.GetTopButtonDescription(1).View().empty());
        EXPECT_FALSE(host.GetTopButtonState(1, 0));
        // The page argument and the selected channel are held by the application itself, so they
        // are kept without any services, while the group request sends nothing to the main frame.
        host.RequestGroupPage(5, 2, true);
        EXPECT_EQ(app->GroupPageArgument(), 2);
        host.SetSelectedChannel(1003);
        EXPECT_EQ(app->SelectedChannel(), 1003);
        EXPECT_FALSE(host.GetRemovableDrives(drives));
        EXPECT_TRUE(drives.empty());
        EXPECT_EQ(mainFrame.calls, std::vector<std::string>{});
        EXPECT_EQ(app->Started(), nullptr);
        EXPECT_EQ(app->Folders(), nullptr);
    }
}

// The folders are there from the start of start-up, before the services.
TEST_F(CZentavialAppTest, FoldersBeforeTheServices)
{
    // Folders are set on their own, apart from the services, so a folder question is answered
    // while Started() is still null.
    CZentavialApp app;
    app.SetFolders(&full->folders);
    Drawing::IEditorZentavialApplication& host = app;
    EXPECT_EQ(std::u16string(host.GetDataFolder(3).View()), full->folders.Mimics().u16string());
    EXPECT_EQ(app.Folders(), &full->folders);
    EXPECT_EQ(app.Started(), nullptr);
}

} // namespace
