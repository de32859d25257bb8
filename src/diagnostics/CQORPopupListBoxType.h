#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

class CQORGrid;
class CQORPopupListBox;
class QPainter;
class QWidget;

// The drop-list cell type "QOR Standard DropList": a cell with a drop
// button at its right edge whose list opens in a separate top-most popup
// under the cell, or above it near the screen's bottom. The grid tells it
// of presses, keys and the current cell; it tells the grid through the
// grid's cell-type notification. GUI thread.
class CQORPopupListBoxType {
public:
    static constexpr const char* kName = "QOR Standard DropList";
    static constexpr int kOpen = 100;
    static constexpr int kTextSet = 103;
    static constexpr int kHidden = 104;
    static constexpr int kListControlId = 123;

    explicit CQORPopupListBoxType(CQORGrid& grid);
    virtual ~CQORPopupListBoxType();
    CQORPopupListBoxType(const CQORPopupListBoxType&) = delete;
    CQORPopupListBoxType& operator=(const CQORPopupListBoxType&) = delete;

    int ButtonWidth() const { return _buttonWidth; }
    // The cell less the button: where in-place text editing goes.
    QRect EditArea(const QRect& cell) const;
    void Draw(QPainter& painter, const QRect& rect, int column, int row, bool current) const;

    // A left-button press on the button area of a cell.
    void OnButtonPress(int column, int row, const QRect& cellRect);
    void OnMouseMove(const QPoint& position, bool leftHeld);
    void OnButtonRelease();
    // The grid's current cell moved away from the cell.
    void OnCellLeft();

    virtual void HidePopup();
    // 100 opens the list; 101 to 103 go to the grid; 104 goes to the grid
    // and closes the list; any other code answers 1.
    virtual int Notify(int code, QVariant& param);

    void SetRememberedCell(int column, int row);
    bool IsOpen() const;
    QWidget* Popup() const { return _popup.get(); }
    CQORPopupListBox* List() const { return _list; }

    // An item was taken from the list.
    void Choose(int index, const QString& text);

    // The items of a label text: each part up to a line feed.
    static QStringList SplitItems(const QString& label);
    // Rows the popup shows for a count of items of a height.
    static int RowsShown(int items, int itemHeight);

private:
    int ShowPopup();

    CQORGrid& _grid;
    int _buttonWidth;
    bool _pressed = false;
    QRect _pressedRect;
    int _column = -1;
    int _row = -1;
    std::unique_ptr<QWidget> _popup;
    CQORPopupListBox* _list = nullptr;
};
