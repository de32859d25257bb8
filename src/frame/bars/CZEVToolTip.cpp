/*
 * Shows the tooltip of whichever tool rectangle lies under the pointer, by filtering the owner
 * widget's events. Tools are kept by id in owner coordinates, and nothing is shown until
 * Activate(true).
 */
#include "frame/bars/CZEVToolTip.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

CZEVToolTip::CZEVToolTip(QWidget* owner)
    : QObject(owner)
    , _owner(owner)
{
    // The owner is also the QObject parent, so the filter is deleted with the widget it watches.
    owner->installEventFilter(this);
}

void CZEVToolTip::AddTool(const std::u16string& text, const QRect& rect, int32_t toolId)
{
    _tools[toolId] = Tool{text, rect};
}

void CZEVToolTip::SetToolText(int32_t toolId, const std::u16string& text)
{
    const auto found = _tools.find(toolId);
    if (found != _tools.end())
        found->second.text = text;
}

void CZEVToolTip::SetToolRect(int32_t toolId, const QRect& rect)
{
    const auto found = _tools.find(toolId);
    if (found != _tools.end())
        found->second.rect = rect;
}

std::u16string CZEVToolTip::TextAt(const QPoint& point) const
{
    // The map runs by ascending id, so where rectangles overlap the lowest id wins.
    for (const auto& [id, tool] : _tools) {
        if (tool.rect.contains(point))
            return tool.text;
    }
    return {};
}

std::u16string CZEVToolTip::ToolText(int32_t toolId) const
{
    const auto found = _tools.find(toolId);
    return found != _tools.end() ? found->second.text : std::u16string();
}

bool CZEVToolTip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _owner && event->type() == QEvent::ToolTip && _active) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const std::u16string text = TextAt(help->pos());
        if (text.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), QString::fromStdU16String(text), _owner);
        // Consumed even without a text, so the owner's own tooltip handling does not run.
        return true;
    }
    return QObject::eventFilter(watched, event);
}
