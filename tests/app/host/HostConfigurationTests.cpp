/*
 * Checks how a station refills its table configuration, group list and group and page positions
 * from a simulated server and a local SQLite database, and how the overview reads copy them out.
 * The fixture hands its services to HostConfiguration with each call, so a test can load, change
 * the server or the database, and load again with the same object. Results are checked in the
 * configuration itself and in the show and acknowledge tables of the two wrapper services. Several
 * tests load good data first and then make a read fail, because the last whole data has to
 * survive. Some reads also go through CZentavialApp to show that it passes them on.
 */
#include "app/host/HostConfiguration.h"

#include "app/ClientTables.h"

#include "app/CZentavialApp.h"
#include "app/FakeTextItems.h"
#include "app/ServerCallFakes.h"
#include "app/TestAppServices.h"
#include "app/servers/AcknowledgeRequests.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/ConfigDatabase.h"
#include "app/station/ConfigDatabaseAccess.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "connection/RoleMethodsFixture.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The status the simulated servers are made to answer with when a test wants a read to fail.
constexpr int32_t kFailedStatus = 5;
// Matches the ClientIndex 2 in the SQL texts, so rows with index 1 or 3 belong to other screens
// and must be ignored.
constexpr int32_t kScreen = 2;
// Expected as the client id in the table reads. The SQL texts spell the station's id out as 101
// and do not follow this constant.
constexpr int32_t kClientId = ConfigDatabaseAccess::kMainServerClientId;
// Offsets of the in parameters of _GetTableConfigData as the wire carries them.
constexpr std::size_t kTableClientIdOffset = 0;
constexpr std::size_t kTableScreenOffset = 4;
// The four bytes between the screen and this index are not looked at by the tests.
constexpr std::size_t kTableFirstIndexOffset = 12;

// Copies a T out of the bytes, so the offset need not be aligned. A buffer that is too short
// records a failure and yields a zeroed T, and the test carries on, so one bad request does not
// hide the checks after it.
template <class T>
T ValueAt(const std::vector<uint8_t>& bytes, std::size_t offset)
{
    T value{};
    EXPECT_GE(bytes.size(), offset + sizeof(T));
    if (bytes.size() >= offset + sizeof(T))
        std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// Does not grow or check the buffer: the caller has to size it so that offset plus sizeof(T) fits.
template <class T>
void PutAt(std::vector<uint8_t>& bytes, std::size_t offset, const T& value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

// Refills and overview reads against the simulated server on slot 1, with
// a configuration database of this station in the test folder.
class HostConfigurationTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        RoleMethodsFixture::SetUp();
        Start({1});
        // Config.db does not exist after SetUp. A test that needs it makes it through ExecuteSql,
        // and one test depends on its absence.
        database = std::make_unique<ConfigDatabaseAccess>(
            ConfigDatabaseAccess::Station{.computerName = "PC1",
                                          .clientName = "PC1/SCREEN2",
                                          .localSetupFolder = folder / "SETUP",
                                          .stationIniFile = folder / "station.ini",
                                          .shareRoot = folder / "shares"},
            texts, ConfigDatabaseAccess::Services{*connection, unwatched.serverAddresses, nullptr, {}});
        // Set before SetClientID, so that the id is chosen for a main server and agrees with
        // kClientId and the SQL rows.
        database->SetServerMachineFlags(ServerMachineFlags{.mainServerPc = true});
        database->SetClientID();
        serverCalls = std::make_unique<ServerCallWrappers>(
            settings,
            ServerCallWrappers::Services{*connection, unwatched.mainFrame, unwatched.easPanel, unwatched.panelPc,
                                         permissions});
        acknowledge = std::make_unique<AcknowledgeRequests>(
            settings,
            AcknowledgeRequests::Services{*connection, unwatched.mainFrame, unwatched.easPanel, permissions,
                                          unwatched.password});
    }
    void TearDown() override
    {
        // The wrappers and the database object were given the connection by reference, so they go
        // before the base fixture takes it down.
        acknowledge.reset();
        serverCalls.reset();
        database.reset();
        RoleMethodsFixture::TearDown();
    }

    // Returns a new bundle of raw pointers each time, so a test can take a copy and null one
    // service without affecting later calls. The language flag is 1 so that it can be recognised
    // in the page list request.
    HostConfiguration::Services Services()
    {
        return HostConfiguration::Services{.connection = connection.get(),
                                           .localGroups = &localGroups,
                                           .configDatabase = database.get(),
                                           .serverCalls = serverCalls.get(),
                                           .acknowledge = acknowledge.get(),
                                           .screenNumber = kScreen,
                                           .useAltLanguage = 1};
    }

    // Covers slots 1 to 3 although only slot 1 is started, so that a read which turned to another
    // server would find no good answer there either.
    void FailOnEveryServer(int32_t position)
    {
        for (int32_t slot = 1; slot <= 3; ++slot)
            Server(slot).SetForcedStatus(position, kFailedStatus, IoServerSimulator::ForcedMode::AfterApplying);
    }

    // The test channels with these groups in place of group 1.
    void LoadGroups(const std::string& groupSections)
    {
        // Binary mode keeps the line ends as they are in the file, since the group section below
        // is searched byte for byte.
        std::ifstream in(ZV_TEST_DATA_DIR "/ioserver/channels.txt", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string channels = text.str();
        const std::string groupOne = "[group 1]\nchannels = 1001 1002 1003\n";
        const std::size_t at = channels.find(groupOne);
        // The section has to be in the file exactly as written above. An ASSERT in a helper leaves
        // only the helper, so the calling test continues with the old channels and fails later as
        // well.
        ASSERT_NE(at, std::string::npos);
        channels.replace(at, groupOne.size(), groupSections);
        std::string error;
        ASSERT_TRUE(Server(1).LoadChannelText(channels, error)) << error;
    }

    void LoadConfiguration(const std::string& text)
    {
        std::string error;
        ASSERT_TRUE(Server(1).LoadConfigurationText(text, error)) << error;
    }

    std::filesystem::path DatabaseFile() const { return folder / "SETUP" / "Config.db"; }

    // Runs SQL on the station's database, making the file when it is missing.
    void ExecuteSql(const std::string& sql)
    {
        // sqlite3_open creates a missing file but not the folders above it.
        std::filesystem::create_directories(DatabaseFile().parent_path());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(DatabaseFile().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        const int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        // The message is copied before SQLite's buffer is freed, and the handle is closed before
        // the ASSERT below, which returns from the function on failure and would otherwise leave
        // the database open.
        const std::string message = error != nullptr ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(result, SQLITE_OK) << message;
    }

    // May run after a test has made one of the tables itself; that table then keeps the test's own
    // columns.
    void MakeDatabase() { ExecuteSql(ClientTablesSql()); }

    StationSettings settings;
    HostConfiguration::LocalGroupTable localGroups{};
    FakeTextItems texts;
    std::unique_ptr<ConfigDatabaseAccess> database;
    servercalls_test::UnwatchedServices unwatched;
    // Uses settings in its initializer, so it has to stay declared after it: members are
    // initialized in declaration order.
    StationPermissions permissions{settings, nullptr};
    std::unique_ptr<ServerCallWrappers> serverCalls;
    std::unique_ptr<AcknowledgeRequests> acknowledge;
    HostConfiguration configuration;
};

// Entry i gets the value i times 10, so Entry299 holds 2990 and a value that ended up under the
// wrong name is noticed.
std::string TableSection(int entries)
{
    std::string text = "[table]\n";
    for (int i = 0; i < entries; ++i)
        text += "Entry" + std::to_string(i) + " = " + std::to_string(i * 10) + "\n";
    return text;
}

// --- table configuration ---

TEST_F(HostConfigurationTest, TableConfigReadsPageByPageUpToTheServersTotal)
{
    // More entries than one read carries; a repeated name keeps its first value.
    LoadConfiguration(TableSection(300) + "Entry5 = 7777\n");
    ASSERT_TRUE(configuration.ReloadTableConfig(Services()));

    const HostConfiguration::TableConfigMap& table = configuration.GetTableConfig();
    EXPECT_EQ(table.size(), 300u);
    EXPECT_EQ(table.at(u"Entry0"), 0);
    EXPECT_EQ(table.at(u"Entry299"), 2990);
    EXPECT_EQ(table.at(u"Entry5"), 50);

    std::vector<int32_t> firstIndices;
    for (const auto& call : Server(1).CallLog()) {
        if (call.position != IoPosition::GetTableConfigData)
            continue;
        firstIndices.push_back(ValueAt<int32_t>(call.request, kTableFirstIndexOffset));
        EXPECT_EQ(ValueAt<int32_t>(call.request, kTableClientIdOffset), kClientId);
        EXPECT_EQ(ValueAt<int32_t>(call.request, kTableScreenOffset), kScreen);
    }
    // Two reads, the second starting one page further on. This holds while the 300 entries need
    // more than one page but not more than two.
    EXPECT_EQ(firstIndices, (std::vector<int32_t>{0, CServerConnection::kTableConfigEntriesPerCall}));
}

TEST_F(HostConfigurationTest, TableConfigReloadEndsOnAnAnswerWithoutEntriesAndKeepsTheLastWholeTable)
{
    LoadConfiguration(TableSection(3));
    ASSERT_TRUE(configuration.ReloadTableConfig(Services()));
    ASSERT_EQ(configuration.GetTableConfig().size(), 3u);

    // A server that claims 1000 entries but answers none: one read, the
    // reload is not done, and the entries of the last reload stay.
    std::vector<uint8_t> empty(4 + CServerConnection::kTableConfigEntriesPerCall * sizeof(TableConfigEntry) + 4, 0);
    // Only the claimed total at the front is set; the rest stays zero, so the reply carries no
    // entries. A reload that looped until it had 1000 entries would never end on such an answer.
    PutAt(empty, 0, int32_t{1000});
    Server(1).SetScriptedReply(IoPosition::GetTableConfigData, empty);
    ClearCallLogs();
    EXPECT_FALSE(configuration.ReloadTableConfig(Services()));
    EXPECT_EQ(CallsOf(1, IoPosition::GetTableConfigData), 1);
    EXPECT_EQ(configuration.GetTableConfig().size(), 3u);
}

TEST_F(HostConfigurationTest, TableConfigReloadGivesUpAfterFiveFailedReadsAndKeepsTheLastWholeTable)
{
    LoadConfiguration(TableSection(300));
    FailOnEveryServer(IoPosition::GetTableConfigData);
    EXPECT_FALSE(configuration.ReloadTableConfig(Services()));
    // The same first page is tried five times before the reload gives up. No table was loaded
    // earlier, so the kept one is empty.
    EXPECT_EQ(CallsOf(1, IoPosition::GetTableConfigData), 5);
    EXPECT_TRUE(configuration.GetTableConfig().empty());

    for (int32_t slot = 1; slot <= 3; ++slot)
        Server(slot).ClearForcedStatus(IoPosition::GetTableConfigData);
    ASSERT_TRUE(configuration.ReloadTableConfig(Services()));
    ASSERT_EQ(configuration.GetTableConfig().size(), 300u);

    // Failures after a good read, or everywhere: the last whole table stays.
    LoadConfiguration(TableSection(301));
    // Lets one read through and fails the ones after it, so the first page of the new table does
    // arrive.
    for (int32_t slot = 1; slot <= 3; ++slot)
        Server(slot).SetForcedStatusAfter(IoPosition::GetTableConfigData, kFailedStatus, 1,
                                          IoServerSimulator::ForcedMode::AfterApplying);
    ClearCallLogs();
    EXPECT_FALSE(configuration.ReloadTableConfig(Services()));
    // One good read and then five failed ones. The size of 300 below shows that the page already
    // read did not replace the table in use.
    EXPECT_EQ(CallsOf(1, IoPosition::GetTableConfigData), 6);
    EXPECT_EQ(configuration.GetTableConfig().size(), 300u);
    FailOnEveryServer(IoPosition::GetTableConfigData);
    EXPECT_FALSE(configuration.ReloadTableConfig(Services()));
    EXPECT_EQ(configuration.GetTableConfig().size(), 300u);

    // Without a connection the reload fails as well, and the table still keeps its entries.
    HostConfiguration::Services withoutClient = Services();
    withoutClient.connection = nullptr;
    EXPECT_FALSE(configuration.ReloadTableConfig(withoutClient));
    EXPECT_EQ(configuration.GetTableConfig().size(), 300u);
    EXPECT_EQ(configuration.GetTableConfig().at(u"Entry299"), 2990);
}

// --- local group list ---

TEST_F(HostConfigurationTest, ServerGroupsFillTheLocalListThatLocalEnumGroupsReads)
{
    LoadGroups("[group 3]\nchannels = 1001\n[group 7]\nchannels = 1002 1003\n[group 9]\nchannels = 1004\n");
    TestAppServices services(connection.get());
    services.screenNumber = kScreen;
    CZentavialApp app(services.Started());
    std::array<GroupListEntry, kGroupListCapacity> entries{};
    // A value no list can have, to show that a failed EnumGroups leaves the caller's count alone.
    int32_t count = -1;
    EXPECT_FALSE(app.EnumGroups(1, count, entries.data())) << "nothing loaded yet";
    EXPECT_EQ(count, -1);

    ASSERT_TRUE(app.LoadServerGroups());
    // The refill asks with its own selector in the first parameter, which tells it apart from an
    // ordinary group read.
    EXPECT_EQ(ValueAt<int32_t>(LastRequest(1, IoPosition::EnumGroups), 0), HostConfiguration::kLocalCopySelector);
    ASSERT_TRUE(app.EnumGroups(1, count, entries.data()));
    ASSERT_EQ(count, 3);
    // The entries are packed from the front in spite of the gaps in the numbers: groups 3, 7 and 9
    // sit at indices 0, 1 and 2.
    EXPECT_EQ(entries[0].groupNumber, 3);
    EXPECT_EQ(entries[1].groupNumber, 7);
    EXPECT_EQ(entries[2].groupNumber, 9);
    EXPECT_EQ(std::u16string(entries[1].name), u"Group 7");

    // A shorter list leaves no group of the longer one behind.
    LoadGroups("[group 4]\nchannels = 1001\n");
    ASSERT_TRUE(app.LoadServerGroups());
    ASSERT_TRUE(app.EnumGroups(1, count, entries.data()));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(entries[0].groupNumber, 4);

    // A failed read keeps the whole list.
    LoadGroups("[group 4]\nchannels = 1001\n[group 5]\nchannels = 1002\n");
    ASSERT_TRUE(app.LoadServerGroups());
    FailOnEveryServer(IoPosition::EnumGroups);
    EXPECT_FALSE(app.LoadServerGroups());
    // Still answers while the servers fail this very position, which shows that it reads the local
    // copy.
    ASSERT_TRUE(app.EnumGroups(1, count, entries.data()));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(entries[0].groupNumber, 4);
    EXPECT_EQ(entries[1].groupNumber, 5);
}

// --- group and page positions ---

TEST_F(HostConfigurationTest, GroupConfigBuildsTheGroupTablesAndPositions)
{
    // Groups 3 and 7 are on the server; group 9 is listed without channels.
    LoadGroups("[group 3]\nchannels = 1001\n[group 7]\nchannels = 1002\n[group 9]\n");
    // Has to come before LoadGroupConfig, because the present flag of a position depends on the
    // local group list: groups 3 and 7 get 1, and group 9, which has no channels, gets 0.
    ASSERT_TRUE(configuration.LoadServerGroups(Services()));
    MakeDatabase();
    // Number chooses the position and GroupNumber the group that goes into it. The row with group
    // -1 leaves position 2 free, and group 300 keeps position 4 although it lies above the 256
    // groups the server counts.
    ExecuteSql("INSERT INTO CL_Groups (ClientID, ClientIndex, Number, GroupNumber, ShowGroup, AddGroupToDemandLog,"
               " ShowGroupChannel, AckGroup, AckGroupChannel) VALUES"
               " (101, 2, 0, 3, 1, 1, 0, 2, 0),"
               " (101, 1, 0, 8, 3, 0, 0, 3, 0)," // another screen
               " (102, 2, 0, 8, 3, 0, 0, 3, 0)," // another station
               " (101, 2, 1, 7, 4, 0, 1005, 4, 1004),"
               " (101, 2, 2, -1, 3, 1, 0, 3, 0),"
               " (101, 2, 3, 9, 5, 0, 0, -1, 0),"
               " (101, 2, 4, 300, 2, 1, 0, 2, 0),"
               " (101, 2, 5, 7, 2, 0, 0, 1, 0)"); // the later row of a group wins
    ASSERT_TRUE(configuration.LoadGroupConfig(Services()));

    const HostConfiguration::GroupPositions& positions = configuration.GetGroupPositions();
    EXPECT_EQ(positions[0].number, 3);
    EXPECT_EQ(positions[0].present, 1);
    EXPECT_EQ(positions[0].showMode, 1);
    EXPECT_EQ(positions[0].demandLog, 1);
    EXPECT_EQ(positions[0].ackMode, 2);
    EXPECT_EQ(positions[1].number, 7);
    EXPECT_EQ(positions[1].showChannel, 1005);
    EXPECT_EQ(positions[1].ackChannel, 1004);
    EXPECT_EQ(positions[1].present, 1);
    EXPECT_EQ(positions[2].number, -1);
    EXPECT_EQ(positions[3].number, 9);
    EXPECT_EQ(positions[3].present, 0) << "a group without channels";
    EXPECT_EQ(positions[4].number, 300);
    EXPECT_EQ(positions[6].number, -1) << "positions after the rows are free";
    EXPECT_EQ(positions[6].showMode, 0);
    EXPECT_EQ(positions[255].number, -1);

    const GroupTable& show = serverCalls->ShowGroups();
    const GroupTable& ack = acknowledge->GetGroupTable();
    EXPECT_EQ(show.entries[3], 1);
    EXPECT_EQ(ack.entries[3], 2);
    // Group 7 has two rows. The one at position 1 asks for channels 1005 and 1004, but the one at
    // position 5 comes later and leaves 2 and 1 in the tables. Position 1 itself keeps its
    // channels.
    EXPECT_EQ(show.entries[7], 2);
    EXPECT_EQ(ack.entries[7], 1);
    EXPECT_EQ(show.entries[8], 0) << "rows of other screens and stations";
    EXPECT_EQ(show.entries[9], 0) << "show mode 5 stores nothing";
    EXPECT_EQ(ack.entries[9], 0) << "acknowledge mode -1 stores nothing";
    EXPECT_EQ(show.entries[255], 0);

    // By channel: the table holds the deciding channel.
    ExecuteSql("DELETE FROM CL_Groups; INSERT INTO CL_Groups (ClientID, ClientIndex, Number, GroupNumber, ShowGroup,"
               " ShowGroupChannel, AckGroup, AckGroupChannel) VALUES (101, 2, 0, 7, 4, 1005, 4, 1004)");
    // With only one row left for group 7, mode 4 takes effect in both tables and stores the
    // channel numbers in place of a mode.
    ASSERT_TRUE(configuration.LoadGroupConfig(Services()));
    EXPECT_EQ(serverCalls->ShowGroups().entries[7], 1005);
    EXPECT_EQ(acknowledge->GetGroupTable().entries[7], 1004);
    EXPECT_EQ(serverCalls->ShowGroups().entries[3], 0) << "the tables are rebuilt as a whole";
    // Position 1 held group 7 after the first load. Its row is gone, so the reload has to free it
    // and not just overwrite position 0.
    EXPECT_EQ(configuration.GetGroupPositions()[1].number, -1);
}

TEST_F(HostConfigurationTest, GroupConfigWithoutADatabaseChangesNothing)
{
    GroupTable shown{};
    // Put in by hand, so that a load which cleared or rebuilt the tables before noticing the
    // missing database would be caught.
    shown.entries[4] = 3;
    serverCalls->SetShowGroups(shown);
    configuration.GetGroupPositions()[0].number = 4;
    EXPECT_FALSE(configuration.LoadGroupConfig(Services()));
    // A plain sqlite3_open would leave a new file behind, so a failed load must not create the
    // database as a side effect.
    EXPECT_FALSE(std::filesystem::exists(DatabaseFile()));
    EXPECT_EQ(serverCalls->ShowGroups().entries[4], 3);
    EXPECT_EQ(configuration.GetGroupPositions()[0].number, 4);
    EXPECT_FALSE(configuration.LoadPageConfig(Services()));

    HostConfiguration::Services withoutDatabase = Services();
    withoutDatabase.configDatabase = nullptr;
    EXPECT_FALSE(configuration.LoadGroupConfig(withoutDatabase));
    EXPECT_FALSE(configuration.LoadPageConfig(withoutDatabase));
}

// The server shows and acknowledges by the group tables: a CL_Groups that
// can no longer be read keeps the last whole tables, and says why.
TEST_F(HostConfigurationTest, AGroupReadThatFailsKeepsTheTablesItHad)
{
    MakeDatabase();
    ExecuteSql("INSERT INTO CL_Groups (ClientID, ClientIndex, Number, GroupNumber, ShowGroup, AddGroupToDemandLog,"
               " ShowGroupChannel, AckGroup, AckGroupChannel) VALUES (101, 2, 0, 3, 1, 1, 0, 2, 0)");
    ASSERT_TRUE(configuration.LoadGroupConfig(Services()));
    EXPECT_TRUE(configuration.LastError().empty());
    // The new table lacks GroupNumber and the mode columns, so SQLite rejects the query when it is
    // prepared and no row is read at all. The test after this one covers a failure between rows.
    ExecuteSql("DROP TABLE CL_Groups; CREATE TABLE CL_Groups (ClientID, ClientIndex, Number)");
    EXPECT_FALSE(configuration.LoadGroupConfig(Services()));
    EXPECT_NE(configuration.LastError().find("no such column"), std::string::npos) << configuration.LastError();
    EXPECT_EQ(serverCalls->ShowGroups().entries[3], 1);
    EXPECT_EQ(acknowledge->GetGroupTable().entries[3], 2);
    EXPECT_EQ(configuration.GetGroupPositions()[0].number, 3);
}

// A read that breaks off in the middle of the rows (here at a row whose
// value the database cannot compute) keeps the last whole positions and
// tables: the group pages and the page cycle step as before, and the server
// goes on showing and acknowledging by the same groups.
TEST_F(HostConfigurationTest, AReadThatBreaksOffKeepsTheLastWholePositions)
{
    MakeDatabase();
    ExecuteSql("INSERT INTO CL_Groups (ClientID, ClientIndex, Number, GroupNumber, ShowGroup, AddGroupToDemandLog,"
               " ShowGroupChannel, AckGroup, AckGroupChannel) VALUES (101, 2, 0, 3, 1, 1, 0, 2, 0),"
               " (101, 2, 1, 4, 1, 0, 0, 1, 0)");
    ExecuteSql("INSERT INTO CL_Mimics (ClientID, ClientIndex, Number, MimicNumber, AllowControl, Level, LockChannel)"
               " VALUES (101, 2, 0, 7, 1, 2, 0), (101, 2, 1, 8, 1, 2, 0)");
    ASSERT_TRUE(configuration.LoadGroupConfig(Services()));
    ASSERT_TRUE(configuration.LoadPageConfig(Services()));

    // New rows whose first reads and whose second breaks off: a computed
    // column, rewritten once the rows are in, overflows on the second row.
    const auto computed = [](const char* table, const char* columns, const char* value) {
        // Number 0 gives 0. For Number 1, VALUE 0 gives abs(-9223372036854775807), which fits into
        // 64 bits; VALUE 1 gives abs(-9223372036854775808), whose positive counterpart does not
        // fit, so SQLite reports an integer overflow. A VIRTUAL column is computed when it is
        // read, so the error comes up during the load.
        return std::string("CREATE TABLE ") + table + " (" + columns + ", " + value
            + " AS (CASE WHEN Number = 1 THEN abs(-9223372036854775807 - VALUE) ELSE 0 END) VIRTUAL)";
    };
    const char* groupColumns = "ClientID, ClientIndex, Number, GroupNumber, ShowGroup, AddGroupToDemandLog, "
                               "ShowGroupChannel, AckGroupChannel";
    const char* mimicColumns = "ClientID, ClientIndex, Number, MimicNumber, AllowControl, LockChannel";
    const auto schema = [&](const char* table, const char* columns, const char* value, const char* overflow) {
        std::string sql = computed(table, columns, value);
        // Replaces the first match, with 5 as the length of the placeholder, so no table or column
        // name in front of it may contain VALUE in capitals.
        sql.replace(sql.find("VALUE"), 5, overflow);
        return sql;
    };
    // AckGroup and Level are missing from the inserts because SQLite does not accept values for
    // generated columns.
    ExecuteSql("DROP TABLE CL_Groups; DROP TABLE CL_Mimics;" + schema("CL_Groups", groupColumns, "AckGroup", "0") + ";"
               + schema("CL_Mimics", mimicColumns, "Level", "0")
               + ";"
                 "INSERT INTO CL_Groups (ClientID, ClientIndex, Number, GroupNumber, ShowGroup, AddGroupToDemandLog,"
                 " ShowGroupChannel, AckGroupChannel) VALUES (101, 2, 0, 5, 2, 0, 0, 0), (101, 2, 1, 6, 2, 0, 0, 0);"
                 "INSERT INTO CL_Mimics (ClientID, ClientIndex, Number, MimicNumber, AllowControl, LockChannel)"
                 " VALUES (101, 2, 0, 9, 0, 0), (101, 2, 1, 10, 0, 0);");
    // With writable_schema on, the stored CREATE TABLE text can be changed without touching the
    // rows. The text may stand between single quotes because it contains none itself. ExecuteSql
    // closes its connection, so one opened later parses the changed definition.
    ExecuteSql("PRAGMA writable_schema = ON;"
               "UPDATE sqlite_schema SET sql = '"
               + schema("CL_Groups", groupColumns, "AckGroup", "1")
               + "' WHERE name = 'CL_Groups';"
                 "UPDATE sqlite_schema SET sql = '"
               + schema("CL_Mimics", mimicColumns, "Level", "1") + "' WHERE name = 'CL_Mimics';");

    EXPECT_FALSE(configuration.LoadGroupConfig(Services()));
    EXPECT_NE(configuration.LastError().find("overflow"), std::string::npos) << configuration.LastError();
    EXPECT_FALSE(configuration.LoadPageConfig(Services()));
    // The first new row, group 5 at position 0, can be read. Finding group 3 there shows that rows
    // are gathered aside and taken over only after the last one has been read.
    EXPECT_EQ(configuration.GetGroupPositions()[0].number, 3);
    EXPECT_EQ(configuration.GetGroupPositions()[1].number, 4);
    EXPECT_EQ(serverCalls->ShowGroups().entries[3], 1);
    EXPECT_EQ(serverCalls->ShowGroups().entries[5], 0);
    EXPECT_EQ(configuration.GetPagePositions()[0].number, 7);
    EXPECT_EQ(configuration.GetPagePositions()[0].level, 2);
    EXPECT_EQ(configuration.GetPagePositions()[1].number, 8);
}

TEST_F(HostConfigurationTest, PageConfigReadsTheFirst640RowsOfThisClient)
{
    // Made without the columns' defaults, so a level cell may be empty.
    ExecuteSql("CREATE TABLE CL_Mimics (ClientID, ClientIndex, Number, MimicNumber, AllowControl, Level,"
               " LockChannel)");
    MakeDatabase();
    // One transaction around the inserts spares SQLite a commit to disk for each of the 700 rows.
    std::string sql = "BEGIN;";
    // Row n holds page n + 1, except row 1, which holds page 0. Row 2 therefore has page 3 and row
    // 639 has page 640, the last one that fits; rows 640 to 699 are surplus.
    for (int row = 0; row < 700; ++row) {
        sql += "INSERT INTO CL_Mimics (ClientID, ClientIndex, Number, MimicNumber, AllowControl, Level, LockChannel)"
               " VALUES (101, 2, "
            + std::to_string(row) + ", " + std::to_string(row == 1 ? 0 : row + 1) + ", 1, 2, 1001);";
    }
    sql += "INSERT INTO CL_Mimics (ClientID, ClientIndex, MimicNumber) VALUES (101, 3, 5000);COMMIT;";
    ExecuteSql(sql);
    ExecuteSql("UPDATE CL_Mimics SET Level = NULL WHERE MimicNumber = 3");
    // Left over from an imagined earlier load. The row with page 0 has to clear it, not skip the
    // position.
    configuration.GetPagePositions()[1].number = 99;
    ASSERT_TRUE(configuration.LoadPageConfig(Services()));

    std::vector<PageCycleEntry> pages(3);
    // The result is the size in bytes, 640 positions of 40 bytes each. The vector starts with 3
    // entries to show that the call resizes it.
    EXPECT_EQ(configuration.GetMimicOverviewEntries(pages), 25600);
    ASSERT_EQ(pages.size(), 640u);
    EXPECT_EQ(pages[0].number, 1);
    EXPECT_EQ(pages[0].allowControl, 1);
    EXPECT_EQ(pages[0].lockChannel, 1001);
    EXPECT_EQ(pages[0].showMode, 0);
    EXPECT_EQ(pages[1].number, 0) << "a row without a page leaves its position empty";
    // The database row has level 2, so the 0 shows that the position is emptied as a whole and not
    // only in its number.
    EXPECT_EQ(pages[1].level, 0);
    EXPECT_EQ(pages[2].number, 3) << "and does not shift the next rows";
    // Page 3 had its level set to NULL above. An empty cell gets a value of its own, while page 4
    // in the next position keeps its 2.
    EXPECT_EQ(pages[2].level, ConfigDatabase::kEmptyLevel);
    EXPECT_EQ(pages[639].number, 640);
    EXPECT_EQ(pages[3].level, 2);
}

TEST_F(HostConfigurationTest, OverviewEntriesCopyEveryGroupPosition)
{
    PageCycleEntry& first = configuration.GetGroupPositions()[0];
    first.number = 12;
    first.showMode = 3;
    first.ackChannel = 1002;
    configuration.GetGroupPositions()[255].number = 200;
    // Larger than needed on purpose: the call has to shrink it to the 256 group positions.
    std::vector<PageCycleEntry> groups(1000);
    EXPECT_EQ(configuration.GetGroupOverviewEntries(groups), 10240);
    ASSERT_EQ(groups.size(), 256u);
    // Compares the whole 256 times 40 bytes, so a field that was not copied is noticed even if no
    // expectation names it.
    EXPECT_EQ(std::memcmp(groups.data(), configuration.GetGroupPositions().data(), 10240), 0);
    EXPECT_EQ(groups[1].number, -1) << "positions never loaded are free";

    // The application object hands out the same copies.
    CZentavialApp app;
    // This application object has no started services, so the overview copies need neither a
    // server nor a database.
    app.GetHostConfiguration().GetPagePositions()[639].number = 77;
    Drawing::IEditorZentavialApplication& host = app;
    std::vector<PageCycleEntry> pages;
    EXPECT_EQ(host.GetMimicOverviewEntries(pages), 25600);
    ASSERT_EQ(pages.size(), 640u);
    EXPECT_EQ(pages[639].number, 77);
    EXPECT_EQ(host.GetGroupOverviewEntries(groups), 10240);
}

// --- worker-run reads ---

TEST_F(HostConfigurationTest, GroupOverviewFillsTheThreeMaps)
{
    // The slots differ from the group numbers on purpose, since the map has to be keyed by number.
    // A 0 in the second field keeps group 6 out of the overview, while the 0 in the third field of
    // group 8 does not.
    localGroups[4] = GroupListEntry{3, 1, 1, u"Three"};
    localGroups[5] = GroupListEntry{6, 0, 1, u"Not in use"};
    localGroups[9] = GroupListEntry{8, 1, 0, u"Eight"};
    std::vector<uint8_t> alarmGroups(sizeof(AlarmGroupTable), 0);
    // The reply has no group numbers in it: a record belongs to the group given by its index, so
    // group 3 starts at three times the record size.
    PutAt(alarmGroups, 3 * sizeof(AlarmGroupCounts), AlarmGroupCounts{5, 0, 2});
    PutAt(alarmGroups, 255 * sizeof(AlarmGroupCounts), AlarmGroupCounts{1, 0, 0});
    Server(1).SetScriptedReply(IoPosition::GetAlarmGroups, alarmGroups);
    std::vector<uint8_t> logging(sizeof(GroupLoggingStates), 0);
    PutAt(logging, 8 * sizeof(uint16_t), uint16_t{1});
    Server(1).SetScriptedReply(IoPosition::GetCurrentGroupLogging, logging);

    HostConfiguration::GroupOverviewMap groups;
    HostConfiguration::AlarmGroupMap counts;
    HostConfiguration::GroupLoggingMap states;
    // Keys already there keep their values.
    groups[3] = GroupListEntry{3, 1, 1, u"Kept"};
    // The server's reply says 1 for group 8, so finding 9 afterwards proves that the read inserts
    // but does not overwrite.
    states[8] = 9;
    HostConfiguration::GetGroupOverview(Services(), groups, counts, states);

    // Group 3 was there before and group 8 is added. Group 6 and the unused slots of the table
    // contribute nothing.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(std::u16string(groups.at(3).name), u"Kept");
    EXPECT_EQ(std::u16string(groups.at(8).name), u"Eight");
    ASSERT_EQ(counts.size(), 256u);
    EXPECT_EQ(counts.at(3).unacknowledged, 5);
    EXPECT_EQ(counts.at(3).acknowledgedActive, 2);
    EXPECT_EQ(counts.at(255).unacknowledged, 1);
    EXPECT_EQ(counts.at(4).unacknowledged, 0);
    ASSERT_EQ(states.size(), 256u);
    EXPECT_EQ(states.at(8), 9);
    EXPECT_EQ(states.at(0), 0);
}

TEST_F(HostConfigurationTest, GroupOverviewAfterFailedReadsHoldsZeroes)
{
    localGroups[0] = GroupListEntry{3, 1, 1, u"Three"};
    FailOnEveryServer(IoPosition::GetAlarmGroups);
    FailOnEveryServer(IoPosition::GetCurrentGroupLogging);
    const TestAppServices services(connection.get());
    CZentavialApp app(services.Started());
    app.GetLocalGroupTable() = localGroups;
    Drawing::IEditorZentavialApplication& host = app;

    HostConfiguration::GroupOverviewMap groups;
    HostConfiguration::AlarmGroupMap counts;
    HostConfiguration::GroupLoggingMap states;
    // Both server reads fail, yet the call reports S_OK and the two maps get a key for each of the
    // 256 groups. A caller can look up a group without checking for it but cannot tell a failure
    // from a quiet server by the result.
    EXPECT_EQ(host.GetGroupOverview(groups, counts, states), S_OK);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups.begin()->first, 3);
    ASSERT_EQ(counts.size(), 256u);
    ASSERT_EQ(states.size(), 256u);
    for (int32_t group = 0; group < kAlarmGroupCount; ++group) {
        EXPECT_EQ(counts.at(group).unacknowledged, 0);
        EXPECT_EQ(counts.at(group).acknowledgedActive, 0);
        EXPECT_EQ(states.at(group), 0);
    }
}

TEST_F(HostConfigurationTest, PageListKeepsAtMost256Pages)
{
    std::string pages;
    // Pages are numbered in steps of two, so key and count differ: the 256th page is number 512,
    // which has to be the last key in the map.
    for (int page = 1; page <= 300; ++page)
        pages += "[page " + std::to_string(page * 2) + "]\ntitle = Page " + std::to_string(page) + "\n";
    LoadConfiguration(pages);
    const TestAppServices services(connection.get());
    CZentavialApp app(services.Started());
    Drawing::IEditorZentavialApplication& host = app;

    HostConfiguration::MimicMap map;
    EXPECT_EQ(host.EnumMimics(map), S_OK);
    ASSERT_EQ(map.size(), 256u);
    EXPECT_EQ(map.begin()->first, 2);
    EXPECT_EQ(map.rbegin()->first, 512);
    EXPECT_EQ(map.at(512).pageNumber, 512);

    // The language flag goes with the read.
    HostConfiguration::MimicMap alternative;
    // Called directly because the fixture's Services sets the language flag to 1, which the
    // request has to carry in its first parameter.
    HostConfiguration::EnumMimics(Services(), alternative);
    EXPECT_EQ(ValueAt<int32_t>(LastRequest(1, IoPosition::EnumMimics), 0), 1);
    EXPECT_EQ(alternative.size(), 256u);

    // A failed read adds nothing and leaves what the map held.
    FailOnEveryServer(IoPosition::EnumMimics);
    HostConfiguration::MimicMap failed;
    EXPECT_EQ(host.EnumMimics(failed), S_OK);
    EXPECT_TRUE(failed.empty());
    // Takes one page out, so that a count of 255 after the failed read shows both that nothing was
    // added again and that nothing was cleared.
    map.erase(2);
    EXPECT_EQ(host.EnumMimics(map), S_OK);
    EXPECT_EQ(map.size(), 255u);
    // An application object without started services reports S_OK too and leaves the map empty.
    EXPECT_EQ(CZentavialApp().EnumMimics(failed), S_OK);
    EXPECT_TRUE(failed.empty());
}

} // namespace
