/*
 * Runs the page chooser and the group chooser without a user, against real SQLite files in a
 * scratch folder. A test sets the fixture's answer fields, builds a chooser with Make and calls
 * OnChooseMimics or OnChooseGroups. The nested Recorder plays each service the chooser is given,
 * reads those fields at the moment of the call and appends what happened to events. The test then
 * compares the event list, the rows read back from the file and the in-memory tables pages and
 * groups. Since events keeps the order of calls, many checks are about sequence as much as about
 * content.
 */
#include "frame/pages/PageChooser.h"

#include "TestSupport/QtApplication.h"
#include "app/ClientTables.h"
#include "app/desktop/IPasswordPrompt.h"
#include "app/station/ConfigDatabase.h"
#include "frame/pages/IChooserAccess.h"
#include "frame/pages/IChooserDatabase.h"
#include "frame/pages/IChooserDialogRunner.h"
#include "frame/pages/IChooserFrame.h"
#include "frame/pages/IChooserLists.h"
#include "frame/services/IAltLanguage.h"
#include "frame/services/ITextSource.h"
#include "frame/services/IWarnings.h"

#include <QComboBox>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kClientId = 117;
constexpr int32_t kScreen = 2;

class ScriptedPrompt : public IPasswordPrompt {
public:
    // Notes the requested action before answering, so a test can check which action was asked for
    // and how often. An accepted answer carries level 1, a refused one kNoLevel.
    PasswordAnswer Ask(int32_t value, PasswordMode) override
    {
        asked.push_back(value);
        return PasswordAnswer{accepts, userFound, accepts ? 1 : PasswordAnswer::kNoLevel};
    }
    void ShowWrongPassword() override {}
    bool accepts = true;
    // Matters when accepts is false: with it set, the chooser treats the answer as a plain cancel
    // and does not report "not allowed".
    bool userFound = false;
    std::vector<int32_t> asked;
};

// A scratch configuration database, the server's lists and a recording
// of what the chooser does to the frame.
class PageChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        // The process id and the test's name keep parallel runs and neighbouring tests out of each
        // other's folders. Anything left under the same name is removed before use.
        folder = fs::temp_directory_path()
            / ("page-chooser-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        database = folder / "Config.db";
        // The tables are created over a plain SQLite connection, which is closed before
        // ConfigDatabase opens the same file.
        sqlite3* made = nullptr;
        ASSERT_EQ(sqlite3_open(database.c_str(), &made), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(made, ClientTablesSql().c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(made);
        ConfigDatabase db;
        ASSERT_TRUE(db.Open(database)) << db.LastError();
        // A row's place in the list is its position. Page 5 has control allowed and level 2, the
        // second position is empty (number 0), and page 3 has lock channel 1001.
        ASSERT_TRUE(db.WriteMimicRows(kClientId, kScreen, {{5, 1, 2, 0}, {0, 0, 0, 0}, {3, 0, 100, 1001}}));
        // A row of another station, there to show that a save for kClientId leaves it alone.
        ASSERT_TRUE(db.WriteMimicRows(kClientId + 1, kScreen, {{44, 1, 0, 0}}));
        ASSERT_TRUE(db.WriteGroupRows(kClientId, kScreen, {{3, 1, 1, 0, 2, 0}, {9, 3, 0, 0, 3, 0}}));
        // An empty group position is marked by -1, whereas an empty page position is 0. The
        // zero-initialised pages table therefore needs no such loop.
        for (GroupOverviewRecord& group : groups)
            group.number = -1;
    }
    void TearDown() override { fs::remove_all(folder); }

    // The fixture's answers to everything the chooser asks, recorded in events.
    class Recorder : public IChooserAccess,
                     public IChooserLists,
                     public IChooserDatabase,
                     public ITextSource,
                     public IAltLanguage,
                     public IWarnings,
                     public IChooserFrame,
                     public IChooserDialogRunner {
    public:
        // Keeps a reference to the fixture rather than copies of its fields, so a test can change
        // an answer between two chooser runs.
        explicit Recorder(PageChooserTest& test)
            : _test(test)
        {}
        bool CheckConfigDatabase() override
        {
            _test.events.push_back("check");
            return _test.checkPasses;
        }
        PasswordAnswer AskPassword(int32_t action) override
        {
            return _test.withPrompt ? _test.prompt.Ask(action, PasswordMode::Action) : PasswordAnswer::WithoutDialog();
        }
        void ShowNotAllowed() override { _test.events.push_back("not allowed"); }
        bool EnumMimics(std::vector<CChooseItemDlg::Item>& items) override
        {
            // The items are filled in even when listsRead is false, so the return value alone
            // tells the chooser that the read failed. Page 9 has index 2, which is what the tests
            // pass to SelectItems.
            items = {{5, 1, 0, u"Boiler"}, {3, 1, 0, u"Pumps"}, {9, 1, 0, u"Fuel"}};
            return _test.listsRead;
        }
        bool EnumGroups(std::vector<CChooseItemDlg::Item>& items) override
        {
            items = _test.groupItems;
            return _test.listsRead;
        }
        // Follows onServer at each call. Once the flag is cleared, the next caller gets the local
        // file, which is how one save can reach both copies.
        fs::path DatabasePath() const override { return _test.onServer ? _test.serverDatabase : _test.database; }
        int32_t ClientId() const override { return kClientId; }
        int32_t ScreenNumber() const override { return kScreen; }
        void ClearPendingConfiguration() override
        {
            // Clearing the flag also redirects DatabasePath and AddChangeMarker to the local copy,
            // so whatever is meant for the server's copy has to be done before this call.
            _test.onServer = false;
            _test.events.push_back("pending cleared");
        }
        bool UsesServerDatabase() const override { return _test.onServer; }
        bool AddChangeMarker() override
        {
            // The event is named by the flag as it stands now, and the marker row goes into the
            // file DatabasePath gives at the same moment.
            _test.events.push_back(_test.onServer ? "marker on server" : "marker");
            ConfigDatabase db;
            return db.Open(DatabasePath()) && db.SaveToTableChanges(56, 0, 0, 0, 0, 0);
        }
        bool AskRemove(const std::u16string& question) override
        {
            // The path type serves here only to convert UTF-16 text to a narrow string that can be
            // compared; no file is involved.
            _test.events.push_back("ask: " + fs::path(question).string());
            return _test.removeAnswer;
        }
        // Reads the positions back as the application does: present when
        // the server lists the group with both flag words.
        bool ReloadGroupTables(const fs::path& file) override
        {
            _test.events.push_back(file == _test.database ? "groups reloaded" : "groups reloaded elsewhere");
            // Returns before any record is touched, so a failed reload leaves groups exactly as it
            // was.
            if (!_test.groupsReload)
                return false;
            const std::vector<ConfigDatabase::GroupRow> rows = _test.GroupRows(file);
            // The row index is the position, and the shorter of the two lists ends the loop. Each
            // record is reset first, so present does not survive from an earlier reload: group 9,
            // listed with the words 1 and 0, comes out as 0, and group 3 with 1 and 6 as 1.
            for (std::size_t slot = 0; slot < rows.size() && slot < _test.groups.size(); ++slot) {
                GroupOverviewRecord& record = _test.groups[slot];
                record = GroupOverviewRecord{};
                record.number = rows[slot].groupNumber;
                record.showMode = rows[slot].showGroup;
                record.ackMode = rows[slot].ackGroup;
                for (const CChooseItemDlg::Item& item : _test.groupItems) {
                    if (item.number == record.number && item.firstFlag != 0 && item.secondFlag != 0)
                        record.present = 1;
                }
            }
            return true;
        }
        std::u16string Text(int32_t) const override { return {}; }
        int32_t UseAltLanguage() const override { return 0; }
        std::u16string AltFontFace() const override { return {}; }
        void ShowWarning(const std::u16string& text) override
        {
            _test.events.push_back("message: " + fs::path(text).string());
        }
        void LogError(const std::string&) override {}
        int32_t CurrentPageKind() const override { return _test.kind; }
        void DisplayPage(int32_t page) override { _test.events.push_back("display " + std::to_string(page)); }
        void RunLayout() override { _test.events.push_back("layout"); }
        // Takes the place of showing the dialog. The caption and records are copied before edit
        // runs, so opened holds what the user would see first, not the result. The edit hook then
        // acts as the user, and accept decides between OK and Cancel.
        bool Run(CChooseItemDlg& dialog) override
        {
            _test.events.push_back("dialog");
            _test.caption = dialog.windowTitle().toStdString();
            _test.opened = dialog.Records();
            if (_test.edit)
                _test.edit(dialog);
            return _test.accept;
        }

    private:
        PageChooserTest& _test;
    };

    // The chooser is handed the pages table but not groups. In these tests the group positions
    // change only through the recorder's ReloadGroupTables.
    PageChooser Make()
    {
        const PageChooser::Services services{.access = recorder,
                                             .lists = recorder,
                                             .database = recorder,
                                             .texts = recorder,
                                             .language = recorder,
                                             .warnings = recorder};
        return PageChooser(pages, services, recorder, nullptr, &recorder);
    }

    // Opens a fresh connection, so the rows come from what was stored and not from the chooser's
    // memory. The checks are EXPECTs because GoogleTest's ASSERT macros need a function returning
    // void.
    std::vector<ConfigDatabase::MimicRow> MimicRows(int32_t clientId)
    {
        ConfigDatabase db;
        std::vector<ConfigDatabase::MimicRow> rows;
        EXPECT_TRUE(db.Open(database));
        EXPECT_TRUE(db.ReadMimicRows(clientId, kScreen, 1000, rows));
        return rows;
    }
    // With no argument this reads the fixture's current database; the recorder passes the file the
    // chooser asked it to reload from.
    std::vector<ConfigDatabase::GroupRow> GroupRows(const fs::path& file = {})
    {
        ConfigDatabase db;
        std::vector<ConfigDatabase::GroupRow> rows;
        EXPECT_TRUE(db.Open(file.empty() ? database : file));
        EXPECT_TRUE(db.ReadGroupRows(kClientId, kScreen, 1000, rows));
        return rows;
    }

    fs::path folder;
    fs::path database;
    PageCycle::PageTable pages{};
    PageCycle::GroupPositions groups{};
    ScriptedPrompt prompt;
    bool withPrompt = true;
    bool checkPasses = true;
    bool listsRead = true;
    bool accept = true;
    bool groupsReload = true;
    // The server's group list: number, the two flag words, name.
    std::vector<CChooseItemDlg::Item> groupItems = {{3, 1, 6, u"Engine"}, {9, 1, 0, u"Deck"}, {12, 1, 4, u"Bridge"}};
    // While set, the database is the server's copy.
    bool onServer = false;
    // Used only while onServer is set, so a test that sets the flag has to fill this in first.
    fs::path serverDatabase;
    bool removeAnswer = false;
    int32_t kind = 0;
    // When empty, the dialog is left as it opened, and an accepted run stores the set unchanged.
    std::function<void(CChooseItemDlg&)> edit;
    std::vector<std::string> events;
    std::string caption;
    std::vector<PageCycleEntry> opened;
    Recorder recorder{*this};
};

TEST_F(PageChooserTest, NoChooserOpensWithoutTheChecks)
{
    // Each case gives the complete expected event list, so an extra step fails as surely as a
    // missing one. The checks run in a fixed order: database, password, server list, dialog. A
    // refused or cancelled password also clears the pending configuration, while a failed database
    // check or list read does not.
    const struct {
        const char* name;
        bool checkPasses;
        bool withPrompt;
        bool accepts;
        bool userFound;
        bool listsRead;
        std::vector<std::string> events;
    } cases[] = {
        {"database check fails", false, true, true, false, true, {"check"}},
        {"no password dialog", true, false, true, false, true, {"check", "pending cleared", "not allowed"}},
        {"password refused", true, true, false, false, true, {"check", "pending cleared", "not allowed"}},
        {"plain cancel", true, true, false, true, true, {"check", "pending cleared"}},
        {"server list unreadable",
         true,
         true,
         true,
         false,
         false,
         {"check", "message: Choose Mimics: the server's page list could not be read"}},
        {"passed", true, true, true, false, true, {"check", "dialog", "pending cleared", "layout"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        checkPasses = test.checkPasses;
        withPrompt = test.withPrompt;
        prompt.accepts = test.accepts;
        prompt.userFound = test.userFound;
        listsRead = test.listsRead;
        // The case that passes the checks ends in Cancel, so no iteration changes the database for
        // the next one.
        accept = false;
        events.clear();
        prompt.asked.clear();
        Make().OnChooseMimics();
        EXPECT_EQ(events, test.events);
        // The password is due only after the database check and needs a prompt to record it.
        // Comparing with a one-element list also proves it was asked exactly once.
        if (test.checkPasses && test.withPrompt) {
            EXPECT_EQ(prompt.asked, std::vector<int32_t>{PageChooser::kPageChooserAction});
        }
    }
    // The group chooser asks for its own action.
    prompt.asked.clear();
    // Refusing the password ends the run right after the question, which is the only thing checked
    // here.
    prompt.accepts = false;
    Make().OnChooseGroups();
    EXPECT_EQ(prompt.asked, std::vector<int32_t>{PageChooser::kGroupChooserAction});
}

TEST_F(PageChooserTest, PageChooserOpensOnTheStoredPositionsAndWritesThemOnOk)
{
    // With this page kind on display, an accepted set is followed by "display -8" before the
    // layout runs.
    kind = PageChooser::kDefaultPageKind;
    edit = [](CChooseItemDlg& dialog) {
        dialog.SelectItems({2});
        dialog.AddSelectedItems(); // page 9 into the first empty position
    };
    Make().OnChooseMimics();
    EXPECT_EQ(caption, "Choose Mimics");
    // Three rows are stored, yet the dialog opens on the full 640 positions.
    ASSERT_EQ(opened.size(), 640u);
    EXPECT_EQ(opened[0].number, 5);
    EXPECT_EQ(opened[0].level, 2);
    EXPECT_EQ(opened[2].number, 3);
    EXPECT_EQ(opened[2].lockChannel, 1001);
    EXPECT_EQ(events, (std::vector<std::string>{"check", "dialog", "display -8", "layout"}));

    const std::vector<ConfigDatabase::MimicRow> rows = MimicRows(kClientId);
    // A save writes each position, empty ones included, so the three stored rows become 640. Page
    // 9 fills the gap between 5 and 3, and page 3 keeps its position and lock channel.
    ASSERT_EQ(rows.size(), 640u);
    EXPECT_EQ(rows[0].mimicNumber, 5);
    EXPECT_EQ(rows[0].allowControl, 1);
    EXPECT_EQ(rows[0].level, 2);
    EXPECT_EQ(rows[1].mimicNumber, 9);
    EXPECT_EQ(rows[1].allowControl, 1);
    EXPECT_EQ(rows[1].level, ConfigDatabase::kEmptyLevel);
    EXPECT_EQ(rows[2].mimicNumber, 3);
    EXPECT_EQ(rows[2].lockChannel, 1001);
    EXPECT_EQ(rows[3].mimicNumber, 0);
    EXPECT_EQ(pages[1].number, 9) << "the application's table takes the positions";
    EXPECT_EQ(pages[2].number, 3);
    EXPECT_EQ(MimicRows(kClientId + 1).size(), 1u) << "other stations keep their rows";
}

TEST_F(PageChooserTest, CancelledChooserWritesNothing)
{
    accept = false;
    // Emptying the dialog before Cancel makes a leaked edit visible. The 42 below differs from the
    // stored page 5, so reloading the application's table from the database would show as well.
    edit = [](CChooseItemDlg& dialog) { dialog.RemoveAllRows(); };
    pages[0].number = 42;
    Make().OnChooseMimics();
    EXPECT_EQ(events, (std::vector<std::string>{"check", "dialog", "pending cleared", "layout"}));
    // Still the three original rows: a save would have written 640.
    EXPECT_EQ(MimicRows(kClientId).size(), 3u);
    EXPECT_EQ(pages[0].number, 42);
}

TEST_F(PageChooserTest, GroupChooserTakesThePresenceFromTheServerAndReloadsTheGroups)
{
    // With this page kind on display, "display -6" is expected, and it has to come after the
    // groups are reloaded so that the page is shown on the new positions.
    kind = PageChooser::kGroupOverviewKind;
    edit = [](CChooseItemDlg& dialog) {
        dialog.SelectRows({1});
        dialog.ShowAlarmsBox()->setCurrentIndex(1); // group 9: attended
        // The row selection is dropped before the add. Positions 0 and 1 hold groups 3 and 9, so
        // group 12 lands in position 2, the first free one.
        dialog.SelectRows({});
        dialog.SelectItems({2});
        dialog.AddSelectedItems(); // group 12 into position 2
    };
    Make().OnChooseGroups();
    EXPECT_EQ(caption, "Choose Groups");
    ASSERT_EQ(opened.size(), 256u);
    EXPECT_EQ(opened[0].number, 3);
    EXPECT_EQ(opened[0].present, 6) << "the list's second flag word";
    EXPECT_EQ(opened[1].present, 0);
    EXPECT_EQ(opened[2].number, -1);
    EXPECT_EQ(events, (std::vector<std::string>{"check", "dialog", "groups reloaded", "display -6", "layout"}));

    const std::vector<ConfigDatabase::GroupRow> rows = GroupRows();
    ASSERT_EQ(rows.size(), 256u);
    EXPECT_EQ(rows[0].groupNumber, 3);
    EXPECT_EQ(rows[0].showGroup, 1);
    EXPECT_EQ(rows[0].addGroupToDemandLog, 1);
    EXPECT_EQ(rows[0].ackGroup, 2);
    EXPECT_EQ(rows[1].groupNumber, 9);
    EXPECT_EQ(rows[1].showGroup, 1);
    EXPECT_EQ(rows[1].ackGroup, 3);
    EXPECT_EQ(rows[2].groupNumber, 12);
    EXPECT_EQ(rows[2].showGroup, 0);
    EXPECT_EQ(rows[3].groupNumber, -1);
    // Position 2 started as -1 in memory, so the 12 shows that the stored row came back through
    // the reload.
    EXPECT_EQ(groups[2].number, 12);
}

// The chooser's working copy holds the list's second flag word alone; the
// positions the group pages step through are the ones read back, present
// only where the server lists the group with both words.
TEST_F(PageChooserTest, AfterTheGroupChooserThePositionsAreTheOnesReadBack)
{
    struct Case {
        const char* name;
        int32_t firstFlag;
        int32_t secondFlag;
        int32_t present;
    };
    // The words 0 and 4 show the difference best: the dialog's record holds present 4, but the
    // reload gives 0 because the first word is missing. With 1 and 4 the values are 4 and 1.
    const Case cases[] = {
        {"both words", 1, 4, 1},
        {"first word 0", 0, 4, 0},
        {"second word 0", 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        groupItems = {{3, 1, 6, u"Engine"}, {9, 1, 0, u"Deck"}, {12, c.firstFlag, c.secondFlag, u"Bridge"}};
        {
            // The rows are written afresh because the previous round saved its own set. The inner
            // scope closes this connection before the chooser opens the file.
            ConfigDatabase db;
            ASSERT_TRUE(db.Open(database));
            ASSERT_TRUE(
                db.WriteGroupRows(kClientId, kScreen, {{3, 1, 1, 0, 2, 0}, {9, 3, 0, 0, 3, 0}, {12, 3, 0, 0, 3, 0}}));
        }
        edit = nullptr;
        // Clears the result of the previous round, so a present value found afterwards was set by
        // this round's reload.
        for (GroupOverviewRecord& group : groups) {
            group = GroupOverviewRecord{};
            group.number = -1;
        }
        Make().OnChooseGroups();
        ASSERT_EQ(opened.size(), 256u);
        EXPECT_EQ(opened[2].present, c.secondFlag) << "the working copy";
        ASSERT_EQ(groups[2].number, 12);
        EXPECT_EQ(groups[2].present, c.present);
        EXPECT_EQ(groups[0].present, 1) << "group 3, listed with both words";
        EXPECT_EQ(groups[1].present, 0) << "group 9, listed with its second word 0";
    }
}

// The application's positions take the chooser's set only once it is
// stored, and the group positions only once the group tables were built
// again from it: otherwise the carousel or the group pages would run on a
// set that is not the one stored or served.
TEST_F(PageChooserTest, PositionsTakeOnlyASetThatWasStored)
{
    struct Road {
        const char* name;
        bool groups;
        // Null means that no table refuses its rows; that road fails later, when the groups are
        // reloaded.
        const char* refusedTable;
        bool reloads;
        const char* message;
    };
    const Road roads[] = {
        {"pages not written", false, "CL_Mimics", true, "message: write [CL_Mimics]"},
        {"groups not written", true, "CL_Groups", true, "message: write [CL_Groups]"},
        {"group tables not rebuilt", true, nullptr, false, "message: read [CL_Groups]"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // Both group roads use copy-1.db. Overwriting it gives the last road a copy without the
        // trigger that the road before it installed.
        const fs::path copy = folder / (std::string("copy-") + std::to_string(road.groups) + ".db");
        fs::copy_file(database, copy, fs::copy_options::overwrite_existing);
        if (road.refusedTable != nullptr) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
            // The trigger aborts each insert into the one table, so the file still opens and reads
            // normally and the chooser gets as far as the write before it fails.
            const std::string trigger = std::string("CREATE TRIGGER refuse BEFORE INSERT ON ") + road.refusedTable
                + " BEGIN SELECT RAISE(ABORT, 'refused'); END;";
            EXPECT_EQ(sqlite3_exec(db, trigger.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        const fs::path original = database;
        // The chooser works on the copy for this road only. The original path is put back at the
        // end of the loop, so the next copy starts from untouched rows.
        database = copy;
        groupsReload = road.reloads;
        events.clear();
        // 77 is neither stored nor listed by the server, so a position taken from either would
        // replace it visibly.
        pages[1].number = 77;
        groups[2].number = 77;
        edit = [](CChooseItemDlg& dialog) {
            dialog.SelectItems({2});
            dialog.AddSelectedItems();
        };
        PageChooser chooser = Make();
        road.groups ? chooser.OnChooseGroups() : chooser.OnChooseMimics();
        EXPECT_EQ(pages[1].number, 77);
        EXPECT_EQ(groups[2].number, 77);
        // Only the start of the message is compared, which leaves room for error details after the
        // table's name.
        EXPECT_NE(std::find_if(events.begin(), events.end(),
                               [&](const std::string& event) { return event.rfind(road.message, 0) == 0; }),
                  events.end());
        database = original;
    }
}

// The server's copy first, its change marker, then the local copy.
TEST_F(PageChooserTest, AcceptedChoosersWriteTheServersCopyThenTheLocalOne)
{
    struct Case {
        const char* name;
        bool groups;
        int32_t rows;
        const char* table;
    };
    const Case cases[] = {{"mimics", false, 640, "CL_Mimics"}, {"groups", true, 256, "CL_Groups"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own server file, copied from the local one, so its Changes table
        // starts without a marker from the other case.
        serverDatabase = folder / (std::string("server-") + c.name + ".db");
        fs::copy_file(database, serverDatabase, fs::copy_options::overwrite_existing);
        // Set again in each round, because the save before it cleared the flag.
        onServer = true;
        events.clear();
        PageChooser chooser = Make();
        c.groups ? chooser.OnChooseGroups() : chooser.OnChooseMimics();
        EXPECT_FALSE(onServer) << "the flag is clear after the save";
        const auto marker = std::find(events.begin(), events.end(), "marker on server");
        const auto cleared = std::find(events.begin(), events.end(), "pending cleared");
        EXPECT_NE(marker, events.end());
        // The marker has to be written while the server's copy is still selected; after the clear
        // it would go into the local file. If the clear never happened, cleared would be the end
        // of the list, but then the check on onServer above fails.
        EXPECT_LT(marker, cleared);
        // Counting for one client leaves out the other station's row, so the result is exactly the
        // 640 or 256 positions of a save.
        const std::string count
            = std::string("SELECT count(*) FROM ") + c.table + " WHERE ClientID = " + std::to_string(kClientId);
        for (const fs::path& file : {serverDatabase, database}) {
            SCOPED_TRACE(file.filename().string());
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
            // Returns -1 when the query fails, which cannot be mistaken for a real count of 0.
            // Finalizing before the connection is closed is required by SQLite, and finalizing a
            // null statement does nothing.
            const auto number = [db](const std::string& sql) {
                sqlite3_stmt* statement = nullptr;
                int value = -1;
                if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK
                    && sqlite3_step(statement) == SQLITE_ROW)
                    value = sqlite3_column_int(statement, 0);
                sqlite3_finalize(statement);
                return value;
            };
            EXPECT_EQ(number(count), c.rows);
            // One marker in the server's copy and none in the local one: the local write is not
            // reported as a change.
            EXPECT_EQ(number("SELECT count(*) FROM Changes"), file == serverDatabase ? 1 : 0);
            sqlite3_close(db);
        }
    }
}

// A group the server no longer lists is offered for removal; Yes frees its
// position and marks the change, No keeps it.
TEST_F(PageChooserTest, PositionsTheServerLacksGoOnlyAfterYes)
{
    {
        ConfigDatabase db;
        ASSERT_TRUE(db.Open(database));
        // Of these, only 7 is missing from the server's list of 3, 9 and 12. The -1 is an empty
        // position and must not raise a question, hence the single one expected below.
        ASSERT_TRUE(
            db.WriteGroupRows(kClientId, kScreen, {{3, 1, 1, 0, 2, 0}, {7, 3, 0, 0, 3, 0}, {-1, 0, 0, 0, 0, 0}}));
    }
    // No comes first because it leaves group 7 stored, so the Yes round finds it again. In the
    // other order there would be nothing left to ask about.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        removeAnswer = yes;
        events.clear();
        // The dialog ends in Cancel, so a changed row can come only from the answer to the
        // question, not from an ordinary save.
        accept = false;
        Make().OnChooseGroups();
        const auto asked = std::count_if(events.begin(), events.end(),
                                         [](const std::string& event) { return event.rfind("ask: ", 0) == 0; });
        EXPECT_EQ(asked, 1);
        const auto question = std::find_if(events.begin(), events.end(),
                                           [](const std::string& event) { return event.rfind("ask: ", 0) == 0; });
        ASSERT_NE(question, events.end());
        // One space belongs to the recorder's prefix; the other two pad the number 7 to three
        // characters.
        EXPECT_EQ(*question, "ask:   7: not found on the server \r\n Do you want to remove it from the configuration?");
        EXPECT_EQ(std::count(events.begin(), events.end(), "marker"), yes ? 1 : 0);
        const std::vector<ConfigDatabase::GroupRow> rows = GroupRows();
        // Removal puts -1 into the row instead of deleting it, so the count stays at 3 and later
        // positions do not move up.
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[1].groupNumber, yes ? -1 : 7);
        EXPECT_EQ(opened.at(1).number, yes ? -1 : 7) << "the chooser opens on what is left";
    }
}

TEST_F(PageChooserTest, UnreadableDatabaseOpensNoChooser)
{
    // SQLite can create a missing file but not a missing folder, so opening this path fails.
    // TearDown still works, as folder itself is unchanged.
    database = folder / "missing" / "Config.db";
    Make().OnChooseGroups();
    // Exactly two events means that neither the dialog nor the layout was reached. The password
    // question leaves no event, so it does not show up here.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], "check");
    EXPECT_EQ(events[1].rfind("message: read [CL_Groups]", 0), 0u) << events[1];
}

} // namespace
