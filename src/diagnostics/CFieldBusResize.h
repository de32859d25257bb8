#pragma once

#include <QRect>
#include <QSize>

class CFieldBusDisplayGrid;
class QWidget;

// Keeps a fieldbus display's grid filling the dialog and its buttons in the
// bottom right corner as the dialog is resized. GUI thread.
class CFieldBusResize {
public:
    static constexpr int kMinColumnWidth = 40;
    static constexpr int kSmallestSize = 201;

    // screen: the size of the screen the dialog is on (empty: the dialog's
    // own screen). Returns the grid's client rectangle.
    QRect CaptureLayout(QWidget& dialog, CFieldBusDisplayGrid& grid, QWidget& okButton, QWidget* secondButton,
                        QSize screen = {});
    void Resize(QWidget& dialog, CFieldBusDisplayGrid& grid, QWidget& okButton, QWidget* secondButton);
    void SetMinColumnWidth() { _minColumnWidth = kMinColumnWidth; }

private:
    void PlaceButtons(QWidget& dialog, QWidget& okButton, QWidget* secondButton) const;

    int _marginX = 0;
    int _marginY = 0;
    int _gapRight = 0;
    int _gapBottom = 0;
    int _minColumnWidth = 0;
};
