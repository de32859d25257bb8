// The base grid's editing and keyboard rules, its sort comparison and the
// drop-list cell type's popup list.

#include "TestSupport/QtApplication.h"
#include "diagnostics/CQORGrid.h"
#include "diagnostics/CQORPopupListBox.h"
#include "diagnostics/CQORPopupListBoxType.h"

#include <QDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// One call of the grid's notify hook as it arrived; param is a copy, so it keeps the value of that
// moment even if the grid changes its own QVariant later.
struct Notification {
    int code;
    int column;
    int row;
    QVariant param;
};

// Stands between the tests and the grid: the overridden hook stores the calls in arrival order, so
// a test can check which codes came, in what order and with what values.
class RecordingGrid : public CQORGrid {
public:
    int OnCellTypeNotify(int column, int row, int code, QVariant& param) override
    {
        notifications.push_back({code, column, row, param});
        return 1;
    }
    // Looks through everything stored since the grid was made or the list was last cleared, so a
    // test that cares about one step has to clear notifications first.
    bool Notified(int code) const
    {
        return std::any_of(notifications.begin(), notifications.end(),
                           [code](const Notification& n) { return n.code == code; });
    }
    std::vector<Notification> notifications;
};

class QORGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs an application object before the first widget is built, so this has to stay
        // ahead of make_unique.
        TestSupport::EnsureQtApplication();
        grid = std::make_unique<RecordingGrid>();
        grid->SetNumberCols(3);
        grid->SetNumberRows(5);
        grid->resize(300, 200);
        QORGridCell drop;
        drop.type = QORGridCell::Type::DropList;
        // The text equals the second item of the label, which lets a test tell a preselected row 1
        // from a list that simply starts at row 0.
        drop.text = QStringLiteral("two");
        // The closing newline matters: SplitItems drops an unterminated last piece, so without it
        // "three" would be missing and the list would hold two items.
        drop.label = QStringLiteral("one\ntwo\nthree\n");
        grid->SetCell(1, 2, drop);
        grid->show();
        // Cell positions are mapped to the screen and popups opened from here on, so the window
        // must be up first. A failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }
    void TearDown() override { grid.reset(); }

    // Makes the cell current and sends Return to the grid itself. It does not check that a list
    // opened, because some tests use it on cells where nothing may open.
    void OpenWithEnter(int column, int row)
    {
        grid->GotoCell(column, row);
        QTest::keyClick(grid.get(), Qt::Key_Return);
    }

    std::unique_ptr<RecordingGrid> grid;
};

// A newline ends an item instead of separating two. That is why "single" gives nothing, "a\nb\nc"
// loses its c, and a lone "\n" gives one empty item.
TEST(QORGridItems, LabelTextsGiveTheirItems)
{
    struct Case {
        const char* label;
        QStringList items;
    };
    const Case cases[] = {
        {"", {}}, {"single", {}}, {"a\nb\nc", {"a", "b"}}, {"a\nb\n", {"a", "b"}}, {"\n", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CQORPopupListBoxType::SplitItems(QString::fromUtf8(c.label)), c.items) << c.label;
}

// At height 12 the row count equals the item count up to five, is one higher from six on, and
// stays at 11 for both 10 and 25 items. Lower items get more rows: five of them show 5 rows at
// height 12 but 8 at height 8.
TEST(QORGridItems, RowsShownFollowItemCountAndHeight)
{
    struct Case {
        int items;
        int itemHeight;
        int rows;
    };
    const Case cases[] = {
        {0, 12, 0}, {3, 12, 3}, {5, 12, 5}, {6, 12, 7}, {7, 12, 8}, {10, 12, 11}, {25, 12, 11},
        {1, 8, 2},  {2, 8, 3},  {3, 8, 4},  {5, 8, 8},  {8, 8, 12}, {10, 8, 16},  {40, 6, 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CQORPopupListBoxType::RowsShown(c.items, c.itemHeight), c.rows) << c.items << " x " << c.itemHeight;
}

// A result of -1 puts the first cell ahead, 1 puts it behind. Missing cells and empty texts go
// behind filled ones, and kSortDescending turns the sign round, as with "a" and "b": -1 becomes 1.
// The "code units" row pins plain character order: B is 66 and a is 97, so B comes first, where an
// alphabetical order would put it last.
TEST(QORGridSort, ComparisonTable)
{
    const auto text = [](const char* value) {
        QORGridCell cell;
        cell.text = QString::fromUtf8(value);
        return cell;
    };
    const auto number = [](double value, int type = QORGridCell::kNumber) {
        QORGridCell cell;
        cell.dataType = type;
        cell.number = value;
        return cell;
    };
    // Times are carried in the text, not in the number field, so an empty text stands for a cell
    // without a time.
    const auto time = [&](const char* value) {
        QORGridCell cell = text(value);
        cell.dataType = QORGridCell::kTime;
        return cell;
    };
    const QORGridCell a = text("a"), b = text("b"), upperB = text("B"), none = text("");
    // Boolean and currency cells use the same number field as plain numbers and compare with them
    // by value: yes is 1 and sorts before 2, while 2.5 sorts after it.
    const QORGridCell one = number(1), two = number(2), yes = number(1, QORGridCell::kBoolean),
                      cents = number(2.5, QORGridCell::kCurrency);
    const QORGridCell early = time("08:00"), late = time("09:00"), noTime = time("");
    struct Case {
        const char* what;
        // Pointers, so that a row can pass nullptr for a missing cell; the cells they point to are
        // declared above and outlive the table.
        const QORGridCell* first;
        const QORGridCell* second;
        int flags;
        int expected;
    };
    const Case cases[] = {
        {"no cells", nullptr, nullptr, 0, 0},
        {"no first", nullptr, &a, 0, 1},
        {"no second", &a, nullptr, 0, -1},
        {"texts", &a, &b, 0, -1},
        {"texts descending", &a, &b, CQORGrid::kSortDescending, 1},
        {"equal texts", &a, &a, 0, 0},
        {"code units", &upperB, &a, 0, -1},
        {"empty after text", &none, &a, 0, 1},
        {"text before empty", &a, &none, 0, -1},
        {"both empty", &none, &none, 0, 0},
        {"numbers", &two, &one, 0, 1},
        {"numbers descending", &two, &one, CQORGrid::kSortDescending, -1},
        {"equal numbers", &one, &one, 0, 0},
        {"boolean", &yes, &two, 0, -1},
        {"currency", &cents, &two, 0, 1},
        {"times", &early, &late, 0, -1},
        {"empty time first", &noTime, &noTime, 0, 1},
        {"time before empty", &late, &noTime, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CQORGrid::SortCompare(c.first, c.second, c.flags), c.expected) << c.what;
}

// A number or heading wider than its column shows its start and "...",
// never its end clipped at the left edge (".660565").
TEST_F(QORGridTest, TextsWiderThanTheirColumnEndInAnEllipsis)
{
    // Heading rows have negative numbers, so with one heading row the heading cell of column 0 is
    // row -1.
    grid->SetHeadingRows(1);
    grid->SetColWidth(0, 40);
    QORGridCell number;
    number.text = QStringLiteral("12345.660565");
    // Right alignment is the hard case: a text too wide for the cell would run out over the left
    // edge and lose its first digits.
    number.alignment = static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
    grid->SetCell(0, 0, number);
    QORGridCell heading;
    heading.text = QStringLiteral("Transmitted frames");
    grid->SetCell(0, -1, heading);
    QORGridCell fits;
    fits.text = QStringLiteral("7");
    grid->SetCell(0, 1, fits);
    // grab() paints the grid at once, so the cells go through the real drawing code before their
    // texts are compared.
    ASSERT_FALSE(grid->grab().isNull());
    for (const auto& [row, full] : {std::pair{0, number.text}, std::pair{-1, heading.text}}) {
        const QString drawn = grid->DrawnText(0, row);
        EXPECT_TRUE(drawn.endsWith(QStringLiteral("..."))) << drawn.toStdString();
        // With the three dots cut off, what is left must be the beginning of the full text,
        // whatever number of characters the font lets fit. For the number, "123..." would pass and
        // "...565" would not.
        EXPECT_TRUE(full.startsWith(drawn.chopped(3))) << drawn.toStdString();
    }
    EXPECT_EQ(grid->DrawnText(0, 1), QStringLiteral("7"));
}

TEST_F(QORGridTest, EnterOpensTheListWithTheCellTextSelected)
{
    OpenWithEnter(1, 2);
    CQORPopupListBoxType& type = grid->DropListType();
    ASSERT_TRUE(type.IsOpen());
    ASSERT_NE(type.List(), nullptr);
    EXPECT_EQ(type.List()->count(), 3);
    // Row 1 is "two", the text of the cell.
    EXPECT_EQ(type.List()->currentRow(), 1);
    ASSERT_FALSE(grid->notifications.empty());
    // Code 100 is the first notification of an opening, and its param already carries the items
    // split from the label.
    EXPECT_EQ(grid->notifications.front().code, 100);
    EXPECT_EQ(grid->notifications.front().param.toStringList(), (QStringList{"one", "two", "three"}));
    // The model takes row before column, the reverse of the grid's own calls: index(2, 1) is the
    // cell that SetCell(1, 2) filled.
    const QRect cell = grid->visualRect(grid->model()->index(2, 1));
    // QRect::bottomLeft() is still inside the cell, on its last pixel line, so the popup starts
    // one line further down, right against the cell without covering it.
    EXPECT_EQ(type.Popup()->geometry().top(), grid->viewport()->mapToGlobal(cell.bottomLeft()).y() + 1);
    EXPECT_FALSE(grid->IsEditing());
}

TEST_F(QORGridTest, ACellNearTheScreenBottomOpensUpwardsOverItself)
{
    const QRect screen = grid->screen()->geometry();
    // Pushes the lower edge of the grid about 40 pixels past the bottom of the screen, which
    // leaves no room for a list under the last row.
    grid->move(screen.left(), screen.bottom() - grid->height() + 40);
    OpenWithEnter(1, 4);
    // Row 4 holds no drop list: nothing opens.
    EXPECT_FALSE(grid->DropListType().IsOpen());
    QORGridCell drop = *grid->GetCell(1, 2);
    grid->SetCell(1, 4, drop);
    OpenWithEnter(1, 4);
    CQORPopupListBoxType& type = grid->DropListType();
    ASSERT_TRUE(type.IsOpen());
    const QRect cell = grid->visualRect(grid->model()->index(4, 1));
    const int cellBottom = grid->viewport()->mapToGlobal(cell.bottomLeft()).y();
    // The popup ends on the cell's own last line, so it covers the cell. Its top must then lie
    // above the cell's top, or it would not have grown upwards.
    EXPECT_EQ(type.Popup()->geometry().bottom(), cellBottom);
    EXPECT_LT(type.Popup()->geometry().top(), grid->viewport()->mapToGlobal(cell.topLeft()).y());
}

TEST_F(QORGridTest, EscHidesTheListWithoutAChoiceOrCode104)
{
    OpenWithEnter(1, 2);
    CQORPopupListBoxType& type = grid->DropListType();
    ASSERT_TRUE(type.IsOpen());
    // Moves the selection off "two" first; otherwise an Esc that wrongly took the selected item
    // would leave the same text and go unnoticed.
    type.List()->setCurrentRow(2);
    QTest::keyClick(type.List(), Qt::Key_Escape);
    EXPECT_FALSE(type.IsOpen());
    EXPECT_EQ(grid->GetCell(1, 2)->text, QStringLiteral("two"));
    EXPECT_FALSE(grid->Notified(104));
    EXPECT_FALSE(grid->Notified(101));
}

TEST_F(QORGridTest, EnterInTheListChoosesTheItem)
{
    OpenWithEnter(1, 2);
    CQORPopupListBoxType& type = grid->DropListType();
    ASSERT_TRUE(type.IsOpen());
    type.List()->setCurrentRow(2);
    // Drops the codes of the opening, so that the sequence checked below belongs to the choice
    // alone.
    grid->notifications.clear();
    QTest::keyClick(type.List(), Qt::Key_Return);
    EXPECT_EQ(grid->GetCell(1, 2)->text, QStringLiteral("three"));
    std::vector<int> codes;
    for (const Notification& n : grid->notifications)
        codes.push_back(n.code);
    // The order is part of the check: 102 comes first with the index of the item, 2, then 101 with
    // its text, "three", and 104 comes last.
    EXPECT_EQ(codes, (std::vector<int>{102, 101, 103, 104}));
    EXPECT_EQ(grid->notifications[0].param.toInt(), 2);
    EXPECT_EQ(grid->notifications[1].param.toString(), QStringLiteral("three"));
    EXPECT_FALSE(type.IsOpen());
}

TEST_F(QORGridTest, TheFirstClickOnAnItemChoosesIt)
{
    enum class Opened { ByEnter, ByTheButton };
    for (const Opened opened : {Opened::ByEnter, Opened::ByTheButton}) {
        SCOPED_TRACE(opened == Opened::ByEnter ? "Enter" : "the drop button");
        // The first pass leaves "three" in the cell. Without putting "two" back, the second pass
        // would succeed even if its click chose nothing. The lambda works on a copy, which SetCell
        // then stores.
        grid->SetCell(1, 2, [this] {
            QORGridCell cell = *grid->GetCell(1, 2);
            cell.text = QStringLiteral("two");
            return cell;
        }());
        if (opened == Opened::ByEnter) {
            OpenWithEnter(1, 2);
        } else {
            const QRect cell = grid->visualRect(grid->model()->index(2, 1));
            // Two pixels in from the right edge of the cell, at half its height, is on the drop
            // button.
            const QPoint button(cell.right() - 2, cell.center().y());
            QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, button);
            // The release goes where the press went: to the grid.
            QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, button);
        }
        CQORPopupListBoxType& type = grid->DropListType();
        ASSERT_TRUE(type.IsOpen());
        CQORPopupListBox* list = type.List();
        ASSERT_NE(list, nullptr);
        // Items are laid out in the coordinates of the list's viewport, so the click has to be
        // sent to the viewport and not to the list.
        const QPoint third = list->visualItemRect(list->item(2)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third);
        EXPECT_EQ(grid->GetCell(1, 2)->text, QStringLiteral("three"));
        // Makes sure the next pass starts from a closed list, even if this choice left it open.
        type.HidePopup();
    }
}

TEST(QORGridKeys, EnterAndTabDoNothingOnTheGridOfADialog)
{
    TestSupport::EnsureQtApplication();
    QDialog dialog;
    // The dialog is the parent and deletes the grid, so there is no delete here; the same holds
    // for the button.
    auto* grid = new CQORGrid(&dialog);
    grid->SetNumberCols(3);
    grid->SetNumberRows(3);
    grid->setGeometry(0, 0, 300, 150);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setGeometry(0, 160, 80, 24);
    // The default button is what makes a leak visible: a Return that the grid lets through reaches
    // the dialog, which clicks OK and closes.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.resize(320, 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    grid->setFocus();
    grid->GotoCell(1, 1);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab, Qt::Key_Backtab}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        QTest::keyClick(grid, key);
        EXPECT_TRUE(dialog.isVisible());
        // Rejected is also the result of a dialog nobody has answered, so this check needs the
        // visibility check beside it.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(grid->GetCurrentCol(), 1);
        EXPECT_EQ(grid->GetCurrentRow(), 1);
        EXPECT_FALSE(grid->IsEditing());
        // A Tab passed on by the grid would move the focus to the OK button.
        EXPECT_EQ(dialog.focusWidget(), grid);
    }
}

TEST_F(QORGridTest, AReadOnlyCurrentCellOpensNoList)
{
    // Sets the state through the look: the cell gets the scroll bar colour as background, and the
    // grid then reports the current cell as read-only.
    grid->SetReadOnlyLook(1, 2);
    OpenWithEnter(1, 2);
    EXPECT_FALSE(grid->DropListType().IsOpen());
    // Code 100 starts an opening, so its absence shows that the grid stopped before asking for
    // items.
    EXPECT_FALSE(grid->Notified(100));
    EXPECT_TRUE(grid->CurrentCellReadOnly());
    EXPECT_EQ(grid->GetCell(1, 2)->background, CQORGrid::kScrollBarColor);
}

// The keys go to the grid, not to an editor, so the first character decides whether editing
// starts. A letter on a drop list edits the text in place and leaves the list closed.
TEST_F(QORGridTest, TypedCharactersStartEditingExceptTheReservedOnes)
{
    struct Case {
        const char* what;
        int column;
        int row;
        char typed;
        bool edits;
    };
    const Case cases[] = {
        {"'(' on a drop list", 1, 2, '(', false},     {"'%' on a plain cell", 0, 0, '%', false},
        {"'&' on a plain cell", 0, 0, '&', false},    {"apostrophe on a plain cell", 0, 0, '\'', false},
        {"'(' on a plain cell", 0, 0, '(', false},    {"a letter on a plain cell", 0, 0, 'x', true},
        {"a letter on a drop list", 1, 2, 'x', true},
    };
    for (const Case& c : cases) {
        grid->GotoCell(c.column, c.row);
        QTest::keyClick(grid.get(), c.typed);
        EXPECT_EQ(grid->IsEditing(), c.edits) << c.what;
        EXPECT_FALSE(grid->DropListType().IsOpen()) << c.what;
        // Qt's item views put editors under the viewport and delete closed ones later, so a found
        // editor counts only while the grid is editing. Esc ends the edit, or the next case would
        // begin with it still open.
        if (auto* editor = grid->viewport()->findChild<QLineEdit*>(); editor != nullptr && grid->IsEditing())
            QTest::keyClick(editor, Qt::Key_Escape);
    }
    // Has to follow the loop, whose cases need cell 0, 0 to be editable.
    grid->SetReadOnlyLook(0, 0);
    grid->GotoCell(0, 0);
    QTest::keyClick(grid.get(), 'x');
    EXPECT_FALSE(grid->IsEditing()) << "a read-only cell";
}

// A grid whose first two columns are locked, with two heading rows and
// more columns than it has room for.
class LockedGridTest : public ::testing::Test {
protected:
    // Two columns of 60 pixels each; SetUp halves this again for the single width.
    static constexpr int kLockedWidth = 2 * 60;
    static constexpr int kColumnWidth = 80;

    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        grid = std::make_unique<CQORGrid>();
        // Two columns of 60 and seven of 80 make 680 pixels, well over the window's 420, so there
        // is room to scroll sideways.
        grid->SetNumberCols(9);
        grid->SetNumberRows(30);
        grid->SetHeadingRows(2);
        grid->SetHeadingHeight(2 * grid->HeadingHeight());
        for (int column = 0; column < grid->GetNumberCols(); ++column) {
            grid->SetColWidth(column, column < 2 ? kLockedWidth / 2 : kColumnWidth);
            // Starts at -2 to fill both heading rows too. The texts differ from cell to cell, for
            // instance "4:10", so pictures of two columns cannot match by chance.
            for (int row = -2; row < grid->GetNumberRows(); ++row)
                grid->QuickSetText(column, row, QStringLiteral("%1:%2").arg(column).arg(row));
        }
        grid->JoinCells(0, -2, 1, -2);
        // Height 0 hides the row. It is set before LockColumns, so the locked view has to take
        // over a row that is already hidden; a later test changes it afterwards.
        grid->SetRowHeight(3, 0);
        // As the fieldbus grids scroll.
        grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        grid->LockColumns(2);
        grid->resize(420, 300);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }
    void TearDown() override { grid.reset(); }

    // Heading and cells of a column band, in the grid's coordinates.
    QRect Band(int left, int width) const
    {
        // The viewport's geometry is given in the grid's coordinates and leaves out the heading,
        // which lies directly above it; hence the top is moved up by the heading's height.
        const QRect cells = grid->viewport()->geometry();
        return QRect(cells.left() + left, cells.top() - grid->horizontalHeader()->height(), width,
                     grid->horizontalHeader()->height() + cells.height());
    }

    std::unique_ptr<CQORGrid> grid;
};

TEST_F(LockedGridTest, LockedColumnsAndTheirHeadingsStayWhenTheGridScrollsSideways)
{
    const QImage before = grid->grab().toImage();
    // setValue() is cut off at the maximum, so a shorter range would move the columns by less than
    // the 80 pixels assumed below.
    ASSERT_GT(grid->horizontalScrollBar()->maximum(), kColumnWidth);
    grid->horizontalScrollBar()->setValue(kColumnWidth);
    const QImage after = grid->grab().toImage();
    const QRect locked = Band(0, kLockedWidth);
    EXPECT_TRUE(after.copy(locked) == before.copy(locked)) << "the locked columns moved";
    // Column 4 moved left by the scrolled width, whole.
    const QRect column4 = Band(kLockedWidth + 2 * kColumnWidth, kColumnWidth);
    // Scrolling is by pixel, so the value 80 is one column width: column 4 goes from 280 to 200,
    // counted from the viewport's left edge, still clear of the 120 locked pixels.
    EXPECT_TRUE(after.copy(column4.translated(-kColumnWidth, 0)) == before.copy(column4));
    // Guards the line above: where column 4 was there must now be something else.
    EXPECT_FALSE(after.copy(column4) == before.copy(column4));
}

// Closing the grid takes its locked view down; the view's viewport, on its
// way out, no longer reaches the grid, whose wheel filter would call into the
// view then. A wheel sent to the viewport while it goes shows it.
TEST_F(LockedGridTest, TheLockedViewGoesWithoutItsViewportReachingTheGrid)
{
    class WheelCounter : public QObject {
    public:
        bool eventFilter(QObject*, QEvent* event) override
        {
            wheels += event->type() == QEvent::Wheel ? 1 : 0;
            // Lets the event go on, so counting does not alter what the grid does with it.
            return false;
        }
        int wheels = 0;
    } counter;
    grid->viewport()->installEventFilter(&counter);
    // LockedView() hands out a const pointer, while sending an event needs the widget itself.
    QWidget* viewport = const_cast<QTableView*>(grid->LockedView())->viewport();
    // Over the locked view, the grid's wheel goes to its own viewport.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &wheel);
    // Proves that wheels do pass from the locked view to the grid while both live. Without that,
    // an unchanged count at the end would mean nothing.
    ASSERT_EQ(counter.wheels, 1);

    // A child of the viewport is deleted in the course of the viewport's own destruction, so its
    // destroyed signal comes at just the moment the late wheel has to be sent.
    auto* last = new QObject(viewport);
    QObject::connect(last, &QObject::destroyed, [viewport] {
        QWheelEvent late(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &late);
    });
    // Closes the grid here and not in TearDown, while the counter still exists; the second reset
    // there finds nothing left to do.
    grid.reset();
    EXPECT_EQ(counter.wheels, 1);
}

TEST_F(LockedGridTest, LockedRowsFollowTheGridUpAndDown)
{
    const QTableView* locked = grid->LockedView();
    ASSERT_NE(locked, nullptr);
    // Scrolls to the end before the heights change, so the locked view has to follow both the
    // scroll position and the later changes.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    grid->SetRowHeight(25, 0);
    grid->SetRowHeight(3, 30);
    QCoreApplication::processEvents();
    // Column 1 is drawn by the locked view and column 2 by the grid, so equal tops and heights
    // mean that a row runs straight across the border.
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
        const QRect lockedCell = locked->visualRect(grid->model()->index(row, 1));
        const QRect cell = grid->visualRect(grid->model()->index(row, 2));
        EXPECT_EQ(lockedCell.top(), cell.top()) << row;
        EXPECT_EQ(lockedCell.height(), cell.height()) << row;
    }
    EXPECT_TRUE(locked->isRowHidden(25));
    EXPECT_FALSE(locked->isRowHidden(3));
}

TEST_F(LockedGridTest, AnUnlockedCellComesIntoViewBesideTheLockedOnes)
{
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    grid->GotoCell(2, 10);
    // Column 2 is the first unlocked one. At the left edge of the viewport it would lie under the
    // locked columns, so it must stop at 120.
    EXPECT_EQ(grid->visualRect(grid->model()->index(10, 2)).left(), kLockedWidth);
    const int sideways = grid->horizontalScrollBar()->value();
    grid->GotoCell(0, 29);
    EXPECT_EQ(grid->horizontalScrollBar()->value(), sideways) << "a locked cell scrolls only up or down";
    // Row 29 is checked through the unlocked column 2, whose whole cell must lie inside the
    // viewport, so the grid did scroll down.
    EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(grid->model()->index(29, 2))));
}

TEST_F(QORGridTest, HintsNameColumnAndRow)
{
    // The hint uses the zero-based numbers as they are, column first, although index() takes the
    // row first.
    EXPECT_EQ(grid->model()->data(grid->model()->index(3, 2), Qt::ToolTipRole).toString(),
              QStringLiteral("Column 2 row 3"));
}

} // namespace
