#pragma once

#include "frame/bars/CChanLines.h"

class CMDIChildStack;
class QMdiArea;
class QMdiSubWindow;
class QObject;
struct TextPageServices;

// Opens the four alarm text pages in child windows of the MDI area, each
// with its own document. GUI thread.
class AlarmTextPageWindows {
public:
    enum Page { LastAlarms, LastSensorFailures, ReportNoAlarms, ReportNoSensorFailures };

    // Shows the page: nothing happens when the active child already shows
    // it or has no view; otherwise the active child is hidden (kept pages)
    // or closed and the page opens in a new child. False when nothing new
    // opened.
    static bool Open(Page page, QMdiArea* area, CMDIChildStack& stack, QMdiSubWindow* activeChild,
                     QObject* documentOwner, const TextPageServices& services,
                     const CChanLines::Settings& lineSettings);
    static bool Shows(const QMdiSubWindow* child, Page page);
    // Every alarm text page of the area, shown or hidden, takes the alarm
    // line's mode and texts: each took a copy when it opened.
    static void TakeLineSettings(const QMdiArea* area, const CChanLines::Settings& lineSettings);
};
