/*
 * Keeps a grid's body cells in one vector, row after row, and its heading rows in vectors of their
 * own, and serves them to Qt's views. Rows from 0 up mean the body and negative rows the headings;
 * MutableCell alone turns such a pair into a place in storage. Single-cell writes report through
 * Changed, which signals at once or, between Hold and Release, only notes that something changed.
 * SetSize and SetHeadingRows signal at once even during a hold.
 */
#include "diagnostics/QORGridModel.h"

QORGridModel::QORGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{}

void QORGridModel::SetSize(int columns, int rows)
{
    // The reset encloses the new counts and the new cells, so views drop indexes that may lie
    // outside the new size. No contents are carried over: body cells take the default cell and
    // headings become blank, while the number of heading rows stays.
    beginResetModel();
    _columns = std::max(0, columns);
    _rows = std::max(0, rows);
    _cells.assign(static_cast<std::size_t>(_columns) * static_cast<std::size_t>(_rows), _default);
    for (auto& heading : _headings)
        heading.assign(static_cast<std::size_t>(_columns), QORGridCell{});
    endResetModel();
}

void QORGridModel::SetHeadingRows(int count)
{
    // A count of 0 or less still gives one heading row. The heading cells are blanked even when
    // the count does not change.
    _headings.assign(static_cast<std::size_t>(std::max(1, count)),
                     std::vector<QORGridCell>(static_cast<std::size_t>(_columns)));
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, std::max(0, _columns - 1));
}

QORGridCell* QORGridModel::MutableCell(int column, int row)
{
    if (column < 0 || column >= _columns)
        return nullptr;
    if (row >= 0) {
        if (row >= _rows)
            return nullptr;
        return &_cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(_columns)
                       + static_cast<std::size_t>(column)];
    }
    // With two heading rows, -1 gives index 1 and -2 gives index 0, the upper one; -3 gives -1 and
    // is refused.
    const int heading = static_cast<int>(_headings.size()) + row;
    if (heading < 0)
        return nullptr;
    return &_headings[static_cast<std::size_t>(heading)][static_cast<std::size_t>(column)];
}

const QORGridCell* QORGridModel::Cell(int column, int row) const
{
    // The cast lets reading and writing share one set of bounds checks; nothing is written on this
    // path.
    return const_cast<QORGridModel*>(this)->MutableCell(column, row);
}

bool QORGridModel::SetCell(int column, int row, const QORGridCell& cell)
{
    QORGridCell* target = MutableCell(column, row);
    if (target == nullptr)
        return false;
    *target = cell;
    Changed(column, row);
    return true;
}

void QORGridModel::ClearCells()
{
    std::fill(_cells.begin(), _cells.end(), _default);
    for (auto& heading : _headings)
        std::fill(heading.begin(), heading.end(), QORGridCell{});
    if (_held) {
        _changedWhileHeld = true;
        return;
    }
    if (_rows > 0 && _columns > 0)
        Q_EMIT dataChanged(index(0, 0), index(_rows - 1, _columns - 1));
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, std::max(0, _columns - 1));
}

void QORGridModel::Changed(int column, int row)
{
    if (_held) {
        _changedWhileHeld = true;
        return;
    }
    // Heading rows have no model index, so views learn of them through the header signal for the
    // column.
    if (row < 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    else
        Q_EMIT dataChanged(index(row, column), index(row, column));
}

void QORGridModel::Hold() { _held = true; }

void QORGridModel::Release()
{
    // Holds do not nest: the first Release ends the hold, however often Hold was called.
    if (!_held)
        return;
    // Cleared before the signals go out, so a write made by a connected slot is reported at once
    // and not left waiting for another Release.
    _held = false;
    if (!std::exchange(_changedWhileHeld, false))
        return;
    // A hold does not remember which cells changed, so the whole grid is reported.
    if (_rows > 0 && _columns > 0)
        Q_EMIT dataChanged(index(0, 0), index(_rows - 1, _columns - 1));
    if (_columns > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, _columns - 1);
}

int QORGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : _rows; }

int QORGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : _columns; }

QVariant QORGridModel::data(const QModelIndex& index, int role) const
{
    const QORGridCell* cell = Cell(index.column(), index.row());
    if (cell == nullptr)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // A progress cell shows its label, while the edit role still gives its text.
        return cell->type == QORGridCell::Type::Progress ? cell->label : cell->text;
    case Qt::EditRole:
        return cell->text;
    case Qt::ForegroundRole:
        return cell->textColor;
    case Qt::BackgroundRole:
        return cell->background.isValid() ? QVariant(cell->background) : QVariant();
    case Qt::TextAlignmentRole:
        return cell->alignment;
    case Qt::ToolTipRole:
        return QString::asprintf("Column %d row %ld", index.column(), static_cast<long>(index.row()));
    default:
        return {};
    }
}

bool QORGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    QORGridCell* cell = MutableCell(index.column(), index.row());
    // Read-only stops edits that come through the view; SetCell writes such a cell all the same.
    if (cell == nullptr || role != Qt::EditRole || cell->readOnly)
        return false;
    cell->text = value.toString();
    Changed(index.column(), index.row());
    return true;
}

Qt::ItemFlags QORGridModel::flags(const QModelIndex& index) const
{
    const QORGridCell* cell = Cell(index.column(), index.row());
    if (cell == nullptr)
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!cell->readOnly)
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant QORGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Until SetHeadingRows has run there are no heading cells, and Qt's own column numbers are
    // used.
    if (orientation != Qt::Horizontal || _headings.empty())
        return QAbstractTableModel::headerData(section, orientation, role);
    // Qt asks for one text per section, so it gets the lowest heading row.
    const QORGridCell* cell = Cell(section, -1);
    if (cell == nullptr)
        return {};
    if (role == Qt::DisplayRole)
        return cell->text;
    return {};
}
