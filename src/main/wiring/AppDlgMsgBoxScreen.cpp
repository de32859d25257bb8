/*
 * Finds the area in which message boxes are shown. The stored rectangle of the screen instance
 * comes first, then its monitor, and for the size alone the primary screen is the last resort.
 */
#include "main/wiring/AppDlgMsgBoxScreen.h"

#include "app/CZentavialApp.h"
#include "app/ShellLifecycle.h"
#include "app/station/ScreenInstance.h"
#include "frame/windows/CMonitors.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

AppDlgMsgBoxScreen::AppDlgMsgBoxScreen(const CZentavialApp& app)
    : _app(app)
{}

bool AppDlgMsgBoxScreen::GetScreenRect(Rect& rect) const
{
    const ShellLifecycle* lifecycle = _app.GetLifecycle();
    if (lifecycle == nullptr)
        return false;
    const ScreenInstance& screen = lifecycle->Screen();
    ScreenInstance::ScreenRect stored;
    if (!screen.GetScreenRect(stored))
        return false;
    // A width of 0 or less marks a stored rectangle that was never filled in.
    if (stored.right - stored.left > 0) {
        rect = Rect{stored.left, stored.top, stored.right, stored.bottom};
        return true;
    }
    // Nothing stored for the instance: its monitor as the window system lists it.
    const QRect monitor = CMonitors().Rect(static_cast<std::size_t>(screen.ScreenNumber() - 1));
    // The edges are computed from width and height because QRect's right() and bottom() lie one
    // pixel short. A monitor at left 1920 with width 1920 gives right 3840, not 3839.
    rect = Rect{monitor.left(), monitor.top(), monitor.left() + monitor.width(), monitor.top() + monitor.height()};
    return true;
}

void AppDlgMsgBoxScreen::GetScreenSize(int& width, int& height) const
{
    Rect monitor;
    // The width is tested again because an empty monitor rectangle also comes back with true.
    if (GetScreenRect(monitor) && monitor.right - monitor.left > 0) {
        width = monitor.right - monitor.left;
        height = monitor.bottom - monitor.top;
        return;
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Without a primary screen the default QRect gives a size of 0 by 0.
    const QRect geometry = primary != nullptr ? primary->geometry() : QRect();
    width = geometry.width();
    height = geometry.height();
}
