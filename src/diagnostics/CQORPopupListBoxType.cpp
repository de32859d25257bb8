/*
 * Draws drop-list cells and runs their popup from press to choice. One object serves the whole
 * grid, so the remembered column and row tell which cell the popup belongs to, and -1, -1 means
 * none. A button press remembers the cell and sends kOpen through Notify, which builds a fresh
 * list. Choose then reports index and text to the grid and writes the cell, and HidePopup drops
 * the list and the remembered cell, so choosing has to come before hiding.
 */
#include "diagnostics/CQORPopupListBoxType.h"

#include "diagnostics/CQORGrid.h"
#include "diagnostics/CQORPopupListBox.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QStyle>

namespace {

constexpr int kDefaultItemHeight = 12;
constexpr int kMostItemsShown = 10;

} // namespace

CQORPopupListBoxType::CQORPopupListBoxType(CQORGrid& grid)
    : _grid(grid)
    , _buttonWidth(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent))
    , _popup(std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint))
{}

// Defined here, where QWidget is a complete type, as unique_ptr needs it to delete the popup.
CQORPopupListBoxType::~CQORPopupListBoxType() = default;

QRect CQORPopupListBoxType::EditArea(const QRect& cell) const { return cell.adjusted(0, 0, -(_buttonWidth + 1), 0); }

void CQORPopupListBoxType::Draw(QPainter& painter, const QRect& rect, int column, int row, bool current) const
{
    const QORGridCell* cell = _grid.GetCell(column, row);
    if (cell == nullptr)
        return;
    const QRect textRect = EditArea(rect).adjusted(2, 0, 0, 0);
    painter.save();
    painter.setPen(cell->textColor);
    const bool plain
        = ((cell->extendedStyle & QORGridCell::kButtonOnlyWhenCurrent) != 0 && !current) || _grid.CurrentCellReadOnly();
    if (plain) {
        painter.drawText(rect.adjusted(2, 0, -2, 0), cell->alignment, cell->text);
        painter.restore();
        return;
    }
    const QColor face = QApplication::palette().button().color();
    const QRect button(rect.right() - _buttonWidth + 1, rect.top(), _buttonWidth, rect.height());
    // _pressed is one flag for all drop-list cells, so the button is drawn sunken in the current
    // cell alone.
    const bool sunken = _pressed && current;
    painter.fillRect(button, face);
    painter.setPen(sunken ? QApplication::palette().dark().color() : QApplication::palette().light().color());
    painter.drawLine(button.topLeft(), button.topRight());
    painter.drawLine(button.topLeft(), button.bottomLeft());
    painter.setPen(sunken ? QApplication::palette().light().color() : QApplication::palette().dark().color());
    painter.drawLine(button.bottomLeft(), button.bottomRight());
    painter.drawLine(button.topRight(), button.bottomRight());
    painter.setPen(face);
    painter.drawLine(button.left() - 1, rect.top(), button.left() - 1, rect.bottom());
    painter.setPen(Qt::black);
    const int x = button.left() + (_buttonWidth - 5) / 2;
    const int y = rect.top() + (rect.height() - 3) / 2;
    painter.drawLine(x, y, x + 4, y);
    painter.drawLine(x + 1, y + 1, x + 3, y + 1);
    painter.drawPoint(x + 2, y + 2);
    painter.setPen(cell->textColor);
    painter.drawText(textRect, cell->alignment, cell->text);
    painter.restore();
}

void CQORPopupListBoxType::SetRememberedCell(int column, int row)
{
    _column = column;
    _row = row;
}

bool CQORPopupListBoxType::IsOpen() const { return _popup->isVisible(); }

void CQORPopupListBoxType::OnButtonPress(int column, int row, const QRect& cellRect)
{
    if (column == _column && row == _row && IsOpen()) {
        SetRememberedCell(-1, -1);
        return;
    }
    _pressedRect = QRect(cellRect.right() - _buttonWidth + 1, cellRect.top(), _buttonWidth, cellRect.height());
    _pressed = true;
    _grid.viewport()->update(cellRect);
    SetRememberedCell(column, row);
    QVariant none;
    // A nonzero answer means no list opened, so the cell is forgotten again.
    if (Notify(kOpen, none) != 0)
        SetRememberedCell(-1, -1);
}

void CQORPopupListBoxType::OnMouseMove(const QPoint& position, bool leftHeld)
{
    if (!leftHeld || _pressedRect.isNull())
        return;
    const bool inside = _pressedRect.contains(position);
    if (inside != _pressed) {
        _pressed = inside;
        _grid.viewport()->update(_pressedRect);
    }
}

void CQORPopupListBoxType::OnButtonRelease()
{
    // ShowPopup clears _pressed while the mouse button may still be down, so the rectangle is
    // tested too; left set, it would let later moves with a held button sink the drop button
    // again.
    if (_pressed || !_pressedRect.isNull()) {
        _pressed = false;
        _grid.viewport()->update(_pressedRect);
        _pressedRect = {};
    }
}

void CQORPopupListBoxType::OnCellLeft() { HidePopup(); }

// Only text ended by a line feed becomes an item: A, feed, B, feed gives A and B, while A, feed, B
// gives A alone. Two feeds in a row give an empty item.
QStringList CQORPopupListBoxType::SplitItems(const QString& label)
{
    QStringList items;
    qsizetype start = 0;
    for (qsizetype end = label.indexOf(u'\n'); end >= 0; end = label.indexOf(u'\n', start)) {
        items.append(label.mid(start, end - start));
        start = end + 1;
    }
    return items;
}

// At most 10 items count. Over a height of 8, up to 5 items keep their number and 6 to 10 get one
// row more, so 10 give 11. Lower items get twice the rows less a step: 2 items give 4, then 3; 7
// give 14, then 11; 10 give 20, then 16.
int CQORPopupListBoxType::RowsShown(int items, int itemHeight)
{
    int n = std::min(items, kMostItemsShown);
    if (itemHeight <= 8) {
        n *= 2;
        if (n >= 3 && n <= 4)
            n -= 1;
        else if (n >= 5 && n <= 10)
            n -= 2;
        else if (n >= 11 && n <= 15)
            n -= 3;
        else if (n >= 16 && n <= 20)
            n -= 4;
    } else if (n > 5) {
        n = n + 1 + (n - 6) / 6;
    }
    return n;
}

int CQORPopupListBoxType::ShowPopup()
{
    // When no cell is remembered from a button press, the current one is taken.
    if (_column == -1 && _row == -1 && _grid.GetCurrentCol() >= 0)
        SetRememberedCell(_grid.GetCurrentCol(), _grid.GetCurrentRow());
    if (_grid.IsEditing() || !_grid.OnEditStart(_column, _row) || _grid.CurrentCellReadOnly()
        || (_list != nullptr && _list->IsActive()))
        return 1;
    const QORGridCell* cell = _grid.GetCell(_column, _row);
    if (cell == nullptr)
        return 1;
    QVariant param = SplitItems(cell->label);
    _grid.OnCellTypeNotify(_column, _row, kOpen, param);
    const QStringList items = param.toStringList();
    const QFont font = _grid.font();
    int itemHeight = QFontMetrics(font).height();
    if (itemHeight <= 0)
        itemHeight = kDefaultItemHeight;
    const int rows = RowsShown(static_cast<int>(items.size()), itemHeight);

    const QRect cellRect = _grid.visualRect(_grid.model()->index(std::max(0, _row), _column));
    const int top = _row < 0 ? 0 : cellRect.bottom() + 1;
    const int height = itemHeight * (rows + 1) + 2;
    const QPoint topLeft = _grid.viewport()->mapToGlobal(QPoint(cellRect.left(), top));
    QRect popupRect(topLeft, QSize(cellRect.width(), height));
    const QScreen* screen = _grid.screen();
    // QRect::bottom() is the last row inside, hence the + 1 here and in the test below: on a
    // screen 1080 high starting at 0, a popup whose last row is 1079 still fits.
    const int screenBottom = screen != nullptr ? screen->geometry().bottom() + 1 : 0;
    bool upwards = false;
    if (screen != nullptr && popupRect.bottom() + 1 > screenBottom) {
        popupRect.moveBottom(topLeft.y() - 1);
        upwards = true;
    }
    _popup->setGeometry(popupRect);
    _popup->show();

    // Esc hides the popup without sending kHidden, so its list can still be here.
    delete _list;
    _list = new CQORPopupListBox(_grid, *this, _popup.get());
    _list->setObjectName(QString::number(kListControlId));
    _list->setFrameShape(QFrame::Box);
    _list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _list->setGeometry(QRect(QPoint(0, 0), popupRect.size()));
    _list->setFont(font);
    _list->addItems(items);

    const QString wanted = cell->text;
    const int found = static_cast<int>(items.indexOf(wanted));
    if (found >= 0) {
        _list->setCurrentRow(found);
        if (_row != -1)
            _list->SetIgnoreNextButtonUp(true);
    }
    _list->SetTracking(true);
    _list->SetOpenedUpwards(upwards);
    _list->show();
    // Focus makes the list active, which blocks a second opening and lets a loss of focus close
    // the popup.
    _list->setFocus();
    _pressed = false;
    _grid.viewport()->update(cellRect);
    return 0;
}

void CQORPopupListBoxType::HidePopup()
{
    SetRememberedCell(-1, -1);
    _pressed = false;
    // The grid hears kHidden only when an open popup closes.
    if (_popup->isVisible()) {
        _popup->hide();
        QVariant none;
        Notify(kHidden, none);
    }
    _grid.viewport()->update();
}

int CQORPopupListBoxType::Notify(int code, QVariant& param)
{
    if (code == kOpen)
        return ShowPopup();
    if (code >= 101 && code <= 103)
        return _grid.OnCellTypeNotify(_column, _row, code, param);
    if (code == kHidden) {
        const int answer = _grid.OnCellTypeNotify(_column, _row, code, param);
        SetRememberedCell(-1, -1);
        if (_list != nullptr) {
            _list->SetTracking(false);
            // Deleted later, because the hide can come from one of the list's own event handlers,
            // which still has to return.
            _list->deleteLater();
            _list = nullptr;
        }
        return answer;
    }
    return 1;
}

void CQORPopupListBoxType::Choose(int index, const QString& text)
{
    // Copied first, since closing the popup during a notification would reset the remembered cell
    // before the text is stored.
    const int column = _column;
    const int row = _row;
    QVariant indexParam = index;
    Notify(102, indexParam);
    QVariant textParam = text;
    // An answer of 0 leaves the cell's text alone, and kTextSet is then not sent.
    if (Notify(101, textParam) != 0 && _grid.QuickSetText(column, row, text)) {
        QVariant none = 0;
        Notify(kTextSet, none);
        _grid.viewport()->update();
    }
}
