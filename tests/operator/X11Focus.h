#pragma once

class QWidget;

namespace OperatorDriver {

// The X keyboard focus given to window's X window at the server's present
// time, as a window manager gives it on a click; false off X11. The
// program's own request carries the time of the last X event it saw, which
// the server ignores once focus changed after it: input the suite makes
// moves no X time on.
bool FocusX11Window(const QWidget& window);

} // namespace OperatorDriver
