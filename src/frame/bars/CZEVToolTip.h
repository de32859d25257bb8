#pragma once

#include <QObject>
#include <QRect>

#include <cstdint>
#include <map>
#include <string>

class QWidget;

// The bars' tooltip: tools are rectangles of one owner window, each with an
// id and a text, shown when the pointer rests over them.
class CZEVToolTip : public QObject {
public:
    explicit CZEVToolTip(QWidget* owner);

    void AddTool(const std::u16string& text, const QRect& rect, int32_t toolId);
    void SetToolText(int32_t toolId, const std::u16string& text);
    void SetToolRect(int32_t toolId, const QRect& rect);
    void Activate(bool active) { _active = active; }
    // The text of the tool at a point of the owner; empty when none.
    std::u16string TextAt(const QPoint& point) const;
    std::u16string ToolText(int32_t toolId) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tool {
        std::u16string text;
        QRect rect;
    };

    QWidget* _owner;
    std::map<int32_t, Tool> _tools;
    bool _active = false;
};
