#include "operator/X11Focus.h"

#include <QGuiApplication>
#include <QWidget>

#include <X11/Xlib.h>

namespace OperatorDriver {

bool FocusX11Window(const QWidget& window)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr || window.windowHandle() == nullptr)
        return false;
    XSetInputFocus(display, static_cast<::Window>(window.winId()), RevertToParent, CurrentTime);
    XFlush(display);
    return true;
}

} // namespace OperatorDriver
