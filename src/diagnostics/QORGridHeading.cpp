/*
 * Paints a grid's column headings, which can be several rows high and can have cells joined across
 * columns and rows. Qt asks paintSection for one section at a time; it walks that column's heading
 * rows, looks for a join covering each and draws the whole joined cell clipped to the section, so
 * neighbouring sections each add their slice of one picture.
 */
#include "diagnostics/QORGridHeading.h"

#include "diagnostics/CQORGrid.h"

#include <QPainter>

QORGridHeading::QORGridHeading(CQORGrid& grid)
    : QHeaderView(Qt::Horizontal, &grid)
    , _grid(grid)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
    _height = fontMetrics().height() + 6;
}

void QORGridHeading::SetHeight(int pixels)
{
    _height = std::max(0, pixels);
    updateGeometry();
    if (QWidget* owner = parentWidget())
        owner->updateGeometry();
    viewport()->update();
}

QSize QORGridHeading::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(_height);
    return size;
}

void QORGridHeading::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const int rows = std::max(1, _grid.HeadingRows());
    const int rowHeight = rect.height() / rows;
    painter->save();
    painter->setClipRect(rect);
    for (int h = 0; h < rows; ++h) {
        const int row = h - rows; // -rows is the upper row, -1 the lowest
        int firstColumn = logicalIndex;
        int lastColumn = logicalIndex;
        int lastRow = row;
        for (const CQORGrid::Join& join : _grid.HeadingJoins()) {
            if (logicalIndex >= join.column && logicalIndex < join.column + join.columns && row >= join.row
                && row < join.row + join.rows) {
                firstColumn = join.column;
                lastColumn = join.column + join.columns - 1;
                lastRow = join.row + join.rows - 1;
                break;
            }
        }
        // Measured over the whole join, not just this section, so that the centred text lines up
        // across the slices.
        const int left = sectionViewportPosition(firstColumn);
        const int right = sectionViewportPosition(lastColumn) + sectionSize(lastColumn);
        const int top = rect.top() + h * rowHeight;
        // With two rows and a height of 40, rowHeight is 20. A join over both rows has lastRow -1,
        // so bottom lies (-1 + 2 + 1) * 20 = 40 below the top.
        const int bottom = rect.top() + (lastRow + rows + 1) * rowHeight;
        const QRect cellRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
        painter->fillRect(rect.intersected(cellRect), palette().button());
        painter->setPen(palette().mid().color());
        painter->drawRect(cellRect.adjusted(0, 0, -1, -1));
        if (const QORGridCell* cell = _grid.GetCell(firstColumn, row)) {
            painter->setPen(cell->textColor);
            const QRect box = cellRect.adjusted(2, 0, -2, 0);
            painter->drawText(
                box, Qt::AlignCenter,
                _grid.FitCellText(firstColumn, row, cell->text, painter->font(), box.width(), painter->device()));
        }
        // Jumps to the last row the join covered, and ++h then goes on below it. Without a join
        // this leaves h as it was.
        h = lastRow + rows;
    }
    painter->restore();
}
