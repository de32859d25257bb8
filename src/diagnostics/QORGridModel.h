#pragma once

#include "diagnostics/QORGridCell.h"

#include <QAbstractTableModel>

#include <map>
#include <utility>
#include <vector>

// The cells of a base grid and of its heading rows. While held, writes
// collect and the views hear of them once, when the hold ends. GUI thread.
class QORGridModel : public QAbstractTableModel {
public:
    explicit QORGridModel(QObject* parent = nullptr);

    void SetSize(int columns, int rows);
    int Columns() const { return _columns; }
    int Rows() const { return _rows; }
    void SetHeadingRows(int count);
    int HeadingRows() const { return static_cast<int>(_headings.size()); }

    // Row -1 is the lowest heading row, -2 the one above it; null outside the grid.
    const QORGridCell* Cell(int column, int row) const;
    // False outside the grid.
    bool SetCell(int column, int row, const QORGridCell& cell);
    QORGridCell& DefaultCell() { return _default; }
    // Every cell becomes the default cell.
    void ClearCells();

    void Hold();
    void Release();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QORGridCell* MutableCell(int column, int row);
    void Changed(int column, int row);

    int _columns = 0;
    int _rows = 0;
    QORGridCell _default;
    std::vector<QORGridCell> _cells;
    std::vector<std::vector<QORGridCell>> _headings; // upper first
    bool _held = false;
    bool _changedWhileHeld = false;
};
