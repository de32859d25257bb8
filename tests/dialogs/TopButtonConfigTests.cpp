/*
 * Drives two Qt editors for the buttons of a top bar, one for the captions and one for a button's
 * list of functions, and a small dialog of icon settings. The tests work through named widgets and
 * then look at what was stored. For the bar editors a fake service object stands between dialog
 * and storage: its server flag picks which of two SQLite files is current, and it records markers,
 * reloads, refreshes and errors. The fixture prepares both files before a dialog is opened, since
 * the dialogs read the current one as they load. Saving with the server flag set is expected to
 * write the server's file first, then the local one.
 */
#include "dialogs/CConfigButtonBar.h"
#include "dialogs/CConfigIconDlg.h"
#include "dialogs/CConfigTBFunctions.h"

#include "TestSupport/QtApplication.h"
#include "app/ConfigDatabaseTestFolder.h"
#include "app/station/FunctionLibrary.h"
#include "platform/HeadlessMessageBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include <sqlite3.h>

#include <functional>
#include <string>

namespace {

// The SQL in the tests spells these two values out as 117 and 1, so a change here must be carried
// into the inserted rows or the dialogs no longer find them.
constexpr int32_t kClient = 117;
constexpr int32_t kScreen = 1;

// Stands in for the application around both bar editors. The members are public so that a test can
// set up the input directly and read back what a dialog called. The flag serverUse is shared by
// all dialogs of a test, so what one dialog leaves in it decides which file the next one reads.
class FakeTopButtonServices final : public ITopButtonConfigServices {
public:
    std::filesystem::path local;
    std::filesystem::path server;
    bool serverUse = false;
    bool eas = false;
    std::vector<ListItem> groups;
    std::vector<ListItem> mimics;
    // Where each marker went.
    std::vector<std::filesystem::path> markers;
    // One entry per reported failure; the tests count them and don't compare the wording, which
    // comes from the database layer.
    std::vector<std::string> exceptions;
    int loads = 0;
    int refreshes = 0;
    platform::HeadlessMessageBox box;

    // Worked out anew on each call, so a dialog that clears the server flag between two saves
    // sends the second one to the local file without being told a path.
    std::filesystem::path DatabasePath() override { return serverUse ? server : local; }
    int32_t ClientId() const override { return kClient; }
    int32_t ScreenNumber() const override { return kScreen; }
    bool UsesServerDatabase() const override { return serverUse; }
    void SetServerDatabaseUse(bool on) override { serverUse = on; }
    bool AddChangeMarker() override
    {
        // Stores the path that is current at this moment, not the flag. Two saves with a switch
        // between them therefore leave {server, local}, which proves the order as well as the
        // number of markers.
        markers.push_back(DatabasePath());
        return true;
    }
    void ShowException(const std::string& reason) override { exceptions.push_back(reason); }
    // Ignores the text number and hands back the built-in wording, which is why the tests can
    // compare messages and cells with English literals.
    std::u16string Text(int32_t, std::u16string_view fallback) const override { return std::u16string(fallback); }
    platform::IMessageBox& MessageBox() override { return box; }
    bool DialogFont(QFont&) const override { return false; }
    bool EasFunctionOn() const override { return eas; }
    std::vector<ListItem> ServerGroups() override { return groups; }
    std::vector<ListItem> ServerMimics() override { return mimics; }
    void LoadTopButtonConfig() override { ++loads; }
    void RefreshTopBar() override { ++refreshes; }
};

// Common ground of all tests here, the icon dialog's included: two client databases, the fake
// services and helpers that reach widgets by object name. Renaming a widget in a dialog breaks the
// lookups here, not the build.
class TopButtonConfigTest : public ConfigDatabaseTestFolder {
protected:
    void SetUp() override
    {
        ConfigDatabaseTestFolder::SetUp();
        // Qt widgets can't be constructed without an application object, so this has to come
        // before a test opens its first dialog.
        TestSupport::EnsureQtApplication();
        _services.local = _dir / "SETUP" / "Config.db";
        _services.server = _dir / "server" / "Config.db";
        MakeClientDatabase(_services.local);
        MakeClientDatabase(_services.server);
        // The numbers have gaps on purpose of the checks below: the mimic numbered 3 is second in
        // its list, so code that mistakes a list position for a number gives a different result.
        _services.groups = {{5, u"Engine room"}, {9, u"Bridge"}};
        _services.mimics = {{1, u"Overview"}, {3, u"Ballast"}};
    }

    long long Count(const std::filesystem::path& file, const std::string& where)
    {
        // The argument follows FROM directly, so it starts with the table name and may go on with
        // a WHERE clause; without one the rows of all clients and buttons are counted.
        return QueryNumber(file, "SELECT COUNT(*) FROM " + where);
    }

    // Rows of button 4: five functions, the third a macro the library lacks.
    void FiveFunctions()
    {
        // After the first two values come ButtonID, FunctionNr, Function, FunctionData and
        // FunctionParameters. The last row belongs to button 6 and lets tests see that work on
        // button 4 leaves other buttons alone.
        ExecuteSql(_services.local,
                   "INSERT INTO CL_ButtonFunctions VALUES (117, 1, 4, 1, 1, 5, '');"
                   "INSERT INTO CL_ButtonFunctions VALUES (117, 1, 4, 2, 2, 3, '');"
                   "INSERT INTO CL_ButtonFunctions VALUES (117, 1, 4, 3, 11, 987654, 'A=1;');"
                   "INSERT INTO CL_ButtonFunctions VALUES (117, 1, 4, 4, 5, 0, '');"
                   "INSERT INTO CL_ButtonFunctions VALUES (117, 1, 4, 5, 6, 0, '');"
                   "INSERT INTO CL_ButtonFunctions VALUES (117, 1, 6, 1, 5, 0, '');");
    }

    // Opens the function list of one button as an editor would see it. LoadButton reads the button
    // set just before, from the file current at that time, so rows and the server flag must be in
    // place before this call. The caller owns the dialog, and it stays usable after OK or Cancel.
    std::unique_ptr<CConfigTBFunctions> Functions(int32_t button)
    {
        auto dialog = std::make_unique<CConfigTBFunctions>(_services, nullptr);
        dialog->SetButton(button);
        dialog->LoadButton();
        return dialog;
    }

    static QString Cell(CConfigTBFunctions& dialog, int row, int column)
    {
        // A cell without an item and a cell with empty text both come back as an empty string, so
        // an empty result doesn't tell the two apart.
        const QTableWidgetItem* item = dialog.findChild<QTableWidget*>(QStringLiteral("functions"))->item(row, column);
        return item != nullptr ? item->text() : QString();
    }

    static void Click(QObject& dialog, const char* name)
    {
        QPushButton* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
        // A failed ASSERT leaves only this helper; the calling test goes on, and the name in the
        // message tells which button was missing.
        ASSERT_NE(button, nullptr) << name;
        // Qt ignores click() on a disabled button, so a test that must reach the handler
        // regardless calls the dialog's method directly.
        button->click();
    }

    // The texts shown since the last call.
    std::vector<std::u16string> Messages()
    {
        std::vector<std::u16string> texts;
        // The box keeps its whole history, so reading starts at the count remembered from the last
        // call. With three boxes shown and two already seen, only index 2 is returned.
        const auto shown = _services.box.ShownBoxes();
        for (std::size_t i = _seenMessages; i < shown.size(); ++i)
            texts.push_back(shown[i].text);
        _seenMessages = shown.size();
        return texts;
    }

    // The dialog deletes itself on OK and Cancel.
    CConfigButtonBar& Bar()
    {
        // Kept as a QPointer, which turns null once the dialog has deleted itself, so TearDown
        // can't delete it a second time.
        _bars.emplace_back(new CConfigButtonBar(_services, nullptr));
        // The reference is good only until the deferred deletion is handled. A test that lets that
        // happen holds a QPointer of its own.
        return *_bars.back();
    }

    void TearDown() override
    {
        // Dialogs still open go first, while the services they refer to are alive; deleting a null
        // pointer does nothing, which covers those already gone. Deletions still queued are then
        // carried out before the base class finishes.
        for (const QPointer<CConfigButtonBar>& bar : _bars)
            delete bar.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ConfigDatabaseTestFolder::TearDown();
    }

    FakeTopButtonServices _services;
    std::size_t _seenMessages = 0;
    std::vector<QPointer<CConfigButtonBar>> _bars;
};

TEST_F(TopButtonConfigTest, TheEasFunctionHidesItsRowsOnly)
{
    for (const bool eas : {false, true}) {
        _services.eas = eas;
        CConfigButtonBar& dialog = Bar();
        for (int32_t button = 1; button <= CConfigButtonBar::kButtonCount; ++button) {
            // With the function on, the caption and config controls of exactly these two buttons
            // are expected to be hidden; with it off, none are.
            const bool easRow = button == 7 || button == 14;
            for (const QString& name : {QStringLiteral("caption%1"), QStringLiteral("config%1")}) {
                QWidget* control = dialog.findChild<QWidget*>(name.arg(button));
                ASSERT_NE(control, nullptr);
                // The dialog isn't shown in this test, so isVisible would be false for all
                // controls. isHidden tells which of them were hidden themselves.
                EXPECT_EQ(control->isHidden(), eas && easRow) << button << " " << eas;
            }
        }
    }
}

TEST_F(TopButtonConfigTest, TheFirstOkGivesAClientWithoutRowsAllFourteen)
{
    // A row for client 118 with the same screen and button: if loading forgot the client, its
    // caption would turn up in the editor, and the check on ClientID below would miss nothing but
    // this.
    ExecuteSql(_services.local, "INSERT INTO CL_ButtonDescriptions VALUES (118, 1, 1, 'Other', '');");
    QPointer<CConfigButtonBar> dialog = &Bar();
    QLineEdit* caption = nullptr;
    QLineEdit* alternative = nullptr;
    ASSERT_TRUE(dialog->GetButtonEdits(3, caption, alternative));
    // Fifteen is one past the last button. The refused call must leave usable pointers behind, as
    // the next check still reads button 3's caption through them.
    EXPECT_FALSE(dialog->GetButtonEdits(15, caption, alternative));
    EXPECT_EQ(caption->text(), QString()) << "another client's row";
    // A 14-character caption is taken whole, a longer one is cut by the edit.
    caption->setText(QStringLiteral("Fourteen chars"));
    ASSERT_TRUE(dialog->GetButtonEdits(4, caption, alternative));
    // insert() obeys the edit's maximum length, as typing does: of this text the 14 characters
    // "Longer than fo" remain, which is what the table must hold afterwards.
    caption->insert(QStringLiteral("Longer than fourteen"));
    alternative->setText(QStringLiteral("Ballast"));
    dialog->show();
    Click(*dialog, "ok");
    // deleteLater only queues an event, and no event loop runs here, so the queued deletion is
    // carried out by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()) << "OK closes and deletes the dialog";
    // Only two captions were filled in, yet a row is expected for all fourteen buttons, empty ones
    // included.
    EXPECT_EQ(Count(_services.local, "CL_ButtonDescriptions WHERE ClientID = 117 AND ClientIndex = 1"), 14);
    EXPECT_EQ(Count(_services.local, "CL_ButtonDescriptions WHERE ButtonID = 3 AND Description = 'Fourteen chars'"), 1);
    EXPECT_EQ(Count(_services.local,
                    "CL_ButtonDescriptions WHERE ButtonID = 4 AND Description = 'Longer than fo'"
                    " AND Description_Alt = 'Ballast'"),
              1);
    // The server flag is off, so OK makes a single pass: one marker, one reload, one refresh.
    EXPECT_EQ(_services.markers.size(), 1u);
    EXPECT_EQ(_services.loads, 1);
    EXPECT_EQ(_services.refreshes, 1);

    // A second OK updates the rows in place.
    CConfigButtonBar& again = Bar();
    // The two pointers still lead into the deleted first dialog, so they must be fetched again
    // before use.
    ASSERT_TRUE(again.GetButtonEdits(3, caption, alternative));
    EXPECT_EQ(caption->text(), QStringLiteral("Fourteen chars"));
    caption->setText(QStringLiteral("Pumps"));
    again.OnOK();
    // Still 14 and not 28: a save that only inserted would have doubled the client's rows.
    EXPECT_EQ(Count(_services.local, "CL_ButtonDescriptions WHERE ClientID = 117"), 14);
    EXPECT_EQ(Count(_services.local, "CL_ButtonDescriptions WHERE ButtonID = 3 AND Description = 'Pumps'"), 1);
}

TEST_F(TopButtonConfigTest, OkWritesTheServersCopyThenTheLocalOne)
{
    _services.serverUse = true;
    CConfigButtonBar& dialog = Bar();
    QLineEdit* caption = nullptr;
    QLineEdit* alternative = nullptr;
    ASSERT_TRUE(dialog.GetButtonEdits(2, caption, alternative));
    caption->setText(QStringLiteral("Alarms"));
    dialog.OnOK();
    // Cleared by OK on its way from the server's file to the local one; the marker paths below
    // show that the switch came between the two passes.
    EXPECT_FALSE(_services.serverUse);
    for (const auto& file : {_services.server, _services.local})
        EXPECT_EQ(Count(file, "CL_ButtonDescriptions WHERE ButtonID = 2 AND Description = 'Alarms'"), 1) << file;
    EXPECT_EQ(_services.markers, (std::vector<std::filesystem::path>{_services.server, _services.local}));
}

TEST_F(TopButtonConfigTest, AFailedCaptionPassLeavesTheTableAndSkipsTheSecondSave)
{
    _services.serverUse = true;
    // The trigger makes one insert in the middle of the pass fail. Button 1 exists already and
    // would be updated to 'Changed', so the single row 'Kept' afterwards shows that the updates
    // and inserts of a pass succeed or are undone together.
    ExecuteSql(_services.server,
               "INSERT INTO CL_ButtonDescriptions VALUES (117, 1, 1, 'Kept', '');"
               "CREATE TRIGGER refuse BEFORE INSERT ON CL_ButtonDescriptions"
               " WHEN NEW.ButtonID = 9 BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    CConfigButtonBar& dialog = Bar();
    QLineEdit* caption = nullptr;
    QLineEdit* alternative = nullptr;
    ASSERT_TRUE(dialog.GetButtonEdits(1, caption, alternative));
    caption->setText(QStringLiteral("Changed"));
    // One pass over the current file only, with the outcome as its return value. Switching to the
    // local file and reloading belong to OnOK.
    EXPECT_FALSE(dialog.SaveTopButtonConfig());
    EXPECT_EQ(Count(_services.server, "CL_ButtonDescriptions"), 1);
    EXPECT_EQ(Count(_services.server, "CL_ButtonDescriptions WHERE Description = 'Kept'"), 1);
    ASSERT_EQ(_services.exceptions.size(), 1u);
    // The trigger is still there, so this pass fails too. OnOK must then stay on the server's
    // file, leave the local one empty and set no marker.
    dialog.OnOK();
    EXPECT_TRUE(_services.serverUse) << "no second save";
    EXPECT_EQ(Count(_services.local, "CL_ButtonDescriptions"), 0);
    EXPECT_TRUE(_services.markers.empty());
    EXPECT_EQ(_services.loads, 1) << "the tables are reloaded all the same";
}

TEST_F(TopButtonConfigTest, ConfigOfAnotherButtonReusesTheFunctionsDialog)
{
    FiveFunctions();
    CConfigButtonBar& dialog = Bar();
    // Returns while the functions dialog is open, so that dialog doesn't block; this is what makes
    // it possible to press another config button meanwhile.
    Click(dialog, "config4");
    CConfigTBFunctions* functions = dialog.FunctionsDialog();
    ASSERT_NE(functions, nullptr);
    EXPECT_EQ(functions->Entries().size(), 5u);
    functions->OnDelete(); // nothing selected: only marks a change
    // Loading button 6 replaces the five entries with its single one and resets the modified flag.
    // Were the flag kept, a later OK would save button 6 for a change made to button 4.
    Click(dialog, "config6");
    EXPECT_EQ(dialog.FunctionsDialog(), functions);
    EXPECT_EQ(functions->Button(), 6);
    EXPECT_EQ(functions->findChild<QLineEdit*>(QStringLiteral("buttonNumber"))->text(), QStringLiteral("6"));
    ASSERT_EQ(functions->Entries().size(), 1u);
    EXPECT_EQ(functions->Entries()[0].function, 5);
    EXPECT_FALSE(functions->IsModified()) << "button 4's change is dropped";
}

TEST_F(TopButtonConfigTest, AddRefusesWhatItCannotStore)
{
    auto dialog = Functions(2);
    QComboBox* function = dialog->findChild<QComboBox*>(QStringLiteral("function"));
    QLineEdit* number = dialog->findChild<QLineEdit*>(QStringLiteral("number"));
    struct Case {
        const char* name;
        // Serves as the index in the function box; the index chosen there is also the function
        // code that ends up in the table, as the saving tests show.
        int code;
        QString number;
        std::vector<std::u16string> messages;
        // Size of the list after the case, counted on from the cases before it. The order of the
        // cases therefore matters.
        std::size_t entries;
    };
    // Groups exist as 5 and 9, pages as 1 and 3. Group 6 and page 2 are refused without a message,
    // while a missing selection or number is answered with one.
    const Case cases[] = {
        {"none", 0, {}, {u"No valid selection is given"}, 0},
        {"group without a number", 1, {}, {u"No Number is given!"}, 0},
        {"group the server lacks", 1, QStringLiteral("6"), {}, 0},
        {"page the server lacks", 2, QStringLiteral("2"), {}, 0},
        {"group", 1, QStringLiteral("9"), {}, 1},
        {"page by its number, past a gap in the list", 2, QStringLiteral("3"), {}, 2},
        {"alarm page", 5, {}, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        function->setCurrentIndex(c.code);
        number->setText(c.number);
        Click(*dialog, "add");
        // Reading the messages also marks them as seen, so a case isn't charged with the text of
        // the one before.
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(dialog->Entries().size(), c.entries);
    }
    // The number is padded to three places in front of the name, hence two blanks before a single
    // digit.
    EXPECT_EQ(Cell(*dialog, 0, 2), QStringLiteral("  9 - Bridge"));
    EXPECT_EQ(Cell(*dialog, 1, 2), QStringLiteral("  3 - Ballast"));
    EXPECT_EQ(Cell(*dialog, 2, 1), QStringLiteral("Alarm Page"));
    // The first column holds the position counted from 1, so row index 2 reads 3.
    EXPECT_EQ(Cell(*dialog, 2, 0), QStringLiteral("3"));
    EXPECT_TRUE(dialog->IsModified());
}

TEST_F(TopButtonConfigTest, TheListDescribesItsEntries)
{
    FiveFunctions();
    auto dialog = Functions(4);
    ASSERT_EQ(dialog->Entries().size(), 5u);
    EXPECT_EQ(Cell(*dialog, 0, 2), QStringLiteral("  5 - Engine room"));
    EXPECT_EQ(Cell(*dialog, 1, 2), QStringLiteral("  3 - Ballast")) << "the page numbered 3, not the third";
    EXPECT_EQ(Cell(*dialog, 2, 1), QStringLiteral("Macro"));
    EXPECT_EQ(Cell(*dialog, 2, 2), QStringLiteral("Unknown Macro"));
    EXPECT_EQ(Cell(*dialog, 3, 2), QString());
    // The argument is a row counted from 0, here the macro. The call must only show its message:
    // the parameters and the modified flag are checked to be untouched.
    dialog->ConfigureMacro(2);
    EXPECT_EQ(Messages(), std::vector<std::u16string>{CConfigTBFunctions::kMacroNotSupported});
    EXPECT_EQ(dialog->Entries()[2].parameters, u"A=1;");
    EXPECT_FALSE(dialog->IsModified());

    // A function the library knows is shown by its name.
    ExecuteSql(_services.local, "UPDATE CL_ButtonFunctions SET FunctionData = 1 WHERE Function = 11;");
    // The dialog holds a copy of the rows, so a change made directly in the table shows only after
    // loading again.
    dialog->LoadButton();
    // Compared with the library's own name for function 1, so renaming it there doesn't break this
    // test.
    EXPECT_EQ(Cell(*dialog, 2, 2), QString::fromStdU16String(CQORFunctionListGetGlobal().GetFunction(1)->GetName()));
}

// However wide the dialog is laid out, the columns fill the list's client
// width: the last one ends at the scroll bar, the first two keep their share.
TEST_F(TopButtonConfigTest, TheListsColumnsReachItsScrollBarAtEveryWidth)
{
    FiveFunctions();
    auto dialog = Functions(4);
    auto* list = dialog->findChild<QTableWidget*>(QStringLiteral("functions"));
    // With the bar always present the viewport's width leaves it out at all three sizes, whatever
    // the number of rows.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dialog->show();
    for (const int width : {520, 900, 1400}) {
        SCOPED_TRACE(width);
        dialog->resize(width, 420);
        // Resizing a dialog reaches the list through layout events, so they are handled before the
        // widths are measured.
        QCoreApplication::processEvents();
        const int client = list->viewport()->width();
        const QHeaderView* header = list->horizontalHeader();
        EXPECT_EQ(header->sectionViewportPosition(2) + header->sectionSize(2), client);
        // Whole-number shares, with the last column taking what rounding leaves over. For a client
        // width of 500 the first two get 45 and 136 and the last 319, above its lower bound of
        // 295.
        EXPECT_EQ(header->sectionSize(0), client / 11);
        EXPECT_EQ(header->sectionSize(1), client * 3 / 11);
        EXPECT_GE(header->sectionSize(2), client * 65 / 110);
    }
}

TEST_F(TopButtonConfigTest, DeletingThreeOfFiveLeavesRowsOneAndTwo)
{
    FiveFunctions();
    auto dialog = Functions(4);
    QTableWidget* list = dialog->findChild<QTableWidget*>(QStringLiteral("functions"));
    for (const int row : {0, 2, 3})
        list->selectionModel()->select(list->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Click(*dialog, "delete");
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(Cell(*dialog, 0, 0), QStringLiteral("1"));
    EXPECT_EQ(Cell(*dialog, 1, 0), QStringLiteral("2"));
    // The survivors are the former second and fifth entries: function 2 with data 3, and function
    // 6.
    EXPECT_EQ(dialog->Entries()[0].data, 3);
    EXPECT_EQ(dialog->Entries()[1].function, 6);
    ASSERT_TRUE(dialog->SaveFunctions());
    // Saved under the new positions 1 and 2, not the old 2 and 5, and without leftovers of the
    // five former rows.
    EXPECT_EQ(Count(_services.local, "CL_ButtonFunctions WHERE ButtonID = 4 AND FunctionNr = 1 AND Function = 2"), 1);
    EXPECT_EQ(Count(_services.local, "CL_ButtonFunctions WHERE ButtonID = 4 AND FunctionNr = 2 AND Function = 6"), 1);
    EXPECT_EQ(Count(_services.local, "CL_ButtonFunctions WHERE ButtonID = 4"), 2);
    EXPECT_EQ(Count(_services.local, "CL_ButtonFunctions WHERE ButtonID = 6"), 1) << "another button's rows stay";
}

TEST_F(TopButtonConfigTest, MovingSwapsNeighboursAndRefusesASelectionOfTwo)
{
    FiveFunctions();
    auto dialog = Functions(4);
    QTableWidget* list = dialog->findChild<QTableWidget*>(QStringLiteral("functions"));
    list->selectRow(1);
    Click(*dialog, "up");
    EXPECT_EQ(dialog->Entries()[0].function, 2);
    EXPECT_EQ(dialog->Entries()[1].function, 1);
    // The selection has to follow the moved entry to row 0. If it had stayed on row 1, this second
    // click would swap the two back and function 1 would be first again.
    Click(*dialog, "up");
    EXPECT_EQ(dialog->Entries()[0].function, 2) << "the first place stays";
    // Adds row 3 to the row already selected. A move works on a single entry, so two selected ones
    // must give the message and leave the order alone.
    list->selectionModel()->select(list->model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Click(*dialog, "down");
    EXPECT_EQ(Messages(), std::vector<std::u16string>{u"Too many selected items to perform move"});
    EXPECT_EQ(dialog->Entries()[3].function, 5);
}

TEST_F(TopButtonConfigTest, SavingOnlyEmptyFunctionsDeletesTheButtonsRows)
{
    ExecuteSql(_services.local,
               "INSERT INTO CL_ButtonFunctions VALUES (117, 1, 5, 1, 0, 0, '');"
               "INSERT INTO CL_ButtonFunctions VALUES (117, 1, 5, 2, 0, 0, '');");
    auto dialog = Functions(5);
    ASSERT_EQ(dialog->Entries().size(), 2u);
    // A function picked in the box but not added must not find its way into the table.
    dialog->findChild<QComboBox*>(QStringLiteral("function"))->setCurrentIndex(3);
    ASSERT_TRUE(dialog->SaveFunctions());
    EXPECT_EQ(Count(_services.local, "CL_ButtonFunctions WHERE ButtonID = 5"), 0);
    // Removing the rows without writing new ones is a change as well, so a marker is due.
    EXPECT_EQ(_services.markers.size(), 1u);
}

TEST_F(TopButtonConfigTest, OkWithoutAChangeWritesNothing)
{
    FiveFunctions();
    auto dialog = Functions(4);
    _services.serverUse = true;
    // Taken away behind the dialog's back: if OK saved in spite of no change, the five entries it
    // still holds would reappear in the local file or turn up in the server's.
    ExecuteSql(_services.local, "DELETE FROM CL_ButtonFunctions WHERE ButtonID = 4;");
    dialog->show();
    Click(*dialog, "ok");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Count(_services.local, "CL_ButtonFunctions WHERE ButtonID = 4"), 0);
    EXPECT_EQ(Count(_services.server, "CL_ButtonFunctions"), 0);
    EXPECT_TRUE(_services.markers.empty());
    EXPECT_TRUE(_services.serverUse);
}

TEST_F(TopButtonConfigTest, OkWritesBothCopiesAndKeepsTheServerForTheBarDialog)
{
    FiveFunctions();
    _services.serverUse = true;
    // The server's file gets one row where the local one has five. After OK both must hold two, so
    // the local rows are replaced by the edited list and not merged with it.
    ExecuteSql(_services.server, "INSERT INTO CL_ButtonFunctions VALUES (117, 1, 4, 1, 7, 0, '');");
    auto dialog = Functions(4);
    ASSERT_EQ(dialog->Entries().size(), 1u) << "the server's copy is edited";
    dialog->findChild<QComboBox*>(QStringLiteral("function"))->setCurrentIndex(8);
    Click(*dialog, "add");
    Click(*dialog, "ok");
    // Two passes were made, yet the flag is set again at the end, unlike after OK in the captions
    // dialog, so further edits go on with the server's copy.
    EXPECT_TRUE(_services.serverUse);
    for (const auto& file : {_services.server, _services.local}) {
        EXPECT_EQ(Count(file, "CL_ButtonFunctions WHERE ButtonID = 4"), 2) << file;
        EXPECT_EQ(Count(file, "CL_ButtonFunctions WHERE ButtonID = 4 AND FunctionNr = 2 AND Function = 8"), 1) << file;
    }
    EXPECT_EQ(_services.markers, (std::vector<std::filesystem::path>{_services.server, _services.local}));

    // Cancel leaves the server's copy to the editors no more.
    dialog->findChild<QComboBox*>(QStringLiteral("function"))->setCurrentIndex(5);
    Click(*dialog, "add");
    Click(*dialog, "cancel");
    EXPECT_FALSE(_services.serverUse);
    // Still the two rows from the earlier OK; the entry added since then is dropped with Cancel.
    EXPECT_EQ(Count(_services.local, "CL_ButtonFunctions WHERE ButtonID = 4"), 2);
}

TEST_F(TopButtonConfigTest, AFailedFunctionPassLeavesTheButtonsRows)
{
    FiveFunctions();
    _services.serverUse = true;
    // The list to save holds function 7, which the trigger lets through, and then 8, which it
    // refuses. The old row can survive exactly once only if removing the old rows and inserting
    // the new ones are undone together.
    ExecuteSql(_services.server,
               "INSERT INTO CL_ButtonFunctions VALUES (117, 1, 4, 1, 7, 0, '');"
               "CREATE TRIGGER refuse BEFORE INSERT ON CL_ButtonFunctions"
               " WHEN NEW.Function = 8 BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    auto dialog = Functions(4);
    dialog->findChild<QComboBox*>(QStringLiteral("function"))->setCurrentIndex(8);
    Click(*dialog, "add");
    Click(*dialog, "ok");
    EXPECT_EQ(Count(_services.server, "CL_ButtonFunctions WHERE ButtonID = 4 AND Function = 7"), 1)
        << "neither deleted nor doubled";
    EXPECT_EQ(Count(_services.server, "CL_ButtonFunctions WHERE ButtonID = 4"), 1);
    EXPECT_EQ(Count(_services.local, "CL_ButtonFunctions WHERE ButtonID = 4"), 5) << "no second save";
    EXPECT_EQ(_services.exceptions.size(), 1u);
    EXPECT_TRUE(_services.markers.empty());
}

// The client's caption and function rows as stored, bytes in hex.
std::string StoredButtonRows(const std::filesystem::path& file)
{
    std::string rows;
    sqlite3* db = nullptr;
    // Opened for reading only, so a missing file is not created by the check itself.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        for (const char* sql :
             {"SELECT ButtonID || ':' || hex(Description) || ':' || hex(Description_Alt) FROM CL_ButtonDescriptions"
              " ORDER BY rowid",
              "SELECT ButtonID || ':' || FunctionNr || ':' || Function || ':' || FunctionData || ':'"
              " || hex(FunctionParameters) FROM CL_ButtonFunctions ORDER BY rowid"}) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
                // Marks a table that can't be queried, so the result can't pass for that of an
                // empty table.
                rows += "<unreadable>";
                continue;
            }
            while (sqlite3_step(statement) == SQLITE_ROW)
                rows += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)) + std::string("\n");
            sqlite3_finalize(statement);
        }
    }
    // Also needed when opening failed, since SQLite may hand out a handle even then.
    sqlite3_close(db);
    return rows;
}

// Both editors write back only what they read whole: when the read fails
// (the database held by another writer, the tables away for a moment) the
// reason is shown, OK writes nothing and sets no change marker, though the
// database can be written again by then.
TEST_F(TopButtonConfigTest, TheEditorsWriteNothingOverRowsTheyCouldNotRead)
{
    // Shared by reference between the first pair of functions below: one opens the connection and
    // takes the lock, the other releases both.
    sqlite3* holder = nullptr;
    // A way to make reading fail and the way to undo it, always run as a pair.
    struct Road {
        const char* name;
        std::function<void()> breakIt;
        std::function<void()> mendIt;
    };
    const Road roads[] = {
        {"held by another writer",
         [&] {
             ASSERT_EQ(sqlite3_open(_services.local.c_str(), &holder), SQLITE_OK);
             // The open exclusive transaction keeps the dialogs' own connections from reading
             // until it is rolled back.
             ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
         },
         [&] {
             sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
             sqlite3_close(holder);
         }},
        {"tables away",
         [&] {
             ExecuteSql(_services.local,
                        "ALTER TABLE CL_ButtonDescriptions RENAME TO away_d;"
                        "ALTER TABLE CL_ButtonFunctions RENAME TO away_f;");
         },
         [&] {
             ExecuteSql(_services.local,
                        "ALTER TABLE away_d RENAME TO CL_ButtonDescriptions;"
                        "ALTER TABLE away_f RENAME TO CL_ButtonFunctions;");
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // Both roads start from the same rows, whatever the round before left behind.
        ExecuteSql(_services.local,
                   "DELETE FROM CL_ButtonDescriptions; DELETE FROM CL_ButtonFunctions;"
                   "INSERT INTO CL_ButtonDescriptions VALUES (117, 1, 1, 'Pumps', 'Pumpen');");
        FiveFunctions();
        const std::string stored = StoredButtonRows(_services.local);
        _services.exceptions.clear();
        _services.markers.clear();

        road.breakIt();
        // Both editors load while the fault is in place. It is mended before anything is saved, so
        // a refusal to write can only come from what the dialogs remember about the failed read.
        QPointer<CConfigButtonBar> bar = &Bar();
        auto functions = Functions(4);
        road.mendIt();
        // One reported reason for each of the two editors.
        EXPECT_EQ(_services.exceptions.size(), 2u);
        EXPECT_FALSE(bar->findChild<QPushButton*>(QStringLiteral("ok"))->isEnabled());

        QLineEdit* caption = nullptr;
        QLineEdit* alternative = nullptr;
        ASSERT_TRUE(bar->GetButtonEdits(2, caption, alternative));
        caption->setText(QStringLiteral("Changed"));
        EXPECT_FALSE(bar->SaveTopButtonConfig());
        // Called directly, because a click on the disabled button wouldn't reach it. The method
        // has to refuse by itself.
        bar->OnOK();
        functions->findChild<QComboBox*>(QStringLiteral("function"))->setCurrentIndex(8);
        Click(*functions, "add");
        Click(*functions, "ok");

        EXPECT_EQ(StoredButtonRows(_services.local), stored);
        EXPECT_TRUE(_services.markers.empty());
    }
}

// Captions and parameters stored as bytes that are not UTF-8 text go back
// as they were when another caption or function changes.
TEST_F(TopButtonConfigTest, BytesThatAreNotUtf8AreWrittenBackAsTheyWere)
{
    // C3 starts a two-byte UTF-8 sequence but nothing follows it, and FF occurs in no UTF-8 text.
    // Passing such text through a QString would put the replacement character in their place,
    // stored as EFBFBD, so the dialogs must keep the original bytes of what wasn't edited.
    ExecuteSql(_services.local,
               "INSERT INTO CL_ButtonDescriptions VALUES (117, 1, 1, CAST(X'5061C3' AS TEXT),"
               " CAST(X'FF41' AS TEXT));"
               "INSERT INTO CL_ButtonFunctions VALUES (117, 1, 4, 1, 11, 5, CAST(X'413DFF3B' AS TEXT));");
    CConfigButtonBar& bar = Bar();
    QLineEdit* caption = nullptr;
    QLineEdit* alternative = nullptr;
    ASSERT_TRUE(bar.GetButtonEdits(2, caption, alternative));
    caption->setText(QStringLiteral("Alarms"));
    ASSERT_TRUE(bar.SaveTopButtonConfig());
    // Compared in hex, because a text comparison would need the same broken bytes in the query.
    EXPECT_EQ(Count(_services.local,
                    "CL_ButtonDescriptions WHERE ButtonID = 1 AND hex(Description) = '5061C3'"
                    " AND hex(Description_Alt) = 'FF41'"),
              1);

    auto functions = Functions(4);
    functions->findChild<QComboBox*>(QStringLiteral("function"))->setCurrentIndex(8);
    Click(*functions, "add");
    ASSERT_TRUE(functions->SaveFunctions());
    EXPECT_EQ(Count(_services.local,
                    "CL_ButtonFunctions WHERE ButtonID = 4 AND Function = 11"
                    " AND hex(FunctionParameters) = '413DFF3B'"),
              1);
    EXPECT_EQ(Count(_services.local, "CL_ButtonFunctions WHERE ButtonID = 4"), 2);
}

class FakeIconServices final : public IConfigIconServices {
public:
    std::string application = "osk.exe";
    std::string title = "On-Screen Keyboard";
    std::string icon = "Icons\\osk.ico";
    // Key and value in the order of the calls, so a comparison also checks the order of writing.
    std::vector<std::pair<std::string, std::string>> written;
    int reloads = 0;
    bool choose = false;
    std::u16string chosenFile;

    std::string Application() const override { return application; }
    std::string Title() const override { return title; }
    std::string Icon() const override { return icon; }
    void WriteSetting(std::string_view key, const std::string& value) override
    {
        written.emplace_back(std::string(key), value);
    }
    void ReloadBottomBarIcons() override { ++reloads; }
    bool ChooseFile(QWidget*, const std::u16string&, std::u16string& chosen) override
    {
        // Filled in even when the choice counts as cancelled, with an empty name by default. A
        // dialog that ignored the return value would wipe its edit, which the cancelled case below
        // would show.
        chosen = chosenFile;
        return choose;
    }
};

TEST_F(TopButtonConfigTest, IconDialogStoresOnlyOnOk)
{
    FakeIconServices icon;
    {
        CConfigIconDlg dialog(icon);
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("application"))->text(), QStringLiteral("osk.exe"));
        Click(dialog, "vorlinet");
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("title"))->text(),
                  QStringLiteral("Status information Redundant network"));
        // The chooser reports a cancel here, so the application set by the button before must
        // stay.
        Click(dialog, "browse");
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("application"))->text(), QStringLiteral("Vorlinet.exe"))
            << "a cancelled chooser keeps the edit";
        Click(dialog, "cancel");
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(icon.written.empty());
    EXPECT_EQ(icon.reloads, 0);

    CConfigIconDlg dialog(icon);
    icon.choose = true;
    icon.chosenFile = u"/usr/bin/xclock";
    Click(dialog, "browse");
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("application"))->text(), QStringLiteral("/usr/bin/xclock"));
    // Emptied edits are a valid input: OK is expected to write all three keys with empty values
    // instead of skipping them.
    for (const char* name : {"application", "title", "icon"})
        dialog.findChild<QLineEdit*>(QString::fromLatin1(name))->clear();
    Click(dialog, "ok");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"CFGICONAPP", ""}, {"CFGICONTITLE", ""}, {"CFGICONICON", ""}};
    EXPECT_EQ(icon.written, expected);
    EXPECT_EQ(icon.reloads, 1);
}

} // namespace
