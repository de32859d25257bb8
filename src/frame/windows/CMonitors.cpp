#include "frame/windows/CMonitors.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

CMonitors::CMonitors()
{
    for (const QScreen* screen : QGuiApplication::screens())
        _monitors.push_back(screen->geometry());
}

QRect CMonitors::Rect(std::size_t index) const { return index < _monitors.size() ? _monitors[index] : QRect(); }

bool CMonitors::WidthsDiffer(std::size_t first, std::size_t second) const
{
    return Rect(first).width() != Rect(second).width();
}

QRect CMonitors::CenterRect(const QRect& monitor, const QRect& rect)
{
    QRect centred = rect;
    centred.moveTo(monitor.left() + (monitor.width() - rect.width()) / 2,
                   monitor.top() + (monitor.height() - rect.height()) / 2);
    return centred;
}

// The settling pause between the move and the resize is left out: Qt places
// the window once it is shown, and no later step waits on it.
void CMonitors::PlaceWindow(QWidget& window, const QRect& monitor, int mode)
{
    if (monitor.isEmpty())
        return;
    if (mode == 0) {
        window.move(CenterRect(monitor, window.frameGeometry()).topLeft());
        return;
    }
    window.move(monitor.topLeft());
    if (mode >= 2)
        window.resize(monitor.size());
}
