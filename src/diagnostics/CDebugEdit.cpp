/*
 * Turns a plain-text control into a command prompt by filtering its keys and mouse events. Enter
 * copies the last line into a pending buffer before the base class breaks the line, so whoever
 * reacts to the text change can already collect it through TakeCommand. Up and Down overwrite the
 * caret's line from the history and share a one-based position, together with flags that remember
 * the direction of the last step.
 */
#include "diagnostics/CDebugEdit.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>

namespace {

bool IsBlankUnit(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

} // namespace

CDebugEdit::CDebugEdit(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("CDebugEdit"));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // With this off, Tab types a tab character instead of moving the focus out of the console.
    setTabChangesFocus(false);
}

std::u16string CDebugEdit::TakeCommand()
{
    std::u16string command;
    command.swap(_pending);
    return command;
}

// A block's length counts its separator, so an empty line has length 1, not 0.
bool CDebugEdit::IsCaretLineEmpty() const { return textCursor().block().length() <= 1; }

void CDebugEdit::ReplaceCaretLine(const std::u16string& text)
{
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::StartOfBlock);
    // The selection leaves out the block separator, so inserting replaces this line's text and
    // keeps the lines around it.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(QString::fromStdU16String(text));
    setTextCursor(cursor);
    ensureCursorVisible();
}

void CDebugEdit::OnEnter()
{
    // The last line, not the caret's: that is where commands are typed.
    const std::u16string last = document()->lastBlock().text().left(kMaxCommandLength).toStdU16String();
    // Makes room before the insert, so the list never passes kMaxHistory: with 32 entries, 32 > 31
    // drops the oldest.
    if (static_cast<int>(_history.size()) > kMaxHistory - 1)
        _history.pop_back();
    std::size_t first = 0;
    while (first < last.size() && IsBlankUnit(last[first]))
        ++first;
    _pending = last.substr(first);
    if (!_pending.empty())
        _history.insert(_history.begin(), _pending);
    _position = 1;
}

void CDebugEdit::OnUp()
{
    const int count = static_cast<int>(_history.size());
    if (_movedDown)
        ++_position;
    // With an empty history the count is 0 and position 1 is already beyond it, so the line stays
    // untouched.
    if (_position > count)
        return;
    ReplaceCaretLine(_position == 0 ? std::u16string() : _history[static_cast<std::size_t>(_position - 1)]);
    // Stops at the oldest entry; one more Up there shows it again.
    _position = _position < count ? _position + 1 : count;
    _movedUp = true;
    _movedDown = false;
}

void CDebugEdit::OnDown()
{
    const int count = static_cast<int>(_history.size());
    if (_movedUp && _position > 0)
        --_position;
    if (_position <= 0 || _position > count)
        return;
    ReplaceCaretLine(_history[static_cast<std::size_t>(_position - 1)]);
    _position = _position > 2 ? _position - 1 : 1;
    _movedDown = true;
    _movedUp = false;
}

void CDebugEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Backspace:
        // So the engineer cannot delete or walk back into earlier output.
        if (IsCaretLineEmpty()) {
            event->accept();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnEnter();
        break;
    case Qt::Key_Up:
        OnUp();
        event->accept();
        return;
    case Qt::Key_Down:
        OnDown();
        event->accept();
        return;
    default:
        break;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void CDebugEdit::mousePressEvent(QMouseEvent* event) { event->accept(); }
void CDebugEdit::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void CDebugEdit::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void CDebugEdit::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void CDebugEdit::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }
