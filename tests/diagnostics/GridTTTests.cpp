// The tank-table grid over the fixture workbooks: the load failures it
// shows and logs, which table and columns it shows, and the highlight of a
// row value and column key.

#include "SystemUtilities/CQORLog.h"
#include "TestSupport/LocaleGuard.h"
#include "TestSupport/QtApplication.h"
#include "diagnostics/CExcelRead_ADO.h"
#include "diagnostics/CGridTT.h"
#include "diagnostics/QORGridModel.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

namespace {

const QString kFolder = QStringLiteral(ZV_TEST_DATA_DIR "/tanktables");

// Joins the contents of all files in the folder, so a test need not know what the log file is
// called. The order of the files is unspecified, which does not matter for a search.
std::string LogText(const QTemporaryDir& dir)
{
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path().toStdString())) {
        std::ifstream file(entry.path());
        std::stringstream content;
        content << file.rdbuf();
        text += content.str();
    }
    return text;
}

// Holds a grid in its set-up state over a reader. Tests pick a workbook with Fill, which returns 1
// when the table is shown and 0 when the load failed, and then look at cells, tables and
// highlight.
class GridTTTest : public ::testing::Test {
protected:
    // Several tests call this again inside a loop to get a fresh grid for each case. The reader is
    // not replaced and carries over from case to case.
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        grid = std::make_unique<CGridTT>(reader);
        grid->SetFont(QStringLiteral("DejaVu Sans"), 8);
        grid->SetScale(1.5, 2.0);
        grid->Create(QRect(0, 0, 400, 300));
        for (int kind = 0; kind < CGridTT::kKindCount; ++kind)
            grid->SetColor(grid->Color(kind), kind);
        grid->ApplyCellStyle();
        grid->SetFolder(kFolder + QStringLiteral("/"));
    }
    int Fill(const QString& fileName)
    {
        grid->SetFileName(fileName);
        return grid->FillGrid();
    }
    QString Text(int column, int row) const
    {
        const QORGridCell* cell = grid->GetCell(column, row);
        return cell != nullptr ? cell->text : QStringLiteral("<none>");
    }
    // Finds marked cells by their background, so the highlight colour must differ from the other
    // cell colours. Heading rows, which have negative numbers, are not looked at.
    std::set<std::pair<int, int>> Highlighted() const
    {
        std::set<std::pair<int, int>> cells;
        for (int row = 0; row < grid->GetNumberRows(); ++row) {
            for (int column = 0; column < grid->GetNumberCols(); ++column) {
                if (grid->GetCell(column, row)->background == grid->Color(CGridTT::kHighlightBackground))
                    cells.insert({column, row});
            }
        }
        return cells;
    }

    // Declared before the grid, and so destroyed after it, because the grid is built on this
    // reader.
    CExcelRead_ADO reader;
    std::unique_ptr<CGridTT> grid;
};

TEST_F(GridTTTest, SetUpScalesTheSetUpRowsAndColumns)
{
    EXPECT_EQ(grid->GetNumberCols(), CGridTT::kSetUpColumns);
    EXPECT_EQ(grid->GetNumberRows(), CGridTT::kSetUpRows);
    const int defaultRow = grid->verticalHeader()->defaultSectionSize();
    const int defaultColumn = grid->horizontalHeader()->defaultSectionSize();
    EXPECT_EQ(grid->GetRowHeight(99), qRound(defaultRow * 2.0));
    EXPECT_EQ(grid->GetColWidth(9), qRound(defaultColumn * 1.5));
    // Turns 8 points into pixels: at 96 dots per inch, 8 * 96 / 72 is 10.67 and rounds to 11.
    EXPECT_EQ(grid->font().pixelSize(), qRound(8 * grid->logicalDpiY() / 72.0));
    EXPECT_EQ(grid->GetCell(3, 3)->background, QColor(255, 255, 255));

    ASSERT_EQ(Fill(QStringLiteral("five-columns.xlsx")), 1);
    EXPECT_EQ(grid->GetRowHeight(1), qRound(defaultRow * 2.0)) << "set-up rows stay scaled";
    // A refused edit start keeps the cells read-only for the user.
    EXPECT_FALSE(grid->OnEditStart(0, 0));
}

TEST_F(GridTTTest, FailedLoadsShowAndLogTheirMessage)
{
    struct Case {
        const char* file;
        const char* message;
        const char* source;
    };
    const std::string folder = kFolder.toStdString() + "/";
    // F/ stands for the fixture folder and is replaced before comparing. Some messages carry the
    // full path and others only the file name, so the texts are kept exactly as shown. The source
    // is the name that must also appear in the log.
    const Case cases[] = {
        {"missing.xlsx",
         "RD : Could not open File '[F/missing.xlsx]' because Failed Open F/missing.xlsx (file not found)",
         "CGridTT::Initialize"},
        {"../x.xlsx",
         "RD : Could not open File '[F/../x.xlsx]' because Failed Open F/../x.xlsx (name leaves the folder)",
         "CGridTT::Initialize"},
        {"sheet-a.xlsx", "RD : sheet number wrong '[F/sheet-a.xlsx]A'", "CGridTT::Initialize"},
        {"one-column.xlsx", "RD : at least 2 columns needed '[F/one-column.xlsx]Tank'", "CGridTT::Initialize"},
        {"one-data-row.xlsx", "RD : need 2 or more values in sheet '[one-data-row.xlsx]Tank'", "CGridTT::Initialize"},
        {"missing-key.xlsx", "RD : could not access value from in sheet '[F/missing-key.xlsx]Tank' column 4 row 0",
         "CGridTT::Initialize"},
        {"text-cell.xlsx", "RD : could not access in sheet '[text-cell.xlsx]Tank' Column 2 Row 3", "macroGetAndStore"},
        {"text-cell.xls", "RD : could not access in sheet '[text-cell.xls]Tank' Column 2 Row 3", "macroGetAndStore"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir logs;
        // Each case logs into its own temporary folder, so a message left by an earlier case
        // cannot satisfy the search.
        CQORLog::SetLogPath(logs.path().toStdString());
        SetUp();
        EXPECT_EQ(Fill(QString::fromLatin1(c.file)), 0);
        CQORLog::SetLogPath({});
        QString expected = QString::fromLatin1(c.message);
        expected.replace(QStringLiteral("F/"), kFolder + QStringLiteral("/"));
        // The message takes the place of the table in the top left cell, and the reader keeps the
        // same text.
        EXPECT_EQ(Text(0, 0).toStdString(), expected.toStdString());
        EXPECT_EQ(reader.LastErrorText(), expected);
        const std::string log = LogText(logs);
        EXPECT_NE(log.find(expected.toStdString()), std::string::npos) << log;
        EXPECT_NE(log.find(c.source), std::string::npos) << log;
        // After a failure no table is left, the reader is closed and the grid is back at its
        // set-up size.
        EXPECT_EQ(grid->TableCount(), 0);
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_EQ(grid->GetNumberCols(), CGridTT::kSetUpColumns);
        EXPECT_EQ(grid->GetNumberRows(), CGridTT::kSetUpRows);

        // The spy starts after the load, so it sees only changes made by the highlight call.
        QSignalSpy changes(&grid->Model(), &QAbstractItemModel::dataChanged);
        grid->HighlightCurrentValue(1.0, 1.0);
        EXPECT_TRUE(changes.isEmpty()) << "a failed load is never highlighted";
    }
}

// A workbook whose reader does not finish within its wall limit is refused:
// the grid shows why and the GUI thread goes on. The machine was busy, not
// the file wrong: the grid reads it again a while later and shows it then.
TEST_F(GridTTTest, AWorkbookReadTooSlowlyShowsItsErrorThenItsTable)
{
    QTemporaryDir dir;
    // The workbook itself is good and stays in place, so the later attempt can succeed once the
    // slow reader is gone.
    QFile::copy(kFolder + QStringLiteral("/one-sheet.xls"), dir.filePath(QStringLiteral("one-sheet.xls")));
    const QString script = dir.filePath(QStringLiteral("reader.sh"));
    {
        std::ofstream out(script.toStdString());
        // exec replaces the shell with sleep, so ending the reader process ends the sleep too and
        // leaves no child behind. The inner block closes the file before it is run; a script still
        // open for writing may be refused by the system.
        out << "#!/bin/sh\nexec sleep 600\n";
    }
    std::filesystem::permissions(script.toStdString(), std::filesystem::perms::owner_all);
    CExcelRead_ADO::SetXlsReaderPath(script);
    grid->SetFolder(dir.path() + QStringLiteral("/"));
    EXPECT_EQ(Fill(QStringLiteral("one-sheet.xls")), 0);
    // Taken back after the first attempt, so that the second one no longer meets the sleeping
    // script.
    CExcelRead_ADO::SetXlsReaderPath({});
    const std::string shown = Text(0, 0).toStdString();
    // rfind with position 0 matches only at the start of the text, which makes this a prefix test.
    EXPECT_EQ(shown.rfind("RD : Could not open File '[", 0), 0u) << shown;
    EXPECT_NE(shown.find("(the workbook reader took longer than 500 ms)"), std::string::npos) << shown;
    EXPECT_EQ(grid->TableCount(), 0);
    EXPECT_FALSE(reader.IsOpen());

    // Wide, for a loaded machine: the first read again comes after two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->TableCount() == 1; }, 60000)) << Text(0, 0).toStdString();
    // npos here means that the cell no longer begins with an error prefix.
    EXPECT_EQ(Text(0, 0).toStdString().rfind("RD : ", 0), std::string::npos);
}

// A file the reader refuses is not read again.
TEST_F(GridTTTest, AWorkbookTheReaderRefusesIsReadOnce)
{
    QTemporaryDir dir;
    QFile::copy(kFolder + QStringLiteral("/one-sheet.xls"), dir.filePath(QStringLiteral("one-sheet.xls")));
    const QString script = dir.filePath(QStringLiteral("reader.sh"));
    {
        std::ofstream out(script.toStdString());
        // This reader answers at once, with an error line and exit code 1. The doubled backslashes
        // leave the tab and the newline for the shell's printf to produce.
        out << "#!/bin/sh\nprintf 'error\\tworkbook is protected\\n'; exit 1\n";
    }
    std::filesystem::permissions(script.toStdString(), std::filesystem::perms::owner_all);
    CExcelRead_ADO::SetXlsReaderPath(script);
    grid->SetFolder(dir.path() + QStringLiteral("/"));
    EXPECT_EQ(Fill(QStringLiteral("one-sheet.xls")), 0);
    CExcelRead_ADO::SetXlsReaderPath({});
    // This flag keeps a refusal apart from a read that ran out of time; only the latter is worth
    // another attempt.
    EXPECT_FALSE(reader.LastOpenOutOfTime());
    // An active timer directly under the grid would mean that another read is planned. With no
    // such timers the loop has nothing to check and the test passes as well.
    const QList<QTimer*> timers = grid->findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
    for (const QTimer* timer : timers)
        EXPECT_FALSE(timer->isActive());
}

TEST_F(GridTTTest, TheLowestSheetNumberIsShown)
{
    for (const char* file : {"sheets-132.xlsx", "sheets-132.xls"}) {
        SCOPED_TRACE(file);
        SetUp();
        ASSERT_EQ(Fill(QString::fromLatin1(file)), 1) << reader.LastErrorText().toStdString();
        EXPECT_EQ(grid->TableCount(), 3);
        // The keys are expected in ascending order. The third table starts at 300 while the grid
        // shows 100 in its first row, so the table shown is not the last one.
        EXPECT_EQ(grid->TableKeys(), (std::vector<double>{1.0, 2.0, 3.0}));
        EXPECT_EQ(grid->Tables()[2].points[0].second, 300.0);
        EXPECT_EQ(grid->GetNumberCols(), 2);
        EXPECT_EQ(grid->GetNumberRows(), 3);
        EXPECT_EQ(Text(0, 2), QStringLiteral("2.000"));
        EXPECT_EQ(Text(1, 0), QStringLiteral("100.000"));
        EXPECT_EQ(Text(1, 2), QStringLiteral("102.000"));
        EXPECT_EQ(Text(0, -1), QString());
        EXPECT_EQ(Text(1, -1), QStringLiteral("0.000")) << "one pair has key 0";
        // Three rows with one pair each make three points, and the last has index 2.
        EXPECT_EQ(grid->LastPointIndex(), 2);
    }
}

TEST_F(GridTTTest, ColumnPairsFollowTheColumnCount)
{
    struct Case {
        const char* file;
        int pairs;
    };
    // Each pair gets one column beside the level column, hence pairs + 1. The wide workbooks still
    // give only 3 pairs, and both file formats must agree.
    for (const Case& c : {Case{"five-columns.xlsx", 2}, Case{"five-columns.xls", 2}, Case{"over-40-columns.xlsx", 3},
                          Case{"over-40-columns.xls", 3}}) {
        SCOPED_TRACE(c.file);
        SetUp();
        ASSERT_EQ(Fill(QString::fromLatin1(c.file)), 1) << reader.LastErrorText().toStdString();
        EXPECT_EQ(grid->Tables()[0].pairCount, c.pairs);
        EXPECT_EQ(grid->GetNumberCols(), c.pairs + 1);
        EXPECT_EQ(Text(2, -1), QStringLiteral("2.000"));
    }
}

TEST_F(GridTTTest, NumbersShowWithAPointInEveryLocale)
{
    for (const char* locale : TestSupport::TextFormLocales()) {
        // Set before the load, so that reading the numbers and writing them out both happen under
        // this locale. A decimal comma could otherwise cut 0.5 short or show as 15,000.
        TestSupport::LocaleGuard guard(locale);
        SetUp();
        ASSERT_EQ(Fill(QStringLiteral("one-sheet.xlsx")), 1);
        EXPECT_EQ(Text(1, 1), QStringLiteral("15.000")) << locale;
        EXPECT_EQ(Text(1, -1), QStringLiteral("0.500")) << locale;
    }
}

TEST_F(GridTTTest, HighlightMarksRowsAndKeyColumns)
{
    // Keys 0.5, 1 and 2; levels 0, 10, 20, 30 and 40 in rows 0 to 4.
    ASSERT_EQ(Fill(QStringLiteral("one-sheet.xlsx")), 1) << reader.LastErrorText().toStdString();
    // Five levels times three keys are 15 points, so the last index is 14.
    ASSERT_EQ(grid->LastPointIndex(), 14);
    struct Case {
        const char* name;
        double value;
        double key;
        std::set<std::pair<int, int>> marked;
        int currentRow;
    };
    // Column 0 is marked in each case together with the key's column. A value between two levels
    // marks both rows, and a key between two marks both columns: 15 lies between 10 and 20, in
    // rows 1 and 2. Beyond either end only the nearest is marked. Zero is special: under key 0.5
    // it marks the second row, under key 1 the first.
    const Case cases[] = {
        {"equal row and key", 20, 1.0, {{0, 2}, {2, 2}}, 2},
        {"between rows", 15, 1.0, {{0, 1}, {2, 1}, {0, 2}, {2, 2}}, 1},
        {"below the first row", -5, 1.0, {{0, 0}, {2, 0}}, 0},
        {"above the last row", 50, 1.0, {{0, 4}, {2, 4}}, 4},
        {"between keys", 20, 1.5, {{0, 2}, {2, 2}, {3, 2}}, 2},
        {"above all keys", 20, 5.0, {{0, 2}, {3, 2}}, 2},
        {"below all keys", 20, 0.1, {{0, 2}, {1, 2}}, 2},
        {"zero on the first row marks the second", 0, 0.5, {{0, 1}, {1, 1}}, 1},
        {"zero in a later column is its first row", 0, 1.0, {{0, 0}, {2, 0}}, 0},
        {"between rows and keys", 35, 1.5, {{0, 3}, {2, 3}, {3, 3}, {0, 4}, {2, 4}, {3, 4}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->HighlightCurrentValue(c.value, c.key);
        // The cases run on one grid, and the whole set is compared, so a mark left over from the
        // case before would fail here.
        EXPECT_EQ(Highlighted(), c.marked);
        EXPECT_EQ(grid->GetCurrentCol(), 0);
        // When two rows are marked, the upper one becomes the current row.
        EXPECT_EQ(grid->GetCurrentRow(), c.currentRow);
    }
}

TEST_F(GridTTTest, AnUnchangedHighlightRepaintsNothing)
{
    ASSERT_EQ(Fill(QStringLiteral("one-sheet.xlsx")), 1);
    grid->HighlightCurrentValue(15, 1.0);
    QSignalSpy changes(&grid->Model(), &QAbstractItemModel::dataChanged);
    grid->HighlightCurrentValue(15, 1.0);
    // 12 and 15 both lie between the levels 10 and 20, so the marked cells stay the same and no
    // model change may be signalled. 25 then moves the marks to rows 2 and 3.
    grid->HighlightCurrentValue(12, 1.0); // the same two rows
    EXPECT_TRUE(changes.isEmpty());
    grid->HighlightCurrentValue(25, 1.0);
    EXPECT_FALSE(changes.isEmpty());
}

} // namespace

TEST(GridTTPaintTest, CellsAreDrawnInTheColoursByKind)
{
    TestSupport::EnsureQtApplication();
    CExcelRead_ADO reader;
    CGridTT grid(reader);
    grid.SetScale(1.0, 2.0);
    grid.Create(QRect(0, 0, 700, 500));
    // The seven colours all differ, so the colour of a pixel tells which kind it was drawn with.
    // Their order is the order of the kind numbers.
    const QColor colours[CGridTT::kKindCount]
        = {QColor(0, 0, 0),     QColor(250, 250, 240), QColor(0, 0, 90), QColor(150, 200, 150),
           QColor(255, 255, 0), QColor(10, 20, 30),    QColor(200, 0, 0)};
    for (int kind = 0; kind < CGridTT::kKindCount; ++kind)
        grid.SetColor(colours[kind], kind);
    grid.ApplyCellStyle();
    // No slash at the end here, unlike in the fixture; the grid has to find the workbook either
    // way.
    grid.SetFolder(kFolder);
    grid.SetFileName(QStringLiteral("one-sheet.xlsx"));
    ASSERT_EQ(grid.FillGrid(), 1);
    grid.HighlightCurrentValue(20, 1.0);
    grid.show();
    // The viewport is grabbed and not the whole widget, because visualRect gives viewport
    // coordinates.
    const QImage image = grid.viewport()->grab().toImage();
    const auto at = [&](QPoint point) { return QColor(image.pixel(point)); };
    // Model indexes take the row first, GetCell the column first. Level 20 and key 1 mark row 2 in
    // columns 0 and 2, so column 1 of that row is the plain cell to compare with.
    const QRect marked = grid.visualRect(grid.Model().index(2, 2));
    const QRect plain = grid.visualRect(grid.Model().index(2, 1));
    ASSERT_FALSE(marked.isEmpty());
    // Five pixels in from the corner, the sample misses the border lines.
    EXPECT_EQ(at(marked.topRight() + QPoint(-5, 5)), colours[CGridTT::kHighlightBackground]);
    EXPECT_EQ(at(plain.topRight() + QPoint(-5, 5)), colours[CGridTT::kCellBackground]);
    EXPECT_EQ(at(QPoint(plain.left(), plain.center().y())), colours[CGridTT::kBorder]);
    // The bottom right corner lies beyond the last row and column, where only the grid's own
    // background is drawn.
    EXPECT_EQ(at(QPoint(image.width() - 3, image.height() - 3)), colours[CGridTT::kGridBackground]);
    EXPECT_EQ(grid.horizontalHeader()->palette().color(QPalette::Button), colours[CGridTT::kHeadingBackground]);
    EXPECT_EQ(grid.GetCell(1, -1)->textColor, colours[CGridTT::kHeadingText]);
}
