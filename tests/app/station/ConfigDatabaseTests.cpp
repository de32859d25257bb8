/*
 * Exercises ConfigDatabase against real SQLite files: opening, listing tables, reading rows,
 * writing the change marker, replacing a client's rows and freeing single ones. A typical test
 * seeds a database at the path from File(), runs the class on it, and then reads back either
 * through the class or with the path-based helper QueryNumber, which checks what really reached
 * the file. Failed writes are provoked with a read-only file or with tables whose CHECK
 * constraints refuse a chosen value. Two tests build the demo's database from its SQL script and
 * compare it with the table list in the code and with the demo server's configuration.
 */
#include "app/station/ConfigDatabase.h"

#include "app/ConfigDatabaseTestFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

namespace {

// Adds the database path to the shared folder fixture. The path is worked out from _dir on each
// call, so seeding, opening and checking in one test refer to the same file.
class ConfigDatabaseTest : public ConfigDatabaseTestFolder {
protected:
    std::filesystem::path File() const { return _dir / "SETUP" / "Config.db"; }
};

// The start-up check is to find a table missing, so opening adds none.
TEST_F(ConfigDatabaseTest, OpeningAddsNoTableAndListsThemAsStored)
{
    MakeEmptyDatabase(File());
    ExecuteSql(File(),
               "CREATE TABLE CL_Mimics (ClientID, ClientIndex, Number, MimicNumber, AllowControl, Level,"
               " LockChannel); INSERT INTO CL_Mimics VALUES (117, 1, 0, 12, 1, 2, 0);"
               "CREATE TABLE cl_groups (ClientID);");
    ConfigDatabase database;
    ASSERT_TRUE(database.Open(File())) << database.LastError();
    std::vector<std::string> names;
    ASSERT_TRUE(database.ListTables(names));
    EXPECT_EQ(names, (std::vector<std::string>{"CL_Mimics", "cl_groups"}));
    // SQLite itself matches table names without regard to case, so this answer has to come from an
    // exact comparison of the stored name.
    EXPECT_FALSE(database.HasTable("CL_Groups")) << "table names keep their letter case";
    EXPECT_TRUE(database.HasTable("cl_groups"));
    database.Close();
    EXPECT_EQ(QueryNumber(File(), "SELECT MimicNumber FROM CL_Mimics WHERE ClientID = 117"), 12);
    // CL_KeyAssign was not among the tables made above; a count of 0 shows that opening did not
    // create it.
    EXPECT_EQ(QueryNumber(File(), "SELECT count(*) FROM sqlite_master WHERE name = 'CL_KeyAssign'"), 0);
}

TEST_F(ConfigDatabaseTest, MissingOrUnreadableFilesDoNotOpen)
{
    // The same object is used for both failures, so a failed Open must leave it fit for another
    // try.
    ConfigDatabase database;
    EXPECT_FALSE(database.Open(File()));
    EXPECT_FALSE(database.IsOpen());
    EXPECT_FALSE(database.LastError().empty());
    // SQLite creates a missing file when it is opened with the create flag, which would turn a
    // wrong path into an empty but valid database.
    EXPECT_FALSE(std::filesystem::exists(File())) << "a missing database is never made";

    // The content has no SQLite header. SQLite opens files lazily and notices this at the first
    // read, so Open has to touch the content to be able to fail here.
    WriteText(File(), std::string(4096, 'x'));
    EXPECT_FALSE(database.Open(File()));
    EXPECT_FALSE(database.IsOpen());
    EXPECT_FALSE(database.LastError().empty());

    // Reading and writing without an open database must report false instead of using a missing
    // handle.
    std::vector<ConfigDatabase::ColorRow> rows;
    EXPECT_FALSE(database.ReadColorTable(101, 1, rows));
    EXPECT_FALSE(database.SaveToTableChanges(56, 0, 0, 0, 0, 0));
}

// Root writes a file of mode 0444 all the same: the read-only open stands
// for it, and the mode is tried too where it binds.
TEST_F(ConfigDatabaseTest, AReadOnlyFileOpensReadsAndWritesNothing)
{
    struct Case {
        const char* name;
        bool byFileMode;
    };
    const Case cases[] = {{"opened read-only", false}, {"file mode 0444", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.byFileMode && ::geteuid() == 0)
            continue;
        std::filesystem::remove(File());
        MakeClientDatabase(File());
        ExecuteSql(File(), "INSERT INTO CL_ColorTable (ClientID, ClientIndex, ColorNumber1) VALUES (101, 1, 7)");
        // The file mode case asks for ReadWrite on purpose: the refusal then comes from the file
        // and not from the access flag, and Open must still succeed.
        const auto access = c.byFileMode ? ConfigDatabase::Access::ReadWrite : ConfigDatabase::Access::ReadOnly;
        if (c.byFileMode) {
            ASSERT_EQ(::chmod(File().c_str(), 0444), 0);
        }
        ConfigDatabase database;
        ASSERT_TRUE(database.Open(File(), access)) << database.LastError();
        std::vector<ConfigDatabase::ColorRow> rows;
        EXPECT_TRUE(database.ReadColorTable(101, 1, rows)) << database.LastError();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0], 7u);
        // Two different write paths are tried, the single marker and the replacement of rows, and
        // both must report the refusal to the caller.
        EXPECT_FALSE(database.SaveToTableChanges(56, 0, 0, 0, 0, 0));
        EXPECT_FALSE(database.WriteKeyAssignRows(101, 1, {{112, 4, "MimicNumber=3;"}}));
        database.Close();
        ASSERT_EQ(::chmod(File().c_str(), 0644), 0);
        EXPECT_EQ(QueryNumber(File(), "SELECT count(*) FROM Changes"), 0);
        EXPECT_EQ(QueryNumber(File(), "SELECT count(*) FROM CL_KeyAssign"), 0);
    }
}

// Start-up waits for a database that may still come (copied, locked), not
// for one that waiting cannot cure.
TEST_F(ConfigDatabaseTest, FailuresThatLastAreToldFromOnesThatMayPass)
{
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        bool lasts;
    };
    // Returns a maker for one fixture file. The inner lambda captures the pointer by value,
    // because the parameter is gone once the outer call returns; the string literal it points to
    // lives on.
    const auto copyOf = [](const char* fixture) {
        return [fixture](const std::filesystem::path& to) {
            std::filesystem::copy_file(std::filesystem::path(ZV_TEST_DATA_DIR) / "app" / "config" / fixture, to);
        };
    };
    // The empty file counts as passing, and it even opens: SQLite takes a file of zero length for
    // a database without tables.
    const Case cases[] = {
        {"missing", [](const std::filesystem::path&) {}, false},
        {"random bytes", copyOf("garbage-Config.db"), true},
        {"damaged header", copyOf("damaged-header-Config.db"), true},
        {"a folder", [](const std::filesystem::path& to) { std::filesystem::create_directories(to); }, true},
        {"empty file", [](const std::filesystem::path& to) { WriteText(to, ""); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left a file or a folder at this path, and copy_file fails if
        // its target exists. The parent folder is made again because neither copying nor writing
        // creates it.
        std::filesystem::remove_all(File());
        std::filesystem::create_directories(File().parent_path());
        c.make(File());
        ConfigDatabase database;
        const bool opened = database.Open(File());
        // Worked through: the missing file gives true && false, so not opened; random bytes give
        // false at once; the empty file gives true && true, so opened.
        EXPECT_EQ(opened, !c.lasts && std::filesystem::exists(File()));
        // After a successful open the answer must be false too, as the empty file shows.
        EXPECT_EQ(database.LastOpenFailureLasts(), c.lasts) << database.LastError();
    }
}

TEST_F(ConfigDatabaseTest, TheChangeMarkerIsAddedOnce)
{
    MakeClientDatabase(File());
    ConfigDatabase database;
    ASSERT_TRUE(database.Open(File()));
    ASSERT_TRUE(database.SaveToTableChanges(56, 0, 0, 0, 0, 0)) << database.LastError();
    // A marker that is already there is a success, not an error, so callers need not check for it
    // first.
    ASSERT_TRUE(database.SaveToTableChanges(56, 0, 0, 0, 0, 0)) << database.LastError();
    ASSERT_TRUE(database.SaveToTableChanges(56, 3, 0, 0, 0, 0)) << database.LastError();
    database.Close();
    EXPECT_EQ(QueryNumber(File(),
                          "SELECT count(*) FROM Changes WHERE Type = 56 AND Number = 0 AND LinkNumber = 0"
                          " AND JyxunitNumber = 0 AND BoardNumber = 0 AND TypeNumber = 0"),
              1);
    // Two rows remain from three calls: the repeated one with Number 0 and the one with Number 3.
    // Markers are therefore compared by more than their Type.
    EXPECT_EQ(QueryNumber(File(), "SELECT count(*) FROM Changes"), 2);
}

TEST_F(ConfigDatabaseTest, ChangeMarkerArgumentsGoToTheirColumns)
{
    MakeClientDatabase(File());
    ConfigDatabase database;
    ASSERT_TRUE(database.Open(File()));
    // Six different values, so that two swapped arguments show up; the zeros of the test above
    // would hide that. The third argument goes to BoardNumber and the fifth to LinkNumber.
    ASSERT_TRUE(database.SaveToTableChanges(1, 2, 3, 4, 5, 6));
    database.Close();
    EXPECT_EQ(QueryNumber(File(),
                          "SELECT count(*) FROM Changes WHERE Type = 1 AND Number = 2 AND BoardNumber = 3"
                          " AND JyxunitNumber = 4 AND LinkNumber = 5 AND TypeNumber = 6"),
              1);
}

TEST_F(ConfigDatabaseTest, ColourRowsOfOneClientInTableOrder)
{
    MakeClientDatabase(File());
    // Rows of another client and of another index stand between the two wanted ones, so both
    // filter columns matter.
    ExecuteSql(File(),
               "INSERT INTO CL_ColorTable VALUES (101, 1, 16777215, 2, 3, 4, 5, 6, 7);"
               "INSERT INTO CL_ColorTable VALUES (117, 1, 9, 9, 9, 9, 9, 9, 9);"
               "INSERT INTO CL_ColorTable VALUES (101, 2, 8, 8, 8, 8, 8, 8, 8);"
               "INSERT INTO CL_ColorTable (ClientID, ClientIndex, ColorNumber1) VALUES (101, 1, 255);");
    ConfigDatabase database;
    ASSERT_TRUE(database.Open(File()));
    // Starts with one row of zeros, which must still be in front after the read.
    std::vector<ConfigDatabase::ColorRow> rows{ConfigDatabase::ColorRow{}};
    ASSERT_TRUE(database.ReadColorTable(101, 1, rows)) << database.LastError();
    // The last inserted row sets just its first colour; the six columns left out read back as 0.
    const std::vector<ConfigDatabase::ColorRow> expected = {
        {0, 0, 0, 0, 0, 0, 0},
        {16777215, 2, 3, 4, 5, 6, 7},
        {255, 0, 0, 0, 0, 0, 0},
    };
    EXPECT_EQ(rows, expected) << "rows are appended to what the caller holds";

    // A client without rows is a normal result: the call succeeds and adds nothing.
    rows.clear();
    ASSERT_TRUE(database.ReadColorTable(150, 1, rows));
    EXPECT_TRUE(rows.empty());
}

TEST_F(ConfigDatabaseTest, FilterValuesAreBoundNotPasted)
{
    MakeClientDatabase(File());
    ConfigDatabase database;
    ASSERT_TRUE(database.Open(File()));
    ASSERT_TRUE(database.HasTable("CL_Groups"));
    // Pasted into the statement, this text would close the quote and add a condition that is true
    // for each row, so the answer would be true. Bound as a value, it is merely a name that no
    // table has.
    EXPECT_FALSE(database.HasTable("CL_Groups' OR '1' = '1"));
    // The empty error text tells a plain "not found" from a statement that failed, since both
    // return false.
    EXPECT_TRUE(database.LastError().empty());
}

} // namespace

namespace {

TEST_F(ConfigDatabaseTest, WrittenPositionsReplaceTheClientsRowsInOrder)
{
    MakeClientDatabase(File());
    ConfigDatabase database;
    ASSERT_TRUE(database.Open(File())) << database.LastError();
    // The values are mimicNumber, allowControl, level and lockChannel. Three rows go in here and
    // two replace them below, so a leftover third row would show in the count.
    ASSERT_TRUE(database.WriteMimicRows(117, 1, {{12, 1, 2, 0}, {13, 0, 100, 1001}, {14, 0, 0, 0}}));
    ASSERT_TRUE(database.WriteMimicRows(117, 2, {{40, 0, 0, 0}}));
    ASSERT_TRUE(database.WriteMimicRows(117, 1, {{20, 1, 3, 7}, {0, 0, 100, 0}}));
    std::vector<ConfigDatabase::MimicRow> pages;
    ASSERT_TRUE(database.ReadMimicRows(117, 1, 640, pages));
    ASSERT_EQ(pages.size(), 2u) << "the earlier rows of the client are gone";
    EXPECT_EQ(pages[0].mimicNumber, 20);
    EXPECT_EQ(pages[0].allowControl, 1);
    EXPECT_EQ(pages[0].level, 3);
    EXPECT_EQ(pages[0].lockChannel, 7);
    EXPECT_EQ(pages[1].mimicNumber, 0);
    // The second row was written with level 100 and must read back as the empty level.
    EXPECT_EQ(pages[1].level, ConfigDatabase::kEmptyLevel);
    // Number is the place in the written list, counted from 0, so the second entry has 1. The
    // helper gets just the path, so it sees the row only if the write was committed.
    EXPECT_EQ(QueryNumber(File(), "SELECT Number FROM CL_Mimics WHERE ClientID = 117 AND MimicNumber = 0"), 1);
    // Cleared so that the count below speaks for this read alone.
    pages.clear();
    ASSERT_TRUE(database.ReadMimicRows(117, 2, 640, pages));
    ASSERT_EQ(pages.size(), 1u) << "another screen keeps its rows";
    EXPECT_EQ(pages[0].mimicNumber, 40);

    // The second row, with group number -1, must be stored and returned like the first; skipping
    // it would shift the positions after it.
    ASSERT_TRUE(database.WriteGroupRows(117, 1, {{3, 4, 1, 1005, 2, 0}, {-1, 0, 0, 0, 0, 0}}));
    std::vector<ConfigDatabase::GroupRow> groups;
    ASSERT_TRUE(database.ReadGroupRows(117, 1, 256, groups));
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].groupNumber, 3);
    EXPECT_EQ(groups[0].showGroup, 4);
    EXPECT_EQ(groups[0].addGroupToDemandLog, 1);
    EXPECT_EQ(groups[0].showGroupChannel, 1005);
    EXPECT_EQ(groups[0].ackGroup, 2);
    EXPECT_EQ(groups[1].groupNumber, -1);
}

TEST_F(ConfigDatabaseTest, AFailedWriteLeavesTheRowsAsTheyWere)
{
    MakeEmptyDatabase(File());
    ExecuteSql(File(),
               "CREATE TABLE CL_Mimics (ClientID, ClientIndex, Number, MimicNumber CHECK (MimicNumber < 1000),"
               " AllowControl, Level, LockChannel);"
               " INSERT INTO CL_Mimics VALUES (117, 1, 0, 12, 1, 2, 0);");
    ConfigDatabase database;
    ASSERT_TRUE(database.Open(File())) << database.LastError();
    // The first row passes the CHECK (5 < 1000) and the second does not (2000), so the failure
    // comes in mid-write. Whatever was removed or inserted by then must be undone.
    EXPECT_FALSE(database.WriteMimicRows(117, 1, {{5, 0, 0, 0}, {2000, 0, 0, 0}}));
    // The message must name the step and the table, so that a log tells which write failed.
    EXPECT_NE(database.LastError().find("write [CL_Mimics]"), std::string::npos) << database.LastError();
    std::vector<ConfigDatabase::MimicRow> pages;
    ASSERT_TRUE(database.ReadMimicRows(117, 1, 640, pages));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].mimicNumber, 12);
    // An object that was never opened refuses even an empty list, which would otherwise look like
    // a successful clearing.
    ConfigDatabase closed;
    EXPECT_FALSE(closed.WriteGroupRows(117, 1, {}));
}

// The demo's database script makes every table the client reads, with the
// columns in their order.
TEST_F(ConfigDatabaseTest, TheDemoDatabaseHoldsEveryTableWithItsColumns)
{
    MakeEmptyDatabase(File());
    std::ifstream script(std::filesystem::path(ZV_DEMO_DIR) / "SETUP" / "Config.sql");
    std::stringstream text;
    text << script.rdbuf();
    ExecuteSql(File(), text.str());
    for (const ConfigDatabase::Table& table : ConfigDatabase::Tables()) {
        SCOPED_TRACE(std::string(table.name));
        for (std::size_t i = 0; i < table.columns.size(); ++i) {
            const std::string sql = "SELECT cid FROM pragma_table_info('" + std::string(table.name)
                + "') WHERE name = '" + std::string(table.columns[i].name) + "'";
            EXPECT_EQ(QueryNumber(File(), sql), static_cast<long long>(i)) << table.columns[i].name;
        }
        // The count catches extra columns in the script, which the search by name cannot see.
        EXPECT_EQ(QueryNumber(File(), "SELECT count(*) FROM pragma_table_info('" + std::string(table.name) + "')"),
                  static_cast<long long>(table.columns.size()));
    }
}

// The demo station's group positions name the groups of the demo's server
// and no other: a group the server lacks would be a position without name
// or channels.
TEST_F(ConfigDatabaseTest, TheDemoStationsGroupsAreTheDemoServersGroups)
{
    MakeEmptyDatabase(File());
    std::ifstream script(std::filesystem::path(ZV_DEMO_DIR) / "SETUP" / "Config.sql");
    std::stringstream text;
    text << script.rdbuf();
    ExecuteSql(File(), text.str());
    std::set<long long> serverGroups;
    std::ifstream configuration(std::filesystem::path(ZV_DEMO_DIR) / "configuration.txt");
    // Matches a whole line such as "[group 12]" and captures 12. The trailing \s* also accepts the
    // carriage return that getline leaves from files with CRLF line ends.
    const std::regex section(R"(^\[group (\d+)\]\s*$)");
    for (std::string line; std::getline(configuration, line);) {
        std::smatch match;
        if (std::regex_match(line, match, section))
            serverGroups.insert(std::stoll(match[1].str()));
    }
    // If the configuration were missing or its headings changed, two empty sets could compare
    // equal and the test would prove nothing.
    ASSERT_FALSE(serverGroups.empty());
    std::set<long long> stationGroups;
    for (long long position = 1; position <= 256; ++position) {
        const long long group = QueryNumber(
            File(), "SELECT GroupNumber FROM CL_Groups WHERE ClientID = 101 AND Number = " + std::to_string(position));
        // Free positions hold -1 and must not count as a group. The set also folds a group that
        // stands at several positions into one entry.
        if (group > 0)
            stationGroups.insert(group);
    }
    // Equality works both ways: a server group without a position at the station fails as well.
    EXPECT_EQ(stationGroups, serverGroups);
}

TEST_F(ConfigDatabaseTest, KeyRowsAreReplacedWholeOrNotAtAll)
{
    MakeEmptyDatabase(File());
    ExecuteSql(File(),
               "CREATE TABLE CL_KeyAssign (ClientID, ClientIndex, KeyCode, FunctionCode CHECK (FunctionCode < 9000),"
               " Parameters); INSERT INTO CL_KeyAssign VALUES (117, 1, 116, 4, 'MimicNumber=2;');"
               " INSERT INTO CL_KeyAssign VALUES (117, 2, 117, 1, 'Action=3;');");
    ConfigDatabase database;
    ASSERT_TRUE(database.Open(File())) << database.LastError();
    // The quotes inside the parameters must come back unchanged; pasted into SQL text they would
    // end the string early.
    ASSERT_TRUE(database.WriteKeyAssignRows(117, 1, {{117, 4, "MimicNumber=3;"}, {118, 77, "Odd='quoted';"}}));
    std::vector<ConfigDatabase::KeyAssignRow> keys;
    ASSERT_TRUE(database.ReadKeyAssignRows(117, 1, 100, keys));
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].keyCode, 117);
    EXPECT_EQ(keys[0].parameters, "MimicNumber=3;");
    EXPECT_EQ(keys[1].functionCode, 77);
    EXPECT_EQ(keys[1].parameters, "Odd='quoted';");

    // Key 120 is acceptable, but function code 9999 breaks the CHECK (< 9000), so the failure
    // comes after a good row.
    EXPECT_FALSE(database.WriteKeyAssignRows(117, 1, {{120, 1, ""}, {121, 9999, ""}}));
    keys.clear();
    ASSERT_TRUE(database.ReadKeyAssignRows(117, 1, 100, keys));
    ASSERT_EQ(keys.size(), 2u) << "a failure half-way keeps the old rows";
    EXPECT_EQ(keys[0].keyCode, 117);
    // The row of index 2 was seeded with key 117 and must outlast both the successful and the
    // failed write for index 1.
    EXPECT_EQ(QueryNumber(File(), "SELECT KeyCode FROM CL_KeyAssign WHERE ClientIndex = 2"), 117);
}

// A top-button save is one transaction: a row the table refuses leaves every
// row of the edit as it was, so no button is left half old, half new.
TEST_F(ConfigDatabaseTest, TopButtonRowsAreWrittenWholeOrNotAtAll)
{
    MakeEmptyDatabase(File());
    ExecuteSql(File(),
               "CREATE TABLE CL_ButtonDescriptions (ClientID, ClientIndex, ButtonID,"
               " Description CHECK (length(Description) < 10), Description_Alt);"
               " INSERT INTO CL_ButtonDescriptions VALUES (117, 1, 1, 'Pumps', 'Pompen');"
               " CREATE TABLE CL_ButtonFunctions (ClientID, ClientIndex, ButtonID, FunctionNr,"
               " Function CHECK (Function < 9000), FunctionData, FunctionParameters);"
               " INSERT INTO CL_ButtonFunctions VALUES (117, 1, 3, 1, 4, 0, 'MimicNumber=2;');");
    ConfigDatabase database;
    ASSERT_TRUE(database.Open(File())) << database.LastError();

    // Starts at -1, so the 0 expected below must have been set by the call.
    int32_t written = -1;
    // Row 1 would change an existing caption, row 2 is refused with 22 characters where fewer than
    // 10 are allowed, and row 3 would be new. An undone change and undone additions are thus
    // covered in one call.
    EXPECT_FALSE(database.WriteButtonDescriptions(
        117, 1, {{1, "Valves", "Kleppen"}, {2, "Far too long a caption", ""}, {3, "Tanks", ""}}, written));
    // The count is 0 although "Valves" alone would have been accepted: rows that are rolled back
    // do not count as written.
    EXPECT_EQ(written, 0);
    std::vector<ConfigDatabase::ButtonDescriptionRow> captions;
    ASSERT_TRUE(database.ReadButtonDescriptionRows(117, 1, 100, captions));
    ASSERT_EQ(captions.size(), 1u) << "no row of the edit was added";
    EXPECT_EQ(captions[0].description, "Pumps");

    // Function 5 is accepted and 9999 refused, so the button's old list with function 4 must
    // return, not an empty or half-filled one.
    EXPECT_FALSE(database.WriteButtonFunctionRows(117, 1, 3, {{3, 1, 5, 0, ""}, {3, 2, 9999, 0, ""}}));
    std::vector<ConfigDatabase::ButtonFunctionRow> functions;
    ASSERT_TRUE(database.ReadButtonFunctionRows(117, 1, 100, functions));
    ASSERT_EQ(functions.size(), 1u) << "the button keeps its old list";
    EXPECT_EQ(functions[0].function, 4);
    EXPECT_EQ(functions[0].parameters, "MimicNumber=2;");
}

TEST_F(ConfigDatabaseTest, FreeingARowByItsPositionTouchesOnlyThatRow)
{
    MakeClientDatabase(File());
    ConfigDatabase database;
    ASSERT_TRUE(database.Open(File())) << database.LastError();
    // Group 7 stands second for both clients, so freeing by group number, or by position without
    // the client, would hit client 118 too.
    ASSERT_TRUE(database.WriteGroupRows(117, 1, {{3, 1, 0, 0, 1, 0}, {7, 1, 0, 0, 1, 0}, {9, 1, 0, 0, 1, 0}}));
    ASSERT_TRUE(database.WriteGroupRows(118, 1, {{3, 1, 0, 0, 1, 0}, {7, 1, 0, 0, 1, 0}}));
    ASSERT_TRUE(database.WriteMimicRows(117, 1, {{4, 0, 0, 0}, {5, 0, 0, 0}}));
    // Positions count from 0, so 1 means the row with group 7, and 0 below means the row with
    // mimic 4.
    ASSERT_TRUE(database.FreeGroupRow(117, 1, 1));
    ASSERT_TRUE(database.FreeMimicRow(117, 1, 0));
    EXPECT_TRUE(database.FreeGroupRow(117, 1, 40)) << "past the last row nothing changes";
    std::vector<ConfigDatabase::GroupRow> groups;
    ASSERT_TRUE(database.ReadGroupRows(117, 1, 256, groups));
    // Freeing empties the row but does not delete it: the count stays 3 and group 9 keeps its
    // place. A free group row reads -1, a free mimic row 0.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].groupNumber, 3);
    EXPECT_EQ(groups[1].groupNumber, -1);
    EXPECT_EQ(groups[2].groupNumber, 9);
    EXPECT_EQ(QueryNumber(File(), "SELECT count(*) FROM CL_Groups WHERE ClientID = 118 AND GroupNumber = 7"), 1);
    std::vector<ConfigDatabase::MimicRow> pages;
    ASSERT_TRUE(database.ReadMimicRows(117, 1, 640, pages));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].mimicNumber, 0);
    EXPECT_EQ(pages[1].mimicNumber, 5);
}

} // namespace
