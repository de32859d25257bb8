/*
 * Registers each page view with its document and tells Qt not to erase the background before a
 * paint.
 */
#include "frame/windows/CZentavialView.h"

#include "frame/windows/CZentavialDoc.h"

CZentavialView::CZentavialView(CZentavialDoc& document, QWidget* parent)
    : QWidget(parent)
    , _document(&document)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    document.AddView(this, *this);
}

void CZentavialView::paintEvent(QPaintEvent*) {}
