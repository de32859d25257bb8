/*
 * Fills its whole area with the palette's window colour on each paint and draws nothing else.
 */
#include "frame/CSplashView.h"

#include <QPainter>

CSplashView::CSplashView(CZentavialDoc& document, QWidget* parent)
    : CZentavialView(document, parent)
{
    setObjectName(kObjectName);
}

void CSplashView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
}
