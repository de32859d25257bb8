#pragma once

#include "frame/windows/CZentavialView.h"

#include <cstdint>
#include <functional>

class CBottomAlarmLine;
class CBottomBarDlg;
class CRebarCtrl;
class ITextPageView;
class PageCycle;
class PageDisplay;
class QWidget;

// What the command table asks of the main frame: its pages, bars, views and
// the frame-wide state the commands read or set. The main frame implements
// it; GUI thread.
class IFrameCommandTarget {
public:
    // The text pages (last alarms, last sensor failures, the two reports,
    // the log file).
    enum class TextPage { LastAlarms, LastSensorFailures, ReportNoAlarms, ReportNoSensorFailures, LogFile };

    virtual ~IFrameCommandTarget() = default;

    // The frame's window: the parent of the menus the commands open.
    virtual QWidget& Window() = 0;
    // The active child's view widget, or null.
    virtual QWidget* ActiveView() const = 0;
    virtual CZentavialView::ViewKind ActiveViewKind() const = 0;
    // The active child's text page, or null.
    virtual ITextPageView* ActiveTextPage() const = 0;
    virtual CRebarCtrl* GetStatusBar() const = 0;
    virtual CBottomBarDlg* GetBottomBar() const = 0;
    virtual CBottomAlarmLine* GetBottomAlarmLine() const = 0;
    // Null until the program wires them in.
    virtual PageDisplay* GetPageDisplay() const = 0;
    virtual PageCycle* GetPageCycle() const = 0;

    virtual bool DisplayPage(int32_t pageNumber, bool startFlag) = 0;
    // The older page shown restarts its updates when it is that page; any
    // other page is displayed.
    virtual void ShowOrReloadMimic(int32_t pageNumber) = 0;
    virtual void ShowAlarmPage() = 0;
    virtual void OpenTextPage(TextPage page) = 0;
    virtual void OnSelectLogFile() = 0;
    virtual void OnPageUp() = 0;
    virtual void OnPageDown() = 0;
    virtual void OnChooseMimics() = 0;
    virtual void OnChooseGroups() = 0;
    virtual void OnCarousel() = 0;
    // The frame shows an EAS page on its next tick; choosePage names it then,
    // as the cabin panel may have come or gone since the request.
    virtual void RequestPageOnNextTick(std::function<int32_t()> choosePage) = 0;
    virtual int32_t CurrentPageKind() const = 0;

    virtual void OnSelectColorScheme(int32_t commandId) = 0;
    virtual void OnDisplayLocalTime() = 0;
    virtual void OnUseAlternativeLanguage() = 0;
    virtual void SelectServer(int32_t server) = 0;
    virtual void OnSystemInformation() = 0;
    virtual void StopClusterTimer() = 0;
    // The application allows acknowledging now.
    virtual bool CanAcknowledge() const = 0;

    // Any operator command sets it; the page cycle skips a period after it.
    virtual void NoteUserAction() = 0;
    // The configurable button (1..14) whose functions page up and down step
    // through; 0 for none.
    virtual int32_t CurrentButton() const = 0;
    virtual void SetCurrentButton(int32_t button) = 0;
    virtual void ClearCurrentButton() = 0;
};
