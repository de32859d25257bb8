/*
 * Shows a table of cells whose contents live in a model; callers address a cell as column, row,
 * while Qt's own calls take row, column. Changes to a cell are made on a copy and written back
 * through the model. Locked columns are a second view laid over the grid's left edge, which shares
 * the model, selection and delegate and is brought into step again after changes to size, joins,
 * row heights or scrolling. Key and mouse input is sorted here: the drop list gets its part first,
 * then an edit may start, and the rest goes to QTableView or is dropped.
 */
#include "diagnostics/CQORGrid.h"

#include "app/desktop/CaptionFit.h"
#include "diagnostics/CQORPopupListBoxType.h"
#include "diagnostics/QORGridDelegate.h"
#include "diagnostics/QORGridHeading.h"
#include "diagnostics/QORGridModel.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <utility>

const QColor CQORGrid::kWorkspaceColor(171, 171, 171);
const QColor CQORGrid::kScrollBarColor(200, 200, 200);

CQORGrid::CQORGrid(QWidget* parent)
    : QTableView(parent)
    , _model(new QORGridModel(this))
    , _heading(new QORGridHeading(*this))
    , _dropList(std::make_unique<CQORPopupListBoxType>(*this))
{
    setModel(_model);
    setHorizontalHeader(_heading);
    setItemDelegate(new QORGridDelegate(*this));
    // StartEdit passes this trigger for a typed key, and QAbstractItemView::edit refuses a trigger
    // that is not enabled. Qt's own double click and F2 triggers stay off, so mouse edits come
    // through StartEdit.
    setEditTriggers(QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setShowGrid(false);
    // Without tracking, moves with no button pressed would not reach mouseMoveEvent, which hands
    // them to the drop list.
    setMouseTracking(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, kWorkspaceColor);
    colours.setColor(QPalette::Window, kWorkspaceColor);
    setPalette(colours);
    // Otherwise Qt would raise small row heights and column widths to the style's minimum section
    // size.
    verticalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setMinimumSectionSize(0);
    _model->SetHeadingRows(1);
}

CQORGrid::~CQORGrid()
{
    // It shares the grid's model, selection and delegate. Its viewport's
    // events stop reaching the grid before it goes.
    if (_lockedViewport != nullptr)
        _lockedViewport->removeEventFilter(this);
    _lockedViewport = nullptr;
    // The member is cleared before the deletion starts, so ShowsLockedView() is already false for
    // whatever runs while the view goes.
    delete std::exchange(_lockedView, nullptr);
    // The popup list reaches back into the grid while it goes.
    _dropList.reset();
}

void CQORGrid::SetNumberCols(int columns)
{
    _model->SetSize(columns, _model->Rows());
    _heading->SetHeight(_heading->Height());
    SyncLockedView();
}

void CQORGrid::SetNumberRows(int rows)
{
    _model->SetSize(_model->Columns(), rows);
    // The stored heights all return to the default, also for rows that stay, so own heights have
    // to be set after the row count. A negative count must not reach the cast, where it would
    // become a huge size.
    _rowHeights.assign(static_cast<std::size_t>(std::max(0, rows)), verticalHeader()->defaultSectionSize());
    SyncLockedView();
}

int CQORGrid::GetNumberCols() const { return _model->Columns(); }

int CQORGrid::GetNumberRows() const { return _model->Rows(); }

void CQORGrid::SetHeadingRows(int count) { _model->SetHeadingRows(count); }

int CQORGrid::HeadingRows() const { return _model->HeadingRows(); }

void CQORGrid::SetHeadingHeight(int pixels)
{
    _heading->SetHeight(pixels);
    _heading->setFixedHeight(pixels);
    SyncLockedView();
}

int CQORGrid::HeadingHeight() const { return _heading->Height(); }

const QORGridCell* CQORGrid::GetCell(int column, int row) const { return _model->Cell(column, row); }

bool CQORGrid::SetCell(int column, int row, const QORGridCell& cell) { return _model->SetCell(column, row, cell); }

// Works on a copy and writes it through SetCell, so the cell's other attributes stay as they are.
// False when there is no such cell, or when the model refuses the change.
bool CQORGrid::QuickSetText(int column, int row, const QString& text)
{
    const QORGridCell* cell = GetCell(column, row);
    if (cell == nullptr)
        return false;
    QORGridCell changed = *cell;
    changed.text = text;
    return SetCell(column, row, changed);
}

bool CQORGrid::QuickSetTextColor(int column, int row, const QColor& color)
{
    const QORGridCell* cell = GetCell(column, row);
    if (cell == nullptr)
        return false;
    QORGridCell changed = *cell;
    changed.textColor = color;
    return SetCell(column, row, changed);
}

QORGridCell& CQORGrid::DefaultCell() { return _model->DefaultCell(); }

// More than a look: it also sets readOnly, which makes OnEditStart refuse the cell. The text and
// its colour are kept.
void CQORGrid::SetReadOnlyLook(int column, int row)
{
    const QORGridCell* cell = GetCell(column, row);
    if (cell == nullptr)
        return;
    QORGridCell changed = *cell;
    changed.readOnly = true;
    changed.background = kScrollBarColor;
    SetCell(column, row, changed);
}

void CQORGrid::ClearCells() { _model->ClearCells(); }

void CQORGrid::JoinCells(int startColumn, int startRow, int endColumn, int endRow)
{
    // Both corners belong to the join: columns 1 to 3 give 3 - 1 + 1 = 3. An end before its start
    // gives less than 1 and is ignored.
    const int columns = endColumn - startColumn + 1;
    const int rows = endRow - startRow + 1;
    if (columns < 1 || rows < 1)
        return;
    // Negative rows are heading rows. They are not rows of the view, so setSpan cannot join them;
    // the join is only recorded and the heading repainted.
    if (startRow < 0) {
        _headingJoins.push_back(Join{startColumn, startRow, columns, rows});
        _heading->viewport()->update();
        return;
    }
    setSpan(startRow, startColumn, rows, columns);
    // Recorded as well, because SyncLockedView clears the locked view's spans and builds them
    // again from this list.
    _bodyJoins.push_back(Join{startColumn, startRow, columns, rows});
    if (ShowsLockedView())
        _lockedView->setSpan(startRow, startColumn, rows, columns);
}

// Zero or less hides the row, a positive height shows it again. With -5 the stored height becomes
// 0 and the row is hidden.
void CQORGrid::SetRowHeight(int row, int pixels)
{
    if (row < 0 || row >= GetNumberRows())
        return;
    _rowHeights[static_cast<std::size_t>(row)] = std::max(0, pixels);
    if (pixels <= 0) {
        setRowHidden(row, true);
    } else {
        setRowHidden(row, false);
        setRowHeight(row, pixels);
    }
    // Comes last, since MirrorRow reads the hidden state and height back from the grid.
    MirrorRow(row);
}

int CQORGrid::GetRowHeight(int row) const
{
    if (row < 0 || row >= GetNumberRows())
        return 0;
    return _rowHeights[static_cast<std::size_t>(row)];
}

void CQORGrid::SetColWidth(int column, int pixels) { setColumnWidth(column, pixels); }

int CQORGrid::GetColWidth(int column) const { return columnWidth(column); }

// The locked view is created on first use and kept. A count of zero only hides it, and the helpers
// then return early, so it misses changes until the next lock.
void CQORGrid::LockColumns(int count)
{
    _lockedColumns = std::max(0, count);
    if (_lockedColumns == 0) {
        if (_lockedView != nullptr)
            _lockedView->hide();
        return;
    }
    if (_lockedView == nullptr)
        CreateLockedView();
    // A column at a time would first scroll the columns under the locked
    // ones, which shows no change at all.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Catches up on sizes, joins and the scroll position before the view appears. It needs
    // _lockedColumns to be set already.
    SyncLockedView();
    _lockedView->show();
}

const QTableView* CQORGrid::LockedView() const { return ShowsLockedView() ? _lockedView : nullptr; }

// Tests the lock and not the widget's visibility, so that SyncLockedView can prepare the view
// while it is still hidden.
bool CQORGrid::ShowsLockedView() const { return _lockedView != nullptr && _lockedColumns > 0; }

void CQORGrid::CreateLockedView()
{
    _lockedView = new QTableView(this);
    _lockedView->setObjectName(QStringLiteral("LockedColumns"));
    _lockedHeading = new QORGridHeading(*this);
    _lockedView->setHorizontalHeader(_lockedHeading);
    _lockedView->setModel(_model);
    // Has to follow setModel, which gives the view a selection model of its own. Sharing the
    // grid's keeps the current cell and selection the same in both views.
    _lockedView->setSelectionModel(selectionModel());
    _lockedView->setItemDelegate(itemDelegate());
    _lockedView->setFocusPolicy(Qt::NoFocus);
    // Editing, drop lists and scrolling stay with the grid.
    _lockedView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _lockedView->setAutoScroll(false);
    _lockedView->setSelectionMode(selectionMode());
    _lockedView->setSelectionBehavior(selectionBehavior());
    _lockedView->setShowGrid(false);
    _lockedView->setFrameShape(QFrame::NoFrame);
    _lockedView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _lockedView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _lockedView->verticalHeader()->hide();
    _lockedView->verticalHeader()->setMinimumSectionSize(0);
    _lockedHeading->setMinimumSectionSize(0);
    _lockedViewport = _lockedView->viewport();
    _lockedViewport->installEventFilter(this);
    // Both are children of the grid, and the viewport must lie below or it would cover the locked
    // columns.
    viewport()->stackUnder(_lockedView);
    // With the locked view as context, the connection ends when that view is deleted, so the
    // lambda cannot run on a dead pointer.
    connect(horizontalHeader(), &QHeaderView::sectionResized, _lockedView, [this](int column, int, int size) {
        if (!ShowsLockedView() || column >= _lockedColumns)
            return;
        _lockedView->setColumnWidth(column, size);
        PlaceLockedView();
    });
    connect(verticalHeader(), &QHeaderView::sectionResized, _lockedView, [this](int row) { MirrorRow(row); });
    // The grid's scroll bar leads; the locked view only follows it, also
    // when its own range catches up later.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, _lockedView->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(_lockedView->verticalScrollBar(), &QAbstractSlider::rangeChanged, _lockedView,
            [this] { _lockedView->verticalScrollBar()->setValue(verticalScrollBar()->value()); });
}

// Copies the grid's whole layout to the locked view, row by row and column by column. Call it
// after a change that the sectionResized connections do not report, such as a new number of rows
// or columns.
void CQORGrid::SyncLockedView()
{
    if (!ShowsLockedView())
        return;
    // The scroll bar counts rows or pixels depending on this mode. The modes have to agree,
    // because the grid's value is copied over unchanged.
    _lockedView->setVerticalScrollMode(verticalScrollMode());
    _lockedView->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    for (int column = 0; column < GetNumberCols(); ++column) {
        const bool locked = column < _lockedColumns;
        // The locked view shares the whole model, so the other columns must be hidden. With two
        // locked columns, 0 and 1 stay visible.
        _lockedView->setColumnHidden(column, !locked);
        if (locked)
            _lockedView->setColumnWidth(column, columnWidth(column));
    }
    for (int row = 0; row < GetNumberRows(); ++row)
        MirrorRow(row);
    _lockedView->clearSpans();
    for (const Join& join : _bodyJoins)
        _lockedView->setSpan(join.row, join.column, join.rows, join.columns);
    _lockedHeading->SetHeight(_heading->Height());
    PlaceLockedView();
    // Set after the row heights, as a scroll bar clamps the value to its present range. If the
    // range grows later, the rangeChanged connection sets the value again.
    _lockedView->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void CQORGrid::MirrorRow(int row)
{
    if (!ShowsLockedView())
        return;
    const bool hidden = isRowHidden(row);
    _lockedView->setRowHidden(row, hidden);
    // A hidden row reports height 0, which must not be copied as its size.
    if (!hidden)
        _lockedView->setRowHeight(row, rowHeight(row));
}

int CQORGrid::LockedWidth() const
{
    int width = 0;
    // More columns may be locked than the grid has, hence the smaller of the two counts.
    for (int column = 0; column < std::min(_lockedColumns, GetNumberCols()); ++column)
        width += columnWidth(column);
    return width;
}

void CQORGrid::PlaceLockedView()
{
    if (!ShowsLockedView())
        return;
    // Over the grid's own locked cells and their headings, which it draws too.
    const int headingHeight = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    _lockedHeading->setVisible(headingHeight > 0);
    _lockedHeading->setFixedHeight(headingHeight);
    const QRect cells = viewport()->geometry();
    // The viewport starts below the heading, so the view begins that much higher. With a viewport
    // at top 20, 500 wide and 300 high, a heading of 20 and locked columns of 140, it gets top 0,
    // width 140 and height 320.
    _lockedView->setGeometry(cells.left(), cells.top() - headingHeight, std::min(LockedWidth(), cells.width()),
                             headingHeight + cells.height());
}

void CQORGrid::updateGeometries()
{
    // The base class goes first, since it settles the header and viewport geometry that
    // PlaceLockedView reads.
    QTableView::updateGeometries();
    PlaceLockedView();
}

void CQORGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!ShowsLockedView() || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    QScrollBar* sideways = horizontalScrollBar();
    const int kept = sideways->value();
    QTableView::scrollTo(index, hint);
    // A locked column is in sight wherever the grid is scrolled, so the sideways position is put
    // back and only the vertical scroll remains.
    if (index.column() < _lockedColumns) {
        sideways->setValue(kept);
        return;
    }
    // QTableView does not know that its left part is covered and may leave the cell under the
    // locked columns. With 140 locked pixels and the cell at 100, 40 are covered; scrolling back
    // by 40 puts the cell at 140. This relies on the pixel scrolling set by LockColumns.
    const int covered = LockedWidth() - visualRect(index).left();
    if (covered > 0)
        sideways->setValue(sideways->value() - covered);
}

bool CQORGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The wheel over the locked columns scrolls the grid, which they follow.
    if (_lockedViewport != nullptr && watched == _lockedViewport && event->type() == QEvent::Wheel) {
        QCoreApplication::sendEvent(viewport(), event);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

int CQORGrid::GetCurrentCol() const { return currentIndex().isValid() ? currentIndex().column() : -1; }

int CQORGrid::GetCurrentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void CQORGrid::GotoCell(int column, int row) { setCurrentIndex(_model->index(row, column)); }

bool CQORGrid::CurrentCellReadOnly() const
{
    const QORGridCell* cell = GetCell(GetCurrentCol(), GetCurrentRow());
    return cell != nullptr && cell->readOnly;
}

// Decides whether an edit may begin; StartEdit asks it each time. Subclasses can override it, as
// CGridTT does. A missing cell counts as not editable.
bool CQORGrid::OnEditStart(int column, int row)
{
    const QORGridCell* cell = GetCell(column, row);
    return cell != nullptr && !cell->readOnly;
}

int CQORGrid::OnCellTypeNotify(int, int, int, QVariant&) { return 1; }

bool CQORGrid::StartEdit(int column, int row, QEvent* firstInput)
{
    if (state() == QAbstractItemView::EditingState || !OnEditStart(column, row))
        return false;
    const QModelIndex index = _model->index(row, column);
    if (!index.isValid())
        return false;
    // For a typed key Qt passes the event on to the new editor, so the first character is not
    // lost. AllEditTriggers is accepted whatever setEditTriggers allows, which lets a mouse click
    // start an edit.
    return edit(index, firstInput != nullptr ? QAbstractItemView::AnyKeyPressed : QAbstractItemView::AllEditTriggers,
                firstInput);
}

// Calls nest, and each false needs its own true. After false, false, true, true the count runs 1,
// 2, 1, 0: the first call holds the model and the last releases it and repaints.
void CQORGrid::SetPaintingEnabled(bool enabled)
{
    if (!enabled) {
        if (_paintHolds++ == 0) {
            _model->Hold();
            setUpdatesEnabled(false);
        }
        return;
    }
    // A surplus true finds the count at 0 and returns before the decrement, so the count never
    // becomes negative.
    if (_paintHolds == 0 || --_paintHolds > 0)
        return;
    _model->Release();
    setUpdatesEnabled(true);
    viewport()->update();
    _heading->viewport()->update();
    if (ShowsLockedView()) {
        _lockedView->viewport()->update();
        _lockedHeading->viewport()->update();
    }
}

namespace {

int Sign(double value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// Empty texts compare as greater than any other text, so they come last in ascending order.
int CompareTexts(const QString& first, const QString& second)
{
    if (first.isEmpty() && second.isEmpty())
        return 0;
    if (first.isEmpty())
        return 1;
    if (second.isEmpty())
        return -1;
    // UTF-16 code units, as the system's grids always sorted.
    return Sign(static_cast<double>(QString::compare(first, second, Qt::CaseSensitive)));
}

} // namespace

// Missing cells are dealt with before the swap and so stay last in both directions. Empty texts
// are compared after it, so a descending sort brings them to the front.
int CQORGrid::SortCompare(const QORGridCell* first, const QORGridCell* second, int flags)
{
    if (first == nullptr)
        return second != nullptr ? 1 : 0;
    if (second == nullptr)
        return -1;
    if ((flags & kSortDescending) != 0)
        std::swap(first, second);
    switch (first->dataType) {
    case QORGridCell::kText:
        return CompareTexts(first->text, second->text);
    case QORGridCell::kNumber:
    case QORGridCell::kBoolean:
    case QORGridCell::kCurrency:
        // The sign is taken before the result becomes an int; a plain conversion would turn a
        // difference of 0.4 into 0, meaning equal.
        return Sign(first->number - second->number);
    default:
        if (first->text.isEmpty())
            return 1;
        return CompareTexts(first->text, second->text);
    }
}

bool CQORGrid::OnButtonArea(const QModelIndex& index, const QPoint& position) const
{
    const QORGridCell* cell = GetCell(index.column(), index.row());
    if (cell == nullptr || cell->type != QORGridCell::Type::DropList)
        return false;
    const QRect rect = visualRect(index);
    // QRect::right() is the last pixel inside the cell. With right at 99 and a button 16 wide, x
    // from 84 to 99 hits it, which is 16 pixels.
    return position.x() > rect.right() - _dropList->ButtonWidth();
}

void CQORGrid::keyPressEvent(QKeyEvent* event)
{
    const int column = GetCurrentCol();
    const int row = GetCurrentRow();
    const QORGridCell* cell = GetCell(column, row);
    const bool dropList = cell != nullptr && cell->type == QORGridCell::Type::DropList;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Tested before the general Enter rule below, which would otherwise swallow the key that opens
    // the list.
    if (state() != QAbstractItemView::EditingState && dropList
        && (enter || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::ControlModifier) != 0))) {
        // The cell is remembered before the open notice is sent, and forgotten again when the
        // answer is not 0.
        _dropList->SetRememberedCell(column, row);
        QVariant none;
        if (_dropList->Notify(CQORPopupListBoxType::kOpen, none) != 0)
            _dropList->SetRememberedCell(-1, -1);
        return;
    }
    // Enter and Tab do nothing on the grid: they neither reach the dialog's
    // default button nor move to another cell or control.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (state() != QAbstractItemView::EditingState && (enter || tab)) {
        event->accept();
        return;
    }
    const QString text = event->text();
    // Keys without text, such as the arrows, and control characters such as Escape and Delete are
    // left to QTableView, as is all input during an edit.
    if (state() == QAbstractItemView::EditingState || text.isEmpty() || text.at(0).unicode() < 32
        || text.at(0).unicode() == 127) {
        QTableView::keyPressEvent(event);
        return;
    }
    const char16_t typed = text.at(0).unicode();
    // '(' belongs to the drop list; these four never start an edit.
    if (dropList && typed == u'(')
        return;
    // These codes are the characters %, &, ' and (.
    if (typed >= 37 && typed <= 40)
        return;
    if (column >= 0)
        StartEdit(column, row, event);
}

void CQORGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && OnButtonArea(index, event->position().toPoint())) {
        // QTableView's handler is skipped for a press on the button, so the cell has to be made
        // current here.
        setCurrentIndex(index);
        _dropList->OnButtonPress(index.column(), index.row(), visualRect(index));
        return;
    }
    // Read before the base class handles the press, because that moves the current cell. The first
    // click on a cell thus only selects it, and a further click starts the edit.
    const bool wasCurrent = index.isValid() && index == currentIndex();
    QTableView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && wasCurrent)
        StartEdit(index.column(), index.row());
}

void CQORGrid::mouseMoveEvent(QMouseEvent* event)
{
    _dropList->OnMouseMove(event->position().toPoint(), (event->buttons() & Qt::LeftButton) != 0);
    QTableView::mouseMoveEvent(event);
}

void CQORGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        _dropList->OnButtonRelease();
    QTableView::mouseReleaseEvent(event);
}

void CQORGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && OnButtonArea(index, event->position().toPoint())) {
        // Qt reports the second of two quick presses as a double click and not as a press, so the
        // button has to be served here too.
        _dropList->OnButtonPress(index.column(), index.row(), visualRect(index));
        return;
    }
    if (GetCurrentCol() >= 0)
        StartEdit(GetCurrentCol(), GetCurrentRow());
}

void CQORGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // The pointer is already null while the destructor's reset() deletes the list, so a change of
    // cell at that moment is not passed on.
    if (_dropList != nullptr && previous.isValid() && current != previous)
        _dropList->OnCellLeft();
}

// Gives the text last fitted by FitCellText, which may be shortened and may lag behind the model
// until the cell is fitted again. Empty for a cell that has not been fitted yet.
QString CQORGrid::DrawnText(int column, int row) const
{
    const auto found = _drawn.find({column, row});
    return found != _drawn.end() ? found->second : QString();
}

QString CQORGrid::FitCellText(int column, int row, const QString& text, const QFont& font, int width,
                              const QPaintDevice* device) const
{
    // Text with line breaks is kept whole; only single lines are shortened to the width.
    const QString shown = text.contains(u'\n') ? text : CaptionFit::Elide(font, text, width, device);
    _drawn[{column, row}] = shown;
    return shown;
}
