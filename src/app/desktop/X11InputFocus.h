#pragma once

class QWidget;

// Gives a top-level window of ours the X keyboard focus at the server's own
// time. Without a window manager nobody hands the focus back when a dialog
// closes, and Qt's own request carries the time of the last event the
// program saw, which the server ignores when the focus moved since. False
// where the session is not X11. GUI thread.
bool GiveX11InputFocus(const QWidget& window);

// Whether the X keyboard focus lies in window (or a native child of it);
// true where the session is not X11, as there is nothing to wait for. GUI
// thread.
bool HoldsX11InputFocus(const QWidget& window);

// Whether the program runs on an X11 session. GUI thread.
bool IsX11Session();
