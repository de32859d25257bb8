#pragma once

#include "diagnostics/CQORGrid.h"

// The grid of the fieldbus displays and of the download dialog: read-only
// right-aligned cells, columns sharing the width, and in percent mode a
// progress bar in every row's second cell. GUI thread.
class CFieldBusDisplayGrid : public CQORGrid {
public:
    static const QColor kLightGrey;

    explicit CFieldBusDisplayGrid(QWidget* parent = nullptr);

    // Takes effect at the next SetUp or ResetCells.
    void SetLayout(int columns, int rows, bool percentMode);
    // What the grid does when it takes its place in the dialog.
    void SetUp();
    void ResetCells();
    // "%i %%" as the bar's length and its caption.
    void SetPercentCell(int column, int row, int percent);
    // Every column gets the width client width / column count.
    void ShareColumnWidths(int minimumWidth = 0);

    // The width the cells have, also before the grid is first shown.
    int ClientWidth() const;

private:
    void ApplyCounts();
    void SetUpPercentColumn();

    int _columns = 1;
    int _rows = 1;
    bool _percentMode = false;
};
