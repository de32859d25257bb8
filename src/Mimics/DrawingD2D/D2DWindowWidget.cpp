/*
 * Routes the widget's events through its owning window object and falls back to Qt's handling when
 * there is no owner or it declines.
 */
#include "Mimics/DrawingD2D/D2DWindowWidget.h"

#include "Mimics/DrawingD2D/D2DWindow.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing::Windows {

D2DWindowWidget::D2DWindowWidget(D2DWindow* owner, QWidget* parent)
    : QWidget(parent)
    , _owner(owner)
{
    // The window paints every pixel of what it repaints itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

D2DWindowWidget::~D2DWindowWidget()
{
    // Without a Detach the widget is going first, for instance deleted by its parent, so the owner
    // must be told.
    if (_owner != nullptr)
        _owner->WidgetDestroyed();
}

bool D2DWindowWidget::event(QEvent* event)
{
    if (FatalReportActive.load() || _owner == nullptr)
        return QWidget::event(event);
    const auto [handled, result] = _owner->WindowProc(event);
    (void)result;
    if (handled)
        return true;
    return QWidget::event(event);
}

} // namespace Drawing::Windows
