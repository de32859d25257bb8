#pragma once

#include "diagnostics/QORGridCell.h"

#include <QTableView>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class CQORPopupListBoxType;
class QORGridHeading;
class QORGridModel;

// The system's base grid: a table of cells with heading rows above it and
// the editing, keyboard, hint, sorting and colour rules every grid of the
// system shares. Rows of height 0 are hidden; joined cells span columns and
// rows, in the heading rows too. GUI thread.
class CQORGrid : public QTableView {
public:
    // The system's application-workspace and scroll-bar colours.
    static const QColor kWorkspaceColor;
    static const QColor kScrollBarColor;
    // The sort comparison's descending flag.
    static constexpr int kSortDescending = 0x04;

    explicit CQORGrid(QWidget* parent = nullptr);
    ~CQORGrid() override;
    CQORGrid(const CQORGrid&) = delete;
    CQORGrid& operator=(const CQORGrid&) = delete;

    void SetNumberCols(int columns);
    void SetNumberRows(int rows);
    int GetNumberCols() const;
    int GetNumberRows() const;
    void SetHeadingRows(int count);
    int HeadingRows() const;
    // Height of the whole heading area.
    void SetHeadingHeight(int pixels);
    int HeadingHeight() const;

    // Row -1 is the lowest heading row; null outside the grid.
    const QORGridCell* GetCell(int column, int row) const;
    bool SetCell(int column, int row, const QORGridCell& cell);
    bool QuickSetText(int column, int row, const QString& text);
    bool QuickSetTextColor(int column, int row, const QColor& color);
    QORGridCell& DefaultCell();
    // Marks the cell read-only on the scroll-bar background.
    void SetReadOnlyLook(int column, int row);
    // Every cell takes the default cell again.
    void ClearCells();

    // Joins the cells from (startColumn, startRow) to (endColumn, endRow);
    // rows below 0 are heading rows.
    void JoinCells(int startColumn, int startRow, int endColumn, int endRow);
    struct Join {
        int column = 0;
        int row = 0;
        int columns = 1;
        int rows = 1;
    };
    const std::vector<Join>& HeadingJoins() const { return _headingJoins; }

    // 0 hides the row.
    void SetRowHeight(int row, int pixels);
    int GetRowHeight(int row) const;
    void SetColWidth(int column, int pixels);
    int GetColWidth(int column) const;
    // Columns that stay in place, heading rows included, when the grid
    // scrolls sideways: a second view over the grid's left edge shows them.
    void LockColumns(int count);
    // The view that shows the locked columns; null while none are locked.
    const QTableView* LockedView() const;

    int GetCurrentCol() const;
    int GetCurrentRow() const;
    void GotoCell(int column, int row);
    // A cell in an unlocked column comes into view beside the locked ones,
    // not under them; a locked one scrolls the grid only up or down.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // Starts in-place editing of a cell, with a first key when given;
    // false when the grid's edit rules refuse it.
    bool StartEdit(int column, int row, QEvent* firstInput = nullptr);

    // Painting and the views' updates wait until it is switched on again,
    // which repaints once.
    void SetPaintingEnabled(bool enabled);

    // A cell's text as it was last drawn in its box, cut with "..." where
    // it did not fit; empty for a cell not drawn yet. Heading rows too.
    QString DrawnText(int column, int row) const;
    // A one-line text that does not fit width at font is cut at its end
    // with "...", not clipped at the edge its alignment leaves; the text
    // shown is kept for DrawnText.
    QString FitCellText(int column, int row, const QString& text, const QFont& font, int width,
                        const QPaintDevice* device) const;

    // The comparison of two cells for sorting (-1, 0, 1); either may be null.
    static int SortCompare(const QORGridCell* first, const QORGridCell* second, int flags);

    CQORPopupListBoxType& DropListType() { return *_dropList; }
    QORGridModel& Model() { return *_model; }

    // What a drop-list cell tells its grid: 100 the list is about to open
    // (param the items, which may be changed), 102 an item chosen (its
    // index), 101 then its text (nonzero: the cell takes it), 103 the cell's
    // text set, 104 the popup hidden. The default answer is 1.
    virtual int OnCellTypeNotify(int column, int row, int code, QVariant& param);
    // The edit-start query: refuses cells that do not exist or are read-only.
    virtual bool OnEditStart(int column, int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void updateGeometries() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    bool CurrentCellReadOnly() const;
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

private:
    bool OnButtonArea(const QModelIndex& index, const QPoint& position) const;
    void CreateLockedView();
    // Columns, rows, spans and heading of the locked view as the grid has them.
    void SyncLockedView();
    void MirrorRow(int row);
    void PlaceLockedView();
    bool ShowsLockedView() const;
    int LockedWidth() const;

    QORGridModel* _model;
    QORGridHeading* _heading;
    std::unique_ptr<CQORPopupListBoxType> _dropList;
    std::vector<Join> _headingJoins;
    std::vector<Join> _bodyJoins;
    QTableView* _lockedView = nullptr;
    // The locked view's viewport, whose wheel the grid takes: compared, never
    // called, so that a view on its way out is not reached through it.
    QWidget* _lockedViewport = nullptr;
    QORGridHeading* _lockedHeading = nullptr;
    std::vector<int> _rowHeights;
    int _lockedColumns = 0;
    int _paintHolds = 0;
    // Written by the painters, const as painting is.
    mutable std::map<std::pair<int, int>, QString> _drawn;

    friend class QORGridDelegate;
};
