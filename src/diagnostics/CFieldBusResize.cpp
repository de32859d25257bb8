/*
 * Measures the distances between a dialog, its grid and its buttons once, then reuses them to
 * place everything at any later size. CaptureLayout has to run first, while the dialog still has
 * its designed layout; until then the stored distances are zero. A minimum column width, if
 * wanted, should be set before that as well.
 */
#include "diagnostics/CFieldBusResize.h"

#include "diagnostics/CFieldBusDisplayGrid.h"

#include <QScreen>
#include <QWidget>

namespace {

constexpr int kScreenMarginPx = 50;
constexpr int kDefaultMarginX = 40;
constexpr int kDefaultMarginY = 100;
constexpr int kDefaultGap = 10;
constexpr int kButtonSpacing = 10;

} // namespace

QRect CFieldBusResize::CaptureLayout(QWidget& dialog, CFieldBusDisplayGrid& grid, QWidget& okButton,
                                     QWidget* secondButton, QSize screen)
{
    if (screen.isEmpty() && dialog.screen() != nullptr)
        screen = dialog.screen()->geometry().size();
    const int width = dialog.width();
    const int height = dialog.height();
    const QRect gridRect = grid.geometry();
    // QRect::right() is the last pixel inside, hence the + 1. The gap is doubled to stand for both
    // sides: a dialog 800 wide with a grid ending at pixel 789 has a gap of 10 and a margin of 20.
    // A grid reaching past the edge gives a negative value and takes the default.
    _marginX = 2 * (width - (gridRect.right() + 1));
    _marginY = 2 * (height - (gridRect.bottom() + 1));
    if (_marginX < 0)
        _marginX = kDefaultMarginX;
    if (_marginY < 0)
        _marginY = kDefaultMarginY;
    const QRect okRect = okButton.geometry();
    _gapRight = width - (okRect.right() + 1);
    _gapBottom = height - (okRect.bottom() + 1);
    if (_gapRight < 0)
        _gapRight = kDefaultGap;
    if (_gapBottom < 0)
        _gapBottom = kDefaultGap;
    // A dialog too wide for the screen is narrowed to 50 pixels less than it, after the distances
    // have been measured. On a 1280 pixel screen it becomes 1230 wide.
    if (!screen.isEmpty() && width > screen.width() - kScreenMarginPx) {
        const int newHeight = std::min(screen.height() - 100, height);
        dialog.resize(screen.width() - kScreenMarginPx, newHeight);
        grid.resize(screen.width() - _marginX - kScreenMarginPx, newHeight - _marginY);
        PlaceButtons(dialog, okButton, secondButton);
    }
    const int columns = std::max(1, grid.GetNumberCols());
    // With the minimum left at 0 this test is never true.
    if (grid.width() / columns < _minColumnWidth) {
        for (int column = 0; column < grid.GetNumberCols(); ++column)
            grid.SetColWidth(column, _minColumnWidth);
    }
    return QRect(0, 0, grid.ClientWidth(), grid.viewport()->height());
}

void CFieldBusResize::PlaceButtons(QWidget& dialog, QWidget& okButton, QWidget* secondButton) const
{
    const int x = dialog.width() - _gapRight - okButton.width();
    // The gap was taken from the button's bottom edge in client coordinates,
    // so one button height puts it back where it was.
    const int y = dialog.height() - _gapBottom - okButton.height();
    okButton.move(x, y);
    okButton.update();
    if (secondButton != nullptr) {
        secondButton->move(x - secondButton->width() - kButtonSpacing, y);
        secondButton->update();
    }
}

void CFieldBusResize::Resize(QWidget& dialog, CFieldBusDisplayGrid& grid, QWidget& okButton, QWidget* secondButton)
{
    // At very small sizes, below 201 pixels either way, the layout is left untouched, so the grid
    // is not given a tiny or negative size.
    if (dialog.width() < kSmallestSize || dialog.height() < kSmallestSize)
        return;
    grid.resize(dialog.width() - _marginX, dialog.height() - _marginY);
    PlaceButtons(dialog, okButton, secondButton);
    grid.ShareColumnWidths(_minColumnWidth);
}
