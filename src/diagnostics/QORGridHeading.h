#pragma once

#include <QHeaderView>

class CQORGrid;

// The column headings of a base grid: one or more heading rows, split
// evenly over the heading height, with joined cells across columns.
class QORGridHeading : public QHeaderView {
public:
    explicit QORGridHeading(CQORGrid& grid);

    void SetHeight(int pixels);
    int Height() const { return _height; }
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    CQORGrid& _grid;
    int _height = 0;
};
