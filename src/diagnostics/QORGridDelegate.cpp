/*
 * Paints a cell from the grid's own cell record rather than from the model's data, and places its
 * editor. Background and grid lines come first for every type; a drop list is then handed to its
 * cell type, a progress bar is finished here, and the other types end in the shared text drawing.
 */
#include "diagnostics/QORGridDelegate.h"

#include "diagnostics/CQORGrid.h"
#include "diagnostics/CQORPopupListBoxType.h"

#include <QPainter>

QORGridDelegate::QORGridDelegate(CQORGrid& grid)
    : QStyledItemDelegate(&grid)
    , _grid(grid)
{}

void QORGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QORGridCell* cell = _grid.GetCell(index.column(), index.row());
    if (cell == nullptr)
        return;
    const QRect rect = option.rect;
    painter->fillRect(rect, cell->background.isValid() ? cell->background : CQORGrid::kWorkspaceColor);
    painter->setPen(QColor(128, 128, 128));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    const bool current = _grid.currentIndex() == index;
    switch (cell->type) {
    case QORGridCell::Type::DropList:
        _grid.DropListType().Draw(*painter, rect, index.column(), index.row(), current);
        return;
    case QORGridCell::Type::Progress: {
        // The text up to its first space is the percentage: "45 %" fills 45 pixels of an inner
        // width of 100, and a word that is no number fills none.
        const double percent = std::clamp(cell->text.section(u' ', 0, 0).toDouble(), 0.0, 100.0);
        const QRect inner = rect.adjusted(2, 2, -3, -3);
        const QRect done(inner.topLeft(), QSize(static_cast<int>(inner.width() * percent / 100.0), inner.height()));
        painter->fillRect(done, QColor(0, 0, 128));
        painter->setPen(cell->textColor);
        painter->drawText(inner, Qt::AlignCenter, cell->label);
        // The caption stays readable where the bar lies under it.
        painter->save();
        painter->setClipRect(done);
        painter->setPen(Qt::white);
        painter->drawText(inner, Qt::AlignCenter, cell->label);
        // Ends the clip, which would otherwise cut off whatever is painted after this cell.
        painter->restore();
        return;
    }
    case QORGridCell::Type::SortArrow: {
        const int x = rect.right() - 10;
        const int y = rect.top() + rect.height() / 2 - 2;
        painter->setPen(Qt::black);
        for (int i = 0; i < 3; ++i)
            painter->drawLine(x + i, y + i, x + 4 - i, y + i);
        break;
    }
    case QORGridCell::Type::Normal:
        break;
    }
    painter->setPen(cell->textColor);
    // The right margin is one pixel wider than the left, as the grid line takes the cell's last
    // column.
    const QRect box = rect.adjusted(2, 0, -3, 0);
    painter->drawText(
        box, cell->alignment,
        _grid.FitCellText(index.column(), index.row(), cell->text, painter->font(), box.width(), painter->device()));
}

void QORGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    const QORGridCell* cell = _grid.GetCell(index.column(), index.row());
    // Replaces the geometry the base class has just set, so that the drop button stays uncovered
    // while editing.
    if (cell != nullptr && cell->type == QORGridCell::Type::DropList)
        editor->setGeometry(_grid.DropListType().EditArea(option.rect));
}
