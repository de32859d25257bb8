/*
 * Sets up a frameless child that is deleted on close and copies the area's size once.
 */
#include "frame/windows/CChildFrame.h"

#include <QMdiArea>

CChildFrame::CChildFrame(QMdiArea* area)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    move(0, 0);
    if (area != nullptr)
        resize(area->size());
}
