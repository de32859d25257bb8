#pragma once

#include <QStyledItemDelegate>

class CQORGrid;

// Draws the grid's cell types (drop list, progress bar, sort arrow) and
// keeps in-place editing of a drop-list cell off its button. GUI thread.
class QORGridDelegate : public QStyledItemDelegate {
public:
    explicit QORGridDelegate(CQORGrid& grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

private:
    CQORGrid& _grid;
};
