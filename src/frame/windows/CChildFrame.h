#pragma once

#include <QMdiSubWindow>

class QMdiArea;

// The child window of a shell page inside the main window's MDI area: no
// caption, placed at (0, 0) with the size of the MDI area. GUI thread.
class CChildFrame : public QMdiSubWindow {
public:
    // area may be null (no main window yet): then only the position is set.
    explicit CChildFrame(QMdiArea* area);
};
