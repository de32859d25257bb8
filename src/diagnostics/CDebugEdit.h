#pragma once

#include <QPlainTextEdit>

#include <string>
#include <vector>

// The service console's command line and output in one text control: the
// engineer types on the last line, Enter takes that line as the pending
// command, Up and Down walk the history. Mouse clicks are swallowed so the
// caret stays where the console writes, and Backspace and Left stop at the
// start of an empty line. GUI thread.
class CDebugEdit : public QPlainTextEdit {
public:
    static constexpr int kControlId = 1060;
    static constexpr int kMaxHistory = 32;
    static constexpr int kMaxCommandLength = 255;

    explicit CDebugEdit(QWidget* parent = nullptr);

    // The command Enter stored, emptied.
    std::u16string TakeCommand();
    // Newest first.
    const std::vector<std::u16string>& History() const { return _history; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool IsCaretLineEmpty() const;
    void ReplaceCaretLine(const std::u16string& text);
    void OnEnter();
    void OnUp();
    void OnDown();

    std::u16string _pending;
    std::vector<std::u16string> _history;
    int _position = 1;
    bool _movedUp = false;
    bool _movedDown = false;
};
