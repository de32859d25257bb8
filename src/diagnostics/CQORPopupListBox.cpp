/*
 * Turns mouse, keyboard and focus events of the open list into a choice, a cancel or a close,
 * which the cell type carries out. Gaining focus sets _active and losing it while set closes the
 * popup, so the key handlers clear the flag before they move the focus themselves. A click chooses
 * first and leaves the closing to the focus change.
 */
#include "diagnostics/CQORPopupListBox.h"

#include "diagnostics/CQORGrid.h"
#include "diagnostics/CQORPopupListBoxType.h"

#include <QKeyEvent>
#include <QMouseEvent>

CQORPopupListBox::CQORPopupListBox(CQORGrid& grid, CQORPopupListBoxType& type, QWidget* parent)
    : QListWidget(parent)
    , _grid(grid)
    , _type(type)
{
    setMouseTracking(true);
}

void CQORPopupListBox::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    _active = true;
}

void CQORPopupListBox::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    // The popup list is not left open behind the grid.
    if (_active) {
        // Cleared first, so that another loss of focus while the popup hides does not call
        // HidePopup again.
        _active = false;
        _type.HidePopup();
    }
}

// Needs a current item; both callers check for one.
void CQORPopupListBox::ChooseSelection() { _type.Choose(currentRow(), currentItem()->text()); }

void CQORPopupListBox::mousePressEvent(QMouseEvent* event)
{
    // The release of the click that opened the list went to the widget that
    // took its press, never here: a press of the list's own ends the wait.
    if (event->button() == Qt::LeftButton)
        _ignoreNextButtonUp = false;
    QListWidget::mousePressEvent(event);
}

void CQORPopupListBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QListWidget::mouseReleaseEvent(event);
        return;
    }
    if (std::exchange(_ignoreNextButtonUp, false))
        return;
    if (currentItem() != nullptr)
        ChooseSelection();
    // Moving the focus runs focusOutEvent, which closes the popup.
    _grid.setFocus();
}

void CQORPopupListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        _active = false;
        _type.SetRememberedCell(-1, -1);
        if (QWidget* popup = _type.Popup())
            popup->hide();
        _grid.setFocus();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        _active = false;
        if (currentItem() != nullptr) {
            _ignoreNextButtonUp = false;
            ChooseSelection();
        }
        _grid.setFocus();
        // Comes after the choice, since HidePopup forgets the cell the text goes to.
        _type.HidePopup();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void CQORPopupListBox::mouseMoveEvent(QMouseEvent* event)
{
    QListWidget::mouseMoveEvent(event);
    const QPoint position = event->position().toPoint();
    const QRect client = viewport()->rect();
    if (!_active || !_tracking || !client.adjusted(1, 1, -1, -1).contains(position) || count() == 0)
        return;
    // A viewport 70 high with items of 16 holds 4 rows of 17 each: y 40 is row 2, and with item 5
    // at the top that means item 7.
    const int itemHeight = std::max(1, sizeHintForRow(0));
    const int rowsInView = std::max(1, client.height() / itemHeight);
    const int rowHeight = std::max(1, client.height() / rowsInView);
    int row = position.y() / rowHeight;
    int item = row;
    if (count() > rowsInView)
        item += indexAt(QPoint(0, 0)).row();
    // In a popup above the cell, the pointer on the last visible row does not pull the selection
    // down from an earlier item.
    if (_openedUpwards && row == rowsInView - 1 && currentRow() >= 0 && currentRow() < item)
        return;
    if (item < count() && item != currentRow())
        setCurrentRow(item);
}
