#pragma once

#include <QRect>

#include <cstddef>
#include <vector>

class QWidget;

// The display's monitors as the window system lists them, and placing a
// window on one of them. GUI thread.
class CMonitors {
public:
    // The screens of the running application.
    CMonitors();
    explicit CMonitors(std::vector<QRect> monitors)
        : _monitors(std::move(monitors))
    {}

    std::size_t Count() const { return _monitors.size(); }
    // Empty for an index without a monitor.
    QRect Rect(std::size_t index) const;
    bool WidthsDiffer(std::size_t first, std::size_t second) const;
    // The rectangle moved to the monitor's centre, its size kept.
    static QRect CenterRect(const QRect& monitor, const QRect& rect);
    // Mode 0 centres the window on the monitor; 1 moves it to the monitor's
    // top-left corner; 2 and above also size it to the whole monitor.
    static void PlaceWindow(QWidget& window, const QRect& monitor, int mode);

private:
    std::vector<QRect> _monitors;
};
