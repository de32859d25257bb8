/*
 * Drives CChooseItemDlg in its Pages and Groups modes and checks the cell texts it shows against
 * the records it hands back. A fixture doubles as the dialog's text source and warning sink,
 * builds a dialog with items first and records second, and collects warnings as narrow strings.
 * Test bodies then select rows or items, call an operation or change a side control, and compare
 * both views of the result. A second fixture, parameterized by window size, shows both modes on
 * screen and measures their column widths.
 */
#include "frame/pages/CChooseItemDlg.h"

#include "frame/services/ITextSource.h"
#include "frame/services/IWarnings.h"

#include "TestSupport/QtApplication.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QSize>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The path conversion yields the platform's narrow encoding, so the expected strings in these
// tests stay plain ASCII to compare equal everywhere.
std::string Narrow(const std::u16string& text) { return std::filesystem::path(text).string(); }

// Fields not set here stay zero through the value initialization. A level of 100 is shown as a
// blank cell, and so is a lock channel of 0.
PageCycleEntry Page(int32_t number, int32_t control, int32_t level, int32_t lock)
{
    PageCycleEntry entry{};
    entry.number = number;
    entry.allowControl = control;
    entry.level = level;
    entry.lockChannel = lock;
    return entry;
}

// The demand flag shows in the row just when present is nonzero: Group(7, 0, 1, ...) displays "NO"
// although its demand value is 1. A channel goes with mode 4, so show mode 4 with channel 1005
// displays "C 01005".
PageCycleEntry Group(int32_t number, int32_t present, int32_t demand, int32_t show, int32_t showChannel, int32_t ack,
                     int32_t ackChannel)
{
    PageCycleEntry entry{};
    entry.number = number;
    entry.present = present;
    entry.demandLog = demand;
    entry.showMode = show;
    entry.showChannel = showChannel;
    entry.ackMode = ack;
    entry.ackChannel = ackChannel;
    return entry;
}

// The fixture implements both service interfaces and passes itself to the dialogs. Each dialog is
// a local of a test body, so it is destroyed before the fixture it calls into.
class ChooseItemDlgTest : public ::testing::Test, public ITextSource, public IWarnings {
protected:
    // Qt widgets need an application object before they are constructed, and gtest runs this ahead
    // of the test body that builds the dialog.
    void SetUp() override { TestSupport::EnsureQtApplication(); }

    // An unknown id gives an empty string. Tests that leave the map empty still expect words such
    // as "Yes" and "Nr:", so they exercise the dialog's built-in wording.
    std::u16string Text(int32_t id) const override
    {
        const auto found = texts.find(id);
        return found != texts.end() ? found->second : std::u16string();
    }
    void ShowWarning(const std::u16string& text) override { messages.push_back(Narrow(text)); }
    void LogError(const std::string&) override {}

    CChooseItemDlg::Services Services()
    {
        return CChooseItemDlg::Services{.texts = *this, .warnings = *this, .altFontFace = u""};
    }

    // Pages 5 and 3 listed, 77 not; the server also lists 9 and a record
    // without a page.
    std::unique_ptr<CChooseItemDlg> MakePages()
    {
        auto dialog = std::make_unique<CChooseItemDlg>(CChooseItemDlg::Mode::Pages, Services());
        dialog->SetItems({{5, 1, 0, u"Boiler"}, {3, 1, 0, u"Pumps"}, {0, 1, 0, u""}, {9, 1, 0, u"Fuel"}});
        // Titles run parallel to the records. The empty third title makes row 2 look empty while
        // its record still holds 77, until some operation reads the rows back.
        dialog->SetRecords({Page(5, 1, 2, 1234), Page(3, 0, 100, 0), Page(77, 1, 0, 0)}, {u"Boiler", u"Pumps", u""});
        return dialog;
    }

    std::unique_ptr<CChooseItemDlg> MakeGroups()
    {
        auto dialog = std::make_unique<CChooseItemDlg>(CChooseItemDlg::Mode::Groups, Services());
        // The third value is the presence word copied into a record when the group is added. Group
        // 8, with a zero second value, still occupies index 2 of the available list, so Bridge is
        // item 3.
        dialog->SetItems({{3, 1, 5, u"Engine"}, {7, 1, 0, u"Deck"}, {8, 0, 0, u"Hidden"}, {11, 1, 2, u"Bridge"}});
        dialog->SetRecords({Group(3, 5, 1, 4, 1005, 2, 0), Group(7, 0, 1, 0, 0, 0, 0)}, {u"Engine", u"Deck"});
        return dialog;
    }

    static std::vector<std::string> Row(const CChooseItemDlg& dialog, int row, int columns)
    {
        std::vector<std::string> cells;
        for (int column = 0; column < columns; ++column)
            cells.push_back(Narrow(dialog.CellText(row, column)));
        return cells;
    }

    static std::vector<int32_t> Numbers(const CChooseItemDlg& dialog, int count)
    {
        std::vector<int32_t> numbers;
        for (int row = 0; row < count; ++row)
            numbers.push_back(dialog.Records()[static_cast<std::size_t>(row)].number);
        return numbers;
    }

    // Keyed by text id; a test that needs special wording fills it before building its dialog.
    std::map<int32_t, std::u16string> texts;
    // Warnings accumulate over a whole test, so a test with several phases clears this in between.
    std::vector<std::string> messages;
};

TEST_F(ChooseItemDlgTest, PageRowsShowTheRecordsThatHaveATitle)
{
    auto dialog = MakePages();
    // The row count is fixed by the mode, 640 for pages and 256 for groups, however few records
    // are supplied.
    EXPECT_EQ(dialog->SelectionList()->topLevelItemCount(), 640);
    // Positions are padded with blanks to three characters, page numbers with zeros to three
    // digits and lock channels to five, so 1234 appears as "01234".
    EXPECT_EQ(Row(*dialog, 0, 6), (std::vector<std::string>{"  1", "005", "Boiler", "Yes", "2", "01234"}));
    EXPECT_EQ(Row(*dialog, 1, 6), (std::vector<std::string>{"  2", "003", "Pumps", "No", "", ""}));
    EXPECT_EQ(Row(*dialog, 2, 6), (std::vector<std::string>{"  3", "", "", "", "", ""})) << "not listed by the server";
    EXPECT_EQ(Row(*dialog, 639, 2), (std::vector<std::string>{"640", ""}));
    const QTreeWidgetItem* unlisted = dialog->AvailableList()->topLevelItem(2);
    EXPECT_EQ(unlisted->text(0).toStdString(), "003") << "an item without a page shows its position";
    EXPECT_TRUE(unlisted->text(1).isEmpty());
    EXPECT_EQ(dialog->AvailableList()->headerItem()->text(0).toStdString(), "Nr:");
    EXPECT_EQ(dialog->Records()[2].number, 77) << "nothing read back before a change";
}

TEST_F(ChooseItemDlgTest, GroupRowsShowPresenceAndModes)
{
    auto dialog = MakeGroups();
    EXPECT_EQ(dialog->SelectionList()->topLevelItemCount(), 256);
    EXPECT_EQ(Row(*dialog, 0, 7),
              (std::vector<std::string>{"  1", "003", "Engine", "Yes", "C 01005", "Unattended", ""}));
    // "NO" in capitals marks a group that is absent on the server, while "No" means demand logging
    // is off. The two must stay distinguishable.
    EXPECT_EQ(Row(*dialog, 1, 7), (std::vector<std::string>{"  2", "007", "Deck", "NO", "None", "None", ""}));
    EXPECT_EQ(Row(*dialog, 2, 3), (std::vector<std::string>{"  3", "", ""}));
    EXPECT_EQ(dialog->AvailableList()->topLevelItem(2)->text(0).toStdString(), "003");
    // An unused group row is numbered -1, whereas an unused page row reads back as 0.
    EXPECT_EQ(dialog->Records()[2].number, -1);
}

// Text 10416 supplies the word for no. If "NO" were accepted, a present group with demand off
// would look like an absent one, so the dialog keeps "No". The word for yes, 10415, is taken as
// given.
TEST_F(ChooseItemDlgTest, NoTextThatReadsLikeTheAbsentMarkerIsReplaced)
{
    texts[10416] = u"NO";
    texts[10415] = u"JA";
    auto dialog = MakeGroups();
    EXPECT_EQ(Narrow(dialog->NoText()), "No");
    EXPECT_EQ(Narrow(dialog->CellText(0, CChooseItemDlg::kDemand)), "JA");
}

TEST_F(ChooseItemDlgTest, ListButtonsMoveItemsAndRowsAreReadBack)
{
    // Selections are row and item indexes, not page numbers. With rows {4, 1} and items {3, 0},
    // filling starts at the lowest row, 1, and takes the items in list order: page 5 goes to row 1
    // and page 9 to row 2, giving 5, 5, 9. Removing rows 0 and 2 blanks them in place, so page 3
    // stays in row 1.
    const struct {
        const char* name;
        std::vector<int> selectedRows;
        std::vector<int> selectedItems;
        void (CChooseItemDlg::*operation)();
        std::vector<int32_t> numbers; // first six records after the operation
    } cases[] = {
        // Without a selection the items fill the first empty rows; the
        // unlisted page 77 shows empty and is replaced.
        {"> into empty rows", {}, {1, 3}, &CChooseItemDlg::AddSelectedItems, {5, 3, 3, 9, 0, 0}},
        {"> from the first selected row", {4, 1}, {3, 0}, &CChooseItemDlg::AddSelectedItems, {5, 5, 9, 0, 0, 0}},
        {"<", {0, 2}, {}, &CChooseItemDlg::RemoveSelectedRows, {0, 3, 0, 0, 0, 0}},
        // The item without a page reads back as its position.
        {">>", {}, {}, &CChooseItemDlg::AddAllItems, {5, 3, 3, 9, 0, 0}},
        {"<<", {}, {}, &CChooseItemDlg::RemoveAllRows, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case gets a fresh dialog, because the operations change the rows and would
        // otherwise influence the next case.
        auto dialog = MakePages();
        dialog->SelectRows(test.selectedRows);
        dialog->SelectItems(test.selectedItems);
        (dialog.get()->*test.operation)();
        EXPECT_EQ(Numbers(*dialog, 6), test.numbers);
        EXPECT_TRUE(messages.empty());
    }
}

TEST_F(ChooseItemDlgTest, AddedPageGetsControlAndAnEmptyLevel)
{
    auto dialog = MakePages();
    dialog->SelectRows({1});
    dialog->SelectItems({3});
    dialog->AddSelectedItems();
    // Row 1 held page 3 without control, so the "Yes" comes from adding the page and not from the
    // old row.
    EXPECT_EQ(Row(*dialog, 1, 6), (std::vector<std::string>{"  2", "009", "Fuel", "Yes", "", ""}));
    const PageCycleEntry& record = dialog->Records()[1];
    EXPECT_EQ(record.number, 9);
    EXPECT_EQ(record.allowControl, 1);
    EXPECT_EQ(record.level, CChooseItemDlg::kEmptyLevel);
    EXPECT_EQ(record.lockChannel, 0);
    // Row 0 was not touched, yet its level and lock channel must survive the read back from cell
    // texts such as "01234".
    EXPECT_EQ(dialog->Records()[0].level, 2);
    EXPECT_EQ(dialog->Records()[0].lockChannel, 1234);
}

TEST_F(ChooseItemDlgTest, AddingBeyondTheLastRowTellsTheOperator)
{
    auto dialog = MakePages();
    dialog->SelectRows({639});
    dialog->SelectItems({0, 1});
    dialog->AddSelectedItems();
    // The first item fits into row 639; the second has no row left and causes the single warning.
    EXPECT_EQ(dialog->Records()[639].number, 5);
    EXPECT_EQ(messages, std::vector<std::string>{"No more group entries available"});

    // Groups: every row in use and nothing selected.
    messages.clear();
    auto groups = MakeGroups();
    std::vector<CChooseItemDlg::Item> many;
    // One group more than the 256 rows, so that adding everything fills the list and leaves group
    // 257 over.
    for (int32_t group = 1; group <= 257; ++group)
        many.push_back({group, 1, 1, u"G"});
    groups->SetItems(many);
    groups->AddAllItems();
    // AddAllItems drops the surplus group silently: the message list checked below holds one
    // entry, which belongs to AddSelectedItems.
    EXPECT_EQ(groups->Records()[255].number, 256);
    groups->SelectItems({256});
    groups->AddSelectedItems();
    EXPECT_EQ(messages, std::vector<std::string>{"No more group entries available"});
}

TEST_F(ChooseItemDlgTest, SpinMovesTheSingleSelectedRow)
{
    auto dialog = MakePages();
    dialog->SelectRows({0});
    dialog->MoveSelectedRow(1);
    // Any move reads all rows back, so the untitled page 77 in row 2 turns into 0.
    EXPECT_EQ(Numbers(*dialog, 3), (std::vector<int32_t>{3, 5, 0}));
    EXPECT_EQ(dialog->SelectedRows(), std::vector<int>{1}) << "the selection moves with the row";
    EXPECT_EQ(Narrow(dialog->CellText(1, CChooseItemDlg::kPosition)), "  2") << "positions stay";
    dialog->MoveSelectedRow(-1);
    // The first call brings the row back to the top; this one finds it at row 0 and must change
    // nothing and warn nobody.
    dialog->MoveSelectedRow(-1);
    EXPECT_EQ(Numbers(*dialog, 3), (std::vector<int32_t>{5, 3, 0})) << "the first row cannot move up";
    EXPECT_TRUE(messages.empty());

    dialog->SelectRows({0, 1});
    dialog->MoveSelectedRow(1);
    EXPECT_EQ(Numbers(*dialog, 3), (std::vector<int32_t>{5, 3, 0}));
    EXPECT_EQ(messages, std::vector<std::string>{"Too many selected items to perform move"});
}

TEST_F(ChooseItemDlgTest, AllowControlTogglesTheChosenRowsThatHoldAPage)
{
    auto dialog = MakePages();
    dialog->SelectRows({0, 1, 5});
    dialog->ToggleAllowControl();
    // Every chosen row flips its own value instead of taking a common one: row 0 goes from 1 to 0
    // and row 1 from 0 to 1.
    EXPECT_EQ(dialog->Records()[0].allowControl, 0);
    EXPECT_EQ(dialog->Records()[1].allowControl, 1);
    EXPECT_EQ(Narrow(dialog->CellText(5, CChooseItemDlg::kControl)), "") << "an empty row stays empty";
    EXPECT_EQ(dialog->Records()[5].number, 0);
}

TEST_F(ChooseItemDlgTest, PageSideControlsFollowAndWriteTheChosenRows)
{
    auto dialog = MakePages();
    EXPECT_FALSE(dialog->SideControlsEnabled());
    dialog->SelectRows({0});
    EXPECT_TRUE(dialog->SideControlsEnabled());
    // Index 0 of the box stands for the empty level, so level n sits at index n + 1.
    EXPECT_EQ(dialog->LevelBox()->currentIndex(), 3) << "level 2";
    EXPECT_EQ(dialog->LockChannelEdit()->text().toStdString(), "01234");
    dialog->SelectRows({1});
    EXPECT_EQ(dialog->LevelBox()->currentIndex(), 0) << "empty level";
    // The edit shows "0" for no lock channel, although the cell in the list is blank.
    EXPECT_EQ(dialog->LockChannelEdit()->text().toStdString(), "0");
    dialog->SelectItems({0});
    EXPECT_FALSE(dialog->SideControlsEnabled()) << "an available item is chosen";

    dialog->SelectRows({0, 1, 2});
    // The steps run in order on one dialog, so each expectation includes what earlier steps wrote.
    // A lock channel is accepted with exactly the five digits tried here or when emptied: "12"
    // leaves 1234 alone, "00077" gives 77 and "" gives 0.
    const struct {
        const char* name;
        int level;               // -1: leave the box
        const char* lockChannel; // null: leave the edit
        int32_t levelRow0;
        int32_t lockRow0;
    } steps[] = {
        {"level 0", 1, nullptr, 0, 1234},    {"level none", 0, nullptr, 100, 1234},
        {"level 3", 4, nullptr, 3, 1234},    {"short channel waits", -1, "12", 3, 1234},
        {"five digits", -1, "00077", 3, 77}, {"emptied channel", -1, "", 3, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.level >= 0)
            dialog->LevelBox()->setCurrentIndex(step.level);
        // QLineEdit::setText emits textChanged but not textEdited, so a dialog listening just for
        // the latter would miss these steps.
        if (step.lockChannel != nullptr)
            dialog->LockChannelEdit()->setText(QString::fromUtf8(step.lockChannel));
        EXPECT_EQ(dialog->Records()[0].level, step.levelRow0);
        EXPECT_EQ(dialog->Records()[1].level, step.levelRow0);
        EXPECT_EQ(dialog->Records()[0].lockChannel, step.lockRow0);
        EXPECT_EQ(dialog->Records()[2].number, 0) << "a row without a title is not written";
        EXPECT_EQ(Narrow(dialog->CellText(2, CChooseItemDlg::kLevel)), "");
    }
}

TEST_F(ChooseItemDlgTest, GroupSideControlsWriteModesAndChannels)
{
    auto dialog = MakeGroups();
    dialog->SelectRows({0});
    EXPECT_EQ(dialog->ShowAlarmsBox()->currentIndex(), 4) << "by channel";
    EXPECT_EQ(dialog->ShowChannelEdit()->text().toStdString(), "01005");
    EXPECT_EQ(dialog->AckBox()->currentIndex(), 2);
    // The demand box lists yes first: index 0 means a demand value of 1, index 1 a value of 0.
    EXPECT_EQ(dialog->DemandLogBox()->currentIndex(), 0);

    dialog->SelectRows({0, 1, 2});
    // These steps also build on each other. Five digits in the channel edit switch the mode to by
    // channel for both titled rows, four digits leave everything as it was, and a channel typed
    // into the box as "c 00777" is normalized to "C 00777".
    const struct {
        const char* name;
        std::function<void(CChooseItemDlg&)> change;
        std::vector<std::string> row0; // demand, show alarms, ack
        // Row 1 is an absent group: its demand cell stays "NO" whatever the demand box says, while
        // the alarm and acknowledge modes are written to it.
        std::vector<std::string> row1;
    } steps[] = {
        {"demand no",
         [](CChooseItemDlg& d) { d.DemandLogBox()->setCurrentIndex(1); },
         {"No", "C 01005", "Unattended"},
         {"NO", "None", "None"}},
        {"demand yes",
         [](CChooseItemDlg& d) { d.DemandLogBox()->setCurrentIndex(0); },
         {"Yes", "C 01005", "Unattended"},
         {"NO", "None", "None"}},
        {"show both",
         [](CChooseItemDlg& d) { d.ShowAlarmsBox()->setCurrentIndex(3); },
         {"Yes", "Both", "Unattended"},
         {"NO", "Both", "None"}},
        {"channel too short",
         [](CChooseItemDlg& d) { d.ShowChannelEdit()->setText("0123"); },
         {"Yes", "Both", "Unattended"},
         {"NO", "Both", "None"}},
        {"channel taken",
         [](CChooseItemDlg& d) { d.ShowChannelEdit()->setText("01234"); },
         {"Yes", "C 01234", "Unattended"},
         {"NO", "C 01234", "None"}},
        {"channel typed into the box",
         [](CChooseItemDlg& d) { d.AckBox()->setEditText("c 00777"); },
         {"Yes", "C 01234", "C 00777"},
         {"NO", "C 01234", "C 00777"}},
        {"ack attended",
         [](CChooseItemDlg& d) { d.AckBox()->setCurrentIndex(1); },
         {"Yes", "C 01234", "Attended"},
         {"NO", "C 01234", "Attended"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(*dialog);
        EXPECT_EQ(Row(*dialog, 0, 6),
                  (std::vector<std::string>{"  1", "003", "Engine", step.row0[0], step.row0[1], step.row0[2]}));
        EXPECT_EQ(Row(*dialog, 1, 6),
                  (std::vector<std::string>{"  2", "007", "Deck", step.row1[0], step.row1[1], step.row1[2]}));
        EXPECT_EQ(Narrow(dialog->CellText(2, CChooseItemDlg::kShowAlarms)), "");
    }
    EXPECT_EQ(dialog->ShowAlarmsBox()->currentIndex(), 4) << "a typed channel chooses \"Channel:\"";
    EXPECT_TRUE(dialog->AckChannelEdit()->text().isEmpty()) << "a mode empties its channel";

    const PageCycleEntry& first = dialog->Records()[0];
    EXPECT_EQ(first.number, 3);
    // The presence word 5 has to survive the edits, although the cells do not display its value.
    EXPECT_EQ(first.present, 5);
    EXPECT_EQ(first.demandLog, 1);
    EXPECT_EQ(first.showMode, 4);
    EXPECT_EQ(first.showChannel, 1234);
    EXPECT_EQ(first.ackMode, 1);
    EXPECT_EQ(first.ackChannel, 0);
    // The record started with demand 1, but an absent group's "NO" cell reads back as 0.
    EXPECT_EQ(dialog->Records()[1].demandLog, 0);
    EXPECT_EQ(dialog->Records()[1].present, 0);
    EXPECT_EQ(dialog->Records()[2].number, -1);
}

TEST_F(ChooseItemDlgTest, AddedGroupCarriesTheServersPresenceWord)
{
    auto dialog = MakeGroups();
    // Items are given as 3 then 1 but are added in list order, so Deck lands in row 2 and Bridge
    // in row 3, the first two empty rows.
    dialog->SelectItems({3, 1});
    dialog->AddSelectedItems();
    EXPECT_EQ(Row(*dialog, 2, 7), (std::vector<std::string>{"  3", "007", "Deck", "NO", "None", "None", ""}));
    // Bridge carries presence word 2, so it counts as present; demand logging starts off and both
    // modes start at none.
    EXPECT_EQ(Row(*dialog, 3, 7), (std::vector<std::string>{"  4", "011", "Bridge", "No", "None", "None", ""}));
    EXPECT_EQ(dialog->Records()[3].present, 2);
    EXPECT_EQ(dialog->Records()[3].showMode, 0);

    dialog->SelectRows({2});
    dialog->RemoveSelectedRows();
    EXPECT_EQ(dialog->Records()[2].number, -1) << "an emptied group row";
    EXPECT_EQ(dialog->Records()[2].present, 0);
}

} // namespace

namespace {

// Every column shows its header and its widest cell whole; the title column
// takes the rest of the list.
void ExpectColumnsFit(QTreeWidget* list, int titleColumn)
{
    const QFontMetrics metrics(list->font());
    int total = 0;
    for (int column = 0; column < list->columnCount(); ++column) {
        SCOPED_TRACE(list->headerItem()->text(column).toStdString());
        const int width = list->columnWidth(column);
        total += width;
        EXPECT_GE(width, list->header()->sectionSizeHint(column));
        // Titles may be longer than the space left for them, so this column is checked against its
        // header alone.
        if (column == titleColumn)
            continue;
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            const QString text = list->topLevelItem(row)->text(column);
            // The width must exceed the bare text advance, since a cell also needs some margin
            // around its text.
            EXPECT_GT(width, metrics.horizontalAdvance(text)) << text.toStdString();
        }
    }
    // The columns together must reach the right edge of the viewport, leaving no unused strip
    // beside them.
    EXPECT_GE(total, list->viewport()->width());
}

// Supplies empty texts, so widths are measured with the dialog's own wording, and discards
// warnings because layout is the sole concern here.
class ChooseItemDlgColumnsTest : public ::testing::TestWithParam<QSize>, public ITextSource, public IWarnings {
protected:
    void SetUp() override { TestSupport::EnsureQtApplication(); }
    std::u16string Text(int32_t) const override { return {}; }
    void ShowWarning(const std::u16string&) override {}
    void LogError(const std::string&) override {}
    CChooseItemDlg::Services Services()
    {
        return CChooseItemDlg::Services{.texts = *this, .warnings = *this, .altFontFace = u""};
    }
};

TEST_P(ChooseItemDlgColumnsTest, ColumnsFitTheirHeadersAndCells)
{
    CChooseItemDlg pages(CChooseItemDlg::Mode::Pages, Services());
    // The long title competes with the other columns for space, which would squeeze them if the
    // title column did not give way.
    pages.SetItems({{5, 1, 0, u"Boiler"}, {13, 1, 0, u"Trends of the engine room and the generators"}});
    PageCycleEntry page{};
    page.number = 13;
    page.allowControl = 1;
    page.level = 2;
    page.lockChannel = 1005;
    pages.SetRecords({page}, {u"Trends of the engine room and the generators"});
    CChooseItemDlg groups(CChooseItemDlg::Mode::Groups, Services());
    groups.SetItems({{1, 1, 1, u"Engine"}, {4, 1, 1, u"Alarms held back by the server"}});
    PageCycleEntry group{};
    group.number = 4;
    group.present = 1;
    group.showMode = 2;
    // Mode 4 with a channel puts a "C 04004" style text into the acknowledge column, so its width
    // is tested with a channel as well.
    group.ackMode = 4;
    group.ackChannel = 4004;
    groups.SetRecords({group}, {u"Alarms held back by the server"});
    for (CChooseItemDlg* dialog : {&pages, &groups}) {
        dialog->resize(GetParam());
        dialog->show();
        // Showing the dialog and letting pending events run gives the lists their final geometry;
        // column widths read earlier might not reflect the requested size.
        QCoreApplication::processEvents();
        ExpectColumnsFit(dialog->SelectionList(), CChooseItemDlg::kTitle);
        ExpectColumnsFit(dialog->AvailableList(), 1);
        dialog->hide();
    }
}

// The default size, which fits a 1280x1024 screen, and one for 1920x1080.
INSTANTIATE_TEST_SUITE_P(ScreenSizes, ChooseItemDlgColumnsTest, ::testing::Values(QSize(900, 600), QSize(1600, 900)));

} // namespace
