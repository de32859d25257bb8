/*
 * Saves the MDI area's frame style before removing a sunken edge, so that the destructor can
 * restore exactly that style.
 */
#include "frame/windows/CChildD2DFrame.h"

#include <QMdiArea>

CChildD2DFrame::CChildD2DFrame(QMdiArea* area)
    : CChildFrame(area)
    , _area(area)
{
    if (area != nullptr) {
        _hadSunkenEdge = HasSunkenEdge(*area);
        if (_hadSunkenEdge) {
            _areaFrameStyle = area->frameStyle();
            area->setFrameStyle(QFrame::NoFrame);
        }
    }
    setWindowState(windowState() | Qt::WindowMaximized);
}

CChildD2DFrame::~CChildD2DFrame()
{
    // The QPointer turns null if the area is destroyed first, and then nothing is restored.
    if (_hadSunkenEdge && _area != nullptr)
        _area->setFrameStyle(_areaFrameStyle);
}

bool CChildD2DFrame::HasSunkenEdge(const QMdiArea& area)
{
    return area.frameShape() != QFrame::NoFrame && area.frameShadow() == QFrame::Sunken;
}
