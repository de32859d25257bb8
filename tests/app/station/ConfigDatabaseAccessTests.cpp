/*
 * Runs a ConfigDatabaseAccess against simulated main and back-up servers and checks which
 * Config.db the station uses, how the configuration lock is tested, how edited keys are saved and
 * how the station's ini file is uploaded. A test puts files into the folders that stand for the
 * shares, starts the servers it needs, builds the object with MakeAccess and then looks at the
 * files, the log, the recorded message boxes and the servers' own state. A passed
 * CheckConfigDatabase switches the object to the server's copy; until then it works on the local
 * one.
 */
#include "app/station/ConfigDatabaseAccess.h"

#include "TestSupport/DatabaseNumber.h"
#include "app/ClientTables.h"
#include "app/ServerCallFakes.h"
#include "app/desktop/IPasswordPrompt.h"
#include "app/functions/CFunctionKeyAssignDlg.h"
#include "app/functions/CSetupKeyAssign.h"
#include "app/functions/ClientFunctionCodes.h"
#include "app/station/ConfigDatabase.h"
#include "app/station/ITextItems.h"
#include "app/station/KeyAssignment.h"
#include "connection/IoStatus.h"
#include "connection/ServerConnectionFixture.h"
#include "platform/IMessageBox.h"
#include "platform/Utf.h"

#include <sqlite3.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every text is "T" and its id.
class NumberedTexts : public ITextItems {
public:
    std::u16string TextItem(int32_t textId) const override { return u"T" + platform::ToUtf16(std::to_string(textId)); }
};

// Answers in turn, each answer after running its action (for example a
// lock released while the operator reads the box).
class ScriptedMessageBox : public platform::IMessageBox {
public:
    // One scripted reply. The action, when set, runs before the answer is handed back, so its
    // effect is in place when the caller acts on the answer.
    struct Step {
        int answer = platform::kIdOk;
        std::function<void()> action;
    };
    struct Shown {
        std::u16string text;
        unsigned style = 0;
    };

    int Show(std::u16string_view text, unsigned style) override
    {
        shown.push_back({std::u16string(text), style});
        // A box the test did not script is still recorded and gets Abort, which ends an
        // abort/retry/ignore question where Retry would ask again without end.
        if (steps.empty())
            return platform::kIdAbort;
        // The step is taken out of the list before its action runs, so an action may change steps
        // without touching the one in use.
        Step step = std::move(steps.front());
        steps.erase(steps.begin());
        if (step.action)
            step.action();
        return step.answer;
    }

    std::vector<Step> steps;
    std::vector<Shown> shown;
};

// Returns the bytes unchanged. A file that cannot be opened reads as an empty string, so two
// missing files would compare as equal.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Creates the parent folders as needed and replaces what the file held. An existing file is
// rewritten in place, not exchanged for a new one.
void WriteFile(const std::filesystem::path& path, const std::string& content)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// A configuration database that holds one text, so a copy can be told apart.
void WriteDatabase(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    // An older database has to go first, because CREATE TABLE would fail on the table it already
    // holds.
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The text is placed inside a quoted SQL literal, so it must not contain a single quote.
    const std::string sql = "CREATE TABLE Copy(Name TEXT); INSERT INTO Copy VALUES('" + text + "');";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// The text of a database WriteDatabase made; what is not such a database
// reads as its bytes.
std::string DatabaseText(const std::filesystem::path& path)
{
    sqlite3* db = nullptr;
    std::string text;
    // Read-only, so asking for a missing database does not create one. SQLite looks at the
    // contents no sooner than the first statement needs them, so a damaged file usually passes
    // here and fails at the prepare or step below, which leaves text empty.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT Name FROM Copy", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // The column text belongs to the statement, so it has been copied before this point.
        // Finalizing and closing need no checks: both accept null, and SQLite normally gives out a
        // handle to close even when opening fails.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return text.empty() ? "bytes: " + ReadFile(path) : text;
}

// The id is 110 plus the number at the end of the name: PC07 gives 110 + 7 = 117 and A99 gives
// 209. Without digits at the very end the number counts as 1, so STATION5X and the empty name both
// give 111. A written zero is kept as zero, so X0 gives 110.
TEST(ClientIdTest, TrailingNumberOfTheComputerName)
{
    const std::pair<const char*, int32_t> cases[] = {
        {"PC07", 117}, {"WS3", 113}, {"OPERATOR", 111}, {"STATION5X", 111}, {"BRIDGE12", 122},
        {"7", 117},    {"", 111},    {"A99", 209},      {"X0", 110},
    };
    for (const auto& [name, id] : cases)
        EXPECT_EQ(ConfigDatabaseAccess::ClientIdFromComputerName(name), id) << name;
}

// Main (10.0.0.1) and back-up (10.0.0.2) servers whose shares lie below
// share/, and a station folder with its own SETUP folder.
class ConfigDatabaseAccessTest : public LoggedServerConnectionFixture {
protected:
    void SetUp() override
    {
        LoggedServerConnectionFixture::SetUp();
        shareRoot = folder / "share";
        localSetup = folder / "station" / "SETUP";
        stationIni = folder / "station" / "INIFILES" / "PC07_ZENTAVIAL.INI";
        std::filesystem::create_directories(localSetup);
        WriteFile(stationIni, "[Settings]\nREFRESHTIME=1000\n");
        for (int32_t slot = 1; slot <= 2; ++slot) {
            const std::string share = "\\\\" + AddressText(slot) + "\\";
            std::string error;
            ASSERT_TRUE(Server(slot).LoadConfigurationText(
                "[paths]\n7 = " + share + "SETUP\n9 = " + share + "INI\\\n10 = " + share + "INI2\\\n", error))
                << error;
        }
    }

    // Builds the object for the station PC07 with the fixture's fakes behind it. The default is a
    // plain client with a back-up server; flags make it a server machine, and "none" as the
    // address stands for having no back-up. Each call sets the fixture's address table again, so a
    // test that needs another address passes it here.
    std::unique_ptr<ConfigDatabaseAccess> MakeAccess(ServerMachineFlags flags = {},
                                                     std::string backupAddress = AddressText(2))
    {
        ConfigDatabaseAccess::Station station;
        station.computerName = "PC07";
        station.clientName = "PC07/SCREEN1";
        station.localSetupFolder = localSetup;
        station.stationIniFile = stationIni;
        station.shareRoot = shareRoot;
        serverAddresses.addresses = {{1, AddressText(1)}, {2, backupAddress}, {3, backupAddress}};
        auto access = std::make_unique<ConfigDatabaseAccess>(
            std::move(station), texts,
            ConfigDatabaseAccess::Services{.connection = *connection,
                                           .serverAddresses = serverAddresses,
                                           .messageBox = &messageBox,
                                           .functionKeyAssign = [this] { ++keyAssignRuns; }});
        access->SetServerMachineFlags(flags);
        return access;
    }

    // Where a server's path 7 ends up on disk. SetUp does not create this folder, so it is missing
    // until a test writes something into it.
    std::filesystem::path ServerSetup(int32_t slot) const { return shareRoot / AddressText(slot) / "SETUP"; }
    std::filesystem::path LocalDatabase() const { return localSetup / "Config.db"; }

    void PutServerDatabases()
    {
        WriteDatabase(ServerSetup(1) / "Config.db", "main copy");
        WriteDatabase(ServerSetup(2) / "Config.db", "back-up copy");
    }

    // Takes the configuration lock of the main server for another station.
    void HoldLock(const std::u16string& station)
    {
        // Zero-filled, so the copied name stays terminated as long as it has at most 39
        // characters. The lock is asked for at the server itself and not through the station's
        // connection, so it belongs to someone else.
        char16_t name[40] = {};
        char16_t holder[40] = {};
        std::copy(station.begin(), station.end(), name);
        ASSERT_EQ(Server(1).LockConfig(name, holder), kIoStatusOk);
    }
    void ReleaseLock(const std::u16string& station)
    {
        char16_t name[40] = {};
        std::copy(station.begin(), station.end(), name);
        ASSERT_EQ(Server(1).UnlockConfig(name), kIoStatusOk);
    }
    // Asks the main server itself how many remote locks are held, so a lock the station failed to
    // give back shows up here.
    int32_t RemoteLocks()
    {
        LockingStatusRecord status{};
        EXPECT_EQ(Server(1).GetLockingStatus(&status), kIoStatusOk);
        return status.remoteLocks;
    }
    // Counts the lock requests in the main server's call log, refused ones included. The log keeps
    // growing, so a test that wants the count of one step clears it first.
    int LockCalls()
    {
        int calls = 0;
        for (const auto& call : Server(1).CallLog())
            calls += call.position == IoPosition::LockConfig ? 1 : 0;
        return calls;
    }

    std::filesystem::path shareRoot;
    std::filesystem::path localSetup;
    std::filesystem::path stationIni;
    ScriptedMessageBox messageBox;
    // Raised by the functionKeyAssign service that MakeAccess hands over, which stands in for
    // opening the key editor.
    int keyAssignRuns = 0;
    servercalls_test::FakeServerAddresses serverAddresses;
    NumberedTexts texts;
};

TEST_F(ConfigDatabaseAccessTest, ServerMachinesTakeTheirFixedIdsAndCopyNothing)
{
    PutServerDatabases();
    // Both servers run and have a database to offer, so a missing local file below means that no
    // copy was wanted, not that none was possible.
    Start({1, 2});
    ServerMachineFlags main;
    main.mainServerPc = true;
    auto access = MakeAccess(main);
    access->SetClientID();
    EXPECT_EQ(access->ClientID(), 101);
    EXPECT_FALSE(std::filesystem::exists(LocalDatabase()));

    ServerMachineFlags backup;
    backup.backupServerPc = true;
    access = MakeAccess(backup);
    access->SetClientID();
    EXPECT_EQ(access->ClientID(), 102);
    EXPECT_FALSE(std::filesystem::exists(LocalDatabase())) << "the main server is reachable, yet nothing is copied";

    // This kind of machine is the mixed case: its id comes from the name PC07, as for a client,
    // but it copies nothing, as for the two fixed ids.
    ServerMachineFlags local;
    local.localServerPc = true;
    access = MakeAccess(local);
    access->SetClientID();
    EXPECT_EQ(access->ClientID(), 117);
    EXPECT_FALSE(std::filesystem::exists(LocalDatabase()));
}

TEST_F(ConfigDatabaseAccessTest, ClientCopiesFromTheServerThatIsActive)
{
    PutServerDatabases();
    // A server in state 3 is the one copied from, and one in state 1 is passed over. The two
    // databases hold different texts, so the local file tells which server it came from.
    Server(1).SetServerState(1);
    Server(2).SetServerState(3);
    Start({1, 2});
    auto access = MakeAccess();
    access->SetClientID();
    EXPECT_EQ(access->ClientID(), 117);
    EXPECT_EQ(DatabaseText(LocalDatabase()), "back-up copy");

    // Now both servers are in state 3, and the main server is preferred. The back-up's copy from
    // the first call is replaced.
    Server(1).SetServerState(3);
    access->SetClientID();
    EXPECT_EQ(DatabaseText(LocalDatabase()), "main copy");
}

TEST_F(ConfigDatabaseAccessTest, NoActiveServerOrFailedCopyKeepsTheLocalCopy)
{
    WriteDatabase(LocalDatabase(), "old local copy");
    Server(1).SetServerState(1);
    Server(2).SetServerState(1);
    Start({1, 2});
    auto access = MakeAccess();
    access->SetClientID();
    EXPECT_EQ(DatabaseText(LocalDatabase()), "old local copy");
    // The log has no CopyFile entry, which tells a copy that was not tried from one that was tried
    // and failed. Both would leave the local file alone.
    EXPECT_EQ(LogText().find("CopyFile("), std::string::npos);

    // Active main server without a database in its share.
    Server(1).SetServerState(3);
    access->SetClientID();
    // The id is set although the copy fails, so a station without a fresh database still gets its
    // number.
    EXPECT_EQ(access->ClientID(), 117);
    EXPECT_EQ(DatabaseText(LocalDatabase()), "old local copy");
    const std::string log = LogText();
    const std::string expected
        = "CopyFile(" + (ServerSetup(1) / "Config.db").string() + ", " + LocalDatabase().string() + ", FALSE)";
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    EXPECT_NE(log.find("CZentavialApp::SetClientID"), std::string::npos) << log;
    for (const auto& entry : std::filesystem::directory_iterator(localSetup))
        EXPECT_EQ(entry.path().filename(), "Config.db") << "no partial copy is left behind";
}

// The server's copy taken while it is not a whole database (another writer's
// copy caught half way, a damaged file): the local copy stays as it was and
// no part of a copy is left beside it.
TEST_F(ConfigDatabaseAccessTest, AServerCopyThatIsNoWholeDatabaseKeepsTheLocalCopy)
{
    WriteDatabase(LocalDatabase(), "old local copy");
    Server(1).SetServerState(3);
    Start({1});
    auto access = MakeAccess();
    const std::filesystem::path server = ServerSetup(1) / "Config.db";
    WriteDatabase(server, "main copy");
    std::string whole = ReadFile(server);
    // Three kinds of damage that need different checks. The first has no database header at all.
    // The second starts well and breaks off. The third keeps the 100 bytes of the SQLite header
    // and fills the rest with one value, so looking at the header alone would accept it.
    const std::pair<const char*, std::string> copies[] = {
        {"no database", "These are not the pages of a database."},
        {"the first half of one", whole.substr(0, whole.size() / 2)},
        {"its pages scrambled", whole.substr(0, 100) + std::string(whole.size() - 100, '\x5a')},
    };
    for (const auto& [name, bytes] : copies) {
        SCOPED_TRACE(name);
        WriteFile(server, bytes);
        EXPECT_FALSE(access->CopyConfigFileFromActiveIOServer());
        EXPECT_EQ(DatabaseText(LocalDatabase()), "old local copy");
        for (const auto& entry : std::filesystem::directory_iterator(localSetup))
            EXPECT_EQ(entry.path().filename(), "Config.db") << "no part of a copy is left behind";
    }
    // The same object takes a whole database after three refusals, so a refused copy leaves
    // nothing behind that blocks the next one.
    WriteDatabase(server, "main copy");
    EXPECT_TRUE(access->CopyConfigFileFromActiveIOServer());
    EXPECT_EQ(DatabaseText(LocalDatabase()), "main copy");
}

TEST_F(ConfigDatabaseAccessTest, CopyFromTheActiveServersSetupFolder)
{
    ServerMachineFlags main;
    main.mainServerPc = true;
    // No server is running here, yet the result is true: for a server machine "nothing to do"
    // counts as success, and callers can go on.
    EXPECT_TRUE(MakeAccess(main)->CopyConfigFileFromActiveIOServer()) << "server machines need no copy";
    EXPECT_FALSE(std::filesystem::exists(LocalDatabase()));

    auto access = MakeAccess();
    EXPECT_FALSE(access->CopyConfigFileFromActiveIOServer()) << "no server answers the folder";

    // From here on the folder is known, so the failure is the missing file, and this one has to be
    // logged.
    Start({1});
    EXPECT_FALSE(access->CopyConfigFileFromActiveIOServer()) << "no database in the folder";
    EXPECT_NE(LogText().find("CZentavialApp::CopyConfigFileFromActiveIOServer"), std::string::npos);

    PutServerDatabases();
    EXPECT_TRUE(access->CopyConfigFileFromActiveIOServer());
    EXPECT_EQ(DatabaseText(LocalDatabase()), "main copy");
    // A second call must fetch the file again even though a good local copy already exists.
    WriteDatabase(ServerSetup(1) / "Config.db", "changed");
    EXPECT_TRUE(access->CopyConfigFileFromActiveIOServer());
    EXPECT_EQ(DatabaseText(LocalDatabase()), "changed");
}

TEST_F(ConfigDatabaseAccessTest, LockTestWithoutServerDatabaseWarns)
{
    auto access = MakeAccess();
    // While no server can name the folder the test fails silently. The warning is kept for a
    // server that answers but has no database in its folder.
    EXPECT_FALSE(access->CheckConfigDatabase()) << "no server answers the folder";
    EXPECT_TRUE(messageBox.shown.empty());

    Start({1});
    EXPECT_FALSE(access->CheckConfigDatabase());
    ASSERT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(messageBox.shown[0].text, u"T10842");
    EXPECT_EQ(messageBox.shown[0].style, platform::kMbOk | platform::kMbIconExclamation);
    // The file is looked for before the lock is asked for, so a missing database costs no lock
    // request and leaves no lock to give back.
    EXPECT_EQ(LockCalls(), 0);
    EXPECT_FALSE(access->UsesServerDatabase());
}

TEST_F(ConfigDatabaseAccessTest, FreeLockIsTakenAndReleasedAtOnce)
{
    PutServerDatabases();
    Start({1});
    auto access = MakeAccess();
    EXPECT_TRUE(access->CheckConfigDatabase());
    EXPECT_TRUE(messageBox.shown.empty());
    // Read together these two show that the lock was really taken and then given back: one
    // request, and no lock left. The lock is a test of whether another station is busy and is not
    // kept for the time of the edit.
    EXPECT_EQ(LockCalls(), 1);
    EXPECT_EQ(RemoteLocks(), 0);
    EXPECT_TRUE(access->UsesServerDatabase());
}

TEST_F(ConfigDatabaseAccessTest, LockHeldElsewhereAsksAbortRetryIgnore)
{
    PutServerDatabases();
    Start({1});
    HoldLock(u"OTHER/SCREEN2");
    // The holder's name is put into the question with two slashes in front, between the texts
    // 10863 and 10864, so the operator can see which station to ask.
    const std::u16string question = u"T10863 '//OTHER/SCREEN2'.\r\nT10864";
    const unsigned style = platform::kMbAbortRetryIgnore | platform::kMbIconInformation;

    auto access = MakeAccess();
    // Abort gives up: the result is false and the object stays on the local copy.
    messageBox.steps = {{platform::kIdAbort, {}}};
    EXPECT_FALSE(access->CheckConfigDatabase());
    ASSERT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(messageBox.shown[0].text, question);
    EXPECT_EQ(messageBox.shown[0].style, style);
    EXPECT_FALSE(access->UsesServerDatabase());

    messageBox.shown.clear();
    // Retry asks for the lock again, finds it still held and shows the box a second time. Ignore
    // then passes the test with the lock still in the other station's hands.
    messageBox.steps = {{platform::kIdRetry, {}}, {platform::kIdIgnore, {}}};
    EXPECT_TRUE(access->CheckConfigDatabase()) << "Ignore goes on without the lock";
    EXPECT_EQ(messageBox.shown.size(), 2u);
    EXPECT_TRUE(access->UsesServerDatabase());
    EXPECT_EQ(RemoteLocks(), 1) << "the other station keeps its lock";

    // The old object already uses the server's database after Ignore. A fresh one starts without
    // that, so the last check of this test proves that Retry switched it on.
    access = MakeAccess();
    messageBox.shown.clear();
    // The requests of the earlier rounds must not count in the number expected below.
    Server(1).ClearCallLog();
    // The other station lets go while the box is open. Of the two requests counted below the first
    // was refused and the second granted, and the granted one is released again.
    messageBox.steps = {{platform::kIdRetry, [this] { ReleaseLock(u"OTHER/SCREEN2"); }}};
    EXPECT_TRUE(access->CheckConfigDatabase()) << "Retry after the release takes the lock";
    EXPECT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(LockCalls(), 2);
    EXPECT_EQ(RemoteLocks(), 0);
    EXPECT_TRUE(access->UsesServerDatabase());
}

TEST_F(ConfigDatabaseAccessTest, ConnectionStringNamesTheDatabaseInUse)
{
    PutServerDatabases();
    auto access = MakeAccess();
    // The string is simply the path of the SQLite file. Without a passed lock test it names the
    // local one, although the server's share already holds a database.
    EXPECT_EQ(access->GetODBCConnectionString(), LocalDatabase().string());
    EXPECT_NE(LogText().find(LocalDatabase().string()), std::string::npos);
    EXPECT_NE(LogText().find("CZentavialApp::GetODBCConnectionString"), std::string::npos);

    Start({1});
    ASSERT_TRUE(access->CheckConfigDatabase());
    EXPECT_EQ(access->GetODBCConnectionString(), (ServerSetup(1) / "Config.db").string());

    // The server's folder unknown: back to the local copy for good.
    Server(1).SetForcedStatus(IoPosition::GetGroupLogPath, 5, IoServerSimulator::ForcedMode::AfterApplying);
    // The server's folder is asked for again at this call and not remembered from the lock test,
    // which is why a failing answer shows at once. It also clears the flag.
    EXPECT_EQ(access->GetODBCConnectionString(), LocalDatabase().string());
    EXPECT_FALSE(access->UsesServerDatabase());
    Server(1).ClearForcedStatus(IoPosition::GetGroupLogPath);
    // The server answers again, but the flag stays clear, so the string does not jump back to the
    // server's copy by itself. Otherwise one task could read one database and write the other.
    EXPECT_EQ(access->GetODBCConnectionString(), LocalDatabase().string());
}

TEST_F(ConfigDatabaseAccessTest, ChangeMarkerRowIsAddedOnce)
{
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(LocalDatabase().c_str(), &db), SQLITE_OK);
        sqlite3_exec(db,
                     "CREATE TABLE Changes (Type INTEGER, Number INTEGER, LinkNumber INTEGER, JyxunitNumber INTEGER,"
                     " BoardNumber INTEGER, TypeNumber INTEGER)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    auto access = MakeAccess();
    ASSERT_TRUE(access->OpenSetupChanges());
    // The second call must succeed as well but add nothing: it finds the marker row of the first.
    ASSERT_TRUE(access->OpenSetupChanges());
    EXPECT_TRUE(messageBox.shown.empty());

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(LocalDatabase().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // With a single row the minimum and maximum are simply that row's values: Type has to be 56,
    // and the other five columns add up to 0.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT count(*), min(Type), max(Number + LinkNumber + JyxunitNumber + BoardNumber"
                                 " + TypeNumber) FROM Changes",
                                 -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 1);
    EXPECT_EQ(sqlite3_column_int(statement, 1), 56);
    EXPECT_EQ(sqlite3_column_int(statement, 2), 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST_F(ConfigDatabaseAccessTest, MissingDatabaseFailsTheMarkerWithAMessage)
{
    auto access = MakeAccess();
    EXPECT_FALSE(access->OpenSetupChanges());
    ASSERT_EQ(messageBox.shown.size(), 1u);
    // Searching backwards from position 0 is a test for the beginning of the text. The part
    // between this prefix and the line end is the database's own error text, so it is not
    // compared.
    EXPECT_EQ(messageBox.shown[0].text.rfind(u"Exception: (SaveToTableChanges) ", 0), 0u);
    EXPECT_EQ(messageBox.shown[0].text.substr(messageBox.shown[0].text.size() - 2), u"\r\n");
    EXPECT_EQ(messageBox.shown[0].style, platform::kMbOk);
    // Opening must not create the file. An empty database left here would look like a local copy
    // at the next start.
    EXPECT_FALSE(std::filesystem::exists(LocalDatabase()));
}

TEST_F(ConfigDatabaseAccessTest, KeyAssignmentRunsOnlyAfterThePassedLockTest)
{
    auto access = MakeAccess();
    // The servers start after the object was made, so the connection is looked at when it is used
    // and not when the object is built.
    Start({1});
    access->OnFunctionKeyAssign();
    EXPECT_EQ(keyAssignRuns, 0) << "no server database";

    PutServerDatabases();
    HoldLock(u"OTHER/SCREEN2");
    // Now the database exists but the lock is taken, the other way for the test to fail. The
    // operator's Abort must stop the key editor too.
    messageBox.steps = {{platform::kIdAbort, {}}};
    access->OnFunctionKeyAssign();
    EXPECT_EQ(keyAssignRuns, 0);

    ReleaseLock(u"OTHER/SCREEN2");
    access->OnFunctionKeyAssign();
    EXPECT_EQ(keyAssignRuns, 1);
}

// Notes which actions a password was asked for and answers as the two switches say. An accepted
// answer reports the user as found in any case; with accept off, userFound tells a known user who
// was refused or cancelled from an unknown one.
class AcceptingPrompt : public IPasswordPrompt {
public:
    PasswordAnswer Ask(int32_t value, PasswordMode) override
    {
        asked.push_back(value);
        return PasswordAnswer{accept, accept || userFound, 0};
    }
    void ShowWrongPassword() override { ++wrongPasswordShown; }
    bool accept = true;
    bool userFound = true;
    std::vector<int32_t> asked;
    int wrongPasswordShown = 0;
};

// Creates the client tables and then runs the extra SQL in the same go, so that SQL may add rows
// or drop a table just made. The database is closed before the result is checked, because a
// failing ASSERT leaves the function at once.
void MakeKeyTestDatabase(const std::filesystem::path& file, const std::string& more)
{
    std::filesystem::create_directories(file.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const int result = sqlite3_exec(db, (ClientTablesSql() + more).c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(result, SQLITE_OK);
}

// A changed key table goes into the server's copy, then the local copy, each
// with its marker; a key of a function the library lacks was left out on
// loading and so is gone from both.
TEST_F(ConfigDatabaseAccessTest, TheKeyEditorSavesBothCopiesWithoutKeysOfUnknownFunctions)
{
    // The third value is the key code and the fourth the function code, here one that the function
    // library does not know.
    const std::string unknown = "INSERT INTO CL_KeyAssign VALUES (0, 1, 118, 9876, 'Whatever=1;');";
    MakeKeyTestDatabase(ServerSetup(1) / "Config.db", unknown);
    MakeKeyTestDatabase(LocalDatabase(), unknown);
    auto access = MakeAccess();
    Start({1});
    KeyAssignment keys;
    ASSERT_TRUE(CSetupKeyAssign(LocalDatabase().string(), access->ClientID(), 1).LoadInto(keys));
    ASSERT_EQ(keys.Entries().count(118), 0u) << "an unknown function's key is left out";
    const int32_t f6 = KeyAssignment::CreateUniqueCode(0x75, false, false);
    AcceptingPrompt prompt;
    int edits = 0;
    CFunctionKeyAssignDlg editor(
        keys, 1,
        CFunctionKeyAssignDlg::Services{
            .database = *access, .password = &prompt, .editKeys = [&edits, f6](KeyAssignment& edited, bool& changed) {
                // Plays the operator: gives f6 a function, reports a change and returns 1, the
                // result on which Run goes on to save.
                ++edits;
                edited.Assign(f6, ClientFunctionCodes::kShowMimic, u"MimicNumber=3;");
                changed = true;
                return 1;
            }});
    // The passed lock test is what brings the server's copy into the save. Run clears the flag
    // when it is done, so the next edit of that copy needs a new test.
    ASSERT_TRUE(access->CheckConfigDatabase());
    ASSERT_TRUE(access->UsesServerDatabase());
    EXPECT_EQ(editor.Run(), 1);
    EXPECT_EQ(prompt.asked, std::vector<int32_t>{CFunctionKeyAssignDlg::kProtectedAction});
    EXPECT_FALSE(access->UsesServerDatabase()) << "the flag is clear afterwards";
    EXPECT_EQ(keys.Entries().at(f6).parameters, u"MimicNumber=3;");
    for (const std::filesystem::path& file : {ServerSetup(1) / "Config.db", LocalDatabase()}) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(DatabaseNumber(file,
                                 "SELECT count(*) FROM CL_KeyAssign WHERE KeyCode = " + std::to_string(f6)
                                     + " AND FunctionCode = 2 AND Parameters = 'MimicNumber=3;'"),
                  1);
        // The stored rows are replaced as a whole by the edited table, so a row that was not
        // loaded does not survive the save.
        EXPECT_EQ(DatabaseNumber(file, "SELECT count(*) FROM CL_KeyAssign WHERE KeyCode = 118 AND FunctionCode = 9876"),
                  0);
        // One marker in each copy, in the same form that OpenSetupChanges adds.
        EXPECT_EQ(DatabaseNumber(file, "SELECT count(*) FROM Changes WHERE Type = 56"), 1);
    }

    // Refused at the password, cancelled or no such user: nothing is edited
    // and the editor shows no message of its own.
    prompt.accept = false;
    // The count of edits stays at the 1 of the first run, so a refused password ends Run before
    // the key dialog opens, whether the user was found or not.
    for (const bool found : {true, false}) {
        prompt.userFound = found;
        EXPECT_EQ(editor.Run(), 0);
    }
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(prompt.wrongPasswordShown, 0);
}

// The editor starts from the rows its save replaces, whatever the station's
// own table holds (empty after a failed start-up load): adding a key keeps
// the others. A copy it cannot read is refused with its reason, nothing
// edited and nothing written to either copy.
TEST_F(ConfigDatabaseAccessTest, TheKeyEditorEditsTheStoredRowsOrRefuses)
{
    const int32_t f1 = KeyAssignment::CreateUniqueCode(0x70, false, false);
    const int32_t f2 = KeyAssignment::CreateUniqueCode(0x71, false, false);
    const int32_t f6 = KeyAssignment::CreateUniqueCode(0x75, false, false);
    const std::string stored = "INSERT INTO CL_KeyAssign VALUES (0, 1, " + std::to_string(f1)
        + ", 2, 'MimicNumber=1;'); INSERT INTO CL_KeyAssign VALUES (0, 1, " + std::to_string(f2)
        + ", 2, 'MimicNumber=2;');";
    const std::string keyRows
        = "SELECT count(*) FROM CL_KeyAssign WHERE KeyCode IN (" + std::to_string(f1) + ", " + std::to_string(f2) + ")";
    // One state of the server's copy and what must follow: the result of Run, the keys the dialog
    // was shown, the number of message boxes and the keys in the station's own table afterwards.
    struct Case {
        const char* name;
        bool serverCopyReadable;
        int32_t result;
        std::vector<int32_t> keysShown;
        int messages;
        std::vector<int32_t> keysAfter;
    };
    // In the first case the table starts empty, the dialog sees f1 and f2 from the database, and
    // adding f6 leaves three keys. Had the editor started from the empty table, the save would
    // have wiped out f1 and f2.
    const Case cases[] = {
        {"both copies readable", true, 1, {f1, f2}, 0, {f1, f2, f6}},
        {"the server's copy unreadable", false, 0, {}, 1, {}},
    };
    Start({1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both folders are emptied so that each case builds its databases from nothing and no row
        // of the previous case is left over.
        std::filesystem::remove_all(shareRoot);
        std::filesystem::remove_all(localSetup);
        if (c.serverCopyReadable)
            MakeKeyTestDatabase(ServerSetup(1) / "Config.db", stored);
        else
            WriteFile(ServerSetup(1) / "Config.db", "not a database");
        MakeKeyTestDatabase(LocalDatabase(), stored);
        messageBox.shown.clear();
        auto access = MakeAccess();
        KeyAssignment keys; // the start-up load failed
        AcceptingPrompt prompt;
        std::vector<int32_t> shown;
        int edits = 0;
        CFunctionKeyAssignDlg editor(
            keys, 1,
            CFunctionKeyAssignDlg::Services{
                .database = *access, .password = &prompt, .editKeys = [&](KeyAssignment& edited, bool& changed) {
                    ++edits;
                    for (const auto& entry : edited.Entries())
                        shown.push_back(entry.first);
                    edited.Assign(f6, ClientFunctionCodes::kShowMimic, u"MimicNumber=6;");
                    changed = true;
                    return 1;
                }});
        // This passes in both cases: the lock test looks for the file and not at its contents, so
        // the unreadable copy is noticed only when the editor loads from it.
        ASSERT_TRUE(access->CheckConfigDatabase());
        EXPECT_EQ(editor.Run(), c.result);
        // The result doubles as the number of edits, since Run returns 1 after one saved edit and
        // 0 when the dialog was not opened.
        EXPECT_EQ(edits, c.result);
        EXPECT_EQ(shown, c.keysShown);
        EXPECT_EQ(messageBox.shown.size(), static_cast<std::size_t>(c.messages));
        EXPECT_FALSE(access->UsesServerDatabase()) << "the flag is clear afterwards";
        std::vector<int32_t> kept;
        for (const auto& entry : keys.Entries())
            kept.push_back(entry.first);
        EXPECT_EQ(kept, c.keysAfter) << "the station's own table";
        // The query counts f1 and f2 and leaves out f6, so the same 2 is right after a save as
        // well as after a refusal.
        EXPECT_EQ(DatabaseNumber(LocalDatabase(), keyRows), 2) << "the local copy keeps its keys";
        if (c.serverCopyReadable)
            EXPECT_EQ(DatabaseNumber(ServerSetup(1) / "Config.db", keyRows), 2) << "the server's copy keeps its keys";
        else
            EXPECT_EQ(ReadFile(ServerSetup(1) / "Config.db"), "not a database");
    }
}

// Without a Changes table the marker fails with its message; the keys stay
// saved.
TEST_F(ConfigDatabaseAccessTest, AMissingChangesTableFailsOnlyTheMarker)
{
    // CheckConfigDatabase is not called in this test, so the editor works on the local copy alone.
    MakeKeyTestDatabase(LocalDatabase(), "DROP TABLE Changes;");
    auto access = MakeAccess();
    KeyAssignment keys;
    AcceptingPrompt prompt;
    CFunctionKeyAssignDlg editor(keys, 1,
                                 CFunctionKeyAssignDlg::Services{.database = *access,
                                                                 .password = &prompt,
                                                                 .editKeys = [](KeyAssignment& edited, bool& changed) {
                                                                     edited.Assign(116, 1, u"Action=3;");
                                                                     changed = true;
                                                                     return 1;
                                                                 }});
    // Run still reports success. The keys are already stored when the marker is written, and a
    // failing marker does not take them back.
    EXPECT_EQ(editor.Run(), 1);
    ASSERT_EQ(messageBox.shown.size(), 1u);
    EXPECT_EQ(messageBox.shown[0].text.rfind(u"Exception: (SaveToTableChanges) ", 0), 0u);
    EXPECT_EQ(DatabaseNumber(LocalDatabase(), "SELECT count(*) FROM CL_KeyAssign WHERE KeyCode = 116"), 1);
}

TEST_F(ConfigDatabaseAccessTest, UploadMarksFollowTheServerMachines)
{
    // The flags and the back-up address go in; the last two fields say which uploads must be
    // pending after marking.
    struct Case {
        const char* name;
        bool mainPc;
        bool backupPc;
        std::string backupAddress;
        bool main;
        bool backup;
    };
    // A machine that is itself one of the servers does not upload to that server, and without a
    // back-up address there is nothing to mark for it. No server is started, so marking needs no
    // connection.
    const Case cases[] = {
        {"client", false, false, AddressText(2), true, true},
        {"client without back-up", false, false, "none", true, false},
        {"main server machine", true, false, AddressText(2), false, true},
        {"back-up server machine", false, true, AddressText(2), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerMachineFlags flags;
        flags.mainServerPc = c.mainPc;
        flags.backupServerPc = c.backupPc;
        auto access = MakeAccess(flags, c.backupAddress);
        EXPECT_FALSE(access->IsMainUploadPending());
        access->MarkStationIniUpload();
        EXPECT_EQ(access->IsMainUploadPending(), c.main);
        EXPECT_EQ(access->IsBackupUploadPending(), c.backup);
    }
}

TEST_F(ConfigDatabaseAccessTest, UploadCopiesTheStationIniUntilItSucceeds)
{
    // With the back-up in state 1 the main server is the active one, which decides whose share
    // both copies go to below.
    Server(2).SetServerState(1);
    auto access = MakeAccess();
    access->MarkStationIniUpload();
    access->RunStationIniUpload();
    // A run without a connection is not an error and loses nothing: the marks stay for a later
    // run.
    EXPECT_TRUE(access->IsMainUploadPending()) << "no server yet";
    EXPECT_TRUE(access->IsBackupUploadPending());

    Start({1, 2});
    // The folders do not exist yet: the copies fail and the marks stay;
    // the log tells it once, not at every run.
    access->RunStationIniUpload();
    access->RunStationIniUpload();
    EXPECT_TRUE(access->IsMainUploadPending());
    EXPECT_TRUE(access->IsBackupUploadPending());
    const std::string log = LogText();
    // Three runs have gone by at this point, two of them with both copies failing, and the log
    // still has a single entry for them.
    const std::size_t first = log.find("CZentavialApp::RunStationIniUpload");
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("CZentavialApp::RunStationIniUpload", first + 1), std::string::npos) << log;

    const std::filesystem::path own = shareRoot / AddressText(1) / "INI";
    const std::filesystem::path other = shareRoot / AddressText(1) / "INI2";
    std::filesystem::create_directories(own);
    std::filesystem::create_directories(other);
    // The marks left by the failed runs are enough: the upload succeeds now without being marked
    // again.
    access->RunStationIniUpload();
    EXPECT_FALSE(access->IsMainUploadPending());
    EXPECT_FALSE(access->IsBackupUploadPending());
    // Main active: its own file through path 9, the back-up's through path 10.
    EXPECT_EQ(ReadFile(own / "PC07_ZENTAVIAL.INI"), ReadFile(stationIni));
    EXPECT_EQ(ReadFile(other / "PC07_ZENTAVIAL.INI"), ReadFile(stationIni));
}

// The server's copy is replaced, not written over: a reader that had it
// open reads the old file whole, the next one the new file whole, and no
// part of a copy is left in the server's folder.
TEST_F(ConfigDatabaseAccessTest, UploadReplacesTheServersCopyWhole)
{
    Server(2).SetServerState(1);
    Start({1, 2});
    const std::filesystem::path own = shareRoot / AddressText(1) / "INI";
    const std::filesystem::path other = shareRoot / AddressText(1) / "INI2";
    // Much longer than the station's own file and different in content, so any writing into it
    // would show in what the reader gets.
    const std::string old = "[Settings]\nREFRESHTIME=500\nOLDKEY=" + std::string(4000, 'o') + "\n";
    WriteFile(own / "PC07_ZENTAVIAL.INI", old);
    std::filesystem::create_directories(other);
    // Opened before the upload and read after it. A file that is exchanged by renaming stays alive
    // for those who have it open, while one written in place would give this reader the new bytes.
    std::ifstream reader(own / "PC07_ZENTAVIAL.INI", std::ios::binary);
    ASSERT_TRUE(reader);

    auto access = MakeAccess();
    access->MarkStationIniUpload();
    access->RunStationIniUpload();
    EXPECT_FALSE(access->IsMainUploadPending());

    std::stringstream held;
    held << reader.rdbuf();
    EXPECT_EQ(held.str(), old) << "the reader's file was written over";
    EXPECT_EQ(ReadFile(own / "PC07_ZENTAVIAL.INI"), ReadFile(stationIni));
    for (const auto& entry : std::filesystem::directory_iterator(own))
        EXPECT_EQ(entry.path().filename(), "PC07_ZENTAVIAL.INI") << "no part of a copy is left behind";
}

// Another account that can write the server's folder, or a server that
// names a folder the station is not meant to write, makes the station
// overwrite no file of its own user.
TEST_F(ConfigDatabaseAccessTest, UploadWritesOnlyItsOwnFileInAServersFolder)
{
    // What waits in the share before the upload: nothing, a link at the name used while copying, a
    // link at the final name, or an INI folder that is itself a link.
    enum class Plant { Nothing, LinkAtCopyName, LinkAtTarget, FolderLinkOut };
    struct Case {
        const char* name;
        Plant plant;
        // Path 9's answer; {share} is the main server's share, {outside} a
        // folder of this user's outside it, {setup} the station's SETUP.
        std::string path;
        // Where the copy lands: the main server's INI folder, the station's
        // SETUP folder, or nowhere (refused).
        enum { ShareIni, Setup, Refused } landsIn;
    };
    const Case cases[] = {
        {"a link planted at the copy's name", Plant::LinkAtCopyName, "{share}INI\\", Case::ShareIni},
        {"a link planted at the server's copy", Plant::LinkAtTarget, "{share}INI\\", Case::ShareIni},
        {"a share folder that is a link out", Plant::FolderLinkOut, "{share}INI\\", Case::Refused},
        {"a folder outside the shares", Plant::Nothing, "{outside}", Case::Refused},
        {"a folder that climbs out of the share", Plant::Nothing, "{share}..\\..\\outside\\", Case::Refused},
        {"the station's own SETUP folder", Plant::Nothing, "{setup}", Case::Setup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a new fixture. The framework has already called SetUp once and calls
        // TearDown once at the end, so the calls stay paired.
        TearDown();
        SetUp();
        const std::filesystem::path outside = folder / "outside";
        const std::filesystem::path victim = outside / "victim.txt";
        WriteFile(victim, "mine");
        const std::filesystem::path share = shareRoot / AddressText(1);
        // Fills in the folders, which are not known until the fixture is set up. The share becomes
        // a network path, the other two plain paths of this machine.
        const auto expand = [&](std::string text) {
            const std::pair<std::string, std::string> names[] = {{"{share}", "\\\\" + AddressText(1) + "\\"},
                                                                 {"{outside}", outside.string() + "/"},
                                                                 {"{setup}", localSetup.string() + "/"}};
            for (const auto& [name, value] : names) {
                if (const std::size_t at = text.find(name); at != std::string::npos)
                    text.replace(at, name.size(), value);
            }
            return text;
        };
        std::string error;
        ASSERT_TRUE(Server(1).LoadConfigurationText("[paths]\n9 = " + expand(c.path) + "\n", error)) << error;
        std::filesystem::create_directories(share);
        // The path the server names looks right here, and just following the link shows that it
        // leaves the share. So the folder has to be judged by where it really leads.
        if (c.plant == Plant::FolderLinkOut) {
            std::filesystem::create_directory_symlink(outside, share / "INI");
        } else {
            std::filesystem::create_directories(share / "INI");
        }
        const std::filesystem::path target = share / "INI" / "PC07_ZENTAVIAL.INI";
        if (c.plant == Plant::LinkAtTarget)
            std::filesystem::create_symlink(victim, target);
        // The upload writes to the target's name plus the process id and ".part" before renaming.
        // With process 4242 that is PC07_ZENTAVIAL.INI.4242.part. The test runs in the same
        // process, so it can work out the name; if the two differed, this case would show nothing.
        if (c.plant == Plant::LinkAtCopyName)
            std::filesystem::create_symlink(victim, target.string() + "." + std::to_string(::getpid()) + ".part");

        // Without a back-up server there is just the main upload, so the one mark tells the
        // outcome of the case.
        auto access = MakeAccess({}, "none");
        Start({1});
        access->MarkStationIniUpload();
        access->RunStationIniUpload();
        // Holds for every case, refused or not: the file behind the links keeps its text, and
        // nothing new appears beside it.
        EXPECT_EQ(ReadFile(victim), "mine");
        EXPECT_FALSE(std::filesystem::exists(outside / "PC07_ZENTAVIAL.INI"));
        // A refused folder counts as a failed upload: the mark stays, and the log gives the
        // reason.
        if (c.landsIn == Case::Refused) {
            EXPECT_TRUE(access->IsMainUploadPending());
            EXPECT_NE(LogText().find("A station INI folder outside the servers' shares and the station's SETUP folder "
                                     "was refused"),
                      std::string::npos)
                << LogText();
            continue;
        }
        EXPECT_FALSE(access->IsMainUploadPending());
        const std::filesystem::path copy
            = (c.landsIn == Case::Setup ? localSetup : share / "INI") / "PC07_ZENTAVIAL.INI";
        // For the link at the final name this shows that the link itself was replaced by a plain
        // file and was not followed.
        EXPECT_FALSE(std::filesystem::is_symlink(copy));
        EXPECT_EQ(ReadFile(copy), ReadFile(stationIni));
    }
}

} // namespace
