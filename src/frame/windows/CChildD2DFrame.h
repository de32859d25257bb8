#pragma once

#include "frame/windows/CChildFrame.h"

#include <QPointer>

class QMdiArea;

// The child window of a page drawn by the page renderer: like CChildFrame,
// maximised and without a border. While it is open the MDI area loses its
// sunken edge; the frame puts the edge back when it closes, if the edge was
// there when it opened. GUI thread.
class CChildD2DFrame : public CChildFrame {
public:
    explicit CChildD2DFrame(QMdiArea* area);
    ~CChildD2DFrame() override;

    bool HadSunkenEdge() const { return _hadSunkenEdge; }

    static bool HasSunkenEdge(const QMdiArea& area);

private:
    QPointer<QMdiArea> _area;
    bool _hadSunkenEdge = false;
    int _areaFrameStyle = 0;
};
