#include "frame/windows/CSplashView.h"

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

CSplashView::CSplashView(CZentavialDoc& document, QWidget* parent, uint32_t backgroundColor,
                         std::function<void()> openStartupDialog)
    : CZentavialView(document, parent)
    , _backgroundColor(backgroundColor)
    , _openStartupDialog(std::move(openStartupDialog))
{
    setObjectName(kObjectName);
}

void CSplashView::OnInitialUpdate()
{
    if (!StartupDialogPending())
        return;
    StartupDialogPending() = false;
    if (_openStartupDialog)
        _openStartupDialog();
}

QColor CSplashView::BackgroundColor() const
{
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
