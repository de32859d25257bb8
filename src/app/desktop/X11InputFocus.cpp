/*
 * Moves and tests the X keyboard focus over the display connection Qt already holds, so nothing
 * here opens or closes one. Giving the focus only sends a request, while the test asks the server
 * where the focus is now, so a caller can give it first and then test until it has arrived.
 */
#include "app/desktop/X11InputFocus.h"

#include <QGuiApplication>
#include <QWidget>

#include <X11/Xlib.h>

bool GiveX11InputFocus(const QWidget& window)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    // The handle is tested before winId() is called, as winId() would create a native window where
    // none exists. X answers a focus request for a window that is not viewable with an error.
    if (display == nullptr || window.windowHandle() == nullptr || !window.isVisible())
        return false;
    XSetInputFocus(display, static_cast<::Window>(window.winId()), RevertToParent, CurrentTime);
    XFlush(display);
    return true;
}

bool HoldsX11InputFocus(const QWidget& window)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr)
        return true;
    if (window.windowHandle() == nullptr)
        return false;
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    const auto target = static_cast<::Window>(window.winId());
    // Up from the focused window to the root: a native child of ours counts.
    for (int depth = 0; depth < 32 && focus != None && focus != PointerRoot; ++depth) {
        if (focus == target)
            return true;
        ::Window root = None;
        ::Window parent = None;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, focus, &root, &parent, &children, &count) == 0)
            return false;
        // Xlib allocates the child list even though only root and parent are wanted here.
        if (children != nullptr)
            XFree(children);
        if (focus == root)
            return false;
        focus = parent;
    }
    return false;
}

bool IsX11Session()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr && x11->display() != nullptr;
}
