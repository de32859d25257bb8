/*
 * Fills a page with one colour and opens the start-up dialog on the first initial update in the
 * process. The pending flag is shared by all splash views, so later ones only paint.
 */
#include "frame/windows/CSplashView.h"

#include "frame/windows/IStartupDialogOpener.h"

#include <QColor>
#include <QPaintEvent>
#include <QPainter>

namespace {

bool& StartupDialogPending()
{
    static bool pending = true;
    return pending;
}

} // namespace

CSplashView::CSplashView(CZentavialDoc& document, IStartupDialogOpener& opener, QWidget* parent,
                         uint32_t backgroundColor)
    : CZentavialView(document, parent)
    , _backgroundColor(backgroundColor)
    , _opener(opener)
{
    setObjectName(kObjectName);
}

void CSplashView::OnInitialUpdate()
{
    if (!StartupDialogPending())
        return;
    // Cleared before the call, so a splash view initialised while the dialog is open does not open
    // a second one.
    StartupDialogPending() = false;
    _opener.OpenStartupDialog();
}

QColor CSplashView::BackgroundColor() const
{
    // The default 2631206 gives red 38, green 38 and blue 40.
    return QColor(static_cast<int>(_backgroundColor & 0xFFu), static_cast<int>((_backgroundColor >> 8) & 0xFFu),
                  static_cast<int>((_backgroundColor >> 16) & 0xFFu));
}

bool CSplashView::IsStartupDialogPending() { return StartupDialogPending(); }

void CSplashView::SetStartupDialogPending(bool pending) { StartupDialogPending() = pending; }

void CSplashView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), BackgroundColor());
}
