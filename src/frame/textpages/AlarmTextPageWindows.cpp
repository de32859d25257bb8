/*
 * Opens one of four text pages in a new MDI child and hands changed alarm line settings to the
 * pages already open. Open first asks Shows whether the active child has the wanted page, then
 * lets the child stack deal with that child, and builds document, view and frame in that order. No
 * state is kept here: which page a child shows is read from the class of its view.
 */
#include "frame/textpages/AlarmTextPageWindows.h"

#include "frame/textpages/CLastAlarmView.h"
#include "frame/textpages/CLastSensorFailView.h"
#include "frame/textpages/CReportNoAlarmsView.h"
#include "frame/textpages/CReportNoSensorFailsView.h"
#include "frame/windows/CChildFrame.h"
#include "frame/windows/CMDIChildStack.h"
#include "frame/windows/CZentavialDoc.h"

#include <QMdiArea>
#include <QMdiSubWindow>

// A null child, a child without a widget and a view of another class lead to the same false, since
// casting a null pointer gives null again.
bool AlarmTextPageWindows::Shows(const QMdiSubWindow* child, Page page)
{
    const QWidget* view = child != nullptr ? child->widget() : nullptr;
    switch (page) {
    case LastAlarms:
        return dynamic_cast<const CLastAlarmView*>(view) != nullptr;
    case LastSensorFailures:
        return dynamic_cast<const CLastSensorFailView*>(view) != nullptr;
    case ReportNoAlarms:
        return dynamic_cast<const CReportNoAlarmsView*>(view) != nullptr;
    case ReportNoSensorFailures:
        return dynamic_cast<const CReportNoSensorFailsView*>(view) != nullptr;
    }
    return false;
}

void AlarmTextPageWindows::TakeLineSettings(const QMdiArea* area, const CChanLines::Settings& lineSettings)
{
    if (area == nullptr)
        return;
    for (const QMdiSubWindow* child : area->subWindowList()) {
        // The cast picks out the text pages; children of other kinds in the area are passed over.
        if (auto* view = dynamic_cast<CPageView*>(child->widget()))
            view->TakeLineSettings(lineSettings);
    }
}

bool AlarmTextPageWindows::Open(Page page, QMdiArea* area, CMDIChildStack& stack, QMdiSubWindow* activeChild,
                                QObject* documentOwner, const TextPageServices& services,
                                const CChanLines::Settings& lineSettings)
{
    if (activeChild != nullptr) {
        // Both refusals come before the stack is touched, so the active child stays as it is and
        // no document is created.
        if (activeChild->widget() == nullptr || Shows(activeChild, page))
            return false;
        stack.HideOrDestroy(activeChild);
    }
    auto* document = new CZentavialDoc(documentOwner);
    CPageView* view = nullptr;
    switch (page) {
    case LastAlarms:
        view = new CLastAlarmView(*document, services, lineSettings);
        break;
    case LastSensorFailures:
        view = new CLastSensorFailView(*document, services, lineSettings);
        break;
    case ReportNoAlarms:
        view = new CReportNoAlarmsView(*document, services, lineSettings);
        break;
    case ReportNoSensorFailures:
        view = new CReportNoSensorFailsView(*document, services, lineSettings);
        break;
    }
    auto* frame = new CChildFrame(area);
    frame->setWidget(view);
    if (area != nullptr)
        area->addSubWindow(frame);
    frame->showMaximized();
    view->setFocus();
    return true;
}
