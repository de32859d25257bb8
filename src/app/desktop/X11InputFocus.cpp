#include "app/desktop/X11InputFocus.h"

#include <QGuiApplication>
#include <QWidget>

#include <X11/Xlib.h>

bool GiveX11InputFocus(const QWidget& window)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr || window.windowHandle() == nullptr || !window.isVisible())
        return false;
    XSetInputFocus(display, static_cast<::Window>(window.winId()), RevertToParent, CurrentTime);
    XFlush(display);
    return true;
}
