/*
 * Turns the page display's requests into calls on the main frame: a new layout, a restarted remind
 * count, and the closing of visible text pages.
 */
#include "main/wiring/FramePageDisplayFrame.h"

#include "frame/CMainFrame.h"
#include "frame/windows/CMDIChildStack.h"
#include "frame/windows/CZentavialView.h"

#include <QList>
#include <QMdiArea>
#include <QMdiSubWindow>

FramePageDisplayFrame::FramePageDisplayFrame(CMainFrame& frame)
    : _frame(frame)
{}

void FramePageDisplayFrame::RunLayout() { _frame.RecalcLayout(); }

void FramePageDisplayFrame::PrepareForPageChange() { _frame.RestartRemindCount(); }

bool FramePageDisplayFrame::IsTextPageShown() const
{
    return _frame.ActiveViewKind() == CZentavialView::ViewKind::TextPage;
}

void FramePageDisplayFrame::CloseTextPage()
{
    QMdiArea* area = _frame.MdiArea();
    if (area == nullptr)
        return;
    // subWindowList returns a list of its own, so the loop stays valid if HideOrDestroy changes
    // the area's windows.
    const QList<QMdiSubWindow*> children = area->subWindowList();
    for (QMdiSubWindow* child : children) {
        // Null for children that hold another kind of widget.
        const auto* view = dynamic_cast<const CZentavialView*>(child->widget());
        if (view != nullptr && view->Kind() == CZentavialView::ViewKind::TextPage && !child->isHidden())
            _frame.ChildStack().HideOrDestroy(child);
    }
}
