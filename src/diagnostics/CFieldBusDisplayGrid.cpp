/*
 * Sets up a read-only grid whose columns split the available width evenly, with an optional bar
 * column for percentages. SetLayout only stores the counts and the mode; SetUp applies them with
 * the styling and widths, and ResetCells applies them again when the content is to be emptied.
 * SetLayout therefore has to come before either of them.
 */
#include "diagnostics/CFieldBusDisplayGrid.h"

#include <QHeaderView>
#include <QScrollBar>

const QColor CFieldBusDisplayGrid::kLightGrey(192, 192, 192);

CFieldBusDisplayGrid::CFieldBusDisplayGrid(QWidget* parent)
    : CQORGrid(parent)
{}

void CFieldBusDisplayGrid::SetLayout(int columns, int rows, bool percentMode)
{
    _columns = columns;
    _rows = rows;
    _percentMode = percentMode;
}

void CFieldBusDisplayGrid::SetUp()
{
    QORGridCell& cell = DefaultCell();
    cell = QORGridCell{};
    cell.alignment = Qt::AlignRight | Qt::AlignVCenter;
    cell.readOnly = true;
    // A black scroll bar colour would hide dark text, so light grey takes its place.
    cell.background = kScrollBarColor == QColor(Qt::black) ? kLightGrey : kScrollBarColor;
    ApplyCounts();
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
    verticalHeader()->hide();
    ShareColumnWidths();
    if (_percentMode)
        SetUpPercentColumn();
}

void CFieldBusDisplayGrid::ApplyCounts()
{
    SetNumberCols(_columns);
    SetNumberRows(_rows);
}

// Integer division leaves the remainder unused at the right: 1000 pixels over 12 columns gives 83
// each and 4 spare. A minimum above the share makes the columns wider than the client area
// together.
void CFieldBusDisplayGrid::ShareColumnWidths(int minimumWidth)
{
    const int columns = GetNumberCols();
    if (columns <= 0)
        return;
    const int width = std::max(ClientWidth() / columns, minimumWidth);
    for (int column = 0; column < columns; ++column)
        SetColWidth(column, width);
}

void CFieldBusDisplayGrid::SetUpPercentColumn()
{
    for (int row = 0; row < GetNumberRows(); ++row) {
        const QORGridCell* cell = GetCell(1, row);
        if (cell == nullptr)
            return;
        QORGridCell bar = *cell;
        bar.type = QORGridCell::Type::Progress;
        bar.alignment = Qt::AlignCenter;
        SetCell(1, row, bar);
        SetPercentCell(1, row, 0);
    }
}

// The widths stay as they are; the bars are built again after the clearing and start at 0 %.
void CFieldBusDisplayGrid::ResetCells()
{
    ApplyCounts();
    ClearCells();
    if (_percentMode)
        SetUpPercentColumn();
}

// Changes a copy of the cell and stores it back, so its type and alignment survive. A cell that
// does not exist is skipped.
void CFieldBusDisplayGrid::SetPercentCell(int column, int row, int percent)
{
    const QORGridCell* cell = GetCell(column, row);
    if (cell == nullptr)
        return;
    QORGridCell bar = *cell;
    bar.text = QString::asprintf("%i %%", percent);
    bar.label = bar.text;
    SetCell(column, row, bar);
}

int CFieldBusDisplayGrid::ClientWidth() const
{
    const QScrollBar* bar = verticalScrollBar();
    return contentsRect().width() - (bar != nullptr && bar->isVisible() ? bar->width() : 0);
}
