/*
 * Reads tank tables from a spreadsheet, shows the first of them and marks the cells around a
 * current value. FillGrid drives the loading: Initialize opens the file and sorts the sheets by
 * number, ReadTable copies each sheet into memory, and the grid is then filled from that copy.
 * HighlightCurrentValue works on the same copy, so it needs a successful FillGrid before it. When
 * opening ran out of time, a timer tries again with growing pauses. Each loading error goes
 * through LoadFailed, which empties the tables and leaves the message for the grid to show.
 */
#include "diagnostics/CGridTT.h"

#include "SystemUtilities/CQORLog.h"
#include "diagnostics/CExcelRead_ADO.h"
#include "diagnostics/QORGridModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Above this many reported columns the reader is asked to count them itself.
constexpr int kCountColumnsAbove = 40;
constexpr char kCellSource[] = "macroGetAndStore";

// Paints the tank table's cells in the grid's colours by kind.
class TankTableDelegate : public QStyledItemDelegate {
public:
    explicit TankTableDelegate(CGridTT& grid)
        : QStyledItemDelegate(&grid)
        , _grid(grid)
    {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QORGridCell* cell = _grid.GetCell(index.column(), index.row());
        if (cell == nullptr)
            return;
        const QRect rect = option.rect;
        // The painter is shared with the other cells, so its pen and font are put back afterwards.
        // The border is drawn first with its own pen; the text colour replaces that pen for the
        // text.
        painter->save();
        painter->fillRect(rect, cell->background.isValid() ? cell->background : _grid.Color(CGridTT::kGridBackground));
        painter->setPen(_grid.BorderPen());
        painter->drawRect(rect.adjusted(1, 1, -1, -1));
        painter->setFont(_grid.font());
        painter->setPen(cell->textColor);
        painter->drawText(rect.adjusted(3, 0, -3, 0), cell->alignment, cell->text);
        painter->restore();
    }

private:
    CGridTT& _grid;
};

// The sheet's number: apostrophes and "$" left out, "#" read as ".", the
// number taken from the start after blanks; false when none is there.
bool SheetNumber(const QString& sheetName, double& number)
{
    QString cleaned = sheetName;
    cleaned.remove(u'\'');
    cleaned.remove(u'$');
    cleaned.replace(u'#', u'.');
    const QByteArray bytes = cleaned.toUtf8();
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    while (begin != end && (*begin == ' ' || (*begin >= '\t' && *begin <= '\r')))
        ++begin;
    // std::from_chars does not accept a leading plus, so it is skipped here. Text after the number
    // is ignored: "'12#5$'" gives 12.5. It does accept words such as "inf", which the isfinite
    // test refuses.
    if (begin != end && *begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, number);
    return result.ec == std::errc() && std::isfinite(number);
}

QString Value3(double value) { return QString::asprintf("%.3f", value); }

} // namespace

CGridTT::CGridTT(CExcelRead_ADO& reader, QWidget* parent)
    : CQORGrid(parent)
    , _reader(reader)
    , _colors{QColor(0, 0, 0),     QColor(255, 255, 255), QColor(0, 0, 0),      QColor(192, 192, 192),
              QColor(255, 255, 0), QColor(192, 192, 192), QColor(128, 128, 128)}
    , _refill(new QTimer(this))
{
    _refill->setSingleShot(true);
    connect(_refill, &QTimer::timeout, this, [this] { Refill(); });
    setItemDelegate(new TankTableDelegate(*this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Runs the initial colours through SetColor so that the border pen and the palette are derived
    // from them too.
    for (int kind = 0; kind < kKindCount; ++kind)
        SetColor(_colors[static_cast<std::size_t>(kind)], kind);
}

CGridTT::~CGridTT() = default;

// Only stored, like the scale below; OnSetup turns both into sizes, so they have to be set before
// Create.
void CGridTT::SetFont(const QString& face, int points)
{
    _fontFace = face;
    _fontPoints = points;
}

void CGridTT::SetScale(double horizontal, double vertical)
{
    _horizontalScale = horizontal;
    _verticalScale = vertical;
}

void CGridTT::Create(const QRect& rect)
{
    setGeometry(rect);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    OnSetup();
}

void CGridTT::OnSetup()
{
    SetNumberCols(kSetUpColumns);
    SetNumberRows(kSetUpRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setContextMenuPolicy(Qt::NoContextMenu);
    SetHeadingHeight(qRound(HeadingHeight() * _verticalScale));
    // The scaled sizes are kept because FillGrid changes the row and column counts later and then
    // applies them again.
    _setUpRowHeight = qRound(verticalHeader()->defaultSectionSize() * _verticalScale);
    _setUpColumnWidth = qRound(horizontalHeader()->defaultSectionSize() * _horizontalScale);
    verticalHeader()->hide();
    ApplySetUpSizes();
    // Points to pixels at the screen's logical resolution.
    _font = QFont(_fontFace);
    // Ten points at 96 dots per inch give 13 pixels. At least 1 is used because QFont refuses a
    // pixel size of zero or less.
    _font.setPixelSize(std::max(1, qRound(_fontPoints * logicalDpiY() / 72.0)));
    setFont(_font);
    horizontalHeader()->setFont(_font);
}

void CGridTT::ApplySetUpSizes()
{
    // Only the set-up's rows and columns are scaled; later ones keep the default.
    for (int row = 0; row < std::min(kSetUpRows, GetNumberRows()); ++row)
        SetRowHeight(row, _setUpRowHeight);
    for (int column = 0; column < std::min(kSetUpColumns, GetNumberCols()); ++column)
        SetColWidth(column, _setUpColumnWidth);
}

// Unknown kinds are ignored. Border and grid background take effect at once through the pen and
// the palette; cell and heading colours reach the grid when ApplyCellStyle runs.
void CGridTT::SetColor(const QColor& color, int kind)
{
    if (kind < 0 || kind >= kKindCount)
        return;
    _colors[static_cast<std::size_t>(kind)] = color;
    if (kind == kBorder)
        _borderPen = QPen(color, 2, Qt::SolidLine);
    if (kind == kGridBackground) {
        QPalette colours = palette();
        colours.setColor(QPalette::Base, color);
        colours.setColor(QPalette::Window, color);
        setPalette(colours);
    }
}

// Shrinks the grid so that no row is cut off at the bottom. With 30 pixels of frame and heading,
// rows of 20 and room for 100, three rows fit and the height becomes 90. It never grows the grid,
// and leaves it alone when not even one row fits. The room is remembered for Refill.
void CGridTT::FitWholeRows(int room)
{
    _fitRoom = room;
    updateGeometries();
    int chrome = 2 * frameWidth() + (horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height());
    // The columns are compared with the width left beside a vertical scroll bar; if they do not
    // fit, the horizontal bar takes height from the rows.
    if (horizontalHeader()->length() > width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width())
        chrome += horizontalScrollBar()->sizeHint().height();
    int rows = 0;
    for (int row = 0; row < model()->rowCount() && chrome + rows + rowHeight(row) <= std::min(room, height()); ++row)
        rows += rowHeight(row);
    if (rows > 0)
        resize(width(), chrome + rows);
}

// Clamped to the seven kinds, so a wrong number gives the nearest colour instead of reading
// outside the array.
const QColor& CGridTT::Color(int kind) const { return _colors[static_cast<std::size_t>(std::clamp(kind, 0, 6))]; }

void CGridTT::ApplyCellStyle()
{
    QORGridCell& cell = DefaultCell();
    cell.background = Color(kCellBackground);
    cell.textColor = Color(kCellText);
    ClearCells();
    QPalette heading = horizontalHeader()->palette();
    heading.setColor(QPalette::Button, Color(kHeadingBackground));
    horizontalHeader()->setPalette(heading);
    for (int column = 0; column < GetNumberCols(); ++column)
        QuickSetTextColor(column, -1, Color(kHeadingText));
}

bool CGridTT::OnEditStart(int, int) { return false; }

void CGridTT::ClearTables()
{
    _tables.clear();
    _tableKeys.clear();
}

// Returns false so that callers can return its result directly. It also empties _sheetNames and
// _tables, which ends the life of the sheet name and table that ReadTable holds by reference;
// nothing may touch them after this call, so every failure there must return at once.
bool CGridTT::LoadFailed(const QString& message, const char* source)
{
    CQORLog::AddLog(message.toStdString(), CQORLog::kReportError, source);
    _reader.SetLastErrorText(message);
    _sheetNames.clear();
    _reader.Close();
    ClearTables();
    return false;
}

bool CGridTT::Initialize(const QString& fileName)
{
    ClearTables();
    _sheetNames.clear();
    const QString& folder = _reader.Folder();
    if (!_reader.OpenFile(fileName))
        return LoadFailed(QStringLiteral("RD : Could not open File '[%1%2]' because %3")
                              .arg(folder, fileName, _reader.LastErrorText()));
    QString name;
    if (!_reader.NextSheetName(name))
        return LoadFailed(QStringLiteral("RD : no sheets found in '[%1%2]'").arg(folder, fileName));
    std::vector<double> keys;
    // The second name is asked for only to learn whether there are several sheets. If so, reading
    // starts over and each name must hold a number. A single sheet may have any name and gets the
    // key 0.
    if (QString second; _reader.NextSheetName(second)) {
        _reader.RewindSheets();
        while (_reader.NextSheetName(name)) {
            double number = 0.0;
            if (!SheetNumber(name, number))
                return LoadFailed(QStringLiteral("RD : sheet number wrong '[%1%2]%3'").arg(folder, fileName, name));
            // An equal number goes before the one read earlier.
            const auto at = std::lower_bound(keys.begin(), keys.end(), number);
            // Names and keys are inserted at the same position, so they stay paired and ascending:
            // sheets 3, 1, 2 end as 1, 2, 3.
            _sheetNames.insert(_sheetNames.begin() + (at - keys.begin()), name);
            keys.insert(at, number);
        }
    } else {
        _sheetNames.push_back(name);
        keys.push_back(0.0);
    }
    // Sized once before reading, since growing the vector later would move the table that
    // ReadTable is filling.
    _tables.resize(_sheetNames.size());
    for (std::size_t i = 0; i < _sheetNames.size(); ++i) {
        if (!ReadTable(_sheetNames[i], _tables[i]))
            return false;
    }
    _tableKeys = std::move(keys);
    _reader.Close();
    _sheetNames.clear();
    return true;
}

// Columns come in pairs, row value first and table value second. Column 1 is read once just to
// count the rows, then each column is selected again and read from its heading down. Points are
// stored pair after pair, so row r of pair p is at p * rows + r.
bool CGridTT::ReadTable(const QString& sheetName, _TANK_TABLE& table)
{
    const QString& folder = _reader.Folder();
    const QString& file = _fileName;
    int columns = _reader.OpenSheet(sheetName);
    if (columns < 2)
        return LoadFailed(QStringLiteral("RD : at least 2 columns needed '[%1%2]%3'").arg(folder, file, sheetName));
    if (columns > kCountColumnsAbove)
        columns = _reader.CountColumns(columns);
    // An odd last column is dropped: 7 columns make 3 pairs.
    const int pairs = columns / 2;
    if (!_reader.SelectColumn(1))
        return LoadFailed(QStringLiteral("RD : could not access '[%1%2]%3' column 1").arg(folder, file, sheetName));
    QString text;
    // Takes the heading off first, so the loop after it counts values only, up to the first read
    // that fails.
    _reader.ReadNextText(text);
    int rows = 0;
    while (_reader.ReadNextText(text))
        ++rows;
    if (rows < 2)
        return LoadFailed(QStringLiteral("RD : need 2 or more values in sheet '[%1]%2'").arg(file, sheetName));
    table.pairCount = pairs;
    table.rowCount = rows;
    table.keys.assign(static_cast<std::size_t>(pairs), 0.0);
    table.points.assign(static_cast<std::size_t>(pairs) * static_cast<std::size_t>(rows), _TABLE_POINT{});
    const auto readColumn = [&](int column, int pair, bool second) {
        for (int row = 0; row < rows; ++row) {
            double value = 0.0;
            if (!_reader.ReadNextNumber(value))
                return LoadFailed(QStringLiteral("RD : could not access in sheet '[%1]%2' Column %3 Row %4")
                                      .arg(file, sheetName)
                                      .arg(column)
                                      .arg(row + 2),
                                  kCellSource);
            _TABLE_POINT& point = table.points[static_cast<std::size_t>(pair * rows + row)];
            (second ? point.second : point.first) = value;
        }
        return true;
    };
    for (int pair = 0; pair < pairs; ++pair) {
        const int first = 2 * pair + 1;
        if (!_reader.SelectColumn(first))
            return LoadFailed(QStringLiteral("RD : could not access in sheet '[%1%2]%3' Column %4")
                                  .arg(folder, file, sheetName)
                                  .arg(first));
        _reader.ReadNextText(text);
        if (!readColumn(first, pair, false))
            return false;
        const int second = first + 1;
        if (!_reader.SelectColumn(second))
            return LoadFailed(QStringLiteral("RD : could not access in sheet '[%1%2]%3' column %4")
                                  .arg(folder, file, sheetName)
                                  .arg(second));
        // With several pairs, the heading above the second column is the number the pair stands
        // for and must be readable. With a single pair it is plain text to be skipped, and the key
        // stays 0.
        if (pairs >= 2) {
            if (!_reader.ReadNextNumber(table.keys[static_cast<std::size_t>(pair)]))
                return LoadFailed(
                    QStringLiteral("RD : could not access value from in sheet '[%1%2]%3' column %4 row %5")
                        .arg(folder, file, sheetName)
                        .arg(second)
                        .arg(0));
        } else {
            _reader.ReadNextText(text);
        }
        if (!readColumn(second, pair, true))
            return false;
    }
    return true;
}

// Returns 1 when a table is shown and 0 when loading failed. The old highlight and last index are
// dropped first because they refer to points of the former table, and a pending retry is stopped
// since this call replaces it.
int CGridTT::FillGrid()
{
    _reader.SetFolder(_folder);
    _previous = Highlight{};
    _lastPointIndex = 0;
    _refill->stop();
    if (!Initialize(_fileName) || _tables.empty()) {
        QuickSetText(0, 0, _reader.LastErrorText());
        // A busy machine, not the file: the page need not be opened again.
        if (_reader.LastOpenOutOfTime()) {
            // Each timed-out attempt doubles the next pause up to kLastRefillMs; a successful load
            // sets it back to the first value.
            _refill->start(_refillMs);
            _refillMs = std::min(2 * _refillMs, kLastRefillMs);
        }
        return 0;
    }
    _refillMs = kFirstRefillMs;
    // Only the table with the lowest sheet number is displayed.
    const _TANK_TABLE& table = _tables.front();
    _lastPointIndex = table.pairCount * table.rowCount - 1;
    SetPaintingEnabled(false);
    SetNumberCols(table.pairCount + 1);
    SetNumberRows(table.rowCount);
    ApplySetUpSizes();
    for (int column = 0; column <= table.pairCount; ++column)
        QuickSetTextColor(column, -1, Color(kHeadingText));
    for (int pair = 0; pair < table.pairCount; ++pair) {
        QuickSetText(pair + 1, -1, Value3(table.keys[static_cast<std::size_t>(pair)]));
        for (int row = 0; row < table.rowCount; ++row) {
            const _TABLE_POINT& point = table.points[static_cast<std::size_t>(pair * table.rowCount + row)];
            // The left column shows the row values of the first pair only.
            if (pair == 0)
                QuickSetText(0, row, Value3(point.first));
            QuickSetText(pair + 1, row, Value3(point.second));
        }
    }
    SetPaintingEnabled(true);
    return 1;
}

// A retry that succeeds may bring another number of rows, so the height is fitted again if
// FitWholeRows was used before.
void CGridTT::Refill()
{
    if (FillGrid() == 1 && _fitRoom >= 0)
        FitWholeRows(_fitRoom);
}

// Turns the point index back into a row: with 10 rows, point 24 in column 3 is row 24 - 20 = 4. It
// colours the row value in column 0 and the table cell, plus the next column and the row above
// when the value lies between two. A negative point marks nothing.
void CGridTT::MarkCells(const Highlight& highlight, const QColor& background)
{
    if (highlight.point < 0)
        return;
    const int rows = _tables.front().rowCount;
    const int row = highlight.point - rows * (highlight.column - 1);
    const auto mark = [&](int column, int atRow) {
        const QORGridCell* cell = GetCell(column, atRow);
        if (cell == nullptr)
            return;
        QORGridCell changed = *cell;
        changed.background = background;
        SetCell(column, atRow, changed);
    };
    for (int atRow : {row, row - 1}) {
        if (atRow == row - 1 && !highlight.between)
            break;
        mark(0, atRow);
        mark(highlight.column, atRow);
        if (highlight.secondColumn)
            mark(highlight.column + 1, atRow);
    }
}

// Picks the column by key and then the row by value, both expected in ascending order, and
// recolours only when the result differs from the last one.
void CGridTT::HighlightCurrentValue(double rowValue, double columnKey)
{
    if (_lastPointIndex < 1 || _tables.empty()) {
        // Without a table only the first cell is repainted, which is where FillGrid writes its
        // error text.
        viewport()->update(visualRect(Model().index(0, 0)));
        return;
    }
    const _TANK_TABLE& table = _tables.front();
    const int rows = table.rowCount;
    Highlight next;
    next.column = 1;
    const int keyCount = static_cast<int>(table.keys.size());
    // With keys 10, 20 and 30, a key of 20 selects column 2 alone, 25 selects columns 2 and 3, and
    // 35 selects column 3 alone. A key below 10 stays at column 1.
    for (int key = 0; key < keyCount; ++key) {
        const double value = table.keys[static_cast<std::size_t>(key)];
        if (value == columnKey) {
            next.column = key + 1;
            next.secondColumn = false;
            break;
        }
        if (value > columnKey)
            break;
        next.column = key + 1;
        next.secondColumn = key != keyCount - 1;
    }
    // The search is confined to the points of the chosen pair. With row values 0, 5 and 10, a
    // value of 7 stops at 10 and sets between, so the rows of 5 and 10 are both marked; 12 ends on
    // the last row without it.
    const int first = (next.column - 1) * rows;
    const int last = std::min(first + rows - 1, _lastPointIndex);
    next.point = first;
    for (int point = first; point <= last; ++point) {
        const double value = table.points[static_cast<std::size_t>(point)].first;
        next.point = point;
        if (value == rowValue)
            break;
        if (value > rowValue) {
            next.between = point != first;
            break;
        }
    }
    // Zero on the first row marks the second.
    if (next.point <= 1 && rowValue == 0.0) {
        next.point = 1;
        next.between = false;
    }
    if (next == _previous)
        return;
    // The old cells are reset before the new ones are coloured, because the two sets can overlap.
    MarkCells(_previous, Color(kCellBackground));
    MarkCells(next, Color(kHighlightBackground));
    const int row = next.point - rows * (next.column - 1);
    // When two rows are marked, the upper one becomes the current cell and is scrolled into view.
    GotoCell(0, next.between ? row - 1 : row);
    scrollTo(Model().index(next.between ? row - 1 : row, 0));
    _previous = next;
    viewport()->update();
}
