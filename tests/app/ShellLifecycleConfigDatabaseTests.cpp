#include "app/ShellTestRoot.h"

#include "SystemUtilities/CQORLog.h"
#include "app/InProcessServer.h"
#include "app/RefusingPasswordPrompt.h"
#include "app/station/ButtonFunctions.h"
#include "app/station/ColorDimming.h"
#include "app/station/ConfigDatabaseAccess.h"
#include "app/station/KeyAssignment.h"
#include "app/system/IAdapterAddressList.h"
#include "connection/CServerConnection.h"
#include "connection/FakeClientTimeZoneSystem.h"
#include "connection/FakePinger.h"
#include "connection/IoMethodTable.h"
#include "connection/SimulatorClientFixture.h"
#include "ioserver-sim/IoServerSimulator.h"
#include "platform/IMessageBox.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Notes at each box whether its text was already in the diagnostic log,
// as a station nobody attends only ever leaves the log.
class LogCheckingMessageBox : public platform::IMessageBox {
public:
    struct Shown {
        std::string text;
        bool logged = false;
    };

    // Reads the log while the box is still being shown, so an entry written only after Show
    // returns counts as not logged. It answers OK at once, and the caller goes on without an
    // operator.
    int Show(std::u16string_view text, unsigned) override
    {
        std::string oneLine = platform::ToUtf8(text);
        // Each line-break character becomes one space, so "a\r\nb" is searched for as "a", two
        // spaces and "b". The log has to hold the text in that one-line form to match.
        for (char& c : oneLine)
            c = (c == '\r' || c == '\n') ? ' ' : c;
        std::string log;
        std::error_code error;
        // With the error code a log folder that does not exist gives an empty log, and the box is
        // noted as not logged, instead of an exception thrown into the application.
        for (const auto& entry : std::filesystem::directory_iterator(CQORLog::LogPath(), error)) {
            std::ifstream in(entry.path(), std::ios::binary);
            log.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // The box's text is kept with its line breaks; only the search uses the flattened copy.
        shown.push_back({platform::ToUtf8(text), log.find(oneLine) != std::string::npos});
        return platform::kIdOk;
    }

    std::vector<Shown> shown;
};

// A server in process on this PC, reachable, and the station's other
// services answering at once.
struct LocalServices {
    LocalServices() { pinger.SetReachable(inet_addr("127.0.0.1"), true); }
    // The environment receives pointers to the members, and the server factory points back into
    // server. This object must therefore outlive the application, which is why the tests declare
    // it before the CZentavialApp.
    ShellEnvironment Into(ShellEnvironment environment)
    {
        environment.pinger = &pinger;
        environment.monitorClock = &clock;
        environment.timeZoneSystem = &timeZones;
        environment.passwordPrompt = &prompt;
        // Each link the station opens through this factory reaches the same simulator, the one a
        // test prepares or inspects through server.Simulator().
        environment.serverFactory = server.Factory();
        return environment;
    }

    InProcessServer server;
    FakePinger pinger;
    QuickMonitorClock clock;
    FakeClientTimeZoneSystem timeZones;
    RefusingPasswordPrompt prompt;
};

class ConfigDatabaseStartupTest : public ShellTestRoot {};

// A Config.db that no wait will cure (random bytes, a damaged header, a
// folder in its place, a client table missing) ends start-up at once with what is wrong, the way a
// database without its client tables does; start-up does not sit a minute
// behind the splash retrying it.
TEST_F(ConfigDatabaseStartupTest, UnusableDatabaseEndsStartupWithItsReason)
{
    // One way to spoil the database: make puts it in place, and reason is a piece of the expected
    // error message. A null reason means that the file can be read and no exception box is
    // expected.
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* reason;
    };
    const auto copyOf = [](const char* fixture) {
        return [fixture](const std::filesystem::path& to) {
            std::filesystem::copy_file(std::filesystem::path(ZV_TEST_DATA_DIR) / "app" / "config" / fixture, to);
        };
    };
    // The path is ignored, because MakeConfigDatabase is given only the SQL that spoils an
    // otherwise good database.
    const auto withTables = [this](std::string change) {
        return [this, change](const std::filesystem::path&) { MakeConfigDatabase(change); };
    };
    const Case cases[] = {
        {"random bytes", copyOf("garbage-Config.db"), "file is not a database"},
        {"damaged header", copyOf("damaged-header-Config.db"), "unsupported file format"},
        {"a folder", [](const std::filesystem::path& to) { std::filesystem::create_directories(to / "x"); },
         "unable to open database file"},
        // A readable database without one client table: only the missing-tables message.
        {"a table missing", withTables("DROP TABLE CL_ColorSchemas;"), nullptr},
        {"a table in other letter case",
         withTables("DROP TABLE CL_KeyAssign; CREATE TABLE cl_keyassign (ClientID, ClientIndex, KeyCode);"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a file or a folder with content here. copy_file refuses to
        // overwrite an existing file, and remove_all clears either kind.
        std::filesystem::remove_all(ConfigDatabase());
        c.make(ConfigDatabase());
        PresetStationIni("TESTPC_ZENTAVIAL.INI",
                         "[ServerConnection]\nMAINSERVER_IP=127.0.0.1\nMAINSERVER_NAME=TESTPC\n");
        LocalServices services;
        std::vector<std::chrono::milliseconds> sleeps;

        ShellEnvironment environment = services.Into(Environment());
        // Notes the wait and returns at once, so a start-up that did retry would show in the list
        // without costing real time.
        environment.sleep = [&sleeps](std::chrono::milliseconds duration) { sleeps.push_back(duration); };
        // The fixture's message box gathers texts over all cases of the loop, so each case looks
        // only at those added after this count.
        const std::size_t shownBefore = ShownTexts().size();

        CZentavialApp app;
        ASSERT_TRUE(app.InitInstance(std::move(environment)));
        // Waits for either outcome, so that a start-up that wrongly succeeds ends the wait too and
        // fails in the checks below.
        PumpUntil([&] { return app.GetLifecycle()->IsQuitting() || app.GetLifecycle()->IsStartupComplete(); });
        EXPECT_TRUE(app.GetLifecycle()->IsQuitting());
        EXPECT_FALSE(app.GetLifecycle()->IsStartupComplete());
        const std::vector<std::u16string> all = ShownTexts();
        const std::vector<std::u16string> shown(all.begin() + static_cast<std::ptrdiff_t>(shownBefore), all.end());
        // An unreadable file gives two boxes, the exception and then the missing tables; a
        // readable one gives only the second. This must be an ASSERT, as shown[0] and shown.back()
        // are used next.
        ASSERT_EQ(shown.size(), c.reason != nullptr ? 2u : 1u);
        if (c.reason != nullptr) {
            // "Exception: %s%s\r\n": the error's message, its line ending with
            // it, and the text of a client table gone wrong.
            const std::string exception = platform::ToUtf8(shown[0]);
            EXPECT_TRUE(exception.starts_with("Exception: ")) << exception;
            EXPECT_NE(exception.find(c.reason), std::string::npos) << exception;
            // The first line break must also be the last two characters: in a text of 40
            // characters it has to be found at 38. Any further text after the message would move
            // the end away from it.
            EXPECT_EQ(exception.find("\r\n"), exception.size() - 2) << exception;
        }
        EXPECT_EQ(shown.back(), u"Error: Client Tables are missing, Zentavial will be closed.\r\n");
        // The application's plain box: OK, no icon.
        for (std::size_t i = shownBefore; i < messageBox.ShownBoxes().size(); ++i)
            EXPECT_EQ(messageBox.ShownBoxes()[i].style, platform::kMbOk);
        // Other waits are allowed; only the one used between retries for the client tables must
        // not occur.
        for (const std::chrono::milliseconds duration : sleeps)
            EXPECT_NE(duration, std::chrono::milliseconds(ShellLifecycle::kClientMimicRetryWaitMs));
        EXPECT_EQ(app.ExitInstance(0), 0);
    }
}

// Runs start-up on a file that is no database and on a folder in its place. Both lead to two
// boxes, and the text of each must be in the diagnostic log by the time the box opens.
TEST_F(ConfigDatabaseStartupTest, EveryErrorIsLoggedBeforeItsBoxIsShown)
{
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder" : "random bytes");
        std::filesystem::remove_all(ConfigDatabase());
        if (folder)
            std::filesystem::create_directories(ConfigDatabase() / "x");
        else
            std::filesystem::copy_file(std::filesystem::path(ZV_TEST_DATA_DIR) / "app" / "config" / "garbage-Config.db",
                                       ConfigDatabase());
        PresetStationIni("TESTPC_ZENTAVIAL.INI",
                         "[ServerConnection]\nMAINSERVER_IP=127.0.0.1\nMAINSERVER_NAME=TESTPC\n");
        LocalServices services;
        LogCheckingMessageBox boxes;

        ShellEnvironment environment = services.Into(Environment());
        // Set after Into so that this box replaces the one from the fixture's environment; it too
        // must outlive the application, which keeps using it until it ends.
        environment.messageBox = &boxes;

        CZentavialApp app;
        ASSERT_TRUE(app.InitInstance(std::move(environment)));
        PumpUntil([&] { return app.GetLifecycle()->IsQuitting() || app.GetLifecycle()->IsStartupComplete(); });
        EXPECT_TRUE(app.GetLifecycle()->IsQuitting());
        // Checked first because the loop below would pass without testing anything if no box had
        // been shown.
        ASSERT_EQ(boxes.shown.size(), 2u);
        for (const LogCheckingMessageBox::Shown& box : boxes.shown)
            EXPECT_TRUE(box.logged) << box.text;
        EXPECT_EQ(app.ExitInstance(0), 0);
    }
}

// A client table that is there but cannot be read ends start-up with a box
// that names the table, or the text of a client table gone wrong, and why;
// a CL_Mimics that is not there yet is waited for a minute, then named by
// that text.
TEST_F(ConfigDatabaseStartupTest, ATableThatCannotBeReadEndsStartupWithWhatIsWrong)
{
    // change is the SQL that spoils the database, and settings holds lines appended to the INI's
    // [Settings] section, needed where a table is read only when a setting asks for it.
    struct Case {
        const char* name;
        const char* change;
        const char* settings;
        // The box's text holds these, in this order.
        std::vector<std::string> parts;
        // True where the table is absent, not merely malformed: then the full number of retries
        // and a box with the error icon are expected.
        bool waitsAMinute;
    };
    const Case cases[] = {
        {"CL_Groups without its columns",
         "DROP TABLE CL_Groups; CREATE TABLE CL_Groups (ClientID, ClientIndex, Number);",
         "",
         {"no such column", "\nSomething is wrong in [CL_Groups] Table of Config.mdb.\r\n"},
         false},
        {"CL_Mimics without its columns",
         "DROP TABLE CL_Mimics; CREATE TABLE CL_Mimics (ClientID, ClientIndex, Number, MimicNumber);",
         "",
         {"no such column", "\n", "\r\n"},
         false},
        {"CL_ColorTable without its columns, used",
         "DROP TABLE CL_ColorTable; CREATE TABLE CL_ColorTable (ClientID, ClientIndex, ColorNumber1);",
         "USEMIMICCOLORTABLEDIMMING=1\n",
         {"no such column", "\nSomething is wrong in [CL_ColorTable] Table of Config.mdb.\r\n"},
         false},
        {"CL_ButtonFunctions without its columns",
         "DROP TABLE CL_ButtonFunctions; CREATE TABLE CL_ButtonFunctions (ClientID, ClientIndex, ButtonID);",
         "",
         {"no such column", "\n", "\r\n"},
         false},
        {"CL_ButtonDescriptions without its columns",
         "DROP TABLE CL_ButtonDescriptions; CREATE TABLE CL_ButtonDescriptions (ClientID, ClientIndex, ButtonID);",
         "",
         {"no such column", "\n", "\r\n"},
         false},
        {"CL_Mimics missing", "DROP TABLE CL_Mimics;", "", {"Error: ", "\r\n"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(ConfigDatabase());
        // An ASSERT that fails inside a helper only leaves that helper; the wrapper makes it end
        // this test as well, before start-up runs on a half-made database.
        ASSERT_NO_FATAL_FAILURE(MakeConfigDatabase(c.change));
        PresetStationIni("TESTPC_ZENTAVIAL.INI",
                         "[ServerConnection]\nMAINSERVER_IP=127.0.0.1\nMAINSERVER_NAME=TESTPC\n"
                         "[Settings]\n"
                             + std::string(c.settings));
        LocalServices services;
        std::vector<std::chrono::milliseconds> sleeps;

        ShellEnvironment environment = services.Into(Environment());
        // The minute of retries passes at once, as the waits are only listed; they are counted at
        // the end of the case.
        environment.sleep = [&sleeps](std::chrono::milliseconds duration) { sleeps.push_back(duration); };
        const std::size_t shownBefore = messageBox.ShownBoxes().size();

        CZentavialApp app;
        ASSERT_TRUE(app.InitInstance(std::move(environment)));
        PumpUntil([&] { return app.GetLifecycle()->IsQuitting() || app.GetLifecycle()->IsStartupComplete(); });
        EXPECT_TRUE(app.GetLifecycle()->IsQuitting());
        EXPECT_FALSE(app.GetLifecycle()->IsStartupComplete());
        const auto& all = messageBox.ShownBoxes();
        ASSERT_EQ(all.size(), shownBefore + 1);
        const std::string text = platform::ToUtf8(all.back().text);
        // Walks through the text, searching for each part only behind the one before. For "Error:
        // abc\r\n" the part "Error: " moves at to 7, and the line break found at 10 moves it to
        // 12, the length of the text. Ending anywhere else means something follows the last
        // expected part.
        std::size_t at = 0;
        for (const std::string& part : c.parts) {
            const std::size_t found = text.find(part, at);
            ASSERT_NE(found, std::string::npos) << "\"" << part << "\" in: " << text;
            at = found + part.size();
        }
        EXPECT_EQ(at, text.size()) << text;
        // Masked, so only the icon bits are compared: the error icon after the wait, none for a
        // table that fails at once.
        EXPECT_EQ(all.back().style & platform::kMbIconError, c.waitsAMinute ? platform::kMbIconError : 0u) << text;
        const auto retries = std::count(sleeps.begin(), sleeps.end(),
                                        std::chrono::milliseconds(ShellLifecycle::kClientMimicRetryWaitMs));
        // The count must be exact: one retry too few or too many fails, and so does a single retry
        // for a table that is there but malformed.
        EXPECT_EQ(retries, c.waitsAMinute ? ShellLifecycle::kClientMimicTableRetries : 0);
        EXPECT_EQ(app.ExitInstance(0), 0);
    }
}

// What a reload gives the station of the function keys and the buttons.
struct KeysAndButtons {
    // The type is that of the size of the key map, so the value fills the braces in
    // KeysAndButtonsOf without a narrowing conversion.
    std::map<int32_t, KeyAssignment::Entry>::size_type keys = 0;
    std::u16string firstKeyParameters;
    int32_t functionsOfButton1 = 0;
    std::u16string captionOfButton1;
    // Compares the four values together, so one EXPECT_EQ shows whether a failed reload changed
    // any of them.
    bool operator==(const KeysAndButtons&) const = default;
};

// Takes a snapshot by value, so that it stays as it was while the station reloads. Keys and
// Buttons are dereferenced unchecked, so call it only once start-up is complete.
KeysAndButtons KeysAndButtonsOf(CZentavialApp& app)
{
    const KeyAssignment& keys = *app.GetLifecycle()->Keys();
    return {keys.Entries().size(),
            keys.Entries().empty() ? std::u16string() : keys.Entries().begin()->second.parameters,
            app.GetLifecycle()->Buttons()->Count(1), std::u16string(app.GetTopButtonDescription(1).View())};
}

// A reload whose colour, group, page, key or button read fails keeps what
// the station had and answers false, so that the frame's next check tries
// it again: the function keys and the buttons go on working meanwhile.
TEST_F(ConfigDatabaseStartupTest, AReloadWhoseReadFailsIsTriedAgain)
{
    // Each table gets a database and an application of its own, so a failure with one cannot hide
    // in what another left behind.
    for (const char* table :
         {"CL_Groups", "CL_ColorTable", "CL_KeyAssign", "CL_ButtonFunctions", "CL_ButtonDescriptions"}) {
        SCOPED_TRACE(table);
        std::filesystem::remove_all(ConfigDatabase());
        // The added row keeps the colour table from being empty; otherwise comparing the colours
        // before and after a failed reload would prove nothing.
        ASSERT_NO_FATAL_FAILURE(MakeConfigDatabase(
            "INSERT INTO CL_ColorTable (ClientID, ClientIndex, ColorNumber1, ColorNumber2, ColorNumber3,"
            " ColorNumber4, ColorNumber5, ColorNumber6, ColorNumber7) VALUES (101, 1, 255, 1, 2, 3, 4, 5, 6);"));
        PresetStationIni("TESTPC_ZENTAVIAL.INI",
                         "[ServerConnection]\nMAINSERVER_IP=127.0.0.1\nMAINSERVER_NAME=TESTPC\n"
                         "[Settings]\nUSEMIMICCOLORTABLEDIMMING=1\n");
        LocalServices services;
        ShellEnvironment environment = services.Into(Environment());

        CZentavialApp app;
        ASSERT_TRUE(app.InitInstance(std::move(environment)));
        PumpUntil([&] { return app.GetLifecycle()->IsQuitting() || app.GetLifecycle()->IsStartupComplete(); });
        ASSERT_TRUE(app.GetLifecycle()->IsStartupComplete());
        // Changes the database while the station runs. As the station is the main server's PC, the
        // reload reads this very file, not a copy.
        const auto change
            = [this](const std::string& sql) { ConfigDatabaseTestFolder::ExecuteSql(ConfigDatabase(), sql.c_str()); };
        // The first two columns of every row added below. For client 101 the key row becomes
        // VALUES (101, 1, 116, 1, 'Action=24').
        const std::string client = std::to_string(app.GetLifecycle()->ConfigDatabaseAccessor()->ClientID()) + ", 1, ";
        change("INSERT INTO CL_KeyAssign VALUES (" + client
               + "116, 1, 'Action=24');"
                 "INSERT INTO CL_ButtonFunctions VALUES ("
               + client
               + "1, 1, 2, 3, '');"
                 "INSERT INTO CL_ButtonDescriptions VALUES ("
               + client + "1, 'Pages', 'Seiten');");
        // This first reload brings in the rows just added and must succeed, since the later checks
        // compare against what it loaded.
        ASSERT_TRUE(app.GetLifecycle()->ReloadServerConfiguration());
        const std::vector<ColorDimming::ColorTableRow> colors = app.GetLifecycle()->Dimming()->GetColorTable();
        ASSERT_FALSE(colors.empty());
        const KeysAndButtons loaded = KeysAndButtonsOf(app);
        // Pins the starting point to known values; without it, two equally empty snapshots would
        // pass the comparisons below. The parameters come back with a semicolon that the stored
        // text does not have.
        ASSERT_EQ(loaded, (KeysAndButtons{1, u"Action=24;", 1, u"Pages"}));

        // The table still exists but lacks the columns that are read, so the query fails. The good
        // rows wait in Held for the way back.
        change("ALTER TABLE " + std::string(table) + " RENAME TO Held; CREATE TABLE " + table
               + " (ClientID, ClientIndex, Number);");
        // False alone is not enough: the colours, keys and buttons must also be unchanged,
        // whichever of the tables failed.
        EXPECT_FALSE(app.GetLifecycle()->ReloadServerConfiguration());
        EXPECT_EQ(app.GetLifecycle()->Dimming()->GetColorTable(), colors);
        EXPECT_EQ(KeysAndButtonsOf(app), loaded);
        // Puts the original table back, rows included, so the next reload must succeed and give
        // the same values as before.
        change("DROP TABLE " + std::string(table) + "; ALTER TABLE Held RENAME TO " + table + ";");
        EXPECT_TRUE(app.GetLifecycle()->ReloadServerConfiguration());
        EXPECT_EQ(app.GetLifecycle()->Dimming()->GetColorTable(), colors);
        EXPECT_EQ(KeysAndButtonsOf(app), loaded);
        // Unlike the tests where start-up fails, the station is running here and has to be told to
        // quit before ExitInstance.
        app.GetLifecycle()->QuitApplication();
        EXPECT_EQ(app.ExitInstance(0), 0);
    }
}

// A colour table that cannot be read at a scheme switch or the Dimming
// page's Apply keeps the last whole table and says what is wrong once; the
// frame's checks read it again until it loads.
TEST_F(ConfigDatabaseStartupTest, AColourTableThatFailsAtASchemeSwitchIsToldAndReadAgain)
{
    ASSERT_NO_FATAL_FAILURE(MakeConfigDatabase(
        "INSERT INTO CL_ColorTable (ClientID, ClientIndex, ColorNumber1, ColorNumber2, ColorNumber3,"
        " ColorNumber4, ColorNumber5, ColorNumber6, ColorNumber7) VALUES (101, 1, 255, 1, 2, 3, 4, 5, 6);"));
    PresetStationIni("TESTPC_ZENTAVIAL.INI",
                     "[ServerConnection]\nMAINSERVER_IP=127.0.0.1\nMAINSERVER_NAME=TESTPC\n"
                     "[Settings]\nUSEMIMICCOLORTABLEDIMMING=1\n");
    LocalServices services;
    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(services.Into(Environment())));
    PumpUntil([&] { return app.GetLifecycle()->IsQuitting() || app.GetLifecycle()->IsStartupComplete(); });
    ASSERT_TRUE(app.GetLifecycle()->IsStartupComplete());
    ShellLifecycle& lifecycle = *app.GetLifecycle();
    const std::vector<ColorDimming::ColorTableRow> colors = lifecycle.Dimming()->GetColorTable();
    ASSERT_FALSE(colors.empty());
    // Asks the accessor for the path, so the change surely hits the file that the station reads.
    const std::filesystem::path local = lifecycle.ConfigDatabaseAccessor()->LocalDatabasePath();
    ConfigDatabaseTestFolder::ExecuteSql(
        local, "ALTER TABLE CL_ColorTable RENAME TO Held; CREATE TABLE CL_ColorTable (ClientID, ClientIndex, Number);");

    const std::size_t shownBefore = ShownTexts().size();
    // Three failed reads in a row, by both ways of reading. Together they may add only one box,
    // which the count below checks, so repeated checks by the frame do not flood the operator.
    EXPECT_FALSE(lifecycle.ReloadColorTables());
    EXPECT_FALSE(lifecycle.ReloadColorTables());
    EXPECT_FALSE(lifecycle.RetryColorTable());
    // The colours on screen come from this table, so it must still be the last one that was read
    // whole.
    EXPECT_EQ(lifecycle.Dimming()->GetColorTable(), colors);
    const std::vector<std::u16string> shown = ShownTexts();
    ASSERT_EQ(shown.size(), shownBefore + 1);
    EXPECT_NE(shown.back().find(u"Something is wrong in [CL_ColorTable] Table of Config.mdb."), std::u16string::npos);

    ConfigDatabaseTestFolder::ExecuteSql(local, "DROP TABLE CL_ColorTable; ALTER TABLE Held RENAME TO CL_ColorTable;");
    // With the table restored a retry succeeds and clears the pending mark, which would otherwise
    // keep asking for another read.
    EXPECT_TRUE(lifecycle.RetryColorTable());
    EXPECT_FALSE(lifecycle.Dimming()->ColorTableReadPending());
    EXPECT_EQ(lifecycle.Dimming()->GetColorTable(), colors);
    lifecycle.QuitApplication();
    EXPECT_EQ(app.ExitInstance(0), 0);
}

// The second reading of the groups, the buttons and the keys at start-up
// ends nothing: a read that fails there keeps what the first gave, and the
// main frame starts from a number of its word that differs from the
// server's, so that its first check reads it again.
TEST_F(ConfigDatabaseStartupTest, AStartupRereadThatFailsIsLeftToTheFramesFirstCheck)
{
    ASSERT_NO_FATAL_FAILURE(MakeConfigDatabase());
    PresetStationIni("TESTPC_ZENTAVIAL.INI", "[ServerConnection]\nMAINSERVER_IP=127.0.0.1\nMAINSERVER_NAME=TESTPC\n");
    LocalServices services;
    SaveChangesStatus status{};
    // Copied over the start of the status, word by word: the number at byte offset 4 * i is
    // words[i], so offset 8 holds 13, 12 holds 14, 16 holds 15 and 20 holds 16. Being all
    // different, they show which word ended up at which offset.
    const int32_t words[6] = {11, 12, 13, 14, 15, 16};
    std::memcpy(&status, words, sizeof words);
    services.server.Simulator().SetSaveChangesStatus(status);
    ShellEnvironment environment = services.Into(Environment());

    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(std::move(environment)));
    // Stops as soon as the frame exists, while start-up is still under way, because the callback
    // has to be in place before the frame is given its numbers.
    PumpUntil([&] { return lastFrame != nullptr; });
    ASSERT_NE(lastFrame, nullptr);
    // The table configuration's number comes just before the second reading.
    lastFrame->onSaveChangesNumber = [this](int32_t byteOffset) {
        // By now the first reading has succeeded, so start-up has groups and buttons to keep; from
        // here on, reading either table fails for want of columns.
        if (byteOffset == 12)
            ConfigDatabaseTestFolder::ExecuteSql(ConfigDatabase(),
                                                 "DROP TABLE CL_Groups; CREATE TABLE CL_Groups (ClientID, ClientIndex);"
                                                 "DROP TABLE CL_ButtonFunctions;"
                                                 " CREATE TABLE CL_ButtonFunctions (ClientID, ClientIndex);");
    };
    PumpUntil([&] { return app.GetLifecycle()->IsQuitting() || app.GetLifecycle()->IsStartupComplete(); });
    EXPECT_TRUE(app.GetLifecycle()->IsStartupComplete());
    EXPECT_FALSE(app.GetLifecycle()->IsQuitting());
    // The complement of a number never equals it: ~13 is -14 and ~15 is -16. The frame therefore
    // sees a difference from the server's 13 and 15 at its first check, while the words at 12 and
    // 20 match and cause no new read.
    EXPECT_EQ(lastFrame->saveChangesNumbers.at(8), ~13);
    EXPECT_EQ(lastFrame->saveChangesNumbers.at(12), 14);
    EXPECT_EQ(lastFrame->saveChangesNumbers.at(16), ~15);
    EXPECT_EQ(lastFrame->saveChangesNumbers.at(20), 16);
    app.GetLifecycle()->QuitApplication();
    EXPECT_EQ(app.ExitInstance(0), 0);
}

// A reload whose server read (the group list, the table configuration) the
// server refuses answers false as well: the frame's next check tries it again.
TEST_F(ConfigDatabaseStartupTest, AReloadWhoseServerReadIsRefusedIsTriedAgain)
{
    ASSERT_NO_FATAL_FAILURE(MakeConfigDatabase(""));
    PresetStationIni("TESTPC_ZENTAVIAL.INI", "[ServerConnection]\nMAINSERVER_IP=127.0.0.1\nMAINSERVER_NAME=TESTPC\n");
    LocalServices services;
    ShellEnvironment environment = services.Into(Environment());
    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(std::move(environment)));
    PumpUntil([&] { return app.GetLifecycle()->IsQuitting() || app.GetLifecycle()->IsStartupComplete(); });
    ASSERT_TRUE(app.GetLifecycle()->IsStartupComplete());
    // Shows that the reload works before anything is refused, so the failures in the loop can only
    // come from the forced status.
    ASSERT_TRUE(app.GetLifecycle()->ReloadServerConfiguration());
    for (const int32_t refused : {IoPosition::EnumGroups, IoPosition::GetTableConfigData}) {
        SCOPED_TRACE(refused);
        // Only this one call fails while the rest of the server goes on answering, so each round
        // tests a single read.
        services.server.Simulator().SetForcedStatus(refused, 5, IoServerSimulator::ForcedMode::AfterApplying);
        EXPECT_FALSE(app.GetLifecycle()->ReloadServerConfiguration());
        // Without clearing it, the reload that must succeed would be refused too, and so would the
        // next round.
        services.server.Simulator().ClearForcedStatus(refused);
        EXPECT_TRUE(app.GetLifecycle()->ReloadServerConfiguration());
    }
    app.GetLifecycle()->QuitApplication();
    EXPECT_EQ(app.ExitInstance(0), 0);
}

class FixedAdapters : public IAdapterAddressList {
public:
    bool ListAddresses(std::vector<AdapterAddress>& addresses) override
    {
        addresses = {{.adapterName = "lo", .loopback = true, .ipv4 = true, .addressText = "127.0.0.1"},
                     {.adapterName = "eth0", .loopback = false, .ipv4 = true, .addressText = "192.168.1.121"}};
        return true;
    }
};

// The EAS panel poller asks the servers for the panel of this station: the
// last number of its 192.168.1.x address.
TEST_F(ConfigDatabaseStartupTest, ThePanelPollerNamesThePanelByTheStationsLastAddressNumber)
{
    ASSERT_NO_FATAL_FAILURE(MakeConfigDatabase());
    PresetStationIni("TESTPC_ZENTAVIAL.INI",
                     "[ServerConnection]\nMAINSERVER_IP=127.0.0.1\nMAINSERVER_NAME=TESTPC\n"
                     "[Settings]\nUSEMPCEASPANEL=1\nREFRESHTIME=100\n");
    LocalServices services;
    FixedAdapters adapters;
    ShellEnvironment environment = services.Into(Environment());
    // Only the address of the list is handed over, so adapters, like services, is declared before
    // the application and outlives it.
    environment.adapters = &adapters;

    CZentavialApp app;
    ASSERT_TRUE(app.InitInstance(std::move(environment)));
    PumpUntil([&] { return app.GetLifecycle()->IsQuitting() || app.GetLifecycle()->IsStartupComplete(); });
    ASSERT_TRUE(app.GetLifecycle()->IsStartupComplete());
    ASSERT_NE(app.Started(), nullptr);
    app.Started()->stationServices.StartStopEasPanel();
    std::vector<int32_t> panels;
    // The steady clock keeps a change of the system time from shortening or stretching the limit,
    // which is there so that a poller that never asks fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (panels.empty() && std::chrono::steady_clock::now() < deadline) {
        for (const IoServerSimulator::LoggedCall& call : services.server.Simulator().CallLog()) {
            int32_t panel = 0;
            // The panel number is the first four bytes of the request. Shorter requests are
            // skipped, as copying from them would read past their end.
            if (call.position == IoPosition::GetPanelEASChannelConfig && call.request.size() >= sizeof(panel)) {
                std::memcpy(&panel, call.request.data(), sizeof(panel));
                panels.push_back(panel);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Has to stop the test, because front() on an empty vector is undefined.
    ASSERT_FALSE(panels.empty());
    EXPECT_EQ(panels.front(), 121);
    app.GetLifecycle()->QuitApplication();
    EXPECT_EQ(app.ExitInstance(0), 0);
}

} // namespace
